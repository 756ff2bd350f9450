// RkDiagAlgorithmsTest.cpp: the analytics algorithms' states, their table, report rule and XML.
#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "System/RkDiagAlgorithms.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using diagtest::Loaded;
using diagtest::Read;
using diagtest::Written;

// The line that starts the output of `Written` in this file; a diagnostic without entries writes
// nothing else.
const std::string kGuid = "objGuid=3841b1a6-3afb-459e-8de4-c16261b623a7";

// The cast also lets through numbers such as -1 or 7, which the tests below use as states from
// outside the table.
RK_DIAG::ALGORITHM_STATE S(int s) { return static_cast<RK_DIAG::ALGORITHM_STATE>(s); }

// State 6 stands for an entry never set, and it is also the answer past the end of the list.
TEST(CRkDiagAlgorithmsTest, SettingGrowsTheListAndMovesStates) {
  Loaded<CRkDiagAlgorithms> a;
  a->SetState(3, S(1));
  // Index 3 needs four entries; the three before it are created unset.
  ASSERT_EQ(a->GetCount(), 4u);
  for (unsigned int i = 0; i < 3; ++i) EXPECT_EQ(a->GetState(i), 6);
  EXPECT_EQ(a->GetState(3), 1);
  EXPECT_EQ(a->GetPrevState(3), 1);  // the first state is no change
  a->SetState(3, S(2));
  // The pair of current and previous goes from 1/1 to 2/1, and setting 2 again makes it 2/2.
  EXPECT_EQ(a->GetState(3), 2);
  EXPECT_EQ(a->GetPrevState(3), 1);
  a->SetState(3, S(2));
  EXPECT_EQ(a->GetPrevState(3), 2);  // an equal state moves too
  // Reading past the end does not grow the list: the count is still 4 when asked through the
  // interface below.
  EXPECT_EQ(a->GetState(10), 6);
  EXPECT_EQ(a->GetPrevState(10), 6);
  a->SetState(3, S(5));
  // Before the call the pair is 5/2; reporting copies the current state over the previous one,
  // giving 5/5.
  a->OnReported();
  EXPECT_EQ(a->GetState(3), 5);
  EXPECT_EQ(a->GetPrevState(3), 5);
  EXPECT_EQ(a->GetState(0), 6);
  EXPECT_EQ(a->GetPrevState(0), 6);
  // Through the interface, as clients read it.
  void* out = nullptr;
  ASSERT_EQ(a->QueryInterface(IRkDiagAlgorithms::Guid(), &out), 1);
  IRkDiagAlgorithms* face = static_cast<IRkDiagAlgorithms*>(out);
  EXPECT_EQ(face->DAlgorithmGetCount(), 4u);
  EXPECT_EQ(face->DAlgorithmGetState(3), 5);
  EXPECT_EQ(face->DAlgorithmGetPrevState(2), 6);
  // Shrinking from 4 drops the entries at the end, including the one that was set.
  a->SetCount(2);
  EXPECT_EQ(a->GetCount(), 2u);
}

TEST(CRkDiagAlgorithmsTest, NoStateIsAnAlarmAndNoTextIsGiven) {
  Loaded<CRkDiagAlgorithms> a;
  // The mask keeps the indexes small: 0 to 7 stay as they are, while -1 and INT_MAX both land on
  // 15. Unmasked, -1 would become the last index, for which growing the list throws.
  for (int s : {0, 1, 2, 3, 4, 5, 6, 7, -1, INT_MAX}) a->SetState(static_cast<unsigned int>(s & 0xF), S(s));
  EXPECT_EQ(a->InAlarm(), 0);
  EXPECT_EQ(a->DaInAlarm(), 0);
  for (int s : {-1, 0, 6, 7}) EXPECT_EQ(a->AlgorithmInAlarm(S(s)), 0);
  CRkTextFm text;
  // The text is filled first so that the count of 1 afterwards shows it was left alone.
  ASSERT_EQ(diagtest::HoldSomeText(text), 1);
  EXPECT_EQ(a->GetMsg(text), 0);
  EXPECT_EQ(text.GetCount(), 1u);
}

// Entries as (current, previous) pairs.
CRkDiagAlgorithmState Entry(int cur, int prev) {
  CRkDiagAlgorithmState e;
  // Returned as constructed, since 6/6 is the pair of an entry never set and the table treats that
  // apart from 6/1.
  if (cur == 6 && prev == 6) return e;
  // The previous state goes in first: the first one set fills both places, and the second moves it
  // along. `Entry(5, 1)` runs through 1/1 to 5/1.
  e.StateSet(S(prev));
  e.StateSet(S(cur));
  return e;
}

