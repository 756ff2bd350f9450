// SimInstallRoadTest.cpp: the simulated installation end to end: the launcher's run and status, a device
// going offline, an alarm reaching a subscriber through the event arbiter, each camera's stream reached
// through its video output, the recorder's schedule, and the devices' announcements.
#include "SimInstallation.h"

#include "RunFile.h"
#include "SimLayouts.h"

#include "System/ControlPointConfig.h"
#include "System/DeviceAgent.h"
#include "System/IMediaOutputAgent.h"
#include "System/IRecordingScheduleAgent.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/IEvent.h"
#include "System/IEventArbitrationAgent.h"
#include "System/RecordSchedule.h"
#include "System/RkException.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleQuery.h"
#include "System/ServiceAgent.h"
#include "System/SmStore.h"
#include "System/StreamParameters.h"
#include "System/StringList.h"
#include "System/VideoQuality.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrControlPoint.h"
#include "UpnpSdk.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/Netns.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <tuple>
#include <iterator>
#include <mutex>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using siminstall::PlannedDevice;

constexpr const char* kRegistryType = "urn:schemas-varno-com:service:DeviceRegistry:1";
constexpr const char* kArbiterType = "urn:schemas-varno-com:device:EventArbiter:1";
constexpr const char* kArbitrationType = "urn:schemas-varno-com:service:EventArbitration:1";
constexpr const char* kAlarmControlType = "urn:schemas-varno-com:service:AlarmControl:1";
constexpr const char* kVideoOutputType = "urn:schemas-varno-com:service:VideoOutput:1";
constexpr const char* kRecordingScheduleType = "urn:schemas-varno-com:service:RecordingSchedule:2";

using zttest::Held;

/// A device of the test's installation; cameras stream `codec`.
PlannedDevice Planned(PlannedDevice::Kind kind, const std::string& name, const std::string& codec = "") {
  PlannedDevice device;
  device.kind = kind;
  device.name = name;
  device.codec = codec;
  return device;
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return done();
}

/// A control point of the test with the registry agent of the installation's system manager.
class Road {
 public:
  Road() : m_cp(new ZentorrControlPoint()) {}
  ~Road() {
    for (auto it = m_services.rbegin(); it != m_services.rend(); ++it) (*it)->Release(-1);
    for (auto it = m_devices.rbegin(); it != m_devices.rend(); ++it) (*it)->Release(-1);
    if (m_root != nullptr) m_root->Release(-1);
    if (m_cp->IsActive() != 0) m_cp->Stop();
    m_cp->Release(-1);
    UpnpFinish();
  }
  Road(const Road&) = delete;
  Road& operator=(const Road&) = delete;

  void Connect(simtest::SimInstallation& installation) {
    Connect(installation.NetConfig(), installation.Sm().RootUdn(), installation.SmDescriptionUrl());
  }
  void Connect(const std::string& netConfig, const std::string& smUdn, const std::string& smDescriptionUrl) {
    m_cp->Create(nullptr, m_dir.Path("Public").c_str(), m_dir.Path("Private").c_str());
    m_config.SetSmIpAddr(netConfig.c_str());
    m_cp->Start("127.0.0.1", 0, &m_config);
    ASSERT_EQ(m_cp->IsActive(), 1);
    m_root = m_cp->GetDeviceAgent(smUdn.c_str(), smDescriptionUrl.c_str());
    ASSERT_NE(m_root, nullptr);
    ServiceAgent* service = Take(m_root->GetServiceAgent(kRegistryType));
    void* view = nullptr;
    ASSERT_TRUE(service != nullptr &&
                service->QueryInterface(IDmDeviceRegistryServiceAgent::Guid(), &view) >= 0);
    m_registry = static_cast<IDmDeviceRegistryServiceAgent*>(view);
  }

  /// 2 online, 3 offline, -1 when the registry did not answer.
  int State(const std::string& udn) {
    DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE state = DM_DEVICE_REGISTRY_SERVICE::DM_US_NONE;
    try {
      m_registry->GetDeviceStateSync(udn, &state);
    } catch (CRkException&) {
      return -1;
    }
    return static_cast<int>(state);
  }

  IEventArbitrationAgent* Arbitration() {
    DeviceAgent* arbiter = m_root->GetDeviceAgent(kArbiterType);
    if (arbiter == nullptr) return nullptr;
    ServiceAgent* service = Take(arbiter->GetServiceAgent(kArbitrationType));
    arbiter->Release(-1);
    void* view = nullptr;
    if (service == nullptr || service->QueryInterface(IEventArbitrationAgent::Guid(), &view) < 0)
      return nullptr;
    return static_cast<IEventArbitrationAgent*>(view);
  }

