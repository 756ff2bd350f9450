// GuiNVRCfgAgTest.cpp: the recorder configuration agent reads, changes and writes back the simulated
// recorder's configuration, with the retention and threshold rules exact, and reports failures
// with the device messages.
#include "GuiNVRCfgAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "GuiAgentRoadTest.h"
#include "SimInstallation.h"
#include "System/Factory.h"
#include "System/INVRConfigurationAgent.h"
#include "System/IQVRInformationAgent.h"
#include "System/MediaEnums.h"
#include "System/NVRConfig.h"
#include "System/QVRInfo.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using guiagenttest::HasLine;
using guiagenttest::Road;
using zttest::Held;

// The tests look these service types up themselves, so expected values reach them without passing
// through the agent under test.
constexpr const char* kNVRType = "urn:schemas-varno-com:service:NVRConfiguration:1";
constexpr const char* kQVRType = "urn:schemas-varno-com:service:QVRInformation:1";

// The recorder's configuration as its simulated manager holds it, read and written apart from
// the agent.
class Witness {
 public:
  // A missing service or interface does not throw here; it leaves m_nvr null, which Ready reports.
  // Read and Write use m_nvr unchecked, so Ready has to be true before either is called.
  Witness() : m_service(Road::Service(0, kNVRType)) {
    void* part = nullptr;
    if (m_service.ptr != nullptr && m_service->QueryInterface(INVRConfigurationAgent::Guid(), &part) >= 0)
      m_nvr = static_cast<INVRConfigurationAgent*>(part);
  }
  bool Ready() const { return m_nvr != nullptr; }
  // The recorder takes actions once it holds the control point's key.
  bool Answers() {
    try {
      // The values do not matter, only whether the read throws; Held lets the object go at once.
      Held<NVRConfig> config(Read());
      return true;
    } catch (const CRkException&) {
      return false;
    }
  }
  // Hands a new object to the caller, who wraps it in Held to have it released.
  NVRConfig* Read() {
    auto* config = new NVRConfig();
    m_nvr->GetConfigurationSync(config);
    return config;
  }
  void Write(NVRConfig* config) { m_nvr->SetConfigurationSync(config); }

 private:
  Held<ServiceAgent> m_service;
  // Points into the agent that m_service holds, so it is usable only as long as this Witness
  // lives.
  INVRConfigurationAgent* m_nvr = nullptr;
};

// A configuration with every field set apart from the defaults.
NVRConfig* Everything() {
  // The limits, delay, estimate and two day counts are seven different numbers (7, 9, 11, 3, 10, 1
  // and 2), so a value read from or written to the wrong field shows up in a comparison.
  auto* config = new NVRConfig();
  config->SetUseMulticast(1);
  config->SetAssociationsEnabled(1);
  config->AddAssociation("camera-east");
  config->SetStorageDaysForPriority(MEDIA::MEDIUM, 7);
  config->SetStorageDaysForPriority(MEDIA::LOCK, 9);
  config->SetStorageDaysForPriority(MEDIA::HIGH, 11);
  config->SetPruningThreshold(MEDIA::HIGH);
  config->SetPruningEnabled(0);
  config->SetPruningDelay(3);
  config->SetEstimatedStorageTime(10);
  config->SetStorageDays(1);
  config->SetLockedStorageDays(2);
  return config;
}

// The two device messages as the logger keeps them: the test's working directory holds no
// catalogue, so they read as their numbers with the device's name.
const char* const kCommand = "msgId(318847104) P1(\"Recorder\")";
// Expected when GetConfiguration or RestoreDefaults fails; the other operations give kCommand. The
// two numbers differ only in their last digit, so the failure test checks that one is present and
// the other absent.
const char* const kConfiguration = "msgId(318847108) P1(\"Recorder\")";

// The suite set-up runs once and SetUp before each test, so all tests share one simulated
// recorder. Tests that check particular configuration values first write the state they start from
// instead of relying on what an earlier test left.
class GuiNVRCfgAgTest : public guiagenttest::RoadAgentTest<CGuiNVRCfgAg, Witness> {
 protected:
  static void SetUpTestSuite() {
    StartSuite(guiagenttest::Planned(siminstall::PlannedDevice::Kind::Recorder, "Recorder"),
               "the recorder does not answer");
  }
  void SetUp() override {
    // The cast is unchecked and relies on the plug-in of this name being a CGuiNVRCfgAg.
    StartCase(STR_NVRCFG_AGENT, [](IZtPlugin* plugin) { return static_cast<CGuiNVRCfgAg*>(plugin); });
  }
};

