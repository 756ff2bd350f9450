// NVRConfigurationAgent.h: the client of a recorder's NVRConfiguration service: its storage configuration.
#ifndef ZT_AGENTS_NVRCONFIGURATIONAGENT_H
#define ZT_AGENTS_NVRCONFIGURATIONAGENT_H

#include "System/INVRConfigurationAgent.h"
#include "System/NVRConfigurationNames.h"
#include "System/ServiceAgent.h"

#include <memory>

namespace AgentCommon {
class OwnFactory;
}

/// The agent of "urn:schemas-varno-com:service:NVRConfiguration:1"
/// (plug-in "NVRConfigurationAgent.so", entry "NewNVRConfiguration"): reads,
/// writes and resets a recorder's storage configuration (NVRConfig, of the
/// storage types library, carried whole as "nvrConfig") and lets the
/// recorder identify itself. Callers reach it through this class's table
/// (the 49 operations of ServiceAgent, then the four below) or through
/// INVRConfigurationAgent.
///
/// Every call is synchronous: the base send with the time-out 15 s and the
/// caller's user id. Failures are CRkException: the device's own or the
/// control point's -19 unchanged, -21 and -6 for foreign ones.
class NVRConfigurationAgent : public ServiceAgent, public INVRConfigurationAgent {
 public:
  NVRConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  explicit NVRConfigurationAgent(DeviceAgent* owner);
  NVRConfigurationAgent();
  ~NVRConfigurationAgent() override;
  NVRConfigurationAgent(const NVRConfigurationAgent&) = delete;
  NVRConfigurationAgent& operator=(const NVRConfigurationAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// INVRConfigurationAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Loads the value-types factory, then starts the base; when the load
  /// fails the old factory stays and the base is not started.
  void Start() override;
  /// Stops the base; the factory stays.
  void Stop() override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "zentorrPtr",
  /// "NVRConfigurationAgent::SetControlAsync") for a null sink or one
  /// without INVRConfigurationAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  /// The agent's own types factory with one reference for the caller, or
  /// null before the first Start.
  ZentorrFactory* GetFactory() override;
  /// Nothing: the agent sends nothing asynchronously.
  void OnActionResponse(UpnpActionResponse& response) override;

  /// The reply's "nvrConfig" into `nvrConfig`; a missing one, or a null
  /// `nvrConfig`, changes nothing.
  void GetConfigurationSync(NVRConfig* nvrConfig) override;
  /// A null `nvrConfig` is the argument adder's -7; nothing is sent.
  void SetConfigurationSync(NVRConfig* nvrConfig) override;
  void ResetConfigurationSync() override;
  void IdentifySync() override;

 private:
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
};

#endif
