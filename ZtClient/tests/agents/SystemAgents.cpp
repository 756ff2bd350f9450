// SystemAgents.cpp: the stand-in agents of the system services and their plug-in entries.
#include "SystemAgents.h"

#include "System/DmdKey.h"
#include "System/DmdRenewal.h"
#include "System/DmdUpnpDvcQuery.h"
#include "System/IEvent.h"
#include "System/LogEntry.h"
#include "System/RkThrow.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrURN.h"
#include "System/ZtMutex.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtResult.h"

#include <cstdlib>
#include <new>
#include <string>

namespace {

// Sends `action` of the agent's service with `args` and waits.
template <class Args>
void Send(ServiceAgent& agent, UpnpActionRequest& request, const char* action, Args&& args) {
  request.CreateRequest(agent.GetURN().c_str(), action);
  args(request);
  agent.SendActionRequestSync(request, 15);
}

int Int(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

std::string Response(UpnpActionRequest& request, const char* name) {
  std::string value;
  request.GetResponseArgument(name, value);
  return value;
}

template <class Face, class Self>
E_RESULT Answer(Self* self, const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out != nullptr && iid.IsEqual(Face::Guid())) {
    *out = static_cast<Face*>(self);
    return ZT_RESULT::kOk;
  }
  return self->ServiceAgent::QueryInterface(iid, out);
}

}  // namespace

// ---- device registry -------------------------------------------------------------------

TestRegistryAgent::TestRegistryAgent(DeviceAgent* owner, const char* nameSpace, const char* version)
    : ServiceAgent(owner, nameSpace, "DeviceRegistry", version) {}

E_RESULT TestRegistryAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return Answer<IDmDeviceRegistryServiceAgent>(this, iid, out);
}

void TestRegistryAgent::GetDevicesSync(CDmdUpnpDvcQuery* query, CZtObjListPageReq* pageReq,
                                       unsigned int* stateDeltaSeqNum, CDmdUpnpDvcInfoPage* page) {
  UpnpActionRequest request;
  Send(*this, request, "GetDevices", [&](UpnpActionRequest& r) {
    r.AddRequestArgument("upnpDvcQuery", query);
    r.AddRequestArgument("pageReq", pageReq);
  });
  if (stateDeltaSeqNum != nullptr)
    *stateDeltaSeqNum =
        static_cast<unsigned int>(std::strtoul(Response(request, "stateDeltaSeqNum").c_str(), nullptr, 10));
  if (page != nullptr) request.GetResponseArgument("page", page);
}

void TestRegistryAgent::GetDeviceStateSync(std::string udn,
                                           DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE* state) {
  UpnpActionRequest request;
  Send(*this, request, "GetDeviceState",
       [&](UpnpActionRequest& r) { r.AddRequestArgument("deviceUdn", udn.c_str()); });
  if (state != nullptr)
    *state =
        static_cast<DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE>(Int(Response(request, "upnpState").c_str()));
}

void TestRegistryAgent::GetDeviceAttributeValueSync(std::string udn, std::string name, std::string* value,
                                                    int* found) {
  UpnpActionRequest request;
  Send(*this, request, "GetDeviceAttributeValue", [&](UpnpActionRequest& r) {
    r.AddRequestArgument("deviceUdn", udn.c_str());
    r.AddRequestArgument("attributeName", name.c_str());
  });
  if (value != nullptr) *value = Response(request, "attributeValue");
  if (found != nullptr) *found = Int(Response(request, "found").c_str());
}

void TestRegistryAgent::GetKeySync(unsigned int queryFlags, std::string deviceUdn, CDmdKey* key, int* found) {
  UpnpActionRequest request;
  Send(*this, request, "GetKey", [&](UpnpActionRequest& r) {
    r.AddRequestArgument("queryFlags", std::to_string(queryFlags).c_str());
    r.AddRequestArgument("deviceUdn", deviceUdn.c_str());
  });
  if (found != nullptr) *found = Int(Response(request, "found").c_str());
  if (key != nullptr) {
    const std::string n = Response(request, "keyN");
    const std::string e = Response(request, "keyE");
    if (!n.empty()) key->SetPublicKey(n.c_str(), e.c_str());
    key->SetAcceptedState(Int(Response(request, "accepted").c_str()));
  }
}

