// RelayConfigSimRoad.cpp: the relay agent against the simulated installation's relay array on the GUI
// agents' road: the real control-point plug-in and the device manager "DMAbstract" through the
// engine's factory, the administrator logged in, relays triggered and the array configured, and the
// change read back from the simulated manager.
#include "GuiAgentRoad.h"
#include "GuiRelayCfgAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/OnlineDeviceObj.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

using guiagenttest::Road;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The GUI agents' road with the default installation for the suite.
class RelayConfigSimRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!Road::Start({}, &s_error)) return;
    simtest::Device* alarms = Road::Installation()->First(siminstall::PlannedDevice::Kind::AlarmArray);
    if (alarms == nullptr) {
      s_error = "no alarm array";
      return;
    }
    s_alarmArray = static_cast<std::size_t>(alarms - Road::Installation()->Devices().data());
    for (const simtest::Described& d : simtest::DevicesOf(*alarms)) {
      if (d.type.find(":device:RelayArray:") != std::string::npos) s_relays = Q(d.udn);
    }
    if (s_relays.isEmpty() || Relays() == nullptr || Relays()->GetState() != ONLINE) {
      s_error = "the relay array is not online: " + s_relays.toStdString() + " " +
                std::to_string(CDataStore::Instance()->m_onlineDeviceList.count());
      return;
    }
    // The echo request is not what these cases are about.
    ZtGuiAgentBase::SetPingProgramForTesting("true");
    s_ready = true;
  }
  static void TearDownTestSuite() {
    ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
    Road::Stop();
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_plugin = CFactory::Instance()->GetPlugin(STR_RELAYCFG_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    agent = static_cast<CGuiRelayCfgAg*>(m_plugin);
    ASSERT_NE(agent, nullptr);
  }
  void TearDown() override {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  // The relay array's object of the online list (borrowed).
  static COnlineDeviceObj* Relays() { return CDataStore::Instance()->FindOnlineDevice(s_relays); }
  static std::string Control(const std::string& line) {
    return Road::Installation()->Control(s_alarmArray, line);
  }

  CGuiRelayCfgAg* agent = nullptr;

  static std::size_t s_alarmArray;
  static QString s_relays;
  static std::string s_error;
  static bool s_ready;

 private:
  IZtPlugin* m_plugin = nullptr;
};

std::size_t RelayConfigSimRoad::s_alarmArray = 0;
QString RelayConfigSimRoad::s_relays;
std::string RelayConfigSimRoad::s_error;
bool RelayConfigSimRoad::s_ready = false;

TEST_F(RelayConfigSimRoad, ATriggeredRelayIsOnInTheSimulatedManager) {
  ASSERT_EQ(Control("relay 1?"), "off");
  ASSERT_TRUE(agent->TriggerRelay(Relays()));
  EXPECT_EQ(Control("relay 1?"), "on") << "mode 4 is the relay's state now";
  EXPECT_TRUE(agent->TriggerRelayArray(Relays(), 2));
}

TEST_F(RelayConfigSimRoad, TheArrayKeepsWhatTheListsWroteUntilARelayIsReset) {
  const QList<unsigned int> periods{100, 200, 300, 400};
  const QList<unsigned int> cycles{10, 20, 30, 40};
  const QList<unsigned int> pulses{1, 2, 3, 4};
  const QList<unsigned int> modes{5, 6, 7, 8};
  ASSERT_TRUE(agent->SendArrayConfiguration(Relays(), periods, cycles, pulses, modes));
  QList<unsigned int> p, c, u, m;
  QList<int> outputs;
  ASSERT_TRUE(agent->GetArrayConfiguration(Relays(), p, c, u, m, outputs));
  EXPECT_EQ(p, periods);
  EXPECT_EQ(c, cycles);
  EXPECT_EQ(u, pulses);
  EXPECT_EQ(m, modes);
  EXPECT_EQ(outputs.size(), 4);

  // Lists of unequal lengths change nothing there.
  EXPECT_FALSE(agent->SendArrayConfiguration(Relays(), QList<unsigned int>{9, 9, 9, 9},
                                             QList<unsigned int>{9}, QList<unsigned int>{9, 9, 9, 9},
                                             QList<unsigned int>{9, 9, 9, 9}));
  p.clear();
  c.clear();
  u.clear();
  m.clear();
  outputs.clear();
  ASSERT_TRUE(agent->GetArrayConfiguration(Relays(), p, c, u, m, outputs));
  EXPECT_EQ(p, periods);

  // One relay reset (the simulated bank refuses -1, the whole array): it alone loses what was written.
  RK_UINT32 period = 0, cycle = 0, pulse = 0, mode = 0;
  RK_INT32 output = 0;
  ASSERT_TRUE(agent->RestoreArrayDefaults(Relays(), 1, period, cycle, pulse, mode, output));
  EXPECT_NE(period, 200U);
  p.clear();
  c.clear();
  u.clear();
  m.clear();
  outputs.clear();
  ASSERT_TRUE(agent->GetArrayConfiguration(Relays(), p, c, u, m, outputs));
  EXPECT_EQ(p, (QList<unsigned int>{100, period, 300, 400}));
}

}  // namespace
