// SdkServerLimitsTest.cpp: the bounds of the SDK layer's server against its peers: connections per
// address and in all, bytes being read, the workers one address may hold, and the deadlines of reading,
// waiting and refusing.
#include "UpnpSdk.h"

#include "SdkTestUtil.h"

#include <arpa/inet.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace sdktest;

namespace {

/// The device: "Echo" answers at once, "Hold" and the notice of a new
/// subscription wait for the test's gate, "Step" for one of its tokens (or
/// the gate).
struct Device {
  std::mutex lock;
  std::condition_variable changed;
  int holding = 0;
  bool open = false;
  int tokens = 0;
  std::vector<std::string> actions;  // in the order they reached the device
};

int DeviceCallback(Upnp_EventType type, void* event, void* cookie) {
  auto* dev = static_cast<Device*>(cookie);
  bool hold = type == UPNP_EVENT_SUBSCRIPTION_REQUEST;
  if (type == UPNP_CONTROL_ACTION_REQUEST) {
    const std::string name = static_cast<Upnp_Action_Request*>(event)->ActionName;
    hold = name == "Hold";
    std::unique_lock<std::mutex> g(dev->lock);
    dev->actions.push_back(name);
    dev->changed.notify_all();
    if (name == "Step") {
      dev->changed.wait_for(g, std::chrono::seconds(30), [dev] { return dev->open || dev->tokens > 0; });
      if (!dev->open) --dev->tokens;
    }
  }
  if (hold) {
    std::unique_lock<std::mutex> g(dev->lock);
    ++dev->holding;
    dev->changed.notify_all();
    dev->changed.wait_for(g, std::chrono::seconds(30), [dev] { return dev->open; });
  }
  return 0;
}

std::string Action(const std::string& name) {
  std::string body =
      std::string("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><u:") + name +
      " xmlns:u=\"" + kServiceType + "\"/></s:Body></s:Envelope>";
  return "POST /control/Test-1 HTTP/1.1\r\nHOST: x\r\nSOAPACTION: \"" + std::string(kServiceType) + "#" +
         name + "\"\r\nCONTENT-LENGTH: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

/// Whether the device has closed a connection: it ended (0) or was reset.
bool ClosedByDevice(int fd, int waitMs) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, waitMs) <= 0) return false;
  char c;
  ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

/// Seconds until the device closes `fd`, reading and dropping what it says;
/// -1 when it did not within `limitMs`.
double SecondsUntilClosed(int fd, std::chrono::steady_clock::time_point from, int limitMs) {
  char buf[4096];
  for (;;) {
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
    if (ms > limitMs) return -1;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return ms / 1000;
  }
}

/// A connection that has sent the start of a request and goes quiet.
int Unfinished(unsigned short port, const char* from) {
  int fd = ConnectLoopback(port, from);
  const char head[] = "GET /desc.xml HTTP/1.1\r\n";
  if (fd >= 0) send(fd, head, sizeof head - 1, MSG_NOSIGNAL);
  return fd;
}

/// A connection that has sent its headers and half its body and goes quiet.
int HalfSentBody(unsigned short port, const char* from) {
  int fd = ConnectLoopback(port, from);
  const std::string part =
      "POST /control/Test-1 HTTP/1.1\r\nHOST: x\r\nCONTENT-LENGTH: 1000\r\n\r\n" + std::string(500, ' ');
  if (fd >= 0) send(fd, part.data(), part.size(), MSG_NOSIGNAL);
  return fd;
}

class ServerLimitsTest : public ::testing::Test {
 protected:
  /// Starts the SDK; with `files`, under that soft file limit.
  void Start(rlim_t files = 0) {
    getrlimit(RLIMIT_NOFILE, &saved);
    if (files) {
      rlimit lowered = saved;
      lowered.rlim_cur = files;
      ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    }
    ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
    port = UpnpGetServerPort();
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    IXML_Document* desc = nullptr;
    ASSERT_EQ(ixmlParseBufferEx(Description(NewUdn(), NewUdn()).c_str(), &desc), IXML_SUCCESS);
    ASSERT_EQ(UpnpRegisterRootDeviceDoc(desc, (base + "/desc.xml").c_str(), DeviceCallback, &device, &handle),
              UPNP_E_SUCCESS);
    ixmlDocument_free(desc);
    started = true;
  }
  void TearDown() override {
    {
      std::lock_guard<std::mutex> g(device.lock);
      device.open = true;
      device.changed.notify_all();
    }
    for (int fd : fds) close(fd);
    if (started) {
      EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
    }
    setrlimit(RLIMIT_NOFILE, &saved);
    UpnpSetThreadPoolParams(2, 60, 2, 5000);
  }

