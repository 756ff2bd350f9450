// Locating the system manager: the announcement parser, VARNO_SM_NET_CONFIG, the limits, and, in a network
// namespace of the case's own, announcements on the multicast group answered by a scripted locator.
#include "SmClientTestSupport.h"
#include "SystemManagerWrapperPrivate.h"
#include "TraceCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using smclienttest::ScriptedPeer;
using VarnoAPI::SystemManagerWrapperPrivate;

TEST(SmClientAnnouncementTest, ParserTakesOnlyAWholeHttpLocation) {
  const struct {
    std::string datagram;
    bool ok;
    const char* address;
    const char* port;
  } kCases[] = {
      {"NOTIFY * HTTP/1.1\r\nLOCATION: http://10.0.0.5:2900/SystemManagerDevice.xml\r\n", true, "10.0.0.5",
       "2900"},
      {"LOCATION:http://h:1/", true, "h", "1"},
      {"LOCATION: http://h:65535/x", true, "h", "65535"},
      {"LOCATION: http://h:65536/x", false, "", ""},
      {"LOCATION: http://h:0/x", false, "", ""},
      {"LOCATION: http://h:2900", false, "", ""},   // no "/" after the port
      {"LOCATION: http://h/x", false, "", ""},      // no port
      {"LOCATION: http://:2900/x", false, "", ""},  // no host
      {"LOCATION: http://h:29a0/x", false, "", ""},
      {"LOCATION: https://h:2900/x", false, "", ""},
      {"LOCATION: ftp://h:2900/x", false, "", ""},
      {"LOCATION: http://h:2900\r\n/x", false, "", ""},  // the path on another line
      {"LOCATION:\r\nhttp://h:2900/x", false, "", ""},
      {"SERVER: x\r\n", false, "", ""},
      {std::string("LOCATION: http://h:2900/x", 20) + std::string(1, '\0') + "00/x", false, "", ""},
      {std::string("X\0LOCATION: http://h:2900/x", 27), false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.datagram);
    std::string address = "unchanged", port = "unchanged";
    EXPECT_EQ(SMWRAPPER::ParseAnnouncement(c.datagram.data(), c.datagram.size(), address, port), c.ok);
    EXPECT_EQ(address, c.ok ? c.address : "unchanged");
    EXPECT_EQ(port, c.ok ? c.port : "unchanged");
  }
  // The length bounds the search, whatever follows in memory.
  const std::string whole = "LOCATION: http://h:2900/x";
  for (size_t cut = 0; cut + 1 < whole.size(); ++cut) {
    std::string address, port;
    EXPECT_EQ(SMWRAPPER::ParseAnnouncement(whole.data(), cut, address, port), false) << cut;
  }
}

// Sets an environment variable for the case; set before any thread of the case starts.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): no thread of the case yet
    if (old != nullptr) m_old = old, m_had = true;
    if (value != nullptr)
      setenv(name, value, 1);  // NOLINT(concurrency-mt-unsafe)
    else
      unsetenv(name);  // NOLINT(concurrency-mt-unsafe)
  }
  ~ScopedEnv() {
    if (m_had)
      setenv(m_name, m_old.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
    else
      unsetenv(m_name);  // NOLINT(concurrency-mt-unsafe)
  }

 private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

TEST(SmClientDiscoveryTest, TheEnvironmentNamesTheSystemManagerWithoutListening) {
  ScopedEnv env("VARNO_SM_NET_CONFIG", "10.9.8.7:60000");
  SystemManagerWrapperPrivate client;
  TraceCapture capture;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.AutoDiscoverSM(30), 2);
  EXPECT_EQ(client.ServiceUrl("DeviceRegistry"), "http://10.9.8.7:60001/control/DeviceRegistry-1");
  EXPECT_EQ(capture.Joined(),
            "VARNO_SM_NET_CONFIG SM IP 10.9.8.7\nVARNO_SM_NET_CONFIG SM port 60001\n"
            "VARNO_SM_NET_CONFIG environment varible found!\n");
  EXPECT_EQ(client.AutoDiscoverSM(30), 1);
  EXPECT_EQ(capture.Joined().find("found!", capture.Joined().find("found!") + 1), std::string::npos);
  EXPECT_EQ(client.ServiceUrl("DeviceRegistry"), "http://10.9.8.7:60001/control/DeviceRegistry-1");
  // No socket waited: both calls came back at once.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(SmClientDiscoveryTest, AMalformedEnvironmentValueLocatesNothing) {
  for (const char* value : {"10.9.8.7", ":60000", "10.9.8.7:", "10.9.8.7:65535", "10.9.8.7:65534x", "h:-1"}) {
    SCOPED_TRACE(value);
    ScopedEnv env("VARNO_SM_NET_CONFIG", value);
    SystemManagerWrapperPrivate client;
    client.SetSMAddress("1.2.3.4", 80);
    EXPECT_EQ(client.AutoDiscoverSM(5), 0);
    EXPECT_EQ(client.ServiceUrl("UserAndRole"), "http://1.2.3.4:80/control/UserAndRole-1");
  }
  ScopedEnv env("VARNO_SM_NET_CONFIG", "10.9.8.7:65534");
  SystemManagerWrapperPrivate client;
  EXPECT_EQ(client.AutoDiscoverSM(5), 2);
  EXPECT_EQ(client.ServiceUrl("UserAndRole"), "http://10.9.8.7:65535/control/UserAndRole-1");
}

