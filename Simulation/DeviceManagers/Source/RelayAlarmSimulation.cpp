// RelayAlarmSimulation.cpp: the simulated relay output and alarm input.
#include "System/RelayAlarmSimulation.h"

#include "System/AlarmConfig.h"
#include "System/RelayConfig.h"

namespace devsim {

// Simulates a single relay output and a single alarm input, both built on StateAndConfiguration,
// which holds a state number and a configuration as XML under m_lock. The device calls forward to
// its read, write and reset methods. A change of the state number calls Changed after the lock is
// released; a change of configuration does not.
StateAndConfiguration::State StateAndConfiguration::Get() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_state;
}

// Only the state number is compared, so replacing the configuration alone raises no event.
void StateAndConfiguration::Set(const State& state) {
  bool changed = false;
  {
    std::lock_guard<std::mutex> held(m_lock);
    changed = m_state.state != state.state;
    m_state = state;
  }
  if (changed) Changed();
}

// Returns whether the number differed. Going from 0 to 1 gives true and one Changed call; writing
// 1 again gives false and none.
bool StateAndConfiguration::WriteState(int state) {
  bool changed = false;
  {
    std::lock_guard<std::mutex> held(m_lock);
    changed = m_state.state != state;
    m_state.state = state;
  }
  // EventedState takes m_lock, so calling Changed inside the block above could deadlock on this
  // thread.
  if (changed) Changed();
  return changed;
}

int StateAndConfiguration::ReadState(int& state) {
  Enter(1, {std::to_string(state)});
  std::lock_guard<std::mutex> held(m_lock);
  state = m_state.state;
  return 1;
}

// written, which may be null, tells the caller whether any configuration text was stored, as the
// filled object alone does not show it. AlarmSimulation uses it to choose its default.
int StateAndConfiguration::ReadConfiguration(IXMLSerializable* config, bool* written) {
  Enter(3, {});
  std::string xml;
  {
    std::lock_guard<std::mutex> held(m_lock);
    xml = m_state.config;
  }
  if (written != nullptr) *written = !xml.empty();
  ReadXml(xml, config);
  return 1;
}

int StateAndConfiguration::WriteConfiguration(IXMLSerializable* config) {
  std::string xml = XmlOf(config);
  Enter(4, {xml});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.config = std::move(xml);
  return 1;
}

int StateAndConfiguration::ResetToNew() {
  Enter(5, {});
  std::lock_guard<std::mutex> held(m_lock);
  // Empty text is the mark for never configured, so after this an alarm input reads as enabled
  // again. The state number is kept.
  m_state.config.clear();
  return 1;
}

int RelaySimulation::GetRelayState(ZentorrService* /*service*/, int& state) { return ReadState(state); }

int RelaySimulation::TriggerRelay(ZentorrService* /*service*/, int mode) {
  // The mode goes to Enter only; GetRelayState keeps returning the number last put in by Set or
  // WriteState.
  Enter(2, {std::to_string(mode)});
  return 1;
}

int RelaySimulation::GetConfiguration(ZentorrService* /*service*/, RelayConfig* config) {
  return ReadConfiguration(config);
}

int RelaySimulation::SetConfiguration(ZentorrService* /*service*/, RelayConfig* config) {
  return WriteConfiguration(config);
}

int RelaySimulation::ResetConfiguration(ZentorrService* /*service*/) { return ResetToNew(); }

int AlarmSimulation::GetAlarmState(ZentorrService* /*service*/, int& state) { return ReadState(state); }

int AlarmSimulation::SetAlarmState(ZentorrService* /*service*/, int state) {
  Enter(2, {std::to_string(state)});
  // The result is dropped: setting the state it already has still returns 1, just without an
  // event.
  WriteState(state);
  return 1;
}

std::map<std::string, std::string> AlarmSimulation::EventedState() const {
  std::lock_guard<std::mutex> held(m_lock);
  return {{"alarmState", std::to_string(m_state.state)}};
}

int AlarmSimulation::GetConfiguration(ZentorrService* /*service*/, AlarmConfig* config) {
  bool written = false;
  const int read = ReadConfiguration(config, &written);
  // The input raises its alarms from the start: never configured (or reset), it is enabled, where
  // the value type's own default would report it disabled.
  if (config != nullptr && !written) config->SetEnabled(1);
  return read;
}

int AlarmSimulation::SetConfiguration(ZentorrService* /*service*/, AlarmConfig* config) {
  return WriteConfiguration(config);
}

int AlarmSimulation::ResetConfiguration(ZentorrService* /*service*/) { return ResetToNew(); }

}  // namespace devsim