void TestRegistryAgent::DeviceAlive2Sync(CDmdRenewal* renewal, CZtObjListPageReq* pageReq, CDmdAttrPage* page,
                                         int* eResult) {
  if (renewal == nullptr)
    RkThrowInvalidArg("renewal", "TestRegistryAgent::DeviceAlive2Sync", __LINE__, "tests/SystemAgents");
  UpnpActionRequest request;
  Send(*this, request, "DeviceAlive2", [&](UpnpActionRequest& r) {
    r.AddRequestArgument("renewal", renewal);
    if (pageReq != nullptr) {
      r.AddRequestArgument("pageReq", pageReq);
    } else {
      r.AddRequestArgument("pageReq", "");
    }
    r.SetUserID("0");
  });
  if (page != nullptr) request.GetResponseArgument("page", page);
  std::string result;
  if (eResult != nullptr && request.GetResponseArgument("eResult", result) != 0) *eResult = Int(result);
}

void TestRegistryAgent::GetPageSync(CZtObjListPageReq* pageReq, IXMLSerializable* page) {
  UpnpActionRequest request;
  Send(*this, request, "GetPage", [&](UpnpActionRequest& r) { r.AddRequestArgument("pageReq", pageReq); });
  if (page != nullptr) request.GetResponseArgument("page", page);
}

void TestRegistryAgent::DeviceByeByeSync(std::string udn) {
  UpnpActionRequest request;
  Send(*this, request, "DeviceByeBye",
       [&](UpnpActionRequest& r) { r.AddRequestArgument("deviceUdn", udn.c_str()); });
}

// ---- system log ------------------------------------------------------------------------------

TestSystemLogAgent::TestSystemLogAgent(DeviceAgent* owner, const char* nameSpace, const char* version)
    : ServiceAgent(owner, nameSpace, "SystemLog", version) {}

E_RESULT TestSystemLogAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return Answer<ISystemLogAgent>(this, iid, out);
}

void TestSystemLogAgent::LogSync(LogEntry* entry, std::string* logId) {
  UpnpActionRequest request;
  Send(*this, request, "Log", [&](UpnpActionRequest& r) {
    r.AddRequestArgument("logEntry", entry);
    r.AddRequestArgument("logId", logId != nullptr ? logId->c_str() : "");
  });
}

// ---- event arbitration -------------------------------------------------------------------------

TestArbitrationAgent::TestArbitrationAgent(DeviceAgent* owner, const char* nameSpace, const char* version)
    : ServiceAgent(owner, nameSpace, "EventArbitration", version), m_receiver(nullptr) {}

E_RESULT TestArbitrationAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return Answer<IEventArbitrationAgent>(this, iid, out);
}

void TestArbitrationAgent::SetIEventPtr(IEvent* receiver) {
  if (receiver == nullptr)
    RkThrowInvalidArg("pIEvent", "EventArbitrationAgent::SetIEventPtr", __LINE__,
                      "Source/EventArbitrationAgent");
  CZtMutexAutoLock lock(GetAgentLock());
  m_receiver = receiver;
}

int TestArbitrationAgent::ListenNotificationMultiCast(std::string group, unsigned short port) {
  CZtMutexAutoLock lock(GetAgentLock());
  if (!m_listening.empty()) return ZT_RESULT::kInvalidArgument;
  m_listening = group + ":" + std::to_string(port);
  return ZT_RESULT::kOk;
}

void TestArbitrationAgent::SubscribeToEventSync(std::string callbackURL, std::string eventURI, int duration,
                                                int guaranteedDelivery, std::string& sid) {
  UpnpActionRequest request;
  Send(*this, request, "SubscribeToEvent", [&](UpnpActionRequest& r) {
    r.AddRequestArgument("callbackURL", callbackURL.c_str());
    r.AddRequestArgument("eventURI", eventURI.c_str());
    r.AddRequestArgument("duration", std::to_string(duration).c_str());
    r.AddRequestArgument("guaranteedDelivery", std::to_string(guaranteedDelivery).c_str());
  });
  sid = Response(request, "arbiterSubscriptionID");
  CZtMutexAutoLock lock(GetAgentLock());
  m_sids.insert(sid);
}

int TestArbitrationAgent::UnsubscribeFromEventSync(std::string sid) {
  {
    CZtMutexAutoLock lock(GetAgentLock());
    if (m_sids.erase(sid) == 0) return 2;
  }
  UpnpActionRequest request;
  Send(*this, request, "UnsubscribeFromEvent",
       [&](UpnpActionRequest& r) { r.AddRequestArgument("arbiterSubscriptionID", sid.c_str()); });
  return 0;
}

IEvent* TestArbitrationAgent::GetIEventPtr() {
  CZtMutexAutoLock lock(GetAgentLock());
  return m_receiver;
}

std::string TestArbitrationAgent::GetListening() {
  CZtMutexAutoLock lock(GetAgentLock());
  return m_listening;
}
