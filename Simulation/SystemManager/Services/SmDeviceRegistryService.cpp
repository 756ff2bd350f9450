// SmDeviceRegistryService.cpp: the system manager's DeviceRegistry service (attribute and configuration reads
// and writes so far) and its entry.
#include "SmServices.h"

#include "SmDeviceAliveActions.h"
#include "SmRegistryQueries.h"

#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/SmKeyStore.h"
#include "System/SmRegistry.h"
#include "System/SmRegistryQueries.h"
#include "System/SmRights.h"
#include "System/SmUsers.h"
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

// The program's rights: administrators write, as the system itself does.
SmRegistryQueries& Queries(ServiceManager* manager) {
  return *static_cast<SmRegistryQueries*>(
      svcframe::QueryManager(manager, SmRegistryQueries::Guid(), "SmRegistryQueries", kSource, __LINE__));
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
    // An administrator writes, and so does a login granted this action's own right (the console's
    // device pages ask for it): a refused caller learns why; a write to an unknown device is
    // answered as not done.
    if (!Queries(scope.Get()).MayWrite(user, "SetDeviceAttributeValue")) {
      RkThrow<0x13008538>(-1, "System/MsgSystemManager", __LINE__, kSource, "SetDeviceAttributeValue");
    }
    const bool done = registry->SetAttribute(
        user, Argument(request, "deviceUdn"), Argument(request, "attributeName"),
        Argument(request, "attributeValue"), SmUsers::WriteToken(kType, "SetDeviceAttributeValue"));
    svcframe::Respond(request, *this);
    request.AddResponseArgument("eResult", done ? "1" : "0");
  } else if (action == "SetDeviceAttribute") {
    // A name without a value: the device is marked with it.
    const std::string user = request.GetUserID();
    if (!Queries(scope.Get()).MayWrite(user, "SetDeviceAttribute")) {
      RkThrow<0x13008538>(-1, "System/MsgSystemManager", __LINE__, kSource, "SetDeviceAttribute");
    }
    const bool done =
        registry->SetAttribute(user, Argument(request, "deviceUdn"), Argument(request, "attributeName"), "");
    svcframe::Respond(request, *this);
    request.AddResponseArgument("eResult", done ? "1" : "0");
  } else if (action == "SysCfgGet") {
    std::string value;
    const bool found = registry->SysConfig(Argument(request, "name"), value);
    svcframe::Respond(request, *this);
    request.AddResponseArgument("value", value.c_str());
    request.AddResponseArgument("found", found ? "1" : "0");
  } else if (action == "GetKeyRegWinState") {
    auto* keys = static_cast<SmKeyStore*>(
        svcframe::QueryManager(scope.Get(), SmKeyStore::Guid(), "SmKeyStore", kSource, __LINE__));
    const char* state = keys->WindowOpen() ? "1" : "0";
    svcframe::Respond(request, *this);
    // The UPnP agents read "state", the SOAP proxies "count".
    request.AddResponseArgument("state", state);
    request.AddResponseArgument("count", state);
  } else if (action == "SetKeyRegWinState") {
    auto* keys = static_cast<SmKeyStore*>(
        svcframe::QueryManager(scope.Get(), SmKeyStore::Guid(), "SmKeyStore", kSource, __LINE__));
    if (!Queries(scope.Get()).MayWrite(request.GetUserID(), nullptr)) {
      RkThrow<0x13008538>(-1, "System/MsgSystemManager", __LINE__, kSource, "SetKeyRegWinState");
    }
    std::string state = Argument(request, "state");
    if (state.empty()) state = Argument(request, "count");
    if (state != "0" && state != "1") {
      RkThrowInvalidArg("state", "SmDeviceRegistryService::OnActionRequest", __LINE__, kSource);
    }
    keys->SetWindowOpen(state == "1");
    svcframe::Respond(request, *this);
  } else if (!SmDeviceAliveAction(*this, scope.Get(), request, action) &&
             !SmRegistryQueryAction(request, *this, scope.Get())) {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int SmDeviceRegistryService::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, kType, kSource, __LINE__);
  SmAcceptRegistrySubscription(*this, scope.Get(), request);
  return 1;
}

}  // namespace sm

ZT_PLUGIN_ENTRY int NewDeviceRegistry(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, sm::SmDeviceRegistryService>(owner, urn, out, "DeviceRegistry",
                                                                           "1");
}
