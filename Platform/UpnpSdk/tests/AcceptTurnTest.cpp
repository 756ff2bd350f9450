// AcceptTurnTest.cpp: one turn of the server's accepting, driven by the test while the event loop is held
// still: the connections an address at its bound keeps opening must not hold others back in the kernel's
// queue, and the connections admitted are still taken a slice at a time.
#include "HttpServer.h"
#include "Limits.h"
#include "SdkState.h"
#include "SdkTestUtil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <ostream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace upnpsdk;

namespace {

// Holds all the connections it may hold before each turn.
constexpr const char* kFull = "127.0.0.2";
constexpr const char* kOther = "127.0.0.3";
constexpr const char* kThird = "127.0.0.4";

struct Case {
  const char* name;
  /// Connections queued behind those of the full address, group after group.
  std::vector<std::pair<const char*, int>> queued;
  /// What one turn leaves in the queue, by address.
  std::map<std::string, int> left;
  int refused;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AcceptTurnTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // Room for a queue longer than one turn's refusals, with both ends of
    // every connection in this process.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 4096 && files.rlim_max > files.rlim_cur) {
      files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
      setrlimit(RLIMIT_NOFILE, &files);
    }
    Sdk& s = State();
    ASSERT_EQ(pipe2(s.wakePipe, O_CLOEXEC | O_NONBLOCK), 0);
    // The test's own listener, whose queue holds more than the product's
    // bound: a turn must be seen to stop at its bound, not the kernel's.
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(m_listen, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    ASSERT_EQ(bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(m_listen, 4 * limits::kListenBacklog), 0);
    socklen_t len = sizeof a;
    ASSERT_EQ(getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len), 0);
    m_port = ntohs(a.sin_port);
    s.listenFd = m_listen;
    ASSERT_EQ(PrepareListener(), 0);
    const Settings& c = Config();
    s.pool.Start(c.minThreads, c.maxThreads, c.jobsPerThread, c.idleMs);
    m_prepared = true;
  }

  void TearDown() override {
    Sdk& s = State();
    if (m_prepared) {
      // The loop's thread ends what the turns admitted: started only now,
      // it finds the SDK stopped at once.
      s.pool.Stop();
      {
        std::lock_guard<std::recursive_mutex> g(s.lock);
        s.running = false;
      }
      WakeListener();
      StartListener();
      s.listener.join();
    }
    for (auto& c : m_clients) close(c.second);
    if (m_listen >= 0) close(m_listen);
    s.listenFd = -1;
    for (int& fd : s.wakePipe) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
  }

  /// Connections the kernel holds for the listener, handshake done.
  int Queued() const {
    tcp_info info{};
    socklen_t len = sizeof info;
    if (getsockopt(m_listen, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) return -1;
    return static_cast<int>(info.tcpi_unacked);
  }

  /// `count` connections from `from`, all in the queue behind those before.
  bool Queue(const char* from, int count) {
    const int before = Queued();
    for (int i = 0; i < count; ++i) {
      int fd = sdktest::ConnectLoopback(m_port, from);
      if (fd < 0) return false;
      // Reset at the end, so no port of the test's peers stays taken.
      linger reset{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      m_clients.emplace_back(from, fd);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Queued() < before + count && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Queued() == before + count;
  }

  /// Clients whose connection the server has closed, waited for until
  /// there are `expected` of them.
  int ClosedByServer(int expected) const {
    int closed = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
      closed = 0;
      for (auto& c : m_clients) {
        pollfd p{c.second, POLLIN, 0};
        char byte;
        if (poll(&p, 1, 0) > 0 && recv(c.second, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) ++closed;
      }
      if (closed >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
    return closed;
  }

  /// Takes what the turns left in the queue, by address.
  std::map<std::string, int> TakeLeft() const {
    std::map<std::string, int> left;
    for (;;) {
      sockaddr_in peer{};
      socklen_t len = sizeof peer;
      int fd = accept4(m_listen, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
      if (fd < 0) break;
      char text[INET_ADDRSTRLEN] = {0};
      inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
      ++left[text];
      close(fd);
    }
    return left;
  }

  int m_listen = -1;
  uint16_t m_port = 0;
  bool m_prepared = false;
  std::vector<std::pair<std::string, int>> m_clients;
};

TEST_P(AcceptTurnTest, OneTurn) {
  const Case& c = GetParam();
  // The full address gets there in one turn, a whole slice.
  ASSERT_TRUE(Queue(kFull, limits::kMaxConnectionsPerPeer));
  AcceptTurn();
  ASSERT_EQ(Queued(), 0);
  ASSERT_EQ(ClosedByServer(0), 0);

  for (const auto& group : c.queued) ASSERT_TRUE(Queue(group.first, group.second)) << group.first;
  AcceptTurn();
  // Counted before the test takes what is left, which it closes.
  EXPECT_EQ(ClosedByServer(c.refused), c.refused);
  EXPECT_EQ(TakeLeft(), c.left);
}

const int kSlice = limits::kAcceptSlice;
const int kBacklog = limits::kListenBacklog;

INSTANTIATE_TEST_SUITE_P(
    Slices, AcceptTurnTest,
    ::testing::Values(
        Case{"WholeSlice", {{kOther, kSlice}}, {}, 0},
        Case{"OneBeyondTheSlice", {{kOther, kSlice}, {kThird, 1}}, {{kThird, 1}}, 0},
        // Refusals take nothing from the slice of those admitted.
        Case{"RefusalsBeforeASlice", {{kFull, 10}, {kOther, kSlice}, {kThird, 1}}, {{kThird, 1}}, 10},
        // A flood of the full address, one connection of another behind it.
        Case{"FloodAhead", {{kFull, 100}, {kOther, 1}}, {}, 100},
        // A turn refuses as many as the server's queue is long, and no more.
        Case{"FloodOfAQueueAhead", {{kFull, kBacklog - 1}, {kOther, 1}}, {}, kBacklog - 1},
        Case{"FloodBeyondOneTurnAhead", {{kFull, kBacklog}, {kOther, 1}}, {{kOther, 1}}, kBacklog}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
