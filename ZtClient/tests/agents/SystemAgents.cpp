// SystemAgents.cpp: the stand-in agents of the system services and their plug-in entries.
#include "SystemAgents.h"

#include "System/IEvent.h"
#include "System/LogEntry.h"
#include "System/RkThrow.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrURN.h"
#include "System/ZtMutex.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtResult.h"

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
