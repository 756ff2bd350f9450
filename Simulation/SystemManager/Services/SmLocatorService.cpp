// SmLocatorService.cpp: the system manager's locator service and its entry.
#include "SmServices.h"

#include "System/ExportedPublicKey.h"
#include "System/ServiceFrame.h"
#include "System/SmKeyStore.h"
#include "System/SmLocator.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <string>

namespace sm {

namespace {

constexpr const char* kSource = "Source/SmLocatorService";
constexpr const char* kType = "SystemManagerLocator";
constexpr const char* kVersion = "1";

}  // namespace

SmLocatorService::SmLocatorService(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, kType, kVersion) {}

int SmLocatorService::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, kType, kSource, __LINE__);
  auto* locator = static_cast<SmLocator*>(
      svcframe::QueryManager(scope.Get(), SmLocator::Guid(), "SmLocator", kSource, __LINE__));
  if (request.GetActionName() != "GetLocation") {
    svcframe::RefuseAction(request, 401);
    return 1;
  }
  svcframe::ValueObject key(SmKeyStore::kPublicKeyObjectId);
  std::string n, e;
  if (locator->Key(n, e)) key.As<ExportedPublicKey>()->FromBase64(n.c_str(), e.c_str());
  svcframe::Respond(request, *this);
  request.AddResponseArgument("address", locator->Address().c_str());
  request.AddResponseArgument("port", std::to_string(locator->Port()).c_str());
  request.AddResponseArgument("key", key.Xml());
  return 1;
}

int SmLocatorService::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, kType, kSource, __LINE__);
  return 1;
}

}  // namespace sm

ZT_PLUGIN_ENTRY int NewSystemManagerLocator(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, sm::SmLocatorService>(owner, urn, out, "SystemManagerLocator",
                                                                    "1");
}
