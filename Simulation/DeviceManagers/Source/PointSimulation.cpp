// PointSimulation.cpp: the simulated alarm inputs and relay outputs of an array.
#include "System/PointSimulation.h"

#include "System/AlarmConfig.h"
#include "System/AlarmStates.h"
#include "System/RelayConfig.h"
#include "System/RkThrow.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrService.h"
#include "System/ZtAutoRef.h"

#include <cstdlib>

namespace devsim {

namespace {

// Simulates a numbered array of alarm inputs or relay outputs that share one object. Points run
// from 1 to m_count, and a call finds its point from the digits that end the service's ID.
// PointsSimulation keeps states, configurations and the last changed point under m_lock, and the
// alarm and relay classes forward to it. A state change calls Changed once the lock is free, and
// EventedStateOf builds the variables to report for a service. The mutex is not recursive, so
// Count, State and PointOf must not be called with it held.
constexpr int kAlarmStatesId = 990;

// The XML form of the states of inputs 1 to `count` at places 0 to count - 1, every one enabled and
// `changed` (an input, 0 for none) marked changed; empty when the type cannot be made or holds no
// run that long. Called on the thread that changed a state, which it must not fail.
std::string InputsXml(int count, const std::map<int, int>& states, int changed) {
  try {
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(kAlarmStatesId, &made, 0);
    CZtAutoRef<AlarmStates> inputs(static_cast<AlarmStates*>(made), 0);
    // A null pointer from LoadClass stays null through the cast, so this test has to come before
    // the first use of inputs.
    if (inputs.IsEmpty() != 0) return std::string();
    inputs->SetOffset(0);
    inputs->SetLength(count);
    for (int point = 1; point <= count; ++point) {
      // Points count from 1 and places from 0, and a point without an entry reads as 0. With count
      // 4, states {2: 1} and changed 2, places 0 to 3 get the states 0, 1, 0, 0 and only place 1
      // is marked changed.
      auto found = states.find(point);
      inputs->SetState(point - 1, found != states.end() ? found->second : 0);
      inputs->SetEnabled(point - 1, 1);
      inputs->SetChanged(point - 1, point == changed ? 1 : 0);
    }
    return Simulation::XmlOf(inputs.Raw());
  } catch (const CRkException&) {
    return std::string();
  }
}

}  // namespace

int PointsSimulation::Count() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_count;
}

// Drops whatever belongs to points that no longer exist, so growing the array again does not bring
// old states or configurations back. Going from 8 to 4 erases keys 5 and up; a negative count acts
// as 0 and erases everything. Changed is not called here.
void PointsSimulation::Resize(int count) {
  std::lock_guard<std::mutex> held(m_lock);
  m_count = count < 0 ? 0 : count;
  if (m_lastChanged > m_count) m_lastChanged = 0;
  m_states.erase(m_states.upper_bound(m_count), m_states.end());
  m_configs.erase(m_configs.upper_bound(m_count), m_configs.end());
}

int PointsSimulation::State(int point) const {
  std::lock_guard<std::mutex> held(m_lock);
  auto found = m_states.find(point);
  return found != m_states.end() ? found->second : 0;
}

// Returns whether the point exists, not whether its state changed: storing the same value again
// gives true without an event. A point never set starts at 0 through operator[], so a first write
// of 0 is no change either.
bool PointsSimulation::SetState(int point, int state) {
  bool changed = false;
  {
    std::lock_guard<std::mutex> held(m_lock);
    if (point < 1 || point > m_count) return false;
    int& stored = m_states[point];
    changed = stored != state;
    stored = state;
    if (changed) m_lastChanged = point;
  }
  // Called after the lock is released, because building the evented state takes m_lock again and
  // would deadlock on this thread.
  if (changed) Changed();
  return true;
}

// Reads the one to three digits after the last dash and returns 0 for anything else. "in-012"
// gives 12 if there are that many points; "in-1000" fails the length test, as 7 - 2 is 5, and
// "in-" has no digits. The length limit also keeps the sum at 999 or below, so it cannot overflow.
int PointsSimulation::PointOf(const std::string& serviceId) const {
  const std::string::size_type dash = serviceId.rfind('-');
  if (dash == std::string::npos || dash + 1 >= serviceId.size() || serviceId.size() - dash > 4) return 0;
  int point = 0;
  for (std::string::size_type i = dash + 1; i < serviceId.size(); ++i) {
    const char c = serviceId[i];
    if (c < '0' || c > '9') return 0;
    point = point * 10 + (c - '0');
  }
  return point >= 1 && point <= Count() ? point : 0;
}

int PointsSimulation::PointOf(ZentorrService* service) const {
  return service != nullptr ? PointOf(service->GetServiceID()) : 0;
}

// Turns the 0 of PointOf, which also covers a null service, into an invalid-argument error, so
// callers can use the result as a map key.
int PointsSimulation::CheckedPoint(ZentorrService* service) const {
  const int point = PointOf(service);
  if (point == 0) RkThrowInvalidArg("service", "PointsSimulation", __LINE__, "Source/PointSimulation");
  return point;
}

