// RelayControlAgent.h: the client of a device's RelayControl service: one relay output.
#ifndef ZT_AGENTS_RELAYCONTROLAGENT_H
#define ZT_AGENTS_RELAYCONTROLAGENT_H

#include "System/IRelayControlAgent.h"
#include "System/RelayControlNames.h"
#include "System/ServiceAgent.h"

/// The agent of "urn:schemas-varno-com:service:RelayControl:1" (plug-in
/// "RelayControlAgent.so", entry "NewRelayControl"): reads the relay's
/// state, triggers it with a mode, and reads, writes and resets its
/// configuration (the value type RelayConfig, carried whole as
/// "relayConfig"). Callers reach it through this class's table: the 49
/// operations of ServiceAgent, then the ten below in their order.
///
/// Calls send through the base with the time-out 15 s: the caller's user
/// id, and "asyncId" on the asynchronous ones, which an agent that is not
/// started does not send. Numbers go as decimal text. Failures are
/// CRkException: the device's own or the control point's -19 unchanged, -21
/// and -6 for foreign ones. Sink callbacks: see IRelayControlAsync.
class RelayControlAgent : public ServiceAgent, public IRelayControlAgent {
 public:
  RelayControlAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit RelayControlAgent(DeviceAgent* owner)
      : ServiceAgent(owner, "schemas-varno-com", RELAY_CONTROL::SERVICE_NAME,
                     RELAY_CONTROL::SERVICE_VERSION) {}
  RelayControlAgent() : RelayControlAgent(nullptr) {}
  ~RelayControlAgent() override;
  RelayControlAgent(const RelayControlAgent&) = delete;
  RelayControlAgent& operator=(const RelayControlAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IRelayControlAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "zentorrPtr",
  /// "RelayControlAgent::SetControlAsync") for a null sink or one without
  /// IRelayControlAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  /// 1 when the reply's "relayState" is exactly "1", else 0.
  void GetRelayStateSync(int* state) override;
  void GetRelayStateAsync() override;
  /// Reads nothing of the reply.
  void TriggerRelaySync(int mode) override;
  void TriggerRelayAsync(int mode) override;
  /// The reply's "relayConfig" into `config`; a missing one, or a null
  /// `config`, leaves it as it is.
  void GetConfigurationSync(RelayConfig* config) override;
  void GetConfigurationAsync() override;
  /// A null `config` is the argument adder's -7, before anything is sent.
  void SetConfigurationSync(RelayConfig* config) override;
  void SetConfigurationAsync(RelayConfig* config) override;
  void ResetConfigurationSync() override;
  void ResetConfigurationAsync() override;
};

#endif