  /// The control point's agent of `type` on the root of `device`, viewed as `Interface`; null when the
  /// description or the service is not there. The road holds both.
  template <class Interface>
  Interface* AgentOf(const simtest::Device& device, const char* type, const CRkGuid& iid) {
    DeviceAgent* root = m_cp->GetDeviceAgent(device.udn.c_str(), device.descriptionUrl.c_str());
    if (root == nullptr) return nullptr;
    m_devices.push_back(root);
    ServiceAgent* service = Take(root->GetServiceAgent(type));
    void* view = nullptr;
    if (service == nullptr || service->QueryInterface(iid, &view) < 0) return nullptr;
    return static_cast<Interface*>(view);
  }

 private:
  ServiceAgent* Take(ServiceAgent* service) {
    if (service != nullptr) m_services.push_back(service);
    return service;
  }

  zttest::TempDir m_dir{"siminstcp"};
  NS_ZENTORR_CONTROL_POINT::ControlPointConfig m_config;
  ZentorrControlPoint* m_cp;
  DeviceAgent* m_root = nullptr;
  std::vector<ServiceAgent*> m_services;
  std::vector<DeviceAgent*> m_devices;
  IDmDeviceRegistryServiceAgent* m_registry = nullptr;
};

/// What the arbitration agent hands on: the subscription ids of the events.
class Probe : public IEvent {
 public:
  void OnEventNotification(UpnpEventNotification& notification) override {
    std::lock_guard<std::mutex> held(m_lock);
    m_sids.push_back(notification.GetSID());
  }
  void OnRenewFailure(const char* /*sid*/) override {}
  std::vector<std::string> Sids() {
    std::lock_guard<std::mutex> held(m_lock);
    return m_sids;
  }

 private:
  std::mutex m_lock;
  std::vector<std::string> m_sids;
};

/// The service id of the `nth` (from 1) service of `type` in the device's description "Public/Device.xml":
/// an array has one alarm service per input.
std::string ServiceIdIn(const std::string& dir, const std::string& type, int nth) {
  std::string text;
  if (!siminstall::ReadWholeFile(dir + "/Public/Device.xml", 1U << 20, &text)) return std::string();
  std::string::size_type at = 0;
  for (int i = 0; i < nth; ++i) {
    at = text.find("<serviceType>" + type + "</serviceType>", i == 0 ? 0 : at + 1);
    if (at == std::string::npos) return std::string();
  }
  const std::string::size_type open = text.find("<serviceId>", at);
  const std::string::size_type close = open == std::string::npos ? open : text.find("</serviceId>", open);
  return close == std::string::npos ? std::string() : text.substr(open + 11, close - open - 11);
}

// The "SYS_NvrAssoc" rows of the system manager's store in `dir`, as (device, recorder) pairs.
std::vector<std::pair<std::string, std::string>> NvrAssociations(const std::string& dir) {
  sm::SmStore store(dir);
  return store.Read([](sm::SmConnection& db) {
    std::vector<std::pair<std::string, std::string>> rows;
    sm::SmStatement s(db, "SELECT udn, value FROM attributes WHERE name = 'SYS_NvrAssoc' ORDER BY udn;");
    while (s.Step()) rows.emplace_back(s.Text(0), s.Text(1));
    return rows;
  });
}

// The mail server and PTZ lock rows of the system manager's store in `dir`, by name.
std::vector<std::pair<std::string, std::string>> SysConfigRows(const std::string& dir) {
  sm::SmStore store(dir);
  return store.Read([](sm::SmConnection& db) {
    std::vector<std::pair<std::string, std::string>> rows;
    sm::SmStatement s(db,
                      "SELECT name, value FROM sys_config WHERE name IN"
                      " ('SYS_CFG_PTZLockCB', 'SYS_CFG_PTZLockTime', 'SYS_CFG_SmtpAddr') ORDER BY name;");
    while (s.Step()) rows.emplace_back(s.Text(0), s.Text(1));
    return rows;
  });
}

std::string NvrAssoc(const std::string& dir, const std::string& udn) {
  for (const auto& row : NvrAssociations(dir))
    if (row.first == udn) return row.second;
  return std::string();
}

class SimInstallRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Devices announce on SSDP's 1900 and the arbiter delivers on a fixed
    // group: a network of the case's own, so that cases side by side never meet.
    if (!zttest::EnterPrivateNetwork() || std::system("ip route add 224.0.0.0/4 dev lo 2>/dev/null") != 0) {
      GTEST_SKIP() << "no private network namespace here (needs root)";
    }
  }
  // The launcher's table as it prints it on `fd`, up to the console environment's line, its last
  // (at most 150 s).
  static std::string ReadTable(int fd) {
    siminstall::Child reader;
    reader.readFd = fd;
    std::string table;
    std::string line;
    while (
        siminstall::ReadLine(&reader, std::chrono::steady_clock::now() + std::chrono::seconds(150), &line)) {
      table += line + "\n";
      if (line.rfind("Console environment: ", 0) == 0) break;
    }
    return table;
  }
};

