// ArraySimulation.cpp: the simulated relay and alarm banks.
#include "System/ArraySimulation.h"

#include "System/AlarmConfig.h"
#include "System/AlarmStates.h"
#include "System/RelayConfig.h"
#include "System/RelayStates.h"
#include "System/RkThrow.h"

namespace devsim {

BankSimulation::State BankSimulation::Get() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_state;
}

void BankSimulation::Set(const State& state) {
  std::lock_guard<std::mutex> held(m_lock);
  m_state = state;
}

void BankSimulation::CheckElement(long long element) const {
  if (element < 0 || element >= static_cast<long long>(m_state.size)) {
    RkThrowInvalidArg("element", "BankSimulation", __LINE__, "Source/ArraySimulation");
  }
}

int BankSimulation::ReadSize(RK_UINT32& size) {
  Enter(1, {});
  std::lock_guard<std::mutex> held(m_lock);
  size = m_state.size;
  return 1;
}

int BankSimulation::ReadStates(IXMLSerializable* states) {
  Enter(2, {});
  std::string xml;
  {
    std::lock_guard<std::mutex> held(m_lock);
    xml = m_state.states;
  }
  ReadXml(xml, states);
  return 1;
}

int BankSimulation::ChangeElement(long long element, int value) {
  Enter(3, {std::to_string(element), std::to_string(value)});
  std::lock_guard<std::mutex> held(m_lock);
  CheckElement(element);
  m_state.elementStates[element] = value;
  return 1;
}

int BankSimulation::WriteConfiguration(long long element, IXMLSerializable* config) {
  std::string xml = XmlOf(config);
  Enter(4, {std::to_string(element), xml});
  std::lock_guard<std::mutex> held(m_lock);
  CheckElement(element);
  m_state.configs[element] = std::move(xml);
  return 1;
}

int BankSimulation::ReadConfiguration(long long element, IXMLSerializable* config, bool* written) {
  Enter(5, {std::to_string(element)});
  std::string xml;
  {
    std::lock_guard<std::mutex> held(m_lock);
    CheckElement(element);
    auto found = m_state.configs.find(element);
    if (found != m_state.configs.end()) xml = found->second;
    if (written != nullptr) *written = found != m_state.configs.end();
  }
  ReadXml(xml, config);
  return 1;
}

int BankSimulation::ResetConfiguration(long long element) {
  Enter(6, {std::to_string(element)});
  std::lock_guard<std::mutex> held(m_lock);
  CheckElement(element);
  m_state.configs.erase(element);
  return 1;
}

int RelayArraySimulation::GetArraySize(ZentorrService* /*service*/, RK_UINT32& size) {
  return ReadSize(size);
}

int RelayArraySimulation::GetRelayStates(ZentorrService* /*service*/, RelayStates* states) {
  return ReadStates(states);
}

int RelayArraySimulation::TriggerRelay(ZentorrService* /*service*/, int* relayId, int* mode,
                                       RelayStates* /*states*/) {
  return ChangeElement(*relayId, *mode);
}

int RelayArraySimulation::SetConfiguration(ZentorrService* /*service*/, int* relayId, RelayConfig* config) {
  return WriteConfiguration(*relayId, config);
}

int RelayArraySimulation::GetConfiguration(ZentorrService* /*service*/, int* relayId, RelayConfig* config) {
  const int read = ReadConfiguration(*relayId, config);
  // The outputs are wired in order: one whose configuration names none (never written, reset, or
  // written by the console, which does not send it) reads as its own number.
  if (config != nullptr && config->GetPhysicalOutput() == -1) config->SetPhysicalOutput(*relayId);
  return read;
}

int RelayArraySimulation::ResetConfiguration(ZentorrService* /*service*/, int* relayId) {
  return BankSimulation::ResetConfiguration(*relayId);
}

int AlarmArraySimulation::GetArraySize(ZentorrService* /*service*/, RK_UINT32& size) {
  return ReadSize(size);
}

int AlarmArraySimulation::GetAlarmStates(ZentorrService* /*service*/, AlarmStates* states) {
  return ReadStates(states);
}

int AlarmArraySimulation::SetAlarmState(ZentorrService* /*service*/, RK_UINT32 alarmId, int state) {
  return ChangeElement(alarmId, state);
}

int AlarmArraySimulation::SetConfiguration(ZentorrService* /*service*/, RK_UINT32 alarmId,
                                           AlarmConfig* config) {
  return WriteConfiguration(alarmId, config);
}

int AlarmArraySimulation::GetConfiguration(ZentorrService* /*service*/, RK_UINT32 alarmId,
                                           AlarmConfig* config) {
  bool written = false;
  const int read = ReadConfiguration(alarmId, config, &written);
  // The inputs are wired in order: one whose configuration names none (never written, reset, or
  // written by the console, which does not send it) reads as its own number.
  if (config != nullptr && config->GetPhysicalInput() == -1)
    config->SetPhysicalInput(static_cast<int>(alarmId));
  // The inputs raise their alarms from the start: one never configured (or reset) is enabled, where
  // the value type's own default would report it disabled.
  if (config != nullptr && !written) config->SetEnabled(1);
  return read;
}

int AlarmArraySimulation::ResetConfiguration(ZentorrService* /*service*/, RK_UINT32 alarmId) {
  return BankSimulation::ResetConfiguration(alarmId);
}

}  // namespace devsim
