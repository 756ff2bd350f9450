// RtpPortTest.cpp: distinct even ports whose pair is free, across threads and across processes;
// a port handed out stays bound until it is given back and reaches its receiver as the held
// sockets, and only the receiver of the device it was named to; given-back ports come back; a pair
// whose partner is taken is skipped.
#include "System/ZtRtpPort.h"

#include "ZtTesting/DescriptorRoom.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>

#include <atomic>
#include <cstring>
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

// The local port a socket is bound to, 0 when it is none.
int LocalPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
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
    EXPECT_EQ(p->AllocatePort(), port) << "one port per object";
  }
}

// The pair stays bound from its choice on: no other socket takes it, and the receiver's copies are
// the sockets datagrams to the port arrive on. Given back, the pair is bound as long as a receiver
// still holds its copies, and free once they are closed too.
TEST_F(RtpPortTest, AHeldPairIsBoundUntilGivenBackAndItsReceiverClosesItsCopies) {
  const int base = FreeRun(46000, 1);
  ASSERT_NE(base, 0);
  ASSERT_TRUE(CZtRtpPort::SetPortRange(base, base + 1));
  CZtRtpPort port;
  ASSERT_EQ(port.AllocatePort(), base);
  for (int p : {base, base + 1}) {
    SCOPED_TRACE(p);
    const int other = BindUdp(p);
    EXPECT_LT(other, 0) << "another socket took a held port";
    if (other >= 0) ::close(other);
  }
  int rtp = -1;
  int rtcp = -1;
  ASSERT_TRUE(CZtRtpPort::DuplicateSockets(base, &rtp, &rtcp));
  EXPECT_EQ(LocalPort(rtp), base);
  EXPECT_EQ(LocalPort(rtcp), base + 1);
  EXPECT_NE(::fcntl(rtp, F_GETFD) & FD_CLOEXEC, 0) << "a child program would keep the port";

  const int sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(sender, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(base));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const char packet[] = "rtp";
  ASSERT_EQ(::sendto(sender, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(sizeof packet));
  ::close(sender);
  pollfd ready{rtp, POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 5000), 1);
  char got[8] = {};
  EXPECT_EQ(::recv(rtp, got, sizeof got, 0), static_cast<ssize_t>(sizeof packet));
  EXPECT_STREQ(got, packet);

  port.ReleasePort();
  int again = -1;
  int again2 = -1;
  EXPECT_FALSE(CZtRtpPort::DuplicateSockets(base, &again, &again2)) << "a port given back is no one's";
  EXPECT_EQ(again, -1);
  const int whileCopied = BindUdp(base);
  EXPECT_LT(whileCopied, 0) << "the receiver's copies keep the pair";
  if (whileCopied >= 0) ::close(whileCopied);
  ::close(rtp);
  ::close(rtcp);
  for (int p : {base, base + 1}) {
    SCOPED_TRACE(p);
    const int free = BindUdp(p);
    EXPECT_GE(free, 0);
    if (free >= 0) ::close(free);
  }
}

// A port is held for the device it was named to: its sockets go to that device's stream alone, and
// a stream of any other device (or of none) is told the port is another's. Taken again for another
// device, the port is that device's.
TEST_F(RtpPortTest, AHeldPortsSocketsGoOnlyToTheDeviceItWasNamedTo) {
  const int base = FreeRun(46100, 3);
  ASSERT_NE(base, 0);
  ASSERT_TRUE(CZtRtpPort::SetPortRange(base, base + 3));
  CZtRtpPort forCamera;
  CZtRtpPort forNone;
  const int camera = forCamera.AllocatePort("uuid:cam-a");
  const int none = forNone.AllocatePort();
  ASSERT_NE(camera, 0);
  ASSERT_NE(none, 0);
  const int free = base + 4;  // in no range, held by no one
  const struct {
    int port;
    const char* device;
    bool given;
    bool another;
  } kCases[] = {
      {camera, "uuid:cam-a", true, false}, {camera, "uuid:cam-b", false, true},
      {camera, "uuid:cam-", false, true},  {camera, "uuid:cam-aa", false, true},
      {camera, "", false, true},           {none, "", true, false},
      {none, "uuid:cam-a", false, true},   {free, "uuid:cam-a", false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.port) + " for \"" + c.device + "\"");
    int rtp = -1;
    int rtcp = -1;
    EXPECT_EQ(CZtRtpPort::DuplicateSockets(c.port, c.device, &rtp, &rtcp), c.given);
    EXPECT_EQ(rtp >= 0, c.given);
    if (rtp >= 0) EXPECT_EQ(LocalPort(rtp), c.port);
    if (rtp >= 0) ::close(rtp);
    if (rtcp >= 0) ::close(rtcp);
    EXPECT_EQ(CZtRtpPort::HeldForAnother(c.port, c.device), c.another);
  }
  int rtp = -1;
  int rtcp = -1;
  EXPECT_FALSE(CZtRtpPort::DuplicateSockets(camera, &rtp, &rtcp))
      << "a port held for a device is no one else's";
  EXPECT_EQ(forCamera.AllocatePort("uuid:cam-b"), camera);
  EXPECT_TRUE(CZtRtpPort::HeldForAnother(camera, "uuid:cam-a"));
  EXPECT_FALSE(CZtRtpPort::HeldForAnother(camera, "uuid:cam-b"));
  forCamera.ReleasePort();
  EXPECT_FALSE(CZtRtpPort::HeldForAnother(camera, "uuid:cam-a")) << "a port given back is no one's";
}

