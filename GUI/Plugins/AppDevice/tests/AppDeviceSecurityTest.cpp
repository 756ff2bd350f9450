// AppDeviceSecurityTest.cpp: the console device with its security on: an action runs only for a
// user that a verified signature stands behind and that the user rules let act; the device keeps its
// user check on by itself, also when the system manager goes.
#include "AppDevice.h"
#include "GuiTesting/GuiTestHost.h"
#include "HostTestSupport.h"
#include "System/Factory.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrPermissions.h"
#include "System/ZentorrSecurity.h"
#include "ZtTesting/SigningKeys.h"
#include "System/ZentorrService.h"
#include "ZtTesting/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <map>
#include <string>
#include <thread>

using namespace hosttest;

namespace {

constexpr const char* kConsoleType = "urn:schemas-varno-com:device:Console:1";
constexpr const char* kMonitorUdn = "uuid:console-sec-monitor-1";

constexpr const char* kSystemManagerType = "urn:schemas-varno-com:device:SystemManagerDevice:1";
constexpr const char* kOwnUdn = "uuid:console-sec-own";
constexpr const char* kPeerUdn = "uuid:console-sec-peer";

// Rules that let user 7 run anything, and user 9 at a lower priority, and nobody else: they stand in
// for the system manager's answer, so that only the runtime's check of the signer stands between a
// forged id and the service.
class AllowSeven : public IPermissionQuery {
 public:
  std::atomic<int> queries{0};
  std::atomic<bool> sevenLoggedIn{true};
  int GetPermission(const char* user, const char*, const char*, int* priority) override {
    ++queries;
    const std::string id = user;
    *priority = id == "7" && sevenLoggedIn.load() ? 2 : id == "9" ? 1 : -1;
    return 1;
  }
  int CheckPermission(int priority) override { return ZentorrPermissions::DefaultCheckPermission(priority); }
  int CheckPriority(int caller, int holder) override {
    return ZentorrPermissions::DefaultCheckPriority(caller, holder);
  }
};

// How many threads of this process bear `name`.
int ThreadsNamed(const std::string& name) {
  int n = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  while (dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
    std::string line;
    if (std::getline(comm, line) && line == name) ++n;
  }
  closedir(tasks);
  return n;
}

// The rules stay installed in the process's one check for as long as it lives.
AllowSeven& Rules() {
  static AllowSeven* rules = new AllowSeven();
  return *rules;
}

class ConsoleDeviceSecurityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    consoledevice::SetLoginRecheckForTest(Recheck());
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE)));
    ASSERT_TRUE(dir.Ok());
    // The console's tree, with the tests' echo service standing in for a monitor's service.
    const std::string monitor =
        Device("urn:schemas-varno-com:device:Monitor:1", kMonitorUdn, Service(kEchoType, kEchoId));
    const std::string path = dir.Write(
        "Public/Decoder.xml", Description(Device(kConsoleType, "uuid:console-sec-root", "", monitor)));
    device = CConsoleDevice::Instance();
    device->Create(path.c_str(), nullptr);
    ZentorrDevice* sub = device->GetSubDevice(kMonitorUdn, 1);
    ASSERT_NE(sub, nullptr);
    ZentorrService* service = sub->GetService(kEchoId, 0, 1);
    service->Start();
    service->Release(-1);
    sub->Release(-1);

    ZentorrSecurity& security = ZentorrControlPoint::security;
    zttest::UseOwnKeyAsPeers(security, kOwnUdn, kPeerUdn);
  }
  void TearDown() override {
    ZentorrSecurity::ClearVerifiedSender();
    ZentorrControlPoint::security.Reset();
    if (device != nullptr) {
      device->GetPermissions()->Disable(0);
      device->Free();
    }
    GuiTestHost::RunPostedEvents();
  }
  // Leaves on this thread the record of a message `signer` signed, as the SDK's server thread does
  // before the dispatch; null leaves the record of a message nobody verified.
  void SignedBy(const char* signer) {
    ZentorrSecurity::ClearVerifiedSender();
    if (signer == nullptr) return;
    ZentorrSecurity& security = ZentorrControlPoint::security;
    security.Disable();
    security.SetUUID(signer);
    std::string message = "POST /control HTTP/1.1\r\nHOST: 127.0.0.1\r\nCONTENT-LENGTH: 0\r\n\r\n";
    ASSERT_EQ(security.InsertSecurityPragma(message), 1);
    security.SetUUID(kOwnUdn);
    security.Enable(1);
    ASSERT_EQ(security.ValidateSecurityPragma(message.c_str()), 1);
  }
  // The monitor's action as a peer's request reaches the device: 0 when it ran, with what it said.
  // The echo service answers "Echo" and leaves any other action to the runtime's empty reply.
  int Run(const char* user, std::string* out, const char* action = "Echo") {
    UpnpActionRequest request;
    request.Create();
    request.SetDeviceUDN(kMonitorUdn);
    request.SetServiceID(kEchoId);
    request.SetActionName(action);
    request.CreateRequest(kEchoType, action);
    request.AddRequestArgument("In", "x");
    request.SetUserID(user);
    device->OnActionRequest(request);
    out->clear();
    request.GetResponseArgument("Out", *out);
    return request.GetErrorCode();
  }
  // How often the echo service ran `action` so far.
  int ServiceRuns(const std::string& action) const {
    int n = 0;
    for (const auto& line : log.Lines()) {
      if (line.first == 6 && line.second.rfind("echo action " + action + " ", 0) == 0) ++n;
    }
    return n;
  }
  struct Case {
    const char* signer;
    const char* user;
    bool runs;
    const char* action = "Echo";
  };
  void Expect(const Case& c) {
    SCOPED_TRACE(std::string(c.signer != nullptr ? c.signer : "unsigned") + " as '" + c.user + "' " +
                 c.action);
    SignedBy(c.signer);
    const int before = ServiceRuns(c.action);
    std::string out;
    const int code = Run(c.user, &out, c.action);
    EXPECT_EQ(code, c.runs ? 0 : 500);
    EXPECT_EQ(out, c.runs && std::string(c.action) == "Echo" ? "zt:x" : "");
    EXPECT_EQ(ServiceRuns(c.action) - before, c.runs ? 1 : 0);
  }

  virtual std::chrono::milliseconds Recheck() const { return std::chrono::seconds(30); }

  HostDir dir;
  zttest::LogCapture log;
  CConsoleDevice* device = nullptr;
};

