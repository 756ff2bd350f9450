// SdkPeerStatusTest.cpp: a peer that answers with an error status is refused whatever its answer carries:
// a description, an action's result, a subscription's SID, an event taken.
#include "UpnpSdk.h"

#include "SdkTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

using namespace sdktest;

namespace {

/// A peer on loopback that answers every request with the status line and
/// the rest of the answer it is given.
class StatusPeer {
 public:
  // Port 0, left by the zeroed address, lets the kernel pick a free port, and getsockname reads it
  // back for Url(). If a step fails, m_port stays 0 and no thread starts.
  StatusPeer() {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_fd, 8) != 0 ||
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    m_port = ntohs(a.sin_port);
    // Started in the constructor body, when the members declared after m_thread are already
    // initialised, and after listen(), so Serve() has a socket to poll.
    m_thread = std::thread([this] { Serve(); });
  }
  ~StatusPeer() {
    // The order matters: Serve() polls m_fd until it sees m_stop, so the thread is joined before
    // the descriptor is closed.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) close(m_fd);
  }
  StatusPeer(const StatusPeer&) = delete;
  StatusPeer& operator=(const StatusPeer&) = delete;

  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  /// The next answers: "HTTP/1.1 `status`", the `headers` (each ending in CRLF) and `body`.
  void Set(const std::string& status, const std::string& headers, const std::string& body) {
    std::lock_guard<std::mutex> g(m_lock);
    // The length is computed from the body, so "<a/>" announces 4 and an empty body 0. A header
    // without its CRLF would run into CONTENT-LENGTH.
    m_answer = "HTTP/1.1 " + status + "\r\n" + headers + "CONTENT-LENGTH: " + std::to_string(body.size()) +
               "\r\nCONNECTION: close\r\n\r\n" + body;
  }
  /// Requests answered so far.
  int Requests() const { return m_requests.load(); }

 private:
  // Runs on m_thread and takes one connection at a time, one request on each, matching the
  // CONNECTION: close in the answer.
  void Serve() {
    while (!m_stop) {
      pollfd p{m_fd, POLLIN, 0};
      // The 50 ms timeout is what lets an idle loop notice m_stop, so the destructor does not wait
      // for another connection.
      if (poll(&p, 1, 50) <= 0) continue;
      const int fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::string request;
      char buf[4096];
      // The headers, and the body they announce.
      for (int i = 0; i < 50; ++i) {
        const size_t end = request.find("\r\n\r\n");
        if (end != std::string::npos) {
          const size_t at = request.find("CONTENT-LENGTH: ");
          // The prefix is 16 characters long, and stoul stops at the CR after the digits. A match
          // beyond the blank line belongs to the body and counts as no announced length.
          const size_t length = at == std::string::npos || at > end ? 0 : std::stoul(request.substr(at + 16));
          // With the blank line at offset 100 and a body of 4, the request is whole at 108 bytes.
          if (request.size() >= end + 4 + length) break;
        }
        pollfd c{fd, POLLIN, 0};
        // A silent client uses up the 50 turns in about five seconds, after which it is answered
        // with whatever has arrived.
        if (poll(&c, 1, 100) <= 0) continue;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      // Counted before the answer is sent, so a caller that has its answer finds its own request
      // in Requests().
      ++m_requests;
      std::string answer;
      {
        // Copied under the lock and sent outside it, so Set() never waits for a slow send.
        std::lock_guard<std::mutex> g(m_lock);
        answer = m_answer;
      }
      send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
      shutdown(fd, SHUT_WR);
      close(fd);
    }
  }

  int m_fd = -1;
  unsigned short m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  // Guards m_answer, which the test's thread replaces while Serve() reads it.
  std::mutex m_lock;
  std::string m_answer;
  std::atomic<int> m_requests{0};
};

/// Error statuses, and a success other than 200 that none of these exchanges
/// is answered with.
const char* const kRefusing[] = {"404 Not Found", "500 Internal Server Error", "412 Precondition Failed",
                                 "202 Accepted"};

class PeerStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
    ASSERT_EQ(UpnpRegisterClient(ClientCallback, &client, &handle), UPNP_E_SUCCESS);
  }
  // The peer and the recorder are fixture members and outlive this call, so the library is shut
  // down while both still exist.
  void TearDown() override { EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS); }

  StatusPeer peer;
  Recorder client;
  UpnpClient_Handle handle = -1;
};

}  // namespace

TEST_F(PeerStatusTest, ADescriptionAnsweredWithAnErrorStatusIsNoDescription) {
  const std::string description = Description(NewUdn(), NewUdn());
  // The body is a valid description each time, so the status alone can cause the refusal. The same
  // body under 200 OK is accepted below.
  for (const char* status : kRefusing) {
    SCOPED_TRACE(status);
    peer.Set(status, "CONTENT-TYPE: text/xml\r\n", description);
    IXML_Document* doc = nullptr;
    EXPECT_EQ(UpnpDownloadXmlDoc(peer.Url("/desc.xml").c_str(), &doc), UPNP_E_INVALID_URL);
    EXPECT_EQ(doc, nullptr);
    ixmlDocument_free(doc);
  }
  peer.Set("200 OK", "CONTENT-TYPE: text/xml\r\n", description);
  IXML_Document* doc = nullptr;
  ASSERT_EQ(UpnpDownloadXmlDoc(peer.Url("/desc.xml").c_str(), &doc), UPNP_E_SUCCESS);
  EXPECT_EQ(FirstText(doc, "friendlyName"), "Test");
  ixmlDocument_free(doc);
}

