// RkDiagMvssTest.cpp: the storage-manager states: their moves, names, alarm, reports, text and XML form.
#include "DiagLoaded.h"
#include "DiagStoreSupport.h"
#include "DiagTestSupport.h"
#include "System/RkDiagMvss.h"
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

// The cast lets the tables hold plain numbers, including ones such as 5, 7 and -1 that stand for
// unknown states.
RK_DIAG::MVS_STATE S(int s) { return static_cast<RK_DIAG::MVS_STATE>(s); }

class RkDiagMvssTest : public zttest::LibMapFixture {};

TEST_F(RkDiagMvssTest, StatesChangeOnlyWhenTheyDiffer) {
  Loaded<CRkDiagMvss> d;
  EXPECT_EQ(diagtest::MsgOf(*d, kQvr), "0x0100753A");
  EXPECT_EQ(d->SetState("m", S(1)), 2);
  // SetState returns the state held before the call. Setting an equal state moves nothing, so the
  // previous state stays 2 here and becomes 1 only with the change to 0.
  EXPECT_EQ(d->SetState("m", S(1)), 1);
  EXPECT_EQ(d->GetPrevState("m"), 2);
  EXPECT_EQ(d->SetState("m", S(0)), 1);
  EXPECT_EQ(d->GetPrevState("m"), 1);
  // The current state is 0 and the previous one 1; reporting must not bring them together, unlike
  // in CRkDiagSebs.
  d->OnReported();
  EXPECT_EQ(d->GetPrevState("m"), 1);
  // Reading with a null id answers like an entry without values, whereas the setters below throw
  // on it.
  EXPECT_EQ(d->GetState(nullptr), 2);
  EXPECT_EQ(d->GetFriendlyPoolName(nullptr), "");
  EXPECT_THROW(d->SetState(nullptr, S(1)), std::logic_error);
  EXPECT_THROW(d->SetFriendlyName(nullptr, "n"), std::logic_error);
  EXPECT_EQ(FaultText([&] { d->SetFriendlyName("new", nullptr); }),
            "-7 0x23007530 System/MsgSystemGen [pName] [CRkDiagMvss::SetFriendlyName]");
  // The null name is refused, yet the collection ends up with two entries, "m" and "new", the
  // latter in the starting state 2.
  EXPECT_EQ(d->GetState("new"), 2);
  EXPECT_EQ(d->GetCount(), 2u);
  IRkDiagMvss* face = nullptr;
  ASSERT_EQ(d->QueryInterface(IRkDiagMvss::Guid(), reinterpret_cast<INTERFACE_ZT*>(&face)), 1);
  d->SetFriendlyPoolName("m", "pool");
  EXPECT_EQ(face->DMvssGetFriendlyPoolName("m"), "pool");
}

TEST_F(RkDiagMvssTest, AlarmAndTextFollowTheTable) {
  // Each number is the state of one entry. An unknown state raises the alarm but has no say in the
  // text: {1, 7} is in alarm with the text of {1}, and {-1, 2} gets the text of {2}.
  const struct {
    std::vector<int> states;
    int alarm;
    const char* msg;
  } kCases[] = {
      {{1}, 0, "0x0100753A"},    {{2}, 1, "0x0300753C"},     {{2, 0}, 1, "0x0300753B"},
      {{1, 7}, 1, "0x0100753A"}, {{-1, 2}, 1, "0x0300753C"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.states));
    Loaded<CRkDiagMvss> d;
    int n = 0;
    for (int s : c.states) d->SetState(std::to_string(n++).c_str(), S(s));
    EXPECT_EQ(d->InAlarm(), c.alarm);
    EXPECT_EQ(diagtest::MsgOf(*d, kQvr), c.msg);
  }
}

