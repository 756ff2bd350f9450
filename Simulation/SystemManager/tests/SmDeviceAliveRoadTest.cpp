// SmDeviceAliveRoadTest.cpp: a device on the runtime reports itself to the system manager, gets its system
// variables, is seen online and then offline; subscribers hear the state changes; reports for another UDN are
// refused; large batches of changes go out in several events.
#include "SmRoad.h"
#include "SystemManagerProcess.h"

#include "System/DmUpnpStateDelta.h"
#include "System/DmdAttr.h"
#include "System/DmdRenewal.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtObjListPageResp.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/IEvent.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/SmRegistry.h"
#include "System/SmStateEvents.h"
#include "System/SmStore.h"
#include "System/UpnpEventNotification.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrSecurity.h"
#include "System/ZtMemRef.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using zttest::Held;

constexpr const char* kRegistryType = "urn:schemas-varno-com:service:DeviceRegistry:1";
constexpr const char* kRegistryId = "urn:varno-com:serviceId:DeviceRegistry-1";
constexpr const char* kDeltaVariable = "A_ARG_TYPE_CDmUpnpStateDelta";

const std::string kTag = std::to_string(getpid());
const std::string kCamUdn = "uuid:sm-road-cam-" + kTag;
const std::string kSubUdn = "uuid:sm-road-sub-" + kTag;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The device entries of a delta: UDN to state, with "+a" for an attribute change.
std::map<std::string, std::string> Entries(const CDmUpnpStateDelta& delta) {
  std::map<std::string, std::string> out;
  CZtMemRef<CDmUpnpStateDelta::DEVICES::const_iterator, 0> h;
  for (const CDmUpnpDvcStateDelta* d = delta.DvcGetFirst(h); d != nullptr; d = delta.DvcGetNext(h)) {
    out[d->GetId()] = std::to_string(static_cast<int>(d->GetDelta())) + (d->GetAttrChange() != 0 ? "+a" : "");
  }
  return out;
}

/// The events of one subscription: sequence numbers and device entries.
class Heard : public IEvent {
 public:
  struct Event {
    int seq;
    std::map<std::string, std::string> entries;
  };
  void OnEventNotification(UpnpEventNotification& notification) override {
    Held<CDmUpnpStateDelta> delta(new CDmUpnpStateDelta());
    if (notification.GetVariable(kDeltaVariable, static_cast<IXMLSerializable*>(delta.ptr)) == 0) return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_events.push_back({delta->GetSeqNum(), Entries(*delta.ptr)});
  }
  void OnRenewFailure(const char* /*sid*/) override {}
  std::vector<Event> Events() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_events;
  }
  /// Whether some event gave `udn` the state `state`.
  bool Saw(const std::string& udn, const std::string& state) {
    for (const Event& e : Events()) {
      const auto found = e.entries.find(udn);
      if (found != e.entries.end() && found->second == state) return true;
    }
    return false;
  }

 private:
  std::mutex m_lock;
  std::vector<Event> m_events;
};

/// A program of the test's own, its output in a file, ended by its pid.
class Tool {
 public:
  explicit Tool(const std::vector<std::string>& argv, const std::string& output) : m_output(output) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
      const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) _exit(127);
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      setenv("G_MESSAGES_DEBUG", "all", 1);  // NOLINT(concurrency-mt-unsafe): the child's one thread
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~Tool() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waitpid(m_pid, &status, WNOHANG) == 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    }
  }
  Tool(const Tool&) = delete;
  Tool& operator=(const Tool&) = delete;
  std::string Output() const { return ReadFile(m_output); }

 private:
  std::string m_output;
  pid_t m_pid = -1;
};

