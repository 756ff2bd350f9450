// AlarmRelayConfigurationAgent.h: the client of a device's AlarmRelayConfiguration service.
#ifndef ZT_AGENTS_ALARMRELAYCONFIGURATIONAGENT_H
#define ZT_AGENTS_ALARMRELAYCONFIGURATIONAGENT_H

#include "System/IAlarmRelayConfigurationAgent.h"
#include "System/AlarmRelayConfigurationNames.h"
#include "System/ServiceAgent.h"

/// The agent of "urn:schemas-varno-com:service:AlarmRelayConfiguration:1"
/// (plug-in "AlarmRelayConfigurationAgent.so", entry "NewAlarmRelayConfiguration"): reads, writes and
/// resets the configuration of a device's alarm inputs and relay outputs (AlarmRelayConfig), carried whole as
/// "alarmRelayConfig". Callers reach it through this class's table (the 49 operations of ServiceAgent, then
/// the 6 below in their order) or through IAlarmRelayConfigurationAgent.
///
/// Calls send through the base with the time-out 15 s: the caller's user
/// id, and "asyncId" on the asynchronous ones, which an agent that is not
/// started does not send. Failures are CRkException: the device's own or
/// the control point's -19 unchanged, the argument adder's -7 for a null
/// configuration to send, -21 and -6 for foreign ones. A reply without the
/// configuration leaves the caller's object as it is.
/// The agent puts its user id on every request itself.
class AlarmRelayConfigurationAgent : public ServiceAgent, public IAlarmRelayConfigurationAgent {
 public:
  AlarmRelayConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit AlarmRelayConfigurationAgent(DeviceAgent* owner)
      : ServiceAgent(owner, "schemas-varno-com", ALARM_RELAY_CONFIGURATION::SERVICE_TYPE,
                     ALARM_RELAY_CONFIGURATION::SERVICE_VERSION) {}
  AlarmRelayConfigurationAgent() : AlarmRelayConfigurationAgent(nullptr) {}
  ~AlarmRelayConfigurationAgent() override;
  AlarmRelayConfigurationAgent(const AlarmRelayConfigurationAgent&) = delete;
  AlarmRelayConfigurationAgent& operator=(const AlarmRelayConfigurationAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IAlarmRelayConfigurationAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -7 ("System/MsgSystemGen" 0x23007537,
  /// "IAlarmRelayConfigurationAsync", "alarmPtr") for a null sink or one
  /// without IAlarmRelayConfigurationAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void GetConfigurationSync(AlarmRelayConfig* config) override;
  void GetConfigurationAsync() override;
  void SetConfigurationSync(AlarmRelayConfig* config) override;
  void SetConfigurationAsync(AlarmRelayConfig* config) override;
  void ResetConfigurationSync() override;
  void ResetConfigurationAsync() override;
};

#endif
