// DiscoveryRoadTest.cpp: discovery on the control point against the simulated installation's
// announcements, in a network namespace of the case's own.
#include "DMAbstract.h"
#include "DeviceDiscovery.h"
#include "ControlPtPlugin.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "DMLite.h"
#include "System/DeviceEvents.h"
#include "System/Factory.h"
#include "System/MsgStack.h"
#include "System/Utility.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/Netns.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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
bool WriteVarnoSection(const std::string& smAddress, unsigned short ssdpPort) {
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

// One device of a description with its type: the root first, then its embedded devices.
using simtest::Described;
using simtest::DevicesOf;

// A device's alive notice as the device itself sends it, sent by the test to SSDP's group on the
// console's own interface; false when it could not be sent.
bool SendAlive(const std::string& fromIp, const Described& d, const std::string& location, int maxAge) {
  const std::string text =
      "NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nCACHE-CONTROL: max-age=" + std::to_string(maxAge) +
      "\r\nLOCATION: " + location + "\r\nNT: " + d.type +
      "\r\nNTS: ssdp:alive\r\nSERVER: test\r\nUSN: " + d.udn + "::" + d.type + "\r\n\r\n";
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  in_addr iface{};
  const unsigned char loop = 1;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(1900);
  const bool ok = ::inet_pton(AF_INET, fromIp.c_str(), &iface) == 1 &&
                  ::inet_pton(AF_INET, "239.255.255.250", &to.sin_addr) == 1 &&
                  ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &iface, sizeof iface) == 0 &&
                  ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) == 0 &&
                  ::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                           sizeof to) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// What the test reads of one object of the online list, under the list's mutex.
