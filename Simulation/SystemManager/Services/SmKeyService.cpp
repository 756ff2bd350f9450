// SmKeyService.cpp: the system manager's Key service and its entry.
#include "SmServices.h"

#include "System/ExportedPublicKey.h"
#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/SmKeyStore.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <string>

namespace sm {

namespace {

constexpr const char* kSource = "Source/SmKeyService";
constexpr const char* kType = "Key";
constexpr const char* kVersion = "1";

}  // namespace

SmKeyService::SmKeyService(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, kType, kVersion) {}

int SmKeyService::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, kType, kSource, __LINE__);
  auto* keys = static_cast<SmKeyStore*>(
      svcframe::QueryManager(scope.Get(), SmKeyStore::Guid(), "SmKeyStore", kSource, __LINE__));
  const std::string action = request.GetActionName();
  std::string udn;
  request.GetRequestArgument("udn", udn);
  if (action == "GetKey") {
    SmKeyRecord record;
    const bool found = keys->FindAccepted(udn, record);
    svcframe::ValueObject key(SmKeyStore::kPublicKeyObjectId);
    if (found) key.As<ExportedPublicKey>()->FromBase64(record.n.c_str(), record.e.c_str());
    svcframe::Respond(request, *this);
    // Both, always: a caller waiting for the value reads the two together.
    request.AddResponseArgument("found", found ? "1" : "0");
    request.AddResponseArgument("key", key.Xml());
  } else if (action == "SetKey") {
    svcframe::ValueObject key(SmKeyStore::kPublicKeyObjectId);
    key.Read(request, "key", "SmKeyService::OnActionRequest", __LINE__, kSource);
    std::string n, e;
    if (udn.empty() || key.As<ExportedPublicKey>()->ToBase64(n, e) == 0) {
      RkThrowInvalidArg("udn", "SmKeyService::OnActionRequest", __LINE__, kSource);
    }
    if (!keys->SetKey(request.GetUserID(), udn, n, e)) {
      RkThrow<0x13008538>(-1, "System/MsgSystemManager", __LINE__, kSource, "SetKey");
    }
    svcframe::Respond(request, *this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int SmKeyService::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, kType, kSource, __LINE__);
  return 1;
}

}  // namespace sm

ZT_PLUGIN_ENTRY int NewKey(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, sm::SmKeyService>(owner, urn, out, "Key", "1");
}
