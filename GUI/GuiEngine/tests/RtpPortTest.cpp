// RtpPortTest.cpp: distinct even ports whose pair is free, across threads; the port handed out
// binds; given-back ports come back; a pair whose partner is taken is skipped.
#include "System/ZtRtpPort.h"

#include <gtest/gtest.h>

#include <atomic>

#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A UDP socket bound to `port`, -1 when the port is taken.
int BindUdp(int port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The first even port from `from` whose next `pairs` pairs are all free now.
int FreeRun(int from, int pairs) {
  for (int base = from; base + 2 * pairs < 65000; base += 2) {
    bool free = true;
    for (int p = base; p < base + 2 * pairs && free; ++p) {
      const int fd = BindUdp(p);
      free = fd >= 0;
      if (fd >= 0) ::close(fd);
    }
    if (free) return base;
  }
  return 0;
}

class RtpPortTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CZtRtpPort::SetPortRange(CZtRtpPort::kDefaultFirstPort, CZtRtpPort::kDefaultLastPort);
  }
};

TEST_F(RtpPortTest, ThreadsGetDistinctEvenPortsThatBind) {
  constexpr int kThreads = 8;
  constexpr int kEach = 12;
  std::mutex mutex;
  std::vector<std::unique_ptr<CZtRtpPort>> held;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        auto port = std::make_unique<CZtRtpPort>();
        port->AllocatePort();
        std::lock_guard<std::mutex> lock(mutex);
        held.push_back(std::move(port));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  std::set<int> seen;
  for (const auto& p : held) {
    const int port = p->Port();
    SCOPED_TRACE(port);
    ASSERT_NE(port, 0);
    EXPECT_EQ(port % 2, 0);
    EXPECT_GE(port, CZtRtpPort::kDefaultFirstPort);
    EXPECT_LE(port + 1, CZtRtpPort::kDefaultLastPort);
    EXPECT_TRUE(seen.insert(port).second) << "handed out twice";
    // The allocator closed its sockets: the receiver binds the pair itself.
    EXPECT_EQ(p->AllocatePort(), port) << "one port per object";
  }
  const int rtp = BindUdp(held.front()->Port());
  const int rtcp = BindUdp(held.front()->Port() + 1);
  EXPECT_GE(rtp, 0);
  EXPECT_GE(rtcp, 0);
  if (rtp >= 0) ::close(rtp);
  if (rtcp >= 0) ::close(rtcp);
}

// One object read and given back on one thread while another takes and gives back its port: the
// reader sees 0 or the held port, never anything else, and the port always comes back (run under
// ThreadSanitizer too).
TEST_F(RtpPortTest, APortReadWhileAnotherThreadTakesAndGivesItBack) {
  const int base = FreeRun(52000, 2);
  ASSERT_NE(base, 0);
  ASSERT_TRUE(CZtRtpPort::SetPortRange(base, base + 1));
  CZtRtpPort port;
  std::atomic<bool> done{false};
  std::atomic<int> odd{0};
  std::thread reader([&] {
    for (unsigned n = 0; !done.load(); ++n) {
      const int seen = port.Port();
      if (seen != 0 && seen != base) odd.fetch_add(1);
      if (n % 16 == 0) port.ReleasePort();
    }
  });
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(port.AllocatePort(), base);
    port.ReleasePort();
  }
  done = true;
  reader.join();
  EXPECT_EQ(odd.load(), 0);
  EXPECT_EQ(port.Port(), 0);
}

TEST_F(RtpPortTest, ARangeOfTwoPairsRunsOutAndGivenBackPortsComeBack) {
  const int base = FreeRun(42000, 2);
  ASSERT_NE(base, 0);
  // An odd lower bound starts at the next even port; the top pair must fit.
  ASSERT_TRUE(CZtRtpPort::SetPortRange(base - 1, base + 3));
  auto a = std::make_unique<CZtRtpPort>();
  auto b = std::make_unique<CZtRtpPort>();
  CZtRtpPort c;
  EXPECT_EQ(a->AllocatePort(), base);
  EXPECT_EQ(b->AllocatePort(), base + 2);
  EXPECT_EQ(c.AllocatePort(), 0);
  a->ReleasePort();
  EXPECT_EQ(a->Port(), 0);
  EXPECT_EQ(c.AllocatePort(), base);
  b.reset();  // the destructor gives it back
  EXPECT_EQ(a->AllocatePort(), base + 2);
  // A top pair that does not fit is left out; a range without a pair is refused.
  c.ReleasePort();
  a->ReleasePort();
  ASSERT_TRUE(CZtRtpPort::SetPortRange(base, base + 2));
  EXPECT_EQ(a->AllocatePort(), base);
  EXPECT_EQ(c.AllocatePort(), 0);
  EXPECT_FALSE(CZtRtpPort::SetPortRange(base, base));
  EXPECT_FALSE(CZtRtpPort::SetPortRange(65534, 65536));
}

TEST_F(RtpPortTest, APairWhosePortOrPartnerIsTakenIsSkipped) {
  const int base = FreeRun(44000, 3);
  ASSERT_NE(base, 0);
  ASSERT_TRUE(CZtRtpPort::SetPortRange(base, base + 5));
  const int partner = BindUdp(base + 1);
  const int port = BindUdp(base + 2);
  ASSERT_GE(partner, 0);
  ASSERT_GE(port, 0);
  CZtRtpPort a;
  EXPECT_EQ(a.AllocatePort(), base + 4);
  CZtRtpPort b;
  EXPECT_EQ(b.AllocatePort(), 0);
  ::close(partner);
  ::close(port);
}

}  // namespace
