// SdkDeliveryTest.cpp: how the SDK layer delivers events to subscribers that fail: attempts, deadlines,
// callback URLs and the exchanges under way at once.
#include "UpnpSdk.h"

#include "Limits.h"
#include "SdkTestUtil.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

using namespace sdktest;

namespace {

int DeviceCallback(Upnp_EventType, void*, void*) { return 0; }

/// A loopback URL where nobody listens: connections are refused at once.
std::string RefusingUrl() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/none";
}

class DeliveryTest : public ::testing::Test {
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
    udn = NewUdn();
    IXML_Document* desc = nullptr;
    ASSERT_EQ(ixmlParseBufferEx(Description(udn, NewUdn()).c_str(), &desc), IXML_SUCCESS);
    std::string location = "http://127.0.0.1:" + std::to_string(port) + "/desc.xml";
    ASSERT_EQ(UpnpRegisterRootDeviceDoc(desc, location.c_str(), DeviceCallback, nullptr, &handle),
              UPNP_E_SUCCESS);
    ixmlDocument_free(desc);
    ixmlParseBufferEx(
        "<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"><e:property><Value>0</Value>"
        "</e:property></e:propertyset>",
        &props);
    started = true;
  }
  void TearDown() override {
    ixmlDocument_free(props);
    if (started) {
      EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
    }
    setrlimit(RLIMIT_NOFILE, &saved);
  }

  /// Subscribes with these callback URLs, not yet accepted by the device; the SID.
  std::string SubscribeUnaccepted(const std::vector<std::string>& callbacks) {
    std::string header;
    for (const auto& c : callbacks) header += "<" + c + ">";
    std::string reply = RawReply(
        port,
        "SUBSCRIBE /event/Test-1 HTTP/1.1\r\nHOST: x\r\nNT: upnp:event\r\nCALLBACK: " + header + "\r\n\r\n");
    std::string sid = HeaderOf(reply, "SID");
    EXPECT_FALSE(sid.empty()) << reply;
    return sid;
  }
  /// Subscribes with these callback URLs and has the device accept, which
  /// sends the initial event; the SID.
  std::string Subscribe(const std::vector<std::string>& callbacks) {
    std::string sid = SubscribeUnaccepted(callbacks);
    EXPECT_EQ(UpnpAcceptSubscriptionExt(handle, udn.c_str(), kServiceId, props, sid.c_str()), UPNP_E_SUCCESS);
    return sid;
  }

  /// The status of a renewal: 412 once the device ended the subscription.
  std::string Renew(const std::string& sid) {
    return RawExchange(port, "SUBSCRIBE /event/Test-1 HTTP/1.1\r\nHOST: x\r\nSID: " + sid + "\r\n\r\n");
  }

  unsigned short port = 0;
  std::string udn;
  UpnpDevice_Handle handle = -1;
  IXML_Document* props = nullptr;
  rlimit saved{};
  bool started = false;
};

}  // namespace

TEST_F(DeliveryTest, EventThatReachesNobodyIsTriedThreeTimesThenTheSubscriptionEnds) {
  Start();
  EventSink failing(500);
  std::string sid = Subscribe({failing.url});
  ASSERT_TRUE(failing.WaitFor(3, 5000));
  // A second apart.
  std::vector<double> at = failing.Arrivals();
  ASSERT_EQ(at.size(), 3u);
  for (size_t i = 1; i < at.size(); ++i) {
    EXPECT_GT(at[i] - at[i - 1], 900);
    EXPECT_LT(at[i] - at[i - 1], 1700);
  }
  std::string status;
  for (int i = 0; i < 40 && status != "HTTP/1.1 412 Precondition Failed"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    status = Renew(sid);
  }
  EXPECT_EQ(status, "HTTP/1.1 412 Precondition Failed");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(failing.received.load(), 3);
  EXPECT_EQ(failing.Seqs(), std::vector<long long>({0, 0, 0}));
}

