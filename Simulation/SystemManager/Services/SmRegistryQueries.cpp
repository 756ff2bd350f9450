// SmRegistryQueries.cpp: the DeviceRegistry service's listings, removals, service look-ups, configuration
// writes, keys and time zones, in both dialects (UPnP agents and SOAP proxies).
#include "SmRegistryQueries.h"

#include "SmPeer.h"

#include "System/DmdAttr.h"
#include "System/DmdKey.h"
#include "System/DmdQueryStr.h"
#include "System/DmdStr.h"
#include "System/DmdTimeZoneId.h"
#include "System/DmdUpnpDvcInfo.h"
#include "System/DmdUpnpDvcQuery.h"
#include "System/DmdUpnpSvcInfo.h"
#include "System/RkThrow.h"
#include "System/RkTimeZone.h"
#include "System/ServiceFrame.h"
#include "System/SmDecimal.h"
#include "System/SmKeyStore.h"
#include "System/SmRegistryQueries.h"
#include "System/UpnpActionRequest.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrService.h"
#include "System/ZtObjList.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtObjListPageResp.h"
#include "System/ZtAutoRef.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtObjListPager.h"
#include "System/ZtOS.h"
#include "System/ZtXmlPageMap.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace sm {

namespace {

constexpr const char* kSource = "Source/SmRegistryQueries";
constexpr const char* kMsgSm = "System/MsgSystemManager";
constexpr const char* kPage = "page";

using Object = Zentorr<DynamicRef<MultiLock>>;
using KeyList = CZtObjList<CDmdKey, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdKey>>;
using StrList = CZtObjList<CDmdStr, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdStr>>;

std::string Argument(UpnpActionRequest& request, const char* name) {
  std::string value;
  request.GetRequestArgument(name, value);
  return value;
}

// A whole decimal number within [low, high]; an empty text is `fallback`.
std::int64_t Number(UpnpActionRequest& request, const char* name, std::int64_t low, std::int64_t high,
                    std::int64_t fallback) {
  const std::string text = Argument(request, name);
  if (text.empty()) return fallback;
  const bool negative = text[0] == '-';
  std::uint64_t magnitude = 0;
  if (!SmDecimal(text.substr(negative ? 1 : 0), 18, ~std::uint64_t{0}, magnitude))
    RkThrowInvalidArg(name, "SmRegistryQueries", __LINE__, kSource);
  const auto value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (value < low || value > high) RkThrowInvalidArg(name, "SmRegistryQueries", __LINE__, kSource);
  return value;
}

// Whether the request carries argument `name` at all.
bool HasArgument(UpnpActionRequest& request, const char* name) {
  XMLDocument in;
  request.GetDoc(UpnpAction::REQUEST, in, nullptr);
  XMLElement argument;
  return request.FindArgument(in, name, argument) != 0;
}

[[noreturn]] void Refuse(const char* action, unsigned line) {
  RkThrow<0x13008538>(-1, kMsgSm, line, kSource, action);
}

// One paged reply: "page" of the response, filled through the pager. An
// empty or missing "pageReq" asks for the defaults.
class PagedReply {
 public:
  PagedReply(UpnpActionRequest& request, ZentorrService& service, SmRegistryQueries& queries)
      : m_request(request), m_queries(queries) {
    XMLDocument in;
    request.GetDoc(UpnpAction::REQUEST, in, nullptr);
    XMLElement argument;
    if (request.FindArgument(in, "pageReq", argument) != 0 &&
        (argument.HasSubElements() != 0 || !argument.GetElementValue().empty())) {
      // The page request answers no interface query: it is held as its class.
      Object* made = nullptr;
      ZentorrLoader::LoadClass(CZtObjListPageReq::Guid(), &made, 1);
      m_req = static_cast<CZtObjListPageReq*>(made);
      if (m_req == nullptr ||
          request.GetRequestArgument("pageReq", static_cast<IXMLSerializable*>(m_req)) == 0)
        svcframe::ThrowBadObject("pageReq", "SmRegistryQueries::PagedReply", __LINE__, kSource);
    }
    svcframe::Respond(request, service);
    request.GetDoc(UpnpAction::RESPONSE, m_doc, nullptr);
  }
  ~PagedReply() {
    if (m_req != nullptr) m_req->Release(-1);
  }
  PagedReply(const PagedReply&) = delete;
  PagedReply& operator=(const PagedReply&) = delete;
  /// True when the request continues an earlier query: nothing is added.
  bool Continues() const { return m_req != nullptr && !m_req->GetQueryId().empty(); }
  /// Starts the page (after any arguments that precede it).
  void Begin() {
    m_request.CreateArgument(m_doc, kPage, m_list);
    m_pager.Init(m_doc, kPage, &m_queries.Pages(SmRegistryQueries::kPagesDir), m_req, 0,
                 SmRequester(m_request));
    // The page responses come from the library the map names for them.
    if (m_factory.IsEmpty()) {
      m_factory =
          ZentorrLoader::LoadFactory(ZentorrLoader::GetLibraryName(CZtObjListPageResp::Guid(), 1).c_str(), 1);
    }
    m_pager.SetTypeLibFactory(m_factory.Raw());
  }
  void Add(IXMLSerializable* item) { m_pager.Add(item); }
  void End() { m_pager.GetXml(m_list); }

