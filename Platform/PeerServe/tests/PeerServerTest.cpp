// PeerServerTest.cpp: connections served side by side, the read and write time-outs, the bounds per address
// and in all, and refusals logged once per burst.
#include "System/PeerServer.h"

#include "ZtTesting/IdlePeers.h"
#include "ZtTesting/LogCapture.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Sends `line` on `fd` and reads one line back; "" when none came within `ms`.
std::string Exchange(int fd, const std::string& line, int ms = 2000) {
  if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return "";
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  std::string got;
  while (got.find('\n') == std::string::npos && Clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char buffer[256];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

/// A line service over PeerServer: "re <line>" for each line, a fresh read
/// time for the next; "hold" keeps its handler busy (not reading) until
/// Release.
class PeerServerTest : public ::testing::Test {
 protected:
  void Start(peerserve::Limits limits) {
    server = std::make_unique<peerserve::PeerServer>("test port", limits,
                                                     [this](peerserve::Connection& c) { Serve(c); });
    ASSERT_TRUE(server->Start(peerserve::PeerServer::ListenTcp("127.0.0.1", 0)));
    port = server->Port();
    ASSERT_GT(port, 0);
  }
  void TearDown() override {
    Release();
    if (server) server->Stop();
  }
  void Release() {
    std::lock_guard<std::mutex> hold(lock);
    released = true;
    changed.notify_all();
  }
  void Serve(peerserve::Connection& c) {
    std::string pending;
    char buffer[256];
    for (;;) {
      const ssize_t n = c.Read(buffer, sizeof buffer);
      if (n <= 0) return;
      pending.append(buffer, static_cast<std::size_t>(n));
      std::string::size_type end;
      while ((end = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (line == "flood") {
          const std::string big(64 << 20, 'f');
          const auto start = Clock::now();
          writeOk = c.Write(big.data(), big.size());
          writeSeconds = Since(start);
          return;
        }
        if (line == "hold") {
          std::unique_lock<std::mutex> hold(lock);
          ++holding;
          changed.notify_all();
          changed.wait_for(hold, std::chrono::seconds(30), [this] { return released; });
        }
        const std::string reply = "re " + line + "\n";
        if (!c.Write(reply.data(), reply.size())) return;
        c.Rearm();
      }
    }
  }
  bool WaitHolding(int count) {
    std::unique_lock<std::mutex> hold(lock);
    return changed.wait_for(hold, std::chrono::seconds(10), [&] { return holding >= count; });
  }

  zttest::LogCapture log;
  std::unique_ptr<peerserve::PeerServer> server;
  int port = 0;
  std::mutex lock;
  std::condition_variable changed;
  bool released = false;
  int holding = 0;
  std::atomic<bool> writeOk{true};
  std::atomic<double> writeSeconds{0};
};

TEST_F(PeerServerTest, ARequestIsAnsweredWithinTwoSecondsWhileSixtyFourIdlePeersHoldConnections) {
  Start(peerserve::Limits{});
  zttest::IdlePeers idle;
  ASSERT_TRUE(idle.AddTcpHosts(port, 2, 32));
  ASSERT_TRUE(idle.AddTcpHosts(port, 34, 32, "slow"));
  zttest::IdlePeers genuine;
  ASSERT_TRUE(genuine.AddTcp(port, "127.0.0.1", 1));
  const auto start = Clock::now();
  EXPECT_EQ(Exchange(genuine.Fd(0), "hello\n"), "re hello\n");
  EXPECT_LT(Since(start), 2.0);
  EXPECT_EQ(idle.CountClosedWithin(0), 0u) << "idle peers within their read time keep their connections";
}

TEST_F(PeerServerTest, AConnectionWithoutAWholeRequestIsDroppedAtTheReadTimeOut) {
  peerserve::Limits limits;
  limits.readSeconds = 1;
  Start(limits);
  zttest::IdlePeers peers;
  ASSERT_TRUE(peers.AddTcp(port, "127.0.0.1", 1));
  ASSERT_TRUE(peers.AddTcp(port, "127.0.0.1", 1, "a"));
  ASSERT_TRUE(peers.AddTcp(port, "127.0.0.1", 1));
  const auto start = Clock::now();
  // The third dribbles a byte every 200 ms: the time-out is for the whole request, not each read.
  while (Since(start) < 0.7) {
    ASSERT_EQ(::send(peers.Fd(2), "b", 1, MSG_NOSIGNAL), 1);
    EXPECT_FALSE(peers.ClosedWithin(0, 200));
  }
  EXPECT_FALSE(peers.ClosedWithin(1, 0));
  EXPECT_FALSE(peers.ClosedWithin(2, 0));
  EXPECT_EQ(peers.CountClosedWithin(1000), 3u);
  EXPECT_LT(Since(start), 1.8);
  // Each answer gives the next request the whole time again.
  zttest::IdlePeers kept;
  ASSERT_TRUE(kept.AddTcp(port, "127.0.0.1", 1));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(kept.ClosedWithin(0, 600));
    EXPECT_EQ(Exchange(kept.Fd(0), "again\n"), "re again\n");
  }
}

TEST_F(PeerServerTest, APeerTricklingBytesPastTheReadTimeOutIsDroppedAtIt) {
  peerserve::Limits limits;
  limits.readSeconds = 1;
  Start(limits);
  zttest::IdlePeers peers;
  ASSERT_TRUE(peers.AddTcp(port, "127.0.0.1", 1));
  const auto start = Clock::now();
  // A byte every 200 ms for far longer than the read time: a time-out renewed by each read never ends.
  bool closed = false;
  while (!closed && Since(start) < 8.0) {
    if (::send(peers.Fd(0), "t", 1, MSG_NOSIGNAL) != 1) break;
    closed = peers.ClosedWithin(0, 200);
  }
  const double at = Since(start);
  EXPECT_TRUE(closed || peers.ClosedWithin(0, 0)) << "still open after " << at << " s";
  EXPECT_LT(at, 5.0);
}

TEST_F(PeerServerTest, OneAddressHoldsAtMostItsBound) {
  peerserve::Limits limits;
  limits.maxPerPeer = 3;
  Start(limits);
  zttest::IdlePeers first;
  ASSERT_TRUE(first.AddTcp(port, "127.0.0.2", 3));
  zttest::IdlePeers more;
  ASSERT_TRUE(more.AddTcp(port, "127.0.0.2", 1));
  EXPECT_TRUE(more.ClosedWithin(0, 2000)) << "the fourth of one address";
  EXPECT_EQ(first.CountClosedWithin(0), 0u);
  for (std::size_t i = 0; i < first.Size(); ++i) EXPECT_EQ(Exchange(first.Fd(i), "x\n"), "re x\n") << i;
  zttest::IdlePeers other;
  ASSERT_TRUE(other.AddTcp(port, "127.0.0.3", 3));
  for (std::size_t i = 0; i < other.Size(); ++i) EXPECT_EQ(Exchange(other.Fd(i), "y\n"), "re y\n") << i;
  // A closed connection gives its place back.
  ::shutdown(first.Fd(0), SHUT_RDWR);
  ASSERT_TRUE(first.ClosedWithin(0, 2000));
  zttest::IdlePeers again;
  const auto until = Clock::now() + std::chrono::seconds(5);
  std::string answer;
  while (answer.empty() && Clock::now() < until) {
    zttest::IdlePeers attempt;
    ASSERT_TRUE(attempt.AddTcp(port, "127.0.0.2", 1));
    answer = Exchange(attempt.Fd(0), "z\n", 500);
  }
  EXPECT_EQ(answer, "re z\n");
}

TEST_F(PeerServerTest, ANewcomerBeyondTheTotalPushesOutTheOldestWaitingConnection) {
  peerserve::Limits limits;
  limits.maxPerPeer = 0;
  limits.maxConnections = 4;
  Start(limits);
  zttest::IdlePeers full;
  ASSERT_TRUE(full.AddTcp(port, "127.0.0.1", 4));
  // Four at the bound: every one is served.
  for (std::size_t i = 0; i < full.Size(); ++i) EXPECT_EQ(Exchange(full.Fd(i), "x\n"), "re x\n") << i;
  EXPECT_EQ(full.CountClosedWithin(300), 0u);
  zttest::IdlePeers fifth;
  ASSERT_TRUE(fifth.AddTcp(port, "127.0.0.1", 1));
  EXPECT_EQ(Exchange(fifth.Fd(0), "new\n"), "re new\n");
  EXPECT_TRUE(full.ClosedWithin(0, 2000)) << "the oldest goes";
  for (std::size_t i = 1; i < full.Size(); ++i) EXPECT_FALSE(full.ClosedWithin(i, 0)) << i;
}

TEST_F(PeerServerTest, ANewcomerIsRefusedWhenEveryConnectionIsBeingAnswered) {
  peerserve::Limits limits;
  limits.maxConnections = 2;
  Start(limits);
  zttest::IdlePeers busy;
  ASSERT_TRUE(busy.AddTcp(port, "127.0.0.1", 2, "hold\n"));
  ASSERT_TRUE(WaitHolding(2));
  zttest::IdlePeers third;
  ASSERT_TRUE(third.AddTcp(port, "127.0.0.1", 1));
  EXPECT_TRUE(third.ClosedWithin(0, 2000));
  EXPECT_EQ(busy.CountClosedWithin(0), 0u);
  Release();
  for (std::size_t i = 0; i < busy.Size(); ++i) EXPECT_EQ(Exchange(busy.Fd(i), "", 2000), "re hold\n") << i;
  // Connections whose handlers have ended give their places back: two more are answered side by side.
  for (std::size_t i = 0; i < busy.Size(); ++i) ::shutdown(busy.Fd(i), SHUT_RDWR);
  for (std::size_t i = 0; i < busy.Size(); ++i) ASSERT_TRUE(busy.ClosedWithin(i, 2000)) << i;
  const auto until = Clock::now() + std::chrono::seconds(5);
  std::string first, second;
  while ((first.empty() || second.empty()) && Clock::now() < until) {
    zttest::IdlePeers next;
    ASSERT_TRUE(next.AddTcp(port, "127.0.0.1", 2));
    first = Exchange(next.Fd(0), "a\n", 500);
    second = Exchange(next.Fd(1), "b\n", 500);
  }
  EXPECT_EQ(first, "re a\n");
  EXPECT_EQ(second, "re b\n");
}

// A connection pushed out gives its address's place back as well as its place in all.
TEST_F(PeerServerTest, AConnectionPushedOutFreesItsAddressesPlace) {
  peerserve::Limits limits;
  limits.maxPerPeer = 1;
  limits.maxConnections = 1;
  Start(limits);
  zttest::IdlePeers pushed;
  ASSERT_TRUE(pushed.AddTcp(port, "127.0.0.2", 1));
  zttest::IdlePeers newcomer;
  ASSERT_TRUE(newcomer.AddTcp(port, "127.0.0.3", 1));
  EXPECT_EQ(Exchange(newcomer.Fd(0), "x\n"), "re x\n");
  ASSERT_TRUE(pushed.ClosedWithin(0, 2000));
  ::shutdown(newcomer.Fd(0), SHUT_RDWR);
  ASSERT_TRUE(newcomer.ClosedWithin(0, 2000));
  const auto until = Clock::now() + std::chrono::seconds(5);
  std::string answer;
  while (answer.empty() && Clock::now() < until) {
    zttest::IdlePeers again;
    ASSERT_TRUE(again.AddTcp(port, "127.0.0.2", 1));
    answer = Exchange(again.Fd(0), "y\n", 500);
  }
  EXPECT_EQ(answer, "re y\n");
}

TEST_F(PeerServerTest, AnAnswerThePeerDoesNotReadEndsAtTheWriteTimeOut) {
  peerserve::Limits limits;
  limits.writeSeconds = 1;
  limits.readSeconds = 30;
  Start(limits);
  zttest::IdlePeers reader;
  ASSERT_TRUE(reader.AddTcp(port, "127.0.0.1", 1, "flood\n"));
  // Nothing is read on this side until the server gave up.
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (writeSeconds == 0 && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(writeOk);
  EXPECT_GE(writeSeconds, 0.9);
  EXPECT_LT(writeSeconds, 1.9);
}

TEST_F(PeerServerTest, RefusalsOfOneBurstAreLoggedOnceAndStopDropsTheRest) {
  peerserve::Limits limits;
  limits.maxPerPeer = 1;
  limits.readSeconds = 30;
  Start(limits);
  zttest::IdlePeers peers;
  ASSERT_TRUE(peers.AddTcp(port, "127.0.0.2", 21));
  for (std::size_t i = 1; i < peers.Size(); ++i) EXPECT_TRUE(peers.ClosedWithin(i, 2000)) << i;
  EXPECT_FALSE(peers.ClosedWithin(0, 0));
  int lines = 0;
  for (const auto& line : log.Lines()) {
    if (line.second.rfind("test port: ", 0) == 0) ++lines;
  }
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(
      log.HasPrefix(4, "test port: 1 connection(s) refused or dropped (too many connections from one"));
  const auto start = Clock::now();
  server->Stop();
  EXPECT_LT(Since(start), 1.0);
  EXPECT_TRUE(peers.ClosedWithin(0, 1000)) << "the held one goes with the server";
}

}  // namespace
