// RkDiagUpsTest.cpp: the UPS: states, alarm, report rule, what copies and clearing keep, XML.
#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "System/RkDiagUps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using diagtest::Loaded;
using diagtest::MsgOf;
using diagtest::Read;
using diagtest::Written;

const std::string kGuid = "objGuid=e746c2c8-0b97-402e-abc3-c784890c8d99";

TEST(CRkDiagUpsTest, NewUpsWritesEveryElement) {
  Loaded<CRkDiagUps> u;
  // All values are written even when they are 0, and both states start at 1, so a new UPS already
  // has a full document.
  EXPECT_EQ(Written(*u), (std::vector<std::string>{kGuid, "objId=20170", "Cur=1", "Pre=1", "TR=0", "TRT=0",
                                                   "CR=0", "CRT=0", "Cha=0", "Dis=0", "ACp=0"}));
  EXPECT_EQ(MsgOf(*u), "0x0100792E");
  EXPECT_EQ(u->InAlarm(), 0);
}

TEST(CRkDiagUpsTest, StatesMoveAndAlarmsCarryTheTimeRemaining) {
  Loaded<CRkDiagUps> u;
  // A negative time is kept and printed as it is.
  u->SetTimeRemaining(-12);
  // The steps build on each other: the previous state of a row is the current state of the row
  // before. Setting 2 twice is the exception, as a repeated state moves nothing and the previous
  // one stays 1. Only 2 and 4 are alarms; 5 and -1 are stored like the others but have no text.
  const struct {
    int set, cur, prev, alarm;
    const char* msg;
  } kSteps[] = {{2, 2, 1, 1, "0x13007930 [-12]"},
                {2, 2, 1, 1, "0x13007930 [-12]"},
                {4, 4, 2, 1, "0x13007931 [-12]"},
                {1, 1, 4, 0, "0x0100792E"},
                {3, 3, 1, 0, "0x0100792F"},
                {0, 0, 3, 0, "0x03007933"},
                {5, 5, 0, 0, "none"},
                {-1, -1, 5, 0, "none"}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.set);
    u->SetUpsState(static_cast<RK_DIAG::UPS_STATE>(s.set));
    EXPECT_EQ(u->GetCurrentState(), s.cur);
    EXPECT_EQ(u->GetPreviousState(), s.prev);
    EXPECT_EQ(u->InAlarm(), s.alarm);
    EXPECT_EQ(u->DaInAlarm(), s.alarm);
    EXPECT_EQ(MsgOf(*u), s.msg);
  }
  // Both 0, as read from XML: the first state sets both.
  Loaded<CRkDiagUps> zero;
  ASSERT_EQ(Read(*zero, "<r><Cur>0</Cur><Pre>0</Pre><TR>1</TR></r>"), 1);
  EXPECT_EQ(zero->GetCurrentState(), 0);
  // One state of 0 is not enough for this rule: in the steps above, going from 0 to 5 with 3
  // before it gave a previous state of 0, not 5.
  zero->SetUpsState(RK_DIAG::UPS_STATE_3);
  EXPECT_EQ(zero->GetCurrentState(), 3);
  EXPECT_EQ(zero->GetPreviousState(), 3);
}