  bool NormalGetServed() {
    return RawExchange(port, "GET /desc.xml HTTP/1.1\r\nHOST: x\r\n\r\n") == "HTTP/1.1 200 OK";
  }

  unsigned short port = 0;
  Device device;
  UpnpDevice_Handle handle = -1;
  std::vector<int> fds;
  rlimit saved{};
  bool started = false;
};

}  // namespace

// An address's idle and half-sent connections do not shut out its own next request: at its 64, the
// request that comes next takes the place of one still being read.
TEST_F(ServerLimitsTest, EachAddressKeepsSixtyFourConnectionsAndItsNextRequestIsAnswered) {
  Start();
  const char* kFrom = "127.0.0.6";
  const auto answered = [&] {
    std::string reply = RawReply(port, Action("Echo"), 5, kFrom);
    return reply.substr(0, reply.find("\r\n")) == "HTTP/1.1 200 OK";
  };
  const auto kept = [&](size_t from) {
    int n = 0;
    for (size_t i = from; i < fds.size(); ++i) n += ClosedByDevice(fds[i], 0) ? 0 : 1;
    return n;
  };
  // Every other one stops in the middle of its body, the others in their headers.
  for (int i = 0; i < 63; ++i)
    fds.push_back(i % 2 == 0 ? HalfSentBody(port, kFrom) : Unfinished(port, kFrom));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The 64th is a normal request: answered, and nobody made room for it.
  EXPECT_TRUE(answered());
  EXPECT_EQ(kept(0), 63);
  fds.push_back(Unfinished(port, kFrom));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(kept(0), 64);
  // The 65th: one of them, the one nearest its deadline, gave way.
  const auto t = std::chrono::steady_clock::now();
  EXPECT_TRUE(answered());
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count(), 2.0);
  EXPECT_EQ(kept(0), 63);
  // Other addresses are not affected.
  EXPECT_TRUE(NormalGetServed());
}

