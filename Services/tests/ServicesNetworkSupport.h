// ServicesNetworkSupport.h: a running device of the service plug-ins with simulated managers, and its agents.
#ifndef ZT_SERVICES_TESTS_SERVICESNETWORKSUPPORT_H
#define ZT_SERVICES_TESTS_SERVICESNETWORKSUPPORT_H

#include "HostTestSupport.h"
#include "ServicesTestSupport.h"
#include "System/DeviceAgent.h"
#include "System/LensSimulation.h"
#include "System/MenuSimulation.h"
#include "System/PositioningSimulation.h"
#include "System/RelayAlarmSimulation.h"
#include "System/SimHost.h"
#include "System/VideoAnalyticsSimulation.h"
#include "System/SimServiceManager.h"
#include "System/ZentorrControlPoint.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "SystemLogAnswer.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace servicesnet {

constexpr const char* kUdn = "uuid:services-net";
constexpr const char* kSubUdn = "uuid:services-net-sub";
constexpr const char* kLensType = "urn:schemas-varno-com:service:LensControl:1";
constexpr const char* kLensId = "urn:varno-com:serviceId:LensControl-1";
constexpr const char* kPositioningType = "urn:schemas-varno-com:service:PositioningControl:1";
constexpr const char* kPositioningId = "urn:varno-com:serviceId:PositioningControl-1";
constexpr const char* kEnablingType = "urn:schemas-varno-com:service:DeviceServiceConfiguration:1";
constexpr const char* kEnablingId = "urn:varno-com:serviceId:DeviceServiceConfiguration-1";

/// A service element whose URLs lie below `prefix`, so that the embedded
/// device's services have URLs of their own.
inline std::string ServiceAt(const std::string& prefix, const std::string& type, const std::string& id) {
  return "<service><serviceType>" + type + "</serviceType><serviceId>" + id + "</serviceId><SCPDURL>/" +
         prefix + "/scpd.xml</SCPDURL><controlURL>/" + prefix + "/control/" + id +
         "</controlURL><eventSubURL>/" + prefix + "/event/" + id + "</eventSubURL></service>";
}

constexpr const char* kMenuType = "urn:schemas-varno-com:service:MenuControl:1";
constexpr const char* kRelayType = "urn:schemas-varno-com:service:RelayControl:1";
constexpr const char* kAlarmType = "urn:schemas-varno-com:service:AlarmControl:1";
constexpr const char* kAnalyticsType = "urn:schemas-varno-com:service:VideoAnalytics:2";

inline std::string ServicesAt(const std::string& prefix) {
  std::string services = ServiceAt(prefix, kLensType, kLensId) +
                         ServiceAt(prefix, kPositioningType, kPositioningId) +
                         ServiceAt(prefix, kEnablingType, kEnablingId);
  for (const char* type : {"MenuControl", "RelayControl", "AlarmControl"}) {
    services += ServiceAt(prefix, std::string("urn:schemas-varno-com:service:") + type + ":1",
                          std::string("urn:varno-com:serviceId:") + type + "-1");
  }
  services += ServiceAt(prefix, kAnalyticsType, "urn:varno-com:serviceId:VideoAnalytics-1");
  for (const servicestest::ServiceOf& s : servicestest::StorageAndConfigurationServices())
    services += ServiceAt(prefix, s.type, s.id);
  return services;
}

