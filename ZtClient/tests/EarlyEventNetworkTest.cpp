// EarlyEventNetworkTest.cpp: a publisher's first event that reaches the control point before the answer to
// its SUBSCRIBE still reaches the subscription's receiver, and such a wait is bounded.
//
// The publisher is the test's own, on loopback, so that it can send its
// event ahead of the answer; the control point's registration of the
// receiver is held until the control point has answered that event, which
// puts the event in the window between the SDK knowing the subscription and
// the receiver being registered.
#include "System/ZentorrControlPoint.h"

#include "ClientTestSupport.h"
#include "SdkTestUtil.h"
#include "System/VarnoConfig.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include "UpnpSdk.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

using namespace cptest;
using NS_ZENTORR_CONTROL_POINT::ControlPointConfig;

namespace {

constexpr int kWaitSeconds = 10;

/// Reads from `fd` until the end of a message head, at most kWaitSeconds.
std::string ReadHead(int fd) {
  std::string head;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
  while (head.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[2048];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<size_t>(n));
  }
  return head;
}

bool WriteAll(int fd, std::string text) {
  // Signed as the control point's peers sign, in case it validates them.
  ZentorrControlPoint::security.InsertSecurityPragma(text);
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

/// "http://127.0.0.1:<port>/<path>" from the CALLBACK header of `head`.
std::string CallbackOf(const std::string& head) {
  const size_t open = head.find("CALLBACK: <");
  const size_t close = head.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return "";
  return head.substr(open + 11, close - open - 11);
}

/// A connection to the loopback URL `url`, or -1.
int ConnectTo(const std::string& url, std::string& hostPort, std::string& path) {
  const std::string prefix = "http://127.0.0.1:";
  if (url.compare(0, prefix.size(), prefix) != 0) return -1;
  const size_t slash = url.find('/', prefix.size());
  hostPort = url.substr(7, slash == std::string::npos ? std::string::npos : slash - 7);
  path = slash == std::string::npos ? "/" : url.substr(slash);
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(static_cast<unsigned short>(std::strtol(url.c_str() + prefix.size(), nullptr, 10)));
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

/// A publisher that serves one subscription on loopback: it reads the
/// SUBSCRIBE, runs `beforeAnswer` with the subscriber's callback URL, grants
/// the subscription under `sid`, runs `afterAnswer`, and stops listening (an
/// UNSUBSCRIBE later is refused at once).
class ScriptedPublisher {
 public:
  ScriptedPublisher(std::string sid, std::function<void(const std::string&)> beforeAnswer,
                    std::function<void()> afterAnswer)
      : m_sid(std::move(sid)), m_before(std::move(beforeAnswer)), m_after(std::move(afterAnswer)) {
    const int listening = ListenLoopback(4, m_port);
    m_ok = listening >= 0;
    if (m_ok) m_thread = std::thread([this, listening] { Serve(listening); });
  }
  ~ScriptedPublisher() {
    if (m_thread.joinable()) m_thread.join();
  }
  ScriptedPublisher(const ScriptedPublisher&) = delete;
  ScriptedPublisher& operator=(const ScriptedPublisher&) = delete;

  bool Ok() const { return m_ok; }
  std::string EventUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/event"; }

 private:
  void Serve(int listening) {
    pollfd p = {listening, POLLIN, 0};
    if (poll(&p, 1, kWaitSeconds * 1000) > 0) {
      const int fd = accept(listening, nullptr, nullptr);
      if (fd >= 0) {
        const std::string head = ReadHead(fd);
        if (head.compare(0, 10, "SUBSCRIBE ") == 0) {
          m_before(CallbackOf(head));
          WriteAll(fd, "HTTP/1.1 200 OK\r\nSID: " + m_sid +
                           "\r\nTIMEOUT: Second-300\r\nCONTENT-LENGTH: 0\r\nCONNECTION: close\r\n\r\n");
        }
        close(fd);
        m_after();
      }
    }
    close(listening);
  }

  std::string m_sid;
  std::function<void(const std::string&)> m_before;
  std::function<void()> m_after;
  bool m_ok = false;
  unsigned short m_port = 0;
  std::thread m_thread;
};

/// A control point whose registration of a receiver first runs `gate`,
/// while one is set.
class GatedPoint : public ZentorrControlPoint {
 public:
  void AddNotificationAgent(const char* sid, IEvent* agent) override {
    std::function<void()> gate;
    {
      std::lock_guard<std::mutex> g(m_gateLock);
      gate = m_gate;
    }
    if (gate) gate();
    ZentorrControlPoint::AddNotificationAgent(sid, agent);
  }
  void SetGate(std::function<void()> gate) {
    std::lock_guard<std::mutex> g(m_gateLock);
    m_gate = std::move(gate);
  }

 private:
  std::mutex m_gateLock;
  std::function<void()> m_gate;
};

/// A text set once, and waited for.
class Latch {
 public:
  void Set(const std::string& text) {
    std::lock_guard<std::mutex> g(m_lock);
    m_text = text;
    m_set = true;
    m_changed.notify_all();
  }
  /// The text, once set within kWaitSeconds; else "".
  std::string Wait() {
    std::unique_lock<std::mutex> g(m_lock);
    m_changed.wait_for(g, std::chrono::seconds(kWaitSeconds), [&] { return m_set; });
    return m_text;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::string m_text;
  bool m_set = false;
};

class EarlyEventNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zttest::EnterPrivateNetwork();
    ASSERT_FALSE(tmp.Path().empty());
    ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
    cp->Create(nullptr, tmp.Path("Public").c_str(), tmp.Path("Private").c_str());
    // A known system manager: the start does not listen for one.
    config.SetSmIpAddr("127.0.0.1:60000");
    // No system device is followed, so the subscriptions are direct.
    cp->DisableSystemCache(nullptr);
    cp->Start("127.0.0.1", 0, &config);
  }
  void TearDown() override {
    cp->Stop();
    EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
  }

  /// Subscribes `receiver` to `publisher` as agents do; the fault, 999 for none.
  zttest::Fault Subscribe(ScriptedPublisher& publisher, Probe* receiver, std::string& sid) {
    unsigned int timeout = 300;
    return zttest::FaultFrom([&] {
      cp->SendSubscriptionSync(publisher.EventUrl().c_str(), nullptr, nullptr, &timeout, sid, receiver);
    });
  }

  ScopedEnv smEnv{"VARNO_SM_NET_CONFIG", nullptr};
  ScopedEnv intervalEnv{"VARNO_STARTUP_INTERVAL", nullptr};
  zttest::LogCapture log;
  zttest::TempDir tmp{"ztearly"};
  ControlPointConfig config;
  Held<GatedPoint> cp{new GatedPoint()};
};

}  // namespace