struct Seen {
  const COnlineDeviceObj* object = nullptr;
  DEVICE_STATES state = DS_DELETED;
  QTime expiration;
  int listed = 0;
};
Seen Look(const std::string& udn) {
  CDataStore* store = CDataStore::Instance();
  ZtOnlineListLocker lock(store->GetOnlineListMutex());
  Seen seen;
  CDataStore::OnlineIterator it(store->m_onlineDeviceList);
  for (COnlineDeviceObj* d = it.toFirst(); d != nullptr; d = ++it) {
    if (d->GetUdn() != Q(udn)) continue;
    ++seen.listed;
    seen.object = d;
    seen.state = d->GetState();
    seen.expiration = d->GetExpiration();
  }
  return seen;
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
      // The devices' end and the control point's are both mostly waiting for a last log delivery
      // to the system manager, which stays: they wait side by side.
      m_installation.AskDevicesToEnd();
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

TEST_F(DiscoveryRoadTest, WithTheLocalStoreOnlyDevicesComeFromTheirDescriptionsAndGoOnLapseOrByeBye) {
  CDataStore* store = CDataStore::Instance();
  store->m_nDMMode.store(DM_FLAG_DMLITE);
  ASSERT_TRUE(store->LoadDeviceTypes(QStringLiteral(ZT_DM_DEVICE_TYPES)));
  CUtility::SetRunningFlag();
  // The health thread's clock: the time of day until the test fixes it (ms since midnight). Owned
  // with the thread, which outlives the test's body.
  auto fixed = std::make_shared<std::atomic<int>>(-1);
  // Discovery's notices and the health thread read the time of day at once. Without "TZ" the C
  // library rewrites its zone name on every read, under a lock of its own that the race checker
  // does not see; with it set and read once here, before the threads, later reads only compare.
  // NOLINTNEXTLINE(concurrency-mt-unsafe): before the control point's threads
  if (std::getenv("TZ") == nullptr) ::setenv("TZ", "UTC", 1);
  QTime::currentTime();
  m_discovery = new CDeviceDiscovery();
  m_discovery->SetHealthClock([fixed] {
    const int ms = fixed->load();
    return ms < 0 ? QTime::currentTime() : QTime::fromMSecsSinceStartOfDay(ms);
  });
  m_discovery->Start();
  // Nobody registers the devices, so they check no caller: the console reads their descriptions
  // without a key. The array is stopped hard, the camera cleanly; the recorder stays.
  m_options.systemManager = false;
  using Kind = siminstall::PlannedDevice::Kind;
  m_options.devices = {{Kind::AlarmArray, "Alarms", "", false, 2, 2, 4, {}, {}, {}},
                       {Kind::Camera, "Camera", "h264", false, 8, 4, 4, {}, {}, {}},
                       {Kind::Recorder, "Recorder", "", false, 8, 4, 2, {}, {}, {}}};
  ASSERT_TRUE(m_installation.Start(m_options)) << m_installation.Error();
  auto& devices = m_installation.Devices();
  std::vector<std::vector<Described>> described;
  for (const auto& d : devices) {
    described.push_back(DevicesOf(d));
    ASSERT_FALSE(described.back().empty()) << d.dir;
  }
  ASSERT_GE(described[0].size(), 2u) << "the array has its relays as an embedded device";
  const auto all = [&](std::size_t index, DEVICE_STATES state) {
    for (const Described& e : described[index]) {
      if (Look(e.udn).state != state) return false;
    }
    return true;
  };
  const bool arrived = WaitFor([&] { return all(0, ONLINE) && all(1, ONLINE) && all(2, ONLINE); }, 120);
  ASSERT_TRUE(arrived) << "recorded: "
                       << m_discovery->DeviceMap().keys().join(QLatin1Char(' ')).toStdString();

  CDMLite* lite = CDMAbstract::Instance()->GetDMLite();
  const auto attribute = [&](const std::string& udn, const char* name) {
    QString value;
    lite->GetDeviceAttributeValue(Q(udn), QLatin1String(name), &value);
    return value.toStdString();
  };
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const std::string& root = described[i][0].udn;
    for (const Described& e : described[i]) {
      SCOPED_TRACE(e.udn);
      const Seen seen = Look(e.udn);
      EXPECT_EQ(seen.listed, 1);
      EXPECT_TRUE(seen.expiration.isValid());
      EXPECT_EQ(attribute(e.udn, "SYS_UpnpDeviceType"), e.type);
      // Embedded devices carry the root's description URL.
      EXPECT_EQ(attribute(e.udn, "SYS_UpnpDevDescUrl"), devices[i].descriptionUrl);
      EXPECT_EQ(seen.object->GetParentUdn().toStdString(), e.udn == root ? std::string() : root);
    }
    EXPECT_EQ(attribute(root, "SYS_UpnpParentDeviceUdn"), std::string());
  }

  // A second alive of every device but the array's root, from where each is: the same objects,
  // online still, with a later expiration. The array's root then has the earliest of all, and only
  // it can take its embedded devices offline.
  struct Again {
    Described device;
    std::string location;
    Seen was;
  };
  std::vector<Again> again;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    for (std::size_t k = i == 0 ? 1 : 0; k < described[i].size(); ++k) {
      again.push_back({described[i][k], devices[i].descriptionUrl, Look(described[i][k].udn)});
      ASSERT_TRUE(SendAlive(m_net.hostIp, again.back().device, again.back().location, 7200));
    }
  }
  for (const Again& a : again) {
    SCOPED_TRACE(a.device.udn);
    // A device's own notices name each of its services too, and a loaded control point may still be
    // taking the last of them: only the new max-age says this notice has been taken.
    const auto moved = [&] { return ZtExpiry::Distance(a.was.expiration, Look(a.device.udn).expiration); };
    EXPECT_TRUE(WaitFor([&] { return moved() > 3000 * 1000; }, 30)) << "moved by the new max-age";
    const Seen now = Look(a.device.udn);
    EXPECT_EQ(now.object, a.was.object);
    EXPECT_EQ(now.listed, 1);
    EXPECT_EQ(now.state, ONLINE);
    // Their own notices give an hour, this one two.
    EXPECT_LT(ZtExpiry::Distance(a.was.expiration, now.expiration), ZtExpiry::kHalfDayMs);
  }

  // Stopped hard, the array sends no bye-bye: it lapses with its last expiration, not before.
  ASSERT_EQ(::kill(devices[0].child.pid, SIGKILL), 0);
  m_installation.StopDevice(0);
  const Seen array = Look(described[0][0].udn);
  ASSERT_EQ(array.state, ONLINE);
  fixed->store((array.expiration.msecsSinceStartOfDay() + ZtExpiry::kDayMs - 1) % ZtExpiry::kDayMs);
  // Several passes of the health thread.
  WaitFor([] { return false; }, 1);
  EXPECT_TRUE(all(0, ONLINE)) << "1 ms before its expiration";
  // Due now: the next pass takes it offline (the bound only allows for a loaded machine).
  fixed->store(array.expiration.msecsSinceStartOfDay());
  EXPECT_TRUE(WaitFor([&] { return all(0, OFFLINE); }, 30)) << "with its embedded devices";
  EXPECT_EQ(Look(described[0][0].udn).expiration, ZtExpiry::Marker());
  EXPECT_TRUE(all(1, ONLINE) && all(2, ONLINE)) << "their expirations lie later";

  // A bye-bye takes the camera offline at once, whatever its expiration.
  EXPECT_EQ(m_installation.StopDevice(1), 0);
  EXPECT_TRUE(WaitFor([&] { return all(1, OFFLINE); }, 30)) << "no bye-bye of the camera";
  EXPECT_TRUE(all(2, ONLINE));

  for (const auto& d : described) {
    for (const Described& e : d) store->RemoveDeviceFromList(Q(e.udn));
  }
}

}  // namespace
