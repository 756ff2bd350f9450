// AlarmRelayConfigurationSimulation.cpp: the simulated alarm-relay configuration manager.
#include "System/AlarmRelayConfigurationSimulation.h"

#include "System/AlarmRelayConfig.h"

namespace devsim {

// Returns a copy made under the lock, so the caller can parse it without holding anything.
std::string AlarmRelayConfigurationSimulation::Config() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_config;
}

void AlarmRelayConfigurationSimulation::SetConfig(const std::string& xml) {
  std::lock_guard<std::mutex> held(m_lock);
  m_config = xml;
}

// The XML is made and logged as operation 1 before it is stored: should Enter throw, the old
// configuration stays. Enter gets a copy, so the text can be moved afterwards.
int AlarmRelayConfigurationSimulation::SetConfiguration(ZentorrService* /*service*/,
                                                        AlarmRelayConfig* config) {
  std::string xml = XmlOf(config);
  Enter(1, {xml});
  std::lock_guard<std::mutex> held(m_lock);
  m_config = std::move(xml);
  return 1;
}

int AlarmRelayConfigurationSimulation::GetConfiguration(ZentorrService* /*service*/,
                                                        AlarmRelayConfig* config) {
  Enter(2, {});
  ReadXml(Config(), config);
  return 1;
}

int AlarmRelayConfigurationSimulation::ResetConfiguration(ZentorrService* /*service*/) {
  Enter(3, {});
  // SetConfig takes m_lock itself; the lock must not be held here, as a std::mutex cannot be
  // locked twice by one thread.
  SetConfig("");
  return 1;
}

}  // namespace devsim
