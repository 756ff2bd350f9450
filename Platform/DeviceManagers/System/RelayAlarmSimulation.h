// RelayAlarmSimulation.h: a simulated relay output and a simulated alarm input.
#ifndef ZT_DEVICEMANAGERS_RELAYALARMSIMULATION_H
#define ZT_DEVICEMANAGERS_RELAYALARMSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/IAlarmControlManager.h"
#include "System/IRelayControlManager.h"
#include "System/Simulation.h"

#include <string>

namespace devsim {

/// A relay: its state (0 until a test sets it; TriggerRelay only appears in
/// the call log) and its configuration, kept in its XML form; a reset
/// empties the configuration, which then reads as a new object.
class DEVICEMANAGERS_EXPORT RelaySimulation : public Simulation, public IRelayControlManager {
 public:
  struct State {
    int state = 0;
    std::string config;
  };
  State Get() const;
  void Set(const State& state);

  CRkGuid InterfaceGuid() const override { return IRelayControlManager::Guid(); }
  void* InterfaceView() override { return static_cast<IRelayControlManager*>(this); }

  int GetRelayState(ZentorrService* service, int& state) override;
  int TriggerRelay(ZentorrService* service, int mode) override;
  int GetConfiguration(ZentorrService* service, RelayConfig* config) override;
  int SetConfiguration(ZentorrService* service, RelayConfig* config) override;
  int ResetConfiguration(ZentorrService* service) override;

 private:
  State m_state;
};

/// An alarm input: SetAlarmState sets its state, GetAlarmState answers it;
/// the configuration as for the relay.
class DEVICEMANAGERS_EXPORT AlarmSimulation : public Simulation, public IAlarmControlManager {
 public:
  struct State {
    int state = 0;
    std::string config;
  };
  State Get() const;
  void Set(const State& state);

  CRkGuid InterfaceGuid() const override { return IAlarmControlManager::Guid(); }
  void* InterfaceView() override { return static_cast<IAlarmControlManager*>(this); }

  int GetAlarmState(ZentorrService* service, int& state) override;
  int SetAlarmState(ZentorrService* service, int state) override;
  int GetConfiguration(ZentorrService* service, AlarmConfig* config) override;
  int SetConfiguration(ZentorrService* service, AlarmConfig* config) override;
  int ResetConfiguration(ZentorrService* service) override;

 private:
  State m_state;
};

}  // namespace devsim

#endif
