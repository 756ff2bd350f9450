// SocketUtilTest.cpp: address texts, unique groups, free ports and socket transfers over loopback.
#include "System/SocketUtil.h"

#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A UDP socket bound to `port` on every address, or -1.
int BindUdp(unsigned port) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<unsigned short>(port));
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
    close(fd);
    fd = -1;
  }
  return fd;
}

// An even start port whose next 12 ports are free now, with all of them held.
unsigned HoldFreeRange(std::vector<int>& held) {
  for (unsigned base = 20000 + (getpid() % 500) * 40; base < 64000; base += 40) {
    held.clear();
    for (unsigned p = base; p < base + 12; ++p) {
      const int fd = BindUdp(p);
      if (fd < 0) break;
      held.push_back(fd);
    }
    if (held.size() == 12) return base;
    for (int fd : held) close(fd);
  }
  held.clear();
  return 0;
}

void Release(std::vector<int>& held, unsigned base, unsigned port) {
  close(held[port - base]);
  held[port - base] = -1;
}

unsigned short LocalPort(int fd) {
  sockaddr_in a = {};
  socklen_t n = sizeof(a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}

}  // namespace

TEST(SocketUtilTest, RecognisesMulticastAddresses) {
  const struct {
    unsigned hostOrder;
    int multicast;
  } kHost[] = {{0xE0000000u, 1}, {0xEFFFFFFFu, 1}, {0xDFFFFFFFu, 0}, {0xF0000000u, 0}};
  for (const auto& c : kHost) {
    SCOPED_TRACE(c.hostOrder);
    EXPECT_EQ(SocketUtil::IsMulticast(c.hostOrder), c.multicast);
  }
  EXPECT_EQ(SocketUtil::IsMulticast("239.255.255.250"), 1);
  EXPECT_EQ(SocketUtil::IsMulticast("not an address"), 0);
  EXPECT_EQ(SocketUtil::IpAddressLong("255.255.255.255"), 0xFFFFFFFFu);
  EXPECT_EQ(SocketUtil::IpAddressStr(SocketUtil::IpAddressLong("10.1.2.3")), "10.1.2.3");
  EXPECT_EQ(SocketUtil::NetToHost(SocketUtil::HostToNet(0x01020304u)), 0x01020304u);
}

TEST(SocketUtilTest, ParsesAddressAndPort) {
  const struct {
    const char* text;
    const char* address;
    unsigned port;
  } kCases[] = {{"10.1.2.3:8080", "10.1.2.3", 8080},
                {"10.1.2.3", "10.1.2.3", 7},
                {"10.1.2.3:", "10.1.2.3", 7},
                {"abc:80", "", 80},
                {"", "before", 7}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string address = "before";
    SocketUtil::IP_PORT port = 7;
    SocketUtil::ParseIPAddr(c.text, address, port);
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(port, c.port);
  }
  std::string address;
  SocketUtil::IP_PORT port = 0;
  zttest::Fault f = zttest::FaultFrom([&] { SocketUtil::ParseIPAddr("10.1.2.3:80x", address, port); });
  EXPECT_EQ(f.code, -7);
}

TEST(SocketUtilTest, SplitsUrlsWithAnExplicitPort) {
  const struct {
    const char* url;
    const char* host;
    const char* port;
    const char* path;
  } kCases[] = {{"//10.1.2.3:49152/desc.xml", "10.1.2.3", "49152", "/desc.xml"},
                {"http://10.1.2.3:49152/desc.xml", "10.1.2.3", "49152", "/desc.xml"},
                {"http://10.1.2.3:49152", "10.1.2.3", "49152", ""},
                {"http://10.1.2.3:1234567/x", "10.1.2.3", "12345", "/x"},
                {"http://1234567890123456789:1/", "1234567890123456789", "1", "/"},
                {"http://12345678901234567890:1/", "h", "p", "q"},
                {"http://10.1.2.3/desc.xml", "h", "p", "q"},
                {"10.1.2.3:80/x", "h", "p", "q"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    std::string host = "h", port = "p", path = "q";
    SocketUtil::ParseURL(c.url, host, port, path);
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(port, c.port);
    EXPECT_EQ(path, c.path);
  }
}

// The group counter is process-wide: the calls run in a child process of
// their own so that the first call really is the first.
TEST(SocketUtilTest, DerivesUniqueMulticastGroups) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int failures = 0;
    std::string group;
    for (int n = 1; n <= 45; ++n) {
      const unsigned address = SocketUtil::CreateUniqueMulticast("10.20.30.40", group);
      const char* expected = n == 1    ? "236.20.30.40"
                             : n == 15 ? "235.148.30.40"
                             : n == 30 ? "235.84.30.40"
                             : n == 45 ? "235.208.30.40"
                                       : nullptr;
      if (expected != nullptr && (group != expected || address != inet_addr(expected)))
        failures |= 1 << (n % 8);
    }
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SocketUtilTest, FindsAFreePortWithinTheRangeInclusive) {
  std::vector<int> held;
  const unsigned base = HoldFreeRange(held);
  if (base == 0) GTEST_SKIP() << "no free port range on this host";
  // base .. base+9 taken, base+10 free: the end of the range is a candidate.
  Release(held, base, base + 10);
  EXPECT_EQ(SocketUtil::GetFreePort(base, 10, 0), base + 10);
  held[10] = BindUdp(base + 10);
  EXPECT_EQ(SocketUtil::GetFreePort(base, 10, 0), 0);
  // Even ports only, starting above an odd start.
  Release(held, base, base + 4);
  Release(held, base, base + 3);
  EXPECT_EQ(SocketUtil::GetFreePort(base + 1, 10, 1), base + 4);
  Release(held, base, base);
  EXPECT_EQ(SocketUtil::GetFreePort(base, 10, 0), base);
  for (int fd : held) {
    if (fd >= 0) close(fd);
  }
}