/// A device on the runtime in a child process of the test, against the
/// system manager at `netConfig`: a camera with one embedded device. The
/// child writes the system variables it holds to "vars.txt" as they come.
class DeviceChild {
 public:
  DeviceChild(const std::string& netConfig, zttest::TempDir& dir) : m_dir(dir) {
    m_dir.Write("Private/Libmap.xml", ReadFile(std::string(ZT_TESTING_DEVICE_DIR) + "/Private/Libmap.xml"));
    const std::string sub =
        "<device><deviceType>urn:schemas-varno-com:device:SmRoadSub:1</deviceType>"
        "<friendlyName>Sub</friendlyName><UDN>" +
        kSubUdn + "</UDN></device>";
    m_dir.Write(
        "Public/Device.xml",
        "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1"
        "</major><minor>0</minor></specVersion><device><deviceType>urn:schemas-varno-com:device:"
        "SmRoadCam:1</deviceType><friendlyName>Road camera</friendlyName><manufacturer>Varno"
        "</manufacturer><modelName>Road</modelName><modelNumber>1</modelNumber><UDN>" +
            kCamUdn + "</UDN><deviceList>" + sub + "</deviceList></device></root>\n");
    int go[2] = {-1, -1};
    if (pipe(go) != 0) return;
    m_pid = fork();
    if (m_pid != 0) {
      close(go[0]);
      m_go = go[1];
      return;
    }
    // The child: never back into the test's code. It starts when told, so
    // that the test's subscription is there before its first report.
    close(go[1]);
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) _exit(3);
    close(go[0]);
    if (chdir(m_dir.Path().c_str()) != 0) _exit(2);
    setenv("VARNO_SM_NET_CONFIG", netConfig.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
    std::thread watch([] {
      std::string written;
      for (;;) {
        std::string now;
        {
          CZtMutexAutoLock lock(ZentorrDevice::systemVariables.GetLock(), 1);
          for (auto it = ZentorrDevice::systemVariables.First(); it != ZentorrDevice::systemVariables.Last();
               ++it)
            now += it->first + "=" + it->second + "\n";
        }
        if (now != written) {
          std::ofstream("vars.tmp", std::ios::trunc) << now;
          std::rename("vars.tmp", "vars.txt");
          written = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    watch.detach();
    auto* device = new ZentorrDevice();
    const int code = device->Run("Public/Device.xml", "127.0.0.1", 0, nullptr);
    _exit(code == 0 ? 0 : 1);
  }
  ~DeviceChild() { End(SIGKILL); }
  DeviceChild(const DeviceChild&) = delete;
  DeviceChild& operator=(const DeviceChild&) = delete;

  bool Started() const { return m_pid > 0; }
  /// Lets the child start its device.
  void Go() {
    if (m_go < 0) return;
    const char byte = 1;
    if (write(m_go, &byte, 1) != 1) ADD_FAILURE() << "the device child did not start";
    close(m_go);
    m_go = -1;
  }
  std::string Vars() const { return ReadFile(m_dir.Path("vars.txt")); }
  /// Ends the child with `signal`; its exit status.
  int End(int signal) {
    if (m_go >= 0) close(m_go);
    m_go = -1;
    if (m_pid <= 0) return -1;
    kill(m_pid, signal);
    int status = -1;
    for (int i = 0; i < 600 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waitpid(m_pid, &status, WNOHANG) == 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
    return status;
  }

 private:
  zttest::TempDir& m_dir;
  pid_t m_pid = -1;
  int m_go = -1;
};

bool SetSysConfig(const std::string& db, const std::string& name, const std::string& value) {
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(handle);
    return false;
  }
  sqlite3_busy_timeout(handle, 5000);
  sqlite3_stmt* stmt = nullptr;
  bool ok =
      sqlite3_prepare_v2(handle,
                         "INSERT INTO sys_config(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE"
                         " SET value = ?2;",
                         -1, &stmt, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
       sqlite3_bind_text(stmt, 2, value.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
       sqlite3_step(stmt) == SQLITE_DONE;
  sqlite3_finalize(stmt);
  sqlite3_close(handle);
  return ok;
}

/// Serves `body`, signed with this process's key, to every GET on a loopback
/// port of its own until it ends.
class DescriptionServer {
 public:
  explicit DescriptionServer(std::string body) : m_body(std::move(body)) {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_fd, 4) != 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
      for (;;) {
        pollfd p{m_fd, POLLIN, 0};
        if (m_stop) return;
        if (poll(&p, 1, 100) <= 0) continue;
        const int client = accept(m_fd, nullptr, nullptr);
        if (client < 0) continue;
        char buffer[2048];
        if (read(client, buffer, sizeof buffer) > 0) {
          std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                               std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
          // Signed as this process's peers sign, or the reader refuses it.
          ZentorrControlPoint::security.InsertSecurityPragma(answer);
          if (write(client, answer.data(), answer.size()) < 0) {
          }
        }
        close(client);
      }
    });
  }
  ~DescriptionServer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) close(m_fd);
  }
  DescriptionServer(const DescriptionServer&) = delete;
  DescriptionServer& operator=(const DescriptionServer&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/Device.xml"; }

 private:
  std::string m_body;
  int m_fd = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

/// The system manager, a control point of the test with the registry agent
/// subscribed to its events, and (started by the case) a device child.
class DeviceAliveRoadTest : public ::testing::Test {
 protected:
  void Begin(const std::vector<std::string>& extra) {
    privateNetwork = zttest::EnterPrivateNetwork();
    ASSERT_TRUE(sm.Start(60, extra)) << sm.Error();
    ASSERT_TRUE(SetSysConfig(sm.Dir("Private/SystemManager.db"), "SYS_CFG_UPnPRenewal", "900"));
  }
  void Connect() {
    ASSERT_NO_FATAL_FAILURE(road.Connect(sm));
    service = road.Service(kRegistryType);
    registry = smtest::ViewOf<IDmDeviceRegistryServiceAgent>(service);
    ASSERT_NE(registry, nullptr);
    unsigned int timeout = 1800;
    service->SubscribeToEventsSync(&timeout, sid, &heard);
    ASSERT_FALSE(sid.empty());
  }
  void TearDown() override {
    if (!sid.empty()) {
      try {
        service->CancelSubscriptionSync(sid.c_str());
      } catch (CRkException&) {
      }
    }
  }
  int State(const std::string& udn) {
    DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE state = DM_DEVICE_REGISTRY_SERVICE::DM_US_NONE;
    try {
      registry->GetDeviceStateSync(udn, &state);
    } catch (CRkException&) {
      return -1;
    }
    return static_cast<int>(state);
  }
  /// The device comes, reports itself and gets its variables; true when all of it was seen.
  void SeeTheDeviceOnline(DeviceChild& device) {
    ASSERT_TRUE(device.Started());
    device.Go();
    ASSERT_TRUE(smtest::WaitFor([&] { return State(kCamUdn) == 2; }, 90)) << "the device reported itself";
    EXPECT_EQ(State(kSubUdn), 2) << "with its embedded device";
    // The runtime takes the answered variables one by one: the watcher can write them half taken.
    EXPECT_TRUE(smtest::WaitFor(
        [&] {
          const std::string vars = device.Vars();
          return vars.find("SYS_CFG_UPnPRenewal=900\n") != std::string::npos &&
                 vars.find("SYS_CFG_PermSeq=1\n") != std::string::npos;
        },
        30))
        << device.Vars();
    EXPECT_NE(device.Vars().find("SYS_CFG_PermSeq=1\n"), std::string::npos) << device.Vars();
    std::string value;
    int found = 0;
    registry->GetDeviceAttributeValueSync(kCamUdn, "SYS_UpnpFriendlyName", &value, &found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(value, "Road camera") << "from the device's own description";
    registry->GetDeviceAttributeValueSync(kSubUdn, "SYS_UpnpParentDeviceUdn", &value, &found);
    EXPECT_EQ(value, kCamUdn);
    // Changes within one half second go out as one: the device stays until the online event is heard.
    EXPECT_TRUE(smtest::WaitFor([&] { return heard.Saw(kCamUdn, "2") && heard.Saw(kSubUdn, "2"); }, 30));
  }
  /// The subscription heard the tree come online, then go offline, in growing numbers.
  void HearOnlineThenOffline() {
    EXPECT_TRUE(smtest::WaitFor([&] { return heard.Saw(kCamUdn, "3") && heard.Saw(kSubUdn, "3"); }, 30));
    const std::vector<Heard::Event> events = heard.Events();
    std::string seen;
    for (const Heard::Event& e : events) {
      seen += "\n" + std::to_string(e.seq) + ":";
      for (const auto& entry : e.entries) seen += " " + entry.first + "=" + entry.second;
    }
    ASSERT_GE(events.size(), 3u) << "the first event and two changes" << seen;
    int online = -1;
    int offline = -1;
    for (std::size_t i = 1; i < events.size(); ++i) {
      EXPECT_GT(events[i].seq, events[i - 1].seq) << "event numbers grow strictly" << seen;
      const auto cam = events[i].entries.find(kCamUdn);
      if (cam != events[i].entries.end() && cam->second == "2" && online < 0) online = static_cast<int>(i);
      if (cam != events[i].entries.end() && cam->second == "3") offline = static_cast<int>(i);
    }
    EXPECT_GT(online, 0);
    EXPECT_GT(offline, online);
  }

  bool privateNetwork = false;
  smtest::SystemManagerProcess sm;
  zttest::TempDir deviceDir{"smroaddev"};
  // Before the road: the subscription hands it events until the control point stops.
  Heard heard;
  smtest::SmRoad road{"smroadcp"};
  ServiceAgent* service = nullptr;
  IDmDeviceRegistryServiceAgent* registry = nullptr;
  std::string sid;
};

TEST_F(DeviceAliveRoadTest, ADeviceReportsItselfIsOnlineAndLeavesOfflineAndSubscribersHearIt) {
  ASSERT_NO_FATAL_FAILURE(Begin({}));
  std::string skipped;
  if (!privateNetwork) skipped = "no network namespace of the case's own (needs root)";
  if (skipped.empty() && access("/usr/bin/gupnp-event-dumper", X_OK) != 0)
    skipped = "gupnp-tools not installed";
  // What a UPnP tool reads of the registry before it prints its events.
  const std::string scpd = smtest::HttpGet(sm.HttpPort(), "/scpd/DeviceRegistry.xml");
  EXPECT_EQ(scpd.rfind("HTTP/1.1 200", 0), 0u) << scpd;
  EXPECT_NE(scpd.find(std::string("<stateVariable sendEvents=\"yes\"><name>") + kDeltaVariable + "</name>"),
            std::string::npos)
      << scpd;
  std::unique_ptr<Tool> dumper;
  std::size_t printedInitial = 0;
  const std::string event = sm.RootUdn() + "|" + kRegistryId + "|" + kDeltaVariable + "|";
  auto count = [&] {
    const std::string out = dumper->Output();
    std::size_t n = 0;
    for (std::size_t at = out.find(event); at != std::string::npos; at = out.find(event, at + 1)) ++n;
    return n;
  };
  if (skipped.empty()) {
    // Only in a network of the case's own: the dumper subscribes to every device it finds.
    dumper = std::make_unique<Tool>(std::vector<std::string>{"/usr/bin/gupnp-event-dumper"},
                                    road.Path("dump.txt"));
    const std::string introspected = std::string("Got introspection for ") + kRegistryId;
    EXPECT_TRUE(smtest::WaitFor([&] { return dumper->Output().find(introspected) != std::string::npos; }, 30))
        << dumper->Output();
    // The root's other services' descriptions too, each read by the tool from its own URL (it takes
    // no embedded device's services).
    for (const char* other : {"Key", "UserAndRole"}) {
      const std::string read = std::string("Got introspection for urn:varno-com:serviceId:") + other + "-1";
      EXPECT_TRUE(smtest::WaitFor([&] { return dumper->Output().find(read) != std::string::npos; }, 10))
          << other << "\n"
          << dumper->Output();
    }
    // Its subscription's initial event first: a change made before the subscription is in place is
    // never sent to it. The tool prints events only once it has read the description, which it may
    // finish just after our initial event came: then that event is answered but not printed, and
    // the subscription, made before the reading ended, is in place all the same.
    smtest::WaitFor([&] { return count() >= 1; }, 10);
    printedInitial = count();
  }
  DeviceChild device(sm.NetConfig(), deviceDir);
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(SeeTheDeviceOnline(device));

  // A stop says bye-bye: the tree is offline at once.
  EXPECT_EQ(device.End(SIGTERM), 0) << "a normal stop";
  EXPECT_TRUE(smtest::WaitFor([&] { return State(kCamUdn) == 3 && State(kSubUdn) == 3; }, 30));
  HearOnlineThenOffline();

  if (!skipped.empty()) {
    std::printf("gupnp-event-dumper skipped: %s\n", skipped.c_str());
    return;
  }
  // The device's coming online and going offline, after whatever the initial event printed.
  EXPECT_TRUE(smtest::WaitFor([&] { return count() >= printedInitial + 2; }, 20)) << dumper->Output();
  EXPECT_NE(dumper->Output().find(kSubUdn), std::string::npos) << "the change names the device";
}

TEST_F(DeviceAliveRoadTest, ADeviceThatEndsWithoutByeByeLapsesOffline) {
  // Registrations of other devices lapse 5 s after their report: time
  // enough to see the device's tree online whole, which one report makes.
  ASSERT_NO_FATAL_FAILURE(Begin({"--lapse-seconds", "5"}));
  DeviceChild device(sm.NetConfig(), deviceDir);
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(SeeTheDeviceOnline(device));
  device.End(SIGKILL);
  EXPECT_TRUE(smtest::WaitFor([&] { return State(kCamUdn) == 3 && State(kSubUdn) == 3; }, 40)) << "lapsed";
  HearOnlineThenOffline();
  EXPECT_EQ(State(sm.RootUdn()), 2) << "the system manager's own tree keeps its own time";
}

/// A control point of the test whose key the system manager accepted.
class VerifiedCallerTest : public DeviceAliveRoadTest {};

TEST_F(VerifiedCallerTest, AReportForAnotherUdnOrUnsignedIsRefused) {
  ASSERT_NO_FATAL_FAILURE(Begin({}));
  ASSERT_NO_FATAL_FAILURE(Connect());
  const std::string own = road.Cp()->GetDeviceUDN();
  const std::string url = "http://127.0.0.1:9/none.xml";
  auto alive2 = [&](const std::string& udn) {
    Held<CDmdRenewal> renewal(new CDmdRenewal());
    renewal->SetUdn(udn);
    renewal->SetDevDescUrl(url);
    renewal->SetTimeout(300);
    renewal->SetFlags(1 | 4, ~0u);
    int eResult = 7;
    registry->DeviceAlive2Sync(renewal.ptr, nullptr, nullptr, &eResult);
    return eResult;
  };
  EXPECT_EQ(alive2("uuid:another-device"), -3) << "another UDN's report";
  EXPECT_EQ(alive2(own), 0) << "its own is taken up, but the description cannot be had";
  int eResult = 7;
  registry->DeviceAliveSync("uuid:another-device", url, 300, 1, 1, nullptr, nullptr, nullptr, &eResult);
  EXPECT_EQ(eResult, -3) << "the older form alike";
  EXPECT_THROW(registry->DeviceByeByeSync(sm.RootUdn()), CRkException) << "another tree's bye-bye";
  EXPECT_EQ(State(sm.RootUdn()), 2);

  // Unsigned: plain SOAP without the security header.
  const std::string body =
      "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:DeviceAlive "
      "xmlns:u=\"urn:schemas-varno-com:service:DeviceRegistry:1\"><deviceUdn>" +
      own + "</deviceUdn><deviceDescUrl>" + url +
      "</deviceDescUrl><timeout>300</timeout><recurse>1</recurse><sync>1</sync><sysCfgQuery></sysCfgQuery>"
      "<pageReq></pageReq></u:DeviceAlive></s:Body></s:Envelope>";
  const std::string request =
      "POST /control/DeviceRegistry-1 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(sm.HttpPort()) +
      "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nSOAPACTION: "
      "\"urn:schemas-varno-com:service:DeviceRegistry:1#DeviceAlive\"\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  const int fd = smtest::ConnectLoopback(sm.HttpPort(), 10);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  std::string answer;
  char buffer[4096];
  for (ssize_t n; answer.size() < (1 << 20) && (n = read(fd, buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  // Refused by the security layer before the service, or by the service.
  const bool refused =
      answer.compare(0, 12, "HTTP/1.1 403") == 0 || answer.find("<eResult>-3</eResult>") != std::string::npos;
  EXPECT_TRUE(refused) << answer;
}

// A framework exception's code, message and throw point, with its first cause: gtest shows only
// std::exception's own text for it.
std::string Describe(const CRkException& e) {
  std::string text;
  for (std::shared_ptr<zttest::Fault> f = std::make_shared<zttest::Fault>(zttest::FaultOf(e)); f;
       f = f->cause) {
    if (!text.empty()) text += ", caused by ";
    text += "code " + std::to_string(f->code) + " message " + f->catalogue + "/" + std::to_string(f->msg);
    for (const std::string& p : f->params) text += " [" + p + "]";
    text += " thrown at " + f->throwFile + ":" + std::to_string(f->throwLine);
  }
  return text;
}

TEST_F(VerifiedCallerTest, ItsOwnReportIsAnsweredWithTheAskedVariablesPageByPage) {
  try {
    ASSERT_NO_FATAL_FAILURE(Begin({}));
    const std::vector<std::string> names = {"SYS_CFG_A", "SYS_CFG_B", "SYS_CFG_C", "SYS_CFG_D", "SYS_CFG_E"};
    for (const std::string& name : names)
      ASSERT_TRUE(SetSysConfig(sm.Dir("Private/SystemManager.db"), name, name + "-v"));
    ASSERT_NO_FATAL_FAILURE(Connect());
    const std::string own = road.Cp()->GetDeviceUDN();
    DescriptionServer served(
        "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
        "<deviceType>urn:schemas-varno-com:device:SmRoadCp:1</deviceType><friendlyName>Console"
        "</friendlyName><UDN>" +
        own + "</UDN></device></root>");
    Held<CDmdRenewal> renewal(new CDmdRenewal());
    renewal->SetUdn(own);
    renewal->SetDevDescUrl(served.Url());
    renewal->SetTimeout(300);
    renewal->SetFlags(1 | 4, ~0u);
    for (const std::string& name :
         {names[4], std::string("SYS_CFG_Unknown"), names[0], names[1], names[2], names[3]})
      renewal->GetSysCfgQueryList().Push(nullptr)->SetValue(name);
    Held<CZtObjListPageReq> pageReq(new CZtObjListPageReq());
    pageReq->SetMax(2);
    std::vector<std::string> got;
    std::vector<std::size_t> sizes;
    Held<CDmdAttrPage> page(new CDmdAttrPage());
    int eResult = 7;
    registry->DeviceAlive2Sync(renewal.ptr, pageReq.ptr, page.ptr, &eResult);
    EXPECT_EQ(eResult, 1);
    for (int round = 0; round < 5; ++round) {
      sizes.push_back(page->Size());
      for (unsigned i = 0; i < page->Size(); ++i)
        got.push_back((*page.ptr)[i]->GetName() + "=" + (*page.ptr)[i]->GetValue());
      if (page->GetPageResp() == nullptr) break;
      *pageReq.ptr = *page->GetPageResp();
      page->Clear();
      registry->GetPageSync(pageReq.ptr, static_cast<IXMLSerializable*>(page.ptr));
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 2, 1})) << "the last page carries no page response";
    EXPECT_EQ(got, (std::vector<std::string>{"SYS_CFG_E=SYS_CFG_E-v", "SYS_CFG_A=SYS_CFG_A-v",
                                             "SYS_CFG_B=SYS_CFG_B-v", "SYS_CFG_C=SYS_CFG_C-v",
                                             "SYS_CFG_D=SYS_CFG_D-v"}));
    EXPECT_EQ(State(own), 2);

    // The forced form: no page request, no names; taken all the same.
    Held<CDmdRenewal> forced(new CDmdRenewal());
    forced->SetUdn(own);
    forced->SetDevDescUrl(served.Url());
    forced->SetTimeout(300);
    forced->SetFlags(1 | 2 | 4 | 8, ~0u);
    eResult = 7;
    registry->DeviceAlive2Sync(forced.ptr, nullptr, nullptr, &eResult);
    EXPECT_EQ(eResult, 1);
    // The older form, empty query and page request.
    eResult = 7;
    registry->DeviceAliveSync(own, served.Url(), 300, 1, 0, nullptr, nullptr, nullptr, &eResult);
    EXPECT_EQ(eResult, 1);
    // The older form with names: their values in one page.
    Held<CDmdStrList> query(new CDmdStrList());
    query->Push(nullptr)->SetValue(names[2]);
    query->Push(nullptr)->SetValue("SYS_CFG_Unknown");
    query->Push(nullptr)->SetValue(names[0]);
    page->Clear();
    eResult = 7;
    registry->DeviceAliveSync(own, served.Url(), 300, 1, 0, query.ptr, nullptr, page.ptr, &eResult);
    EXPECT_EQ(eResult, 1);
    got.clear();
    for (unsigned i = 0; i < page->Size(); ++i)
      got.push_back((*page.ptr)[i]->GetName() + "=" + (*page.ptr)[i]->GetValue());
    EXPECT_EQ(got, (std::vector<std::string>{"SYS_CFG_C=SYS_CFG_C-v", "SYS_CFG_A=SYS_CFG_A-v"}));
    EXPECT_EQ(page->GetPageResp(), nullptr);
    registry->DeviceByeByeSync(own);
    EXPECT_EQ(State(own), 3);
  } catch (const CRkException& e) {
    FAIL() << "a registry call threw " << Describe(e);
  }
}

/// The events' subscriber of SmStateEvents: reads each delta as the device's
/// event would carry it, and fails the calls it is told to fail, after the
/// delta was written (as the device's notification writes it) or before.
struct Subscriber {
  std::set<int> failing;
  bool failBeforeWriting = false;
  int calls = 0;
  std::vector<std::pair<int, std::map<std::string, std::string>>> heard;

  bool Send(IXMLSerializable* delta) {
    const bool fail = failing.count(calls++) != 0;
    if (fail && failBeforeWriting) return false;
    XMLDocument doc;
    doc.Create();
    XMLElement element;
    element.Create(doc, kDeltaVariable, nullptr);
    doc.AppendElement(element);
    if (delta->ToXML(element) == 0) return false;
    if (fail) return false;
    Held<CDmUpnpStateDelta> read(new CDmUpnpStateDelta());
    if (read->FromXML(element) == 0) return false;
    heard.emplace_back(read->GetSeqNum(), Entries(*read.ptr));
    return true;
  }
};

// A tree of 1,500 devices under long names: more than one event's worth.
std::vector<sm::SmDeviceRecord> LargeTree() {
  std::vector<sm::SmDeviceRecord> tree(1500);
  for (std::size_t i = 0; i < tree.size(); ++i) {
    tree[i].udn = "uuid:batch-device-with-a-long-name-" + std::to_string(i);
    if (i > 0) tree[i].parentUdn = tree[0].udn;
  }
  return tree;
}

TEST(SmStateEventsTest, ALargeBatchGoesOutInSeveralEventsEachWrittenOnce) {
  zttest::TempDir dir{"smevents"};
  auto store = std::make_shared<sm::SmStore>(dir.Path());
  auto registry = std::make_shared<sm::SmRegistry>(store);
  Subscriber subscriber;
  sm::SmStateEvents events(
      registry, [&](IXMLSerializable* delta) { return subscriber.Send(delta); },
      std::chrono::milliseconds(500));
  const std::vector<sm::SmDeviceRecord> tree = LargeTree();
  const std::int64_t reported = registry->Report(tree, 300, 1000);
  EXPECT_GE(events.Flush(), 2);
  std::vector<int> seqs;
  std::map<std::string, int> seen;
  for (const auto& event : subscriber.heard) {
    seqs.push_back(event.first);
    for (const auto& entry : event.second) seen[entry.first] += 1;
  }
  ASSERT_GE(seqs.size(), 2u) << "more than one event's worth";
  EXPECT_GT(seqs.front(), reported) << "above the number a listing gave before";
  for (std::size_t i = 1; i < seqs.size(); ++i) EXPECT_GT(seqs[i], seqs[i - 1]);
  EXPECT_EQ(seen.size(), tree.size());
  for (const auto& entry : seen) EXPECT_EQ(entry.second, 1) << entry.first;
  EXPECT_EQ(events.Flush(), 0) << "nothing new";

  // A restart goes on above the numbers events took.
  const int last = seqs.back();
  sm::SmRegistry again(std::make_shared<sm::SmStore>(dir.Path()));
  EXPECT_GT(again.TakeNumber(), last);
}

// Whether another thread could take `lock` now.
bool Free(std::mutex& lock) {
  return std::async(std::launch::async,
                    [&lock] {
                      if (!lock.try_lock()) return false;
                      lock.unlock();
                      return true;
                    })
      .get();
}

// A subscription's initial event takes the number of now under the registry's event order: an
// event numbered before it must have reached the SDK by then, or it would follow the initial event
// with a number not above it.
TEST(SmStateEventsTest, EachEventIsNumberedAndHandedOverUnderTheEventOrder) {
  zttest::TempDir dir{"smevents"};
  auto store = std::make_shared<sm::SmStore>(dir.Path());
  auto registry = std::make_shared<sm::SmRegistry>(store);
  Subscriber subscriber;
  int unordered = 0;
  sm::SmStateEvents events(
      registry,
      [&](IXMLSerializable* delta) {
        // Asked from another thread: this one may hold it.
        if (Free(registry->EventOrder())) ++unordered;
        return subscriber.Send(delta);
      },
      std::chrono::milliseconds(500));
  registry->Report(LargeTree(), 300, 1000);
  EXPECT_GE(events.Flush(), 2);
  EXPECT_EQ(unordered, 0);
  EXPECT_TRUE(Free(registry->EventOrder())) << "let go after the last event";
}

TEST(SmStateEventsTest, AnEventThatCouldNotGoOutGoesWithTheNextAttemptOnceAndInOrder) {
  for (const bool beforeWriting : {false, true}) {
    SCOPED_TRACE(beforeWriting ? "failing before the delta is written" : "failing after it was written");
    zttest::TempDir dir{"smevents"};
    auto store = std::make_shared<sm::SmStore>(dir.Path());
    auto registry = std::make_shared<sm::SmRegistry>(store);
    Subscriber subscriber;
    subscriber.failing = {0};
    subscriber.failBeforeWriting = beforeWriting;
    sm::SmStateEvents events(
        registry, [&](IXMLSerializable* delta) { return subscriber.Send(delta); },
        std::chrono::milliseconds(500));
    auto report = [&](const char* udn) {
      std::vector<sm::SmDeviceRecord> tree(1);
      tree[0].udn = udn;
      registry->Report(tree, 300, 1000);
    };
    report("uuid:kept-a");
    report("uuid:kept-b");
    EXPECT_EQ(events.Flush(), 0) << "the subscriber failed";
    EXPECT_TRUE(subscriber.heard.empty());

    // Before the next attempt: one kept device goes offline, another comes.
    ASSERT_TRUE(registry->ByeBye("uuid:kept-b"));
    report("uuid:kept-c");
    EXPECT_EQ(events.Flush(), 1);
    ASSERT_EQ(subscriber.heard.size(), 1u);
    // The kept devices with their latest state, the one that changed since
    // neither cancelled by its opposite change nor told twice; the new one
    // beside them.
    EXPECT_EQ(subscriber.heard[0].second,
              (std::map<std::string, std::string>{
                  {"uuid:kept-a", "2"}, {"uuid:kept-b", "3"}, {"uuid:kept-c", "2"}}));
    EXPECT_EQ(events.Flush(), 0) << "nothing is kept once sent";
    EXPECT_EQ(subscriber.calls, 2);
  }
}

TEST(SmStateEventsTest, AFailureAmongSeveralEventsKeepsOnlyWhatDidNotGoOut) {
  zttest::TempDir dir{"smevents"};
  auto store = std::make_shared<sm::SmStore>(dir.Path());
  auto registry = std::make_shared<sm::SmRegistry>(store);
  Subscriber subscriber;
  subscriber.failing = {1};
  sm::SmStateEvents events(
      registry, [&](IXMLSerializable* delta) { return subscriber.Send(delta); },
      std::chrono::milliseconds(500));
  const std::vector<sm::SmDeviceRecord> tree = LargeTree();
  registry->Report(tree, 300, 1000);
  EXPECT_EQ(events.Flush(), 1) << "the first event went out, the second did not";
  ASSERT_EQ(subscriber.heard.size(), 1u);
  EXPECT_GE(events.Flush(), 1);
  std::map<std::string, int> seen;
  for (std::size_t i = 0; i < subscriber.heard.size(); ++i) {
    if (i > 0) {
      EXPECT_GT(subscriber.heard[i].first, subscriber.heard[i - 1].first) << "numbers grow";
    }
    for (const auto& entry : subscriber.heard[i].second) {
      seen[entry.first] += 1;
      EXPECT_EQ(entry.second, "2") << entry.first;
    }
  }
  EXPECT_EQ(seen.size(), tree.size()) << "nothing lost";
  for (const auto& entry : seen) EXPECT_EQ(entry.second, 1) << entry.first << " told once";
}

}  // namespace
