// SmEventRelayTest.cpp: the relay's shared GENA subscription against a control point whose publisher
// sends its first event before the subscribe call returns with the subscription's id.
#include "System/SmEventRelay.h"
#include "System/SmRegistry.h"
#include "System/SmStore.h"

#include "System/UpnpEventNotification.h"
#include "System/ZentorrControlPoint.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kUdn = "uuid:relay-array";
constexpr const char* kServiceId = "urn:varno-com:serviceId:AlarmControl-1";
constexpr const char* kGenaSid = "uuid:relay-gena-1";
constexpr const char* kFirst = "<alarmState>1</alarmState>";

/// A control point whose GENA subscriptions are granted under kGenaSid at once: the publisher's
/// events, sent by `Publish`, reach the receiver from another thread, the first of them while the
/// subscribe call has not returned yet.
class EarlyPoint : public ZentorrControlPoint {
 public:
  void SendSubscriptionSync(const char* /*eventURL*/, const char* /*key*/, const char* /*serviceType*/,
                            unsigned int* /*timeout*/, std::string& sid, IEvent* receiver) override {
    m_receiver = receiver;
    ++subscriptions;
    Publish("1");
    sid = kGenaSid;
  }
  void SendCancellationSync(const char* /*eventURL*/, const char* /*key*/, const char* /*serviceType*/,
                            const char* /*sid*/) override {}
  void Publish(const char* state) {
    std::thread publisher([this, state] {
      for (int i = 0; i < flood + 1; ++i) {
        UpnpEventNotification notification;
        notification.Create();
        notification.SetSID(kGenaSid);
        notification.AddVariable("alarmState", i == 0 ? state : std::string(kFloodBody, 'f').c_str());
        m_receiver->OnEventNotification(notification);
      }
    });
    publisher.join();
  }

  static constexpr std::size_t kFloodBody = 50000;
  int subscriptions = 0;
  /// Events of kFloodBody bytes the publisher sends after each of its events.
  int flood = 0;

 private:
  IEvent* m_receiver = nullptr;
};

class SmEventRelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sm::SmDeviceRecord array;
    array.udn = kUdn;
    array.attributes = {{"SYS_UpnpDevDescUrl", "http://127.0.0.1:49152/desc.xml"}};
    array.services = {
        {kServiceId, "urn:schemas-varno-com:service:AlarmControl:1", "/control/AC-1", "/event/AC-1"}};
    sm::SmRegistry(store).Report({array}, 300, std::time(nullptr));
  }
  void TearDown() override { relay.Stop(); }

  zttest::TempDir dir{"smrelay"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
  zttest::Held<EarlyPoint> cp{new EarlyPoint()};
  sm::SmEventRelay relay{store, "127.0.0.1", sm::SmEventLogWriter()};
};

// The first event, which the publisher sent before its subscription's id was known, goes out to
// the subscriber as its first datagram, and is the state a later subscriber starts from; the next
// event follows it.
TEST_F(SmEventRelayTest, AFirstEventAheadOfTheSubscriptionsIdIsRelayed) {
  const std::string uri = std::string(kUdn) + "/" + kServiceId;
  const std::string sid = relay.Subscribe(cp.ptr, "127.0.0.1", "httpu://127.0.0.1:4000/", uri, 600, true);
  ASSERT_FALSE(sid.empty());
  ASSERT_EQ(cp->subscriptions, 1);
  EXPECT_TRUE(relay.Arbiter().Acknowledge(sid, 0)) << "no first datagram for the subscriber";
  std::string late;
  ASSERT_EQ(relay.Arbiter().Subscribe("127.0.0.2", "httpu://127.0.0.2:4000/", uri, 600, true, late),
            sm::SmArbiter::Result::kOk);
  std::vector<sm::SmDatagram> first;
  ASSERT_TRUE(relay.Arbiter().Initial(late, first)) << "no state for a later subscriber";
  ASSERT_EQ(first.size(), 1U);
  EXPECT_NE(first[0].text.find(kFirst), std::string::npos) << first[0].text;

  cp->Publish("0");
  EXPECT_TRUE(relay.Arbiter().Acknowledge(sid, 1)) << "the next event is not the second datagram";
}

// A publisher that sends a hundred events of 50 KB before its subscription's id is known has the
// relay keep what the bound holds, relay those once the id is known, drop the rest and say so once.
TEST_F(SmEventRelayTest, EventsAheadOfTheSubscriptionsIdAreKeptWithinTheBoundAndTheDropToldOnce) {
  cp->flood = 100;
  zttest::LogCapture log;
  const std::string uri = std::string(kUdn) + "/" + kServiceId;
  const std::string sid = relay.Subscribe(cp.ptr, "127.0.0.1", "httpu://127.0.0.1:4000/", uri, 600, true);
  ASSERT_FALSE(sid.empty());
  int told = 0;
  for (const zttest::LogCapture::Line& line : log.Lines())
    if (line.second.find("the events kept until a shared subscription's id is known reached") !=
        std::string::npos)
      ++told;
  EXPECT_EQ(told, 1);
  // The first event and the floods that fit went out, in their order; no more.
  std::uint32_t relayed = 0;
  while (relay.Arbiter().Acknowledge(sid, relayed)) ++relayed;
  EXPECT_GE(relayed, 2u);
  EXPECT_LE((relayed - 1) * EarlyPoint::kFloodBody, sm::SmArbiter::kMaxKeptBytes);
  EXPECT_LT(relayed, 101u);
}

}  // namespace
