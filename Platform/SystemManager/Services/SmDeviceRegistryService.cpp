// SmDeviceRegistryService.cpp: the system manager's DeviceRegistry service (attribute and configuration reads
// and writes so far) and its entry.
#include "SmServices.h"

#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/SmRegistry.h"
#include "System/SmRights.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <string>

namespace sm {

namespace {

constexpr const char* kSource = "Source/SmDeviceRegistryService";
constexpr const char* kType = "DeviceRegistry";
constexpr const char* kVersion = "1";

std::string Argument(UpnpActionRequest& request, const char* name) {
  std::string value;
  request.GetRequestArgument(name, value);
  return value;
}

}  // namespace

SmDeviceRegistryService::SmDeviceRegistryService(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, kType, kVersion) {}

int SmDeviceRegistryService::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, kType, kSource, __LINE__);
  auto* registry = static_cast<SmRegistry*>(
      svcframe::QueryManager(scope.Get(), SmRegistry::Guid(), "SmRegistry", kSource, __LINE__));
  const std::string action = request.GetActionName();
  if (action == "GetDeviceAttributeValue") {
    std::string value;
    const bool found =
        registry->Attribute(Argument(request, "deviceUdn"), Argument(request, "attributeName"), value);
    svcframe::Respond(request, *this);
    // Both, always: an asynchronous reader calls back only when it has both.
    request.AddResponseArgument("attributeValue", value.c_str());
    request.AddResponseArgument("found", found ? "1" : "0");
  } else if (action == "SetDeviceAttributeValue") {
    const std::string user = request.GetUserID();
    // A refused caller learns why; a write to an unknown device is answered as not done.
    if (!SmRights().MayWrite(user)) {
      RkThrow<0x13008538>(-1, "System/MsgSystemManager", __LINE__, kSource, "SetDeviceAttributeValue");
    }
    const bool done =
        registry->SetAttribute(user, Argument(request, "deviceUdn"), Argument(request, "attributeName"),
                               Argument(request, "attributeValue"));
    svcframe::Respond(request, *this);
    request.AddResponseArgument("eResult", done ? "1" : "0");
  } else if (action == "SysCfgGet") {
    std::string value;
    const bool found = registry->SysConfig(Argument(request, "name"), value);
    svcframe::Respond(request, *this);
    request.AddResponseArgument("value", value.c_str());
    request.AddResponseArgument("found", found ? "1" : "0");
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int SmDeviceRegistryService::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, kType, kSource, __LINE__);
  return 1;
}

}  // namespace sm

ZT_PLUGIN_ENTRY int NewDeviceRegistry(ZentorrDevice* owner, const char* urn,
                                      sm::SmDeviceRegistryService** out) {
  return svcframe::NewService(owner, urn, out, "DeviceRegistry", "1");
}
