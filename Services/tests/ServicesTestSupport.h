// ServicesTestSupport.h: a device of the service plug-ins with simulated managers, built without the network.
#ifndef ZT_SERVICES_TESTS_SERVICESTESTSUPPORT_H
#define ZT_SERVICES_TESTS_SERVICESTESTSUPPORT_H

#include "HostTestSupport.h"
#include "System/SimServiceManager.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/ServiceRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace servicestest {

constexpr const char* kRootUdn = "uuid:services-root";
constexpr const char* kSubUdn = "uuid:services-sub";
constexpr const char* kRootType = "urn:schemas-varno-com:device:ServicesRoot:1";
constexpr const char* kSubType = "urn:schemas-varno-com:device:ServicesSub:1";

struct ServiceOf {
  const char* type;
  const char* id;
};
constexpr ServiceOf kLens{"urn:schemas-varno-com:service:LensControl:1",
                          "urn:varno-com:serviceId:LensControl-1"};
constexpr ServiceOf kPositioning{"urn:schemas-varno-com:service:PositioningControl:1",
                                 "urn:varno-com:serviceId:PositioningControl-1"};

constexpr ServiceOf kEnabling{"urn:schemas-varno-com:service:DeviceServiceConfiguration:1",
                              "urn:varno-com:serviceId:DeviceServiceConfiguration-1"};

/// The services every test device carries, on the root and the embedded device.
constexpr ServiceOf kMenu{"urn:schemas-varno-com:service:MenuControl:1",
                          "urn:varno-com:serviceId:MenuControl-1"};
constexpr ServiceOf kRelay{"urn:schemas-varno-com:service:RelayControl:1",
                           "urn:varno-com:serviceId:RelayControl-1"};
constexpr ServiceOf kAlarm{"urn:schemas-varno-com:service:AlarmControl:1",
                           "urn:varno-com:serviceId:AlarmControl-1"};

constexpr ServiceOf kAnalytics{"urn:schemas-varno-com:service:VideoAnalytics:2",
                               "urn:varno-com:serviceId:VideoAnalytics-1"};

inline std::vector<ServiceOf> AllServices() {
  return {kLens, kPositioning, kEnabling, kMenu, kRelay, kAlarm, kAnalytics};
}

/// The storage collection control, bank and whole-configuration services.
constexpr ServiceOf kMvs{"urn:schemas-varno-com:service:MVSControl:1",
                         "urn:varno-com:serviceId:MVSControl-1"};
constexpr ServiceOf kQvr{"urn:schemas-varno-com:service:QVRControl:1",
                         "urn:varno-com:serviceId:QVRControl-1"};
constexpr ServiceOf kRelayArray{"urn:schemas-varno-com:service:RelayArrayConfiguration:1",
                                "urn:varno-com:serviceId:RelayArrayConfiguration-1"};
constexpr ServiceOf kAlarmArray{"urn:schemas-varno-com:service:AlarmArrayConfiguration:1",
                                "urn:varno-com:serviceId:AlarmArrayConfiguration-1"};
constexpr ServiceOf kEncoder{"urn:schemas-varno-com:service:EncoderConfiguration:1",
                             "urn:varno-com:serviceId:EncoderConfiguration-1"};
constexpr ServiceOf kCamera{"urn:schemas-varno-com:service:CameraConfiguration:1",
                            "urn:varno-com:serviceId:CameraConfiguration-1"};
constexpr ServiceOf kNvr{"urn:schemas-varno-com:service:NVRConfiguration:1",
                         "urn:varno-com:serviceId:NVRConfiguration-1"};

inline std::vector<ServiceOf> StorageAndConfigurationServices() {
  return {kMvs, kQvr, kRelayArray, kAlarmArray, kEncoder, kCamera, kNvr};
}

/// A value object's XML form (as the simulations keep it) as an action
/// argument carries it: its children, without the element that holds them.
inline std::string ArgumentText(const std::string& whole) {
  const std::string::size_type open = whole.find('>');
  const std::string::size_type close = whole.rfind("</");
  if (open == std::string::npos || close == std::string::npos || close < open) return "";
  return whole.substr(open + 1, close - open - 1);
}
inline std::string ArgumentXml(IXMLSerializable* value) {
  return ArgumentText(devsim::Simulation::XmlOf(value));
}

/// A counted object of the test, released at the end of its scope.
template <class T>
struct Held {
  T* ptr;
  explicit Held(T* p) : ptr(p) {}
  ~Held() {
    if (ptr != nullptr) ptr->Release(-1);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* operator->() const { return ptr; }
};

/// A root device and one embedded device, each with every service type,
/// created from a test description in a device directory of its own; the
/// plug-ins come from <build>/lib by their type. With `withManager` the
/// root gets the simulated service manager before it is built, so the
/// embedded device shares it.
class ServiceDevice {
 public:
  explicit ServiceDevice(bool withManager = true, std::vector<ServiceOf> carried = AllServices())
      : dir(""), m_carried(std::move(carried)) {
    std::string services;
    for (const ServiceOf& s : m_carried) services += hosttest::Service(s.type, s.id);
    const std::string sub = hosttest::Device(kSubType, kSubUdn, services);
    const std::string path = dir.Write(
        "Public/Device.xml", hosttest::Description(hosttest::Device(kRootType, kRootUdn, services, sub)));
    device = new ZentorrDevice();
    if (withManager) device->SetServiceManager(manager);
    device->Create(path.c_str(), nullptr);
    for (const char* udn : {kRootUdn, kSubUdn}) {
      ZentorrDevice* d = udn == std::string(kRootUdn) ? device : device->GetSubDevice(udn, 0);
      for (const ServiceOf& s : m_carried) {
        ZentorrService* service = d != nullptr ? d->GetService(s.id, 0, 0) : nullptr;
        if (service == nullptr) continue;
        service->Start();
        service->Release(-1);
      }
      if (d != nullptr && d != device) d->Release(-1);
    }
  }
  ~ServiceDevice() {
    device->Release(-1);
    manager->Release(-1);
  }
  ServiceDevice(const ServiceDevice&) = delete;
  ServiceDevice& operator=(const ServiceDevice&) = delete;

  /// The reply of one action of `service` on the root device (or `udn`).
  std::unique_ptr<zttest::ServiceRequest> Call(const ServiceOf& service, const std::string& action,
                                               const zttest::ServiceRequest::Arguments& arguments = {},
                                               const char* udn = kRootUdn) {
    auto request = std::make_unique<zttest::ServiceRequest>(udn, service.type, service.id, action, arguments);
    request->Dispatch(*device);
    return request;
  }

  /// What the service of the root device (or `udn`) throws for the action,
  /// called directly, so that the message and throw point are seen.
  zttest::Fault Throw(const ServiceOf& service, const std::string& action,
                      const zttest::ServiceRequest::Arguments& arguments = {}, const char* udn = kRootUdn) {
    zttest::ServiceRequest request(udn, service.type, service.id, action, arguments);
    ZentorrDevice* d = udn == std::string(kRootUdn) ? device : device->GetSubDevice(udn, 0);
    ZentorrService* found = d != nullptr ? d->GetService(service.id, 0, 1) : nullptr;
    zttest::Fault fault = request.FaultFromService(*found);
    found->Release(-1);
    if (d != device) d->Release(-1);
    return fault;
  }

  hosttest::HostDir dir;
  zttest::LogCapture log;
  devsim::SimServiceManager* manager = new devsim::SimServiceManager();
  ZentorrDevice* device = nullptr;

 private:
  std::vector<ServiceOf> m_carried;
};

}  // namespace servicestest

#endif
