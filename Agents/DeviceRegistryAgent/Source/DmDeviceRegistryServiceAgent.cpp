// DmDeviceRegistryServiceAgent.cpp: the device-registry agent's frame, routes, actions and reply dispatch.
#include "System/DmDeviceRegistryServiceAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/DmdKey.h"
#include "System/DmdQueryStr.h"
#include "System/DmdRenewal.h"
#include "System/DmdTimeZoneId.h"
#include "System/DmdUpnpDvcQuery.h"
#include "System/IDmDeviceRegistryServiceAsync.h"
#include "System/RkThrow.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZtAutoRef.h"
#include "System/ZtOS.h"
#include "System/ZtObjListPageReq.h"

#include <string>

using namespace AgentCommon;
using namespace DM_DEVICE_REGISTRY_SERVICE;

std::atomic<int> DmDeviceRegistryServiceAgent::deviceAliveActVer{2};

namespace {

constexpr const char* kSrc = "Source/DmDeviceRegistryServiceAgent";
constexpr int kAgentTimeout = 15;
constexpr int kSystemTimeout = 60;
constexpr int kGetDevicesTimeout = 600;

enum class Route { kAgent, kSystem };

/// The system's login id (the device runtime's SYSTEM_LOGIN_ID, which this
/// plug-in does not link).
constexpr int kSystemLoginId = 0;

/// The user id of the system route.
const std::string& SystemUser() {
  static const std::string user = std::to_string(kSystemLoginId);
  return user;
}

/// The 32-bit reading of the service's unsigned replies: a number past the
/// bound is held there, as the other agents' replies are.
unsigned int UnsignedOf(const std::string& text) { return Uint32OfDecimal(text); }

/// "found" of the attribute and configuration reads: only exactly "1".
bool FoundFlag(const std::string& text) { return text == "1"; }

/// Reads the object argument `name` into `object` (nothing for a null one
/// or a reply without it); an argument that is there but does not read is
/// logged with the action's name, and the object is left as its reader left
/// it.
void ReadObject(UpnpAction& reply, const char* name, IXMLSerializable* object, const std::string& action) {
  if (object == nullptr) return;
  std::string text;
  if (reply.GetResponseArgument(name, text) == 0) return;
  if (reply.GetResponseArgument(name, object) == 0)
    ZtOS::ZtWriteLog(3, "DeviceRegistry agent: the %s of the reply to %s did not read", name, action.c_str());
}

/// A value argument, or an empty one for a null value.
void AddObjectOrEmpty(UpnpActionRequest& request, const char* name, IXMLSerializable* value) {
  if (value != nullptr) {
    request.AddRequestArgument(name, value);
  } else {
    request.AddRequestArgument(name, "");
  }
}

/// A null output the call must write: -7 before anything is sent.
void NeedOutput(const void* output, const char* name, const char* method) {
  if (output == nullptr) RkThrowInvalidArg(name, method, __LINE__, kSrc);
}

/// The system route: the control point's own send with `user` as the
/// header's user id, waiting (`target` null) or completing to `target`.
void SendSystemRoute(ServiceAgent& agent, UpnpActionRequest& request, const std::string& user, int timeout,
                     IZentorr* target) {
  CZtAutoRef<ZentorrControlPoint> cp(agent.GetControlPoint(), 0);
  if (cp.IsEmpty())
    RkThrowInvalidArg("controlPtr", "DmDeviceRegistryServiceAgent::SendSystemRoute", __LINE__, kSrc);
  request.SetUserID(user.c_str());
  if (target == nullptr) {
    cp->SendActionRequestSync(agent.GetControlURL().c_str(), agent.GetURN().c_str(), request, timeout);
  } else {
    cp->SendActionRequestAsync(agent.GetControlURL().c_str(), agent.GetURN().c_str(), request, target,
                               timeout);
  }
}

void SendSync(ServiceAgent& agent, UpnpActionRequest& request, Route route, int timeout) {
  if (route == Route::kAgent) {
    SendBaseSync(agent, request, kAgentTimeout);
  } else {
    SendSystemRoute(agent, request, SystemUser(), timeout, nullptr);
  }
}

void SendAsync(ServiceAgent& agent, UpnpActionRequest& request, Route route, int timeout) {
  if (route == Route::kAgent) {
    SendBaseAsync(agent, request, kAgentTimeout);
  } else {
    SendSystemRoute(agent, request, SystemUser(), timeout, &agent);
  }
}

/// One synchronous action: request, arguments (`add`, which may refuse
/// before anything is sent), send by `route`, then `decode` of the reply.
template <typename Add, typename Decode>
void RunSync(ServiceAgent& agent, unsigned line, const char* action, Route route, int timeout, Add&& add,
             Decode&& decode) {
  Rethrow(kSrc, line, [&] {
    AgentRequest request(agent, action);
    add(*request);
    SendSync(agent, *request, route, timeout);
    decode(*request);
  });
}

template <typename Add>
void RunSync(ServiceAgent& agent, unsigned line, const char* action, Route route, int timeout, Add&& add) {
  RunSync(agent, line, action, route, timeout, add, [](UpnpActionRequest&) {});
}

template <typename Add>
void RunAsync(ServiceAgent& agent, unsigned line, const char* action, Route route, int timeout, Add&& add) {
  Rethrow(kSrc, line, [&] {
    AgentRequest request(agent, action);
    add(*request);
    SendAsync(agent, *request, route, timeout);
  });
}

/// A new page (or list) of `List` for one callback, filled from the
/// reply's "page" and released when the callback returns.
template <class List, typename F>
void WithNewList(UpnpAction& reply, const std::string& action, List* fresh, F&& call) {
  CZtAutoRef<List> list(fresh, 0);
  ReadObject(reply, PAR_PAGE, XmlOf(list.Raw()), action);
  call(list.Raw());
}

}  // namespace

// ---- frame ------------------------------------------------------------------------------------

DmDeviceRegistryServiceAgent::DmDeviceRegistryServiceAgent(DeviceAgent* owner)
    : ServiceAgent(owner, UPNP::VARNO_NAMESPACE, URN_TYPE, URN_VERSION) {}

DmDeviceRegistryServiceAgent::DmDeviceRegistryServiceAgent(DeviceAgent* owner, const char* ns,
                                                           const char* type, const char* version)
    : ServiceAgent(owner, ns, type, version) {}

