// SystemAgents.h: stand-in agents of the system services, as plug-ins loaded by service type.
#ifndef ZT_ZTCLIENT_TESTS_SYSTEMAGENTS_H
#define ZT_ZTCLIENT_TESTS_SYSTEMAGENTS_H

#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/ServiceAgent.h"

#include "System/ZentorrURN.h"
#include "System/ZtResult.h"

#include <new>
#include <string>

/// The agents of the test system manager's services (support/TestSystemManager.h
/// answers their actions). Each is the plug-in "<Type>Agent.so" of its
/// service type, answers its interface id through `QueryInterface`, and
/// speaks plain actions whose arguments are named as the interfaces say.
/// Failures of an action are the control point's exceptions.
class TestRegistryAgent : public ServiceAgent, public IDmDeviceRegistryServiceAgent {
 public:
  TestRegistryAgent(DeviceAgent* owner, const char* nameSpace, const char* version);
  using ServiceAgent::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  void GetDevicesSync(CDmdUpnpDvcQuery* query, CZtObjListPageReq* pageReq, unsigned int* stateDeltaSeqNum,
                      CDmdUpnpDvcInfoPage* page) override;
  void GetDeviceStateSync(std::string udn, DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE* state) override;
  void GetDeviceAttributeValueSync(std::string udn, std::string name, std::string* value,
                                   int* found) override;
  /// "key" carries the public key's XML form, "accepted" its state.
  void GetKeySync(unsigned int queryFlags, std::string deviceUdn, CDmdKey* key, int* found) override;
  void DeviceAlive2Sync(CDmdRenewal* renewal, CZtObjListPageReq* pageReq, CDmdAttrPage* page,
                        int* eResult) override;
  void GetPageSync(CZtObjListPageReq* pageReq, IXMLSerializable* page) override;
  void DeviceByeByeSync(std::string udn) override;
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