// The device fills a subscription's initial event and accepts it on threads of its own: what it sends
// between the two follows the initial event, up to the queue's bound (the oldest going first),
// instead of reaching nobody. An answer that comes after the device's deadline (held here; on a busy
// machine any answer can be) makes it send that event again with the same SEQ, and the events heard
// stay the same.
TEST_F(DeliveryTest, EventsSentBeforeTheAcceptFollowTheInitialEvent) {
  Start();
  struct Case {
    size_t sent;
    size_t heard;
    bool lateFirstAnswer;
  };
  const size_t bound = upnpsdk::limits::kMaxQueuedEvents;
  for (const Case& c : {Case{1, 1, false}, Case{bound, bound, false}, Case{bound + 1, bound, false},
                        Case{bound + 1, bound, true}}) {
    SCOPED_TRACE(testing::Message() << c.sent << " sent" << (c.lateFirstAnswer ? ", first answer late" : ""));
    EventSink sink(200, c.lateFirstAnswer);
    const std::string sid = SubscribeUnaccepted({sink.url});
    ASSERT_FALSE(sid.empty());
    for (size_t i = 0; i < c.sent; ++i)
      ASSERT_EQ(UpnpNotifyExt(handle, udn.c_str(), kServiceId, props), UPNP_E_SUCCESS);
    EXPECT_FALSE(sink.WaitFor(1, 200)) << "nothing goes before the initial event";
    ASSERT_EQ(UpnpAcceptSubscriptionExt(handle, udn.c_str(), kServiceId, props, sid.c_str()), UPNP_E_SUCCESS);
    if (c.lateFirstAnswer) {
      ASSERT_TRUE(sink.WaitFor(1, 60000));
      // Past the deadline of the first attempt and the pause after it, within that of the second.
      std::this_thread::sleep_for(std::chrono::milliseconds(upnpsdk::limits::kDeliverySeconds * 1000 +
                                                            upnpsdk::limits::kDeliveryRetryMs + 1000));
      sink.Open();
    }
    EXPECT_TRUE(sink.WaitForEvents(c.heard + 1, 60000)) << sink.events.load() << " heard";
    EXPECT_FALSE(sink.WaitForEvents(c.heard + 2, 500));
    std::vector<long long> seqs(c.heard + 1);
    std::iota(seqs.begin(), seqs.end(), 0);
    EXPECT_EQ(sink.Events(), seqs);
    if (c.lateFirstAnswer) {
      const std::vector<long long> all = sink.Seqs();
      EXPECT_GE(std::count(all.begin(), all.end(), 0), 2) << "the initial event went again";
    }
    EXPECT_EQ(RawExchange(port, "UNSUBSCRIBE /event/Test-1 HTTP/1.1\r\nHOST: x\r\nSID: " + sid + "\r\n\r\n"),
              "HTTP/1.1 200 OK");
  }
}

// What was sent before the device fills the initial event is in it: only what came after follows it.
TEST_F(DeliveryTest, EventsTheInitialEventSupersedesDoNotFollowIt) {
  Start();
  EventSink sink;
  const std::string sid = SubscribeUnaccepted({sink.url});
  ASSERT_FALSE(sid.empty());
  EXPECT_EQ(UpnpSupersedeHeldEvents(handle, nullptr), UPNP_E_INVALID_PARAM);
  EXPECT_EQ(UpnpSupersedeHeldEvents(handle, "uuid:no-such-subscription"), UPNP_E_INVALID_SID);
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(UpnpNotifyExt(handle, udn.c_str(), kServiceId, props), UPNP_E_SUCCESS);
  ASSERT_EQ(UpnpSupersedeHeldEvents(handle, sid.c_str()), UPNP_E_SUCCESS);
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(UpnpNotifyExt(handle, udn.c_str(), kServiceId, props), UPNP_E_SUCCESS);
  ASSERT_EQ(UpnpAcceptSubscriptionExt(handle, udn.c_str(), kServiceId, props, sid.c_str()), UPNP_E_SUCCESS);
  EXPECT_TRUE(sink.WaitForEvents(3, 60000)) << sink.events.load() << " heard";
  EXPECT_FALSE(sink.WaitForEvents(4, 500)) << "the three sent before were dropped";
  EXPECT_EQ(sink.Events(), (std::vector<long long>{0, 1, 2}));
  // Once accepted, nothing is held: what is queued goes on.
  EXPECT_EQ(UpnpSupersedeHeldEvents(handle, sid.c_str()), UPNP_E_SUCCESS);
  ASSERT_EQ(UpnpNotifyExt(handle, udn.c_str(), kServiceId, props), UPNP_E_SUCCESS);
  EXPECT_TRUE(sink.WaitForEvents(4, 60000)) << sink.events.load() << " heard";
  EXPECT_EQ(RawExchange(port, "UNSUBSCRIBE /event/Test-1 HTTP/1.1\r\nHOST: x\r\nSID: " + sid + "\r\n\r\n"),
            "HTTP/1.1 200 OK");
}