DmDeviceRegistryServiceAgent::~DmDeviceRegistryServiceAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT DmDeviceRegistryServiceAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IDmDeviceRegistryServiceAgent::Guid(),
                           static_cast<IDmDeviceRegistryServiceAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void DmDeviceRegistryServiceAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS1(sink, IDmDeviceRegistryServiceAsync::Guid(), "DmDeviceRegistryServiceAgent::SetControlAsync",
              __LINE__, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

ZentorrFactory* DmDeviceRegistryServiceAgent::GetFactory() {
  CZtAutoRef<ZentorrControlPoint> cp(GetControlPoint(), 0);
  if (cp.IsEmpty())
    RkThrowInvalidArg("controlPtr", "DmDeviceRegistryServiceAgent::GetFactory", __LINE__, kSrc);
  return cp->GetFactory();
}

// ---- device listing, liveness and removal -------------------------------------------------

void DmDeviceRegistryServiceAgent::GetDevicesSync(CDmdUpnpDvcQuery* query, CZtObjListPageReq* pageReq,
                                                  unsigned int* stateDeltaSeqNum, CDmdUpnpDvcInfoPage* page) {
  RunSync(
      *this, __LINE__, ACT_GET_DEVICES, Route::kSystem, kGetDevicesTimeout,
      [&](UpnpActionRequest& r) {
        NeedOutput(stateDeltaSeqNum, "stateDeltaSeqNum", "DmDeviceRegistryServiceAgent::GetDevicesSync");
        r.AddRequestArgument(PAR_UPNP_DVC_QUERY, XmlOf(query));
        r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
      },
      [&](UpnpActionRequest& r) {
        *stateDeltaSeqNum = UnsignedOf(ReplyText(r, PAR_STATE_DELTA_SEQ_NUM));
        ReadObject(r, PAR_PAGE, XmlOf(page), ACT_GET_DEVICES);
      });
}

void DmDeviceRegistryServiceAgent::GetDevicesAsync(CDmdUpnpDvcQuery* query, CZtObjListPageReq* pageReq) {
  RunAsync(*this, __LINE__, ACT_GET_DEVICES, Route::kSystem, kGetDevicesTimeout, [&](UpnpActionRequest& r) {
    r.AddRequestArgument(PAR_UPNP_DVC_QUERY, XmlOf(query));
    r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
  });
}

void DmDeviceRegistryServiceAgent::GetDevicesByAttrNameSync(std::string attributeName,
                                                            CZtObjListPageReq* pageReq, CDmdStrPage* page) {
  RunSync(
      *this, __LINE__, ACT_GET_DEVICES_BY_ATTR_NAME, Route::kSystem, kSystemTimeout,
      [&](UpnpActionRequest& r) {
        r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
        r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
      },
      [&](UpnpActionRequest& r) { ReadObject(r, PAR_PAGE, XmlOf(page), ACT_GET_DEVICES_BY_ATTR_NAME); });
}

void DmDeviceRegistryServiceAgent::GetDevicesByAttrNameAsync(std::string attributeName,
                                                             CZtObjListPageReq* pageReq) {
  RunAsync(*this, __LINE__, ACT_GET_DEVICES_BY_ATTR_NAME, Route::kSystem, kSystemTimeout,
           [&](UpnpActionRequest& r) {
             r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
             r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
           });
}

void DmDeviceRegistryServiceAgent::GetDevicesByAttrValueSync(std::string attributeName,
                                                             std::string attributeValue,
                                                             CZtObjListPageReq* pageReq, CDmdStrPage* page) {
  RunSync(
      *this, __LINE__, ACT_GET_DEVICES_BY_ATTR_VALUE, Route::kSystem, kSystemTimeout,
      [&](UpnpActionRequest& r) {
        r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
        r.AddReqStr(PAR_ATTRIBUTE_VALUE, attributeValue);
        r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
      },
      [&](UpnpActionRequest& r) { ReadObject(r, PAR_PAGE, XmlOf(page), ACT_GET_DEVICES_BY_ATTR_VALUE); });
}

void DmDeviceRegistryServiceAgent::GetDevicesByAttrValueAsync(std::string attributeName,
                                                              std::string attributeValue,
                                                              CZtObjListPageReq* pageReq) {
  RunAsync(*this, __LINE__, ACT_GET_DEVICES_BY_ATTR_VALUE, Route::kSystem, kSystemTimeout,
           [&](UpnpActionRequest& r) {
             r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
             r.AddReqStr(PAR_ATTRIBUTE_VALUE, attributeValue);
             r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
           });
}

void DmDeviceRegistryServiceAgent::GetPageSync(CZtObjListPageReq* pageReq, IXMLSerializable* page) {
  RunSync(
      *this, __LINE__, ACT_GET_PAGE, Route::kSystem, kSystemTimeout,
      [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq)); },
      [&](UpnpActionRequest& r) { ReadObject(r, PAR_PAGE, page, ACT_GET_PAGE); });
}

void DmDeviceRegistryServiceAgent::GetPageAsync(CZtObjListPageReq* pageReq) {
  RunAsync(*this, __LINE__, ACT_GET_PAGE, Route::kSystem, kSystemTimeout,
           [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq)); });
}

void DmDeviceRegistryServiceAgent::GetDeviceStateSync(std::string deviceUdn,
                                                      DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE* state) {
  RunSync(
      *this, __LINE__, ACT_GET_DEVICE_STATE, Route::kSystem, kSystemTimeout,
      [&](UpnpActionRequest& r) {
        NeedOutput(state, "state", "DmDeviceRegistryServiceAgent::GetDeviceStateSync");
        r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
      },
      [&](UpnpActionRequest& r) {
        *state = static_cast<DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE>(
            Int32OfDecimal(ReplyText(r, PAR_UPNP_STATE)));
      });
}

namespace {

void AddAliveArguments(UpnpActionRequest& r, const std::string& deviceUdn, const std::string& deviceDescUrl,
                       unsigned int timeout, int recurse, int sync, CDmdStrList* sysCfgQuery,
                       CZtObjListPageReq* pageReq) {
  r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
  r.AddReqStr(PAR_DEVICE_DESC_URL, deviceDescUrl);
  r.AddReqUint32(PAR_TIMEOUT, timeout);
  r.AddReqStr(PAR_RECURSE, TextOfFlag(recurse));
  r.AddReqStr(PAR_SYNC, TextOfFlag(sync));
  AddObjectOrEmpty(r, PAR_SYS_CFG_QUERY, XmlOf(sysCfgQuery));
  AddObjectOrEmpty(r, PAR_PAGE_REQ, XmlOf(pageReq));
}

/// The reply of either liveness report: "page" when wanted, "eResult" only
/// when wanted and present.
void ReadAliveReply(UpnpAction& r, CDmdAttrPage* page, int* eResult, const char* action) {
  ReadObject(r, PAR_PAGE, XmlOf(page), action);
  std::string result;
  if (eResult != nullptr && r.GetResponseArgument(PAR_E_RESULT, result) != 0)
    *eResult = Int32OfDecimal(result);
}

}  // namespace

void DmDeviceRegistryServiceAgent::DeviceAliveSync(std::string deviceUdn, std::string deviceDescUrl,
                                                   unsigned int timeout, int recurse, int sync,
                                                   CDmdStrList* sysCfgQuery, CZtObjListPageReq* pageReq,
                                                   CDmdAttrPage* page, int* eResult) {
  RunSync(
      *this, __LINE__, ACT_DEVICE_ALIVE, Route::kSystem, kSystemTimeout,
      [&](UpnpActionRequest& r) {
        AddAliveArguments(r, deviceUdn, deviceDescUrl, timeout, recurse, sync, sysCfgQuery, pageReq);
      },
      [&](UpnpActionRequest& r) { ReadAliveReply(r, page, eResult, ACT_DEVICE_ALIVE); });
}