TEST(CRkDiagAlgorithmsTest, TheTableSaysWhichChangesCallForAReport) {
  Loaded<CRkDiagAlgorithms> a;
  const struct {
    int fromCur, fromPrev, toCur, report;
  } kCases[] = {
      {0, 0, 2, 1}, {1, 0, 2, 1},  {3, 3, 2, 1}, {4, 4, 2, 1},  {5, 1, 2, 1},  // to 2
      {0, 0, 6, 1}, {2, 2, 6, 1},  {5, 5, 6, 1},                               // to 6
      {2, 2, 2, 0}, {6, 6, 2, 0},  {6, 1, 2, 1}, {6, 1, 6, 0},                 // from 2, unset, 6
      {0, 0, 1, 0}, {1, 1, 3, 0},  {2, 0, 5, 0}, {4, 4, 0, 0},                 // others
      {7, 7, 2, 0}, {-1, 0, 2, 0}, {0, 0, 7, 0}, {0, 0, -5, 0},                // outside the table
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.fromCur) + "/" + std::to_string(c.fromPrev) + " to " +
                 std::to_string(c.toCur));
    // The new entry has equal states, so only its current one varies; for 6 it is an unset entry.
    // The list itself plays no part and stays empty.
    EXPECT_EQ(a->AlgorithmReportNeeded(Entry(c.fromCur, c.fromPrev), Entry(c.toCur, c.toCur)), c.report);
  }
}

// Neither the change from 0 to 2 nor the additional entry causes a report; only the changed
// context does.
TEST(CRkDiagAlgorithmsTest, ReportIsTheBaseDecisionAlone) {
  Loaded<CRkDiagAlgorithms> stored, update;
  stored->SetState(0, S(0));
  update->SetState(0, S(2));  // a change the table calls for
  update->SetState(1, S(0));
  EXPECT_EQ(stored->ReportNeeded(*update), 0);
  EXPECT_EQ(*stored == *update, 0);
  update->SetContext("cam");
  EXPECT_EQ(stored->ReportNeeded(*update), 1);
}

TEST(CRkDiagAlgorithmsTest, XmlKeepsEveryStateAndAppendsEveryStatesElement) {
  Loaded<CRkDiagAlgorithms> a;
  EXPECT_EQ(Written(*a), (std::vector<std::string>{kGuid}));
  a->SetState(1, S(4));
  // The unset entry at index 0 is written as well, otherwise the state at index 1 would come back
  // at index 0.
  EXPECT_EQ(Written(*a), (std::vector<std::string>{kGuid, "states", "  state", "    cur=6", "    prev=6",
                                                   "  state", "    cur=4", "    prev=4"}));
  Loaded<CRkDiagAlgorithms> back;
  ASSERT_EQ(diagtest::RoundTrip(*a, *back), 1);
  EXPECT_EQ(*back == *a, 1);

  const struct {
    const char* xml;
    int result;
    unsigned int count;
  } kCases[] = {
      {"<r><states><state><cur>1</cur></state><state/></states><x/>"
       "<states><state><prev>9</prev><cur>-3</cur></state><junk/><state/></states></r>",
       1, 4},
      {"<r><states><state><cur>1</cur></state><state><cur>x</cur></state></states></r>", 0, 0},
      {"<r><states><state><prev>2147483648</prev></state></states></r>", 0, 0},
      {"<r><state><cur>1</cur></state></r>", 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    Loaded<CRkDiagAlgorithms> r;
    // Gives the list six entries, so the expected counts of 4 and 0 show that a read replaces
    // them.
    r->SetState(5, S(1));
    EXPECT_EQ(Read(*r, c.xml), c.result);
    EXPECT_EQ(r->GetCount(), c.count);
  }
  Loaded<CRkDiagAlgorithms> odd;
  ASSERT_EQ(Read(*odd, kCases[0].xml), 1);
  // Index 2 is the first entry of the second states element. States outside the table are kept,
  // and the order of cur and prev does not matter.
  EXPECT_EQ(odd->GetState(2), -3);
  EXPECT_EQ(odd->GetPrevState(2), 9);
  EXPECT_EQ(odd->GetState(1), 6);
}

TEST(CRkDiagAlgorithmsTest, TheLastIndexAndAnExhaustedHeapThrowTheGrowthFailure) {
  Loaded<CRkDiagAlgorithms> a;
  a->SetState(1, S(2));
  // The count needed is 4294967295 + 1, which would wrap to 0 in 32 bits; the failure text must
  // carry it in full.
  EXPECT_EQ(diagtest::FaultText([&] { a->SetState(UINT_MAX, S(1)); }),
            "-5 0x1300754C System/MsgRkDiagnostics [4294967296]");
  EXPECT_EQ(a->GetCount(), 2u);
  std::string fault;
  {
    // The block ends before the checks, so the failing allocation is confined to the call under
    // test.
    diagtest::FailAllocation fail(1);
    fault = diagtest::FaultText([&] { a->SetCount(100); });
  }
  EXPECT_EQ(fault, "-5 0x1300754C System/MsgRkDiagnostics [100]");
  EXPECT_EQ(a->GetCount(), 2u);
  EXPECT_EQ(a->GetState(1), 2);
  Loaded<CRkDiagAlgorithms> target;
  {
    diagtest::FailAllocation fail(1);
    // The target starts empty, so copying two entries has to allocate, and the text names the
    // count of 2.
    fault = diagtest::FaultText([&] { target->Assign(*a); });
  }
  EXPECT_EQ(fault, "-5 0x1300754C System/MsgRkDiagnostics [2]");
}

}  // namespace
