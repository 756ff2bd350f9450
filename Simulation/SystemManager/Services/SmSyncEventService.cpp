// SmSyncEventService.cpp: the event router's SyncEvent service (Ack and Snooze, recorded) and its entry.
#include "SmEventServices.h"

#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/SmDecimal.h"
#include "System/SmRouter.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <string>

namespace sm {

namespace {

constexpr const char* kSource = "Source/SmSyncEventService";
constexpr const char* kType = "SyncEvent";
constexpr const char* kVersion = "1";

unsigned Unsigned(UpnpActionRequest& request, const char* name) {
  const std::string text = svcframe::RequiredText(request, name, "SmSyncEventService", __LINE__, kSource);
  std::uint64_t value = 0;
  if (!SmDecimal(text, 10, 0xFFFFFFFFu, value))
    RkThrowInvalidArg(name, "SmSyncEventService", __LINE__, kSource);
  return static_cast<unsigned>(value);
}

}  // namespace

SmSyncEventService::SmSyncEventService(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, kType, kVersion) {}

int SmSyncEventService::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, kType, kSource, __LINE__);
  auto* events = static_cast<SmSyncEvents*>(
      svcframe::QueryManager(scope.Get(), SmSyncEvents::Guid(), "SmSyncEvents", kSource, __LINE__));
  const std::string action = request.GetActionName();
  if (action == "Ack" || action == "Snooze") {
    const std::string udn = svcframe::RequiredText(request, "udn", action.c_str(), __LINE__, kSource);
    const unsigned eventId = Unsigned(request, "eventId");
    const unsigned timeSec = Unsigned(request, "timeSec");
    const std::int64_t snooze =
        action == "Snooze" ? static_cast<std::int64_t>(Unsigned(request, "snoozeMin")) : -1;
    // The user id is the verified one the dispatch left, empty for anyone else.
    events->Record(udn, eventId, timeSec, snooze, request.GetUserID(), SmPeerOf(request));
    svcframe::Respond(request, *this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int SmSyncEventService::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, kType, kSource, __LINE__);
  return 1;
}

}  // namespace sm

ZT_PLUGIN_ENTRY int NewSyncEvent(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, sm::SmSyncEventService>(owner, urn, out, "SyncEvent", "1");
}
