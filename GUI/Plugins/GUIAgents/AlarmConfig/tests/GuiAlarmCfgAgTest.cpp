// GuiAlarmCfgAgTest.cpp: the alarm configuration agent reads, changes and writes back the simulated
// alarm array's input configurations, numbers the array's physical inputs from 1, keeps the fields it does
// not edit, refuses lists of different lengths and answers interface queries by their GUIDs.
#include "GuiAlarmCfgAg.h"
#include "GuiAgentRoadTest.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/AlarmArrayConfigurationAgent.h"
#include "System/AlarmConfig.h"
#include "System/AlarmControlAgent.h"
#include "System/Factory.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using guiagenttest::HasLine;
using guiagenttest::Road;
using zttest::Held;

constexpr const char* kAlarmControlType = "urn:schemas-varno-com:service:AlarmControl:1";
constexpr const char* kAlarmArrayType = "urn:schemas-varno-com:service:AlarmArrayConfiguration:1";
constexpr int kInputs = 8;
// The two device messages as the logger keeps them: the test's working directory holds no
// catalogue, so they read as their numbers with the device's name.
const char* const kCommand = "msgId(318847104) P1(\"Alarm array\")";
const char* const kConfiguration = "msgId(318847108) P1(\"Alarm array\")";

// The alarm array's services as its simulated managers hold them, apart from the agent: the input
// that the AlarmControl type names, and the array's inputs.
class Witness {
 public:
  Witness() : m_single(Road::Service(0, kAlarmControlType)), m_array(Road::Service(0, kAlarmArrayType)) {}
  bool Ready() const { return m_single.ptr != nullptr && m_array.ptr != nullptr; }
  // The array takes actions once it holds the control point's key.
  bool Answers() {
    try {
      Held<AlarmConfig> config(Input(0));
      return true;
    } catch (const CRkException&) {
      return false;
    }
  }
  AlarmConfig* Single() {
    auto* config = new AlarmConfig();
    static_cast<AlarmControlAgent*>(m_single.ptr)->GetConfigurationSync(config);
    return config;
  }
  void SetSingle(AlarmConfig* config) {
    static_cast<AlarmControlAgent*>(m_single.ptr)->SetConfigurationSync(config);
  }
  AlarmConfig* Input(int index) {
    auto* config = new AlarmConfig();
    Array()->GetConfigurationSync(index, config);
    return config;
  }
  void SetInput(int index, AlarmConfig* config) { Array()->SetConfigurationSync(index, config); }
  int InputDwell(int index) {
    Held<AlarmConfig> config(Input(index));
    return config->GetDwellTime();
  }
  int SingleDwell() {
    Held<AlarmConfig> config(Single());
    return config->GetDwellTime();
  }

 private:
  AlarmArrayConfigurationAgent* Array() { return static_cast<AlarmArrayConfigurationAgent*>(m_array.ptr); }
  Held<ServiceAgent> m_single;
  Held<ServiceAgent> m_array;
};

// A configuration unlike the defaults in every field.
AlarmConfig* Marked(int physicalInput, int dwellTime) {
  auto* config = new AlarmConfig();
  config->SetSeverity(static_cast<ALARM::ALARM_SEVERITY>(3));
  config->SetPolarity(static_cast<ALARM::ALARM_POLARITY>(1));
  config->SetEnabled(1);
  config->SetSupervised(static_cast<ALARM::ALARM_SUPERVISED>(1));
  config->SetDwellTime(dwellTime);
  config->SetPhysicalInput(physicalInput);
  return config;
}

class GuiAlarmCfgAgTest : public guiagenttest::RoadAgentTest<CGuiAlarmCfgAg, Witness> {
 protected:
  static void SetUpTestSuite() {
    StartSuite(guiagenttest::Planned(siminstall::PlannedDevice::Kind::AlarmArray, "Alarm array"),
               "the alarm array does not answer");
  }
  // The test links the agent's type information: its class is found as any other.
  static CGuiAlarmCfgAg* AsAgent(IZtPlugin* plugin) { return static_cast<CGuiAlarmCfgAg*>(plugin); }
  void SetUp() override { StartCase(STR_ALARMCFG_AGENT, &AsAgent); }
};

