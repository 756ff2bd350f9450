// SmEventLoggingService.cpp: the event router's EventLogging service and its entry; it also polls the
// sources.
#include "SmEventServices.h"

#include "System/EventsRequest.h"
#include "System/LoggableEvent.h"
#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/SmDecimal.h"
#include "System/SmDescription.h"
#include "System/SmRegistry.h"
#include "System/SmRouter.h"
#include "System/SmServiceManager.h"
#include "System/SmStore.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrSecurity.h"
#include "System/ZtObjList.h"
#include "System/ZtPluginEntry.h"

#include <string>
#include <vector>

namespace sm {

namespace {

constexpr const char* kSource = "Source/SmEventLoggingService";
constexpr const char* kType = "EventLogging";
constexpr const char* kVersion = "1";
constexpr const char* kReportingType = "urn:schemas-varno-com:service:EventReporting:1";
constexpr int kPollTimeoutSeconds = 15;

using LoggableEventList = CZtObjList<LoggableEvent, ZT_OBJ_LIST::COlLoadClassAlloc<LoggableEvent>>;

unsigned Unsigned(UpnpActionRequest& request, const char* name) {
  const std::string text = svcframe::RequiredText(request, name, "SmEventLoggingService", __LINE__, kSource);
  std::uint64_t value = 0;
  if (!SmDecimal(text, 10, 0xFFFFFFFFu, value))
    RkThrowInvalidArg(name, "SmEventLoggingService", __LINE__, kSource);
  return static_cast<unsigned>(value);
}

[[noreturn]] void Refuse(const char* action, unsigned line) {
  RkThrow<0x13008538>(-3, "System/MsgSystemManager", line, kSource, action);
}

// The description URL of a source with the host of the peer that
// registered it: a registration never sends the router elsewhere.
std::string AtPeer(const std::string& location, const std::string& peer) {
  const std::string::size_type scheme = location.find("://");
  if (scheme == std::string::npos) return std::string();
  const std::string::size_type hostEnd = location.find_first_of(":/", scheme + 3);
  if (hostEnd == std::string::npos) return std::string();
  return location.substr(0, scheme + 3) + peer + location.substr(hostEnd);
}

// The control URL of the source's EventReporting service, from its
// description at the peer's address; empty when it has none.
std::string ReportingControl(ZentorrControlPoint& cp, const SmEventSource& source,
                             const std::string& location) {
  std::vector<SmDeviceRecord> tree;
  if (!SmReadDescription(cp.GetXMLDocument(location.c_str()), location, tree)) return std::string();
  for (const SmDeviceRecord& device : tree) {
    if (device.udn != source.udn) continue;
    for (const SmServiceRecord& service : device.services) {
      if (service.type != kReportingType) continue;
      if (service.controlUrl.find("://") != std::string::npos) return AtPeer(service.controlUrl, source.peer);
      const std::string::size_type path = location.find('/', location.find("://") + 3);
      return location.substr(0, path) + (service.controlUrl.compare(0, 1, "/") == 0 ? "" : "/") +
             service.controlUrl;
    }
  }
  return std::string();
}

// One "Ready" to the source's EventReporting service; true when it answered.
bool PollSource(ZentorrDevice* owner, const SmEventSource& source) {
  const std::string location = AtPeer(source.location, source.peer);
  if (owner == nullptr || location.empty()) return false;
  ZentorrControlPoint* cp = owner->GetControlPoint();
  if (cp == nullptr) return false;
  bool ok = false;
  try {
    const std::string control = ReportingControl(*cp, source, location);
    if (!control.empty()) {
      svcframe::ValueObject ask(EventsRequest::Guid());
      auto* events = ask.As<EventsRequest>();
      events->SetNumberOfEvents(SmRouter::kEventsPerPoll);
      events->SetSequenceNumber(source.sequence);
      events->SetPollInterval(source.pollSeconds);
      events->SetEventsSourceUdn(source.udn.c_str());
      UpnpActionRequest request;
      request.CreateRequest(kReportingType, "Ready");
      request.AddRequestArgument("eventsRequest", ask.Xml());
      cp->SendActionRequestSync(control.c_str(), kReportingType, request, kPollTimeoutSeconds);
      ok = request.GetErrorCode() == 0;
    }
  } catch (...) {
    ok = false;
  }
  cp->Release(-1);
  return ok;
}

}  // namespace

SmEventLoggingService::SmEventLoggingService(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, kType, kVersion) {}

int SmEventLoggingService::Start() {
  const int started = ZentorrService::Start();
  svcframe::ServiceManagerScope scope(*this, kType, kSource, __LINE__);
  auto* router = static_cast<SmRouter*>(
      svcframe::QueryManager(scope.Get(), SmRouter::Guid(), "SmRouter", kSource, __LINE__));
  // The device outlives its services: the poll keeps no reference on it.
  ZentorrDevice* owner = GetOwner();
  if (owner != nullptr) owner->Release(-1);
  router->SetPoll([owner](const SmEventSource& source) { return PollSource(owner, source); });
  router->Start();
  return started;
}

int SmEventLoggingService::Stop() {
  try {
    svcframe::ServiceManagerScope scope(*this, kType, kSource, __LINE__);
    auto* router = static_cast<SmRouter*>(
        svcframe::QueryManager(scope.Get(), SmRouter::Guid(), "SmRouter", kSource, __LINE__));
    // The poll is this library's code: joined and let go before it unloads.
    router->Stop();
    router->SetPoll(SmRouter::Poll());
  } catch (...) {
  }
  return ZentorrService::Stop();
}

int SmEventLoggingService::OnActionRequest(UpnpActionRequest& request) {
  // Read before anything this thread sends replaces the record.
  const ZentorrSecurity::VerifiedSender sender = ZentorrSecurity::GetVerifiedSender();
  svcframe::ServiceManagerScope scope(*this, kType, kSource, __LINE__);
  auto* router = static_cast<SmRouter*>(
      svcframe::QueryManager(scope.Get(), SmRouter::Guid(), "SmRouter", kSource, __LINE__));
  auto* manager = static_cast<SmServiceManager*>(scope.Get());
  const std::string action = request.GetActionName();
  const std::string peer = SmPeerOf(request);
  if (action == "RegisterDevice") {
    const std::string udn = svcframe::RequiredText(request, "sourceUdn", "RegisterDevice", __LINE__, kSource);
    const std::string location =
        svcframe::RequiredText(request, "sourceLoc", "RegisterDevice", __LINE__, kSource);
    const unsigned sequence = Unsigned(request, "sequence");
    const unsigned poll = Unsigned(request, "pollInterval");
    // Only a device tree registers itself.
    if (sender.verified == 0 || !SmRouter::InTree(*manager->Store(), udn, sender.uuid))
      Refuse("RegisterDevice", __LINE__);
    router->Register(udn, location, peer, sequence, poll);
    svcframe::Respond(request, *this);
  } else if (action == "LogEvents") {
    svcframe::ValueObject ask(EventsRequest::Guid());
    ask.Read(request, "eventsRequest", "LogEvents", __LINE__, kSource);
    const std::string udn = ask.As<EventsRequest>()->GetEventsSourceUdn();
    SmEventSource source;
    // A batch counts only from the peer that registered its source.
    if (!router->Source(udn, source) || source.peer != peer) Refuse("LogEvents", __LINE__);
    LoggableEventList list("loggableEvent");
    request.GetRequestArgument("eventsList", &list);
    for (unsigned i = 0; i < list.Size(); ++i) {
      LoggableEvent* event = list[i];
      if (event == nullptr) continue;
      router->Log(event->GetDeviceUDN(), request.GetUserID(), peer,
                  event->GetLogId() + " " + event->GetServiceURN() + " " + event->GetParamsAsXmlStr());
    }
    router->Delivered(udn, ask.As<EventsRequest>()->GetSequenceNumber());
    svcframe::Respond(request, *this);
  } else if (action == "RequestPoll") {
    const std::string udn = svcframe::RequiredText(request, "sourceUdn", "RequestPoll", __LINE__, kSource);
    SmEventSource source;
    if (!router->Source(udn, source) || source.peer != peer) Refuse("RequestPoll", __LINE__);
    router->RequestPoll(udn);
    svcframe::Respond(request, *this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int SmEventLoggingService::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, kType, kSource, __LINE__);
  return 1;
}

}  // namespace sm

ZT_PLUGIN_ENTRY int NewEventLogging(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, sm::SmEventLoggingService>(owner, urn, out, "EventLogging",
                                                                         "1");
}