TEST_F(PeerStatusTest, AnActionsResultUnderAnErrorStatusIsNoResult) {
  const std::string envelope =
      std::string(
          "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
          "<u:EchoResponse xmlns:u=\"") +
      kServiceType + "\"><Out>x</Out></u:EchoResponse></s:Body></s:Envelope>";
  // One action document serves every send, refused or not, and is freed once at the end.
  IXML_Document* action = nullptr;
  ASSERT_EQ(
      ixmlParseBufferEx((std::string("<u:Echo xmlns:u=\"") + kServiceType + "\"><In>x</In></u:Echo>").c_str(),
                        &action),
      IXML_SUCCESS);
  for (const char* status : kRefusing) {
    SCOPED_TRACE(status);
    peer.Set(status, "CONTENT-TYPE: text/xml\r\n", envelope);
    IXML_Document* result = nullptr;
    EXPECT_EQ(UpnpSendAction(handle, peer.Url("/control").c_str(), kServiceType, nullptr, action, &result),
              UPNP_E_BAD_RESPONSE);
    EXPECT_EQ(result, nullptr);
    ixmlDocument_free(result);
  }
  peer.Set("200 OK", "CONTENT-TYPE: text/xml\r\n", envelope);
  IXML_Document* result = nullptr;
  EXPECT_EQ(UpnpSendAction(handle, peer.Url("/control").c_str(), kServiceType, nullptr, action, &result),
            UPNP_E_SUCCESS);
  EXPECT_EQ(FirstText(result, "Out"), "x");
  ixmlDocument_free(result);
  ixmlDocument_free(action);
}

TEST_F(PeerStatusTest, ASubscriptionUnsubscriptionOrEventAnsweredWithAnErrorStatusIsNotTaken) {
  const std::string granted = "SID: uuid:granted\r\nTIMEOUT: Second-1800\r\n";
  for (const char* status : kRefusing) {
    SCOPED_TRACE(status);
    // The refusal still carries a complete grant, SID and timeout, which must not turn it into a
    // subscription.
    peer.Set(status, granted, "");
    int timeout = 1800;
    Upnp_SID sid = {0};
    EXPECT_EQ(UpnpSubscribe(handle, peer.Url("/event").c_str(), &timeout, sid), UPNP_E_SUBSCRIBE_UNACCEPTED);
    EXPECT_EQ(
        UpnpNotifyURL(peer.Url("/cb").c_str(), "NT: upnp:event\r\nSID: uuid:granted\r\nSEQ: 0\r\n", "<a/>"),
        UPNP_E_NOTIFY_UNACCEPTED);
  }
  for (const char* status : kRefusing) {
    SCOPED_TRACE(status);
    // Unsubscribing needs a subscription the library has accepted, so each round first gets one
    // under 200 OK and only then switches the peer to the refusing status.
    peer.Set("200 OK", granted, "");
    int timeout = 1800;
    Upnp_SID sid = {0};
    ASSERT_EQ(UpnpSubscribe(handle, peer.Url("/event").c_str(), &timeout, sid), UPNP_E_SUCCESS);
    EXPECT_STREQ(sid, "uuid:granted");
    peer.Set(status, "", "");
    EXPECT_EQ(UpnpUnSubscribe(handle, sid), UPNP_E_UNSUBSCRIBE_UNACCEPTED);
  }
  // The event refused above is accepted under 200 OK, which shows that its URL, headers and body
  // were not the reason.
  peer.Set("200 OK", "", "");
  EXPECT_EQ(
      UpnpNotifyURL(peer.Url("/cb").c_str(), "NT: upnp:event\r\nSID: uuid:granted\r\nSEQ: 0\r\n", "<a/>"),
      UPNP_E_SUCCESS);
}

// A lease shorter than the renewal latency is renewed half way through it, but never within a second
// of the grant: a publisher granting a second is not asked again at once.
TEST_F(PeerStatusTest, AShortLeaseIsRenewedNoSoonerThanASecondOn) {
  peer.Set("200 OK", "SID: uuid:granted\r\nTIMEOUT: Second-1\r\n", "");
  int timeout = 1800;
  Upnp_SID sid = {0};
  ASSERT_EQ(UpnpSubscribe(handle, peer.Url("/event").c_str(), &timeout, sid), UPNP_E_SUCCESS);
  ASSERT_EQ(timeout, 1);
  // Already includes the subscription itself, so any higher count means a further request.
  const int granted = peer.Requests();
  // A busy machine only delays a renewal; none comes before the second is up.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  // Half of the one-second lease would be 500 ms; a renewal sent then would already show in the
  // count at 800 ms.
  EXPECT_EQ(peer.Requests(), granted);
  // Polls for up to about five seconds and stops at the first renewal.
  for (int i = 0; i < 100 && peer.Requests() == granted; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_GT(peer.Requests(), granted) << "the lease was never renewed";
  EXPECT_EQ(UpnpUnSubscribe(handle, sid), UPNP_E_SUCCESS);
}
