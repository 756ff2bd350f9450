// RkDiagSebsTest.cpp: the enclosure entries: their state moves, alarm, report decision, report text and XML
// form.
#include "DiagLoaded.h"
#include "DiagStoreSupport.h"
#include "DiagTestSupport.h"
#include "System/RkDiagSebs.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using diagtest::FaultText;
using diagtest::Loaded;
using diagtest::Written;
typedef std::vector<std::string> Lines;

const char kQvr[] = "QvrSys/MsgQvrSysTypes";

// Tables and loops use plain numbers, and the cast also lets through unknown states such as -3, 5
// and 9.
RK_DIAG::SEB_STATE S(int s) { return static_cast<RK_DIAG::SEB_STATE>(s); }

std::string Msg(const CRkDiagSebs& d) { return diagtest::MsgOf(d, kQvr); }

class RkDiagSebsTest : public zttest::LibMapFixture {};

TEST_F(RkDiagSebsTest, NewObjectIsEmptyAndWell) {
  Loaded<CRkDiagSebs> d;
  EXPECT_EQ(d->GetCount(), 0u);
  EXPECT_EQ(d->InAlarm(), 0);
  EXPECT_EQ(Msg(*d), "0x01007530");
  EXPECT_EQ(d->GetObjId(), 20210);
  // An empty collection writes its two ids and no entries element.
  EXPECT_EQ(Written(*d), (Lines{"objGuid=2e9f0d2e-adf3-453b-aabc-a0223a604040", "objId=20210"}));
}

TEST_F(RkDiagSebsTest, EntryStatesMoveAsSetAndReported) {
  Loaded<CRkDiagSebs> d;
  // SetState returns the former state, 4 for a new entry. The first real state fills the previous
  // state too, so it reads 1 here; the later change to 3 leaves 1 as previous.
  EXPECT_EQ(d->SetState("a", S(1)), 4);
  EXPECT_EQ(d->GetState("a"), 1);
  EXPECT_EQ(d->GetPrevState("a"), 1);
  EXPECT_EQ(d->SetState("a", S(3)), 1);
  EXPECT_EQ(d->GetState("a"), 3);
  EXPECT_EQ(d->GetPrevState("a"), 1);
  // Reporting brings the previous state up to the current one, from 1 to 3.
  d->OnReported();
  EXPECT_EQ(d->GetPrevState("a"), 3);
  // Setting 4 on an entry never set leaves it never set.
  EXPECT_EQ(d->SetState("b", S(4)), 4);
  // Because the entry still counts as never set, 0 is its first state and becomes the previous one
  // as well. Had 4 counted as a state, GetPrevState would give 4.
  EXPECT_EQ(d->SetState("b", S(0)), 4);
  EXPECT_EQ(d->GetPrevState("b"), 0);
  // A null id and an unknown one are treated alike by the look-ups and by Delete. None of these
  // calls adds an entry, so the count is still 2 afterwards.
  for (const char* id : {static_cast<const char*>(nullptr), "zz"}) {
    EXPECT_EQ(d->GetState(id), 4);
    EXPECT_EQ(d->GetPrevState(id), 4);
    EXPECT_EQ(d->Exists(id), 0);
    d->Delete(id);
  }
  EXPECT_EQ(d->GetCount(), 2u);
  d->Delete("a");
  EXPECT_EQ(d->Exists("a"), 0);
  EXPECT_EQ(FaultText([&] { d->SetState(nullptr, S(1)); }),
            "-7 0x23007530 System/MsgSystemGen [pId] [CRkDiagSebs::SetState]");
  // Only "b" is left: the refused null id has added no entry.
  EXPECT_EQ(d->GetCount(), 1u);
}

TEST_F(RkDiagSebsTest, IdsAreByBytesAndReplaceWhatTheVectorHeld) {
  Loaded<CRkDiagSebs> d;
  for (const char* id : {"9", "10", "1", "b", "B"}) d->SetState(id, S(0));
  std::vector<std::string> ids{"old"};
  d->GetIds(ids);
  // The order is that of the bytes: "10" precedes "9" because '1' is less than '9', and "B"
  // precedes "b". The earlier content "old" is gone, whereas GetHandles of CRkDiagQvrVolumes
  // appends.
  EXPECT_EQ(ids, (Lines{"1", "10", "9", "B", "b"}));
  IRkDiagSebs* face = nullptr;
  // The interface is asked for by its number here, and the count read through it shows that it
  // leads to the same five entries.
  ASSERT_EQ(d->QueryInterface(1170, reinterpret_cast<INTERFACE_ZT*>(&face)), 1);
  EXPECT_EQ(face->DSebGetCount(), 5u);
}

