// RelayAlarmSimulation.cpp: the simulated relay output and alarm input.
#include "System/RelayAlarmSimulation.h"

#include "System/AlarmConfig.h"
#include "System/RelayConfig.h"

namespace devsim {

// Copies state and configuration under one lock, so the two belong together.
RelaySimulation::State RelaySimulation::Get() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_state;
}

// Replaces both fields. To change one, take Get(), edit it and pass it back. Neither call goes
// through Enter.
void RelaySimulation::Set(const State& state) {
  std::lock_guard<std::mutex> held(m_lock);
  m_state = state;
}

int RelaySimulation::GetRelayState(ZentorrService* /*service*/, int& state) {
  // Logs the value the caller passed in, before it is overwritten with the relay's state.
  Enter(1, {std::to_string(state)});
  std::lock_guard<std::mutex> held(m_lock);
  state = m_state.state;
  return 1;
}

int RelaySimulation::TriggerRelay(ZentorrService* /*service*/, int mode) {
  Enter(2, {std::to_string(mode)});
  return 1;
}

int RelaySimulation::GetConfiguration(ZentorrService* /*service*/, RelayConfig* config) {
  Enter(3, {});
  std::string xml;
  {
    // The lock covers the copy alone; ReadXml fills the caller's object from the local text after
    // it is released.
    std::lock_guard<std::mutex> held(m_lock);
    xml = m_state.config;
  }
  ReadXml(xml, config);
  return 1;
}

// Enter comes before the store, so if it throws the former configuration remains.
int RelaySimulation::SetConfiguration(ZentorrService* /*service*/, RelayConfig* config) {
  std::string xml = XmlOf(config);
  Enter(4, {xml});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.config = std::move(xml);
  return 1;
}

int RelaySimulation::ResetConfiguration(ZentorrService* /*service*/) {
  Enter(5, {});
  std::lock_guard<std::mutex> held(m_lock);
  // Only the configuration is emptied; the relay's `state` number keeps its value.
  m_state.config.clear();
  return 1;
}

AlarmSimulation::State AlarmSimulation::Get() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_state;
}

void AlarmSimulation::Set(const State& state) {
  std::lock_guard<std::mutex> held(m_lock);
  m_state = state;
}

// As for the relay, the log gets the caller's incoming value and the answer is written afterwards.
int AlarmSimulation::GetAlarmState(ZentorrService* /*service*/, int& state) {
  Enter(1, {std::to_string(state)});
  std::lock_guard<std::mutex> held(m_lock);
  state = m_state.state;
  return 1;
}

// Stores the number as given, with no range check; the next GetAlarmState answers it, and so does
// Get().
int AlarmSimulation::SetAlarmState(ZentorrService* /*service*/, int state) {
  Enter(2, {std::to_string(state)});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.state = state;
  return 1;
}

int AlarmSimulation::GetConfiguration(ZentorrService* /*service*/, AlarmConfig* config) {
  Enter(3, {});
  std::string xml;
  {
    std::lock_guard<std::mutex> held(m_lock);
    xml = m_state.config;
  }
  ReadXml(xml, config);
  return 1;
}

int AlarmSimulation::SetConfiguration(ZentorrService* /*service*/, AlarmConfig* config) {
  // Serialised before the lock is taken, so m_lock is held just for the move into m_state.
  std::string xml = XmlOf(config);
  Enter(4, {xml});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.config = std::move(xml);
  return 1;
}

// Leaves the alarm's `state` as it is: after SetAlarmState(1) and a reset, GetAlarmState still
// answers 1.
int AlarmSimulation::ResetConfiguration(ZentorrService* /*service*/) {
  Enter(5, {});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.config.clear();
  return 1;
}

}  // namespace devsim