TEST_F(EarlyEventNetworkTest, TheFirstEventAheadOfTheSubscriptionsAnswerReachesItsReceiver) {
  const std::string granted = "uuid:early-first";
  Held<Probe> receiver(new Probe({IEvent::kInterfaceId}));
  int notifyFd = -1;
  Latch notifyAnswer;
  ScriptedPublisher publisher(
      granted,
      [&](const std::string& callback) {
        std::string hostPort;
        std::string path;
        notifyFd = ConnectTo(callback, hostPort, path);
        if (notifyFd < 0) return;
        const std::string body = sdktest::PropertySetText("1");
        WriteAll(notifyFd,
                 "NOTIFY " + path + " HTTP/1.1\r\nHOST: " + hostPort +
                     "\r\nCONTENT-TYPE: text/xml\r\nCONTENT-LENGTH: " + std::to_string(body.size()) +
                     "\r\nNT: upnp:event\r\nNTS: upnp:propchange\r\nSID: " + granted + "\r\nSEQ: 0\r\n\r\n" +
                     body);
      },
      [&] {
        std::string head;
        if (notifyFd >= 0) {
          head = ReadHead(notifyFd);
          close(notifyFd);
        }
        notifyAnswer.Set(head.empty() ? "no answer" : head.substr(0, head.find("\r\n")));
      });
  ASSERT_TRUE(publisher.Ok());
  // The receiver is registered only once the control point has taken the
  // event in; from then on the control point hands it over.
  cp->SetGate([&] { notifyAnswer.Wait(); });
  std::string sid;
  const zttest::Fault subscribed = Subscribe(publisher, receiver.ptr, sid);
  cp->SetGate(nullptr);
  ASSERT_EQ(subscribed.code, 999) << subscribed.msg << " " << ::testing::PrintToString(subscribed.params);
  EXPECT_EQ(sid, granted);
  EXPECT_EQ(notifyAnswer.Wait().rfind("HTTP/1.1 200", 0), 0u) << notifyAnswer.Wait();
  EXPECT_TRUE(receiver->heard.WaitFor("event " + granted, kWaitSeconds));
  EXPECT_EQ(receiver->heard.Count("event "), 1);
  cp->RemoveNotificationAgent(sid.c_str());
}

TEST_F(EarlyEventNetworkTest, AnEventNoReceiverTakesWaitsOnlyABoundedTimeForOne) {
  // An event of an unknown subscription arrives while a subscription is
  // under way, held by the publisher until that event was given up.
  const std::string granted = "uuid:early-other";
  Held<Probe> receiver(new Probe({IEvent::kInterfaceId}));
  Latch givenUp;
  std::atomic<bool> givenUpFirst{false};
  std::thread delivery;
  ScriptedPublisher publisher(
      granted,
      [&](const std::string&) {
        delivery = std::thread([&] {
          IXML_Document* doc = nullptr;
          ixmlParseBufferEx(sdktest::PropertySetText("1").c_str(), &doc);
          Upnp_Event event;
          std::memset(&event, 0, sizeof event);
          std::strcpy(event.Sid, "uuid:nobodys");
          event.ChangedVariables = doc;
          ZentorrControlPoint::UpnpCallback(UPNP_EVENT_RECEIVED, &event, cp.ptr);
          ixmlDocument_free(doc);
          givenUp.Set("given up");
        });
        givenUpFirst = !givenUp.Wait().empty();
      },
      [&] {
        if (delivery.joinable()) delivery.join();
      });
  ASSERT_TRUE(publisher.Ok());
  std::string sid;
  const zttest::Fault subscribed = Subscribe(publisher, receiver.ptr, sid);
  EXPECT_EQ(subscribed.code, 999) << subscribed.msg << " " << ::testing::PrintToString(subscribed.params);
  EXPECT_EQ(sid, granted);
  // Given up while the subscription was still waiting for its answer.
  EXPECT_TRUE(givenUpFirst.load());
  EXPECT_EQ(receiver->heard.Count("event "), 0);
  if (!sid.empty()) cp->RemoveNotificationAgent(sid.c_str());
}
