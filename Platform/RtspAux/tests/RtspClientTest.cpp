// RtspClientTest.cpp: the client against a scripted RTSP peer on loopback: stale answers, the
// authentication rounds, the SETUP answer read field by field at its bounds, and the port pair
// that SETUP announces.
#include "RtspAux/RtspClient.h"

#include "RtpCore.h"

#include <cstdlib>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace RTSPAUX;

namespace {

const char kSdp[] =
    "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=x\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
    "a=control:track1\r\n";

std::string Answer(unsigned cseq, const std::string& status, const std::string& headers,
                   const std::string& body = "") {
  return "RTSP/1.0 " + status + "\r\nCSeq: " + std::to_string(cseq) + "\r\n" + headers +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Serves one connection on 127.0.0.1: each request (method, CSeq, its text) gets what the
// script returns. Every wait is bounded; the thread ends when the client goes or the peer does.
class ScriptedPeer {
 public:
  using Script =
      std::function<std::string(const std::string& method, unsigned cseq, const std::string& request)>;
  explicit ScriptedPeer(Script script) : m_script(std::move(script)) {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        listen(m_listen, 1) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&at), &length) != 0)
      return;
    m_port = ntohs(at.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  ~ScriptedPeer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) close(m_listen);
  }
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;
  std::string Url() const { return "rtsp://127.0.0.1:" + std::to_string(m_port) + "/stream"; }

 private:
  bool Wait(int fd) {
    for (int i = 0; i < 100 && !m_stop; ++i) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) == 1) return true;
    }
    return false;
  }
  void Serve() {
    if (!Wait(m_listen)) return;
    const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::string in;
    while (Wait(fd)) {
      char chunk[4096];
      const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      in.append(chunk, static_cast<size_t>(n));
      size_t end = 0;
      while ((end = in.find("\r\n\r\n")) != std::string::npos) {
        const std::string request = in.substr(0, end + 4);
        in.erase(0, end + 4);
        const std::string method = request.substr(0, request.find(' '));
        const size_t at = request.find("CSeq: ");
        const unsigned cseq =
            at == std::string::npos ? 0 : static_cast<unsigned>(std::stoul(request.substr(at + 6)));
        const std::string out = m_script(method, cseq, request);
        if (send(fd, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) break;
      }
    }
    close(fd);
  }

  Script m_script;
  int m_listen = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

bool Describe(RtspClient& client, const ScriptedPeer& peer, const std::string& user = "") {
  client.Init(peer.Url(), MEDIA_PARSER::_MEDIA_CLASS(1), user, user.empty() ? "" : "secret");
  MEDIA_PARSER::_MEDIA_TYPE type = MEDIA_PARSER::MEDIA_TYPE_UNKNOWN;
  return client.Describe(type);
}

// What a SETUP gives back.
struct SetupAnswer {
  std::string dest;
  std::string source;
  unsigned short port = 0;
  unsigned short sourcePort = 0;
  unsigned char payloadType = 0;
  bool Of(RtspClient& client) { return client.Setup(dest, port, source, sourcePort, payloadType, 0); }
};

}  // namespace

// Answers to earlier requests are skipped, 63 of them before the one awaited; with 64 the peer
// is given up. A stale answer here has no video: taking it would fail the DESCRIBE.
TEST(RtspClientTest, StaleAnswersAreSkippedUpToTheBound) {
  for (const unsigned stale : {1u, 63u, 64u}) {
    SCOPED_TRACE(stale);
    ScriptedPeer peer([&](const std::string& method, unsigned cseq, const std::string&) {
      if (method != "DESCRIBE") return Answer(cseq, "200 OK", "Public: DESCRIBE, SETUP\r\n");
      std::string out;
      for (unsigned i = 0; i < stale; ++i) out += Answer(cseq - 1, "200 OK", "");
      return out + Answer(cseq, "200 OK", "Content-Type: application/sdp\r\n", kSdp);
    });
    RtspClient client(nullptr);
    EXPECT_EQ(Describe(client, peer), stale < 64);
  }
}