TEST(SocketUtilTest, SendsAndReceivesDatagramsOnLoopback) {
  int receiver = -1;
  int sender = -1;
  SocketUtil::OpenUDPSocket(&receiver, 0);
  SocketUtil::OpenUDPSocket(&sender, 0);
  char payload[] = "ping";
  ASSERT_EQ(SocketUtil::SendTo(&sender, "127.0.0.1", LocalPort(receiver), payload, 4), 4);
  char buffer[16] = {};
  std::string from;
  SocketUtil::IP_PORT port = 0;
  ASSERT_EQ(SocketUtil::RecvFrom(&receiver, from, &port, buffer, sizeof(buffer), 5), 4);
  EXPECT_EQ(std::string(buffer, 4), "ping");
  EXPECT_EQ(from, "127.0.0.1");
  EXPECT_EQ(port, LocalPort(sender));
  EXPECT_EQ(SocketUtil::Recv(&receiver, buffer, sizeof(buffer), 1), 0);  // time-out
  SocketUtil::CloseSocket(&receiver);
  EXPECT_EQ(receiver, -1);
  SocketUtil::CloseSocket(&receiver);
  SocketUtil::CloseSocket(&sender);
}

// Waiting uses poll, so descriptors above the fd_set limit work.
TEST(SocketUtilTest, WaitsOnDescriptorsAbove1023) {
  rlimit limit = {};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur < 2100) {
    limit.rlim_cur = limit.rlim_max < 2100 ? limit.rlim_max : 2100;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  int receiver = -1;
  SocketUtil::OpenUDPSocket(&receiver, 0);
  int high = dup2(receiver, 2048);
  if (high != 2048) {
    SocketUtil::CloseSocket(&receiver);
    GTEST_SKIP() << "cannot open descriptor 2048";
  }
  int sender = -1;
  SocketUtil::OpenUDPSocket(&sender, 0);
  char payload[] = "x";
  ASSERT_EQ(SocketUtil::SendTo(&sender, "127.0.0.1", LocalPort(receiver), payload, 1), 1);
  char buffer[4];
  EXPECT_EQ(SocketUtil::Recv(&high, buffer, sizeof(buffer), 5), 1);
  SocketUtil::CloseSocket(&high);
  SocketUtil::CloseSocket(&receiver);
  SocketUtil::CloseSocket(&sender);
}

TEST(SocketUtilTest, ConnectsOrReportsTheErrorNumber) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = inet_addr("127.0.0.1");
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  const unsigned short port = LocalPort(listener);

  int client = -1;
  SocketUtil::OpenTCPClient(&client);
  EXPECT_EQ(SocketUtil::Connect(&client, "127.0.0.1", port, 5), 0);
  int accepted = accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  char payload[] = "hello";
  EXPECT_EQ(SocketUtil::Send(&client, payload, 5), 5);
  char buffer[8] = {};
  EXPECT_EQ(SocketUtil::Recv(&accepted, buffer, sizeof(buffer), 5), 5);
  close(accepted);
  EXPECT_EQ(SocketUtil::Recv(&client, buffer, sizeof(buffer), 5), 0);  // orderly shutdown
  SocketUtil::CloseSocket(&client);

  // Nobody accepts any more: once the queue is full the handshake never
  // completes and the wait runs out.
  std::vector<int> clients;
  std::string timedOut;
  for (int i = 0; i < 4 && timedOut.empty(); ++i) {
    int c = -1;
    SocketUtil::OpenTCPClient(&c);
    clients.push_back(c);
    try {
      SocketUtil::Connect(&c, "127.0.0.1", port, 1);
    } catch (const CRkException& e) {
      zttest::Fault f = zttest::FaultOf(e);
      EXPECT_EQ(f.msg, 0x13007554u);
      if (!f.params.empty()) timedOut = f.params[0];
    }
  }
  EXPECT_EQ(timedOut, "110");
  for (int c : clients) close(c);
  close(listener);

  int refused = -1;
  SocketUtil::OpenTCPClient(&refused);
  zttest::Fault f = zttest::FaultFrom([&] { SocketUtil::Connect(&refused, "127.0.0.1", port, 5); });
  EXPECT_EQ(f.code, -1);
  ASSERT_EQ(f.params.size(), 1u);
  EXPECT_EQ(f.params[0], "111");
  EXPECT_NE(refused, -1);  // left open for the caller
  SocketUtil::CloseSocket(&refused);
}

TEST(SocketUtilTest, ListenerReportsTheBindError) {
  int holder = BindUdp(0);
  ASSERT_GE(holder, 0);
  int listener = -1;
  zttest::Fault f = zttest::FaultFrom(
      [&] { SocketUtil::OpenMulticastListener(&listener, "239.1.2.3", LocalPort(holder)); });
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.msg, 0x13007555u);
  ASSERT_EQ(f.params.size(), 1u);
  EXPECT_EQ(f.params[0], "98");
  EXPECT_EQ(listener, -1);
  close(holder);

  int writer = -1;
  SocketUtil::OpenMulticastWriter(&writer, "127.0.0.1");
  EXPECT_GE(writer, 0);
  SocketUtil::CloseSocket(&writer);
}
