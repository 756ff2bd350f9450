// SmEventArbitrationService.cpp: the event arbiter's EventArbitration service and its entry.
#include "SmEventServices.h"

#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/SmDecimal.h"
#include "System/SmEventRelay.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrSecurity.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPluginEntry.h"

#include <string>

namespace sm {

namespace {

constexpr const char* kSource = "Source/SmEventArbitrationService";
constexpr const char* kType = "EventArbitration";
constexpr const char* kVersion = "1";

// A duration in seconds; anything but 1..2^31-1 decimal digits is a bad argument.
int Seconds(UpnpActionRequest& request, const char* name) {
  const std::string text =
      svcframe::RequiredText(request, name, "SmEventArbitrationService", __LINE__, kSource);
  std::uint64_t value = 0;
  if (!SmDecimal(text, 10, 0x7FFFFFFF, value))
    RkThrowInvalidArg(name, "SmEventArbitrationService", __LINE__, kSource);
  return static_cast<int>(value);
}

}  // namespace

SmEventArbitrationService::SmEventArbitrationService(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, kType, kVersion) {}

int SmEventArbitrationService::OnActionRequest(UpnpActionRequest& request) {
  // Read before anything this thread sends replaces the record.
  const bool verified = ZentorrSecurity::GetVerifiedSender().verified != 0;
  svcframe::ServiceManagerScope scope(*this, kType, kSource, __LINE__);
  auto* relay = static_cast<SmEventRelay*>(
      svcframe::QueryManager(scope.Get(), SmEventRelay::Guid(), "SmEventRelay", kSource, __LINE__));
  const std::string action = request.GetActionName();
  const std::string peer = SmPeerOf(request);
  if (action == "SubscribeToEvent") {
    const std::string callback =
        svcframe::RequiredText(request, "callbackURL", "SubscribeToEvent", __LINE__, kSource);
    const std::string uri =
        svcframe::RequiredText(request, "eventURI", "SubscribeToEvent", __LINE__, kSource);
    const int duration = Seconds(request, "duration");
    std::string guaranteed;
    request.GetRequestArgument("guaranteedDelivery", guaranteed);
    ZentorrDevice* device = GetOwner();
    CZtAutoRef<ZentorrControlPoint> cp(device != nullptr ? device->GetControlPoint() : nullptr, 0);
    if (device != nullptr) device->Release(-1);
    const std::string sid = relay->Subscribe(cp.Raw(), peer, callback, uri, duration, guaranteed == "1");
    svcframe::Respond(request, *this);
    request.AddResponseArgument("arbiterSubscriptionID", sid.c_str());
  } else if (action == "RenewSubscription") {
    const int duration = Seconds(request, "duration");
    relay->Renew(
        peer,
        svcframe::RequiredText(request, "arbiterSubscriptionID", "RenewSubscription", __LINE__, kSource),
        duration);
    svcframe::Respond(request, *this);
  } else if (action == "UnsubscribeFromEvent") {
    relay->Unsubscribe(peer, svcframe::RequiredText(request, "arbiterSubscriptionID", "UnsubscribeFromEvent",
                                                    __LINE__, kSource));
    svcframe::Respond(request, *this);
  } else if (action == "ReportEvent") {
    if (!verified) RkThrow<0x13008538>(-3, "System/MsgSystemManager", __LINE__, kSource, "ReportEvent");
    relay->Report(request.GetUserID(), peer,
                  svcframe::RequiredText(request, "notification", "ReportEvent", __LINE__, kSource));
    svcframe::Respond(request, *this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int SmEventArbitrationService::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, kType, kSource, __LINE__);
  return 1;
}

}  // namespace sm

ZT_PLUGIN_ENTRY int NewEventArbitration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, sm::SmEventArbitrationService>(owner, urn, out,
                                                                             "EventArbitration", "1");
}
