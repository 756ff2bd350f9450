// SmCombinedEventService.cpp: the event arbiter's CombinedEventConfiguration service (the catalog) and its
// entry.
#include "SmEventServices.h"

#include "System/CombinedEventCatalog.h"
#include "System/CombinedEventEntry.h"
#include "System/CombinedEventQuery.h"
#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/SmCombinedEvents.h"
#include "System/SmUsers.h"
#include "System/UpnpActionRequest.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrUUID.h"
#include "System/ZtPluginEntry.h"

#include <string>

namespace sm {

namespace {

constexpr const char* kSource = "Source/SmCombinedEventService";
constexpr const char* kType = "CombinedEventConfiguration";
constexpr const char* kVersion = "1";
constexpr const char* kServiceType = "urn:schemas-varno-com:service:CombinedEventConfiguration:1";
constexpr const char* kServiceId = "urn:varno-com:serviceId:CombinedEventConfiguration-1";

void MayWrite(svcframe::ServiceManagerScope& scope, UpnpActionRequest& request, const std::string& action) {
  auto* users = static_cast<SmUsers*>(
      svcframe::QueryManager(scope.Get(), SmUsers::Guid(), "SmUsers", kSource, __LINE__));
  if (!users->MayWrite(request.GetUserID(), SmUsers::WriteToken(kServiceType, action)))
    RkThrow<0x13008538>(-3, "System/MsgSystemManager", __LINE__, kSource, action.c_str());
}

// A catalog entry as it was stored; false when its text no longer reads.
bool ReadEntry(const std::string& text, CombinedEventEntry& entry) {
  try {
    XMLDocument doc;
    doc.CreateFromString(text.c_str());
    XMLElement root;
    return doc.GetFirstElement(root) != 0 && entry.FromXML(root) != 0;
  } catch (...) {
    return false;
  }
}

}  // namespace

SmCombinedEventService::SmCombinedEventService(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, kType, kVersion) {}

int SmCombinedEventService::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, kType, kSource, __LINE__);
  auto* catalog = static_cast<SmCombinedEvents*>(
      svcframe::QueryManager(scope.Get(), SmCombinedEvents::Guid(), "SmCombinedEvents", kSource, __LINE__));
  const std::string action = request.GetActionName();
  if (action == "QueryCatalog") {
    svcframe::ValueObject query(CombinedEventQuery::Guid());
    query.Read(request, "combinedEventQuery", "QueryCatalog", __LINE__, kSource);
    auto* q = query.As<CombinedEventQuery>();
    const unsigned next = q->GetQueryId().empty() ? 0 : q->GetNextEntry();
    std::uint32_t total = 0;
    const auto page = catalog->Page(next, q->GetMaxEntries(), total);
    svcframe::ValueObject answer(CombinedEventCatalog::Guid());
    auto* out = answer.As<CombinedEventCatalog>();
    for (const auto& item : page) {
      svcframe::ValueObject entry(CombinedEventEntry::Guid());
      if (ReadEntry(item.second, *entry.As<CombinedEventEntry>()))
        out->AddEntry(entry.As<CombinedEventEntry>());
    }
    const std::uint32_t after = next + static_cast<std::uint32_t>(page.size());
    out->SetTotalEntries(total);
    // More to come: the next position under a query id; else next 0 and no id.
    if (!page.empty() && after < total) {
      std::string id = q->GetQueryId();
      if (id.empty()) ZentorrUUID::CreateUUID(id);
      out->SetQueryId(id.c_str(), 0);
      out->SetNextEntry(after);
    } else {
      out->SetQueryId("", 0);
      out->SetNextEntry(0);
    }
    svcframe::Respond(request, *this);
    request.AddResponseArgument("combinedEventCatalog", answer.Xml());
  } else if (action == "AddEventEntry") {
    MayWrite(scope, request, action);
    svcframe::ValueObject entry(CombinedEventEntry::Guid());
    entry.Read(request, "combinedEventEntry", "AddEventEntry", __LINE__, kSource);
    auto* e = entry.As<CombinedEventEntry>();
    std::string uri = e->GetEventURI();
    // A rewrite under an identity keeps it; a new entry takes its UID as one.
    if (uri.find('#') == std::string::npos) {
      ZentorrDevice* owner = GetOwner();
      const std::string udn = owner != nullptr ? owner->GetDeviceUDN() : std::string();
      if (owner != nullptr) owner->Release(-1);
      uri = udn + "/" + kServiceId + "#" + e->GetUID();
      e->SetEventURI(uri);
    }
    catalog->Put(uri, e->ToString());
    svcframe::Respond(request, *this);
    request.AddResponseArgument("eventURI", uri.c_str());
  } else if (action == "DeleteEventEntry") {
    MayWrite(scope, request, action);
    catalog->Delete(svcframe::RequiredText(request, "eventURI", "DeleteEventEntry", __LINE__, kSource));
    svcframe::Respond(request, *this);
  } else if (action == "DeleteAllEntries") {
    MayWrite(scope, request, action);
    catalog->DeleteAll();
    svcframe::Respond(request, *this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int SmCombinedEventService::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, kType, kSource, __LINE__);
  return 1;
}

}  // namespace sm

ZT_PLUGIN_ENTRY int NewCombinedEventConfiguration(ZentorrDevice* owner, const char* urn,
                                                  ZentorrService** out) {
  return svcframe::NewService<ZentorrService, sm::SmCombinedEventService>(owner, urn, out,
                                                                          "CombinedEventConfiguration", "1");
}