TEST_F(SimInstallRoadTest,
       TheLauncherRunsTheDefaultInstallationListsEveryDeviceOnlineAndRestartsADeviceThatAsks) {
  zttest::TempDir root("siminstroot");
  const std::string program = SIMTEST_LAUNCHER;
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  // What the launcher says of its children.
  const int said = ::open(root.Path("launcher.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(said, 0);
  const pid_t launcher = ::fork();
  if (launcher == 0) {
    ::dup2(out[1], 1);
    ::dup2(said, 2);
    // Started where no catalogues are, as from any directory but the checkout's top.
    if (::chdir(root.Path().c_str()) != 0) ::_exit(126);
    ::execl(program.c_str(), program.c_str(), "--default", "--root", root.Path().c_str(), nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(said);
  ASSERT_GT(launcher, 0);
  const std::string table = ReadTable(out[0]);
  ASSERT_NE(table.find("Console environment: " + root.Path() + "/console.env"), std::string::npos) << table;
  for (const char* part :
       {"Camera 1", "Camera 2", "Camera 3", "Alarm array", "Recorder", "rtsp://127.0.0.1:8554/cam1",
        "rtsp://127.0.0.1:8554/cam3", "/SystemManager/Private/initial-admin-password"}) {
    EXPECT_NE(table.find(part), std::string::npos) << part << "\n" << table;
  }
  // Standard output is the table alone: its heading, the system manager, the RTSP server and the
  // five devices, then the three lines naming the files and the export drive; a child's line there
  // would be one more.
  EXPECT_EQ(table.rfind("device ", 0), 0U) << table;
  EXPECT_NE(table.find("Export drive: " + root.Path() + "/ExportDrive\n"), std::string::npos) << table;
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 11) << table;
  std::string env;
  ASSERT_TRUE(siminstall::ReadWholeFile(root.Path("console.env"), 4096, &env));
  EXPECT_NE(env.find("VARNO_SM_NET_CONFIG='127.0.0.1:60000'"), std::string::npos) << env;
  EXPECT_NE(env.find("VARNO_UPNP_NET_CONFIG='127.0.0.1'"), std::string::npos) << env;
  // The default recorder records every camera: each of the three knows it, and only they do.
  const std::vector<std::pair<std::string, std::string>> associations =
      NvrAssociations(root.Path("SystemManager"));
  ASSERT_EQ(associations.size(), 3U);
  for (const auto& a : associations) EXPECT_EQ(a.second, associations.front().second) << a.first;
  EXPECT_NE(associations.front().first, associations.front().second);
  // The recorder's table holds its recordings of the three cameras under their UDNs, an open one among
  // them.
  std::string recordings;
  ASSERT_TRUE(siminstall::ReadWholeFile(root.Path("devices/recorder-1/Recordings.xml"), 65536, &recordings));
  for (const auto& a : associations)
    EXPECT_NE(recordings.find("camera=\"" + a.first + "\""), std::string::npos) << recordings;
  EXPECT_NE(recordings.find("end=\"\""), std::string::npos) << recordings;

  const std::string status = program + " status --root " + root.Path() + " 2>&1";
  std::string listed;
  bool answered = false;
  const bool online = WaitFor(
      [&] {
        listed = zttest::RunCommand(status, &answered);
        std::size_t lines = 0;
        for (std::string::size_type at = listed.find(" online\n"); at != std::string::npos;
             at = listed.find(" online\n", at + 1)) {
          ++lines;
        }
        return answered && lines == 5;
      },
      120);
  EXPECT_TRUE(answered) << "status exits 0 when the system manager answers\n" << listed;
  EXPECT_TRUE(online) << listed;
  // The children's lines are worded from the catalogues, never bare message numbers; only the
  // launcher's own first line is, which its libraries write as they load, before it can say where
  // its catalogues are.
  std::string children;
  ASSERT_TRUE(siminstall::ReadWholeFile(root.Path("launcher.log"), 64 << 20, &children));
  const std::regex writer(R"(^([A-Za-z]+)\[[0-9]+\] )");
  std::string current;
  std::istringstream lines(children);
  for (std::string line; std::getline(lines, line);) {
    std::smatch who;
    if (std::regex_search(line, who, writer)) current = who[1];
    if (line.find("FileId(") != std::string::npos) EXPECT_EQ(current, "SimInstall") << line;
  }

  // A restart asked of a device ends it with 10: the launcher starts it again, and it comes back.
  const std::string::size_type row = table.find("\nCamera 3 ");
  const std::string::size_type address = row == std::string::npos ? row : table.find(" 127.0.0.1:", row);
  ASSERT_NE(address, std::string::npos) << table;
  const int port = static_cast<int>(std::strtol(table.c_str() + address + 11, nullptr, 10));
  // Signed by a control point whose key the system manager holds: devices take nothing else.
  siminstall::RunRecord record;
  std::string recordError;
  ASSERT_TRUE(siminstall::ReadRunRecord(root.Path(), &record, &recordError)) << recordError;
  const std::string udn = record.smUdn;
  ASSERT_EQ(udn.rfind("uuid:", 0), 0U) << udn;
  // The installation file's stored configuration is in the store before the console comes.
  EXPECT_EQ(
      SysConfigRows(root.Path("SystemManager")),
      (std::vector<std::pair<std::string, std::string>>{
          {"SYS_CFG_PTZLockCB", "1"}, {"SYS_CFG_PTZLockTime", "45"}, {"SYS_CFG_SmtpAddr", "127.0.0.1"}}));
  Road road;
  ASSERT_NO_FATAL_FAILURE(
      road.Connect("127.0.0.1:60000", udn, "http://127.0.0.1:60001/SystemManagerDevice.xml"));
  // The base device's software update service answers from the manifest the layout wrote: its
  // package version, without the modules.
  std::string modules =
      smtest::SoapRequest(port, "/base/SoftwareUpdate-1/control",
                          "urn:schemas-varno-com:service:SoftwareUpdate:1", "GetModules", "");
  ZentorrControlPoint::security.InsertSecurityPragma(modules);
  const std::string catalog = smtest::Exchange("127.0.0.1", port, modules);
  EXPECT_NE(catalog.find("200 OK"), std::string::npos) << catalog.substr(0, 300);
  EXPECT_NE(
      catalog.find(std::string("<packageVersion>") + siminstall::kSimPackageVersion + "</packageVersion>"),
      std::string::npos)
      << catalog;
  EXPECT_NE(catalog.find("<modules></modules>"), std::string::npos) << catalog;
  std::string request = smtest::SoapRequest(port, "/base/VarnoConfiguration-1/control",
                                            "urn:schemas-varno-com:service:VarnoConfiguration:1", "Restart",
                                            "<modelName></modelName>");
  ZentorrControlPoint::security.InsertSecurityPragma(request);
  const std::string reply = smtest::Exchange("127.0.0.1", port, request);
  EXPECT_NE(reply.find("200 OK"), std::string::npos) << reply.substr(0, 300);
  std::string log;
  EXPECT_TRUE(WaitFor(
      [&] {
        siminstall::ReadWholeFile(root.Path("launcher.log"), 1U << 20, &log);
        return log.find("Camera 3 is ready again") != std::string::npos;
      },
      90))
      << log;
  EXPECT_NE(log.find("Camera 3 restarts"), std::string::npos) << log;
  // The cameras' analytics service prints its banner at every start, the restart's included.
  EXPECT_EQ(log.find("********"), std::string::npos) << log;
  EXPECT_TRUE(WaitFor(
      [&] {
        listed = zttest::RunCommand(status, &answered);
        return answered && listed.find("Camera 3 ") != std::string::npos &&
               listed.find(" offline\n") == std::string::npos &&
               listed.find(" unknown\n") == std::string::npos;
      },
      120))
      << listed;

  // The recorder refuses playback and disappears on the launcher's commands; a camera does neither.
  // The answer is standard output; the usage goes to standard error.
  const std::string at = " --root " + root.Path() + " 2>/dev/null";
  const std::string atUsage = " --root " + root.Path() + " 2>&1";
  bool refused = false;
  EXPECT_EQ(zttest::RunCommand(program + " play Recorder refuse on" + at, &refused), "ok\n");
  EXPECT_TRUE(refused);
  for (const char* wrong :
       {" play Recorder refuse maybe", " play Recorder refuse", " play Recorder allow on", " vanish",
        " vanish Recorder Recorder", " ask 'Camera 1'", " ask 'Camera 1' vanish", " ask 'Camera 1' '?'",
        " ask 'Camera 1' position? scripts?"}) {
    bool ran = true;
    const std::string said = zttest::RunCommand(program + wrong + atUsage, &ran);
    EXPECT_FALSE(ran) << wrong;
    EXPECT_NE(said.find("usage: SimInstall"), std::string::npos) << wrong << "\n" << said;
  }
  // A device's questions tell its state; a question it does not know is answered "error".
  for (const auto& [question, answer, known] : std::vector<std::tuple<std::string, std::string, bool>>{
           {"'Camera 1' scripts?", "scripts\n", true}, {"Recorder relaybank?", "error\n", false}}) {
    bool ran = !known;
    EXPECT_EQ(zttest::RunCommand(program + " ask " + question + at, &ran), answer) << question;
    EXPECT_EQ(ran, known) << question;
  }
  bool cameraVanished = true;
  EXPECT_EQ(zttest::RunCommand(program + " vanish 'Camera 1'" + at, &cameraVanished), "error\n");
  EXPECT_FALSE(cameraVanished);
  bool vanished = false;
  EXPECT_EQ(zttest::RunCommand(program + " vanish Recorder" + at, &vanished), "ok\n");
  EXPECT_TRUE(vanished);
  EXPECT_TRUE(WaitFor(
      [&] {
        siminstall::ReadWholeFile(root.Path("launcher.log"), 1U << 20, &log);
        return log.find("Recorder ended with exit code 0: it stays down") != std::string::npos;
      },
      60))
      << log;

  // "stop" ends the launcher, which ends its children.
  bool stopped = false;
  const std::string stopSaid =
      zttest::RunCommand(program + " stop --root " + root.Path() + " 2>&1", &stopped);
  EXPECT_TRUE(stopped) << stopSaid;
  int statusCode = -1;
  ASSERT_EQ(::waitpid(launcher, &statusCode, 0), launcher);
  EXPECT_TRUE(WIFEXITED(statusCode) && WEXITSTATUS(statusCode) == 0) << statusCode;
  ::close(out[0]);
  bool again = true;
  zttest::RunCommand(status, &again);
  EXPECT_FALSE(again) << "no run is left to report on";
}

// The scale installation's records are in the store before the table is printed, beside the
// administrator the system manager's first start made; its arrays' inputs are there to be raised.
TEST_F(SimInstallRoadTest, TheLauncherRunsTheScaleInstallationWithItsRecordsInTheStore) {
  zttest::TempDir root("siminstscale");
  const std::string program = SIMTEST_LAUNCHER;
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  const pid_t launcher = ::fork();
  if (launcher == 0) {
    ::dup2(out[1], 1);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 2);
    ::execl(program.c_str(), program.c_str(), "--scale", "--root", root.Path().c_str(), nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  ASSERT_GT(launcher, 0);
  const std::string table = ReadTable(out[0]);
  EXPECT_NE(table.find("Record-only (no process): 10000 devices, 2000 users\n"), std::string::npos) << table;
  EXPECT_NE(table.find("Alarm array 16 "), std::string::npos) << table;
  const auto count = [&](const auto& sql) {
    sm::SmStore store(root.Path("SystemManager"));
    return store.Read([&](sm::SmConnection& db) {
      sm::SmStatement s(db, sql);
      return s.Step() ? s.Int(0) : std::int64_t{-1};
    });
  };
  EXPECT_EQ(count("SELECT COUNT(*) FROM devices WHERE state = 3 AND udn LIKE 'uuid:5ca1ed00-%';"), 10000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE name LIKE 'operator%' OR name LIKE 'viewer%';"), 2000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM users JOIN role_users ON user_id = id WHERE name = 'admin';"), 1);
  EXPECT_EQ(::access(root.Path("SystemManager/Private/initial-admin-password").c_str(), R_OK), 0);
  bool raised = false;
  const std::string said =
      zttest::RunCommand(program + " alarm 'Alarm array 16' 40 on --root " + root.Path() + " 2>&1", &raised);
  EXPECT_TRUE(raised) << said;
  bool stopped = false;
  const std::string stopSaid =
      zttest::RunCommand(program + " stop --root " + root.Path() + " 2>&1", &stopped);
  EXPECT_TRUE(stopped) << stopSaid;
  int status = 0;
  ASSERT_EQ(::waitpid(launcher, &status, 0), launcher);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::close(out[0]);
}

TEST_F(SimInstallRoadTest, ALauncherWhoseSystemManagerCannotListenSaysWhereAndWritesNoConsoleEnvironment) {
  // The key registration port, taken by someone else.
  const int taken = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(taken, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(60000);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(taken, 1), 0);
  zttest::TempDir root("siminstroot");
  bool ran = true;
  const std::string said =
      zttest::RunCommand(std::string(SIMTEST_LAUNCHER) + " --default --root " + root.Path() + " 2>&1", &ran);
  ::close(taken);
  EXPECT_FALSE(ran) << said;
  EXPECT_NE(said.find("SimInstall: the system manager ended before it said it was ready (it listens on "
                      "127.0.0.1:60000, 60001 and 59876)"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("Console environment: "), std::string::npos) << said;
  EXPECT_NE(::access(root.Path("console.env").c_str(), F_OK), 0);
}

TEST_F(SimInstallRoadTest, AStoppedDeviceGoesOfflineInTheRegistry) {
  simtest::SimInstallation installation;
  simtest::SimInstallation::Options options;
  options.devices = {Planned(PlannedDevice::Kind::Camera, "Caméra Süd", "jpeg"),
                     Planned(PlannedDevice::Kind::Recorder, "Recorder")};
  ASSERT_TRUE(installation.Start(options)) << installation.Error();
  Road road;
  ASSERT_NO_FATAL_FAILURE(road.Connect(installation));
  auto& devices = installation.Devices();
  for (auto& d : devices) {
    EXPECT_TRUE(WaitFor([&] { return road.State(d.udn) == 2; }, 90)) << d.plan.name << " came online";
  }
  const int status = installation.StopDevice(0);
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_TRUE(WaitFor([&] { return road.State(devices[0].udn) == 3; }, 60))
      << "the stopped camera's bye-bye was heard";
  EXPECT_EQ(road.State(devices[1].udn), 2) << "the recorder stays online";
  // The camera knows its recorder; the recorder is associated with nothing.
  EXPECT_EQ(NvrAssoc(installation.Sm().Dir(), devices[0].udn), devices[1].udn);
  EXPECT_EQ(NvrAssoc(installation.Sm().Dir(), devices[1].udn), "");
}

// The registry fetches a description only from the address that reported it: a camera on an
// address of its own beside the system manager's reports from that address and comes online.
TEST_F(SimInstallRoadTest, ACameraOnAnAddressOfItsOwnComesOnlineInTheRegistry) {
  simtest::SimInstallation installation;
  simtest::SimInstallation::Options options;
  PlannedDevice own = Planned(PlannedDevice::Kind::Camera, "IP Camera", "jpeg");
  own.address = "127.0.0.20";
  options.devices = {own, Planned(PlannedDevice::Kind::Camera, "Camera", "jpeg")};
  ASSERT_TRUE(installation.Start(options)) << installation.Error();
  Road road;
  ASSERT_NO_FATAL_FAILURE(road.Connect(installation));
  auto& devices = installation.Devices();
  EXPECT_NE(devices[0].descriptionUrl.find("//127.0.0.20:"), std::string::npos) << devices[0].descriptionUrl;
  for (auto& d : devices) {
    EXPECT_TRUE(WaitFor([&] { return road.State(d.udn) == 2; }, 90)) << d.plan.name << " came online";
  }
}

TEST_F(SimInstallRoadTest, ARelaunchedInstallationListsEachDeviceOnceAndALaunchOverARunningOneIsRefused) {
  simtest::SimInstallation installation;
  simtest::SimInstallation::Options options;
  options.systemManager = false;
  options.devices = {Planned(PlannedDevice::Kind::Camera, "Camera", "jpeg")};
  ASSERT_TRUE(installation.Start(options)) << installation.Error();
  const pid_t first = installation.Devices().at(0).child.pid;
  EXPECT_FALSE(installation.Launch(options)) << "a second launch over running devices";
  ASSERT_EQ(installation.Devices().size(), 1U);
  EXPECT_EQ(installation.Devices()[0].child.pid, first) << "the running device is still the one tracked";
  installation.Stop();
  ASSERT_TRUE(installation.Start(options)) << installation.Error();
  ASSERT_EQ(installation.Devices().size(), 1U);
  EXPECT_GT(installation.Devices()[0].child.pid, 0);
  EXPECT_FALSE(installation.Devices()[0].udn.empty());
}

TEST_F(SimInstallRoadTest, AnAlarmRaisedThroughTheControlSocketReachesASubscriberThroughTheArbiter) {
  simtest::SimInstallation installation;
  simtest::SimInstallation::Options options;
  options.devices = {Planned(PlannedDevice::Kind::AlarmArray, "Alarm array")};
  ASSERT_TRUE(installation.Start(options)) << installation.Error();
  simtest::Device& device = installation.Devices()[0];
  const std::string serviceId = ServiceIdIn(device.dir, kAlarmControlType, 3);
  ASSERT_FALSE(serviceId.empty()) << "no third AlarmControl service in " << device.dir
                                  << "/Public/Device.xml";

  Probe probe;
  Road road;
  ASSERT_NO_FATAL_FAILURE(road.Connect(installation));
  ASSERT_TRUE(WaitFor([&] { return road.State(device.udn) == 2; }, 90)) << "the array came online";
  IEventArbitrationAgent* arbitration = road.Arbitration();
  ASSERT_NE(arbitration, nullptr);
  arbitration->SetIEventPtr(&probe);
  ASSERT_EQ(arbitration->ListenNotificationMultiCast("239.255.255.250", 2902), 1);
  std::string sid;
  try {
    arbitration->SubscribeToEventSync("httpmu://239.255.255.250:2902/", device.udn + "/" + serviceId, 600, 1,
                                      sid);
  } catch (CRkException& e) {
    FAIL() << e.ToStr("exception");
  }
  ASSERT_FALSE(sid.empty());
  // The initial event may come first; the raised input's event must come after it.
  WaitFor([&] { return !probe.Sids().empty(); }, 10);
  const std::size_t before = probe.Sids().size();
  EXPECT_EQ(installation.Control(0, "alarm 3 on"), "ok") << installation.Error();
  EXPECT_EQ(installation.Control(0, "alarm 3?"), "on");
  EXPECT_TRUE(WaitFor([&] { return probe.Sids().size() > before; }, 30)) << "the arbiter relayed the alarm";
  const std::vector<std::string> sids = probe.Sids();
  for (const std::string& s : sids) EXPECT_EQ(s, sid);
  EXPECT_EQ(installation.Control(0, "no such command"), "error");
  arbitration->UnsubscribeFromEventSync(sid);
}

TEST_F(SimInstallRoadTest, TheVideoOutputAgentConnectsToEachCameraAndFfprobeAndOurReceiverReadItsStream) {
  struct Camera {
    const char* name;
    const char* codec;
    const char* probed;  // ffprobe's codec name
    const char* raw;     // ffprobe's format of the codec's bare stream, as our receiver delivers it
    int codecId;         // the receiver's "input_codec_id"
    // The buffers read from our receiver: enough for a key picture, which alone brings the picture
    // size, whatever point of the running stream the receiver joins (the prober's session may
    // still be closing). One picture is one buffer but in H.264, whose receiver hands out each
    // slice and each access unit delimiter as a buffer of its own: a key picture comes every
    // second (25 pictures) in up to 11 slices here.
    int buffers;
  };
  const Camera cameras[] = {{"Camera 1", "h264", "h264", "h264", 2, 300},
                            {"Camera 2", "mpeg4", "mpeg4", "m4v", 1, 30},
                            {"Camera 3", "jpeg", "mjpeg", "mjpeg", 4, 30}};
  zttest::TempDir received("simreceived");
  simtest::SimInstallation installation;
  simtest::SimInstallation::Options options;
  for (const Camera& c : cameras)
    options.devices.push_back(Planned(PlannedDevice::Kind::Camera, c.name, c.codec));
  options.devices[0].ptz = true;
  ASSERT_TRUE(installation.Start(options)) << installation.Error();
  Road road;
  ASSERT_NO_FATAL_FAILURE(road.Connect(installation));
  bool probes = false;
  zttest::RunCommand("command -v ffprobe", &probes);
  for (std::size_t i = 0; i < 3; ++i) {
    simtest::Device& device = installation.Devices()[i];
    SCOPED_TRACE(device.plan.name);
    IMediaOutputAgent* agent =
        road.AgentOf<IMediaOutputAgent>(device, kVideoOutputType, IMediaOutputAgent::Guid());
    ASSERT_NE(agent, nullptr);
    Held<StreamParameters> asked(new StreamParameters());
    Held<StreamParameters> reply(new StreamParameters());
    // The device takes requests once it holds the test's key: the first may come before that.
    std::string fault;
    ASSERT_TRUE(WaitFor(
        [&] {
          try {
            agent->ConnectSync(asked.ptr, reply.ptr);
            return true;
          } catch (CRkException& e) {
            fault = e.ToStr("exception");
            return false;
          }
        },
        60))
        << fault;
    const std::string url = reply->GetTransportURL();
    EXPECT_EQ(url, device.rtspUrl);
    EXPECT_FALSE(reply->GetSessionId().empty());
    Held<VideoQuality> quality(reply->GetVideoQuality());
    ASSERT_NE(quality.ptr, nullptr);
    EXPECT_EQ(quality->GetResolutionWidth(), 640u);
    EXPECT_EQ(quality->GetResolutionHeight(), 480u);
    if (probes) {
      // A reader that joins a camera's running stream starts between key frames, and ffprobe's
      // decoder says so on its error output: the verdict is what it prints on its own output.
      const std::string errors = received.Path(std::string(cameras[i].codec) + ".err");
      auto errorText = [&] {
        std::ifstream in(errors);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      };
      bool ran = false;
      std::string probed = zttest::RunCommand(
          "timeout 40 ffprobe -v error -rtsp_transport tcp -select_streams v:0 "
          "-show_entries stream=codec_name,width,height -of csv=p=0 '" +
              url + "' 2>'" + errors + "'",
          &ran);
      while (!probed.empty() && (probed.back() == '\n' || probed.back() == '\r')) probed.pop_back();
      EXPECT_TRUE(ran);
      EXPECT_EQ(probed, std::string(cameras[i].probed) + ",640,480") << errorText();
      // Our receiver plug-in on the same URL: its first buffers, one after another, are the codec's
      // bare stream, which ffprobe reads back for the codec and the picture size.
      const std::string file = received.Path(std::string(cameras[i].codec) + ".out");
      const std::string buffers = std::to_string(cameras[i].buffers);
      std::string said = zttest::RunCommand(
          "timeout 60 '" SIMTEST_RECEIVER_PROBE "' '" + url + "' '" + file + "' " + buffers + " 2>&1", &ran);
      EXPECT_TRUE(ran) << said;
      EXPECT_NE(said.find("codec=" + std::to_string(cameras[i].codecId) + " buffers=" + buffers + "\n"),
                std::string::npos)
          << said;
      probed = zttest::RunCommand("ffprobe -v error -f " + std::string(cameras[i].raw) +
                                      " -show_entries stream=codec_name,width,height -of csv=p=0 '" + file +
                                      "' 2>'" + errors + "'",
                                  &ran);
      while (!probed.empty() && (probed.back() == '\n' || probed.back() == '\r')) probed.pop_back();
      EXPECT_TRUE(ran);
      EXPECT_EQ(probed, std::string(cameras[i].probed) + ",640,480") << errorText();
    }
    agent->DisconnectSync(reply->GetSessionId().c_str());
  }
  if (!probes) GTEST_SKIP() << "ffprobe (ffmpeg) is not installed: the streams were not read";
}

TEST_F(SimInstallRoadTest, TheRecorderKeepsAScheduleEntryWrittenThroughTheRecordingScheduleAgent) {
  simtest::SimInstallation installation;
  simtest::SimInstallation::Options options;
  options.devices = {Planned(PlannedDevice::Kind::Recorder, "Recorder")};
  ASSERT_TRUE(installation.Start(options)) << installation.Error();
  Road road;
  ASSERT_NO_FATAL_FAILURE(road.Connect(installation));
  IRecordingScheduleAgent* agent = road.AgentOf<IRecordingScheduleAgent>(
      installation.Devices()[0], kRecordingScheduleType, IRecordingScheduleAgent::Guid());
  ASSERT_NE(agent, nullptr);

  Held<ScheduleEntry> entry(new ScheduleEntry());
  entry->SetEntryGroup("nights");
  entry->SetStartDate("2026-01-01");
  entry->SetEndDate("2026-12-31");
  entry->SetDailyStartTime("22:00:00");
  entry->SetDailyEndTime("06:00:00");
  entry->AddDayOfWeek("Monday");
  entry->AddDayOfWeek("Friday");
  unsigned int number = 0;
  std::string fault;
  ASSERT_TRUE(WaitFor(
      [&] {
        try {
          agent->AddScheduleEntrySync(entry.ptr, &number, 30);
          return true;
        } catch (CRkException& e) {
          fault = e.ToStr("exception");
          return false;
        }
      },
      60))
      << fault;
  EXPECT_GT(number, 0u);
  Held<ScheduleEntry> other(new ScheduleEntry());
  other->SetEntryGroup("weekends");
  other->AddDayOfWeek("Sunday");
  unsigned int otherNumber = 0;
  agent->AddScheduleEntrySync(other.ptr, &otherNumber, 30);
  EXPECT_NE(otherNumber, number);

  // Read back by its group: the other group's entry stays out.
  Held<ScheduleQuery> query(new ScheduleQuery());
  query->SetEntryGroup("nights");
  Held<RecordSchedule> schedule(new RecordSchedule());
  agent->QueryScheduleSync(query.ptr, schedule.ptr, 30);
  ASSERT_EQ(schedule->GetNumberOfEntries(), 1);
  Held<ScheduleEntry> kept(schedule->GetEntry(0));
  ASSERT_NE(kept.ptr, nullptr);
  EXPECT_EQ(kept->GetEntryNumber(), number);
  EXPECT_EQ(kept->GetEntryGroup(), "nights");
  EXPECT_EQ(kept->GetStartDate(), "2026-01-01");
  EXPECT_EQ(kept->GetEndDate(), "2026-12-31");
  EXPECT_EQ(kept->GetDailyStartTime(), "22:00:00");
  EXPECT_EQ(kept->GetDailyEndTime(), "06:00:00");
  StringList* days = kept->GetDaysOfWeek();
  ASSERT_NE(days, nullptr);
  ASSERT_EQ(days->GetLength(), 2);
  EXPECT_EQ(days->GetItem(0), "Monday");
  EXPECT_EQ(days->GetItem(1), "Friday");

  // A deleted entry is gone from the recorder's schedule.
  agent->DeleteScheduleEntrySync(number, 30);
  Held<ScheduleQuery> all(new ScheduleQuery());
  Held<RecordSchedule> left(new RecordSchedule());
  agent->QueryScheduleSync(all.ptr, left.ptr, 30);
  ASSERT_EQ(left->GetNumberOfEntries(), 1);
  Held<ScheduleEntry> remaining(left->GetEntry(0));
  EXPECT_EQ(remaining->GetEntryGroup(), "weekends");
}

TEST(SimInstallAnnouncementTest, GssdpDiscoverListsEveryDeviceOfTheNamespace) {
  bool found = false;
  zttest::RunCommand("command -v gssdp-discover", &found);
  if (!found) GTEST_SKIP() << "gssdp-discover is not installed (gupnp-tools): the listing was not read";
  zttest::EnterPrivateNetwork();
  zttest::Netns net;
  if (!net.Create()) GTEST_SKIP() << "no network namespace (needs root)";
  simtest::SimInstallation installation;
  simtest::SimInstallation::Options options;
  options.prefix = net.InNamespace({});
  options.address = net.peerIp;
  ASSERT_TRUE(installation.Start(options)) << installation.Error();
  bool ran = false;
  std::string listed;
  bool all = WaitFor(
      [&] {
        listed += zttest::RunCommand("gssdp-discover -i " + net.hostIf + " -m available -n 5 2>&1", &ran);
        for (const auto& d : installation.Devices()) {
          if (listed.find(d.udn) == std::string::npos) return false;
        }
        return true;
      },
      90);
  EXPECT_TRUE(all) << listed;
  for (const char* type :
       {"urn:schemas-varno-com:device:Camera:1", "urn:schemas-varno-com:device:AlarmArray:1",
        "urn:schemas-varno-com:device:RelayArray:1", "urn:schemas-varno-com:device:NetworkVideoRecorder:1"}) {
    EXPECT_NE(listed.find(type), std::string::npos) << type;
  }
}

}  // namespace