void DmDeviceRegistryServiceAgent::DeviceAliveAsync(std::string deviceUdn, std::string deviceDescUrl,
                                                    unsigned int timeout, int recurse, int sync,
                                                    CDmdStrList* sysCfgQuery, CZtObjListPageReq* pageReq) {
  RunAsync(*this, __LINE__, ACT_DEVICE_ALIVE, Route::kSystem, kSystemTimeout, [&](UpnpActionRequest& r) {
    AddAliveArguments(r, deviceUdn, deviceDescUrl, timeout, recurse, sync, sysCfgQuery, pageReq);
  });
}

namespace {

constexpr unsigned int kRenewalSync = 2;
constexpr unsigned int kRenewalRecurse = 4;

}  // namespace

void DmDeviceRegistryServiceAgent::DeviceAlive2Sync(CDmdRenewal* renewal, CZtObjListPageReq* pageReq,
                                                    CDmdAttrPage* page, int* eResult) {
  Rethrow(kSrc, __LINE__, [&] {
    if (renewal == nullptr)
      RkThrowInvalidArg("renewalPtr", "DmDeviceRegistryServiceAgent::DeviceAlive2Sync", __LINE__, kSrc);
    AgentRequest request(*this, ACT_DEVICE_ALIVE2);
    request->AddRequestArgument(PAR_RENEWAL, XmlOf(renewal));
    AddObjectOrEmpty(*request, PAR_PAGE_REQ, XmlOf(pageReq));
    if (deviceAliveActVer.load() == 2) {
      bool sent = false;
      try {
        SendSync(*this, *request, Route::kSystem, kSystemTimeout);
        sent = true;
      } catch (const CRkException& e) {
        // A registry that does not know version 2: this process speaks
        // version 1 from now on.
        ZtOS::ZtWriteLog(3, e);
        ZtOS::ZtWriteLog(4, "Switching DeviceAlive to version 1");
        ZtOS::ZtSleep(1);
        deviceAliveActVer.store(1);
      }
      if (sent) ReadAliveReply(*request, page, eResult, ACT_DEVICE_ALIVE2);
    }
    if (deviceAliveActVer.load() == 1) {
      CZtAutoRef<CDmdStrList> queries(new CDmdStrList(renewal->GetSysCfgQueryList()), 0);
      const unsigned int flags = renewal->GetFlags();
      DeviceAliveSync(renewal->GetUdn(), renewal->GetDevDescUrl(), renewal->GetTimeout(),
                      static_cast<int>(flags & kRenewalRecurse), static_cast<int>(flags & kRenewalSync),
                      queries.Raw(), pageReq, page, eResult);
    }
  });
}

void DmDeviceRegistryServiceAgent::DeviceAlive2Async(CDmdRenewal* renewal, CZtObjListPageReq* pageReq) {
  Rethrow(kSrc, __LINE__, [&] {
    if (renewal == nullptr)
      RkThrowInvalidArg("renewalPtr", "DmDeviceRegistryServiceAgent::DeviceAlive2Async", __LINE__, kSrc);
    AgentRequest request(*this, ACT_DEVICE_ALIVE2);
    request->AddRequestArgument(PAR_RENEWAL, XmlOf(renewal));
    AddObjectOrEmpty(*request, PAR_PAGE_REQ, XmlOf(pageReq));
    if (deviceAliveActVer.load() == 2) {
      try {
        SendAsync(*this, *request, Route::kSystem, kSystemTimeout);
      } catch (const CRkException&) {
        deviceAliveActVer.store(1);
      }
    }
    if (deviceAliveActVer.load() == 1) {
      CZtAutoRef<CDmdStrList> queries(new CDmdStrList(renewal->GetSysCfgQueryList()), 0);
      const unsigned int flags = renewal->GetFlags();
      DeviceAliveAsync(renewal->GetUdn(), renewal->GetDevDescUrl(), renewal->GetTimeout(),
                       static_cast<int>(flags & kRenewalRecurse), static_cast<int>(flags & kRenewalSync),
                       queries.Raw(), pageReq);
    }
  });
}

void DmDeviceRegistryServiceAgent::DeviceByeByeSync(std::string deviceUdn) {
  RunSync(*this, __LINE__, ACT_DEVICE_BYE_BYE, Route::kSystem, kSystemTimeout,
          [&](UpnpActionRequest& r) { r.AddReqStr(PAR_DEVICE_UDN, deviceUdn); });
}

void DmDeviceRegistryServiceAgent::DeleteDeviceSync(std::string deviceUdn, int* deleted) {
  RunSync(
      *this, __LINE__, ACT_DELETE_DEVICE, Route::kAgent, kAgentTimeout,
      [&](UpnpActionRequest& r) {
        NeedOutput(deleted, "deleted", "DmDeviceRegistryServiceAgent::DeleteDeviceSync");
        r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
      },
      [&](UpnpActionRequest& r) { *deleted = Int32OfDecimal(ReplyText(r, PAR_DELETED)); });
}

void DmDeviceRegistryServiceAgent::DeleteDeviceAsync(std::string deviceUdn) {
  RunAsync(*this, __LINE__, ACT_DELETE_DEVICE, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) { r.AddReqStr(PAR_DEVICE_UDN, deviceUdn); });
}

void DmDeviceRegistryServiceAgent::DeleteDevicesSync(CDmdStrList& deviceUdns) {
  RunSync(*this, __LINE__, ACT_DELETE_DEVICES, Route::kAgent, kAgentTimeout,
          [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_DEVICE_UDNS, XmlOf(&deviceUdns)); });
}

void DmDeviceRegistryServiceAgent::DeleteDevicesAsync(CDmdStrList& deviceUdns) {
  RunAsync(*this, __LINE__, ACT_DELETE_DEVICES, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_DEVICE_UDNS, XmlOf(&deviceUdns)); });
}

// ---- device and service attributes ---------------------------------------------------------

void DmDeviceRegistryServiceAgent::GetDeviceAttributesSync(std::string deviceUdn, CZtObjListPageReq* pageReq,
                                                           CDmdAttrPage* page) {
  RunSync(
      *this, __LINE__, ACT_GET_DEVICE_ATTRIBUTES, Route::kSystem, kSystemTimeout,
      [&](UpnpActionRequest& r) {
        r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
        r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
      },
      [&](UpnpActionRequest& r) { ReadObject(r, PAR_PAGE, XmlOf(page), ACT_GET_DEVICE_ATTRIBUTES); });
}

void DmDeviceRegistryServiceAgent::GetDeviceAttributesAsync(std::string deviceUdn,
                                                            CZtObjListPageReq* pageReq) {
  RunAsync(*this, __LINE__, ACT_GET_DEVICE_ATTRIBUTES, Route::kSystem, kSystemTimeout,
           [&](UpnpActionRequest& r) {
             r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
             r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
           });
}

