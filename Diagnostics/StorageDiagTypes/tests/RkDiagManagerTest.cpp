// RkDiagManagerTest.cpp: the manager change: its ids, reason, report text, reports and XML form.
#include "DiagLoaded.h"
#include "DiagStoreSupport.h"
#include "DiagTestSupport.h"
#include "System/RkDiagManager.h"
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

class RkDiagManagerTest : public zttest::LibMapFixture {};

TEST_F(RkDiagManagerTest, NewIdMovesTheFormerOneAndTheTextFollowsReasonAndIds) {
  Loaded<CRkDiagManager> m;
  EXPECT_EQ(m->InAlarm(), 1);
  EXPECT_EQ(diagtest::MsgOf(*m, kQvr), "0x00000000");
  m->SetFriendlyPoolName("pool");
  // SetNew moves the held id into the old one, but not when the same id comes again: after "a",
  // "b", "b" the old id is still "a".
  m->SetNew("a");
  m->SetNew("b");
  m->SetNew("b");
  EXPECT_EQ(m->GetOld(), "a");
  EXPECT_EQ(m->GetNew(), "b");
  EXPECT_EQ(diagtest::MsgOf(*m, kQvr), "0x33007540 [pool] [a] [b]");
  // Reason 1 ends the alarm and picks the other text, which leaves out the old id: [pool] [b]
  // instead of [pool] [a] [b].
  m->SetReason(1);
  EXPECT_EQ(m->InAlarm(), 0);
  EXPECT_EQ(diagtest::MsgOf(*m, kQvr), "0x21007541 [pool] [b]");
  m->SetOld("z");
  // Clear puts the reason back to 0 but keeps both ids and the pool name, so an object used again
  // still carries them.
  m->Clear();
  EXPECT_EQ(m->GetReason(), 0);
  EXPECT_EQ(m->GetOld(), "z");
  EXPECT_EQ(m->GetNew(), "b");
  EXPECT_EQ(m->GetFriendlyPoolName(), "pool");
  EXPECT_EQ(FaultText([&] { m->SetFriendlyPoolName(nullptr); }),
            "-7 0x23007530 System/MsgSystemGen [pFriendlyPoolName] [CRkDiagManager::SetFriendlyPoolName]");
  EXPECT_EQ(FaultText([&] { m->SetNew(nullptr); }),
            "-7 0x23007530 System/MsgSystemGen [pId] [CRkDiagManager::SetNew]");
  EXPECT_EQ(m->GetFriendlyPoolName(), "pool");
}

TEST_F(RkDiagManagerTest, EveryUpdateIsReportedEvenAnEqualOne) {
  CZtAutoRef<CRkDiagStates> store = diagtest::NewStore();
  diagtest::RecordingReporter reporter(kQvr);
  store->RegCallback(&reporter);
  Loaded<CRkDiagManager> m;
  m->SetContext("p");
  m->SetFriendlyPoolName("pool");
  m->SetNew("n1");
  Loaded<CRkDiagManager> same;
  same->Assign(*m);
  // Even against its own copy the object asks for a report, so equality must not suppress one.
  EXPECT_EQ(m->ReportNeeded(*same), 1);
  for (int i = 0; i < 2; ++i) {
    diagtest::CheckIn(*store, *m);
    EXPECT_EQ(reporter.Take(), (Lines{"p: 0x33007540 [pool] [] [n1]"}));
  }
  // At the end of the test reporter is destroyed before store, so the store must let go of its
  // address first.
  store->UnregCallback();
}

TEST_F(RkDiagManagerTest, XmlAlwaysHoldsTheFourElementsAndReadsReasonByItsFirstDigit) {
  Loaded<CRkDiagManager> m;
  EXPECT_EQ(Written(*m), (Lines{"objGuid=64282503-3e0f-44f0-8dd4-e5e0b65f700c",
                                "newId=", "oldId=", "reason=0", "friendlyPoolName="}));
  m->SetReason(5);
  m->SetNew("x");
  Loaded<CRkDiagManager> back;
  // The text "2" reads as 0 below, so getting 1 back here means that 5 was brought down to 1
  // before it was read.
  ASSERT_EQ(diagtest::RoundTrip(*m, *back), 1);
  EXPECT_EQ(back->GetReason(), 1);
  EXPECT_EQ(back->GetNew(), "x");
  const struct {
    const char* text;
    int reason;
  } kReasons[] = {{"1", 1}, {"10", 1}, {"1x", 1}, {" 1", 0}, {"2", 0}, {"", 0}};
  for (const auto& r : kReasons) {
    SCOPED_TRACE(r.text);
    // Starting from 7 shows that a 0 was really read. The first character decides: "10" and "1x"
    // give 1, while " 1" gives 0 because of its space.
    back->SetReason(7);
    ASSERT_EQ(diagtest::Read(*back, std::string("<r><reason>") + r.text + "</reason></r>"), 1);
    EXPECT_EQ(back->GetReason(), r.reason);
    // Fields missing from the form keep their values.
    EXPECT_EQ(back->GetNew(), "x");
  }
}

}  // namespace