inline bool WaitFor(const std::function<bool()>& done, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

using servicestest::Held;

/// A device of the real plug-ins with the simulated managers, running on
/// loopback in a network of its own where one can be made, and its control
/// point's agent of the device.
class ServicesNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override { Launch("127.0.0.1"); }

  /// Starts the device on `address`, in a network of this process's own
  /// where one can be made when it is loopback.
  void Launch(const std::string& address) {
    ASSERT_TRUE(dir.Ok());
    if (address == "127.0.0.1") zttest::EnterPrivateNetwork();
    // In one (also one a case made for its namespace pair) the device's own
    // records fail at once instead of searching for a system log until the
    // stop.
    if (hosttest::InOwnNetwork())
      systemLog = std::make_unique<hosttest::SystemLogAnswer>(hosttest::SystemLogAnswer::kUnreachable,
                                                              address.c_str());
    // A configured system manager nobody answers: no start waits for one.
    setenv("VARNO_SM_NET_CONFIG", "127.0.0.1:9", 1);  // NOLINT(concurrency-mt-unsafe): no thread yet
    const std::string sub = hosttest::Device(servicestest::kSubType, kSubUdn, ServicesAt("sub"));
    dir.Write("Public/Device.xml",
              hosttest::Description(hosttest::Device("urn:schemas-varno-com:device:ServicesNet:1", kUdn,
                                                     ServicesAt("root") + MoreServicesAt("root"), sub)));
    manager->Attach(lens);
    manager->Attach(head);
    manager->Attach(menu);
    manager->Attach(relay);
    manager->Attach(alarm);
    manager->Attach(analytics);
    ASSERT_TRUE(host.Start("Public/Device.xml", address, 30000)) << "the device did not start";
    ZentorrControlPoint* cp = host.Device()->GetControlPoint();
    ASSERT_NE(cp, nullptr);
    device.ptr = cp->GetDeviceAgent(kUdn, (ZentorrDevice::urlBase + "/Device.xml").c_str());
    cp->Release(-1);
    ASSERT_NE(device.ptr, nullptr);
  }

  /// Services a fixture adds to the root device, with URLs below `prefix`.
  virtual std::string MoreServicesAt(const std::string& /*prefix*/) { return ""; }

  /// Sends `action` with one text argument to the service at `controlPath`;
  /// the reply's error code (0 for success).
  int Send(const std::string& controlPath, const char* type, const char* action, const char* argument,
           const std::string& value) {
    UpnpActionRequest request;
    request.Create();
    request.CreateRequest(type, action);
    request.AddRequestArgument(argument, value.c_str());
    ZentorrControlPoint* cp = host.Device()->GetControlPoint();
    try {
      cp->SendActionRequestSync((ZentorrDevice::urlBase + controlPath).c_str(), type, request, 10);
    } catch (CRkException& e) {
      cp->Release(-1);
      return e.GetEResult() != 0 ? e.GetEResult() : -1;
    }
    cp->Release(-1);
    return request.GetErrorCode();
  }
  /// Whether the embedded device carries the lens service right now.
  bool SubHasLens() {
    ZentorrDevice* sub = host.Device()->GetSubDevice(kSubUdn, 0);
    if (sub == nullptr) return false;
    ZentorrService* service = sub->GetService(kLensId, 0, 0);
    sub->Release(-1);
    if (service == nullptr) return false;
    service->Release(-1);
    return true;
  }

  hosttest::HostDir dir{""};
  zttest::LogCapture log;
  std::shared_ptr<devsim::LensSimulation> lens = std::make_shared<devsim::LensSimulation>();
  std::shared_ptr<devsim::PositioningSimulation> head = std::make_shared<devsim::PositioningSimulation>();
  std::shared_ptr<devsim::MenuSimulation> menu = std::make_shared<devsim::MenuSimulation>();
  std::shared_ptr<devsim::RelaySimulation> relay = std::make_shared<devsim::RelaySimulation>();
  std::shared_ptr<devsim::AlarmSimulation> alarm = std::make_shared<devsim::AlarmSimulation>();
  std::shared_ptr<devsim::VideoAnalyticsSimulation> analytics =
      std::make_shared<devsim::VideoAnalyticsSimulation>();
  Held<devsim::SimServiceManager> manager{new devsim::SimServiceManager()};
  // The device's own records fail at once there instead of searching for a
  // system log until the stop; it outlives the device.
  std::unique_ptr<hosttest::SystemLogAnswer> systemLog;
  devsim::SimHost host{manager.ptr};
  Held<DeviceAgent> device{nullptr};
};

}  // namespace servicesnet

#endif
