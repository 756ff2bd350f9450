// RelayConfigSimRoad.cpp: the relay agent against the simulated installation's relay array in a network
// of the suite's own: the real control-point plug-in and the device manager "DMAbstract" through the
// engine's factory, the administrator logged in, relays triggered and the array configured, and the
// change read back from the simulated manager.
#include "ControlPtPlugin.h"
#include "GuiRelayCfgAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/Utility.h"
#include "ZtTesting/LibMap.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>
#include <string>

namespace {

using GuiTestHost::WaitFor;

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr int kTextPassword = 1;

// One installation, control point and device manager for the suite.
class RelayConfigSimRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    zttest::EnterPrivateNetwork();
    if (!zttest::EnsureLibMap()) {
      s_error = "no library map";
      return;
    }
    s_dir = new zttest::TempDir("relaysimroad");
    s_previous = QDir::currentPath();
    if (!QDir::setCurrent(Q(s_dir->Path()))) return;
    if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_RELAY_INSTALLED_CATALOGUE))) return;
    if (!CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_AGENT_DEVICE_TYPES))) return;
    s_installation = new simtest::SimInstallation();
    if (!s_installation->Start(simtest::SimInstallation::Options())) {
      s_error = "installation: " + s_installation->Error();
      return;
    }
    // NOLINTBEGIN(concurrency-mt-unsafe): before the control point's threads
    ::setenv("VARNO_SM_NET_CONFIG", s_installation->NetConfig().c_str(), 1);
    ::setenv("VARNO_UPNP_NET_CONFIG", "127.0.0.1", 1);
    // NOLINTEND(concurrency-mt-unsafe)
    // The device manager lists devices only for a console that runs.
    CUtility::SetRunningFlag();
    CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMONLY);
    s_dm = static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->GetPlugin("DMAbstract"));
    if (s_dm == nullptr) {
      s_error = "no device manager";
      return;
    }
    s_dm->StartRegistration();
    if (!WaitFor([] { return !s_dm->GetDmUDN().isEmpty(); }, 90)) {
      s_error = "the system manager was not heard";
      return;
    }
    QString loginId;
    if (!s_dm->LogonUser(QStringLiteral("admin"), kTextPassword, Q(s_installation->AdminPassword()),
                         &loginId) ||
        loginId.isEmpty()) {
      s_error = "the administrator could not log in";
      return;
    }
    CDataStore::Instance()->GetPreferences()->SetUserID(loginId);
    simtest::Device* alarms = s_installation->First(siminstall::PlannedDevice::Kind::AlarmArray);
    if (alarms == nullptr) {
      s_error = "no alarm array";
      return;
    }
    s_alarmArray = static_cast<std::size_t>(alarms - s_installation->Devices().data());
    for (const simtest::Described& d : simtest::DevicesOf(*alarms)) {
      if (d.type.find(":device:RelayArray:") != std::string::npos) s_relays = Q(d.udn);
    }
    // The registry lists a device once it has registered.
    if (s_relays.isEmpty() || !WaitFor(
                                  [] {
                                    s_dm->GetDevicesSync(nullptr, true, true, false, 0);
                                    return Relays() != nullptr && Relays()->GetState() == ONLINE;
                                  },
                                  120)) {
      s_error = "the relay array is not online: " + s_relays.toStdString() + " " +
                std::to_string(CDataStore::Instance()->m_onlineDeviceList.count());
      return;
    }
    // The registry's list gives an embedded device no location of its own: it is described in its
    // root's description.
    if (Relays()->GetURLBase().isEmpty()) Relays()->SetURLBase(Q(alarms->descriptionUrl));
    // The echo request is not what these cases are about.
    ZtGuiAgentBase::SetPingProgramForTesting("true");
    s_ready = true;
  }
  static void TearDownTestSuite() {
    ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
    CUtility::SetLoadingFlag();
    CDataStore::Instance()->Logout();
    if (s_dm != nullptr) {
      s_dm->Stop();
      s_dm->ResetAgents();
      IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
      if (cp != nullptr) {
        AsControlPoint(cp)->Stop();
        cp->Release(-1);
      }
      GuiTestHost::RunPostedEvents();
      s_dm->Release(-1);
      s_dm = nullptr;
    }
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
    delete s_installation;
    s_installation = nullptr;
    if (!s_previous.isEmpty()) QDir::setCurrent(s_previous);
    delete s_dir;
    s_dir = nullptr;
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_plugin = CFactory::Instance()->GetPlugin(STR_RELAYCFG_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    agent = AsRelayCfgAg(m_plugin);
  }
  void TearDown() override {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  // The relay array's object of the online list (borrowed).
  static COnlineDeviceObj* Relays() { return CDataStore::Instance()->FindOnlineDevice(s_relays); }
  static std::string Control(const std::string& line) { return s_installation->Control(s_alarmArray, line); }

  CGuiRelayCfgAg* agent = nullptr;

  static zttest::TempDir* s_dir;
  static QString s_previous;
  static simtest::SimInstallation* s_installation;
  static IZtDeviceManagerSeam* s_dm;
  static std::size_t s_alarmArray;
  static QString s_relays;
  static std::string s_error;
  static bool s_ready;

 private:
  IZtPlugin* m_plugin = nullptr;
};

zttest::TempDir* RelayConfigSimRoad::s_dir = nullptr;
QString RelayConfigSimRoad::s_previous;
simtest::SimInstallation* RelayConfigSimRoad::s_installation = nullptr;
IZtDeviceManagerSeam* RelayConfigSimRoad::s_dm = nullptr;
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