TEST_F(RkDiagSebsTest, AlarmAndTextFollowTheTableAndPassOverUnknownStates) {
  // Each number is the state of one entry. State 2 decides the text before 1, and 1 before 3: {1,
  // 2} gives 0x03007532 and {1, 3} gives 0x03007531. Unknown states raise the alarm but are passed
  // over for the text, so {5, 3} reads like {3, 0}.
  const struct {
    std::vector<int> states;
    int alarm;
    const char* msg;
  } kCases[] = {
      {{}, 0, "0x01007530"},     {{0}, 0, "0x01007530"},    {{1, 2}, 1, "0x03007532"},
      {{1, 3}, 1, "0x03007531"}, {{3, 0}, 1, "0x03007533"}, {{4}, 1, "0x03007534"},
      {{-1}, 1, "0x01007530"},   {{5, 0}, 1, "0x01007530"}, {{5, 3}, 1, "0x03007533"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.states));
    Loaded<CRkDiagSebs> d;
    int n = 0;
    for (int s : c.states) d->SetState(std::to_string(n++).c_str(), S(s));
    EXPECT_EQ(d->InAlarm(), c.alarm);
    EXPECT_EQ(d->DaInAlarm(), c.alarm);
    EXPECT_EQ(Msg(*d), c.msg);
  }
}

TEST_F(RkDiagSebsTest, ReportDecisionOverBothCollections) {
  // Own entries (id, states set in turn) against the argument's.
  struct Entry {
    const char* id;
    std::vector<int> states;
  };
  // Own entries that were never set stay silent, even against 2 or when the argument lacks them.
  // Once set, an entry asks for a report when it is missing or differs. An entry found only in the
  // argument counts if it is in alarm, so 3 is reported and 0 is not.
  const struct {
    const char* what;
    std::vector<Entry> mine;
    std::vector<Entry> theirs;
    int report;
  } kCases[] = {
      {"equal", {{"a", {1}}}, {{"a", {1}}}, 0},
      {"0 to 1", {{"a", {0}}}, {{"a", {1}}}, 1},
      {"only theirs, well", {}, {{"a", {0}}}, 0},
      {"only theirs, alarm", {}, {{"a", {3}}}, 1},
      {"only mine, never set", {{"a", {4}}}, {}, 0},
      {"only mine, set", {{"a", {0}}}, {}, 1},
      {"4 after being set, against 4", {{"a", {0, 4}}}, {{"a", {4}}}, 1},
      {"never set against 2", {{"a", {4}}}, {{"a", {2}}}, 0},
      {"unknown state against itself", {{"a", {9}}}, {{"a", {9}}}, 0},
      {"unknown state to 0", {{"a", {9}}}, {{"a", {0}}}, 1},
      {"0 to an unknown state", {{"a", {0}}}, {{"a", {-3}}}, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Loaded<CRkDiagSebs> mine;
    Loaded<CRkDiagSebs> theirs;
    // The states must be applied in turn, since the history matters: {0, 4} ends in 4 but has been
    // set, whereas {4} alone is still never set. That difference makes the case "4 after being
    // set, against 4" ask for a report.
    for (const Entry& e : c.mine)
      for (int s : e.states) mine->SetState(e.id, S(s));
    for (const Entry& e : c.theirs)
      for (int s : e.states) theirs->SetState(e.id, S(s));
    EXPECT_EQ(mine->ReportNeeded(*theirs), c.report);
  }
}

TEST_F(RkDiagSebsTest, StoreReportsEveryAlarmChangeAfterAReportedMoveIntoFour) {
  CZtAutoRef<CRkDiagStates> store = diagtest::NewStore();
  diagtest::RecordingReporter reporter(kQvr);
  store->RegCallback(&reporter);
  Loaded<CRkDiagSebs> d;
  d->SetContext("nas");
  // The repeated 1 is silent because nothing changed. The last step is reported although it starts
  // from 4, because the entry had been set before it moved into 4; a never-set entry leaving 4
  // would stay silent.
  const struct {
    int state;
    const char* report;
  } kSteps[] = {
      {0, nullptr}, {1, "nas: 0x03007531"}, {1, nullptr}, {4, "nas: 0x03007534"}, {0, "nas: 0x01007530"}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.state);
    d->SetState("e1", S(s.state));
    diagtest::CheckIn(*store, *d);
    EXPECT_EQ(reporter.Take(), s.report != nullptr ? Lines{s.report} : Lines{});
  }
  // This must come before reporter goes out of scope, as the store outlives it.
  store->UnregCallback();
}