void DmDeviceRegistryServiceAgent::GetDeviceAttributeValueSync(std::string deviceUdn,
                                                               std::string attributeName,
                                                               std::string* attributeValue, int* found) {
  RunSync(
      *this, __LINE__, ACT_GET_DEVICE_ATTRIBUTE_VALUE, Route::kSystem, kSystemTimeout,
      [&](UpnpActionRequest& r) {
        NeedOutput(attributeValue, "attributeValue",
                   "DmDeviceRegistryServiceAgent::GetDeviceAttributeValueSync");
        r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
        r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
      },
      [&](UpnpActionRequest& r) {
        *attributeValue = ReplyText(r, PAR_ATTRIBUTE_VALUE);
        if (found != nullptr) *found = FoundFlag(ReplyText(r, PAR_FOUND)) ? 1 : 0;
      });
}

void DmDeviceRegistryServiceAgent::GetDeviceAttributeValueAsync(std::string deviceUdn,
                                                                std::string attributeName) {
  RunAsync(*this, __LINE__, ACT_GET_DEVICE_ATTRIBUTE_VALUE, Route::kSystem, kSystemTimeout,
           [&](UpnpActionRequest& r) {
             r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
             r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
           });
}

void DmDeviceRegistryServiceAgent::SetDeviceAttributeAsync(std::string deviceUdn, std::string attributeName,
                                                           int reportChange) {
  RunAsync(*this, __LINE__, ACT_SET_DEVICE_ATTRIBUTE, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) {
             r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
             r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
             r.AddReqInt32(PAR_REPORT_CHANGE, reportChange);
           });
}

void DmDeviceRegistryServiceAgent::SetDeviceAttributeValueSync(std::string deviceUdn,
                                                               std::string attributeName,
                                                               std::string attributeValue, int reportChange,
                                                               int* eResult) {
  RunSync(
      *this, __LINE__, ACT_SET_DEVICE_ATTRIBUTE_VALUE, Route::kAgent, kAgentTimeout,
      [&](UpnpActionRequest& r) {
        NeedOutput(eResult, "eResult", "DmDeviceRegistryServiceAgent::SetDeviceAttributeValueSync");
        r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
        r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
        r.AddReqStr(PAR_ATTRIBUTE_VALUE, attributeValue);
        r.AddReqInt32(PAR_REPORT_CHANGE, reportChange);
      },
      [&](UpnpActionRequest& r) { *eResult = Int32OfDecimal(ReplyText(r, PAR_E_RESULT)); });
}

void DmDeviceRegistryServiceAgent::SetDeviceAttributeValueAsync(std::string deviceUdn,
                                                                std::string attributeName,
                                                                std::string attributeValue,
                                                                int reportChange) {
  RunAsync(*this, __LINE__, ACT_SET_DEVICE_ATTRIBUTE_VALUE, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) {
             r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
             r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
             r.AddReqStr(PAR_ATTRIBUTE_VALUE, attributeValue);
             r.AddReqInt32(PAR_REPORT_CHANGE, reportChange);
           });
}

int DmDeviceRegistryServiceAgent::DeleteDeviceAttributeAsync(std::string deviceUdn,
                                                             std::string attributeName) {
  RunAsync(*this, __LINE__, ACT_DELETE_DEVICE_ATTRIBUTE, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) {
             r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
             r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
           });
  return 1;
}

void DmDeviceRegistryServiceAgent::GetDeviceServiceAttributeValueSync(std::string deviceUdn,
                                                                      std::string serviceId,
                                                                      std::string attributeName,
                                                                      std::string* attributeValue) {
  RunSync(
      *this, __LINE__, ACT_GET_DEVICE_SERVICE_ATTRIBUTE_VALUE, Route::kSystem, kSystemTimeout,
      [&](UpnpActionRequest& r) {
        NeedOutput(attributeValue, "attributeValue",
                   "DmDeviceRegistryServiceAgent::GetDeviceServiceAttributeValueSync");
        r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
        r.AddReqStr(PAR_SERVICE_ID, serviceId);
        r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
      },
      [&](UpnpActionRequest& r) { *attributeValue = ReplyText(r, PAR_ATTRIBUTE_VALUE); });
}

void DmDeviceRegistryServiceAgent::GetDeviceServiceAttributeValueAsync(std::string deviceUdn,
                                                                       std::string serviceId,
                                                                       std::string attributeName) {
  RunAsync(*this, __LINE__, ACT_GET_DEVICE_SERVICE_ATTRIBUTE_VALUE, Route::kSystem, kSystemTimeout,
           [&](UpnpActionRequest& r) {
             r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
             r.AddReqStr(PAR_SERVICE_ID, serviceId);
             r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
           });
}

void DmDeviceRegistryServiceAgent::SetDeviceServiceAttributeAsync(std::string deviceUdn,
                                                                  std::string serviceId,
                                                                  std::string attributeName) {
  RunAsync(*this, __LINE__, ACT_SET_DEVICE_SERVICE_ATTRIBUTE, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) {
             r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
             r.AddReqStr(PAR_SERVICE_ID, serviceId);
             r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
           });
}

void DmDeviceRegistryServiceAgent::SetDeviceServiceAttributeValueAsync(std::string deviceUdn,
                                                                       std::string serviceId,
                                                                       std::string attributeName,
                                                                       std::string attributeValue) {
  RunAsync(*this, __LINE__, ACT_SET_DEVICE_SERVICE_ATTRIBUTE_VALUE, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) {
             r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
             r.AddReqStr(PAR_SERVICE_ID, serviceId);
             r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
             r.AddReqStr(PAR_ATTRIBUTE_VALUE, attributeValue);
           });
}

int DmDeviceRegistryServiceAgent::DeleteDeviceServiceAttributeAsync(std::string deviceUdn,
                                                                    std::string serviceId,
                                                                    std::string attributeName) {
  RunAsync(*this, __LINE__, ACT_DELETE_DEVICE_SERVICE_ATTRIBUTE, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) {
             r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
             r.AddReqStr(PAR_SERVICE_ID, serviceId);
             r.AddReqStr(PAR_ATTRIBUTE_NAME, attributeName);
           });
  return 1;
}

void DmDeviceRegistryServiceAgent::GetDeviceServiceTypeSync(std::string deviceUdn, std::string serviceId,
                                                            std::string* serviceType) {
  RunSync(
      *this, __LINE__, ACT_GET_DEVICE_SERVICE_TYPE, Route::kAgent, kAgentTimeout,
      [&](UpnpActionRequest& r) {
        NeedOutput(serviceType, "serviceType", "DmDeviceRegistryServiceAgent::GetDeviceServiceTypeSync");
        r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
        r.AddReqStr(PAR_SERVICE_ID, serviceId);
      },
      [&](UpnpActionRequest& r) { *serviceType = ReplyText(r, PAR_SERVICE_TYPE); });
}

