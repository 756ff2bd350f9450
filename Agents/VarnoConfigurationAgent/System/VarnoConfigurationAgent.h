// VarnoConfigurationAgent.h: the client of a device's VarnoConfiguration service: its framework
// configuration.
#ifndef ZT_AGENTS_VARNOCONFIGURATIONAGENT_H
#define ZT_AGENTS_VARNOCONFIGURATIONAGENT_H

#include "System/IVarnoConfigurationAgent.h"
#include "System/ServiceAgent.h"
#include "System/VarnoConfigurationNames.h"

#include <memory>

namespace AgentCommon {
class OwnFactory;
}

/// The agent of "urn:schemas-varno-com:service:VarnoConfiguration:1"
/// (plug-in "VarnoConfigurationAgent.so", entry "NewVarnoConfiguration"):
/// reads and writes a device's framework configuration (VarnoConfig,
/// carried whole as "varnoConfig"), reads its location, model name, model
/// number and public key, sets its location ("SetDescription"), restarts
/// and resets it, and multicasts a configuration to every device of its
/// owner's type. Callers reach it through this class's table (the 49
/// operations of ServiceAgent, then the twenty below in their order) or
/// through IVarnoConfigurationAgent.
///
/// "modelName" goes out only when a text is given. Calls send through the
/// base with the time-out 15 s: the caller's user id, and "asyncId" on the
/// asynchronous ones, which an agent that is not started does not send.
/// Failures are CRkException: the device's own or the control point's -19
/// unchanged, the argument adder's -7 for a null location or configuration,
/// -21 and -6 for foreign ones.
class VarnoConfigurationAgent : public ServiceAgent, public IVarnoConfigurationAgent {
 public:
  VarnoConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  explicit VarnoConfigurationAgent(DeviceAgent* owner);
  VarnoConfigurationAgent();
  ~VarnoConfigurationAgent() override;
  VarnoConfigurationAgent(const VarnoConfigurationAgent&) = delete;
  VarnoConfigurationAgent& operator=(const VarnoConfigurationAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IVarnoConfigurationAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Loads the value-types factory, then starts the base; when the load
  /// fails the old factory stays and the base is not started.
  void Start() override;
  /// Stops the base; the factory stays.
  void Stop() override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "zentorrPtr",
  /// "VarnoConfigurationAgent::SetControlAsync") for a null sink or one
  /// without IVarnoConfigurationAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  /// The agent's own types factory with one reference for the caller, or
  /// null before the first Start.
  ZentorrFactory* GetFactory() override;
  /// A "GetConfiguration" reply gets its VarnoConfig from the agent's own
  /// factory; without one (not started, or the factory refuses) no callback
  /// is made.
  void OnActionResponse(UpnpActionResponse& response) override;

  void GetLocationSync(std::string& location) override;
  void GetLocationAsync() override;
  /// "location", then "actionVersion" 1.
  void SetDescriptionSync(const char* location) override;
  void SetDescriptionAsync(const char* location) override;
  /// A null `config` sends the request and reads nothing.
  void GetConfigurationSync(VarnoConfig* config) override;
  void GetConfigurationAsync() override;
  void SetConfigurationSync(const char* modelName, VarnoConfig* config) override;
  void SetConfigurationAsync(const char* modelName, VarnoConfig* config) override;
  void ResetConfigurationSync(const char* modelName) override;
  void ResetConfigurationAsync(const char* modelName) override;
  /// The "SetConfiguration" request multicast three times, addressed by
  /// "deviceType" to the owner's device type, or with no "deviceType" to every
  /// device when the agent has no owner; returns once sent, nothing comes
  /// back. A configuration goes to many devices at once, so it goes only
  /// signed: -1 ("System/MsgSystemGen" 0x030075F8) when the control point
  /// does not sign its messages; nothing is sent then.
  void SetSystemConfiguration(const char* modelName, VarnoConfig* config) override;
  void RestartSync(const char* modelName) override;
  void RestartAsync(const char* modelName) override;
  void GetModelNameSync(std::string& modelName) override;
  void GetModelNameAsync() override;
  void GetModelNumberSync(std::string& modelNumber) override;
  void GetModelNumberAsync() override;
  void ResetSyncedSync(const char* modelName) override;
  void ResetSyncedAsync(const char* modelName) override;
  /// Synchronous only; a null `key` sends the request and reads nothing.
  void GetPublicKeySync(ExportedPublicKey* key) override;

 private:
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
};

#endif
