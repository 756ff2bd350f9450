// DiscoveryRoadTest.cpp: discovery on the control point against the simulated installation's
// announcements, in a network namespace of the case's own.
#include "DMAbstract.h"
#include "DeviceDiscovery.h"
#include "ControlPtPlugin.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/Factory.h"
#include "System/MsgStack.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/Netns.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using GuiTestHost::WaitFor;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Counts the system-device events by "type:online".
class SystemDeviceEvents : public QObject {
 public:
  QStringList got;
  bool event(QEvent* e) override {
    if (e->type() != static_cast<QEvent::Type>(ZtGuiEvent::kSystemDeviceChanged)) return QObject::event(e);
    auto* changed = static_cast<CSystemDeviceChanged*>(e);
    got << QStringLiteral("%1:%2").arg(changed->m_type).arg(changed->m_bOnline);
    return true;
  }
};

// The console's runtime configuration, where the control point finds the system manager: its
// address, and its own SSDP port it announces on.
__attribute__((no_sanitize("vptr"))) bool WriteVarnoSection(const std::string& smAddress,
                                                            unsigned short ssdpPort) {
  Zentorr<DynamicRef<MultiLock>>* file = nullptr;
  Zentorr<DynamicRef<MultiLock>>* config = nullptr;
  ZentorrLoader::LoadClass(870, &file, 1);
  ZentorrLoader::LoadClass(880, &config, 1);
  auto* varno = static_cast<VarnoConfig*>(config);
  varno->SetSmIpAddr(smAddress.c_str());
  varno->AddSsdpPort(ssdpPort, 7);
  ::mkdir("Private", 0700);
  const bool ok =
      static_cast<ZentorrConfig*>(file)->SetConfiguration("Varno", varno, "Private/Config.xml") == 1;
  config->Release(-1);
  file->Release(-1);
  return ok;
}

class DiscoveryRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    // Devices announce on SSDP's fixed group and port: a network of the case's own, and the
    // installation in a namespace behind a veth pair, so that its announcements cross a link.
    zttest::EnterPrivateNetwork();
    if (!m_net.Create()) GTEST_SKIP() << "no network namespace (needs root)";
    ASSERT_FALSE(m_dir.Path().empty());
    // The control point makes its "Public" and "Private" here.
    char* was = ::getcwd(nullptr, 0);
    ASSERT_NE(was, nullptr);
    m_cwd = was;
    std::free(was);  // NOLINT(cppcoreguidelines-no-malloc): getcwd's own allocation
    ASSERT_EQ(::chdir(m_dir.Path().c_str()), 0);
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_DM_CATALOGUE)));
    // NOLINTNEXTLINE(concurrency-mt-unsafe): before the control point's threads
    ::setenv("VARNO_UPNP_NET_CONFIG", m_net.hostIp.c_str(), 1);
    m_options.prefix = m_net.InNamespace({});
    m_options.address = m_net.peerIp;
    m_options.announce = true;
  }
  void TearDown() override {
    // Discovery goes while the installation still runs: the control point outlives it, and the
    // departures that follow must not reach it.
    if (m_discovery != nullptr) {
      m_discovery->Stop();
      // As the console's shut-down does: the control point's threads end before the process.
      IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
      if (cp != nullptr) {
        AsControlPoint(cp)->Stop();
        cp->Release(-1);
      }
      m_discovery->Release(-1);
    }
    m_installation.Stop();
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
    if (!m_cwd.empty()) {
      EXPECT_EQ(::chdir(m_cwd.c_str()), 0);
    }
  }
  void StartDiscovery() {
    m_discovery = new CDeviceDiscovery();
    m_discovery->Start();
  }
  bool Online(const std::string& udn, bool online) {
    const mapDeviceMap map = m_discovery->DeviceMap();
    const auto it = map.constFind(Q(udn));
    return it != map.constEnd() && it->deviceOnline == online;
  }

  zttest::Netns m_net;
  zttest::TempDir m_dir{"dmroad"};
  simtest::SimInstallation m_installation;
  simtest::SimInstallation::Options m_options;
  CDeviceDiscovery* m_discovery = nullptr;
  std::string m_cwd;
};

TEST_F(DiscoveryRoadTest, WithoutTheSystemManagerEveryAliveNoticeAndAByeByeAreRecorded) {
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
  // Discovery listens before the devices come, so what it records are their announcements.
  StartDiscovery();
  ASSERT_TRUE(m_installation.Start(m_options)) << m_installation.Error();
  auto& devices = m_installation.Devices();
  ASSERT_FALSE(devices.empty());
  const bool all = WaitFor(
      [&] {
        for (const auto& d : devices) {
          if (!Online(d.udn, true)) return false;
        }
        return true;
      },
      90);
  ASSERT_TRUE(all) << "recorded: " << m_discovery->DeviceMap().keys().join(QLatin1Char(' ')).toStdString();
  const DeviceProperties first = m_discovery->DeviceMap().value(Q(devices[0].udn));
  EXPECT_FALSE(first.deviceType.isEmpty());
  EXPECT_TRUE(first.deviceLocation.startsWith(Q("http://" + m_net.peerIp + ":")))
      << first.deviceLocation.toStdString();

  m_installation.StopDevice(0);
  EXPECT_TRUE(WaitFor([&] { return Online(devices[0].udn, false); }, 60))
      << "no bye-bye of " << devices[0].udn;
  for (std::size_t i = 1; i < devices.size(); ++i)
    EXPECT_TRUE(Online(devices[i].udn, true)) << devices[i].udn;
}

TEST_F(DiscoveryRoadTest, WithTheSystemManagerItsEventArbiterAndSystemLogReachTheFacadeOnce) {
  SystemDeviceEvents events;
  zttest::LogCapture log;
  CMsgStack::Instance()->Register(&events, ZtGuiEvent::kSystemDeviceChanged);
  CDataStore::Instance()->m_nDMMode.store(2);
  ASSERT_TRUE(m_installation.Start(m_options)) << m_installation.Error();
  // Only the configuration names the system manager: no "VARNO_SM_NET_CONFIG".
  ASSERT_TRUE(WriteVarnoSection(m_installation.NetConfig(), 2901));
  StartDiscovery();
  CDMAbstract* dm = CDMAbstract::Instance();
  const auto arrived = [&] {
    return !dm->GetDmUDN().isEmpty() && !dm->GetEventArbiterUDN().isEmpty() && !dm->GetSysLogUDN().isEmpty();
  };
  const bool all = WaitFor(arrived, 90);
  // Late duplicates would show in the count.
  WaitFor([] { return false; }, 3);
  CMsgStack::Instance()->Unregister(&events);
  std::string logged;
  for (const auto& line : log.Lines()) logged += "\n  " + std::to_string(line.first) + " " + line.second;
  ASSERT_TRUE(all) << "logged:" << logged << "\nsystem manager " << dm->GetDmUDN().toStdString()
                   << ", arbiter " << dm->GetEventArbiterUDN().toStdString() << ", log "
                   << dm->GetSysLogUDN().toStdString() << "; events "
                   << events.got.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(dm->GetDmUDN(), Q(m_installation.Sm().RootUdn()));
  EXPECT_TRUE(dm->GetSysLogLocation().startsWith(Q("http://" + m_net.peerIp + ":")))
      << dm->GetSysLogLocation().toStdString();
  for (const char* arrival : {"0:1", "2:1", "3:1"})
    EXPECT_EQ(events.got.count(QLatin1String(arrival)), 1)
        << arrival << " in " << events.got.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