void DmDeviceRegistryServiceAgent::GetDeviceServiceTypeAsync(std::string deviceUdn, std::string serviceId) {
  RunAsync(*this, __LINE__, ACT_GET_DEVICE_SERVICE_TYPE, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) {
             r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
             r.AddReqStr(PAR_SERVICE_ID, serviceId);
           });
}

void DmDeviceRegistryServiceAgent::GetDeviceTypeServiceTypesSync(std::string deviceType,
                                                                 CZtObjListPageReq* pageReq,
                                                                 CDmdUpnpSvcInfoPage* page) {
  RunSync(
      *this, __LINE__, ACT_GET_DEVICE_TYPE_SERVICE_TYPES, Route::kAgent, kAgentTimeout,
      [&](UpnpActionRequest& r) {
        r.AddReqStr(PAR_DEVICE_TYPE, deviceType);
        r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
      },
      [&](UpnpActionRequest& r) { ReadObject(r, PAR_PAGE, XmlOf(page), ACT_GET_DEVICE_TYPE_SERVICE_TYPES); });
}

void DmDeviceRegistryServiceAgent::GetDeviceTypeServiceTypesAsync(std::string deviceType,
                                                                  CZtObjListPageReq* pageReq) {
  RunAsync(*this, __LINE__, ACT_GET_DEVICE_TYPE_SERVICE_TYPES, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) {
             r.AddReqStr(PAR_DEVICE_TYPE, deviceType);
             r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
           });
}

void DmDeviceRegistryServiceAgent::GetDeviceServiceInfoSync(std::string deviceUdn, unsigned int svcInfoFlags,
                                                            CZtObjListPageReq* pageReq,
                                                            CDmdUpnpSvcInfoPage* page) {
  RunSync(
      *this, __LINE__, ACT_GET_DEVICE_SERVICE_INFO, Route::kSystem, kSystemTimeout,
      [&](UpnpActionRequest& r) {
        r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
        r.AddReqUint32(PAR_SVC_INFO_FLAGS, svcInfoFlags);
        r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
      },
      [&](UpnpActionRequest& r) { ReadObject(r, PAR_PAGE, XmlOf(page), ACT_GET_DEVICE_SERVICE_INFO); });
}

void DmDeviceRegistryServiceAgent::GetDeviceServiceInfoAsync(std::string deviceUdn, unsigned int svcInfoFlags,
                                                             CZtObjListPageReq* pageReq) {
  RunAsync(*this, __LINE__, ACT_GET_DEVICE_SERVICE_INFO, Route::kSystem, kSystemTimeout,
           [&](UpnpActionRequest& r) {
             r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
             r.AddReqUint32(PAR_SVC_INFO_FLAGS, svcInfoFlags);
             r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
           });
}

// ---- system configuration keys -----------------------------------------------------------------

void DmDeviceRegistryServiceAgent::SysCfgGetSync(std::string name, std::string* value, int* found) {
  RunSync(
      *this, __LINE__, ACT_SYS_CFG_GET, Route::kSystem, kSystemTimeout,
      [&](UpnpActionRequest& r) {
        NeedOutput(value, "value", "DmDeviceRegistryServiceAgent::SysCfgGetSync");
        r.AddReqStr(PAR_NAME, name);
      },
      [&](UpnpActionRequest& r) {
        *value = ReplyText(r, PAR_VALUE);
        if (found != nullptr) *found = FoundFlag(ReplyText(r, PAR_FOUND)) ? 1 : 0;
      });
}

void DmDeviceRegistryServiceAgent::SysCfgGetAsync(std::string name) {
  RunAsync(*this, __LINE__, ACT_SYS_CFG_GET, Route::kSystem, kSystemTimeout,
           [&](UpnpActionRequest& r) { r.AddReqStr(PAR_NAME, name); });
}

void DmDeviceRegistryServiceAgent::SysCfgSetSync(std::string name, std::string value) {
  RunSync(*this, __LINE__, ACT_SYS_CFG_SET, Route::kAgent, kAgentTimeout, [&](UpnpActionRequest& r) {
    r.AddReqStr(PAR_NAME, name);
    r.AddReqStr(PAR_VALUE, value);
  });
}

void DmDeviceRegistryServiceAgent::SysCfgSetAsync(std::string name, std::string value) {
  RunAsync(*this, __LINE__, ACT_SYS_CFG_SET, Route::kAgent, kAgentTimeout, [&](UpnpActionRequest& r) {
    r.AddReqStr(PAR_NAME, name);
    r.AddReqStr(PAR_VALUE, value);
  });
}

namespace {

void AddFilters(UpnpActionRequest& r, CDmdQueryStr* name, CDmdQueryStr* value, CZtObjListPageReq* pageReq) {
  if (name != nullptr) r.AddRequestArgument(PAR_NAME, XmlOf(name));
  if (value != nullptr) r.AddRequestArgument(PAR_VALUE, XmlOf(value));
  r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
}

}  // namespace

void DmDeviceRegistryServiceAgent::SysCfgFilteredGetSync(CDmdQueryStr* name, CDmdQueryStr* value,
                                                         CZtObjListPageReq* pageReq, CDmdAttrList* list) {
  RunSync(
      *this, __LINE__, ACT_SYS_CFG_FILTERED_GET, Route::kSystem, kSystemTimeout,
      [&](UpnpActionRequest& r) { AddFilters(r, name, value, pageReq); },
      // A page given as the list reads its page response too, through its
      // own FromXML.
      [&](UpnpActionRequest& r) { ReadObject(r, PAR_PAGE, XmlOf(list), ACT_SYS_CFG_FILTERED_GET); });
}

void DmDeviceRegistryServiceAgent::SysCfgFilteredGetAsync(CDmdQueryStr* name, CDmdQueryStr* value,
                                                          CZtObjListPageReq* pageReq) {
  RunAsync(*this, __LINE__, ACT_SYS_CFG_FILTERED_GET, Route::kSystem, kSystemTimeout,
           [&](UpnpActionRequest& r) { AddFilters(r, name, value, pageReq); });
}

// ---- time and time zones ---------------------------------------------------------------------

void DmDeviceRegistryServiceAgent::GetDstOffsetSync(std::string deviceUdn, unsigned int queryTimeSec,
                                                    unsigned int* dstOffsetMin) {
  RunSync(
      *this, __LINE__, ACT_GET_DST_OFFSET, Route::kSystem, kSystemTimeout,
      [&](UpnpActionRequest& r) {
        NeedOutput(dstOffsetMin, "dstOffsetMin", "DmDeviceRegistryServiceAgent::GetDstOffsetSync");
        r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
        r.AddReqUint32(PAR_QUERY_TIME_SEC, queryTimeSec);
      },
      [&](UpnpActionRequest& r) {
        std::string text;
        if (r.GetResponseArgument(PAR_DST_OFFSET_MIN, text) == 0) text = ReplyText(r, PAR_DST_OFFSET_MIN_ALT);
        *dstOffsetMin = UnsignedOf(text);
      });
}

