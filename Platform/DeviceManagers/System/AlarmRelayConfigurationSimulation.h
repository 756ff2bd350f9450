// AlarmRelayConfigurationSimulation.h: a simulated alarm-relay configuration manager.
#ifndef ZT_DEVICEMANAGERS_ALARMRELAYCONFIGURATIONSIMULATION_H
#define ZT_DEVICEMANAGERS_ALARMRELAYCONFIGURATIONSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/IAlarmRelayConfigurationManager.h"
#include "System/Simulation.h"

#include <string>

namespace devsim {

/// The alarm-relay configuration, kept in its XML form; a reset empties it
/// (it then reads as a new object).
class DEVICEMANAGERS_EXPORT AlarmRelayConfigurationSimulation : public Simulation,
                                                                public IAlarmRelayConfigurationManager {
 public:
  CRkGuid InterfaceGuid() const override { return IAlarmRelayConfigurationManager::Guid(); }
  void* InterfaceView() override { return static_cast<IAlarmRelayConfigurationManager*>(this); }

  std::string Config() const;
  void SetConfig(const std::string& xml);

  int SetConfiguration(ZentorrService* service, AlarmRelayConfig* config) override;
  int GetConfiguration(ZentorrService* service, AlarmRelayConfig* config) override;
  int ResetConfiguration(ZentorrService* service) override;

 private:
  std::string m_config;
};

}  // namespace devsim

#endif