TEST(SmClientDiscoveryTest, NoLimitOrNoDiscoveryObjectMakesNoAttempt) {
  ScopedEnv env("VARNO_SM_NET_CONFIG", nullptr);
  SystemManagerWrapperPrivate client;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.AutoDiscoverSM(0), 0);
  EXPECT_EQ(client.AutoDiscoverSM(-4), 0);
  SMWRAPPER::FailNextCreation(false, true);
  SystemManagerWrapperPrivate without;
  EXPECT_EQ(without.m_pDiscovery, nullptr);
  EXPECT_EQ(without.AutoDiscoverSM(30), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

// Sends datagrams to the announcement group from 127.0.0.1 until stopped.
class Announcer {
 public:
  explicit Announcer(std::string datagram) : m_datagram(std::move(datagram)), m_thread([this] { Run(); }) {}
  ~Announcer() {
    m_stop = true;
    m_thread.join();
  }
  void Set(const std::string& datagram) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_datagram = datagram;
  }

 private:
  void Run() {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    in_addr lo{};
    inet_pton(AF_INET, "127.0.0.1", &lo);
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &lo, sizeof lo);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(2901);
    inet_pton(AF_INET, "239.255.255.250", &to.sin_addr);
    while (!m_stop) {
      std::string datagram;
      {
        std::lock_guard<std::mutex> lock(m_lock);
        datagram = m_datagram;
      }
      sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    close(fd);
  }
  std::mutex m_lock;
  std::string m_datagram;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

class SmClientAnnouncedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("VARNO_SM_NET_CONFIG");  // NOLINT(concurrency-mt-unsafe): before any thread of the case
    if (!zttest::EnterPrivateNetwork() || std::system("ip route add 224.0.0.0/4 dev lo 2>/dev/null") != 0)
      GTEST_SKIP() << "no network namespace with multicast (needs root)";
    peer.reset(new ScriptedPeer);
    ASSERT_TRUE(peer->Ok());
    peer->Answer("GetLocation",
                 "<SystemManagerLocator:GetLocationResponse><address>127.0.0.1</address><port>60000</port>"
                 "</SystemManagerLocator:GetLocationResponse>");
  }
  std::string Location(const std::string& host) const {
    return "NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:2901\r\nLOCATION: http://" + host + ":" +
           std::to_string(peer->Port()) + "/SystemManagerDevice.xml\r\nNTS: ssdp:alive\r\n\r\n";
  }
  std::unique_ptr<ScriptedPeer> peer;
};

TEST_F(SmClientAnnouncedTest, TheAnnouncedLocatorGivesTheServicesPortPlusOne) {
  Announcer announcer(Location("127.0.0.1"));
  SystemManagerWrapperPrivate client;
  TraceCapture capture;
  EXPECT_EQ(client.AutoDiscoverSM(5), 2);
  EXPECT_EQ(client.ServiceUrl("DeviceRegistry"), "http://127.0.0.1:60001/control/DeviceRegistry-1");
  const auto calls = peer->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, "GetLocation");
  EXPECT_EQ(calls[0].path, "/control/SystemManagerLocator-1");
  EXPECT_EQ(calls[0].Header(), "");
  EXPECT_NE(capture.Joined().find("Announcement from 127.0.0.1\n"), std::string::npos);
  EXPECT_NE(capture.Joined().find("Automatically Discover System Manager succeeded!\n"), std::string::npos);
  // Found again where it is stored: 1, and no second success line.
  EXPECT_EQ(client.AutoDiscoverSM(5), 1);
  const std::string all = capture.Joined();
  EXPECT_EQ(all.find("succeeded!", all.find("succeeded!") + 1), std::string::npos);
  // A failed run clears the note: the next success is written again.
  announcer.Set("NOTIFY * HTTP/1.1\r\n\r\n");
  EXPECT_EQ(client.AutoDiscoverSM(1), 0);
  announcer.Set(Location("127.0.0.1"));
  EXPECT_EQ(client.AutoDiscoverSM(5), 1);
  size_t successes = 0;
  for (const auto& line : capture.Lines())
    successes += line == "Automatically Discover System Manager succeeded!\n";
  EXPECT_EQ(successes, 2u);
}