TEST_F(GuiAlarmCfgAgTest, TheSingleInputIsReadAsReportedAndSentWithItsOtherFieldsKept) {
  Held<AlarmConfig> marked(Marked(0, 9));
  m_witness.SetSingle(marked.ptr);
  RK_INT32 polarity = 0, supervised = 0, input = 42;
  RK_BOOL enabled = 0;
  RK_UINT32 dwell = 0;
  ASSERT_TRUE(m_agent->GetConfiguration(m_device, polarity, enabled, supervised, dwell, input));
  EXPECT_EQ(polarity, 1);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(supervised, 1);
  EXPECT_EQ(dwell, 9U);
  EXPECT_EQ(input, 0) << "the single input's number is the device's own";

  ASSERT_TRUE(m_agent->SendConfiguration(m_device, 0, 1, 0, 4));
  Held<AlarmConfig> sent(m_witness.Single());
  EXPECT_EQ(sent->GetPolarity(), 0);
  EXPECT_EQ(sent->GetEnabled(), 1);
  EXPECT_EQ(sent->GetSupervised(), 0);
  EXPECT_EQ(sent->GetDwellTime(), 4);
  // The fields the dialog does not edit come back as the device held them, not as defaults.
  EXPECT_EQ(sent->GetSeverity(), 3);
  EXPECT_EQ(sent->GetPhysicalInput(), 0);

  m_witness.SetSingle(marked.ptr);
  ASSERT_TRUE(m_agent->RestoreDefaults(m_device, polarity, enabled, supervised, dwell, input));
  EXPECT_EQ(m_witness.SingleDwell(), 0) << "reset";
  EXPECT_EQ(dwell, 0U);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(input, -1);
  EXPECT_TRUE(Road::TakeLogLines().filter(QStringLiteral("MsgGUIGen")).isEmpty());
}

TEST_F(GuiAlarmCfgAgTest, TheArrayIsReadIntoTheListsAfterWhatTheyHeldWithInputsFrom1) {
  for (int i = 0; i < kInputs; ++i) {
    Held<AlarmConfig> config(Marked(i == 3 ? 5 : 0, 10 + i));
    m_witness.SetInput(i, config.ptr);
  }
  QList<int> polarity{42}, enabled{42}, supervised{42}, input{42};
  QList<unsigned int> dwell{42};
  ASSERT_TRUE(m_agent->GetArrayConfiguration(m_device, polarity, enabled, supervised, dwell, input, true));
  ASSERT_EQ(input.size(), kInputs + 1);
  ASSERT_EQ(dwell.size(), kInputs + 1);
  EXPECT_EQ(polarity.size(), kInputs + 1);
  EXPECT_EQ(enabled.size(), kInputs + 1);
  EXPECT_EQ(supervised.size(), kInputs + 1);
  EXPECT_EQ(input[0], 42) << "appended";
  EXPECT_EQ(input[1], 1) << "a reported 0 is input 1";
  EXPECT_EQ(input[4], 6);
  for (int i = 0; i < kInputs; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dwell[i + 1], static_cast<unsigned>(10 + i));
    EXPECT_EQ(polarity[i + 1], 1);
    EXPECT_EQ(enabled[i + 1], 1);
    EXPECT_EQ(supervised[i + 1], 1);
  }
  // The one-input restore numbers the same way: a reset input of the simulated array reports its
  // own number (3), which is 4 here.
  RK_INT32 p = 0, s = 0, in = 42;
  RK_BOOL e = 1;
  RK_UINT32 d = 7;
  ASSERT_TRUE(m_agent->RestoreArrayDefaults(m_device, 3, p, e, s, d, in));
  EXPECT_EQ(in, 4);
  EXPECT_EQ(d, 0U);
  EXPECT_EQ(m_witness.InputDwell(3), 0) << "input 3 was reset";
  EXPECT_EQ(m_witness.InputDwell(2), 12) << "the others stay";
}