// A device that queues its events sends each a moment after it raised it: a subscription that came
// in between is told that state by its initial event, and the older event after it would take back
// what came since. Accepted or not, it is sent only what was raised after it came.
TEST_F(DeliveryTest, AnEventRaisedBeforeASubscriptionCameIsNotSentToIt) {
  Start();
  EventSink earlier, later, accepted;
  const std::string before = Subscribe({earlier.url});
  ASSERT_TRUE(earlier.WaitForEvents(1, 60000));
  const long long raised = UpnpEventClockNow();
  const std::string unaccepted = SubscribeUnaccepted({later.url});
  const std::string after = Subscribe({accepted.url});
  ASSERT_TRUE(accepted.WaitForEvents(1, 60000));
  EXPECT_EQ(UpnpNotifyRaisedAt(handle, udn.c_str(), kServiceId, nullptr, raised), UPNP_E_INVALID_PARAM);
  ASSERT_EQ(UpnpNotifyRaisedAt(handle, udn.c_str(), kServiceId, props, raised), UPNP_E_SUCCESS);
  ASSERT_TRUE(earlier.WaitForEvents(2, 60000));
  ASSERT_EQ(UpnpNotifyRaisedAt(handle, udn.c_str(), kServiceId, props, UpnpEventClockNow()), UPNP_E_SUCCESS);
  ASSERT_EQ(UpnpAcceptSubscriptionExt(handle, udn.c_str(), kServiceId, props, unaccepted.c_str()),
            UPNP_E_SUCCESS);
  EXPECT_TRUE(earlier.WaitForEvents(3, 60000));
  EXPECT_TRUE(later.WaitForEvents(2, 60000));
  EXPECT_TRUE(accepted.WaitForEvents(2, 60000));
  EXPECT_FALSE(accepted.WaitForEvents(3, 500)) << "the event raised before it came";
  EXPECT_EQ(earlier.Events(), (std::vector<long long>{0, 1, 2}));
  EXPECT_EQ(later.Events(), (std::vector<long long>{0, 1}));
  EXPECT_EQ(accepted.Events(), (std::vector<long long>{0, 1}));
  for (const std::string& sid : {before, unaccepted, after})
    EXPECT_EQ(RawExchange(port, "UNSUBSCRIBE /event/Test-1 HTTP/1.1\r\nHOST: x\r\nSID: " + sid + "\r\n\r\n"),
              "HTTP/1.1 200 OK");
}

TEST_F(DeliveryTest, SilentSubscriberHasThreeSecondsPerAttempt) {
  Start();
  EventSink silent(0);
  Subscribe({silent.url});
  ASSERT_TRUE(silent.WaitFor(2, 8000));
  // Three seconds of waiting for the answer, then the pause of a second.
  std::vector<double> at = silent.Arrivals();
  ASSERT_GE(at.size(), 2u);
  EXPECT_GT(at[1] - at[0], 3700);
  EXPECT_LT(at[1] - at[0], 4700);
}

TEST_F(DeliveryTest, FourCallbackUrlsAreTriedInOrderAndAFifthNever) {
  Start();
  EventSink fourth, fifth;
  Subscribe({RefusingUrl(), RefusingUrl(), RefusingUrl(), fourth.url});
  Subscribe({RefusingUrl(), RefusingUrl(), RefusingUrl(), RefusingUrl(), fifth.url});
  EXPECT_TRUE(fourth.WaitFor(1, 5000));
  // Three attempts a second apart, all over.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(fifth.received.load(), 0);
  // Subscribers on the LAN name themselves by address, never by a name
  // that a slow resolver would have to look up for each event.
  EXPECT_EQ(RawExchange(port,
                        "SUBSCRIBE /event/Test-1 HTTP/1.1\r\nHOST: x\r\nNT: upnp:event\r\nCALLBACK: "
                        "<http://localhost:1/cb>\r\n\r\n"),
            "HTTP/1.1 412 Precondition Failed");
}

TEST_F(DeliveryTest, ExchangesUnderWayAreBoundedByTheFileLimit) {
  // A quarter of 96 descriptors: 24 NOTIFYs at once.
  Start(96);
  EventSink silent(0);
  for (int i = 0; i < 30; ++i) Subscribe({silent.url});
  // The first 24 wait for their three seconds; the others wait their turn.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(silent.connections.load(), 24);
  EXPECT_TRUE(silent.WaitFor(30, 6000));
}
