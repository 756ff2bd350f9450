// DeviceServiceConfiguration.cpp: the device and service enabling service and its entry.
#include "DeviceServiceConfiguration.h"

#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrDevice.h"
#include "System/ZtPluginEntry.h"

#include <cstring>
#include <string>

namespace {

struct Row {
  const char* action;
  const char* argument;
  ZENTORR::DYNAMIC_UPNP_STATE state;
};

const Row kRows[] = {
    {"DisableDevice", "deviceUDN", ZENTORR::UPNP_STATE_DISABLED},
    {"EnableDevice", "deviceUDN", ZENTORR::UPNP_STATE_ENABLED},
    {"DisableService", "serviceId", ZENTORR::UPNP_STATE_DISABLED},
    {"EnableService", "serviceId", ZENTORR::UPNP_STATE_ENABLED},
};

/// The owning device for the length of one action.
class OwnerScope {
 public:
  explicit OwnerScope(ZentorrService& service) : m_owner(service.GetOwner()) {}
  ~OwnerScope() {
    if (m_owner != nullptr) m_owner->Release(-1);
  }
  OwnerScope(const OwnerScope&) = delete;
  OwnerScope& operator=(const OwnerScope&) = delete;
  ZentorrDevice* Get() const { return m_owner; }

 private:
  ZentorrDevice* m_owner;
};

}  // namespace

DeviceServiceConfiguration::DeviceServiceConfiguration(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, OUTPUT_SERVICE_NAME, OUTPUT_SERVICE_VERSION) {}

int DeviceServiceConfiguration::OnActionRequest(UpnpActionRequest& request) {
  const std::string action = request.GetActionName();
  svcframe::Print("\n Received " + action + ": ");
  OwnerScope owner(*this);
  for (const Row& row : kRows) {
    if (std::strcmp(action.c_str(), row.action) != 0) continue;
    // Not checked: a missing identity goes to the runtime empty.
    std::string id;
    request.GetRequestArgument(row.argument, id);
    svcframe::Print(id + "\n");
    if (owner.Get() == nullptr)
      RkThrowNullArg("owner", "DeviceServiceConfiguration::OnActionRequest", __LINE__,
                     "Source/DeviceServiceConfiguration");
    owner.Get()->AddDeviceServiceControlQ(id, row.state, 1);
    svcframe::Respond(request, *this);
    return 1;
  }
  svcframe::RefuseAction(request, 401);
  return 1;
}

int DeviceServiceConfiguration::OnSubscriptionRequest(UpnpSubscriptionRequest& /*request*/) { return 1; }

ZT_PLUGIN_ENTRY int NewDeviceServiceConfiguration(ZentorrDevice* owner, const char* urn,
                                                  ZentorrService** out) {
  return svcframe::NewService<ZentorrService, DeviceServiceConfiguration>(
      owner, urn, out, OUTPUT_SERVICE_NAME, OUTPUT_SERVICE_VERSION);
}
