// AlarmRelayConfigurationSimulation.h: a simulated alarm-relay configuration manager.
#ifndef ZT_DEVICEMANAGERS_ALARMRELAYCONFIGURATIONSIMULATION_H
#define ZT_DEVICEMANAGERS_ALARMRELAYCONFIGURATIONSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/ConfigurationSimulation.h"
#include "System/IAlarmRelayConfigurationManager.h"

namespace devsim {

/// The alarm-relay configuration, kept as the other whole configurations
/// are; it has no further command.
class DEVICEMANAGERS_EXPORT AlarmRelayConfigurationSimulation : public WholeConfiguration,
                                                                public IAlarmRelayConfigurationManager {
 public:
  CRkGuid InterfaceGuid() const override { return IAlarmRelayConfigurationManager::Guid(); }
  void* InterfaceView() override { return static_cast<IAlarmRelayConfigurationManager*>(this); }

  int SetConfiguration(ZentorrService* service, AlarmRelayConfig* config) override;
  int GetConfiguration(ZentorrService* service, AlarmRelayConfig* config) override;
  int ResetConfiguration(ZentorrService* service) override;
};

}  // namespace devsim

#endif
