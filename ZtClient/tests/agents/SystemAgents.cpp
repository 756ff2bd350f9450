// SystemAgents.cpp: the stand-in agents of the system services and their plug-in entries.
#include "SystemAgents.h"

#include "System/DmdKey.h"
#include "System/DmdRenewal.h"
#include "System/DmdUpnpDvcQuery.h"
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
