// SubscriptionPoolTest.cpp: new subscriptions are accepted by a few workers behind a bounded queue.
#include "System/UpnpEventNotification.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace {

/// A device whose acceptance waits until the test opens the gate, so that
/// the workers stay busy while the test fills the queue.
class GatedDevice : public ZentorrDevice {
 public:
  int AcceptSubscription(const char*, const char* sid, UpnpEventNotification&) override {
    std::unique_lock<std::mutex> lock(m_lock);
    ++m_entered;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_open; });
    ++m_done;
    m_changed.notify_all();
    return sid != nullptr ? 1 : 0;
  }
  bool WaitEntered(int n) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_entered >= n; });
  }
  bool OpenAndWaitDone(int n) {
    std::unique_lock<std::mutex> lock(m_lock);
    m_open = true;
    m_changed.notify_all();
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_done >= n; });
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  int m_entered = 0;
  int m_done = 0;
  bool m_open = false;
};

class PlainService : public ZentorrService {
 public:
  explicit PlainService(ZentorrDevice* owner) : ZentorrService(owner, "schemas-varno-com", "Plain", "1") {}
  int OnActionRequest(UpnpActionRequest&) override { return 0; }
  int OnSubscriptionRequest(UpnpSubscriptionRequest&) override { return 0; }
};

}  // namespace

TEST(SubscriptionPoolTest, FourWorkersAndSixtyFourWaitingThenRefused) {
  GatedDevice* device = new GatedDevice();
  PlainService* service = new PlainService(device);
  UpnpEventNotification initial;
  initial.Create();
  initial.AddVariable("Value", "first");

  for (int i = 0; i < 4; ++i) EXPECT_EQ(service->AcceptSubscription("uuid:sid", initial), 1);
  ASSERT_TRUE(device->WaitEntered(4));
  int accepted = 0;
  for (int i = 0; i < 65; ++i) accepted += service->AcceptSubscription("uuid:sid", initial);
  EXPECT_EQ(accepted, 64);

  // Each job holds the service (and its device) until it is done.
  service->Release(-1);
  EXPECT_TRUE(device->OpenAndWaitDone(68));
  device->Release(-1);
}
