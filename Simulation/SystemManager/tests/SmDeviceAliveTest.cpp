// SmDeviceAliveTest.cpp: device-alive reports: signers, when descriptions are fetched and from where, the
// answer, bye-byes, lapse by the timer's clock and the changes they make.
#include "System/SmDeviceAlive.h"
#include "System/SmLapse.h"
#include "System/SmRegistry.h"
#include "System/SmStateChanges.h"
#include "System/SmStore.h"

#include "ZtTesting/TempDir.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using sm::SmAliveReport;
using sm::SmDeviceAlive;
using sm::SmRegistry;

constexpr const char* kPeer = "127.0.0.1";
constexpr const char* kUrl = "http://127.0.0.1:4711/Device.xml";

std::string Description(const std::string& root, const std::string& sub) {
  return "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
         "<deviceType>urn:schemas-varno-com:device:Camera:1</deviceType><friendlyName>Door</friendlyName>"
         "<UDN>" +
         root +
         "</UDN><serviceList><service><serviceType>urn:schemas-varno-com:service:Echo:1</serviceType>"
         "<serviceId>urn:varno-com:serviceId:Echo-1</serviceId><controlURL>/control/Echo-1</controlURL>"
         "<eventSubURL>/event/Echo-1</eventSubURL></service></serviceList><deviceList><device>"
         "<deviceType>urn:schemas-varno-com:device:Varno:1</deviceType><UDN>" +
         sub + "</UDN></device></deviceList></device></root>";
}

