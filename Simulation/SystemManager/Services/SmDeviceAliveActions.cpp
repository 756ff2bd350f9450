// SmDeviceAliveActions.cpp: the DeviceRegistry service's device-alive, bye-bye, state and page actions.
#include "SmDeviceAliveActions.h"

#include "SmPeer.h"

#include "System/DmUpnpStateDelta.h"
#include "System/DmdAttr.h"
#include "System/DmdRenewal.h"
#include "System/ZtObjListPageReq.h"
#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/SmDeviceAlive.h"
#include "System/SmKeyStore.h"
#include "System/SmRegistry.h"
#include "System/SmRegistryQueries.h"
#include "System/SocketUtil.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpEventNotification.h"
#include "System/UpnpSubscriptionRequest.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrSecurity.h"
#include "System/ZentorrService.h"
#include "System/ZtObjListPager.h"
#include "System/ZtXmlPageMap.h"

#include <sys/stat.h>

#include <mutex>
#include <string>
#include <vector>

namespace sm {

namespace {

constexpr const char* kSource = "Source/SmDeviceAliveActions";
constexpr const char* kMsgSm = "System/MsgSystemManager";
constexpr int kStateDeltaObjectId = 350;
constexpr int kAttrObjectId = 530;
constexpr int kPageReqObjectId = 660;
constexpr int kRenewalObjectId = 1000;

std::string Text(UpnpActionRequest& request, const char* name) {
  std::string value;
  request.GetRequestArgument(name, value);
  return value;
}

int Number(const std::string& text) {
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > 0xFFFF) return 0;
    value = value * 10 + (c - '0');
  }
  return static_cast<int>(value);
}

// A value object of the types library used through its class (some
// answer no interface query), released on every way out.
template <class T>
struct Loaded {
  explicit Loaded(int objectId) {
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ZentorrLoader::LoadClass(objectId, &object, 1);
    if (object == nullptr) RkThrowNullArg("object", "SmDeviceAliveActions", __LINE__, kSource);
    ptr = static_cast<T*>(object);
  }
  ~Loaded() { ptr->Release(-1); }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  IXMLSerializable* Xml() const { return static_cast<IXMLSerializable*>(ptr); }
  T* ptr = nullptr;
};

// The "pageReq" argument; false for an empty or unreadable one, which
// stands for the defaults.
bool ReadPageRequest(UpnpActionRequest& request, Loaded<CZtObjListPageReq>& pageReq) {
  return request.GetRequestArgument("pageReq", pageReq.Xml()) != 0;
}

// "page": the asked values, one attribute item each, in pages.
void AnswerPage(UpnpActionRequest& request, IZtXmlPageMap& pages,
                const std::vector<std::pair<std::string, std::string>>* values, IZentorr* pageReq) {
  XMLDocument doc;
  request.GetResponseDocument(doc);
  XMLElement page;
  request.CreateArgument(doc, "page", page);
  CZtObjListPager pager;
  pager.Init(doc, "page", &pages, pageReq, 0, SmRequester(request));
  if (values != nullptr) {
    for (const auto& value : *values) {
      Loaded<CDmdAttr> attr(kAttrObjectId);
      attr.ptr->SetName(value.first);
      attr.ptr->SetValue(value.second);
      pager.Add(attr.Xml());
    }
  }
  pager.GetXml(page);
}

void Refuse(const char* action, unsigned line) { RkThrow<0x13008538>(-3, kMsgSm, line, kSource, action); }

}  // namespace