TEST_F(GuiAlarmCfgAgTest,
       TheArrayIsWrittenPerInputKeepingItsOtherFieldsAndListsOfDifferentLengthsSendNothing) {
  for (int i = 0; i < kInputs; ++i) {
    Held<AlarmConfig> config(Marked(2, 5));
    m_witness.SetInput(i, config.ptr);
  }
  const QList<int> three{1, 0, 1};
  const QList<unsigned int> dwell{30, 31, 32};
  // Each list in turn one entry short or long: nothing at all goes out.
  const struct {
    const char* what;
    int shorter;
    int longer;
  } kCases[] = {{"enabled short", 1, -1},  {"supervised short", 2, -1}, {"dwell short", 3, -1},
                {"polarity short", 0, -1}, {"enabled long", -1, 1},     {"dwell long", -1, 3}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    QList<int> lists[3] = {three, three, three};
    QList<unsigned int> times = dwell;
    for (int l = 0; l < 3; ++l) {
      if (c.shorter == l) lists[l].removeLast();
      if (c.longer == l) lists[l].append(1);
    }
    if (c.shorter == 3) times.removeLast();
    if (c.longer == 3) times.append(33);
    EXPECT_FALSE(m_agent->SendArrayConfiguration(m_device, lists[0], lists[1], lists[2], times));
    EXPECT_EQ(m_witness.InputDwell(0), 5);
  }
  EXPECT_TRUE(m_agent->SendArrayConfiguration(m_device, {}, {}, {}, {})) << "nothing to send";
  EXPECT_EQ(m_witness.InputDwell(0), 5);

  ASSERT_TRUE(m_agent->SendArrayConfiguration(m_device, {0, 1, 0}, three, {1, 1, 0}, dwell));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Held<AlarmConfig> sent(m_witness.Input(i));
    EXPECT_EQ(sent->GetDwellTime(), 30 + i);
    EXPECT_EQ(sent->GetEnabled(), three[i]);
    EXPECT_EQ(sent->GetSeverity(), 3);
    EXPECT_EQ(sent->GetPhysicalInput(), 2);
  }
  EXPECT_EQ(m_witness.InputDwell(3), 5) << "beyond the lists nothing is sent";

  ASSERT_TRUE(m_agent->SendArrayConfiguration(m_device, 6U, 1, 1, 1, 77));
  Held<AlarmConfig> one(m_witness.Input(6));
  EXPECT_EQ(one->GetDwellTime(), 77);
  EXPECT_EQ(one->GetSeverity(), 3);
  EXPECT_EQ(one->GetPhysicalInput(), 2);
  EXPECT_TRUE(Road::TakeLogLines().filter(QStringLiteral("MsgGUIGen")).isEmpty());
}

TEST_F(GuiAlarmCfgAgTest, ARefusedWholeArrayResetShowsTheMessageAndReadsNothing) {
  for (int i = 0; i < kInputs; ++i) {
    Held<AlarmConfig> config(Marked(i, 20));
    m_witness.SetInput(i, config.ptr);
  }
  // The simulated array takes input numbers unsigned only and refuses "-1": the restore fails as
  // a refused reset does, reads nothing and resets nothing.
  QList<int> polarity, enabled, supervised, input{42};
  QList<unsigned int> dwell;
  EXPECT_FALSE(m_agent->RestoreArrayDefaults(m_device, polarity, enabled, supervised, dwell, input));
  const QStringList lines = Road::TakeLogLines();
  EXPECT_TRUE(HasLine(lines, kConfiguration)) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(input, QList<int>{42});
  EXPECT_TRUE(dwell.isEmpty());
  EXPECT_EQ(m_witness.InputDwell(0), 20);
  // The simulated array keeps no states snapshot: none is appended.
  QList<int> states{9};
  EXPECT_TRUE(m_agent->GetArrayStates(m_device, states));
  EXPECT_EQ(states, QList<int>{9});
}