// A refusal after credentials fails the request, except once when the peer says the nonce went
// stale: never more requests than that.
TEST(RtspClientTest, OnlyAStaleNonceEarnsAnotherRound) {
  const std::string challenge = "WWW-Authenticate: Digest realm=\"r\", nonce=\"n1\"\r\n";
  const std::string stale = "WWW-Authenticate: Digest realm=\"r\", nonce=\"n2\", stale=true\r\n";
  const struct {
    const char* what;
    std::vector<std::string> refusals;  // the answers to the first DESCRIBEs; 200 after them
    bool ok;
    unsigned requests;
  } kCases[] = {
      {"challenge", {challenge}, true, 2},
      {"challenge, stale", {challenge, stale}, true, 3},
      {"challenge, stale, stale", {challenge, stale, stale}, false, 3},
      {"challenge, refused", {challenge, challenge}, false, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    unsigned describes = 0;  // the peer's thread counts; read once it has ended
    bool ok = false;
    {
      ScriptedPeer peer([&](const std::string& method, unsigned cseq, const std::string&) {
        if (method != "DESCRIBE") return Answer(cseq, "200 OK", "");
        if (describes < c.refusals.size()) return Answer(cseq, "401 Unauthorized", c.refusals[describes++]);
        ++describes;
        return Answer(cseq, "200 OK", "Content-Type: application/sdp\r\n", kSdp);
      });
      RtspClient client(nullptr);
      ok = Describe(client, peer, "user");
    }
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(describes, c.requests);
  }
}

// What SETUP answers, field by field, with the time-out, the SSRC and the session id at their
// bounds and one past them.
TEST(RtspClientTest, SetupAnswerIsReadFieldByField) {
  const struct {
    const char* what;
    std::string session;
    std::string transport;
    bool ok;
    std::string source;
    unsigned short sourcePort;
    uint32_t ssrc;
    unsigned timeout;
  } kCases[] = {
      {"plain", "abc;timeout=30", "source=127.0.0.2;server_port=6970-6971;ssrc=0A0B0C0D", true, "127.0.0.2",
       6970, 0x0A0B0C0D, 30},
      {"longest time-out", "abc;timeout=86399", "server_port=6970-6971", true, "127.0.0.1", 6970, 0, 86399},
      {"time-out too long", "abc;timeout=86400", "server_port=6970-6971", true, "127.0.0.1", 6970, 0, 60},
      {"SSRC of nine digits", "abc", "ssrc=10A0B0C0D;server_port=6970", true, "127.0.0.1", 6970, 0, 60},
      {"a source that is no address", "abc", "source=camera;server_port=6970", true, "127.0.0.1", 6970, 0,
       60},
      {"longest session id", std::string(256, 's'), "server_port=6970", true, "127.0.0.1", 6970, 0, 60},
      {"session id too long", std::string(257, 's'), "server_port=6970", false, "", 0, 0, 60},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ScriptedPeer peer([&](const std::string& method, unsigned cseq, const std::string&) {
      if (method == "DESCRIBE") return Answer(cseq, "200 OK", "Content-Type: application/sdp\r\n", kSdp);
      if (method == "SETUP")
        return Answer(cseq, "200 OK",
                      "Session: " + c.session + "\r\nTransport: RTP/AVP;unicast;client_port=40000-40001;" +
                          c.transport + "\r\n");
      return Answer(cseq, "200 OK", "");
    });
    RtspClient client(nullptr);
    ASSERT_TRUE(Describe(client, peer));
    SetupAnswer got;
    ASSERT_EQ(got.Of(client), c.ok);
    EXPECT_EQ(client.GetSessionTimeout(), c.timeout);
    if (!c.ok) continue;
    EXPECT_EQ(got.dest, "127.0.0.1");
    EXPECT_EQ(got.port, 40000);
    EXPECT_EQ(got.source, c.source);
    EXPECT_EQ(got.sourcePort, c.sourcePort);
    EXPECT_EQ(got.payloadType, 96);
    EXPECT_EQ(client.GetServerSsrc(), c.ssrc);
    EXPECT_EQ(client.GetControlUrl(), peer.Url() + "/track1");
  }
}

namespace {

// Whether a UDP socket could bind `port` on `address` (host order) now.
bool CanBind(uint16_t port, uint32_t address) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(address);
  at.sin_port = htons(port);
  const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
  if (fd >= 0) close(fd);
  return bound;
}

}  // namespace

