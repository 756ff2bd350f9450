// GupnpPeerTest.cpp: Debian's gupnp tools, written by others, discover and subscribe to our device on lo.
#include "UpnpSdk.h"

#include "SdkTestUtil.h"
#include "ZtTesting/TempDir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

using namespace sdktest;

namespace {

bool HaveTool(const char* name) {
  std::string path = std::string("/usr/bin/") + name;
  return access(path.c_str(), X_OK) == 0;
}

/// Runs a program with its output in a pipe; stops it when `done` says so
/// or after `seconds`, and returns everything it printed.
std::string RunTool(std::vector<std::string> args, int seconds,
                    const std::function<bool(const std::string&)>& done,
                    const std::function<void()>& tick = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  pid_t pid = -1;
  int r = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  if (r == 0) {
    char buf[4096];
    for (int i = 0; i < seconds * 10 && !done(out); ++i) {
      if (tick) tick();
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  close(fds[0]);
  return out;
}

struct PeerDevice {
  Recorder seen;
  UpnpDevice_Handle handle = -1;
};

// Accepts every subscription: the tool may subscribe once per network
// context it keeps, and contexts come and go with the interfaces that
// parallel tests make.
int PeerDeviceCallback(Upnp_EventType type, void* event, void* cookie) {
  if (type == UPNP_EVENT_SUBSCRIPTION_REQUEST) {
    auto* dev = static_cast<PeerDevice*>(cookie);
    AcceptSubscription(dev->handle, *static_cast<Upnp_Subscription_Request*>(event), "initial-value",
                       dev->seen);
  }
  return 0;
}

const char* kScpd =
    "<?xml version=\"1.0\"?><scpd xmlns=\"urn:schemas-upnp-org:service-1-0\"><specVersion>"
    "<major>1</major><minor>0</minor></specVersion><actionList/><serviceStateTable>"
    "<stateVariable sendEvents=\"yes\"><name>Value</name><dataType>string</dataType>"
    "</stateVariable></serviceStateTable></scpd>";

class GupnpPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
    base = "http://127.0.0.1:" + std::to_string(UpnpGetServerPort());
    udn = NewUdn();
    dir = tmp.Path();
    ASSERT_FALSE(dir.empty());
    tmp.Write("desc.xml", Description(udn, NewUdn()));
    tmp.Write("scpd/Test.xml", kScpd);
    ASSERT_EQ(UpnpRegisterRootDevice((dir + "/desc.xml").c_str(), (base + "/desc.xml").c_str(), nullptr,
                                     PeerDeviceCallback, &device, &handle),
              UPNP_E_SUCCESS);
    device.handle = handle;
    ASSERT_EQ(UpnpSetWebServerRootDir(dir.c_str()), UPNP_E_SUCCESS);
    ASSERT_EQ(UpnpBeginAdvertising(handle, 60), UPNP_E_SUCCESS);
  }
  void TearDown() override {
    EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
    EXPECT_TRUE(tmp.Remove());
  }
  zttest::TempDir tmp{"upnpsdk"};
  std::string base, udn, dir;
  PeerDevice device;
  UpnpDevice_Handle handle = -1;
};

}  // namespace

TEST_F(GupnpPeerTest, GssdpDiscoverSeesTypeAndLocation) {
  if (!HaveTool("gssdp-discover")) GTEST_SKIP() << "gupnp-tools not installed";
  std::string usn = udn + "::" + kDeviceType;
  std::string out = RunTool(
      {"/usr/bin/gssdp-discover", "-i", "lo", "-t", kDeviceType, "-n", "8"}, 10, [&](const std::string& o) {
        return o.find(usn) != std::string::npos && o.find(base + "/desc.xml") != std::string::npos;
      });
  EXPECT_NE(out.find(usn), std::string::npos) << out;
  EXPECT_NE(out.find(base + "/desc.xml"), std::string::npos) << out;
}

TEST_F(GupnpPeerTest, EventDumperSubscribesAndPrintsOurEvents) {
  if (!HaveTool("gupnp-event-dumper")) GTEST_SKIP() << "gupnp-tools not installed";
  int ticks = 0;
  auto tick = [&] {
    bool subscribed =
        device.seen.Count([](const Seen& s) { return s.type == UPNP_EVENT_SUBSCRIPTION_REQUEST; }) > 0;
    if (!subscribed || ++ticks % 5 != 0 || ticks > 200) return;
    NotifyValue(handle, udn, "changed-value");
  };
  // The tool prints the events of every device it finds on lo, those of other
  // processes' test devices too: only the lines of this device count.
  const std::string ours = udn + "|" + kServiceId + "|Value|";
  std::string out = RunTool(
      {"/usr/bin/gupnp-event-dumper"}, 20,
      [&](const std::string& o) { return o.find(ours + "changed-value") != std::string::npos; }, tick);
  EXPECT_GT(device.seen.Count([](const Seen&) { return true; }), 0) << out;
  EXPECT_NE(out.find(ours + "initial-value"), std::string::npos) << out;
  EXPECT_NE(out.find(ours + "changed-value"), std::string::npos) << out;
}
