// RkDiagPowerTest.cpp: power outputs, the power supply and the shutdown event.
#include "System/RkDiagPowerOutput.h"

#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "System/RkDiagPowerOutput05v.h"
#include "System/RkDiagPowerOutput12v.h"
#include "System/RkDiagPowerSupply.h"
#include "System/RkDiagShutdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using diagtest::Loaded;
using diagtest::MsgOf;
using diagtest::Written;

TEST(CRkDiagPowerOutputTest, FreshOutputsReadZeroVoltsAndAreNotInAlarm) {
  Loaded<CRkDiagPowerOutput> plain;
  Loaded<CRkDiagPowerOutput05v> five;
  Loaded<CRkDiagPowerOutput12v> twelve;
  const struct {
    CRkDiagPowerOutput* output;
    int id;
    const char* guid;
    const char* normal;
    const char* alarm;
  } kCases[] = {
      {plain.get(), 20090, "d50a7880-0724-455a-940e-ca0ba84cc1a2", "0x11007922 [0]", "0x13007923 [12]"},
      {five.get(), 20100, "64a5f385-ab72-4e1f-a44a-1ba002c12360", "0x11007924 [0]", "0x13007925 [12]"},
      {twelve.get(), 20110, "1e8f2a63-33ba-403e-a71d-adf99771dde5", "0x11007926 [0]", "0x13007927 [12]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.output->InAlarm(), 0);
    EXPECT_EQ(c.output->GetObjId(), c.id);
    EXPECT_EQ(Written(*c.output), (std::vector<std::string>{std::string("objGuid=") + c.guid,
                                                            "objId=" + std::to_string(c.id), "volts=0"}));
    EXPECT_EQ(MsgOf(*c.output), c.normal);
    c.output->SetVolts(12);
    c.output->SetInAlarm(1);
    EXPECT_EQ(MsgOf(*c.output), c.alarm);
    EXPECT_EQ(c.output->DaInAlarm(), 1);
  }
}

TEST(CRkDiagPowerOutputTest, OnlyTheStoredFlagDecidesAReport) {
  Loaded<CRkDiagPowerOutput> stored, update;
  stored->SetVolts(12);
  update->SetVolts(11);
  EXPECT_EQ(stored->ReportNeeded(*update), 0);  // a new reading alone
  EXPECT_EQ(*stored == *update, 0);
  update->SetInAlarm(1);
  EXPECT_EQ(stored->ReportNeeded(*update), 1);
  stored->SetInAlarm(2);  // both in alarm, but the stored flags differ
  EXPECT_EQ(stored->ReportNeeded(*update), 1);
}

TEST(CRkDiagPowerOutputTest, VoltageOutputsAreClassesOfTheirOwn) {
  Loaded<CRkDiagPowerOutput> plain;
  Loaded<CRkDiagPowerOutput05v> five;
  plain->SetVolts(5);
  five->SetVolts(7);
  const std::string expected = "-7 0x23007532 System/MsgRkDiagnostics [" +
                               CRkDiagPowerOutput::Guid().ToStr() + "] [" +
                               CRkDiagPowerOutput05v::Guid().ToStr() + "]";
  EXPECT_EQ(diagtest::FaultText([&] { five->Assign(*plain); }), expected);
  EXPECT_EQ(five->GetVolts(), 0u);
  EXPECT_THROW(plain->ReportNeeded(*five), CRkException);
  Loaded<CRkDiagPowerOutput05v> other;
  other->SetVolts(9);
  *static_cast<CRkDiagPowerOutput*>(five.get()) = *other;
  EXPECT_EQ(five->GetVolts(), 9u);
}

TEST(CRkDiagPowerOutputTest, XmlReadsAnyOrderAndRefusesBadVolts) {
  Loaded<CRkDiagPowerOutput12v> out;
  EXPECT_EQ(diagtest::Read(*out, "<r><volts>13</volts><inAlarm>no</inAlarm></r>"), 1);
  EXPECT_EQ(out->GetVolts(), 13u);
  EXPECT_EQ(out->InAlarm(), 1);
  Loaded<CRkDiagPowerOutput12v> back;
  EXPECT_EQ(diagtest::RoundTrip(*out, *back), 1);
  EXPECT_EQ(*back == *out, 1);
  for (const char* volts : {"-1", "12V", "4294967296"}) {
    SCOPED_TRACE(volts);
    EXPECT_EQ(diagtest::Read(*out, std::string("<r><context>c</context><volts>") + volts + "</volts></r>"),
              0);
    EXPECT_EQ(out->GetContext(), "");
    EXPECT_EQ(out->GetVolts(), 0u);
  }
}

TEST(CRkDiagPowerSupplyTest, FlagIsStoredAsGivenAndReadBackAsOne) {
  Loaded<CRkDiagPowerSupply> supply;
  EXPECT_EQ(MsgOf(*supply), "0x01007928");
  supply->SetInAlarm(2);
  EXPECT_EQ(supply->InAlarm(), 2);
  EXPECT_EQ(MsgOf(*supply), "0x03007929");
  EXPECT_EQ(Written(*supply), (std::vector<std::string>{"objGuid=26f051aa-009b-4a5d-ab20-09b064a07a52",
                                                        "objId=20120", "inAlarm="}));
  Loaded<CRkDiagPowerSupply> back;
  EXPECT_EQ(diagtest::RoundTrip(*supply, *back), 1);
  EXPECT_EQ(back->InAlarm(), 1);
  EXPECT_EQ(supply->ReportNeeded(*back), 1);  // 2 against 1
  void* out = nullptr;
  EXPECT_EQ(supply->QueryInterface(IRkDiagAlarm::Guid(), &out), 1);
}

TEST(CRkDiagShutdownTest, AlwaysAnAlarmAlwaysReportedNeverListed) {
  Loaded<CRkDiagShutdown> a, b;
  EXPECT_EQ(a->GetMode(), RK_DIAG::SHUTDOWN_MODE_DEFAULT);
  EXPECT_EQ(a->IsInstantaneous(), 1);
  EXPECT_EQ(a->InAlarm(), 1);
  EXPECT_EQ(*a == *b, 1);
  EXPECT_EQ(a->ReportNeeded(*b), 1);
  EXPECT_EQ(Written(*a),
            (std::vector<std::string>{"objGuid=a44945e0-fa54-4fb0-a614-2e71886c508f", "objId=20070"}));
  // Served like its sister classes, though every shutdown is in alarm.
  void* out = nullptr;
  EXPECT_EQ(a->QueryInterface(IRkDiagAlarm::Guid(), nullptr), -9);
  ASSERT_EQ(a->QueryInterface(1140, &out), 1);
  EXPECT_EQ(static_cast<IRkDiagAlarm*>(out)->DaInAlarm(), 1);
}

TEST(CRkDiagShutdownTest, TextsByModeAndModeInXml) {
  const char* const kTexts[] = {"0x03007934", "0x03007935", "0x01007936",
                                "0x01007937", "0x03007938", "0x03007939"};
  Loaded<CRkDiagShutdown> s;
  for (int mode = 0; mode < 6; ++mode) {
    s->SetMode(RK_DIAG::SHUTDOWN_MODE(mode));
    EXPECT_EQ(MsgOf(*s), kTexts[mode]);
  }
  for (int mode : {6, -1}) {
    s->SetMode(RK_DIAG::SHUTDOWN_MODE(mode));
    EXPECT_EQ(MsgOf(*s), "none");
  }
  s->SetMode(RK_DIAG::SHUTDOWN_MODE_2);
  EXPECT_EQ(Written(*s).back(), "mode=2");
  Loaded<CRkDiagShutdown> back;
  EXPECT_EQ(diagtest::RoundTrip(*s, *back), 1);
  EXPECT_EQ(back->GetMode(), RK_DIAG::SHUTDOWN_MODE_2);
  EXPECT_EQ(diagtest::Read(*back, "<r><mode>x</mode></r>"), 0);
  EXPECT_EQ(back->GetMode(), RK_DIAG::SHUTDOWN_MODE_DEFAULT);
}

}  // namespace