TEST_F(RkDiagSebsTest, AssignCopiesEntriesAndEqualityComparesThem) {
  Loaded<CRkDiagSebs> a;
  Loaded<CRkDiagSebs> b;
  a->SetContext("c");
  a->SetState("x", S(1));
  a->SetState("x", S(2));
  a->SetState("y", S(4));
  b->SetState("z", S(0));
  // Assign replaces the content: "z" is gone, and "x" arrives with its previous state 1 as well as
  // its current 2.
  b->Assign(*a);
  EXPECT_EQ(*b == *a, 1);
  EXPECT_EQ(b->GetPrevState("x"), 1);
  EXPECT_EQ(b->Exists("z"), 0);
  // The never-set mark travels with the copy: a never-set entry stays silent.
  Loaded<CRkDiagSebs> empty;
  empty->SetContext("c");
  // "x" has been set and would ask for a report on its own when the other side lacks it, so it has
  // to go before the never-set "y" can be judged.
  b->Delete("x");
  EXPECT_EQ(b->ReportNeeded(*empty), 0);
  b->SetState("y", S(0));
  EXPECT_EQ(*b != *a, 1);
}

TEST_F(RkDiagSebsTest, XmlWritesStatesExceptFourAndTheIdAfterThem) {
  Loaded<CRkDiagSebs> d;
  d->SetState("9", S(0));
  d->SetState("9", S(2));
  d->SetState("10", S(4));
  // A never-set entry is written without states, and reading it that way makes it never set again.
  // Entry "9" went from 0 to 2, so both numbers are written.
  EXPECT_EQ(d->ToStr("r"),
            "<r>\r\n<objGuid>2e9f0d2e-adf3-453b-aabc-a0223a604040</objGuid>\r\n<objId>20210</objId>\r\n"
            "<entries>\r\n<entry id=\"10\"></entry>\r\n<entry id=\"9\">\r\n<stateCur>2</stateCur>\r\n"
            "<statePrev>0</statePrev>\r\n</entry>\r\n</entries>\r\n</r>\r\n");
  Loaded<CRkDiagSebs> back;
  EXPECT_EQ(diagtest::RoundTrip(*d, *back), 1);
  EXPECT_EQ(*back == *d, 1);
  EXPECT_EQ(back->ReportNeeded(*d), 0);
}

TEST_F(RkDiagSebsTest, XmlReadingRefusesWhatIsNotAnEntryForm) {
  // The identifier is given in mixed case although the object writes it in lower case, and objId
  // is left out; reading accepts both.
  const std::string head = "<r><objGuid>2E9F0D2E-ADF3-453b-AABC-A0223A604040</objGuid><context>c</context>";
  // Two kinds of failure differ in what they leave. A malformed number clears the object, its
  // context and the entries read before. A repeated or missing id also returns 0, but keeps the
  // context and the earlier entries.
  const struct {
    const char* what;
    std::string entries;
    int result;
    unsigned int count;
    const char* context;
  } kCases[] = {
      {"empty state reads 0", "<entry id='a'><stateCur></stateCur></entry>", 1, 1, "c"},
      {"letter after the number clears",
       "<entry id='a'><stateCur>1</stateCur></entry><entry id='b'><stateCur>2x</stateCur></entry>", 0, 0, ""},
      {"space after the number clears", "<entry id='a'><statePrev>2 </statePrev></entry>", 0, 0, ""},
      {"no number clears", "<entry id='a'><statePrev>-</statePrev></entry>", 0, 0, ""},
      {"repeated id keeps the first", "<entry id='a'/><entry id='a'/>", 0, 1, "c"},
      {"missing id keeps the ones before", "<entry id='a'/><entry/>", 0, 1, "c"},
      {"other children skipped", "<x/><entry id='a'><y>zz</y></entry>", 1, 1, "c"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Loaded<CRkDiagSebs> d;
    EXPECT_EQ(diagtest::Read(*d, head + "<entries>" + c.entries + "</entries></r>"), c.result);
    EXPECT_EQ(d->GetCount(), c.count);
    EXPECT_EQ(d->GetContext(), c.context);
  }
  Loaded<CRkDiagSebs> d;
  // Leading space and a plus sign are accepted, and numbers beyond the range are held at its ends:
  // +99999999999 becomes 2147483647 and -99999999999 becomes -2147483648.
  ASSERT_EQ(
      diagtest::Read(
          *d, head + "<entries><entry id='a'><stateCur> +99999999999</stateCur><statePrev>"
                     "-99999999999</statePrev></entry></entries><entries><entry id='b'/></entries></r>"),
      1);
  EXPECT_EQ(d->GetState("a"), 2147483647);
  // The lowest int is written as a difference because 2147483648 itself does not fit an int.
  EXPECT_EQ(d->GetPrevState("a"), -2147483647 - 1);
  // An entry read without states is never set, one with states is set.
  EXPECT_EQ(d->GetState("b"), 4);
  Loaded<CRkDiagSebs> none;
  none->SetContext("c");
  EXPECT_EQ(d->ReportNeeded(*none), 1);
  // With "a" gone the object has no entry that was ever set, so the answer turns from 1 to 0.
  d->Delete("a");
  EXPECT_EQ(d->ReportNeeded(*none), 0);
}

}  // namespace
