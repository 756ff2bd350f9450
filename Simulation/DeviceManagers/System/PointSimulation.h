// PointSimulation.h: a simulated array of alarm inputs and of relay outputs, one service per point.
#ifndef ZT_DEVICEMANAGERS_POINTSIMULATION_H
#define ZT_DEVICEMANAGERS_POINTSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/IAlarmControlManager.h"
#include "System/IRelayControlManager.h"
#include "System/Simulation.h"

#include <map>
#include <string>

namespace devsim {

/// The points of an array, each served by a service of its own whose id
/// ends in "-<point>" (AlarmControl-3 serves input 3): a state (0 until
/// set) and a configuration in its XML form per point. A call from a
/// service whose id names no point of the array is refused (invalid
/// argument) after it is logged.
class DEVICEMANAGERS_EXPORT PointsSimulation : public Simulation {
 public:
  explicit PointsSimulation(int count) : m_count(count) {}
  int Count() const;
  /// The array holds `count` points from now on; the states of points
  /// beyond it are dropped.
  void Resize(int count);
  /// The state of `point` (1-based); 0 outside the array.
  int State(int point) const;
  /// Sets the state of `point` as a host sees fit; false outside the array.
  /// A changed state is evented.
  bool SetState(int point, int state);
  /// The point a service id names: the number after its last '-', 0 when
  /// none of the array.
  int PointOf(const std::string& serviceId) const;

  bool EventsPerService() const override { return true; }

 protected:
  int PointOf(ZentorrService* service) const;
  /// The caller's point, or the invalid-argument fault.
  int CheckedPoint(ZentorrService* service) const;
  int ReadState(ZentorrService* service, int& state);
  int ReadConfiguration(ZentorrService* service, IXMLSerializable* config);
  int WriteConfiguration(ZentorrService* service, IXMLSerializable* config);
  int ResetConfiguration(ZentorrService* service);

  int m_count;
  /// The point whose state changed last; 0 before any change.
  int m_lastChanged = 0;
  std::map<int, int> m_states;
  std::map<int, std::string> m_configs;
};

/// Alarm inputs: SetAlarmState sets the input's state. Subscribers of each
/// alarm control service hear its input's state as "alarmState", with the
/// input's place in the array (from 0) as "alarmIndex", at once and on each
/// change. A control point asks a device for a service by type and so
/// reaches only the first input's service: that one speaks for the whole
/// array, telling every input's change as "alarmState" and "alarmIndex" of
/// the input that changed (the first input before any change), and with
/// each event, the first one included, the states of all inputs as
/// "alarmStates" (places from 0, every one enabled, the input that changed
/// marked changed): a subscriber that comes while several inputs are on
/// hears all of them in its first event.
class DEVICEMANAGERS_EXPORT AlarmInputsSimulation : public PointsSimulation, public IAlarmControlManager {
 public:
  static constexpr const char* kInputsVariable = "alarmStates";

  using PointsSimulation::PointsSimulation;
  const char* EventedServiceType() const override { return "urn:schemas-varno-com:service:AlarmControl:1"; }
  std::map<std::string, std::string> EventedStateOf(const std::string& serviceId) const override;
  bool EventedAsXml(const std::string& name) const override { return name == kInputsVariable; }
  CRkGuid InterfaceGuid() const override { return IAlarmControlManager::Guid(); }
  void* InterfaceView() override { return static_cast<IAlarmControlManager*>(this); }
  int GetAlarmState(ZentorrService* service, int& state) override;
  int SetAlarmState(ZentorrService* service, int state) override;
  int GetConfiguration(ZentorrService* service, AlarmConfig* config) override;
  int SetConfiguration(ZentorrService* service, AlarmConfig* config) override;
  int ResetConfiguration(ZentorrService* service) override;
};

/// Relay outputs: TriggerRelay sets the relay's state to the mode.
/// Subscribers hear it as "RelayState".
class DEVICEMANAGERS_EXPORT RelayOutputsSimulation : public PointsSimulation, public IRelayControlManager {
 public:
  using PointsSimulation::PointsSimulation;
  const char* EventedServiceType() const override { return "urn:schemas-varno-com:service:RelayControl:1"; }
  std::map<std::string, std::string> EventedStateOf(const std::string& serviceId) const override;
  CRkGuid InterfaceGuid() const override { return IRelayControlManager::Guid(); }
  void* InterfaceView() override { return static_cast<IRelayControlManager*>(this); }
  int GetRelayState(ZentorrService* service, int& state) override;
  int TriggerRelay(ZentorrService* service, int mode) override;
  int GetConfiguration(ZentorrService* service, RelayConfig* config) override;
  int SetConfiguration(ZentorrService* service, RelayConfig* config) override;
  int ResetConfiguration(ZentorrService* service) override;
};

}  // namespace devsim

#endif
