// RkDiagDassTest.cpp: the direct-attached storage units: their moves, texts, alarm, reports and XML form.
#include "DiagLoaded.h"
#include "DiagStoreSupport.h"
#include "DiagTestSupport.h"
#include "System/RkDiagDass.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using diagtest::FaultText;
using diagtest::Loaded;
typedef std::vector<std::string> Lines;

const char kQvr[] = "QvrSys/MsgQvrSysTypes";

// The cast lets the tests use numbers beyond the named states, such as 5, -4 and 7.
RK_DIAG::DAS_STATE S(int s) { return static_cast<RK_DIAG::DAS_STATE>(s); }

class RkDiagDassTest : public zttest::LibMapFixture {};

TEST_F(RkDiagDassTest, EverySetMovesTheStateAndNullsAreRefusedFirst) {
  Loaded<CRkDiagDass> d;
  EXPECT_EQ(diagtest::MsgOf(*d, kQvr), "0x0100753F");
  // A new unit answers 2 as its state before the call, and its first state also becomes its
  // previous one, hence 1 below rather than 2.
  EXPECT_EQ(d->SetState("u", S(1)), 2);
  EXPECT_EQ(d->GetPrevState("u"), 1);
  EXPECT_EQ(d->SetState("u", S(1)), 1);
  EXPECT_EQ(d->SetState("u", S(0)), 1);
  EXPECT_EQ(d->GetPrevState("u"), 1);
  // Setting the same state again still moves it: after 1 to 0 the previous state is 1, and this
  // second 0 makes it 0. CRkDiagMvs differs, where an equal state changes nothing.
  d->SetState("u", S(0));
  EXPECT_EQ(d->GetPrevState("u"), 0);
  EXPECT_EQ(FaultText([&] { d->SetState(nullptr, S(1)); }),
            "-7 0x23007530 System/MsgSystemGen [pId] [CRkDiagDass::SetState]");
  EXPECT_THROW(d->SetIndex(nullptr, "1"), std::logic_error);
  EXPECT_THROW(d->SetFriendlyPoolName(nullptr, "p"), std::logic_error);
  // The unit is made before the null index is refused, so "new" stays behind with an empty index
  // and the count below is 2, "u" and "new".
  EXPECT_EQ(FaultText([&] { d->SetIndex("new", nullptr); }),
            "-7 0x23007530 System/MsgSystemGen [pChainIndex] [CRkDiagDass::SetIndex]");
  EXPECT_EQ(d->GetCount(), 2u);
  EXPECT_EQ(d->GetIndex("new"), "");
  EXPECT_EQ(d->GetIndex(nullptr), "");
  d->SetFriendlyContext("shelf");
  IRkDiagDass* face = nullptr;
  ASSERT_EQ(d->QueryInterface(IRkDiagDass::Guid(), reinterpret_cast<INTERFACE_ZT*>(&face)), 1);
  EXPECT_EQ(face->DDasGetFriendlyName(), "shelf");
}

// State 0 outranks 2 in the text, as {2, 0} shows. A state outside 0 to 2 raises the alarm but has
// no text of its own, so the message is the one an empty object gives.
TEST_F(RkDiagDassTest, AlarmAndTextFollowTheTable) {
  const struct {
    std::vector<int> states;
    int alarm;
    const char* msg;
  } kCases[] = {
      {{1}, 0, "0x0100753F"}, {{2}, 1, "0x0300753E"},     {{2, 0}, 1, "0x0300753D"},
      {{5}, 1, "0x0100753F"}, {{-4, 1}, 1, "0x0100753F"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.states));
    Loaded<CRkDiagDass> d;
    int n = 0;
    // The ids are "0", "1" and so on in list order, so in {2, 0} the unit in state 0 comes second
    // and its text still wins.
    for (int s : c.states) d->SetState(std::to_string(n++).c_str(), S(s));
    EXPECT_EQ(d->InAlarm(), c.alarm);
    EXPECT_EQ(diagtest::MsgOf(*d, kQvr), c.msg);
  }
}

TEST_F(RkDiagDassTest, StoreReportsMovesIntoAlarmIncludingAfterAReportedMoveIntoTwo) {
  CZtAutoRef<CRkDiagStates> store = diagtest::NewStore();
  diagtest::RecordingReporter reporter(kQvr);
  store->RegCallback(&reporter);
  Loaded<CRkDiagDass> d;
  d->SetContext("das");
  // The steps build on each other, since one object is checked in again and again. The move from 2
  // to 0 must report although 2 is also the state of a unit never set; the second 7 is no move and
  // stays silent.
  const struct {
    int state;
    const char* report;
  } kSteps[] = {{1, nullptr},           {0, "das: 0x0300753D"}, {1, nullptr}, {2, "das: 0x0300753E"},
                {0, "das: 0x0300753D"}, {7, "das: 0x0100753F"}, {7, nullptr}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.state);
    d->SetState("u1", S(s.state));
    diagtest::CheckIn(*store, *d);
    EXPECT_EQ(reporter.Take(), s.report != nullptr ? Lines{s.report} : Lines{});
  }
  // Locals are destroyed in reverse order, so `reporter` goes before `store`; without this call
  // the store would be left with a pointer to a dead reporter.
  store->UnregCallback();
}

