// EventReportingNetworkTest.cpp: a running device's event reporting against test event routers, pupnp and
// gupnp-tools.
#include "EventContainer.h"
#include "EventReporting.h"
#include "HostTestSupport.h"
#include "ServicesTestSupport.h"
#include "System/EventReportingConfig.h"
#include "System/LoggableEvent.h"
#include "System/SimHost.h"
#include "SystemLogAnswer.h"
#include "System/SimServiceManager.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrSecurity.h"
#include "ChildProcess.h"
#include "ZtTesting/LinePeer.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/Netns.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using eventreporting::EventReporting;
using servicestest::Held;

namespace {

constexpr const char* kUdn = "uuid:reporting-net";
constexpr const char* kType = "urn:schemas-varno-com:service:EventReporting:1";
constexpr const char* kId = "urn:varno-com:serviceId:EventReporting-1";
constexpr const char* kRouterType = "urn:schemas-varno-com:device:EventRouter:1";
constexpr const char* kLoggingType = "urn:schemas-varno-com:service:EventLogging:1";
constexpr const char* kLoggingId = "urn:varno-com:serviceId:EventLogging-1";

/// The working directory the process started in.
const std::string kStartDir = [] {
  char path[4096] = {0};
  return getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string();
}();

/// The words of one line the router printed.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

/// The log ids of a "LOGGED <sequence> <count> <remaining> <ids>" line.
std::vector<std::string> LoggedIds(const std::string& line) {
  const std::vector<std::string> words = Words(line);
  std::vector<std::string> ids;
  if (words.size() < 5) return ids;
  std::string::size_type at = 0;
  const std::string& all = words[4];
  while (at <= all.size()) {
    const std::string::size_type comma = all.find(',', at);
    ids.push_back(all.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return ids;
}

/// The tests' event router (EventRouterHost) in a process of its own, in
/// this process's network; its device directory is its own.
class Router {
 public:
  explicit Router(const std::string& udn) : m_dir("ztrouter") {
    m_dir.Write("Private/Libmap.xml",
                hosttest::ReadFile(std::string(ZT_TESTING_DEVICE_DIR) + "/Private/Libmap.xml"));
    m_dir.Write("Public/Device.xml", hosttest::Description(hosttest::Device(
                                         kRouterType, udn, hosttest::Service(kLoggingType, kLoggingId))));
  }
  bool Start() {
    std::string alive;
    if (!m_peer.Start({ZT_EVENT_ROUTER_HOST, m_dir.Path(), kLoggingId}) ||
        !m_peer.WaitLine("ALIVE ", &alive, 30))
      return false;
    m_base = alive.substr(6);
    return true;
  }
  /// The router device's URL base, as it said once it was alive.
  const std::string& Base() const { return m_base; }
  /// Runs one command; true once the router said it ran it.
  bool Do(const std::string& command) {
    return m_peer.Send(command) && m_peer.WaitLine("OK " + command, nullptr, 40);
  }
  bool Wait(const std::string& prefix, std::string* line, int seconds) {
    return m_peer.WaitLine(prefix, line, seconds);
  }
  /// Wait, given up (false) as soon as `instead` holds; it is looked at
  /// every second.
  bool WaitUnless(const std::string& prefix, std::string* line, int seconds,
                  const std::function<bool()>& instead) {
    for (int i = 0; i < seconds; ++i) {
      if (m_peer.WaitLine(prefix, line, 1)) return true;
      if (instead()) return false;
    }
    return false;
  }
  /// Ends the device, whose bye-bye goes out.
  bool Bye() { return m_peer.Send("bye") && m_peer.WaitLine("BYE", nullptr, 30); }
  const std::string& All() const { return m_peer.All(); }

 private:
  zttest::TempDir m_dir;
  zttest::LinePeer m_peer;
  std::string m_base;
};

/// A device with the event reporting service alone, running in a network
/// of the case's own (loopback, multicast on).
class EventReportingNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    // The routers of other processes on the host must not answer.
    if (!zttest::EnterPrivateNetwork()) GTEST_SKIP() << "no network namespace of the case's own (needs root)";
    // A configured system manager nobody answers: no start waits for one.
    setenv("VARNO_SM_NET_CONFIG", "127.0.0.1:9", 1);  // NOLINT(concurrency-mt-unsafe): no thread yet
  }

  void TearDown() override {
    // What the device logged tells why a router never heard from it.
    if (HasFailure())
      for (const auto& line : log.Lines()) std::cerr << "log " << line.first << ": " << line.second << "\n";
  }

  /// Starts the device on `address` with `preferred` as its preferred router.
  void Launch(const std::string& preferred = "", const std::string& address = "127.0.0.1") {
    if (!preferred.empty()) {
      Held<EventReportingConfig> config(new EventReportingConfig());
      config->SetPreferedEventRouter(preferred.c_str());
      Held<ZentorrConfig> file(new ZentorrConfig());
      ASSERT_EQ(file->SetConfiguration("EventReporting", config.ptr, "Private/Config.xml"), 1);
    }
    dir.Write("Public/Device.xml",
              hosttest::Description(hosttest::Device("urn:schemas-varno-com:device:ReportingNet:1", kUdn,
                                                     hosttest::Service(kType, kId))));
    // On the device's address (the routers of the cases on loopback are
    // answered there too).
    systemLog =
        std::make_unique<hosttest::SystemLogAnswer>(hosttest::SystemLogAnswer::kUnreachable, address.c_str());
    ASSERT_TRUE(host.Start("Public/Device.xml", address, 30000)) << "the device did not start";
  }

  void Queue(const std::vector<std::string>& ids, int priority = LoggableEvent::ePRIORITY_NORMAL) {
    for (const std::string& id : ids) {
      Held<LoggableEvent> event(new LoggableEvent());
      event->SetLogId(id.c_str());
      event->SetPriority(static_cast<LoggableEvent::ePRIORITY_LEVEL>(priority));
      ASSERT_GE(host.Device()->GetEventContainer()->QueueEvent(event.ptr), 0);
    }
  }

  /// The seconds from now to the search's next run, once `settled` holds
  /// of it (bounded); -1 when it never did.
  long SearchDue(const std::function<bool(long)>& settled) {
    ZentorrService* held = host.Device()->GetService(kId, 0, 1);
    if (held == nullptr) return -1;
    auto& timer = static_cast<EventReporting*>(held)->Timer();
    long due = -1;
    for (int i = 0; i < 100; ++i) {
      due = timer.EtGetFireTime(EventReporting::kSearchItem) - timer.EtCurTime(1);
      if (settled(due)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    held->Release(-1);
    return due;
  }

  /// Waits (bounded) until the device serves no poll: one that comes
  /// while a delivery still ends is dropped, as the router's next would be.
  bool Idle() {
    ZentorrService* held = host.Device()->GetService(kId, 0, 1);
    if (held == nullptr) return false;
    bool idle = false;
    for (int i = 0; i < 200 && !idle; ++i) {
      idle = !static_cast<EventReporting*>(held)->HasPendingRequest();
      if (!idle) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    held->Release(-1);
    return idle;
  }
  /// One poll of `router` once the device is idle.
  bool Poll(Router& router, const std::string& sequenceAndCount) {
    return Idle() && router.Do("poll " + sequenceAndCount);
  }

  hosttest::HostDir dir{""};
  zttest::LogCapture log;
  Held<devsim::SimServiceManager> manager{new devsim::SimServiceManager()};
  // The device's and the routers' own records fail at once there instead of
  // searching for a system log until their stops; it outlives the device.
  std::unique_ptr<hosttest::SystemLogAnswer> systemLog;
  devsim::SimHost host{manager.ptr};
};

}  // namespace

TEST_F(EventReportingNetworkTest, ARouterFoundBySsdpGetsOneBatchForEachPollAndNothingUnpolled) {
  Launch();
  Router router("uuid:router-one");
  ASSERT_TRUE(router.Start()) << router.All();

  std::string line;
  ASSERT_TRUE(router.Wait("REGISTERED", &line, 40)) << router.All();
  // The runtime description's location, the sequence before any batch and
  // the configured poll interval.
  EXPECT_EQ(line,
            std::string("REGISTERED ") + kUdn + " " + host.Device()->GetRuntimeLocation() + " 4294967294 10");
  // Chosen without validation: logged where an operator sees it.
  EXPECT_TRUE(log.HasPrefix(4, "Event router uuid:router-one at http://")) << router.All();
  const long afterRegistration = SearchDue([](long due) { return due > 200; });
  EXPECT_GT(afterRegistration, 290);
  EXPECT_LE(afterRegistration, 300);

  // Never sent unpolled.
  EXPECT_FALSE(router.Wait("LOGGED", &line, 3)) << line;
  // The runtime's own events of the start come first.
  ASSERT_TRUE(Poll(router, "4294967295 100"));
  EXPECT_TRUE(router.Wait("READY 4294967295 100 0", nullptr, 1)) << router.All();
  ASSERT_TRUE(router.Wait("LOGGED", &line, 30)) << router.All();
  EXPECT_EQ(Words(line)[3], "0") << line;

  Queue({"n1", "n2", "n3"});
  Queue({"h1"}, LoggableEvent::ePRIORITY_HIGH);
  ASSERT_TRUE(Poll(router, "7 2"));
  ASSERT_TRUE(router.Wait("LOGGED", &line, 30)) << router.All();
  EXPECT_EQ(line, "LOGGED 7 2 2 h1,n1");
  // Two poll intervals and three minutes of slack.
  const long afterBatch = SearchDue([](long due) { return due < 250; });
  EXPECT_GT(afterBatch, 190);
  EXPECT_LE(afterBatch, 200);

  ASSERT_TRUE(Poll(router, "8 5"));
  ASSERT_TRUE(router.Wait("LOGGED", &line, 30)) << router.All();
  EXPECT_EQ(line, "LOGGED 8 2 0 n2,n3");
  ASSERT_TRUE(Poll(router, "9 5"));
  ASSERT_TRUE(router.Wait("LOGGED", &line, 30)) << router.All();
  EXPECT_EQ(Words(line), (std::vector<std::string>{"LOGGED", "9", "0", "0"}));
  EXPECT_FALSE(router.Wait("LOGGED", &line, 2)) << line;
}

TEST_F(EventReportingNetworkTest, EveryEventArrivesOnceInOrderAcrossFailedSendsResendsAndAByeBye) {
  Launch();
  std::vector<std::string> queued;
  for (int i = 0; i < 14; ++i) queued.push_back("e" + std::to_string(i));
  auto router = std::make_unique<Router>("uuid:router-again");
  ASSERT_TRUE(router->Start()) << router->All();
  ASSERT_TRUE(router->Wait("REGISTERED", nullptr, 40)) << router->All();
  // The runtime's own events of the start first.
  ASSERT_TRUE(Poll(*router, "100 100"));
  ASSERT_TRUE(router->Wait("LOGGED 100", nullptr, 30)) << router->All();
  Queue(std::vector<std::string>(queued.begin(), queued.begin() + 8));

  std::vector<std::string> received;
  auto take = [&](Router& r, const std::string& sequence) {
    std::string line;
    if (!r.Wait("LOGGED", &line, 40)) return false;
    EXPECT_EQ(Words(line)[1], sequence) << line;
    for (const std::string& id : LoggedIds(line)) received.push_back(id);
    return true;
  };

  // One refused LogEvents: the same delivery sends the batch again.
  ASSERT_TRUE(router->Do("fail 1"));
  ASSERT_TRUE(Poll(*router, "101 3"));
  ASSERT_TRUE(router->Wait("REFUSED 101 3", nullptr, 30)) << router->All();
  ASSERT_TRUE(take(*router, "101")) << router->All();

  // Three refused: the device gives the delivery up and searches again; it
  // registers with the batch's number, the router repeats it and gets the
  // same batch, not a new one.
  ASSERT_TRUE(router->Do("fail 3"));
  ASSERT_TRUE(Poll(*router, "0 3"));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(router->Wait("REFUSED 0 3", nullptr, 30)) << router->All();
  std::string line;
  ASSERT_TRUE(router->Wait("REGISTERED", &line, 40)) << router->All();
  EXPECT_EQ(Words(line)[3], "0");
  EXPECT_TRUE(log.Has(3, "Failed to send events to the event router"));
  // Events queued meanwhile wait behind the batch.
  Queue(std::vector<std::string>(queued.begin() + 8, queued.begin() + 11));
  ASSERT_TRUE(Poll(*router, "0 5"));
  ASSERT_TRUE(take(*router, "0")) << router->All();
  ASSERT_TRUE(Poll(*router, "1 3"));
  ASSERT_TRUE(take(*router, "1")) << router->All();

  // The router says bye-bye and comes back (a new process, the same UDN):
  // the device registers again and its next poll acknowledges the last batch.
  ASSERT_TRUE(router->Bye());
  router = std::make_unique<Router>("uuid:router-again");
  ASSERT_TRUE(router->Start()) << router->All();
  ASSERT_TRUE(router->Wait("REGISTERED", &line, 40)) << router->All();
  EXPECT_EQ(Words(line)[3], "1");
  Queue(std::vector<std::string>(queued.begin() + 11, queued.end()));
  ASSERT_TRUE(router->Do("autopoll 300 4"));
  for (int i = 0; i < 20 && received.size() < queued.size(); ++i) {
    if (!router->Wait("LOGGED", &line, 40)) break;
    for (const std::string& id : LoggedIds(line)) received.push_back(id);
  }
  ASSERT_TRUE(router->Do("stop"));
  EXPECT_EQ(received, queued);
  EXPECT_FALSE(router->Wait("LOGGED", &line, 2)) << line;
}

TEST_F(EventReportingNetworkTest, APreferredRouterIsTakenAndAnotherIgnored) {
  Launch("uuid:router-b");
  Router other("uuid:router-a");
  ASSERT_TRUE(other.Start()) << other.All();
  EXPECT_FALSE(other.Wait("REGISTERED", nullptr, 4)) << other.All();
  Router preferred("uuid:router-b");
  ASSERT_TRUE(preferred.Start()) << preferred.All();
  ASSERT_TRUE(preferred.Wait("REGISTERED", nullptr, 40)) << preferred.All();
  EXPECT_FALSE(other.Wait("REGISTERED", nullptr, 2)) << other.All();
  EXPECT_TRUE(log.HasPrefix(4, "Event router uuid:router-b at http://"));
  EXPECT_FALSE(log.HasPrefix(4, "Event router uuid:router-a"));
}

TEST_F(EventReportingNetworkTest, WithMessageValidationARouterWithoutARegisteredKeyGetsNoBatch) {
  // The control point installs its message check as its library loads,
  // only where it finds the library map then; elsewhere nothing is checked
  // whatever the mode says. CTest runs this case in the device directory.
  if (access((kStartDir + "/Private/Libmap.xml").c_str(), R_OK) != 0)
    GTEST_SKIP() << "started outside a device directory: no message check installed";
  Launch();
  ZentorrControlPoint* cp = host.Device()->GetControlPoint();
  ASSERT_NE(cp, nullptr);
  cp->GetSecurity()->Enable(1);
  cp->Release(-1);
  Queue({"kept-back"});
  Router router("uuid:router-unknown");
  ASSERT_TRUE(router.Start()) << router.All();
  // Whether or not its registration got through, its polls get nothing. The
  // device may not read the router's description at all (the router's key
  // is unknown to it); then it cannot register, and no poll is sent.
  const std::string unread = "Unable to download the XML document found at URL \"" + router.Base() + "/";
  if (router.WaitUnless("REGISTERED", nullptr, 15, [&] { return log.HasPrefix(3, unread); })) {
    ASSERT_TRUE(Poll(router, "3 10"));
  }
  std::string line;
  EXPECT_FALSE(router.Wait("LOGGED", &line, 3)) << line;
}

TEST_F(EventReportingNetworkTest, GupnpEventDumperSubscribesAndIsAccepted) {
  if (access("/usr/bin/gupnp-event-dumper", X_OK) != 0) GTEST_SKIP() << "gupnp-tools not installed";
  // What a peer reads of the service before it subscribes: its actions and
  // arguments' variables, none of them evented.
  dir.Write("Public/scpd.xml",
            "<?xml version=\"1.0\"?>\n<scpd xmlns=\"urn:schemas-upnp-org:service-1-0\"><specVersion><major>1"
            "</major><minor>0</minor></specVersion><actionList><action><name>Ready</name><argumentList>"
            "<argument><name>eventsRequest</name><direction>in</direction><relatedStateVariable>"
            "A_ARG_TYPE_eventsRequest</relatedStateVariable></argument></argumentList></action></actionList>"
            "<serviceStateTable><stateVariable sendEvents=\"no\"><name>A_ARG_TYPE_eventsRequest</name>"
            "<dataType>string</dataType></stateVariable></serviceStateTable></scpd>\n");
  Launch();
  servicestest::ChildProcess dumper({"gupnp-event-dumper"}, {"G_MESSAGES_DEBUG=all"});
  ASSERT_TRUE(dumper.Started());
  const std::string introspected = std::string("Got introspection for ") + kId;
  ASSERT_TRUE(dumper.ReadUntil(
      [&](const std::string& out) { return out.find(introspected) != std::string::npos; }, 20000))
      << dumper.Output();
  // The subscription's answer carries its timeout: it was accepted.
  EXPECT_TRUE(dumper.ReadUntil(
      [](const std::string& out) {
        return out.find("Service announced timeout of Second-") != std::string::npos;
      },
      15000))
      << dumper.Output();
}

namespace {

/// The device on the host end of a veth pair into a namespace the test
/// makes, for Debian's pupnp, which refuses loopback.
class EventReportingPupnpTest : public EventReportingNetworkTest {
 protected:
  void SetUp() override {
    EventReportingNetworkTest::SetUp();
    if (IsSkipped()) return;
    if (std::string(ZT_PUPNP_PEER).empty()) GTEST_SKIP() << "pupnp is not installed";
    if (!net.Create()) GTEST_SKIP() << "no network namespace (needs root)";
    Launch("", net.hostIp);
  }
  /// Failed registrations so far: the router has no EventLogging service.
  int Refusals() const {
    int n = 0;
    for (const auto& line : log.Lines())
      n += line.first == 3 && line.second.find("ER(-11)") != std::string::npos &&
           line.second.find(std::string("P1(\"") + kLoggingType + "\")") != std::string::npos;
    return n;
  }
  zttest::Netns net;
  zttest::TempDir peerDir{"ztpeer"};
};

}  // namespace

TEST_F(EventReportingPupnpTest, AnEventRouterOfAnotherDomainIsTakenFailsRegistrationAndIsSearchedAgain) {
  zttest::LinePeer peer;
  ASSERT_TRUE(
      peer.Start(net.InNamespace({ZT_PUPNP_PEER, "device", net.peerIf, peerDir.Path(), "uuid:pupnp-router",
                                  "--device-type", "urn:schemas-other-org:device:EventRouter:1"})));
  ASSERT_TRUE(peer.WaitLine("READY", nullptr, 20)) << peer.All();
  auto seen = [this](int count) {
    for (int i = 0; i < 400; ++i) {
      if (Refusals() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  };
  ASSERT_TRUE(seen(1));
  const auto first = std::chrono::steady_clock::now();
  // The search comes back 2 s later, and finds it again.
  const long due = SearchDue([](long d) { return d >= 0 && d <= 2; });
  EXPECT_GE(due, 0);
  EXPECT_LE(due, 2);
  ASSERT_TRUE(seen(2));
  EXPECT_GE(std::chrono::steady_clock::now() - first, std::chrono::milliseconds(1000));
  // Never held: nothing chosen is logged.
  EXPECT_FALSE(log.HasPrefix(4, "Event router uuid:pupnp-router"));
}