TEST_F(GuiNVRCfgAgTest, SendConfigurationWritesItsFiveFieldsAndKeepsEveryOther) {
  Held<NVRConfig> before(Everything());
  m_witness.Write(before.ptr);
  RK_UINT32 estimate = 0, delay = 0, days = 0, locked = 0;
  // Starts as the opposite of what Everything stores, so the check below fails if the agent never
  // writes it.
  bool prune = true;
  ASSERT_TRUE(m_agent->GetConfiguration(m_device, estimate, prune, delay, days, locked));
  EXPECT_EQ(estimate, 10U);
  EXPECT_FALSE(prune);
  EXPECT_EQ(delay, 3U);
  EXPECT_EQ(days, 1U);
  EXPECT_EQ(locked, 2U);

  // Each of the five values differs from its starting one, for instance the estimate goes from 10
  // to 240, so a field that was not sent would be noticed.
  ASSERT_TRUE(m_agent->SendConfiguration(m_device, 240, true, 15, 30, 60));
  Held<NVRConfig> after(m_witness.Read());
  EXPECT_EQ(after->GetEstimatedStorageTime(), 240U);
  EXPECT_EQ(after->GetPruningEnabled(), 1);
  EXPECT_EQ(after->GetPruningDelay(), 15U);
  EXPECT_EQ(after->GetStorageDays(), 30U);
  EXPECT_EQ(after->GetLockedStorageDays(), 60U);
  // What the agent does not set goes back as the recorder had it.
  EXPECT_EQ(after->GetUseMulticast(), 1);
  EXPECT_EQ(after->GetAssociationsEnabled(), 1);
  // An ASSERT, because the next line reads entry 0 and needs it to exist.
  ASSERT_EQ(after->GetAssociationCount(), 1);
  EXPECT_EQ(after->GetAssociation(0), "camera-east");
  EXPECT_EQ(after->GetStorageDaysForPriority(MEDIA::MEDIUM), 7U);
  EXPECT_EQ(after->GetStorageDaysForPriority(MEDIA::LOCK), 9U);
  EXPECT_EQ(after->GetStorageDaysForPriority(MEDIA::HIGH), 11U);
  EXPECT_EQ(after->GetPruningThreshold(), static_cast<unsigned>(MEDIA::HIGH));
  EXPECT_TRUE(Road::TakeLogLines().filter(QStringLiteral("MsgGUIGen")).isEmpty()) << "no device message";
}

// The rows sit on the edges of the day count: 23, 24 and 47 hours all give 1 day and 48 is the
// first to give 2. The thresholds cover values besides HIGH, each of which must read as no alarm
// threshold.
TEST_F(GuiNVRCfgAgTest, PrivacySettingsShowAnUnsetLimitAsTheEstimatedDaysAndTheAlarmThreshold) {
  // Hours below a whole day count as one day; the hours are read as a signed count.
  const struct {
    RK_UINT32 hours;
    unsigned threshold;
    RK_UINT32 days;
    RK_BOOL alarmThreshold;
  } kCases[] = {{0, MEDIA::HIGH, 1, 1},   {10, MEDIA::MEDIUM, 1, 0},       {23, MEDIA::DISCARD, 1, 0},
                {24, MEDIA::HIGH, 1, 1},  {47, MEDIA::HIGH, 1, 1},         {48, MEDIA::LOW, 2, 0},
                {100, MEDIA::HIGH, 4, 1}, {0x80000000U, MEDIA::HIGH, 1, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.hours << " hours, threshold " << c.threshold);
    // A fresh configuration leaves the MEDIUM and HIGH limits unset, and the test relies on that
    // default being 0. Only LOCK gets a limit, so each row checks both branches of the limit rule.
    Held<NVRConfig> config(new NVRConfig());
    config->SetEstimatedStorageTime(c.hours);
    config->SetPruningDelay(5);
    config->SetStorageDaysForPriority(MEDIA::LOCK, 9);
    config->SetPruningThreshold(c.threshold);
    m_witness.Write(config.ptr);
    RK_UINT32 delay = 0, continuous = 0, locked = 0, alarm = 0;
    // Each flag starts at a value it must not end with; 7 is neither of the two results the
    // threshold flag can have. An output that the agent skipped would fail its check.
    RK_BOOL bContinuous = 1, bLocked = 0, bAlarm = 1, bThreshold = 7;
    ASSERT_TRUE(m_agent->GetPrivacySettings(m_device, delay, bContinuous, continuous, bLocked, locked, bAlarm,
                                            alarm, bThreshold));
    EXPECT_EQ(delay, 5U);
    EXPECT_EQ(bContinuous, 0);
    EXPECT_EQ(continuous, c.days);
    EXPECT_EQ(bLocked, 1);
    EXPECT_EQ(locked, 9U);
    EXPECT_EQ(bAlarm, 0);
    EXPECT_EQ(alarm, c.days);
    EXPECT_EQ(bThreshold, c.alarmThreshold);
  }
}