 private:
  UpnpActionRequest& m_request;
  SmRegistryQueries& m_queries;
  CZtObjListPageReq* m_req = nullptr;
  XMLDocument m_doc;
  XMLElement m_list;
  CZtAutoRef<ZentorrFactory> m_factory;
  CZtObjListPager m_pager;
};

// An item written as a service record and as a string, for the two readers
// of a device type's service types.
class TypeItem : public IXMLSerializable {
 public:
  explicit TypeItem(const std::string& type) : m_info(CDmdUpnpSvcInfo::Guid()), m_str(CDmdStr::Guid()) {
    m_info.As<CDmdUpnpSvcInfo>()->SetType(type);
    m_info.As<CDmdUpnpSvcInfo>()->SetState(DM_DEVICE_REGISTRY_SERVICE::DM_US_ONLINE);
    m_str.As<CDmdStr>()->SetValue(type);
  }
  RK_BOOL ToXML(XMLElement& element) override {
    return m_info.Xml()->ToXML(element) != 0 && m_str.Xml()->ToXML(element) != 0 ? 1 : 0;
  }
  RK_BOOL FromXML(XMLElement&) override { return 0; }

 private:
  svcframe::ValueObject m_info;
  svcframe::ValueObject m_str;
};

SmPattern PatternOf(const CDmdQueryStr& text) {
  return SmPattern{text.GetValue(), text.IsRegExpr() != 0, text.GetNotMatch() != 0};
}

void GetDevices(UpnpActionRequest& request, ZentorrService& service, SmRegistryQueries& queries,
                SmRegistry& registry) {
  svcframe::ValueObject queryObject(CDmdUpnpDvcQuery::Guid());
  queryObject.Read(request, "upnpDvcQuery", "SmRegistryQueries::GetDevices", __LINE__, kSource);
  auto& q = *queryObject.As<CDmdUpnpDvcQuery>();
  SmDeviceQuery query;
  for (unsigned i = 0; i < q.GetDeviceUdns().Size(); ++i)
    query.udns.push_back(q.GetDeviceUdns()[i]->GetValue());
  for (unsigned i = 0; i < q.GetDvcTypeQueryStrs().Size(); ++i)
    query.types.push_back(PatternOf(*q.GetDvcTypeQueryStrs()[i]));
  query.parentUdn = q.GetParentUdn();
  bool outOfSync = false;
  for (unsigned i = 0; q.GetState(i) != DM_DEVICE_REGISTRY_SERVICE::DM_US_INVALID; ++i) {
    query.states.push_back(q.GetState(i));
    outOfSync = outOfSync || q.GetState(i) == DM_DEVICE_REGISTRY_SERVICE::DM_US_OUT_OF_SYNC;
  }
  query.sinceSeq = q.GetStateDeltaSeqNum();
  // Removed devices are told only to a client that knows an older state.
  if (!outOfSync || query.sinceSeq == 0) {
    query.states.erase(std::remove(query.states.begin(), query.states.end(), SmRegistryQueries::kOutOfSync),
                       query.states.end());
    if (query.states.empty()) query.states = {SmRegistry::kOnline, SmRegistry::kOffline};
  }
  const bool allAttrs = q.IsQueryFlagSet(CDmdUpnpDvcQuery::QF_ALL_ATTRS) != 0;
  const bool states = q.IsQueryFlagSet(CDmdUpnpDvcQuery::QF_GET_STATES) != 0;
  const bool services = q.IsQueryFlagSet(CDmdUpnpDvcQuery::QF_ALL_SVC_INFO) != 0;
  std::vector<SmPattern> asked;
  for (unsigned i = 0; i < q.GetAttrQueryStrs().Size(); ++i)
    asked.push_back(PatternOf(*q.GetAttrQueryStrs()[i]));

  PagedReply reply(request, service, queries);
  std::int64_t sequence = 0;
  std::vector<SmDeviceRow> rows;
  if (reply.Continues()) {
    sequence = registry.Sequence();
  } else {
    rows = queries.Devices(query, sequence);
  }
  request.AddResponseArgument("stateDeltaSeqNum", std::to_string(sequence).c_str());
  reply.Begin();
  for (const SmDeviceRow& row : rows) {
    svcframe::ValueObject itemObject(CDmdUpnpDvcInfo::Guid());
    auto& item = *itemObject.As<CDmdUpnpDvcInfo>();
    item.SetDbId(static_cast<int>(row.dbId));
    item.SetUdn(row.udn);
    item.SetType(row.type);
    const auto state = static_cast<DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE>(row.state);
    // A removed device's state is its news, whatever the flags ask.
    if (states || row.state == SmRegistryQueries::kOutOfSync) item.SetState(state);
    const auto addAttribute = [&item](const std::string& name, const std::string& value) {
      CDmdAttr* attribute = item.GetAttrs().Push(nullptr);
      attribute->SetName(name);
      attribute->SetValue(value);
    };
    if (allAttrs) {
      for (const auto& attribute : row.attributes) addAttribute(attribute.first, attribute.second);
    } else {
      // Exactly the names asked, in the order asked.
      for (const SmPattern& pattern : asked) {
        for (const auto& attribute : row.attributes) {
          if (SmMatches(pattern, attribute.first)) addAttribute(attribute.first, attribute.second);
        }
      }
    }
    if (services) {
      for (const SmServiceRecord& record : row.services) {
        CDmdUpnpSvcInfo* info = item.GetSvcs().Push(nullptr);
        info->SetId(record.id);
        info->SetType(record.type);
        info->SetState(state);
      }
    }
    reply.Add(itemObject.Xml());
  }
  reply.End();
}

void GetDeviceServiceInfo(UpnpActionRequest& request, ZentorrService& service, SmRegistryQueries& queries,
                          SmRegistry& registry) {
  const std::string udn = Argument(request, "deviceUdn");
  Number(request, "svcInfoFlags", 0, 0xFFFFFFFFll, 0);
  PagedReply reply(request, service, queries);
  std::vector<SmServiceRecord> records;
  int state = DM_DEVICE_REGISTRY_SERVICE::DM_US_INVALID;
  if (!reply.Continues()) {
    records = queries.Services(udn);
    registry.StateOf(udn, state);
  }
  reply.Begin();
  for (const SmServiceRecord& record : records) {
    svcframe::ValueObject infoObject(CDmdUpnpSvcInfo::Guid());
    auto& info = *infoObject.As<CDmdUpnpSvcInfo>();
    info.SetId(record.id);
    info.SetType(record.type);
    info.SetState(static_cast<DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE>(state));
    reply.Add(infoObject.Xml());
  }
  reply.End();
}

void GetDeviceTypeServiceTypes(UpnpActionRequest& request, ZentorrService& service,
                               SmRegistryQueries& queries) {
  const std::string type = Argument(request, "deviceType");
  PagedReply reply(request, service, queries);
  std::vector<std::string> types;
  if (!reply.Continues()) types = queries.ServiceTypesOf(type);
  reply.Begin();
  for (const std::string& each : types) {
    TypeItem item(each);
    reply.Add(&item);
  }
  reply.End();
}

void AddAttrItem(PagedReply& reply, const std::string& name, const std::string& value) {
  svcframe::ValueObject item(CDmdAttr::Guid());
  item.As<CDmdAttr>()->SetName(name);
  item.As<CDmdAttr>()->SetValue(value);
  reply.Add(item.Xml());
}

void GetDeviceAttributes(UpnpActionRequest& request, ZentorrService& service, SmRegistryQueries& queries) {
  const std::string udn = Argument(request, "deviceUdn");
  PagedReply reply(request, service, queries);
  std::vector<std::pair<std::string, std::string>> attributes;
  if (!reply.Continues()) attributes = queries.Attributes(udn);
  reply.Begin();
  for (const auto& attribute : attributes) AddAttrItem(reply, attribute.first, attribute.second);
  reply.End();
}

void GetDevicesByAttr(UpnpActionRequest& request, ZentorrService& service, SmRegistryQueries& queries,
                      bool byValue) {
  const std::string name = Argument(request, "attributeName");
  const std::string value = Argument(request, "attributeValue");
  PagedReply reply(request, service, queries);
  std::vector<std::string> udns;
  if (!reply.Continues()) udns = queries.DevicesWithAttribute(name, byValue ? &value : nullptr);
  reply.Begin();
  for (const std::string& udn : udns) {
    svcframe::ValueObject item(CDmdStr::Guid());
    item.As<CDmdStr>()->SetValue(udn);
    reply.Add(item.Xml());
  }
  reply.End();
}

std::vector<std::string> UdnList(UpnpActionRequest& request, const char* function) {
  StrList list;
  if (request.GetRequestArgument("deviceUdns", &list) == 0 && !Argument(request, "deviceUdns").empty())
    svcframe::ThrowBadObject("deviceUdns", function, __LINE__, kSource);
  std::vector<std::string> udns;
  for (unsigned i = 0; i < list.Size(); ++i) udns.push_back(list[i]->GetValue());
  return udns;
}

// A filter of the request, when it carries one; none passes everything.
bool ReadFilter(UpnpActionRequest& request, const char* name, SmPattern& pattern) {
  if (!HasArgument(request, name)) return false;
  svcframe::ValueObject filter(CDmdQueryStr::Guid());
  filter.Read(request, name, "SmRegistryQueries::SysCfgFilteredGet", __LINE__, kSource);
  pattern = PatternOf(*filter.As<CDmdQueryStr>());
  return true;
}

void SysCfgFilteredGet(UpnpActionRequest& request, ZentorrService& service, SmRegistryQueries& queries) {
  SmPattern name;
  SmPattern value;
  const bool byName = ReadFilter(request, "name", name);
  const bool byValue = ReadFilter(request, "value", value);
  PagedReply reply(request, service, queries);
  std::vector<std::pair<std::string, std::string>> keys;
  if (!reply.Continues()) keys = queries.SysConfigs();
  reply.Begin();
  for (const auto& key : keys) {
    if ((byName && !SmMatches(name, key.first)) || (byValue && !SmMatches(value, key.second))) continue;
    AddAttrItem(reply, key.first, key.second);
  }
  reply.End();
}

// The accepted state a key record shows: a key waiting for a decision is
// one not accepted.
int ShownState(int stored) { return stored == SmKeyRecord::kPending ? DMD_KEY_CONST::AS_NON_SECURE : stored; }

void FillKey(CDmdKey& key, const SmKeyRecord& record, unsigned flags) {
  key.SetDeviceUdn(record.udn);
  key.SetDeviceName(record.name);
  // Flag 4 asks for the public key, 8 for the accepted state; none asks for both.
  if (flags == 0 || (flags & 4U) != 0) key.SetPublicKey(record.n.c_str(), record.e.c_str());
  if (flags == 0 || (flags & 8U) != 0) key.SetAcceptedState(ShownState(record.accepted));
}

void GetKeys(UpnpActionRequest& request, ZentorrService& service, SmRegistryQueries& queries) {
  const auto flags = static_cast<unsigned>(Number(request, "queryFlags", 0, 0xFFFFFFFFll, 0));
  const bool filtered = !Argument(request, "acceptedState").empty();
  const auto wanted = static_cast<int>(Number(request, "acceptedState", -1, 2, -1));
  PagedReply reply(request, service, queries);
  std::vector<SmKeyRecord> keys;
  if (!reply.Continues()) keys = queries.Keys();
  reply.Begin();
  for (const SmKeyRecord& record : keys) {
    if (filtered && ShownState(record.accepted) != wanted) continue;
    // Flag 2: only the keys not accepted.
    if ((flags & 2U) != 0 && record.accepted == SmKeyRecord::kAccepted) continue;
    svcframe::ValueObject keyObject(ZENTORR::DMD_KEY);
    FillKey(*keyObject.As<CDmdKey>(), record, flags | 8U);
    reply.Add(keyObject.Xml());
  }
  reply.End();
}

void SetKeys(UpnpActionRequest& request, ZentorrService& service, SmRegistryQueries& queries) {
  KeyList keys;
  if (request.GetRequestArgument("keys", &keys) == 0 && !Argument(request, "keys").empty())
    svcframe::ThrowBadObject("keys", "SmRegistryQueries::SetKeys", __LINE__, kSource);
  const std::string user = request.GetUserID();
  if (!queries.MayWrite(user, nullptr)) Refuse("SetKeys", __LINE__);
  for (unsigned i = 0; i < keys.Size(); ++i) {
    CDmdKey& key = *keys[i];
    const unsigned flags = key.GetFlags();
    const bool setName = (flags & CDmdKey::F_DEVICE_NAME) != 0;
    const bool setState = (flags & CDmdKey::F_ACCEPTED_STATE) != 0;
    const int state = key.GetAcceptedState();
    if ((flags & CDmdKey::F_DEVICE_UDN) == 0 || key.GetDeviceUdn().empty() ||
        (setState && (state < DMD_KEY_CONST::AS_NONE || state > DMD_KEY_CONST::AS_NON_SECURE_IGNORE))) {
      RkThrowInvalidArg("keys", "SmRegistryQueries::SetKeys", __LINE__, kSource);
    }
    // A key set back to no state waits for a decision again.
    const int stored = state == DMD_KEY_CONST::AS_NONE ? SmKeyRecord::kPending : state;
    // A key the store does not hold is passed over: there is nothing to decide on.
    queries.ChangeKey(user, key.GetDeviceUdn(), setName, key.GetDeviceName(), setState, stored);
  }
  svcframe::Respond(request, service);
}

void GetTimeZones(UpnpActionRequest& request, ZentorrService& service, SmRegistryQueries& queries) {
  // The agents send "offsetsBaseSec", the SOAP proxies "offsetBaseSec".
  std::string base = Argument(request, "offsetsBaseSec");
  const char* baseName = "offsetsBaseSec";
  if (base.empty()) baseName = "offsetBaseSec";
  std::int64_t when = Number(request, baseName, INT32_MIN, 0x7FFFFFFFFFll, 0);
  if (when <= 0) when = static_cast<std::int64_t>(std::time(nullptr));
  PagedReply reply(request, service, queries);
  ZtOS::TimeZones zones;
  if (!reply.Continues()) ZtOS::GetTimeZones(zones, when);
  reply.Begin();
  for (auto& zone : zones) reply.Add(zone.Raw());
  reply.End();
}

// The coordinates of the zone that applies to `udn`: its own time-zone
// attribute, else the installation's.
std::string ZoneOf(const std::string& udn, SmRegistry& registry) {
  std::string coord;
  if (!udn.empty() && registry.Attribute(udn, SmRegistryQueries::kTimeZoneKey, coord) && !coord.empty())
    return coord;
  coord.clear();
  registry.SysConfig(SmRegistryQueries::kTimeZoneKey, coord);
  return coord;
}

void GetDstOffset(UpnpActionRequest& request, ZentorrService& service, SmRegistry& registry) {
  const std::string udn = Argument(request, "deviceUdn");
  std::int64_t when = Number(request, "queryTimeSec", 0, 0xFFFFFFFFll, 0);
  if (when == 0) when = static_cast<std::int64_t>(std::time(nullptr));
  const std::string coord = ZoneOf(udn, registry);
  ZtOS::DstTransitions changes;
  int found = 0;
  if (coord.empty()) {
    found = ZtOS::GetDstTransitionTimesByName(nullptr, when, 0, changes);
  } else {
    found = ZtOS::GetDstTransitionTimesByCoord(coord.c_str(), when, 0, changes);
  }
  int minutes = 0;
  if (found != 0 && !changes.empty() && changes.front()->GetDstChangeTime() <= when)
    minutes = changes.front()->GetDstOffset();
  svcframe::Respond(request, service);
  const std::string text = std::to_string(minutes < 0 ? 0 : minutes);
  // The agents read "dstoffsetMin", the SOAP proxies "dstOffsetMin".
  request.AddResponseArgument("dstoffsetMin", text.c_str());
  request.AddResponseArgument("dstOffsetMin", text.c_str());
}

void GetTimeZoneTransitions(UpnpActionRequest& request, ZentorrService& service, SmRegistryQueries& queries,
                            SmRegistry& registry) {
  svcframe::ValueObject idObject(CDmdTimeZoneId::Guid());
  idObject.Read(request, "timeZoneId", "SmRegistryQueries::GetTimeZoneTransitions", __LINE__, kSource);
  const auto& id = *idObject.As<CDmdTimeZoneId>();
  std::int64_t from = Number(request, "queryStartTimeSec", INT32_MIN, 0x7FFFFFFFFFll, 0);
  if (from == 0) from = static_cast<std::int64_t>(std::time(nullptr));
  const auto range = static_cast<unsigned int>(Number(request, "queryDurationSec", 0, 0xFFFFFFFFll, 0));
  PagedReply reply(request, service, queries);
  ZtOS::DstTransitions changes;
  if (!reply.Continues()) {
    // An empty id asks for the installation's zone.
    const std::string zone = id.GetId();
    if (id.GetType() == 1 && !zone.empty()) {
      ZtOS::GetDstTransitionTimesByName(zone.c_str(), from, range, changes);
    } else if (id.GetType() == 2 && !zone.empty()) {
      ZtOS::GetDstTransitionTimesByCoord(zone.c_str(), from, range, changes);
    } else {
      const std::string coord = ZoneOf(std::string(), registry);
      if (coord.empty()) {
        ZtOS::GetDstTransitionTimesByName(nullptr, from, range, changes);
      } else {
        ZtOS::GetDstTransitionTimesByCoord(coord.c_str(), from, range, changes);
      }
    }
  }
  reply.Begin();
  for (auto& change : changes) reply.Add(change.Raw());
  reply.End();
}

void SetTime(UpnpActionRequest& request, ZentorrService& service, SmRegistryQueries& queries) {
  Number(request, "gmtTimeSec", INT32_MIN, INT32_MAX, 0);
  const std::string coord = Argument(request, "tzCoord");
  // The host's clock is the host's: only the installation's zone is kept.
  if (!coord.empty()) {
    if (ZtOS::GetTimeZoneNameByCoord(coord.c_str()).empty())
      RkThrowInvalidArg("tzCoord", "SmRegistryQueries::SetTime", __LINE__, kSource);
    if (!queries.SetSysConfig(request.GetUserID(), SmRegistryQueries::kTimeZoneKey, coord))
      Refuse("SetTime", __LINE__);
  }
  svcframe::Respond(request, service);
}

}  // namespace

