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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

extern char** environ;

using namespace sdktest;

namespace {

bool HaveTool(const char* name) {
  std::string path = std::string("/usr/bin/") + name;
  return access(path.c_str(), X_OK) == 0;
}

/// The environment of this process with `extra` ("NAME=value") set.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> env = extra;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& x : extra)
      replaced = replaced || entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    if (!replaced) env.push_back(entry);
  }
  return env;
}

/// Runs a program (with `extraEnv` added to its environment) with its output
/// in a pipe, and keeps the lines that hold one of `wanted`: the tools print
/// what they see of every process's devices on lo, and only this test's lines
/// are kept. Stops it when `done` says so of the kept lines or after
/// `seconds`; `tick` is called with them between reads.
std::string RunTool(std::vector<std::string> args, const std::vector<std::string>& extraEnv,
                    const std::vector<std::string>& wanted, int seconds,
                    const std::function<bool(const std::string&)>& done,
                    const std::function<void(const std::string&)>& tick = nullptr) {
  // Longer lines are none of the tools' lines about our device.
  constexpr size_t kMaxLine = 64 * 1024;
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
  std::vector<std::string> env = EnvironmentWith(extraEnv);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  pid_t pid = -1;
  int r = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string kept;
  if (r == 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string line;
    bool overlong = false;
    char buf[4096];
    while (!done(kept) && std::chrono::steady_clock::now() < deadline) {
      if (tick) tick(kept);
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] != '\n') {
          if (line.size() < kMaxLine) {
            line += buf[i];
          } else {
            overlong = true;
          }
          continue;
        }
        bool ours = false;
        for (const auto& w : wanted) ours = ours || line.find(w) != std::string::npos;
        if (ours && !overlong) kept += line + "\n";
        line.clear();
        overlong = false;
      }
    }
    kill(pid, SIGTERM);
    // The tool unsubscribes as it ends; one that does not end is killed.
    bool ended = false;
    for (int i = 0; i < 50 && !ended; ++i) {
      ended = waitpid(pid, nullptr, WNOHANG) == pid;
      if (!ended) usleep(100 * 1000);
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  close(fds[0]);
  return kept;
}

/// A subscription whose initial event the device holds back.
struct HeldSubscription {
  std::string udn, serviceId, sid;
};

struct PeerDevice {
  Recorder seen;
  UpnpDevice_Handle handle = -1;
  std::mutex lock;
  bool armed = false;  // subscriptions are accepted as they come
  std::vector<HeldSubscription> held;

  /// Accepts the subscriptions held so far and those still to come.
  void Arm() {
    std::vector<HeldSubscription> now;
    {
      std::lock_guard<std::mutex> g(lock);
      armed = true;
      now.swap(held);
    }
    for (auto& h : now) {
      Upnp_Subscription_Request req{};
      req.UDN = &h.udn[0];
      req.ServiceId = &h.serviceId[0];
      std::snprintf(req.Sid, sizeof req.Sid, "%s", h.sid.c_str());
      AcceptSubscription(handle, req, "initial-value", seen);
    }
  }
  bool Armed() {
    std::lock_guard<std::mutex> g(lock);
    return armed;
  }
};

// Accepts every subscription once armed: the tool may subscribe once per
// network context it keeps, and contexts come and go with the interfaces that
// parallel tests make.
int PeerDeviceCallback(Upnp_EventType type, void* event, void* cookie) {
  if (type != UPNP_EVENT_SUBSCRIPTION_REQUEST) return 0;
  auto* dev = static_cast<PeerDevice*>(cookie);
  auto* req = static_cast<Upnp_Subscription_Request*>(event);
  {
    std::lock_guard<std::mutex> g(dev->lock);
    if (!dev->armed) {
      dev->held.push_back({req->UDN, req->ServiceId, req->Sid});
      return 0;
    }
  }
  AcceptSubscription(dev->handle, *req, "initial-value", dev->seen);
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
    // A service id of this device alone: the tool names services by it.
    serviceId = std::string(kServiceId) + "-" + udn.substr(udn.size() - 12);
    dir = tmp.Path();
    ASSERT_FALSE(dir.empty());
    std::string description = Description(udn, NewUdn());
    const std::string sharedId = std::string("<serviceId>") + kServiceId + "</serviceId>";
    const size_t at = description.find(sharedId);
    ASSERT_NE(at, std::string::npos);
    description.replace(at, sharedId.size(), "<serviceId>" + serviceId + "</serviceId>");
    tmp.Write("desc.xml", description);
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
  std::string base, udn, serviceId, dir;
  PeerDevice device;
  UpnpDevice_Handle handle = -1;
};

}  // namespace

TEST_F(GupnpPeerTest, GssdpDiscoverSeesTypeAndLocation) {
  if (!HaveTool("gssdp-discover")) GTEST_SKIP() << "gupnp-tools not installed";
  const std::string usn = udn + "::" + kDeviceType;
  const std::string location = base + "/desc.xml";
  std::string out =
      RunTool({"/usr/bin/gssdp-discover", "-i", "lo", "-t", kDeviceType, "-n", "8"}, {}, {udn, location}, 10,
              [&](const std::string& o) {
                return o.find(usn) != std::string::npos && o.find(location) != std::string::npos;
              });
  EXPECT_NE(out.find(usn), std::string::npos) << out;
  EXPECT_NE(out.find(location), std::string::npos) << out;
}

TEST_F(GupnpPeerTest, EventDumperSubscribesAndPrintsOurEvents) {
  if (!HaveTool("gupnp-event-dumper")) GTEST_SKIP() << "gupnp-tools not installed";
  // The tool prints a service's events only once it has fetched and read the
  // service's description, which it does while it subscribes: an initial
  // event that comes earlier is answered and counted, but not printed. So
  // the device holds the initial events back until the tool's debug output
  // says it has read our description; the tool prints that and arms its
  // printing in one turn of its event loop, before it reads another NOTIFY.
  const std::string readDescription = "Got introspection for " + serviceId;
  const std::string ours = udn + "|" + serviceId + "|Value|";
  auto nextChange = std::chrono::steady_clock::now();
  auto tick = [&](const std::string& printed) {
    if (!device.Armed() && printed.find(readDescription) != std::string::npos) device.Arm();
    const auto now = std::chrono::steady_clock::now();
    if (now < nextChange ||
        device.seen.Count([](const Seen& s) { return s.type == UPNP_EVENT_SUBSCRIPTION_REQUEST; }) == 0) {
      return;
    }
    // Changes keep coming: an initial event that overtook the tool's reading
    // of our SUBSCRIBE answer is dropped by it, and it subscribes again at
    // the next change it sees.
    nextChange = now + std::chrono::milliseconds(300);
    NotifyValue(handle, udn, "changed-value", serviceId.c_str());
  };
  auto printedBoth = [&](const std::string& o) {
    const size_t initial = o.find(ours + "initial-value");
    return initial != std::string::npos && o.find(ours + "changed-value", initial) != std::string::npos;
  };
  std::string out = RunTool({"/usr/bin/gupnp-event-dumper"}, {"G_MESSAGES_DEBUG=all"}, {udn, serviceId}, 20,
                            printedBoth, tick);
  EXPECT_GT(device.seen.Count([](const Seen& s) { return s.type == UPNP_EVENT_SUBSCRIPTION_REQUEST; }), 0)
      << out;
  EXPECT_TRUE(printedBoth(out)) << out;
}