void DmDeviceRegistryServiceAgent::GetDstOffsetAsync(std::string deviceUdn, unsigned int queryTimeSec) {
  RunAsync(*this, __LINE__, ACT_GET_DST_OFFSET, Route::kSystem, kSystemTimeout, [&](UpnpActionRequest& r) {
    r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
    r.AddReqUint32(PAR_QUERY_TIME_SEC, queryTimeSec);
  });
}

void DmDeviceRegistryServiceAgent::GetTimeZonesSync(long offsetsBaseSec, CZtObjListPageReq* pageReq,
                                                    IXMLSerializable* page) {
  RunSync(
      *this, __LINE__, ACT_GET_TIME_ZONES, Route::kSystem, kSystemTimeout,
      [&](UpnpActionRequest& r) {
        r.AddReqStr(PAR_OFFSETS_BASE_SEC, std::to_string(offsetsBaseSec));
        r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
      },
      [&](UpnpActionRequest& r) { ReadObject(r, PAR_PAGE, page, ACT_GET_TIME_ZONES); });
}

void DmDeviceRegistryServiceAgent::GetTimeZonesAsync(long offsetsBaseSec, CZtObjListPageReq* pageReq) {
  RunAsync(*this, __LINE__, ACT_GET_TIME_ZONES, Route::kSystem, kSystemTimeout, [&](UpnpActionRequest& r) {
    r.AddReqStr(PAR_OFFSETS_BASE_SEC, std::to_string(offsetsBaseSec));
    r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
  });
}

namespace {

void AddTransitionArguments(UpnpActionRequest& r, CDmdTimeZoneId* timeZoneId, long queryStartTimeSec,
                            unsigned int queryDurationSec, CZtObjListPageReq* pageReq) {
  r.AddRequestArgument(PAR_TIME_ZONE_ID, XmlOf(timeZoneId));
  r.AddReqStr(PAR_QUERY_START_TIME_SEC, std::to_string(queryStartTimeSec));
  r.AddReqUint32(PAR_QUERY_DURATION_SEC, queryDurationSec);
  r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
}

}  // namespace

void DmDeviceRegistryServiceAgent::GetTimeZoneTransitionsSync(CDmdTimeZoneId* timeZoneId,
                                                              long queryStartTimeSec,
                                                              unsigned int queryDurationSec,
                                                              CZtObjListPageReq* pageReq,
                                                              IXMLSerializable* page) {
  RunSync(
      *this, __LINE__, ACT_GET_TIME_ZONE_TRANSITIONS, Route::kSystem, kSystemTimeout,
      [&](UpnpActionRequest& r) {
        AddTransitionArguments(r, timeZoneId, queryStartTimeSec, queryDurationSec, pageReq);
      },
      [&](UpnpActionRequest& r) { ReadObject(r, PAR_PAGE, page, ACT_GET_TIME_ZONE_TRANSITIONS); });
}

void DmDeviceRegistryServiceAgent::GetTimeZoneTransitionsAsync(CDmdTimeZoneId* timeZoneId,
                                                               long queryStartTimeSec,
                                                               unsigned int queryDurationSec,
                                                               CZtObjListPageReq* pageReq) {
  RunAsync(*this, __LINE__, ACT_GET_TIME_ZONE_TRANSITIONS, Route::kSystem, kSystemTimeout,
           [&](UpnpActionRequest& r) {
             AddTransitionArguments(r, timeZoneId, queryStartTimeSec, queryDurationSec, pageReq);
           });
}

namespace {

/// "SetTime" goes by the system route under the operator's user id; it is
/// refused before anything is sent while no operator is set.
void SendSetTime(ServiceAgent& agent, unsigned line, long gmtTimeSec, const std::string& tzCoord, bool async,
                 const char* method) {
  Rethrow(kSrc, line, [&] {
    const std::string user = agent.GetUserID();
    if (user.empty() || user == SystemUser()) RkThrowInvalidArg("userID", method, __LINE__, kSrc);
    AgentRequest request(agent, ACT_SET_TIME);
    request->AddReqStr(PAR_GMT_TIME_SEC, std::to_string(gmtTimeSec));
    request->AddReqStr(PAR_TZ_COORD, tzCoord);
    SendSystemRoute(agent, *request, user, kSystemTimeout, async ? &agent : nullptr);
  });
}

}  // namespace

void DmDeviceRegistryServiceAgent::SetTimeSync(long gmtTimeSec, const std::string& tzCoord) {
  SendSetTime(*this, __LINE__, gmtTimeSec, tzCoord, false, "DmDeviceRegistryServiceAgent::SetTimeSync");
}

void DmDeviceRegistryServiceAgent::SetTimeAsync(long gmtTimeSec, const std::string& tzCoord) {
  SendSetTime(*this, __LINE__, gmtTimeSec, tzCoord, true, "DmDeviceRegistryServiceAgent::SetTimeAsync");
}

// ---- device keys and the key-registration window -----------------------------------------------

void DmDeviceRegistryServiceAgent::GetKeyRegWinStateAsync() {
  RunAsync(*this, __LINE__, ACT_GET_KEY_REG_WIN_STATE, Route::kAgent, kAgentTimeout,
           [](UpnpActionRequest&) {});
}

void DmDeviceRegistryServiceAgent::GetKeyRegWinStateSync(unsigned int* state) {
  RunSync(
      *this, __LINE__, ACT_GET_KEY_REG_WIN_STATE, Route::kAgent, kAgentTimeout,
      [&](UpnpActionRequest&) {
        NeedOutput(state, "state", "DmDeviceRegistryServiceAgent::GetKeyRegWinStateSync");
      },
      [&](UpnpActionRequest& r) {
        *state = static_cast<unsigned int>(Int32OfDecimal(ReplyText(r, PAR_STATE)));
      });
}

void DmDeviceRegistryServiceAgent::SetKeyRegWinStateAsync(unsigned int state) {
  RunAsync(*this, __LINE__, ACT_SET_KEY_REG_WIN_STATE, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) { r.AddReqUint32(PAR_STATE, state); });
}

void DmDeviceRegistryServiceAgent::SetKeyRegWinStateSync(unsigned int state) {
  RunSync(*this, __LINE__, ACT_SET_KEY_REG_WIN_STATE, Route::kAgent, kAgentTimeout,
          [&](UpnpActionRequest& r) { r.AddReqUint32(PAR_STATE, state); });
}

void DmDeviceRegistryServiceAgent::GetKeySync(unsigned int queryFlags, std::string deviceUdn, CDmdKey* key,
                                              int* found) {
  RunSync(
      *this, __LINE__, ACT_GET_KEY, Route::kAgent, kAgentTimeout,
      [&](UpnpActionRequest& r) {
        NeedOutput(found, "found", "DmDeviceRegistryServiceAgent::GetKeySync");
        r.AddReqUint32(PAR_QUERY_FLAGS, queryFlags);
        r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
      },
      [&](UpnpActionRequest& r) {
        ReadObject(r, PAR_KEY, XmlOf(key), ACT_GET_KEY);
        *found = Int32OfDecimal(ReplyText(r, PAR_FOUND));
      });
}