bool SmRegistryQueryAction(UpnpActionRequest& request, ZentorrService& service, ServiceManager* manager) {
  const std::string action = request.GetActionName();
  auto queries = [manager]() -> SmRegistryQueries& {
    return *static_cast<SmRegistryQueries*>(
        svcframe::QueryManager(manager, SmRegistryQueries::Guid(), "SmRegistryQueries", kSource, __LINE__));
  };
  auto registry = [manager]() -> SmRegistry& {
    return *static_cast<SmRegistry*>(
        svcframe::QueryManager(manager, SmRegistry::Guid(), "SmRegistry", kSource, __LINE__));
  };
  if (action == "GetDevices") {
    GetDevices(request, service, queries(), registry());
  } else if (action == "GetPage") {
    // A continued query only: its page comes from the page file.
    PagedReply reply(request, service, queries());
    if (!reply.Continues()) RkThrowInvalidArg("pageReq", "SmRegistryQueries::GetPage", __LINE__, kSource);
    reply.Begin();
    reply.End();
  } else if (action == "GetDeviceServiceInfo") {
    GetDeviceServiceInfo(request, service, queries(), registry());
  } else if (action == "GetDeviceServiceAttributeValue") {
    std::string value;
    const bool found =
        queries().ServiceAttribute(Argument(request, "deviceUdn"), Argument(request, "serviceId"),
                                   Argument(request, "attributeName"), value);
    svcframe::Respond(request, service);
    request.AddResponseArgument("attributeValue", value.c_str());
    request.AddResponseArgument("found", found ? "1" : "0");
  } else if (action == "GetDeviceTypeServiceTypes") {
    GetDeviceTypeServiceTypes(request, service, queries());
  } else if (action == "DeleteDevice") {
    // A refused caller learns why; an unknown device is answered as not deleted.
    if (!queries().MayWrite(request.GetUserID(), "DeleteDevice")) Refuse("DeleteDevice", __LINE__);
    const bool deleted = queries().DeleteDevice(request.GetUserID(), Argument(request, "deviceUdn"));
    svcframe::Respond(request, service);
    request.AddResponseArgument("deleted", deleted ? "1" : "0");
  } else if (action == "SysCfgSet") {
    const std::string name = Argument(request, "name");
    if (name.empty()) RkThrowInvalidArg("name", "SmRegistryQueries::SysCfgSet", __LINE__, kSource);
    if (!queries().SetSysConfig(request.GetUserID(), name, Argument(request, "value")))
      Refuse("SysCfgSet", __LINE__);
    svcframe::Respond(request, service);
  } else if (action == "GetKey") {
    const auto flags = static_cast<unsigned>(Number(request, "queryFlags", 0, 0xFFFFFFFFll, 0));
    auto* keys = static_cast<SmKeyStore*>(
        svcframe::QueryManager(manager, SmKeyStore::Guid(), "SmKeyStore", kSource, __LINE__));
    SmKeyRecord record;
    const bool found = keys->Find(Argument(request, "deviceUdn"), record);
    svcframe::ValueObject keyObject(ZENTORR::DMD_KEY);
    if (found) FillKey(*keyObject.As<CDmdKey>(), record, flags);
    svcframe::Respond(request, service);
    request.AddResponseArgument("key", keyObject.Xml());
    request.AddResponseArgument("found", found ? "1" : "0");
  } else if (action == "GetKeys") {
    GetKeys(request, service, queries());
  } else if (action == "SetKeys") {
    SetKeys(request, service, queries());
  } else if (action == "DeleteKey") {
    const std::string udn = Argument(request, "deviceUdn");
    if (!queries().MayWrite(request.GetUserID(), nullptr)) Refuse("DeleteKey", __LINE__);
    const bool deleted = queries().DeleteKey(request.GetUserID(), udn);
    svcframe::Respond(request, service);
    request.AddResponseArgument("deleted", deleted ? "1" : "0");
  } else if (action == "GetTimeZones") {
    GetTimeZones(request, service, queries());
  } else if (action == "GetDstOffset") {
    GetDstOffset(request, service, registry());
  } else if (action == "SetTime") {
    SetTime(request, service, queries());
  } else if (action == "GetDeviceAttributes") {
    GetDeviceAttributes(request, service, queries());
  } else if (action == "DeleteDeviceAttribute") {
    // A refused caller learns why; an attribute that is not there is simply not there.
    if (!queries().MayWrite(request.GetUserID(), "DeleteDeviceAttribute"))
      Refuse("DeleteDeviceAttribute", __LINE__);
    queries().DeleteAttribute(request.GetUserID(), Argument(request, "deviceUdn"),
                              Argument(request, "attributeName"));
    svcframe::Respond(request, service);
  } else if (action == "GetDeviceServiceType") {
    std::string type;
    queries().ServiceAttribute(Argument(request, "deviceUdn"), Argument(request, "serviceId"),
                               "SYS_UpnpServiceType", type);
    svcframe::Respond(request, service);
    request.AddResponseArgument("serviceType", type.c_str());
  } else if (action == "GetDevicesByAttrName" || action == "GetDevicesByAttrValue") {
    GetDevicesByAttr(request, service, queries(), action == "GetDevicesByAttrValue");
  } else if (action == "DeleteDevices") {
    const std::vector<std::string> udns = UdnList(request, "SmRegistryQueries::DeleteDevices");
    if (queries().DeleteDevices(request.GetUserID(), udns) < 0) Refuse("DeleteDevices", __LINE__);
    svcframe::Respond(request, service);
  } else if (action == "SysCfgFilteredGet") {
    SysCfgFilteredGet(request, service, queries());
  } else if (action == "GetTimeZoneTransitions") {
    GetTimeZoneTransitions(request, service, queries(), registry());
  } else if (action == "DeleteKeys") {
    const std::vector<std::string> udns = UdnList(request, "SmRegistryQueries::DeleteKeys");
    if (!queries().MayWrite(request.GetUserID(), nullptr)) Refuse("DeleteKeys", __LINE__);
    // A UDN without a key is passed over, as DeleteKey answers it.
    for (const std::string& udn : udns) queries().DeleteKey(request.GetUserID(), udn);
    svcframe::Respond(request, service);
  } else if (action == "GetMaxNonAcceptedKeys" || action == "SetMaxNonAcceptedKeys") {
    auto* keys = static_cast<SmKeyStore*>(
        svcframe::QueryManager(manager, SmKeyStore::Guid(), "SmKeyStore", kSource, __LINE__));
    if (action == "GetMaxNonAcceptedKeys") {
      svcframe::Respond(request, service);
      request.AddResponseArgument("count", std::to_string(keys->MaxPending()).c_str());
    } else {
      const auto count = static_cast<int>(Number(request, "count", 0, SmKeyStore::kMostMaxPending, -1));
      if (count < 0)
        RkThrowInvalidArg("count", "SmRegistryQueries::SetMaxNonAcceptedKeys", __LINE__, kSource);
      if (!queries().MayWrite(request.GetUserID(), nullptr)) Refuse("SetMaxNonAcceptedKeys", __LINE__);
      keys->SetMaxPending(count);
      svcframe::Respond(request, service);
    }
  } else if (action == "SysCfgSetMulti" || action == "SysCfgGetMulti") {
    // Offered by the SOAP description but by no client of ours.
    RkThrow<0x13008540>(-1, kMsgSm, __LINE__, kSource, action.c_str());
  } else {
    return false;
  }
  return true;
}

}  // namespace sm