// Every row passes 7, 99 and 8 days whatever the flags say. In the second row continuous and alarm
// are off, so MEDIUM and HIGH must end at 0 despite the 7 and the 8, while LOCK becomes 99.
TEST_F(GuiNVRCfgAgTest, SetPrivacySettingsWritesZeroDaysForAnUnsetLimitAndAlwaysTheThreshold) {
  const struct {
    RK_BOOL continuous, locked, alarm, alarmThreshold;
    RK_UINT32 medium, lock, high;
    unsigned threshold;
  } kCases[] = {{1, 0, 1, 0, 7, 0, 8, MEDIA::MEDIUM},
                {0, 1, 0, 1, 0, 99, 0, MEDIA::HIGH},
                {1, 1, 1, 0, 7, 99, 8, MEDIA::MEDIUM}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.continuous << c.locked << c.alarm << c.alarmThreshold);
    // The recorder starts from limits and a threshold the agent must overwrite.
    Held<NVRConfig> before(Everything());
    // The starting threshold is never the expected one: it goes from LOW to HIGH with the alarm
    // flag and from HIGH to MEDIUM without it. Leaving the threshold alone would fail in both
    // cases.
    before->SetPruningThreshold(c.alarmThreshold != 0 ? MEDIA::LOW : MEDIA::HIGH);
    m_witness.Write(before.ptr);
    ASSERT_TRUE(m_agent->SetPrivacySettings(m_device, 12, c.continuous, 7, c.locked, 99, c.alarm, 8,
                                            c.alarmThreshold, 480));
    Held<NVRConfig> after(m_witness.Read());
    EXPECT_EQ(after->GetPruningDelay(), 12U);
    EXPECT_EQ(after->GetEstimatedStorageTime(), 480U);
    EXPECT_EQ(after->GetStorageDaysForPriority(MEDIA::MEDIUM), c.medium);
    EXPECT_EQ(after->GetStorageDaysForPriority(MEDIA::LOCK), c.lock);
    EXPECT_EQ(after->GetStorageDaysForPriority(MEDIA::HIGH), c.high);
    EXPECT_EQ(after->GetPruningThreshold(), c.threshold);
    // Everything stores 1 here, a field apart from the per-priority limits, so it shows that the
    // read before the write kept it.
    EXPECT_EQ(after->GetStorageDays(), 1U) << "the rest stays";
    EXPECT_EQ(after->GetAssociationCount(), 1);
  }
}

TEST_F(GuiNVRCfgAgTest, RestoreDefaultsResetsTheRecorderAndReadsWhatItRestored) {
  Held<NVRConfig> before(Everything());
  m_witness.Write(before.ptr);
  // Serves as the expected result, so the test requires the simulated recorder to reset to the
  // values of a newly constructed NVRConfig.
  Held<NVRConfig> defaults(new NVRConfig());
  RK_UINT32 estimate = 99, delay = 99, days = 99, locked = 99;
  // The opposite of the default, whichever that is, so the comparison below proves that the output
  // was written.
  bool prune = defaults->GetPruningEnabled() == 0;
  ASSERT_TRUE(m_agent->RestoreDefaults(m_device, estimate, prune, delay, days, locked));
  Held<NVRConfig> after(m_witness.Read());
  // The configuration written above had one association, so 0 shows that the recorder itself
  // changed and not just the returned values.
  EXPECT_EQ(after->GetAssociationCount(), 0) << "the recorder was reset";
  EXPECT_EQ(estimate, defaults->GetEstimatedStorageTime());
  EXPECT_EQ(prune, defaults->GetPruningEnabled() != 0);
  EXPECT_EQ(delay, defaults->GetPruningDelay());
  EXPECT_EQ(days, defaults->GetStorageDays());
  EXPECT_EQ(locked, defaults->GetLockedStorageDays());
  EXPECT_TRUE(m_agent->Identify(m_device));
}

TEST_F(GuiNVRCfgAgTest, TheCapacityIsTheStorageNodesOwn) {
  Held<ServiceAgent> service(Road::Service(0, kQVRType));
  void* part = nullptr;
  ASSERT_TRUE(service.ptr != nullptr && service->QueryInterface(IQVRInformationAgent::Guid(), &part) >= 0);
  ASSERT_NE(part, nullptr);
  Held<QVRInfo> info(new QVRInfo());
  // The expected capacity is read straight from the service, so the test needs no fixed number for
  // the simulated storage.
  static_cast<IQVRInformationAgent*>(part)->GetQVRInfoSync(*info.ptr);
  // A marker that shows if the agent returned true without writing the output.
  RK_UINT32 capacity = 12345;
  ASSERT_TRUE(m_agent->GetHDCapacity(m_device, capacity));
  EXPECT_EQ(capacity, info->GetStorageCapacity());
}