struct AliveFixture : ::testing::Test {
  zttest::TempDir dir{"smalive"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
  std::shared_ptr<SmRegistry> registry = std::make_shared<SmRegistry>(store);
  std::int64_t now = 10000;
  std::vector<std::string> fetched;
  // What the peer serves, by URL.
  std::map<std::string, std::string> served{{kUrl, Description("uuid:cam", "uuid:cam-sub")}};
  SmDeviceAlive alive{registry,
                      [this](const std::string& url, std::string& text) {
                        fetched.push_back(url);
                        const auto found = served.find(url);
                        if (found == served.end()) return false;
                        text = found->second;
                        return true;
                      },
                      [this] { return now; }};

  static SmAliveReport Report(const std::string& udn, unsigned flags, const std::string& url = kUrl) {
    SmAliveReport report;
    report.udn = udn;
    report.descUrl = url;
    report.timeout = 300;
    report.flags = flags;
    return report;
  }
  int State(const std::string& udn) {
    int state = 0;
    return registry->StateOf(udn, state) ? state : 0;
  }
};

TEST(SmDeviceAliveRules, DescriptionsComeOnlyFromTheReportingPeer) {
  const std::string longPath(SmDeviceAlive::kMaxUrlLength - std::string("http://127.0.0.1/").size(), 'a');
  const struct {
    std::string url;
    bool taken;
  } kCases[] = {
      {"http://127.0.0.1:4711/Device.xml", true},
      {"http://127.0.0.1/Device.xml", true},
      {"http://127.0.0.1:65535/d", true},
      {"http://127.0.0.1/" + longPath, true},
      {"http://127.0.0.1/" + longPath + "a", false},  // one past the length bound
      {"http://127.0.0.2:4711/Device.xml", false},
      {"http://127.0.0.10:4711/Device.xml", false},  // the peer's text as a prefix only
      {"http://127.0.0.1.evil:4711/Device.xml", false},
      {"http://evil@127.0.0.1/Device.xml", false},
      {"https://127.0.0.1/Device.xml", false},
      {"http://127.0.0.1:0/d", false},
      {"http://127.0.0.1:65536/d", false},
      {"http://127.0.0.1:065535/d", false},  // one digit past the port's length
      {"http://127.0.0.1:80a/d", false},
      {"http://127.0.0.1:/d", false},
      {"http://127.0.0.1", false},
      {"http://127.0.0.1/d\r\nHost: other", false},
      {"http://127.0.0.1/d e", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(SmDeviceAlive::FromPeer(c.url, kPeer), c.taken);
  }
  EXPECT_FALSE(SmDeviceAlive::FromPeer(kUrl, ""));
}

TEST(SmDeviceAliveRules, OnlyTheUdnsOwnKeySigns) {
  EXPECT_TRUE(SmDeviceAlive::SignedBy("uuid:cam", "uuid:cam"));
  EXPECT_TRUE(SmDeviceAlive::SignedBy("uuid:cam", "cam"));
  EXPECT_FALSE(SmDeviceAlive::SignedBy("uuid:cam", ""));
  EXPECT_FALSE(SmDeviceAlive::SignedBy("uuid:cam", "uuid:other"));
  EXPECT_FALSE(SmDeviceAlive::SignedBy("uuid:cam", "uuid:cam2"));
  EXPECT_FALSE(SmDeviceAlive::SignedBy("", ""));
}

/// Answers each GET with `body` under `status`, or, with `stall`, with nothing until it ends.
class BodyServer {
 public:
  BodyServer(std::string body, bool stall, std::string status = "200 OK")
      : m_body(std::move(body)), m_stall(stall), m_status(std::move(status)) {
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
      while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        const int client = accept(m_fd, nullptr, nullptr);
        if (client < 0) continue;
        char buffer[2048];
        if (read(client, buffer, sizeof buffer) > 0 && !m_stall) {
          const std::string answer = "HTTP/1.1 " + m_status +
                                     "\r\nContent-Length: " + std::to_string(m_body.size()) +
                                     "\r\nConnection: close\r\n\r\n" + m_body;
          for (std::size_t done = 0; done < answer.size();) {
            // The fetch hangs up once a body passes its bound: that is an error here, not a signal.
            const ssize_t n = send(client, answer.data() + done, answer.size() - done, MSG_NOSIGNAL);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
          }
        }
        while (m_stall && !m_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        close(client);
      }
    });
  }
  ~BodyServer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) close(m_fd);
  }
  BodyServer(const BodyServer&) = delete;
  BodyServer& operator=(const BodyServer&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/Device.xml"; }

 private:
  std::string m_body;
  bool m_stall;
  std::string m_status;
  int m_fd = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

TEST(SmDeviceAliveRules, TheFetchTakesAMebibyteWithinFiveSeconds) {
  std::string text;
  {
    BodyServer whole(std::string(SmDeviceAlive::kMaxDescriptionBytes, 'x'), false);
    EXPECT_TRUE(SmDeviceAlive::HttpFetch(whole.Url(), text));
    EXPECT_EQ(text.size(), SmDeviceAlive::kMaxDescriptionBytes);
  }
  {
    BodyServer over(std::string(SmDeviceAlive::kMaxDescriptionBytes + 1, 'x'), false);
    EXPECT_FALSE(SmDeviceAlive::HttpFetch(over.Url(), text)) << "one byte more";
    EXPECT_TRUE(text.empty());
  }
  // A description that comes with an error status is none.
  for (const char* status : {"404 Not Found", "500 Internal Server Error", "204 No Content"}) {
    BodyServer refused(Description("uuid:cam", "uuid:cam-sub"), false, status);
    EXPECT_FALSE(SmDeviceAlive::HttpFetch(refused.Url(), text)) << status;
    EXPECT_TRUE(text.empty()) << status;
  }
  BodyServer stalled("", true);
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_FALSE(SmDeviceAlive::HttpFetch(stalled.Url(), text));
  EXPECT_LT(std::chrono::steady_clock::now() - begin,
            std::chrono::seconds(SmDeviceAlive::kFetchSeconds + 10));
}

TEST_F(AliveFixture, AReportIsTakenOnlyWhenSignedByItsUdn) {
  for (const std::string signer : {"", "uuid:other"}) {
    SCOPED_TRACE(signer);
    EXPECT_EQ(alive.Report(Report("uuid:cam", SmAliveReport::kFirst), signer, kPeer),
              SmDeviceAlive::kRefused);
  }
  EXPECT_TRUE(fetched.empty()) << "nothing is fetched for a refused report";
  EXPECT_EQ(State("uuid:cam"), 0);
  EXPECT_EQ(registry->Sequence(), 0);

  EXPECT_EQ(
      alive.Report(Report("uuid:cam", SmAliveReport::kFirst | SmAliveReport::kRecurse), "uuid:cam", kPeer),
      1);
  EXPECT_EQ(fetched, std::vector<std::string>{kUrl});
  EXPECT_EQ(State("uuid:cam"), SmRegistry::kOnline);
  EXPECT_EQ(State("uuid:cam-sub"), SmRegistry::kOnline);
  std::string value;
  ASSERT_TRUE(registry->Attribute("uuid:cam", "SYS_UpnpFriendlyName", value));
  EXPECT_EQ(value, "Door");
  ASSERT_TRUE(registry->Attribute("uuid:cam-sub", "SYS_UpnpParentDeviceUdn", value));
  EXPECT_EQ(value, "uuid:cam");
  ASSERT_TRUE(registry->Attribute("uuid:cam-sub", "SYS_UpnpDevDescUrl", value));
  EXPECT_EQ(value, kUrl);

  // A bye-bye for the tree counts only from its own key too.
  EXPECT_FALSE(alive.ByeBye("uuid:cam", "uuid:other"));
  EXPECT_FALSE(alive.ByeBye("uuid:cam", ""));
  EXPECT_EQ(State("uuid:cam"), SmRegistry::kOnline);
  EXPECT_FALSE(alive.ByeBye("uuid:cam-sub", "uuid:cam-sub")) << "only a root leaves";
  EXPECT_TRUE(alive.ByeBye("uuid:cam", "uuid:cam"));
  EXPECT_EQ(State("uuid:cam"), SmRegistry::kOffline);
  EXPECT_EQ(State("uuid:cam-sub"), SmRegistry::kOffline);
}

TEST_F(AliveFixture, TheDescriptionIsFetchedOnFirstSyncForcedUnknownOrChangedUrlOnly) {
  const std::string moved = "http://127.0.0.1:4712/Device.xml";
  served[moved] = served[kUrl];
  const struct {
    const char* what;
    unsigned flags;
    std::string url;
    bool fetches;
  } kSteps[] = {
      {"unknown device, plain renewal", SmAliveReport::kRecurse, kUrl, true},
      {"renewal", SmAliveReport::kRecurse, kUrl, false},
      {"renewal without a URL", SmAliveReport::kRecurse, "", false},
      {"first report of a process", SmAliveReport::kFirst | SmAliveReport::kRecurse, kUrl, true},
      {"sync", SmAliveReport::kSync, kUrl, true},
      {"forced", 1 | 2 | 4 | 8, kUrl, true},
      {"changed URL", SmAliveReport::kRecurse, moved, true},
      {"renewal at the new URL", SmAliveReport::kRecurse, moved, false},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.what);
    fetched.clear();
    EXPECT_EQ(alive.Report(Report("uuid:cam", step.flags, step.url), "uuid:cam", kPeer), 1);
    EXPECT_EQ(fetched.size(), step.fetches ? 1u : 0u);
  }
}