// Connections whose requests are whole keep their place: one past 64 of them is refused.
TEST_F(ServerLimitsTest, AnAddressWithSixtyFourWholeRequestsIsRefusedItsNext) {
  // Two workers of the address's share hold their requests; the others wait whole for them.
  ASSERT_EQ(UpnpSetThreadPoolParams(2, 4, 2, 5000), UPNP_E_SUCCESS);
  Start();
  const char* kFrom = "127.0.0.12";
  const std::string hold = Action("Hold");
  for (int i = 0; i < 64; ++i) {
    int fd = ConnectLoopback(port, kFrom);
    ASSERT_GE(fd, 0);
    fds.push_back(fd);
    ASSERT_EQ(send(fd, hold.data(), hold.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hold.size()));
  }
  {
    std::unique_lock<std::mutex> g(device.lock);
    ASSERT_TRUE(device.changed.wait_for(g, std::chrono::seconds(5), [&] { return device.holding == 2; }));
  }
  const std::vector<std::string> peers{kFrom};
  for (int i = 0; i < 250 && UnreadAtDevice(port, peers) + UnsentBy(fds) > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(UnreadAtDevice(port, peers), 0);
  int last = Unfinished(port, kFrom);
  fds.push_back(last);
  EXPECT_TRUE(ClosedByDevice(last, 2000));
  int kept = 0;
  for (size_t i = 0; i < 64; ++i) kept += ClosedByDevice(fds[i], 0) ? 0 : 1;
  EXPECT_EQ(kept, 64);
  EXPECT_TRUE(NormalGetServed());
}

// What runs after an answer (here the device's notice of the subscription)
// holds the peer's worker, not its connection: the peer has seen that end.
TEST_F(ServerLimitsTest, AnsweredConnectionLeavesThePeersCountBeforeThePeerSeesItsEnd) {
  Start();
  for (int i = 0; i < 63; ++i) fds.push_back(Unfinished(port, "127.0.0.9"));
  std::string sub =
      RawReply(port,
               "SUBSCRIBE /event/Test-1 HTTP/1.1\r\nHOST: x\r\nCALLBACK: <http://127.0.0.1:9/>\r\n"
               "NT: upnp:event\r\nTIMEOUT: Second-60\r\n\r\n",
               5, "127.0.0.9");
  ASSERT_EQ(sub.substr(0, sub.find("\r\n")), "HTTP/1.1 200 OK");
  {
    std::unique_lock<std::mutex> g(device.lock);
    ASSERT_TRUE(device.changed.wait_for(g, std::chrono::seconds(5), [&] { return device.holding == 1; }));
  }
  std::string next = RawReply(port, "GET /desc.xml HTTP/1.1\r\nHOST: x\r\n\r\n", 5, "127.0.0.9");
  EXPECT_EQ(next.substr(0, next.find("\r\n")), "HTTP/1.1 200 OK");
}

TEST_F(ServerLimitsTest, OldestUnfinishedConnectionMakesRoomWhenAllAreTaken) {
  // A quarter of 400 descriptors: room for 100 connections.
  Start(400);
  const char* kFrom[] = {"127.0.1.1", "127.0.1.2", "127.0.1.3", "127.0.1.4"};
  for (int i = 0; i < 100; ++i) {
    fds.push_back(Unfinished(port, kFrom[i % 4]));
    // In order, so the device sees which is oldest.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int kept = 0;
  for (int fd : fds) kept += ClosedByDevice(fd, 0) ? 0 : 1;
  EXPECT_EQ(kept, 100);
  int newest = Unfinished(port, "127.0.1.5");
  fds.push_back(newest);
  EXPECT_TRUE(ClosedByDevice(fds[0], 2000));
  kept = 0;
  for (size_t i = 1; i < fds.size(); ++i) kept += ClosedByDevice(fds[i], 0) ? 0 : 1;
  EXPECT_EQ(kept, 100);
}

TEST_F(ServerLimitsTest, BytesBeingReadAreBoundedInAll) {
  Start();
  // Requests of `bytes` read so far: the headers of a body of that length and as much of it as
  // makes the message that long.
  const auto unfinished = [](size_t bytes) {
    const std::string head =
        "POST /control/Test-1 HTTP/1.1\r\nHOST: x\r\nCONTENT-LENGTH: " + std::to_string(bytes) + "\r\n\r\n";
    return head + std::string(bytes - head.size(), ' ');
  };
  std::vector<std::string> peers{"127.0.2.1", "127.0.2.2"};
  const auto send_all = [&](const std::string& from, const std::string& part) {
    const int fd = ConnectLoopback(port, from.c_str());
    if (fd < 0) return false;
    fds.push_back(fd);
    return send(fd, part.data(), part.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(part.size());
  };
  const auto read_all = [&] {
    for (int i = 0; i < 400 && UnreadAtDevice(port, peers) + UnsentBy(fds) > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return UnsentBy(fds) == 0 && UnreadAtDevice(port, peers) == 0;
  };
  const auto kept = [&](size_t count) {
    int open = 0;
    for (size_t i = 0; i < count; ++i) open += ClosedByDevice(fds[i], 0) ? 0 : 1;
    return open;
  };
  // Sixty requests of exactly 1 MiB from two addresses fill the 64 MiB but for the 4 MiB kept for
  // addresses that hold little; their next byte is refused.
  const std::string mebibyte = unfinished(1024 * 1024);
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(send_all(peers[i % 2], mebibyte));
  ASSERT_TRUE(read_all());
  EXPECT_EQ(kept(60), 60);
  ASSERT_TRUE(send_all(peers[0], "P"));
  EXPECT_TRUE(ClosedByDevice(fds.back(), 2000));
  fds.pop_back();
  // Sixty-four addresses of 64 KiB each fill the kept part exactly. The first, at that bound, is
  // refused a byte more: with it the address holds more than the kept part is for.
  const std::string small = unfinished(64 * 1024);
  peers.push_back("127.0.4.1");
  ASSERT_TRUE(send_all(peers.back(), small));
  ASSERT_TRUE(read_all());
  EXPECT_EQ(kept(61), 61);
  ASSERT_TRUE(send_all(peers.back(), "P"));
  EXPECT_TRUE(ClosedByDevice(fds.back(), 2000)) << "an address past the small bound took from the kept part";
  fds.pop_back();
  for (int i = 1; i < 64; ++i) {
    peers.push_back("127.0.4." + std::to_string(i + 1));
    ASSERT_TRUE(send_all(peers.back(), small));
  }
  ASSERT_TRUE(read_all());
  EXPECT_EQ(kept(124), 124);
  // One byte more, from anybody, is refused.
  ASSERT_TRUE(send_all("127.0.2.3", "P"));
  EXPECT_TRUE(ClosedByDevice(fds.back(), 2000));
  EXPECT_EQ(kept(124), 124);
}

// One address fills its half of the 64 MiB exactly; its next byte is refused, another address's is
// still read.
TEST_F(ServerLimitsTest, OneAddressHoldsAtMostHalfTheBytesBeingRead) {
  Start();
  const size_t kEach = 1024 * 1024;
  std::string head =
      "POST /control/Test-1 HTTP/1.1\r\nHOST: x\r\nCONTENT-LENGTH: " + std::to_string(kEach) + "\r\n\r\n";
  std::string part = head + std::string(kEach - head.size(), ' ');
  for (int i = 0; i < 32; ++i) {
    int fd = ConnectLoopback(port, "127.0.3.1");
    ASSERT_GE(fd, 0);
    fds.push_back(fd);
    ASSERT_EQ(send(fd, part.data(), part.size(), MSG_NOSIGNAL), static_cast<ssize_t>(part.size()));
  }
  const std::vector<std::string> peers{"127.0.3.1"};
  for (int i = 0; i < 400 && UnreadAtDevice(port, peers) + UnsentBy(fds) > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(UnsentBy(fds), 0);
  ASSERT_EQ(UnreadAtDevice(port, peers), 0);
  int kept = 0;
  for (int fd : fds) kept += ClosedByDevice(fd, 0) ? 0 : 1;
  EXPECT_EQ(kept, 32);
  int other = ConnectLoopback(port, "127.0.3.2");
  fds.push_back(other);
  send(other, "P", 1, MSG_NOSIGNAL);
  int more = ConnectLoopback(port, "127.0.3.1");
  fds.push_back(more);
  send(more, "P", 1, MSG_NOSIGNAL);
  EXPECT_TRUE(ClosedByDevice(more, 2000));
  EXPECT_FALSE(ClosedByDevice(other, 500));
  EXPECT_TRUE(NormalGetServed());
  kept = 0;
  for (size_t i = 0; i < 32; ++i) kept += ClosedByDevice(fds[i], 0) ? 0 : 1;
  EXPECT_EQ(kept, 32);
}

TEST_F(ServerLimitsTest, OneAddressHoldsHalfTheWorkersAndItsNextRequestWaitsTenSeconds) {
  ASSERT_EQ(UpnpSetThreadPoolParams(2, 4, 2, 5000), UPNP_E_SUCCESS);
  Start();
  std::vector<std::thread> holders;
  std::vector<std::string> answers(3);
  std::vector<double> seconds(3);
  auto hold = [&](int i) {
    auto t = std::chrono::steady_clock::now();
    std::string reply = RawReply(port, Action("Hold"), 20, "127.0.0.7");
    answers[i] = reply.substr(0, reply.find("\r\n"));
    seconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  };
  // One after the other, each once the device holds the one before, so the third is the one that
  // waits however slowly the machine schedules the threads.
  for (int i = 0; i < 2; ++i) {
    holders.emplace_back(hold, i);
    std::unique_lock<std::mutex> g(device.lock);
    ASSERT_TRUE(device.changed.wait_for(g, std::chrono::seconds(5), [&] { return device.holding == i + 1; }));
  }
  holders.emplace_back(hold, 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  {
    std::lock_guard<std::mutex> g(device.lock);
    EXPECT_EQ(device.holding, 2);
  }
  // The other half serves everybody else.
  std::string echo = RawReply(port, Action("Echo"), 5, "127.0.0.8");
  EXPECT_EQ(echo.substr(0, echo.find("\r\n")), "HTTP/1.1 200 OK");
  // The waiting request is dropped unanswered after ten seconds.
  holders[2].join();
  EXPECT_EQ(answers[2], "");
  EXPECT_GT(seconds[2], 9.4);
  EXPECT_LT(seconds[2], 10.9);
  {
    std::lock_guard<std::mutex> g(device.lock);
    device.open = true;
    device.changed.notify_all();
  }
  holders[0].join();
  holders[1].join();
  EXPECT_EQ(answers[0], "HTTP/1.1 200 OK");
  EXPECT_EQ(answers[1], "HTTP/1.1 200 OK");
}

// A worker of the peer's share that comes free goes to the peer's oldest
// waiting request, one request per worker freed, and a request that came
// later waits behind it.
TEST_F(ServerLimitsTest, WaitingRequestsOfAnAddressStartInTheirOrderOnceItsShareIsFree) {
  // Two workers at most: a share of one.
  ASSERT_EQ(UpnpSetThreadPoolParams(1, 2, 2, 5000), UPNP_E_SUCCESS);
  Start();
  std::vector<std::string> answers(3);
  std::vector<double> seconds(3);
  auto send = [&](int i, const char* action) {
    auto t = std::chrono::steady_clock::now();
    std::string reply = RawReply(port, Action(action), 20, "127.0.0.11");
    answers[i] = reply.substr(0, reply.find("\r\n"));
    seconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  };
  auto reached = [&](size_t n) {
    std::unique_lock<std::mutex> g(device.lock);
    return device.changed.wait_for(g, std::chrono::seconds(5), [&] { return device.actions.size() >= n; });
  };
  using Names = std::vector<std::string>;
  std::vector<std::thread> clients;
  clients.emplace_back(send, 0, "Step");
  ASSERT_TRUE(reached(1));
  clients.emplace_back(send, 1, "Step");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  clients.emplace_back(send, 2, "Echo");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  {
    std::lock_guard<std::mutex> g(device.lock);
    EXPECT_EQ(device.actions, Names{"Step"});
    ++device.tokens;
    device.changed.notify_all();
  }
  // The first one done: its worker takes the second, and the third still waits.
  EXPECT_TRUE(reached(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  {
    std::lock_guard<std::mutex> g(device.lock);
    EXPECT_EQ(device.actions, (Names{"Step", "Step"}));
    device.open = true;
    device.changed.notify_all();
  }
  for (auto& c : clients) c.join();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(answers[i], "HTTP/1.1 200 OK") << i;
    // Long before the waiting requests' ten seconds are up.
    EXPECT_LT(seconds[i], 5) << i;
  }
  std::lock_guard<std::mutex> g(device.lock);
  EXPECT_EQ(device.actions, (Names{"Step", "Step", "Echo"}));
}

TEST_F(ServerLimitsTest, SilentPeersAreClosedAtTheHeaderAndBodyDeadlines) {
  Start();
  auto t = std::chrono::steady_clock::now();
  int header = Unfinished(port, "127.0.0.1");
  int body = ConnectLoopback(port);
  fds = {header, body};
  double headerClosed = -1;
  std::thread watch([&] { headerClosed = SecondsUntilClosed(header, t, 15000); });
  // Headers two seconds late: the body has its own ten seconds from there.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const char head[] = "POST /control/Test-1 HTTP/1.1\r\nCONTENT-LENGTH: 100\r\n\r\n0123456789";
  send(body, head, sizeof head - 1, MSG_NOSIGNAL);
  double bodyClosed = SecondsUntilClosed(body, t, 15000);
  watch.join();
  EXPECT_GT(headerClosed, 9.5);
  EXPECT_LT(headerClosed, 10.9);
  EXPECT_GT(bodyClosed, 11.5);
  EXPECT_LT(bodyClosed, 12.9);
}

TEST_F(ServerLimitsTest, RefusalOfARequestStillComingReachesThePeer) {
  Start();
  int fd = ConnectLoopback(port);
  fds.push_back(fd);
  std::string head = "POST /control/Test-1 HTTP/1.1\r\nCONTENT-LENGTH: 99999999\r\n\r\n";
  auto t = std::chrono::steady_clock::now();
  send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  // The peer goes on sending the body it announced, until the device
  // stops taking it.
  double refused = -1;
  std::thread sender([&] {
    std::string chunk(4096, 'x');
    while (std::chrono::steady_clock::now() - t < std::chrono::seconds(6)) {
      if (send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) {
        refused = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  std::string reply;
  char buf[4096];
  while (std::chrono::steady_clock::now() - t < std::chrono::seconds(6)) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    reply.append(buf, static_cast<size_t>(n));
  }
  sender.join();
  EXPECT_EQ(reply.substr(0, reply.find("\r\n")), "HTTP/1.1 413 Request Entity Too Large");
  // What the peer still sends is dropped for two seconds, then the
  // connection is gone.
  EXPECT_GT(refused, 1.5);
  EXPECT_LT(refused, 2.9);
}

// A body that trickles in never earns more time: the request is closed ten seconds after its
// headers, however steadily its bytes come.
TEST_F(ServerLimitsTest, ATricklingBodyIsClosedAtTheBodyDeadline) {
  Start();
  int fd = ConnectLoopback(port, "127.0.0.13");
  ASSERT_GE(fd, 0);
  fds.push_back(fd);
  const char head[] = "POST /control/Test-1 HTTP/1.1\r\nCONTENT-LENGTH: 1000\r\n\r\n";
  const auto t = std::chrono::steady_clock::now();
  ASSERT_EQ(send(fd, head, sizeof head - 1, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof head - 1));
  double closed = -1;
  while (std::chrono::steady_clock::now() - t < std::chrono::seconds(15)) {
    if (send(fd, " ", 1, MSG_NOSIGNAL) < 0 || ClosedByDevice(fd, 250)) {
      closed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
      break;
    }
  }
  EXPECT_GT(closed, 9.5);
  EXPECT_LT(closed, 11.5);
}