int PointsSimulation::ReadState(ZentorrService* service, int& state) {
  // Enter gets the value the caller passed in, before it is overwritten, and runs before the
  // service is checked, so a call with a bad service reaches it too.
  Enter(1, {std::to_string(state)});
  state = State(CheckedPoint(service));
  return 1;
}

int PointsSimulation::ReadConfiguration(ZentorrService* service, IXMLSerializable* config) {
  Enter(3, {});
  const int point = CheckedPoint(service);
  std::string xml;
  {
    std::lock_guard<std::mutex> held(m_lock);
    auto found = m_configs.find(point);
    if (found != m_configs.end()) xml = found->second;
  }
  // The XML is copied out under the lock and read after it, so config's own code does not run with
  // m_lock held. A point with no stored configuration hands over an empty string.
  ReadXml(xml, config);
  return 1;
}

int PointsSimulation::WriteConfiguration(ZentorrService* service, IXMLSerializable* config) {
  std::string xml = XmlOf(config);
  Enter(4, {xml});
  const int point = CheckedPoint(service);
  std::lock_guard<std::mutex> held(m_lock);
  m_configs[point] = std::move(xml);
  return 1;
}

int PointsSimulation::ResetConfiguration(ZentorrService* service) {
  Enter(5, {});
  const int point = CheckedPoint(service);
  std::lock_guard<std::mutex> held(m_lock);
  m_configs.erase(point);
  return 1;
}

// Point 1 speaks for the whole array, while other points report only themselves. If input 3 of 4
// changed last and is now 1, the service of point 1 reports alarmState 1, alarmIndex 2 and the XML
// of all four inputs. An ID that names no point gets state 0 and no index.
std::map<std::string, std::string> AlarmInputsSimulation::EventedStateOf(const std::string& serviceId) const {
  const int point = PointOf(serviceId);
  if (point == 0) return {{"alarmState", "0"}};
  if (point != 1)
    return {{"alarmState", std::to_string(State(point))}, {"alarmIndex", std::to_string(point - 1)}};
  // One snapshot: the inputs' states and the input they name as changed belong to the same moment.
  int count = 0;
  int changed = 0;
  std::map<int, int> states;
  {
    std::lock_guard<std::mutex> held(m_lock);
    count = m_count;
    changed = m_lastChanged;
    states = m_states;
  }
  // Before the first change there is no last changed input, so input 1 is reported; InputsXml
  // still gets 0 and marks none as changed.
  const int told = changed != 0 ? changed : 1;
  auto found = states.find(told);
  std::map<std::string, std::string> evented{
      {"alarmState", std::to_string(found != states.end() ? found->second : 0)},
      {"alarmIndex", std::to_string(told - 1)}};
  std::string inputs = InputsXml(count, states, changed);
  if (!inputs.empty()) evented[kInputsVariable] = std::move(inputs);
  return evented;
}

int AlarmInputsSimulation::GetAlarmState(ZentorrService* service, int& state) {
  return ReadState(service, state);
}

int AlarmInputsSimulation::SetAlarmState(ZentorrService* service, int state) {
  Enter(2, {std::to_string(state)});
  SetState(CheckedPoint(service), state);
  return 1;
}

int AlarmInputsSimulation::GetConfiguration(ZentorrService* service, AlarmConfig* config) {
  return ReadConfiguration(service, config);
}

int AlarmInputsSimulation::SetConfiguration(ZentorrService* service, AlarmConfig* config) {
  return WriteConfiguration(service, config);
}

int AlarmInputsSimulation::ResetConfiguration(ZentorrService* service) {
  return PointsSimulation::ResetConfiguration(service);
}

std::map<std::string, std::string> RelayOutputsSimulation::EventedStateOf(
    const std::string& serviceId) const {
  // An ID that names no point gives 0 here, and State finds no entry for 0, so the relay reads as
  // 0 instead of raising an error.
  return {{"RelayState", std::to_string(State(PointOf(serviceId)))}};
}

int RelayOutputsSimulation::GetRelayState(ZentorrService* service, int& state) {
  return ReadState(service, state);
}

int RelayOutputsSimulation::TriggerRelay(ZentorrService* service, int mode) {
  Enter(2, {std::to_string(mode)});
  // The mode itself becomes the relay's state, so GetRelayState returns the last mode triggered.
  SetState(CheckedPoint(service), mode);
  return 1;
}

int RelayOutputsSimulation::GetConfiguration(ZentorrService* service, RelayConfig* config) {
  return ReadConfiguration(service, config);
}

int RelayOutputsSimulation::SetConfiguration(ZentorrService* service, RelayConfig* config) {
  return WriteConfiguration(service, config);
}

int RelayOutputsSimulation::ResetConfiguration(ZentorrService* service) {
  return PointsSimulation::ResetConfiguration(service);
}

}  // namespace devsim
