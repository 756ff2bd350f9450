// SystemAgents.h: stand-in agents of the system services, as plug-ins loaded by service type.
#ifndef ZT_ZTCLIENT_TESTS_SYSTEMAGENTS_H
#define ZT_ZTCLIENT_TESTS_SYSTEMAGENTS_H

#include "System/IEventArbitrationAgent.h"
#include "System/ISystemLogAgent.h"
#include "System/ServiceAgent.h"

#include "System/ZentorrURN.h"
#include "System/ZtResult.h"

#include <new>
#include <set>
#include <string>

class IEvent;

/// The agents of the test system manager's services (support/TestSystemManager.h
/// answers their actions). Each is the plug-in "<Type>Agent.so" of its
/// service type, answers its interface id through `QueryInterface`, and
/// speaks plain actions whose arguments are named as the interfaces say.
/// Failures of an action are the control point's exceptions.
class TestSystemLogAgent : public ServiceAgent, public ISystemLogAgent {
 public:
  TestSystemLogAgent(DeviceAgent* owner, const char* nameSpace, const char* version);
  using ServiceAgent::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// "Log" with "logEntry" (the record's XML form) and "logId".
  void LogSync(LogEntry* entry, std::string* logId) override;
};

/// The arbitration agent without a multicast listener of its own: it keeps
/// the receiver and the group it was asked to listen on, for the test to
/// read back and to deliver through.
class TestArbitrationAgent : public ServiceAgent, public IEventArbitrationAgent {
 public:
  TestArbitrationAgent(DeviceAgent* owner, const char* nameSpace, const char* version);
  using ServiceAgent::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  void SetIEventPtr(IEvent* receiver) override;
  int ListenNotificationMultiCast(std::string group, unsigned short port) override;
  void SubscribeToEventSync(std::string callbackURL, std::string eventURI, int duration,
                            int guaranteedDelivery, std::string& sid) override;
  int UnsubscribeFromEventSync(std::string sid) override;
  virtual IEvent* GetIEventPtr();
  virtual std::string GetListening();

 private:
  IEvent* m_receiver;
  std::string m_listening;
  std::set<std::string> m_sids;
};

/// The body of a plug-in entry: a new `Agent` for a URN of type `expected`,
/// bound to the lower of version 1 and the one asked for.
template <class Agent>
inline int NewAgent(const char* expected, DeviceAgent* owner, const char* urn, ServiceAgent** out) {
  if (out == nullptr || urn == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  std::string domain, kind, type, version;
  if (ZentorrURN::ParseURN(urn, domain, kind, type, version) != ZT_RESULT::kOk) return ZT_RESULT::kBadUrn;
  if (type != expected) return ZT_RESULT::kOtherType;
  Agent* agent =
      new (std::nothrow) Agent(owner, domain.c_str(), ZentorrURN::GetLowestVersion(version, "1").c_str());
  if (agent == nullptr) return ZT_RESULT::kAllocFailed;
  *out = agent;
  return ZT_RESULT::kOk;
}

#endif