void DmDeviceRegistryServiceAgent::GetKeyAsync(unsigned int queryFlags, std::string deviceUdn) {
  RunAsync(*this, __LINE__, ACT_GET_KEY, Route::kAgent, kAgentTimeout, [&](UpnpActionRequest& r) {
    r.AddReqUint32(PAR_QUERY_FLAGS, queryFlags);
    r.AddReqStr(PAR_DEVICE_UDN, deviceUdn);
  });
}

namespace {

void AddKeyQuery(UpnpActionRequest& r, unsigned int queryFlags, int const* acceptedState,
                 CZtObjListPageReq* pageReq) {
  r.AddReqUint32(PAR_QUERY_FLAGS, queryFlags);
  r.AddReqStr(PAR_ACCEPTED_STATE, acceptedState != nullptr ? std::to_string(*acceptedState) : std::string());
  r.AddRequestArgument(PAR_PAGE_REQ, XmlOf(pageReq));
}

}  // namespace

void DmDeviceRegistryServiceAgent::GetKeysAsync(unsigned int queryFlags, int const* acceptedState,
                                                CZtObjListPageReq* pageReq) {
  RunAsync(*this, __LINE__, ACT_GET_KEYS, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) { AddKeyQuery(r, queryFlags, acceptedState, pageReq); });
}

void DmDeviceRegistryServiceAgent::GetKeysSync(unsigned int queryFlags, int const* acceptedState,
                                               CZtObjListPageReq* pageReq, CDmdKeyPage* page) {
  RunSync(
      *this, __LINE__, ACT_GET_KEYS, Route::kAgent, kAgentTimeout,
      [&](UpnpActionRequest& r) { AddKeyQuery(r, queryFlags, acceptedState, pageReq); },
      [&](UpnpActionRequest& r) { ReadObject(r, PAR_PAGE, XmlOf(page), ACT_GET_KEYS); });
}

void DmDeviceRegistryServiceAgent::SetKeysAsync(CDmdKeyList& keys) {
  RunAsync(*this, __LINE__, ACT_SET_KEYS, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_KEYS, XmlOf(&keys)); });
}

void DmDeviceRegistryServiceAgent::SetKeysSync(CDmdKeyList& keys) {
  RunSync(*this, __LINE__, ACT_SET_KEYS, Route::kAgent, kAgentTimeout,
          [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_KEYS, XmlOf(&keys)); });
}

void DmDeviceRegistryServiceAgent::GetMaxNonAcceptedKeysAsync() {
  RunAsync(*this, __LINE__, ACT_GET_MAX_NON_ACCEPTED_KEYS, Route::kAgent, kAgentTimeout,
           [](UpnpActionRequest&) {});
}

void DmDeviceRegistryServiceAgent::GetMaxNonAcceptedKeysSync(unsigned int* count) {
  RunSync(
      *this, __LINE__, ACT_GET_MAX_NON_ACCEPTED_KEYS, Route::kAgent, kAgentTimeout,
      [&](UpnpActionRequest&) {
        NeedOutput(count, "count", "DmDeviceRegistryServiceAgent::GetMaxNonAcceptedKeysSync");
      },
      [&](UpnpActionRequest& r) {
        *count = static_cast<unsigned int>(Int32OfDecimal(ReplyText(r, PAR_COUNT)));
      });
}

void DmDeviceRegistryServiceAgent::SetMaxNonAcceptedKeysAsync(unsigned int count) {
  RunAsync(*this, __LINE__, ACT_SET_MAX_NON_ACCEPTED_KEYS, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) { r.AddReqUint32(PAR_COUNT, count); });
}

void DmDeviceRegistryServiceAgent::SetMaxNonAcceptedKeysSync(unsigned int count) {
  RunSync(*this, __LINE__, ACT_SET_MAX_NON_ACCEPTED_KEYS, Route::kAgent, kAgentTimeout,
          [&](UpnpActionRequest& r) { r.AddReqUint32(PAR_COUNT, count); });
}

void DmDeviceRegistryServiceAgent::DeleteKeyAsync(std::string deviceUdn) {
  RunAsync(*this, __LINE__, ACT_DELETE_KEY, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) { r.AddReqStr(PAR_DEVICE_UDN, deviceUdn); });
}

void DmDeviceRegistryServiceAgent::DeleteKeySync(std::string deviceUdn, int* deleted) {
  RunSync(
      *this, __LINE__, ACT_DELETE_KEY, Route::kAgent, kAgentTimeout,
      [&](UpnpActionRequest& r) { r.AddReqStr(PAR_DEVICE_UDN, deviceUdn); },
      [&](UpnpActionRequest& r) {
        if (deleted != nullptr) *deleted = Int32OfDecimal(ReplyText(r, PAR_DELETED));
      });
}

void DmDeviceRegistryServiceAgent::DeleteKeysAsync(CDmdStrList& deviceUdns) {
  RunAsync(*this, __LINE__, ACT_DELETE_KEYS, Route::kAgent, kAgentTimeout,
           [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_DEVICE_UDNS, XmlOf(&deviceUdns)); });
}

void DmDeviceRegistryServiceAgent::DeleteKeysSync(CDmdStrList& deviceUdns) {
  RunSync(*this, __LINE__, ACT_DELETE_KEYS, Route::kAgent, kAgentTimeout,
          [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_DEVICE_UDNS, XmlOf(&deviceUdns)); });
}

// ---- reply dispatch ---------------------------------------------------------------------------

