// AlarmControlAgent.h: the client of a device's AlarmControl service: one alarm input.
#ifndef ZT_AGENTS_ALARMCONTROLAGENT_H
#define ZT_AGENTS_ALARMCONTROLAGENT_H

#include "System/AlarmControlNames.h"
#include "System/IAlarmControlAgent.h"
#include "System/ServiceAgent.h"

/// The agent of "urn:schemas-varno-com:service:AlarmControl:1" (plug-in
/// "AlarmControlAgent.so", entry "NewAlarmControl"): reads and sets the
/// alarm's state, and reads, writes and resets its configuration (the value
/// type AlarmConfig, carried whole as "alarmConfig"). Callers reach it
/// through this class's table: the 49 operations of ServiceAgent, then the
/// ten below in their order.
///
/// A state goes out as "1" for any non-zero value, else "0", and only the
/// exact text "1" reads back as 1. Calls send through the base with the
/// time-out 15 s: the caller's user id, and "asyncId" on the asynchronous
/// ones, which an agent that is not started does not send. Failures are
/// CRkException: the device's own or the control point's -19 unchanged, -21
/// and -6 for foreign ones. Sink callbacks: see IAlarmControlAsync.
class AlarmControlAgent : public ServiceAgent, public IAlarmControlAgent {
 public:
  AlarmControlAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit AlarmControlAgent(DeviceAgent* owner)
      : ServiceAgent(owner, "schemas-varno-com", ALARM_CONTROL::SERVICE_NAME,
                     ALARM_CONTROL::SERVICE_VERSION) {}
  AlarmControlAgent() : AlarmControlAgent(nullptr) {}
  ~AlarmControlAgent() override;
  AlarmControlAgent(const AlarmControlAgent&) = delete;
  AlarmControlAgent& operator=(const AlarmControlAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IAlarmControlAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "zentorrPtr",
  /// "AlarmAgent::SetControlAsync") for a null sink or one without
  /// IAlarmControlAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void GetAlarmStateSync(int* state) override;
  void GetAlarmStateAsync() override;
  /// Reads nothing of the reply.
  void SetAlarmStateSync(int state) override;
  void SetAlarmStateAsync(int state) override;
  /// The reply's "alarmConfig" into `config`; a missing one, or a null
  /// `config`, leaves it as it is.
  void GetConfigurationSync(AlarmConfig* config) override;
  void GetConfigurationAsync() override;
  /// A null `config` is the argument adder's -7, before anything is sent.
  void SetConfigurationSync(AlarmConfig* config) override;
  void SetConfigurationAsync(AlarmConfig* config) override;
  void ResetConfigurationSync() override;
  void ResetConfigurationAsync() override;
};

#endif