TEST_F(AliveFixture, ARenewalBringsALapsedTreeBackWithoutAFetch) {
  ASSERT_EQ(alive.Report(Report("uuid:cam", SmAliveReport::kFirst), "uuid:cam", kPeer), 1);
  ASSERT_GT(registry->Lapse(now + 1000), 0);
  const std::int64_t before = registry->Sequence();
  fetched.clear();
  now += 1000;
  EXPECT_EQ(alive.Report(Report("uuid:cam", SmAliveReport::kRecurse), "uuid:cam", kPeer), 1);
  EXPECT_TRUE(fetched.empty());
  EXPECT_EQ(State("uuid:cam-sub"), SmRegistry::kOnline);
  EXPECT_GT(registry->Sequence(), before) << "coming back is a change";
  const std::int64_t online = registry->Sequence();
  EXPECT_EQ(alive.Report(Report("uuid:cam", SmAliveReport::kRecurse), "uuid:cam", kPeer), 1);
  EXPECT_EQ(registry->Sequence(), online) << "a renewal of an online tree changes nothing";
  // The renewal moved the report time on: no lapse until its time-out and grace have passed again.
  EXPECT_EQ(registry->Lapse(now + 300 + 60), 0);
  EXPECT_GT(registry->Lapse(now + 300 + 60 + 1), 0);
}