TEST_F(RkDiagDassTest, ReportDecisionOverMissingAndNewUnits) {
  const struct {
    const char* what;
    // The side `ReportNeeded` is called on, with `theirs` as the update. An empty list leaves that
    // side without unit "a" at all.
    std::vector<int> mine;
    std::vector<int> theirs;
    int report;
  } kCases[] = {
      {"1 to 0", {1}, {0}, 1},
      {"0 to 1", {0}, {1}, 0},
      {"1, missing from the update", {1}, {}, 1},
      {"new in the update in 1", {}, {1}, 0},
      {"new in the update in 2", {}, {2}, 1},
      {"new in the update above 2", {}, {3}, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Loaded<CRkDiagDass> mine;
    Loaded<CRkDiagDass> theirs;
    for (int s : c.mine) mine->SetState("a", S(s));
    for (int s : c.theirs) theirs->SetState("a", S(s));
    EXPECT_EQ(mine->ReportNeeded(*theirs), c.report);
  }
  // A unit made by its index alone is never set and stays silent.
  Loaded<CRkDiagDass> mine;
  Loaded<CRkDiagDass> theirs;
  mine->SetIndex("a", "3");
  // The unit has state 2 without ever being set, so it counts as an alarm here even though its
  // change to 1 below reports nothing.
  EXPECT_EQ(mine->InAlarm(), 1);
  theirs->SetState("a", S(0));
  theirs->SetState("a", S(1));
  EXPECT_EQ(mine->ReportNeeded(*theirs), 0);
}

// Ids are ordered by bytes, so "10" is written before "9". The unit given just an index shows 2 in
// both states, and empty names and indexes are written as empty elements.
TEST_F(RkDiagDassTest, XmlWritesEveryFieldAndClampsStates) {
  Loaded<CRkDiagDass> d;
  d->SetState("9", S(0));
  d->SetIndex("10", "x");
  EXPECT_EQ(
      d->ToStr("r"),
      "<r>\r\n<objGuid>0883cc4b-d503-42f6-9ca3-045ec8c72313</objGuid>\r\n<entries>\r\n<entry id=\"10\">\r\n"
      "<stateCur>2</stateCur>\r\n<statePrev>2</statePrev>\r\n<friendlyPoolName></friendlyPoolName>\r\n"
      "<chainIndex>x</chainIndex>\r\n</entry>\r\n<entry id=\"9\">\r\n<stateCur>0</stateCur>\r\n"
      "<statePrev>0</statePrev>\r\n<friendlyPoolName></friendlyPoolName>\r\n<chainIndex></chainIndex>\r\n"
      "</entry>\r\n</entries>\r\n</r>\r\n");
  Loaded<CRkDiagDass> back;
  ASSERT_EQ(diagtest::RoundTrip(*d, *back), 1);
  EXPECT_EQ(*back == *d, 1);
  const struct {
    const char* what;
    const char* entries;
    int result;
    unsigned int count;
    // The state of "a" after reading, which is 2 both for an absent unit and for one without a
    // `stateCur`; `count` tells the two apart. In "letter clears" the good unit "a" is lost with
    // "b", while a repeated id keeps the first entry. 4294967296 must end at 2147483647, as
    // cutting it to 32 bits would give 0, a different state.
    int state;
  } kCases[] = {
      {"empty state reads 0", "<entry id='a'><stateCur/></entry>", 1, 1, 0},
      {"clamped above", "<entry id='a'><stateCur>4294967296</stateCur></entry>", 1, 1, 2147483647},
      {"clamped below", "<entry id='a'><stateCur>-4294967296</stateCur></entry>", 1, 1, -2147483647 - 1},
      {"letter clears", "<entry id='a'/><entry id='b'><stateCur>1a</stateCur></entry>", 0, 0, 2},
      {"repeated id", "<entry id='a'/><entry id='a'/>", 0, 1, 2},
      {"missing id", "<entry/>", 0, 0, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Loaded<CRkDiagDass> r;
    EXPECT_EQ(
        diagtest::Read(*r, std::string("<r><context>c</context><entries>") + c.entries + "</entries></r>"),
        c.result);
    EXPECT_EQ(r->GetCount(), c.count);
    EXPECT_EQ(r->GetState("a"), c.state);
  }
}

}  // namespace