// The pair announced in SETUP is bound from the request on, so that a server on this host cannot
// take it for its own side of the session, until the receiver's sockets take it over. A pair no
// receiver took is given back by TEARDOWN, by the next Init and by a failed SETUP; a pair taken
// stays with the receiver's sockets whatever the client does next.
TEST(RtspClientTest, TheAnnouncedPortPairIsHeldUntilTheReceiverBindsIt) {
  enum class Then { Receive, Teardown, Init, RefusedSetup };
  const struct {
    const char* what;
    Then then;
  } kCases[] = {
      {"taken by the receiver", Then::Receive},
      {"given back by TEARDOWN", Then::Teardown},
      {"given back by Init", Then::Init},
      {"given back by a refused SETUP", Then::RefusedSetup},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::atomic<int> announced{0};
    std::atomic<int> serverBound{0};
    ScriptedPeer peer([&](const std::string& method, unsigned cseq, const std::string& request) {
      if (method == "DESCRIBE") return Answer(cseq, "200 OK", "Content-Type: application/sdp\r\n", kSdp);
      if (method != "SETUP") return Answer(cseq, "200 OK", "");
      // What a server on this host does when it picks its own ports: it may pick these.
      const size_t at = request.find("client_port=");
      const int port =
          at == std::string::npos ? 0 : static_cast<int>(std::strtol(request.c_str() + at + 12, nullptr, 10));
      announced = port;
      for (int p : {port, port + 1}) {
        for (uint32_t address : {INADDR_ANY, INADDR_LOOPBACK})
          serverBound += CanBind(static_cast<uint16_t>(p), address);
      }
      if (c.then == Then::RefusedSetup) return Answer(cseq, "461 Unsupported Transport", "");
      const std::string pair = std::to_string(port) + "-" + std::to_string(port + 1);
      return Answer(
          cseq, "200 OK",
          "Session: abc\r\nTransport: RTP/AVP;unicast;client_port=" + pair + ";server_port=6970-6971\r\n");
    });
    RtspClient client(nullptr);
    ASSERT_TRUE(Describe(client, peer));
    SetupAnswer got;
    ASSERT_EQ(got.Of(client), c.then != Then::RefusedSetup);
    const uint16_t pair = static_cast<uint16_t>(announced.load());
    ASSERT_NE(pair, 0);
    ASSERT_EQ(pair % 2, 0);
    EXPECT_EQ(serverBound.load(), 0);
    if (c.then != Then::RefusedSetup) {
      EXPECT_EQ(got.port, pair);
    }
    if (c.then != Then::Receive) {
      if (c.then == Then::Teardown) client.Teardown();
      if (c.then == Then::Init) client.Init(peer.Url(), MEDIA_PARSER::_MEDIA_CLASS(1), "", "");
      EXPECT_TRUE(CanBind(pair, INADDR_ANY));
      EXPECT_TRUE(CanBind(static_cast<uint16_t>(pair + 1), INADDR_ANY));
      continue;
    }
    // Still held after the exchange; the receiver's sockets then take the pair over.
    EXPECT_FALSE(CanBind(pair, INADDR_ANY));
    EXPECT_FALSE(CanBind(static_cast<uint16_t>(pair + 1), INADDR_ANY));
    UdpSocket rtp;
    UdpSocket rtcp;
    ASSERT_TRUE(rtp.Open(pair, 0, 0, 0, 0));
    ASSERT_TRUE(rtcp.Open(static_cast<uint16_t>(pair + 1), 0, 0, 0, 0));
    EXPECT_EQ(rtp.LocalPort(), pair);
    EXPECT_EQ(rtcp.LocalPort(), pair + 1);
    client.Teardown();
    EXPECT_FALSE(CanBind(pair, INADDR_ANY));
    EXPECT_FALSE(CanBind(static_cast<uint16_t>(pair + 1), INADDR_ANY));
    // The sockets taken over are the bound ones, and they do not block.
    UdpSocket sender;
    ASSERT_TRUE(sender.Open(0, htonl(INADDR_LOOPBACK), 0, 0, 0));
    const uint8_t datagram[] = {1, 2, 3};
    ASSERT_TRUE(sender.SendTo(datagram, sizeof datagram, htonl(INADDR_LOOPBACK), pair));
    pollfd ready{rtp.Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 10000), 1);
    uint8_t in[8];
    EXPECT_EQ(recv(rtp.Fd(), in, sizeof in, 0), 3);
    EXPECT_EQ(recv(rtp.Fd(), in, sizeof in, 0), -1);
    EXPECT_EQ(errno, EAGAIN);
  }
}