TEST(CRkDiagUpsTest, OnlyStateMovesAreReportedButEqualityLooksFurther) {
  // Each change is applied to one of two equal objects. Time remaining and the capacity threshold
  // break equality but need no report, a flag affects neither, and a different context does both.
  const struct {
    const char* why;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(CRkDiagUps&);
    int report, equal;
  } kCases[] = {
      {"nothing", [](CRkDiagUps&) {}, 0, 1},
      {"the state again", [](CRkDiagUps& u) { u.SetUpsState(RK_DIAG::UPS_STATE_2); }, 0, 1},
      {"a new state", [](CRkDiagUps& u) { u.SetUpsState(RK_DIAG::UPS_STATE_CLEARED); }, 1, 0},
      {"time remaining", [](CRkDiagUps& u) { u.SetTimeRemaining(3); }, 0, 0},
      {"capacity threshold", [](CRkDiagUps& u) { u.SetCapacityRemainingThreshold(3); }, 0, 0},
      {"a flag", [](CRkDiagUps& u) { u.SetCharging(1); }, 0, 1},
      {"the context", [](CRkDiagUps& u) { u.SetContext("b"); }, 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    Loaded<CRkDiagUps> stored, update;
    stored->SetUpsState(RK_DIAG::UPS_STATE_2);
    update->SetUpsState(RK_DIAG::UPS_STATE_2);
    c.change(*update);
    EXPECT_EQ(stored->ReportNeeded(*update), c.report);
    EXPECT_EQ(*stored == *update, c.equal);
  }
}

TEST(CRkDiagUpsTest, CopiesCarryStatesAndRemainingValuesOnly) {
  Loaded<CRkDiagUps> source, target;
  source->SetContext("ups");
  source->SetUpsState(RK_DIAG::UPS_STATE_4);
  source->SetTimeRemaining(30);
  source->SetCapacityRemaining(40);
  source->SetTimeRemainingThreshold(10);
  source->SetCapacityRemainingThreshold(20);
  source->SetACpresent(1);
  // The target gets its own threshold and flag first, so that the checks can tell values left
  // alone from values copied.
  target->SetTimeRemainingThreshold(1);
  target->SetDischarging(1);
  target->Assign(*source);
  EXPECT_EQ(target->GetContext(), "ups");
  EXPECT_EQ(target->GetCurrentState(), 4);
  // The source went from the initial 1 to 4, and the 1 is copied along as the previous state.
  EXPECT_EQ(target->GetPreviousState(), 1);
  EXPECT_EQ(target->GetTimeRemaining(), 30);
  EXPECT_EQ(target->GetCapacityRemaining(), 40);
  EXPECT_EQ(target->GetTimeRemainingThreshold(), 1);
  EXPECT_EQ(target->GetCapacityRemainingThreshold(), 0);
  EXPECT_EQ(target->IsACpresent(), 0);
  EXPECT_EQ(target->IsDischarging(), 1);
  CRkDiagUps copy(*source);
  // A new object has no older threshold to keep, so it shows the default 0 and not the source's
  // 10.
  EXPECT_EQ(copy.GetTimeRemainingThreshold(), 0);
  EXPECT_EQ(copy == *source, 0);  // the thresholds stayed behind
  CRkDiagnostic* clone = source->Clone();
  // Clone loses the thresholds in the same way, so a cloned UPS need not equal its original.
  EXPECT_EQ(*static_cast<CRkDiagUps*>(clone) == *source, 0);
  clone->Release(-1);

  // Clear resets states and remaining values; contexts, thresholds, flags stay.
  source->Clear();
  EXPECT_EQ(source->GetContext(), "ups");
  EXPECT_EQ(source->GetCurrentState(), 1);
  EXPECT_EQ(source->GetTimeRemaining(), 0);
  EXPECT_EQ(source->GetTimeRemainingThreshold(), 10);
  EXPECT_EQ(source->IsACpresent(), 1);
}

TEST(CRkDiagUpsTest, ReadingKeepsWhatTheDocumentLacks) {
  Loaded<CRkDiagUps> u;
  u->SetContext("before");
  u->SetTimeRemainingThreshold(10);
  u->SetCharging(1);
  u->SetUpsState(RK_DIAG::UPS_STATE_3);
  u->SetTimeRemaining(8);
  // States and remaining values are reset before the document is applied: Cur is missing, so the
  // current state falls from 3 to 1. The second TR wins over the first, and a negative threshold
  // is accepted.
  ASSERT_EQ(Read(*u, "<r><Pre>2</Pre><TR>5</TR><TR>6</TR><CRT>-4</CRT><x>y</x></r>"), 1);
  EXPECT_EQ(u->GetContext(), "before");
  EXPECT_EQ(u->GetCurrentState(), 1);
  EXPECT_EQ(u->GetPreviousState(), 2);
  EXPECT_EQ(u->GetTimeRemaining(), 6);
  EXPECT_EQ(u->GetTimeRemainingThreshold(), 10);
  EXPECT_EQ(u->GetCapacityRemainingThreshold(), -4);
  EXPECT_EQ(u->IsCharging(), 1);

  // A malformed number: states and remaining values cleared, nothing of the
  // document taken, the result 0.
  u->SetUpsState(RK_DIAG::UPS_STATE_4);
  // The bad CR stands last, after valid values for TRT and Cur. Neither takes effect: the
  // threshold stays 10 and the state is the cleared 1, not 2.
  EXPECT_EQ(Read(*u, "<r><context>c</context><TRT>99</TRT><Cur>2</Cur><CR>x</CR></r>"), 0);
  EXPECT_EQ(u->GetCurrentState(), 1);
  EXPECT_EQ(u->GetTimeRemainingThreshold(), 10);
  // A root without any child elements counts as a failed read.
  EXPECT_EQ(Read(*u, "<r/>"), 0);

  // A state 0 is not written and reads back as the cleared state.
  Loaded<CRkDiagUps> zero, back;
  ASSERT_EQ(Read(*zero, "<r><Cur>0</Cur><TR>3</TR></r>"), 1);
  // Only the state 0 is left out; the other zeros are written as usual. Pre is 1 because the
  // document did not give it, so it has the cleared value.
  EXPECT_EQ(Written(*zero), (std::vector<std::string>{kGuid, "objId=20170", "Pre=1", "TR=3", "TRT=0", "CR=0",
                                                      "CRT=0", "Cha=0", "Dis=0", "ACp=0"}));
  ASSERT_EQ(diagtest::RoundTrip(*zero, *back), 1);
  EXPECT_EQ(back->GetCurrentState(), 1);
}

}  // namespace