bool SmDeviceAliveAction(ZentorrService& service, ServiceManager* manager, UpnpActionRequest& request,
                         const std::string& action) {
  if (action != "DeviceAlive" && action != "DeviceAlive2" && action != "DeviceByeBye" &&
      action != "GetDeviceState") {
    return false;
  }
  // Read before this thread sends anything: it names who signed the request.
  const ZentorrSecurity::VerifiedSender sender = ZentorrSecurity::GetVerifiedSender();
  const std::string signer = sender.verified != 0 ? sender.uuid : std::string();
  auto* registry = static_cast<SmRegistry*>(
      svcframe::QueryManager(manager, SmRegistry::Guid(), "SmRegistry", kSource, __LINE__));
  if (action == "GetDeviceState") {
    int state = 0;
    registry->StateOf(Text(request, "deviceUdn"), state);
    svcframe::Respond(request, service);
    request.AddResponseArgument("upnpState", std::to_string(state).c_str());
    return true;
  }
  auto* alive = static_cast<SmDeviceAlive*>(
      svcframe::QueryManager(manager, SmDeviceAlive::Guid(), "SmDeviceAlive", kSource, __LINE__));
  if (action == "DeviceByeBye") {
    const std::string udn = Text(request, "deviceUdn");
    if (!SmDeviceAlive::SignedBy(udn, signer)) Refuse("DeviceByeBye", __LINE__);
    alive->ByeBye(udn, signer);
    svcframe::Respond(request, service);
    return true;
  }
  SmAliveReport report;
  if (action == "DeviceAlive2") {
    Loaded<CDmdRenewal> renewal(kRenewalObjectId);
    if (request.GetRequestArgument("renewal", renewal.Xml()) == 0)
      svcframe::ThrowBadObject("renewal", "DeviceAlive2", __LINE__, kSource);
    CDmdRenewal* record = renewal.ptr;
    report.udn = record->GetUdn();
    report.descUrl = record->GetDevDescUrl();
    report.timeout = record->GetTimeout();
    report.flags = record->GetFlags();
    CDmdRenewal::QueryList& query = record->GetSysCfgQueryList();
    for (unsigned i = 0; i < query.Size(); ++i) {
      if (query[i] != nullptr) report.query.push_back(query[i]->GetValue());
    }
  } else {
    report.udn = Text(request, "deviceUdn");
    report.descUrl = Text(request, "deviceDescUrl");
    report.timeout = Number(Text(request, "timeout"));
    if (Text(request, "recurse") == "1") report.flags |= SmAliveReport::kRecurse;
    if (Text(request, "sync") == "1") report.flags |= SmAliveReport::kSync;
    // An empty "sysCfgQuery" asks for nothing.
    Loaded<CDmdRenewal> holder(kRenewalObjectId);
    CDmdRenewal::QueryList& query = holder.ptr->GetSysCfgQueryList();
    request.GetRequestArgument("sysCfgQuery", &query);
    for (unsigned i = 0; i < query.Size(); ++i) {
      if (query[i] != nullptr) report.query.push_back(query[i]->GetValue());
    }
  }
  Loaded<CZtObjListPageReq> pageReq(kPageReqObjectId);
  const bool paged = ReadPageRequest(request, pageReq);
  const int result = alive->Report(report, signer, SmPeerOf(request));
  std::vector<std::pair<std::string, std::string>> values;
  if (result == 1) {
    values = alive->Answer(report.query);
    // The security mode is the key server's setting until the installation
    // sets one of its own.
    bool hasMode = false;
    for (const auto& value : values) hasMode = hasMode || value.first == "SYS_CFG_SecMode";
    for (const std::string& name : report.query) {
      if (name != "SYS_CFG_SecMode" || hasMode) continue;
      auto* keys = static_cast<SmKeyStore*>(
          svcframe::QueryManager(manager, SmKeyStore::Guid(), "SmKeyStore", kSource, __LINE__));
      values.emplace_back(name, std::to_string(keys->SecurityMode()));
      break;
    }
  }
  svcframe::Respond(request, service);
  request.AddResponseArgument("eResult", std::to_string(result).c_str());
  // One page map for all of the registry's paged answers: its GetPage
  // continues them all.
  auto* queries = static_cast<SmRegistryQueries*>(
      svcframe::QueryManager(manager, SmRegistryQueries::Guid(), "SmRegistryQueries", kSource, __LINE__));
  AnswerPage(request, queries->Pages(SmRegistryQueries::kPagesDir), result == 1 ? &values : nullptr,
             paged ? pageReq.ptr : nullptr);
  return true;
}

void SmAcceptRegistrySubscription(ZentorrService& service, ServiceManager* manager,
                                  UpnpSubscriptionRequest& request) {
  auto* registry = static_cast<SmRegistry*>(
      svcframe::QueryManager(manager, SmRegistry::Guid(), "SmRegistry", kSource, __LINE__));
  Loaded<CDmUpnpStateDelta> delta(kStateDeltaObjectId);
  const std::string sid = request.GetSID();
  // The number of now covers every change event sent so far, which the SDK may hold for the
  // subscription since it came: they go, and those numbered after follow the initial event.
  std::lock_guard<std::mutex> ordered(registry->EventOrder());
  service.GetOwner()->SupersedeHeldEvents(sid.c_str());
  delta.ptr->SetSeqNum(static_cast<int>(registry->Sequence()));
  UpnpEventNotification notification;
  notification.Create();
  notification.AddVariable(kStateDeltaVariable, delta.Xml());
  service.AcceptSubscription(sid.c_str(), notification);
}

}  // namespace sm
