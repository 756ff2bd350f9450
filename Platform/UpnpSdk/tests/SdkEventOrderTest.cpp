// SdkEventOrderTest.cpp: a subscription's events reach the client in the order of their SEQ, although
// each is answered before its callback runs, on a worker of its own.
#include "UpnpSdk.h"

#include "Eventing.h"
#include "HttpMessage.h"
#include "SdkState.h"
#include "SdkTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kSid = "uuid:order-subscription";

// What the client heard, in the order its callbacks took the events; one event's callback can be held.
struct Heard {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<int> seqs;
  int holdSeq = -1;
  bool holding = false;
  std::chrono::milliseconds hold{0};
};

int Callback(Upnp_EventType type, void* event, void* cookie) {
  if (type != UPNP_EVENT_RECEIVED) return 0;
  auto* heard = static_cast<Heard*>(cookie);
  const int seq = static_cast<Upnp_Event*>(event)->EventKey;
  std::unique_lock<std::mutex> g(heard->lock);
  if (seq == heard->holdSeq) {
    // Taken only once a later event came, if it may come first, or after a time shorter than that
    // event's own wait.
    heard->holding = true;
    heard->changed.notify_all();
    const std::size_t before = heard->seqs.size();
    heard->changed.wait_for(g, heard->hold, [&] { return heard->seqs.size() > before; });
  }
  heard->seqs.push_back(seq);
  heard->changed.notify_all();
  return 0;
}

class SdkEventOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
    ASSERT_EQ(UpnpRegisterClient(Callback, &heard, &client), UPNP_E_SUCCESS);
    upnpsdk::Sdk& s = upnpsdk::State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    upnpsdk::ClientSubscription sub;
    sub.sid = kSid;
    sub.eventUrl = "http://127.0.0.1:9/event";
    sub.handle = client;
    sub.timeoutSec = -1;
    s.clientSubs[sub.sid] = sub;
  }
  void TearDown() override {
    {
      upnpsdk::Sdk& s = upnpsdk::State();
      std::lock_guard<std::recursive_mutex> g(s.lock);
      s.clientSubs.erase(kSid);
    }
    if (client >= 0) UpnpUnRegisterClient(client);
    EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
  }
  // The event's answer, and what runs after it as the server would run it.
  std::function<void()> Notify(int seq) {
    upnpsdk::HttpMessage notify;
    notify.isRequest = true;
    notify.method = "NOTIFY";
    notify.uri = "/_upnp/event";
    notify.headers = {
        {"NT", "upnp:event"}, {"NTS", "upnp:propchange"}, {"SID", kSid}, {"SEQ", std::to_string(seq)}};
    notify.body = sdktest::PropertySetText(std::to_string(seq));
    std::string response;
    std::function<void()> after;
    upnpsdk::HandleNotify(notify, response, after);
    EXPECT_EQ(response.rfind("HTTP/1.1 200", 0), 0u) << response;
    return after;
  }
  std::vector<int> Seqs() {
    std::lock_guard<std::mutex> g(heard.lock);
    return heard.seqs;
  }

  Heard heard;
  UpnpClient_Handle client = -1;
};

TEST_F(SdkEventOrderTest, AnEventThatOvertakesTheOneBeforeItWaitsForIt) {
  heard.holdSeq = 1;
  heard.hold = std::chrono::milliseconds(500);
  Notify(0)();
  // Both answered; the first one's callback is slow, the second one's worker comes at once.
  std::function<void()> first = Notify(1);
  std::function<void()> second = Notify(2);
  std::thread a(first);
  {
    std::unique_lock<std::mutex> g(heard.lock);
    ASSERT_TRUE(heard.changed.wait_for(g, std::chrono::seconds(10), [&] { return heard.holding; }));
  }
  std::thread b(second);
  a.join();
  b.join();
  EXPECT_EQ(Seqs(), (std::vector<int>{0, 1, 2}));
}

TEST_F(SdkEventOrderTest, ALostEventHoldsTheNextOneBackForABoundedTimeOnly) {
  Notify(0)();
  // 1 never comes: 2 goes after its wait, and 3 behind it at once; a late 1 goes too.
  const auto start = std::chrono::steady_clock::now();
  Notify(2)();
  const auto waited = std::chrono::steady_clock::now() - start;
  const auto next = std::chrono::steady_clock::now();
  Notify(3)();
  EXPECT_LT(std::chrono::steady_clock::now() - next, std::chrono::seconds(2)) << "3 follows 2 at once";
  Notify(1)();
  EXPECT_EQ(Seqs(), (std::vector<int>{0, 2, 3, 1}));
  EXPECT_GE(waited, std::chrono::seconds(2)) << "the wait for the lost event";
  EXPECT_LT(waited, std::chrono::seconds(30));
}

TEST_F(SdkEventOrderTest, TheCounterStartsAgainAtOneAfterItsLargestValue) {
  {
    upnpsdk::Sdk& s = upnpsdk::State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    s.clientSubs[kSid].delivered = 4294967295LL;
  }
  const auto start = std::chrono::steady_clock::now();
  Notify(1)();
  Notify(2)();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "no wait after the wrap";
  EXPECT_EQ(Seqs(), (std::vector<int>{1, 2}));
  // The counter follows on from 1, so that the events after the wrap wait for their turn again.
  {
    upnpsdk::Sdk& s = upnpsdk::State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    EXPECT_EQ(s.clientSubs[kSid].delivered, 2);
  }
}

}  // namespace