TEST_F(AliveFixture, ADescriptionThatIsNotTheReportersOwnIsNotTaken) {
  ASSERT_EQ(alive.Report(Report("uuid:cam", SmAliveReport::kFirst), "uuid:cam", kPeer), 1);
  const std::string other = "http://127.0.0.1:4711/Other.xml";
  const std::string foreignRoot = "http://127.0.0.1:4711/Foreign.xml";
  const std::string takesSub = "http://127.0.0.1:4711/Takes.xml";
  const std::string newRoot = "http://127.0.0.1:4711/New.xml";
  served[foreignRoot] = Description("uuid:cam", "uuid:new-sub");  // root is another device
  served[newRoot] = Description("uuid:fresh", "uuid:fresh-sub");  // root is another, unknown device
  served[takesSub] = Description("uuid:thief", "uuid:cam-sub");   // embeds another tree's device
  served[other] = "<root><device><UDN></UDN></device></root>";
  const struct {
    const char* what;
    std::string url;
    std::string peer;
    bool fetches;
  } kCases[] = {
      {"another host named", "http://10.1.2.3:4711/Device.xml", kPeer, false},
      {"the peer is elsewhere", kUrl, "10.1.2.3", false},
      {"nothing served", "http://127.0.0.1:4711/None.xml", kPeer, true},
      {"no device UDN", other, kPeer, true},
      {"root of another device", foreignRoot, kPeer, true},
      {"root of another, unknown device", newRoot, kPeer, true},
      {"another tree's device embedded", takesSub, kPeer, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    fetched.clear();
    EXPECT_EQ(alive.Report(Report("uuid:thief", SmAliveReport::kFirst, c.url), "uuid:thief", c.peer),
              SmDeviceAlive::kNotTaken);
    EXPECT_EQ(fetched.size(), c.fetches ? 1u : 0u);
    EXPECT_EQ(State("uuid:thief"), 0);
    EXPECT_EQ(State("uuid:fresh"), 0);
  }
  std::string root, url;
  ASSERT_TRUE(registry->RootOf("uuid:cam-sub", root, url));
  EXPECT_EQ(root, "uuid:cam") << "the other tree keeps its device";
}

TEST_F(AliveFixture, TheAnswerHoldsTheAskedValuesTheInstallationHasInTheirOrder) {
  store->Write([](sm::SmConnection& db) {
    db.Exec(
        "INSERT INTO sys_config(name, value) VALUES('SYS_CFG_KeySeq', '7'), ('SYS_CFG_UPnPRenewal', '600'),"
        " ('SYS_CFG_Custom', 'x');");
  });
  const auto values =
      alive.Answer({"SYS_CFG_UPnPRenewal", "SYS_CFG_Unknown", "SYS_CFG_Custom", "SYS_CFG_KeySeq"});
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"SYS_CFG_UPnPRenewal", "600"}, {"SYS_CFG_Custom", "x"}, {"SYS_CFG_KeySeq", "7"}};
  EXPECT_EQ(values, expected);
  EXPECT_TRUE(alive.Answer({}).empty());
}

TEST_F(AliveFixture, TheLapseTimerTakesATreeOfflineAfterItsTimeOutAndAMinuteByItsClock) {
  std::atomic<std::int64_t> clock{now};
  sm::SmLapseTimer timer(
      registry, [&clock] { return clock.load(); }, std::chrono::milliseconds(10));
  ASSERT_EQ(alive.Report(Report("uuid:cam", SmAliveReport::kFirst), "uuid:cam", kPeer), 1);
  clock = now + 300 + 60;
  EXPECT_EQ(timer.Check(), 0) << "still within the grace";
  clock = now + 300 + 60 + 1;
  timer.Start();
  bool offline = false;
  for (int i = 0; i < 1000 && !offline; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    offline = State("uuid:cam-sub") == SmRegistry::kOffline;
  }
  timer.Stop();
  EXPECT_TRUE(offline) << "the timer's thread took the tree offline";
  EXPECT_EQ(State("uuid:cam"), SmRegistry::kOffline);
}