class ConsoleDeviceLoginTest : public ConsoleDeviceSecurityTest {
 protected:
  std::chrono::milliseconds Recheck() const override { return std::chrono::milliseconds(300); }
};

// Without the system manager's answer nobody but the system login, and that only from a system
// key, drives the console.
TEST_F(ConsoleDeviceSecurityTest, TheDeviceChecksTheUserOfEveryActionOnItsOwn) {
  EXPECT_NE(device->GetPermissions()->IsEnabled(), 0);
  const Case kCases[] = {
      {nullptr, "7", false},  {nullptr, "0", false},  {nullptr, "", false}, {kPeerUdn, "", false},
      {kPeerUdn, "0", false}, {kPeerUdn, "7", false}, {kOwnUdn, "0", true},
  };
  for (const Case& c : kCases) Expect(c);
}

TEST_F(ConsoleDeviceSecurityTest, AUserActsOnlyWithTheRightTheRulesGive) {
  AllowSeven& rules = Rules();
  device->GetPermissions()->SetPermissionQuery(&rules);
  // A forged id is refused before it is even looked up.
  Expect({nullptr, "7", false});
  EXPECT_EQ(rules.queries.load(), 0);
  Expect({kPeerUdn, "7", true});
  Expect({kPeerUdn, "8", false});
  EXPECT_EQ(rules.queries.load(), 2);
}