TEST_F(RkDiagMvssTest, ReportDecision) {
  // States set in turn on id "a"; `made`: the entry exists even without a state.
  struct Side {
    std::vector<int> states;
    bool made = false;
  };
  // The decision depends on direction: 1 to 0 is reported, 0 to 1 is not. An entry missing from
  // the update counts when it was in 1 but not when it was in 2, and a new one counts in 2 but not
  // in 1.
  const struct {
    const char* what;
    Side mine;
    Side theirs;
    int report;
  } kCases[] = {
      {"1 to 0", {{1}}, {{0}}, 1},
      {"0 to 1", {{0}}, {{1}}, 0},
      {"never set to 0", {{}, true}, {{0}}, 0},
      {"1, missing from the update", {{1}}, {}, 1},
      {"2 after 0, missing from the update", {{0, 2}}, {}, 0},
      {"new in the update in 1", {}, {{1}}, 0},
      {"new in the update in 2", {}, {{2}}, 1},
      {"unknown state to 1", {{1, 5}}, {{1}}, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Loaded<CRkDiagMvss> mine;
    Loaded<CRkDiagMvss> theirs;
    // An empty name is enough to make the entry while no state has been set on it, which differs
    // from having no entry.
    if (c.mine.made) mine->SetFriendlyName("a", "");
    // Setting the states in turn builds up the previous state too: {0, 2} ends with 2 as current
    // and 0 as previous.
    for (int s : c.mine.states) mine->SetState("a", S(s));
    for (int s : c.theirs.states) theirs->SetState("a", S(s));
    EXPECT_EQ(mine->ReportNeeded(*theirs), c.report);
  }
}

TEST_F(RkDiagMvssTest, XmlWritesEverythingAndReadsStrictNumbers) {
  Loaded<CRkDiagMvss> d;
  d->SetState("9", S(0));
  d->SetFriendlyName("10", "ten");
  // Entries come out in text order of their ids, so "10" precedes "9" although it was added later.
  // Entry "10" had no state set and is still written with 2 for both states.
  EXPECT_EQ(
      d->ToStr("r"),
      "<r>\r\n<objGuid>36cbf7a8-29fc-4f59-b483-fcdc9cee27fb</objGuid>\r\n<entries>\r\n<entry id=\"10\">\r\n"
      "<stateCur>2</stateCur>\r\n<statePrev>2</statePrev>\r\n<friendlyName>ten</friendlyName>\r\n"
      "<friendlyPoolName></friendlyPoolName>\r\n</entry>\r\n<entry id=\"9\">\r\n<stateCur>0</stateCur>\r\n"
      "<statePrev>2</statePrev>\r\n<friendlyName></friendlyName>\r\n<friendlyPoolName></friendlyPoolName>\r\n"
      "</entry>\r\n</entries>\r\n</r>\r\n");
  Loaded<CRkDiagMvss> back;
  ASSERT_EQ(diagtest::RoundTrip(*d, *back), 1);
  EXPECT_EQ(*back == *d, 1);
  // A malformed number empties the whole collection, including entry "a" read before it, while a
  // repeated id fails but keeps the first entry. 4294967296 is 2 to the power 32, one more than 32
  // bits can hold.
  const struct {
    const char* what;
    const char* entries;
    int result;
    unsigned int count;
  } kCases[] = {
      {"empty state reads 0", "<entry id='a'><stateCur/></entry>", 1, 1},
      {"letter clears", "<entry id='a'/><entry id='b'><stateCur>1a</stateCur></entry>", 0, 0},
      {"beyond 32 bits clears", "<entry id='a'><statePrev>4294967296</statePrev></entry>", 0, 0},
      {"repeated id", "<entry id='a'/><entry id='a'/>", 0, 1},
      {"missing id", "<entry/>", 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Loaded<CRkDiagMvss> r;
    EXPECT_EQ(
        diagtest::Read(*r, std::string("<r><context>c</context><entries>") + c.entries + "</entries></r>"),
        c.result);
    EXPECT_EQ(r->GetCount(), c.count);
  }
}

}  // namespace
