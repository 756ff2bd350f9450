// RelayAlarmSimulation.h: a simulated relay output and a simulated alarm input.
#ifndef ZT_DEVICEMANAGERS_RELAYALARMSIMULATION_H
#define ZT_DEVICEMANAGERS_RELAYALARMSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/IAlarmControlManager.h"
#include "System/IRelayControlManager.h"
#include "System/Simulation.h"

#include <map>
#include <string>

namespace devsim {

/// What the relay and the alarm input share: a signed state (0 until set)
/// and a configuration kept in its XML form, which a reset empties (it then
/// reads as a new object, except that an alarm input reads as enabled).
/// Operations 1, 3, 4 and 5 of both interfaces.
class DEVICEMANAGERS_EXPORT StateAndConfiguration : public Simulation {
 public:
  struct State {
    int state = 0;
    std::string config;
  };
  State Get() const;
  /// Sets the state as a test sees fit; a changed state is evented.
  void Set(const State& state);

 protected:
  int ReadState(int& state);
  /// `written`, when given, tells whether a configuration was written and not reset since.
  int ReadConfiguration(IXMLSerializable* config, bool* written = nullptr);
  int WriteConfiguration(IXMLSerializable* config);
  int ResetToNew();
  /// Sets the state value; true when it changed.
  bool WriteState(int state);

  State m_state;
};

/// A relay: TriggerRelay only appears in the call log.
class DEVICEMANAGERS_EXPORT RelaySimulation : public StateAndConfiguration, public IRelayControlManager {
 public:
  CRkGuid InterfaceGuid() const override { return IRelayControlManager::Guid(); }
  void* InterfaceView() override { return static_cast<IRelayControlManager*>(this); }

  int GetRelayState(ZentorrService* service, int& state) override;
  int TriggerRelay(ZentorrService* service, int mode) override;
  int GetConfiguration(ZentorrService* service, RelayConfig* config) override;
  int SetConfiguration(ZentorrService* service, RelayConfig* config) override;
  int ResetConfiguration(ZentorrService* service) override;
};

/// An alarm input: SetAlarmState sets the state that GetAlarmState answers.
/// Subscribers of the alarm control service hear the state as the variable
/// "alarmState", the name the console reads, at once and on each change.
class DEVICEMANAGERS_EXPORT AlarmSimulation : public StateAndConfiguration, public IAlarmControlManager {
 public:
  const char* EventedServiceType() const override { return "urn:schemas-varno-com:service:AlarmControl:1"; }
  std::map<std::string, std::string> EventedState() const override;

  CRkGuid InterfaceGuid() const override { return IAlarmControlManager::Guid(); }
  void* InterfaceView() override { return static_cast<IAlarmControlManager*>(this); }

  int GetAlarmState(ZentorrService* service, int& state) override;
  int SetAlarmState(ZentorrService* service, int state) override;
  int GetConfiguration(ZentorrService* service, AlarmConfig* config) override;
  int SetConfiguration(ZentorrService* service, AlarmConfig* config) override;
  int ResetConfiguration(ZentorrService* service) override;
};

}  // namespace devsim

#endif
