// AlarmRelayConfigurationSimulation.cpp: the simulated alarm-relay configuration manager.
#include "System/AlarmRelayConfigurationSimulation.h"

#include "System/AlarmRelayConfig.h"

namespace devsim {

int AlarmRelayConfigurationSimulation::SetConfiguration(ZentorrService* /*service*/,
                                                        AlarmRelayConfig* config) {
  return Write(config);
}

int AlarmRelayConfigurationSimulation::GetConfiguration(ZentorrService* /*service*/,
                                                        AlarmRelayConfig* config) {
  return Read(config);
}

int AlarmRelayConfigurationSimulation::ResetConfiguration(ZentorrService* /*service*/) { return Reset(); }

}  // namespace devsim