// The system manager's bye-bye, which any host can send, and an arrival whose manager cannot be
// reached, leave the check on.
TEST_F(ConsoleDeviceSecurityTest, TheCheckStaysOnWhenTheSystemManagerComesAndGoes) {
  ZentorrPermissions* permissions = device->GetPermissions();
  device->OnSystemDeviceByeBye(kSystemManagerType, "uuid:console-sec-sm", "http://127.0.0.1:9/d.xml");
  EXPECT_NE(permissions->IsEnabled(), 0);
  Expect({kPeerUdn, "7", false});
  Expect({kOwnUdn, "0", true});
  device->OnSystemDeviceAlive(kSystemManagerType, "uuid:console-sec-sm", "http://127.0.0.1:9/d.xml");
  EXPECT_NE(permissions->IsEnabled(), 0);
  Expect({kPeerUdn, "7", false});
}

// An action that may change something is let through only on the manager's answer of the moment:
// right after the logout it is refused, long before the recheck (30 s here) drops the answers, while
// a read keeps the answer it was given until then. A live login is asked each time and passes.
TEST_F(ConsoleDeviceSecurityTest, ALoginThatHasEndedCannotChangeAnythingAtOnce) {
  AllowSeven& rules = Rules();
  device->GetPermissions()->SetPermissionQuery(&rules);
  const int asked = rules.queries.load();
  Expect({kPeerUdn, "7", true});
  Expect({kPeerUdn, "7", true});
  EXPECT_EQ(rules.queries.load() - asked, 2);
  Expect({kPeerUdn, "7", true, "GetEcho"});
  rules.sevenLoggedIn.store(false);
  Expect({kPeerUdn, "7", false});
  Expect({kPeerUdn, "7", false, "SetEcho"});
  Expect({kPeerUdn, "7", true, "GetEcho"});
  rules.sevenLoggedIn.store(true);
  Expect({kPeerUdn, "7", true});
}

// A read's answer is not kept for ever: once the login has ended, the user's reads are refused
// within the recheck.
TEST_F(ConsoleDeviceLoginTest, AReadOfALoginThatHasEndedStopsPassingAtTheRecheck) {
  AllowSeven& rules = Rules();
  device->GetPermissions()->SetPermissionQuery(&rules);
  Expect({kPeerUdn, "7", true, "GetEcho"});
  rules.sevenLoggedIn.store(false);
  int code = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (code == 0 && std::chrono::steady_clock::now() < until) {
    SignedBy(kPeerUdn);
    std::string out;
    code = Run("7", &out, "GetEcho");
    if (code == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(code, 500);
  rules.sevenLoggedIn.store(true);
}

// The recheck asks for the users again, but who holds an action keeps it: a user of lower priority
// does not take it over when the answers are dropped.
TEST_F(ConsoleDeviceLoginTest, TheRecheckLeavesTheHolderOfAnActionInPlace) {
  AllowSeven& rules = Rules();
  device->GetPermissions()->SetPermissionQuery(&rules);
  Expect({kPeerUdn, "7", true, "GetEcho"});
  Expect({kPeerUdn, "9", false, "GetEcho"});
  const int asked = rules.queries.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  Expect({kPeerUdn, "9", false, "GetEcho"});
  // The answers were dropped meanwhile: 9 was asked for again.
  EXPECT_GT(rules.queries.load(), asked);
}

// The recheck's code goes with the plug-in's library: the device's last release, which frees the
// tree without the device's own Free, ends it before the library can go.
TEST_F(ConsoleDeviceSecurityTest, TheRecheckEndsWithTheDevice) {
  EXPECT_EQ(ThreadsNamed(consoledevice::kLoginRecheckThread), 1);
  device->GetPermissions()->Disable(0);
  CConsoleDevice* last = device;
  device = nullptr;
  int count = last->RefCnt();
  for (int i = 0; i < 16 && count > 0; ++i) count = last->Release(-1);
  ASSERT_EQ(count, 0);
  EXPECT_EQ(ThreadsNamed(consoledevice::kLoginRecheckThread), 0);
}

}  // namespace