TEST_F(AliveFixture, ATestLapseSettingShortensOtherTreesOnly) {
  // The own tree is recorded before it is named the own root, as the
  // program records it from its description; its renewal then keeps its own
  // lapse time.
  served["http://127.0.0.1:4711/Own.xml"] = Description("uuid:own", "uuid:own-sub");
  ASSERT_EQ(alive.Report(Report("uuid:own", SmAliveReport::kFirst, "http://127.0.0.1:4711/Own.xml"),
                         "uuid:own", kPeer),
            1);
  registry->SetOwnRoot("uuid:own");
  registry->SetTestLapse(5);
  ASSERT_EQ(alive.Report(Report("uuid:cam", SmAliveReport::kFirst), "uuid:cam", kPeer), 1);
  ASSERT_EQ(alive.Report(Report("uuid:own", 0, "http://127.0.0.1:4711/Own.xml"), "uuid:own", kPeer), 1);
  EXPECT_EQ(registry->Lapse(now + 5), 0);
  EXPECT_EQ(registry->Lapse(now + 6), 2) << "the reported tree, five seconds on";
  EXPECT_EQ(State("uuid:own"), SmRegistry::kOnline);
}

TEST_F(AliveFixture, TheOwnTreesReportsOnlyRenewIt) {
  const std::string runtime = "http://127.0.0.1:4711/Rtm1.xml";
  served[runtime] = served[kUrl];
  // Recorded by the program from its own description first.
  ASSERT_EQ(alive.Report(Report("uuid:cam", SmAliveReport::kFirst), "uuid:cam", kPeer), 1);
  ASSERT_EQ(fetched.size(), 1u);
  registry->SetOwnRoot("uuid:cam");
  ASSERT_GT(registry->Lapse(now + 1000), 0);
  now += 1000;
  EXPECT_EQ(alive.Report(Report("uuid:cam", SmAliveReport::kFirst | SmAliveReport::kSync, runtime),
                         "uuid:cam", kPeer),
            1);
  EXPECT_EQ(fetched.size(), 1u) << "nothing fetched";
  std::string url;
  ASSERT_TRUE(registry->Attribute("uuid:cam-sub", "SYS_UpnpDevDescUrl", url));
  EXPECT_EQ(url, kUrl);
  EXPECT_EQ(State("uuid:cam-sub"), SmRegistry::kOnline);
}

TEST_F(AliveFixture, ChangesAreStateEntriesOrAttributeChangesOncePerLook) {
  sm::SmStateChanges changes(registry);
  EXPECT_TRUE(changes.Collect().empty());
  ASSERT_EQ(alive.Report(Report("uuid:cam", SmAliveReport::kFirst), "uuid:cam", kPeer), 1);
  auto entries = changes.Collect();
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& e : entries) {
    EXPECT_EQ(e.state, SmRegistry::kOnline);
    EXPECT_FALSE(e.attributesOnly);
  }
  EXPECT_TRUE(changes.Collect().empty()) << "each change is collected once";

  ASSERT_TRUE(registry->SetAttribute("0", "uuid:cam", "friendlyName", "Gate"));
  entries = changes.Collect();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].udn, "uuid:cam");
  EXPECT_TRUE(entries[0].attributesOnly);

  ASSERT_TRUE(alive.ByeBye("uuid:cam", "uuid:cam"));
  entries = changes.Collect();
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& e : entries) {
    EXPECT_EQ(e.state, SmRegistry::kOffline);
    EXPECT_FALSE(e.attributesOnly);
  }
  // A collector made later starts from the registry as it stands.
  EXPECT_TRUE(sm::SmStateChanges(registry).Collect().empty());
}

}  // namespace