TEST_F(GuiNVRCfgAgTest, WithoutADeviceNothingIsAskedAndNothingShown) {
  // The estimate starts at 77 because GetConfiguration must clear it even when there is no device
  // to bind.
  RK_UINT32 estimate = 77, delay = 0, days = 0, locked = 0, capacity = 0, n = 0;
  bool prune = false;
  RK_BOOL flag = 0;
  EXPECT_FALSE(m_agent->GetConfiguration(nullptr, estimate, prune, delay, days, locked));
  EXPECT_EQ(estimate, 0U);
  EXPECT_FALSE(m_agent->RestoreDefaults(nullptr, estimate, prune, delay, days, locked));
  EXPECT_FALSE(m_agent->SendConfiguration(nullptr, 1, true, 1, 1, 1));
  EXPECT_FALSE(m_agent->Identify(nullptr));
  // The same two variables can stand in for all the outputs, since nothing is written on this
  // path.
  EXPECT_FALSE(m_agent->GetPrivacySettings(nullptr, n, flag, n, flag, n, flag, n, flag));
  EXPECT_FALSE(m_agent->SetPrivacySettings(nullptr, 1, 1, 1, 1, 1, 1, 1, 1, 1));
  EXPECT_FALSE(m_agent->GetHDCapacity(nullptr, capacity));
  EXPECT_TRUE(Road::TakeLogLines().filter(QStringLiteral("MsgGUIGen")).isEmpty());
}

// Last: the recorder is stopped for it and started again.
TEST_F(GuiNVRCfgAgTest, AFailedActionShowsTheMessageOfItsKindAndLeavesTheEstimateAt0) {
  RK_UINT32 estimate = 0, delay = 0, days = 0, locked = 0;
  bool prune = false;
  // The agent binds the recorder while it runs; its actions then find nobody.
  ASSERT_TRUE(m_agent->GetConfiguration(m_device, estimate, prune, delay, days, locked));
  Road::Installation()->StopDevice(0);
  // Drops the lines logged so far, so that the checks below see only what the failing calls add.
  Road::TakeLogLines();
  estimate = 77;
  EXPECT_FALSE(m_agent->GetConfiguration(m_device, estimate, prune, delay, days, locked));
  EXPECT_EQ(estimate, 0U);
  QStringList lines = Road::TakeLogLines();
  EXPECT_TRUE(HasLine(lines, kConfiguration)) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(HasLine(lines, kCommand));
  // Set again because the previous call cleared it. RestoreDefaults is checked for its message
  // only, not for the estimate.
  estimate = 77;
  EXPECT_FALSE(m_agent->RestoreDefaults(m_device, estimate, prune, delay, days, locked));
  EXPECT_TRUE(HasLine(Road::TakeLogLines(), kConfiguration));
  const struct {
    // A plain function pointer is enough, as the lambdas in the table capture nothing; the agent
    // and device come in as arguments.
    const char* what;
    bool (*call)(CGuiNVRCfgAg*, COnlineDeviceObj*);
  } kCommands[] = {
      {"SendConfiguration",
       [](CGuiNVRCfgAg* a, COnlineDeviceObj* d) { return a->SendConfiguration(d, 1, true, 1, 1, 1); }},
      {"Identify", [](CGuiNVRCfgAg* a, COnlineDeviceObj* d) { return a->Identify(d); }},
      {"GetPrivacySettings",
       [](CGuiNVRCfgAg* a, COnlineDeviceObj* d) {
         RK_UINT32 v = 0;
         RK_BOOL f = 0;
         return a->GetPrivacySettings(d, v, f, v, f, v, f, v, f);
       }},
      {"SetPrivacySettings",
       [](CGuiNVRCfgAg* a, COnlineDeviceObj* d) {
         return a->SetPrivacySettings(d, 1, 1, 1, 1, 1, 1, 1, 1, 1);
       }},
      {"GetHDCapacity",
       [](CGuiNVRCfgAg* a, COnlineDeviceObj* d) {
         RK_UINT32 v = 0;
         return a->GetHDCapacity(d, v);
       }},
  };
  for (const auto& c : kCommands) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.call(m_agent, m_device));
    // Taken once per round, so a message from one command cannot satisfy the check of the next.
    lines = Road::TakeLogLines();
    EXPECT_TRUE(HasLine(lines, kCommand)) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(HasLine(lines, kConfiguration));
  }
  // The checks in the loop are EXPECTs, so a failed one does not leave the test before the
  // recorder is started again.
  EXPECT_TRUE(Road::Installation()->RestartDevice(0)) << Road::Installation()->Error();
}

}  // namespace