TEST_F(GuiAlarmCfgAgTest, QueriesByIdAreAnsweredAsTheirGuidsAre) {
  auto* sink = static_cast<AlarmControlAsync*>(m_agent);
  const struct {
    int id;
    E_RESULT result;
    void* part;
  } kCases[] = {
      {IAlarmControlAsync::kInterfaceId, 1, static_cast<IAlarmControlAsync*>(sink)},
      {IControlAsync::kInterfaceId, 1, static_cast<IControlAsync*>(sink)},
      {10, 1, static_cast<IZentorr*>(static_cast<ControlAsync*>(sink))},
      // An id of an interface the agent does not have, and one without a GUID.
      {3000, -2, nullptr},
      {987654, -2, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    INTERFACE_ZT out = m_agent;
    EXPECT_EQ(sink->QueryInterface(c.id, &out), c.result);
    EXPECT_EQ(out, c.part);
  }
  EXPECT_EQ(sink->QueryInterface(IAlarmControlAsync::kInterfaceId, nullptr), -9);
}

TEST_F(GuiAlarmCfgAgTest, WithoutADeviceNothingIsAskedAndNothingShown) {
  RK_INT32 p = 0, s = 0, in = 0;
  RK_BOOL e = 0;
  RK_UINT32 d = 0;
  QList<int> l1, l2, l3, l4;
  QList<unsigned int> times;
  EXPECT_FALSE(m_agent->SendConfiguration(nullptr, 0, 0, 0, 0));
  EXPECT_FALSE(m_agent->GetConfiguration(nullptr, p, e, s, d, in));
  EXPECT_FALSE(m_agent->RestoreDefaults(nullptr, p, e, s, d, in));
  EXPECT_FALSE(m_agent->SendArrayConfiguration(nullptr, {}, {}, {}, {}));
  EXPECT_FALSE(m_agent->SendArrayConfiguration(nullptr, 0U, 0, 0, 0, 0));
  EXPECT_FALSE(m_agent->GetArrayConfiguration(nullptr, l1, l2, l3, times, l4, true));
  EXPECT_FALSE(m_agent->RestoreArrayDefaults(nullptr, l1, l2, l3, times, l4));
  EXPECT_FALSE(m_agent->GetArrayConfig(nullptr, m_device, l1, l2, l3, times, l4, true));
  EXPECT_FALSE(m_agent->GetArrayStates(nullptr, l1));
  EXPECT_FALSE(m_agent->RestoreArrayDefaults(nullptr, 0, p, e, s, d, in));
  EXPECT_TRUE(l1.isEmpty() && times.isEmpty());
  EXPECT_TRUE(Road::TakeLogLines().filter(QStringLiteral("MsgGUIGen")).isEmpty());
}

// Last: the array is stopped for it.
TEST_F(GuiAlarmCfgAgTest, AFailedActionShowsTheMessageOfItsKindAndTheQuietReadShowsNone) {
  RK_INT32 p = 0, s = 0, in = 0;
  RK_BOOL e = 0;
  RK_UINT32 d = 0;
  // An input outside the array is refused by the device.
  EXPECT_FALSE(m_agent->SendArrayConfiguration(m_device, 99U, 0, 1, 0, 1));
  QStringList lines = Road::TakeLogLines();
  EXPECT_TRUE(HasLine(lines, kCommand)) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(m_agent->RestoreArrayDefaults(m_device, 99, p, e, s, d, in));
  lines = Road::TakeLogLines();
  EXPECT_TRUE(HasLine(lines, kConfiguration)) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(HasLine(lines, kCommand));

  Road::Installation()->StopDevice(0);
  Road::TakeLogLines();
  QList<int> l1, l2, l3, l4;
  QList<unsigned int> times;
  EXPECT_FALSE(m_agent->GetArrayConfiguration(m_device, l1, l2, l3, times, l4, false));
  EXPECT_FALSE(HasLine(Road::TakeLogLines(), kConfiguration)) << "the caller asked for no message";
  EXPECT_FALSE(m_agent->GetArrayConfiguration(m_device, l1, l2, l3, times, l4, true));
  EXPECT_TRUE(HasLine(Road::TakeLogLines(), kConfiguration));
  EXPECT_FALSE(m_agent->GetConfiguration(m_device, p, e, s, d, in));
  EXPECT_TRUE(HasLine(Road::TakeLogLines(), kConfiguration));
  EXPECT_FALSE(m_agent->GetArrayStates(m_device, l1));
  EXPECT_TRUE(HasLine(Road::TakeLogLines(), kConfiguration));
  EXPECT_FALSE(m_agent->SendConfiguration(m_device, 0, 1, 0, 1));
  lines = Road::TakeLogLines();
  EXPECT_TRUE(HasLine(lines, kCommand));
  EXPECT_FALSE(HasLine(lines, kConfiguration));
}

}  // namespace
