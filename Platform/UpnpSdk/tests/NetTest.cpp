// NetTest.cpp: URLs that peers name (callbacks, locations) split and refused at their bounds; the
// address connections leave from.
#include "Net.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

TEST(NetTest, UrlPortsAndCharactersStopAtTheirBounds) {
  const struct {
    std::string url;
    bool ok;
    unsigned port;
    const char* path;
  } kCases[] = {
      {"http://127.0.0.1/cb", true, 80, "/cb"},
      {"HTTP://127.0.0.1:1", true, 1, "/"},
      {"http://127.0.0.1:0/cb", false, 0, ""},
      {"http://127.0.0.1:65535/cb", true, 65535, "/cb"},
      {"http://127.0.0.1:65536/cb", false, 0, ""},
      // Five digits at most, leading zeros included.
      {"http://127.0.0.1:00080/cb", true, 80, "/cb"},
      {"http://127.0.0.1:000080/cb", false, 0, ""},
      {"http://127.0.0.1:/cb", false, 0, ""},
      {"http://127.0.0.1:8a/cb", false, 0, ""},
      {"http:///cb", false, 0, ""},
      {"ftp://127.0.0.1/cb", false, 0, ""},
      // Blanks and control characters would split a request line or header;
      // the printable neighbours of both ends pass.
      {"http://127.0.0.1/a!b~", true, 80, "/a!b~"},
      {"http://127.0.0.1/a b", false, 0, ""},
      {"http://127.0.0.1/a\x1f", false, 0, ""},
      {"http://127.0.0.1/a\x7f", false, 0, ""},
      {"http://127.0.0.1/a\r\nX: y", false, 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    upnpsdk::Url u;
    ASSERT_EQ(upnpsdk::ParseUrl(c.url.c_str(), u), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(u.scheme, "http");
    EXPECT_EQ(u.host, "127.0.0.1");
    EXPECT_EQ(u.port, c.port);
    EXPECT_EQ(u.path, c.path);
  }
}

namespace {

sockaddr_in Ipv4(const char* dotted, uint16_t port = 0) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, dotted, &a.sin_addr);
  return a;
}

std::string Dotted(const sockaddr_in& a) {
  char text[INET_ADDRSTRLEN] = {0};
  inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  return text;
}

}  // namespace

// Only an SDK on a loopback address of its own, connecting to a loopback peer, binds the socket to
// its address; anything else is left to the kernel (bound to nothing before the connection).
TEST(NetTest, ConnectionsLeaveFromAnOwnLoopbackAddressOnlyToLoopbackPeers) {
  const struct {
    const char* sdk;
    const char* peer;
    const char* source;
  } kCases[] = {
      {"127.0.0.20", "127.0.0.1", "127.0.0.20"},
      {"127.255.255.254", "127.0.0.1", "127.255.255.254"},
      {"127.0.0.20", "127.255.255.255", "127.0.0.20"},
      {"127.0.0.1", "127.0.0.1", "0.0.0.0"},
      {"126.255.255.255", "127.0.0.1", "0.0.0.0"},
      {"128.0.0.20", "127.0.0.1", "0.0.0.0"},
      {"127.0.0.20", "128.0.0.1", "0.0.0.0"},
      {"127.0.0.20", "126.255.255.255", "0.0.0.0"},
      {"", "127.0.0.1", "0.0.0.0"},
      {"no address", "127.0.0.1", "0.0.0.0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.sdk) + " to " + c.peer);
    upnpsdk::SetSourceAddress(c.sdk);
    const int fd = upnpsdk::OpenTcpSocket(Ipv4(c.peer));
    ASSERT_GE(fd, 0);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length), 0);
    EXPECT_EQ(Dotted(bound), c.source);
    upnpsdk::CloseFd(fd);
  }
  upnpsdk::SetSourceAddress("");
}

// The peer sees the SDK's own address, and a stopped SDK leaves the choice to the kernel again.
TEST(NetTest, APeerOnLoopbackSeesTheSdksOwnAddress) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in at = Ipv4("127.0.0.1");
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  socklen_t length = sizeof at;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length), 0);
  const auto caller = [&](const char* sdk) {
    upnpsdk::SetSourceAddress(sdk);
    const int fd = upnpsdk::ConnectTcp(at, upnpsdk::Clock::now() + std::chrono::seconds(5));
    EXPECT_GE(fd, 0);
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int accepted = accept(listener, reinterpret_cast<sockaddr*>(&peer), &size);
    EXPECT_GE(accepted, 0);
    upnpsdk::CloseFd(accepted);
    upnpsdk::CloseFd(fd);
    return Dotted(peer);
  };
  EXPECT_EQ(caller("127.0.0.20"), "127.0.0.20");
  EXPECT_EQ(caller(""), "127.0.0.1");
  upnpsdk::CloseFd(listener);
}