void DmDeviceRegistryServiceAgent::OnActionResponse(UpnpActionResponse& reply) {
  DispatchReply<IDmDeviceRegistryServiceAsync>(
      *this, GetAgentLock(), reply, IDmDeviceRegistryServiceAsync::Guid(),
      [&](const std::string& action, IDmDeviceRegistryServiceAsync* sink) {
        // Pairs of reply texts where both must be there for a callback.
        auto both = [&](const char* first, const char* second, std::string& a, std::string& b) {
          return reply.GetResponseArgument(first, a) != 0 && reply.GetResponseArgument(second, b) != 0;
        };
        auto eResultOr = [&](int missing) {
          std::string text;
          return reply.GetResponseArgument(PAR_E_RESULT, text) != 0 ? Int32OfDecimal(text) : missing;
        };
        std::string found, value;
        if (action == ACT_DELETE_DEVICE_ATTRIBUTE) {
          sink->OnDeleteDeviceAttributeAsync();
        } else if (action == ACT_DELETE_DEVICE_SERVICE_ATTRIBUTE) {
          sink->OnDeleteDeviceServiceAttributeAsync();
        } else if (action == ACT_GET_DEVICE_ATTRIBUTES) {
          WithNewList(reply, action, new CDmdAttrPage(), [&](CDmdAttrPage* page) {
            sink->OnGetDeviceAttributesAsync(RequestText(reply, PAR_DEVICE_UDN), page);
          });
        } else if (action == ACT_GET_DEVICE_ATTRIBUTE_VALUE) {
          if (both(PAR_FOUND, PAR_ATTRIBUTE_VALUE, found, value))
            sink->OnGetDeviceAttributeValueAsync(FoundFlag(found), value);
        } else if (action == ACT_GET_DEVICE_SERVICE_ATTRIBUTE_VALUE) {
          if (both(PAR_FOUND, PAR_ATTRIBUTE_VALUE, found, value))
            sink->OnGetDeviceServiceAttributeAsync(FoundFlag(found), value);
        } else if (action == ACT_GET_DEVICE_SERVICE_INFO) {
          WithNewList(reply, action, new CDmdUpnpSvcInfoPage(), [&](CDmdUpnpSvcInfoPage* page) {
            sink->OnGetDeviceServiceInfoAsync(RequestText(reply, PAR_DEVICE_UDN), page);
          });
        } else if (action == ACT_GET_DEVICE_SERVICE_TYPE) {
          sink->OnGetDeviceServiceTypeAsync(ReplyText(reply, PAR_SERVICE_TYPE));
        } else if (action == ACT_GET_DEVICE_TYPE_SERVICE_TYPES) {
          WithNewList(reply, action, new CDmdStrPage(), [&](CDmdStrPage* page) {
            sink->OnGetDeviceTypeServiceTypesAsync(RequestText(reply, PAR_DEVICE_TYPE), page);
          });
        } else if (action == ACT_GET_DEVICES) {
          const unsigned int seq = UnsignedOf(ReplyText(reply, PAR_STATE_DELTA_SEQ_NUM));
          WithNewList(reply, action, new CDmdUpnpDvcInfoPage(),
                      [&](CDmdUpnpDvcInfoPage* page) { sink->OnGetDevicesAsync(seq, page); });
        } else if (action == ACT_SET_DEVICE_ATTRIBUTE) {
          sink->OnSetDeviceAttributeAsync(eResultOr(-1));
        } else if (action == ACT_SET_DEVICE_ATTRIBUTE_VALUE) {
          sink->OnSetDeviceAttributeValueAsync(eResultOr(-1));
        } else if (action == ACT_SET_DEVICE_SERVICE_ATTRIBUTE) {
          sink->OnSetDeviceServiceAttributeAsync();
        } else if (action == ACT_SET_DEVICE_SERVICE_ATTRIBUTE_VALUE) {
          sink->OnSetDeviceServiceAttributeValueAsync();
        } else if (action == ACT_GET_DEVICES_BY_ATTR_NAME) {
          WithNewList(reply, action, new CDmdStrPage(),
                      [&](CDmdStrPage* page) { sink->OnGetDevicesByAttrNameAsync(page); });
        } else if (action == ACT_GET_DEVICES_BY_ATTR_VALUE) {
          WithNewList(reply, action, new CDmdStrPage(),
                      [&](CDmdStrPage* page) { sink->OnGetDevicesByAttrValueAsync(page); });
        } else if (action == ACT_DEVICE_ALIVE) {
          sink->OnDeviceAliveAsync();
        } else if (action == ACT_DELETE_DEVICE) {
          sink->OnDeleteDeviceAsync(Int32OfDecimal(ReplyText(reply, PAR_DELETED)) != 0 ? 1 : 0);
        } else if (action == ACT_DELETE_DEVICES) {
          sink->OnDeleteDevicesAsync();
        } else if (action == ACT_GET_PAGE) {
          sink->OnGetPageAsync(nullptr);
        } else if (action == ACT_GET_DST_OFFSET) {
          std::string text;
          if (reply.GetResponseArgument(PAR_DST_OFFSET_MIN, text) == 0)
            text = ReplyText(reply, PAR_DST_OFFSET_MIN_ALT);
          sink->OnGetDstOffsetAsync(UnsignedOf(text));
        } else if (action == ACT_GET_TIME_ZONES) {
          WithNewList(reply, action, new CRkTimeZonePage(),
                      [&](CRkTimeZonePage* page) { sink->OnGetTimeZonesAsync(page); });
        } else if (action == ACT_GET_TIME_ZONE_TRANSITIONS) {
          WithNewList(reply, action, new CRkDstTransitionPage(),
                      [&](CRkDstTransitionPage* page) { sink->OnGetDstTransitionsAsync(page); });
        } else if (action == ACT_SYS_CFG_SET) {
          sink->OnSysCfgSetAsync();
        } else if (action == ACT_SYS_CFG_GET) {
          if (both(PAR_FOUND, PAR_VALUE, found, value))
            sink->OnSysCfgGetAsync(value, FoundFlag(found) ? 1 : 0);
        } else if (action == ACT_SYS_CFG_FILTERED_GET) {
          WithNewList(reply, action, new CDmdAttrList(ZT_OBJ_LIST::XML_ELEM_ITEM_TAG),
                      [&](CDmdAttrList* list) { sink->OnSysCfgFilteredGetAsync(list); });
        } else if (action == ACT_GET_KEY_REG_WIN_STATE) {
          sink->OnGetKeyRegWinStateAsync(UnsignedOf(ReplyText(reply, PAR_STATE)));
        } else if (action == ACT_SET_KEY_REG_WIN_STATE) {
          sink->OnSetKeyRegWinStateAsync();
        } else if (action == ACT_GET_KEY) {
          ReplyValue held(NewReplyValue(*this, ZENTORR::DMD_KEY));
          if (held.Get() == nullptr) return;
          CDmdKey* key = ValueAs<CDmdKey>(held.Get());
          ReadObject(reply, PAR_KEY, XmlOf(key), action);
          sink->OnGetKeyAsync(*key, static_cast<int>(UnsignedOf(ReplyText(reply, PAR_FOUND))));
        } else if (action == ACT_GET_KEYS) {
          WithNewList(reply, action, new CDmdKeyPage(),
                      [&](CDmdKeyPage* page) { sink->OnGetKeysAsync(*page); });
        } else if (action == ACT_SET_KEYS) {
          sink->OnSetKeysAsync();
        } else if (action == ACT_GET_MAX_NON_ACCEPTED_KEYS) {
          sink->OnGetMaxNonAcceptedKeysAsync(UnsignedOf(ReplyText(reply, PAR_COUNT)));
        } else if (action == ACT_SET_MAX_NON_ACCEPTED_KEYS) {
          sink->OnSetMaxNonAcceptedKeysAsync();
        } else if (action == ACT_DELETE_KEY) {
          sink->OnDeleteKeyAsync(UnsignedOf(ReplyText(reply, PAR_DELETED)) != 0 ? 1 : 0);
        } else if (action == ACT_DELETE_KEYS) {
          sink->OnDeleteKeysAsync();
        } else if (action == ACT_DEVICE_ALIVE2) {
          sink->OnDeviceAlive2Async();
        }
      });
}
