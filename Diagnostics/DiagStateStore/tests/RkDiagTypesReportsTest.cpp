// RkDiagTypesReportsTest.cpp: the event, threshold, UPS and per-radio diagnostics in a real store, fed as
// the diagnostic reporting service feeds it: what reaches the reporter.
#include "DiagLoaded.h"
#include "DiagStoreSupport.h"
#include "System/RkDiagConfigButton.h"
#include "System/RkDiagDriverFailure.h"
#include "System/RkDiagNetInfo.h"
#include "System/RkDiagPacketLoss.h"
#include "System/RkDiagStates.h"
#include "System/RkDiagStorageFull.h"
#include "System/RkDiagUps.h"
#include "System/RkDiagWifiRssi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using diagtest::CheckIn;
using diagtest::Loaded;
using diagtest::NewStore;
using diagtest::RecordingReporter;

typedef std::vector<std::string> Lines;

class RkDiagTypesReportsTest : public zttest::LibMapFixture {
 protected:
  void SetUp() override {
    zttest::LibMapFixture::SetUp();
    store->RegCallback(&reporter);
  }
  // The store holds a plain pointer to `reporter`, which is declared after `store` and so
  // destroyed before it; unregistering here keeps that pointer from outliving its target.
  void TearDown() override { store->UnregCallback(); }

  CZtAutoRef<CRkDiagStates> store = NewStore();
  RecordingReporter reporter;
};

TEST_F(RkDiagTypesReportsTest, PacketLossIsReportedWhenItCrossesItsMaximum) {
  Loaded<CRkDiagPacketLoss> p;
  p->SetContext("wan");
  p->SetMax(0.5);
  const struct {
    double cur;
    // Null marks a step whose check-in must report nothing.
    const char* report;
  } kSteps[] = {{0.1, nullptr},
                {0.4, nullptr},
                {0.6, "wan: 0x2300793A [0.6000] [0.5000]"},
                {0.3, "wan: 0x1100793B [0.3000]"}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.cur);
    p->SetCur(s.cur);
    CheckIn(*store, *p);
    // Taken at every step, so a line is tied to the reading that caused it: 0.4 stays under 0.5
    // and is silent, 0.6 reports reading and maximum, and 0.3 reports the return with the reading
    // alone.
    EXPECT_EQ(reporter.Take(), s.report != nullptr ? Lines{s.report} : Lines{});
  }
}

TEST_F(RkDiagTypesReportsTest, StorageFullIsReportedWhenItsFlagChanges) {
  Loaded<CRkDiagStorageFull> s;
  s->SetContext("disk");
  // The first 0 is only the starting state and the second 1 repeats the flag, so four check-ins
  // give two reports.
  for (int full : {0, 1, 1, 0}) {
    s->SetInAlarm(full);
    CheckIn(*store, *s);
  }
  EXPECT_EQ(reporter.Take(), (Lines{"disk: 0x0300793E", "disk: 0x0100793F"}));
}

TEST_F(RkDiagTypesReportsTest, UpsIsReportedWhenItsStateMoves) {
  Loaded<CRkDiagUps> u;
  u->SetContext("ups");
  u->SetTimeRemaining(40);
  CheckIn(*store, *u);
  // A change of the remaining time alone reports nothing; the 35 shows up only in the report that
  // the state change below causes.
  u->SetTimeRemaining(35);
  CheckIn(*store, *u);
  u->SetUpsState(RK_DIAG::UPS_STATE_2);
  CheckIn(*store, *u);
  u->SetTimeRemaining(30);
  CheckIn(*store, *u);
  u->SetUpsState(RK_DIAG::UPS_STATE_CLEARED);
  CheckIn(*store, *u);
  EXPECT_EQ(reporter.Take(), (Lines{"ups: 0x13007930 [35]", "ups: 0x0100792E"}));
}

TEST_F(RkDiagTypesReportsTest, ARadioCrossingItsMinimumIsReported) {
  Loaded<CRkDiagWifiRssi> r;
  r->SetContext("ap");
  r->SetMin(0, -70);
  r->SetRssi(0, -60);
  r->SetMin(1, -70);
  r->SetRssi(1, -50);
  CheckIn(*store, *r);
  // Still above the minimum of -70, so this change is silent.
  r->SetRssi(0, -65);
  CheckIn(*store, *r);
  r->SetRssi(1, -75);
  CheckIn(*store, *r);
  // Radio 1 already fell below -70 at -75; sinking further is no new crossing, and only the rise
  // to -40 reports again.
  r->SetRssi(1, -80);
  CheckIn(*store, *r);
  r->SetRssi(1, -40);
  CheckIn(*store, *r);
  EXPECT_EQ(reporter.Take(), (Lines{"ap: 0x01007951", "ap: 0x01007950"}));
}

TEST_F(RkDiagTypesReportsTest, EventsAreReportedEveryTimeAndInformationNever) {
  Loaded<CRkDiagDriverFailure> d;
  d->SetContext("card");
  d->SetName("e1000");
  CheckIn(*store, *d);
  // The same unchanged event is checked in twice and must give two lines.
  CheckIn(*store, *d);
  Loaded<CRkDiagConfigButton> b;
  b->SetContext("panel");
  CheckIn(*store, *b);
  CheckIn(*store, *b);
  Loaded<CRkDiagNetInfo> n;
  n->SetContext("eth");
  n->SetIpAddr(0, "10.0.0.1");
  CheckIn(*store, *n);
  // Even a changed address adds no "eth" line to the list expected below.
  n->SetIpAddr(0, "10.0.0.2");
  CheckIn(*store, *n);
  EXPECT_EQ(reporter.Take(), (Lines{"card: 0x1300794C [e1000]", "card: 0x1300794C [e1000]",
                                    "panel: 0x03007948", "panel: 0x03007948"}));
}

}  // namespace