// Two processes take ports from one range at the same moment, as two consoles on one machine do:
// each keeps what it was handed, the two sets are disjoint, and neither the other nor a third socket
// can bind a port either holds.
TEST_F(RtpPortTest, TwoProcessesTakingPortsAtOnceGetDisjointPortsThatTheyHold) {
  constexpr int kEach = 20;
  const int base = FreeRun(47000, 2 * kEach);
  ASSERT_NE(base, 0);
  ASSERT_TRUE(CZtRtpPort::SetPortRange(base, base + 4 * kEach - 1));
  int start[2];
  int end[2];
  ASSERT_EQ(::pipe2(start, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(end, O_CLOEXEC), 0);
  struct Child {
    pid_t pid = -1;
    int report = -1;
  } children[2];
  for (Child& child : children) {
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    child.pid = ::fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
      // Each port it took, negated when the receiver's copies were not bound to the pair.
      int taken[kEach] = {};
      char word = 0;
      if (::read(start[0], &word, 1) != 1) ::_exit(2);
      std::vector<std::unique_ptr<CZtRtpPort>> held;
      for (int& p : taken) {
        held.push_back(std::make_unique<CZtRtpPort>());
        p = held.back()->AllocatePort();
        int rtp = -1;
        int rtcp = -1;
        if (!CZtRtpPort::DuplicateSockets(p, &rtp, &rtcp)) {
          p = -p;
          continue;
        }
        if (LocalPort(rtp) != p || LocalPort(rtcp) != p + 1) p = -p;
        ::close(rtp);
        ::close(rtcp);
      }
      if (::write(report[1], taken, sizeof taken) != static_cast<ssize_t>(sizeof taken)) ::_exit(3);
      // Held until the parent has tried the ports.
      if (::read(end[0], &word, 1) != 1) ::_exit(4);
      ::_exit(0);
    }
    ::close(report[1]);
    child.report = report[0];
  }
  ASSERT_EQ(::write(start[1], "gg", 2), 2);

  std::vector<int> taken[2];
  for (int c = 0; c < 2; ++c) {
    taken[c].resize(kEach);
    size_t got = 0;
    auto* into = reinterpret_cast<char*>(taken[c].data());
    const size_t want = sizeof(int) * kEach;
    while (got < want) {
      pollfd ready{children[c].report, POLLIN, 0};
      if (::poll(&ready, 1, 20000) != 1) break;
      const ssize_t n = ::read(children[c].report, into + got, want - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    EXPECT_EQ(got, want) << "child " << c << " did not report";
  }
  std::set<int> seen;
  for (int c = 0; c < 2; ++c) {
    for (int p : taken[c]) {
      SCOPED_TRACE(::testing::Message() << "child " << c << " port " << p);
      EXPECT_GT(p, 0) << "no pair, or copies not bound to it";
      EXPECT_TRUE(seen.insert(p < 0 ? -p : p).second) << "both processes were handed it";
    }
  }
  for (int p = base; p < base + 4 * kEach; ++p) {
    const int other = BindUdp(p);
    EXPECT_LT(other, 0) << "port " << p << " was free while a process held it";
    if (other >= 0) ::close(other);
  }
  ASSERT_EQ(::write(end[1], "ee", 2), 2);
  for (Child& child : children) {
    int status = 0;
    EXPECT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    ::close(child.report);
  }
  for (int fd : {start[0], start[1], end[0], end[1]}) ::close(fd);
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
  // The tries on the taken pairs left nothing of them bound: the first pair is free again.
  EXPECT_EQ(b.AllocatePort(), base);
}

// A pair whose second socket can't be had gives its first back, and so do copies of a held pair: with
// room for one descriptor, nothing is handed out and the room is still there.
TEST_F(RtpPortTest, APairThatFailsAtItsSecondSocketLeavesNothingOpen) {
  const int base = FreeRun(45000, 2);
  ASSERT_NE(base, 0);
  ASSERT_TRUE(CZtRtpPort::SetPortRange(base, base + 3));
  CZtRtpPort held;
  ASSERT_EQ(held.AllocatePort(), base);
  {
    zttest::DescriptorRoom room(1);
    ASSERT_TRUE(room.Ok());
    CZtRtpPort port;
    EXPECT_EQ(port.AllocatePort(), 0);
    EXPECT_EQ(room.Left(), 1);
    int rtp = -1;
    int rtcp = -1;
    EXPECT_FALSE(CZtRtpPort::DuplicateSockets(base, &rtp, &rtcp));
    EXPECT_EQ(rtp, -1);
    EXPECT_EQ(room.Left(), 1);
  }
  CZtRtpPort port;
  EXPECT_EQ(port.AllocatePort(), base + 2);
}

// A range is taken when it holds a whole pair within 1 to 65535; its ends, odd or even, are kept to.
TEST_F(RtpPortTest, ARangeMustHoldAPairWithinTheUdpPorts) {
  const struct {
    int first;
    int last;
    bool taken;
  } kCases[] = {
      {0, 100, false},       {-2, 100, false},      {1, 3, true},         {1, 2, false},
      {2, 3, true},          {2, 2, false},         {65534, 65535, true}, {65533, 65535, true},
      {65534, 65536, false}, {65535, 65535, false}, {100, 50, false},     {3, 4, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
    EXPECT_EQ(CZtRtpPort::SetPortRange(c.first, c.last), c.taken);
  }
  // A refused range leaves the last one taken in place.
  const int base = FreeRun(47000, 1);
  ASSERT_NE(base, 0);
  ASSERT_TRUE(CZtRtpPort::SetPortRange(base, base + 1));
  EXPECT_FALSE(CZtRtpPort::SetPortRange(0, 100));
  CZtRtpPort port;
  EXPECT_EQ(port.AllocatePort(), base);
}

}  // namespace
