// DeviceServiceSupport.h: one service that acts on its device, on a device of its own running on loopback.
#ifndef ZT_SERVICES_TESTS_DEVICESERVICESUPPORT_H
#define ZT_SERVICES_TESTS_DEVICESERVICESUPPORT_H

#include "HostTestSupport.h"
#include "ServicesTestSupport.h"
#include "System/SimHost.h"
#include "SystemLogAnswer.h"
#include "System/SimServiceManager.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/ServiceRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace servicestest {

inline bool WaitUntil(const std::function<bool()>& done, int seconds) {
  for (int i = 0; i < seconds * 50; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

/// The service of type `type` and id `id` on the root device `udn`,
/// described in "Public/Device.xml" of a device directory of the case's own
/// (with the library-map `rows`), in a network of the case's own where one
/// can be made. Cases start it with Launch here, or in a child when they end
/// its process.
class DeviceServiceTest : public ::testing::Test {
 protected:
  DeviceServiceTest(const char* udn, const char* type, const char* id, const std::string& rows = "")
      : m_udn(udn), m_type(type), m_id(id), dir(rows) {}

  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    privateNetwork = zttest::EnterPrivateNetwork();
    // A configured system manager nobody answers: no start waits for one.
    setenv("VARNO_SM_NET_CONFIG", "127.0.0.1:9", 1);  // NOLINT(concurrency-mt-unsafe): no thread yet
  }

  /// Starts the device; in a network of the case's own, with the answer of
  /// a system log (a thread: here, not before a death test's fork).
  bool Launch() {
    if (privateNetwork) systemLog = std::make_unique<hosttest::SystemLogAnswer>();
    return host.Start("Public/Device.xml", "127.0.0.1", 30000);
  }

  std::unique_ptr<zttest::ServiceRequest> Call(const std::string& action,
                                               const zttest::ServiceRequest::Arguments& arguments = {}) {
    auto request = std::make_unique<zttest::ServiceRequest>(m_udn, m_type, m_id, action, arguments);
    request->Dispatch(*host.Device());
    return request;
  }

  /// What the service throws for the action, called directly, so that the
  /// message is seen: the running device's reply carries only the code.
  zttest::Fault Throw(const std::string& action, const zttest::ServiceRequest::Arguments& arguments) {
    zttest::ServiceRequest request(m_udn, m_type, m_id, action, arguments);
    ZentorrService* service = host.Device()->GetService(m_id, 0, 1);
    zttest::Fault fault = request.FaultFromService(*service);
    service->Release(-1);
    return fault;
  }

  /// Whether the run of the device ended within `seconds`.
  bool RunEnds(int seconds) {
    return WaitUntil([&] { return host.Device()->IsActive() == 0; }, seconds);
  }

 private:
  const char* m_udn;
  const char* m_type;
  const char* m_id;

 protected:
  bool privateNetwork = false;
  hosttest::HostDir dir;
  zttest::LogCapture log;
  Held<devsim::SimServiceManager> manager{new devsim::SimServiceManager()};
  // The device's own records fail at once there instead of searching for a
  // system log until the stop; it outlives the device.
  std::unique_ptr<hosttest::SystemLogAnswer> systemLog;
  devsim::SimHost host{manager.ptr};
};

}  // namespace servicestest

#endif
