// ArraySimulation.h: a simulated bank of relay outputs and a simulated bank of alarm inputs.
#ifndef ZT_DEVICEMANAGERS_ARRAYSIMULATION_H
#define ZT_DEVICEMANAGERS_ARRAYSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/IAlarmArrayConfigurationManager.h"
#include "System/IRelayArrayConfigurationManager.h"
#include "System/Simulation.h"

#include <map>
#include <string>

namespace devsim {

/// What the two banks share: a size (0 until set), a states snapshot kept
/// in its XML form, and per element a state and a configuration (XML). An
/// element number outside the bank is refused (invalid argument) after the
/// call is logged. The six operations have the same numbers in both
/// interfaces. A configuration read that names no physical input or output
/// (-1) names the element's own number instead.
class DEVICEMANAGERS_EXPORT BankSimulation : public Simulation {
 public:
  struct State {
    RK_UINT32 size = 0;
    std::string states;
    std::map<long long, int> elementStates;
    std::map<long long, std::string> configs;
  };
  State Get() const;
  void Set(const State& state);

 protected:
  int ReadSize(RK_UINT32& size);
  int ReadStates(IXMLSerializable* states);
  int ChangeElement(long long element, int value);
  int WriteConfiguration(long long element, IXMLSerializable* config);
  /// `written`, when given, tells whether the element holds a configuration of its own (one was
  /// written and not reset since), rather than the value type's defaults.
  int ReadConfiguration(long long element, IXMLSerializable* config, bool* written = nullptr);
  int ResetConfiguration(long long element);

 private:
  /// Refuses an element outside the bank; called with `m_lock` held.
  void CheckElement(long long element) const;
  State m_state;
};

/// A relay bank: TriggerRelay sets the relay's state to the mode.
class DEVICEMANAGERS_EXPORT RelayArraySimulation : public BankSimulation,
                                                   public IRelayArrayConfigurationManager {
 public:
  CRkGuid InterfaceGuid() const override { return IRelayArrayConfigurationManager::Guid(); }
  void* InterfaceView() override { return static_cast<IRelayArrayConfigurationManager*>(this); }

  int GetArraySize(ZentorrService* service, RK_UINT32& size) override;
  int GetRelayStates(ZentorrService* service, RelayStates* states) override;
  int TriggerRelay(ZentorrService* service, int* relayId, int* mode, RelayStates* states) override;
  int SetConfiguration(ZentorrService* service, int* relayId, RelayConfig* config) override;
  int GetConfiguration(ZentorrService* service, int* relayId, RelayConfig* config) override;
  int ResetConfiguration(ZentorrService* service, int* relayId) override;
};

/// An alarm bank: SetAlarmState sets the input's state. An input never
/// configured, or reset, reads as enabled: the inputs raise their alarms
/// from the start.
class DEVICEMANAGERS_EXPORT AlarmArraySimulation : public BankSimulation,
                                                   public IAlarmArrayConfigurationManager {
 public:
  CRkGuid InterfaceGuid() const override { return IAlarmArrayConfigurationManager::Guid(); }
  void* InterfaceView() override { return static_cast<IAlarmArrayConfigurationManager*>(this); }

  int GetArraySize(ZentorrService* service, RK_UINT32& size) override;
  int GetAlarmStates(ZentorrService* service, AlarmStates* states) override;
  int SetAlarmState(ZentorrService* service, RK_UINT32 alarmId, int state) override;
  int SetConfiguration(ZentorrService* service, RK_UINT32 alarmId, AlarmConfig* config) override;
  int GetConfiguration(ZentorrService* service, RK_UINT32 alarmId, AlarmConfig* config) override;
  int ResetConfiguration(ZentorrService* service, RK_UINT32 alarmId) override;
};

}  // namespace devsim

#endif