// Each attempt waits at most 20 seconds, so a limit makes ceil(limit / 20) attempts; here each fails at
// once on a datagram without a location, and a second passes between attempts.
TEST_F(SmClientAnnouncedTest, TheLimitDecidesTheNumberOfAttempts) {
  Announcer announcer("NOTIFY * HTTP/1.1\r\nSERVER: x\r\n\r\n");
  const struct {
    int limit;
    size_t attempts;
  } kCases[] = {{20, 1}, {21, 2}, {40, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.limit);
    SystemManagerWrapperPrivate client;
    TraceCapture capture;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.AutoDiscoverSM(c.limit), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    size_t attempts = 0;
    for (const auto& line : capture.Lines()) attempts += line == "No LOCATION found\n";
    EXPECT_EQ(attempts, c.attempts);
    EXPECT_GE(took, std::chrono::seconds(static_cast<long>(c.attempts)));
    EXPECT_LT(took, std::chrono::seconds(static_cast<long>(c.attempts) + 3));
  }
}

// One datagram per attempt: one without a location fails it, and the next attempt starts after a second.
TEST_F(SmClientAnnouncedTest, BadAnnouncementsFailTheirAttempt) {
  const struct {
    const char* name;
    std::string datagram;
    const char* line;
  } kCases[] = {
      {"no location", "NOTIFY * HTTP/1.1\r\nSERVER: x\r\n\r\n", "No LOCATION found\n"},
      {"another host", Location("127.0.0.2"), "The announcement of 127.0.0.1 names another host\n"},
      {"no port", "LOCATION: http://127.0.0.1/x\r\n", "No valid LOCATION URL found\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Announcer announcer(c.datagram);
    SystemManagerWrapperPrivate client;
    client.SetSMAddress("1.2.3.4", 80);
    TraceCapture capture;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.AutoDiscoverSM(3), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::seconds(1));
    EXPECT_LT(took, std::chrono::seconds(4));
    EXPECT_NE(capture.Joined().find(c.line), std::string::npos) << capture.Joined();
    EXPECT_TRUE(peer->Calls().empty());
    EXPECT_EQ(client.ServiceUrl("UserAndRole"), "http://1.2.3.4:80/control/UserAndRole-1");
  }
}

// A datagram of exactly 1200 bytes is taken whole; one byte more is cut at 1200.
TEST_F(SmClientAnnouncedTest, TheLargestAnnouncementIsTakenWholeAndNoMore) {
  const std::string location = Location("127.0.0.1");
  const std::string fitting = std::string(1200 - location.size(), 'x') + location;
  ASSERT_EQ(fitting.size(), 1200u);
  {
    Announcer announcer(fitting);
    SystemManagerWrapperPrivate client;
    EXPECT_EQ(client.AutoDiscoverSM(5), 2);
  }
  // The URL's last "/" falls beyond the 1200th byte.
  const std::string cut = "LOCATION: http://127.0.0.1:" + std::to_string(peer->Port()) + "/";
  const std::string longer = std::string(1201 - cut.size(), 'x') + cut;
  ASSERT_EQ(longer.size(), 1201u);
  Announcer announcer(longer);
  SystemManagerWrapperPrivate client;
  TraceCapture capture;
  EXPECT_EQ(client.AutoDiscoverSM(1), 0);
  EXPECT_NE(capture.Joined().find("No valid LOCATION URL found\n"), std::string::npos);
}

// A first system manager whose locator cannot answer fails its attempt; the next attempt listens
// again and takes the system manager announced then, with what its own locator answers.
TEST_F(SmClientAnnouncedTest, AfterALocatorThatCouldNotAnswerTheNextAnnouncedOneIsAsked) {
  ScriptedPeer second;
  ASSERT_TRUE(second.Ok());
  second.Answer("GetLocation",
                "<SystemManagerLocator:GetLocationResponse><address>127.0.0.1</address><port>60020</port>"
                "</SystemManagerLocator:GetLocationResponse>");
  const std::string secondAnnounced =
      "NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:2901\r\nLOCATION: http://"
      "127.0.0.1:" +
      std::to_string(second.Port()) + "/SystemManagerDevice.xml\r\nNTS: ssdp:alive\r\n\r\n";
  Announcer announcer(Location("127.0.0.1"));
  // The first one's locator fails, and from then on only the second is announced.
  peer->Answer("GetLocation", [&](const smclienttest::Call&) {
    announcer.Set(secondAnnounced);
    return std::string();
  });
  SystemManagerWrapperPrivate client;
  EXPECT_EQ(client.AutoDiscoverSM(21), 2);
  EXPECT_EQ(client.ServiceUrl("DeviceRegistry"), "http://127.0.0.1:60021/control/DeviceRegistry-1");
  EXPECT_EQ(peer->Calls().size(), 1u);
  EXPECT_EQ(second.Calls().size(), 1u);
}

// The locator's answer decides; one that fails or names no port is a failed attempt.
TEST_F(SmClientAnnouncedTest, AFailingLocatorFailsTheAttempt) {
  Announcer announcer(Location("127.0.0.1"));
  for (const char* answer : {"",
                             "<SystemManagerLocator:GetLocationResponse><address>127.0.0.1</address>"
                             "<port>65535</port></SystemManagerLocator:GetLocationResponse>"}) {
    peer->Answer("GetLocation", answer);
    SystemManagerWrapperPrivate client;
    EXPECT_EQ(client.AutoDiscoverSM(1), 0);
  }
}

}  // namespace
