// PositioningSimulation.cpp: the simulated pan-tilt-zoom head.
#include "System/PositioningSimulation.h"

#include "System/AxisLimits.h"
#include "System/AxisParameters.h"

namespace devsim {

// Simulates a pan-tilt-zoom head that keeps its settings as XML text in one State under m_lock.
// Setters go through Store, which turns the value object into XML, and getters through Load, which
// fills the caller's object from that text. Each pair is tied together by the State field it
// names. SetVelocity can also hold back its reply until HoldVelocityReplies(false) or a time
// limit.
PositioningSimulation::State PositioningSimulation::Get() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_state;
}

void PositioningSimulation::Set(const State& state) {
  std::lock_guard<std::mutex> held(m_lock);
  m_state = state;
}

int PositioningSimulation::Store(int operation, std::string State::*field, IXMLSerializable* value) {
  // The XML is made first because Enter needs it as an argument, and outside the lock so that
  // value's code does not run under m_lock. It is moved into the state only after Enter has had
  // it.
  std::string xml = XmlOf(value);
  Enter(operation, {xml});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.*field = std::move(xml);
  return 1;
}

int PositioningSimulation::Load(int operation, std::string State::*field, IXMLSerializable* value) {
  Enter(operation, {});
  std::string xml;
  {
    std::lock_guard<std::mutex> held(m_lock);
    xml = m_state.*field;
  }
  ReadXml(xml, value);
  return 1;
}

int PositioningSimulation::SetPosition(ZentorrService* /*service*/, AxisParameters* position) {
  return Store(1, &State::position, position);
}

int PositioningSimulation::GetPosition(ZentorrService* /*service*/, AxisParameters* position) {
  return Load(2, &State::position, position);
}

int PositioningSimulation::SetPositionEventInterval(ZentorrService* /*service*/, AxisParameters* interval) {
  return Store(3, &State::positionEventInterval, interval);
}

int PositioningSimulation::GetPositionEventInterval(ZentorrService* /*service*/, AxisParameters* interval) {
  return Load(4, &State::positionEventInterval, interval);
}

int PositioningSimulation::SetPositionLimits(ZentorrService* /*service*/, AxisLimits* limits) {
  return Store(5, &State::positionLimits, limits);
}

int PositioningSimulation::GetPositionLimits(ZentorrService* /*service*/, AxisLimits* limits) {
  return Load(6, &State::positionLimits, limits);
}

void PositioningSimulation::HoldVelocityReplies(bool hold) {
  {
    std::lock_guard<std::mutex> held(m_lock);
    m_holdVelocity = hold;
  }
  // Wakes every SetVelocity call that is waiting; each checks the flag again, so the notify after
  // hold = true lets none go.
  m_velocityLetGo.notify_all();
}

int PositioningSimulation::SetVelocity(ZentorrService* /*service*/, AxisParameters* velocity) {
  // Store must finish before the lock is taken here, as it locks the same mutex. The new velocity
  // is therefore already in place while the reply is held, and since the wait releases m_lock,
  // GetVelocity can return it meanwhile.
  const int stored = Store(7, &State::velocity, velocity);
  std::unique_lock<std::mutex> held(m_lock);
  // The test runs before any waiting, so there is no delay when nothing is held. After
  // kLongestHold the call returns anyway, with the same result.
  m_velocityLetGo.wait_for(held, kLongestHold, [this] { return !m_holdVelocity; });
  return stored;
}

int PositioningSimulation::GetVelocity(ZentorrService* /*service*/, AxisParameters* velocity) {
  return Load(8, &State::velocity, velocity);
}

int PositioningSimulation::SetVelocityLimits(ZentorrService* /*service*/, AxisLimits* limits) {
  return Store(9, &State::velocityLimits, limits);
}

int PositioningSimulation::GetVelocityLimits(ZentorrService* /*service*/, AxisLimits* limits) {
  return Load(10, &State::velocityLimits, limits);
}

int PositioningSimulation::GetVelocityURL(ZentorrService* /*service*/, std::string& url) {
  Enter(11, {url});
  std::lock_guard<std::mutex> held(m_lock);
  url = m_state.velocityUrl;
  return 1;
}

int PositioningSimulation::InitializePosition(ZentorrService* /*service*/, AxisParameters* position) {
  // Writes the same field as SetPosition, so a later GetPosition returns this value; only the
  // operation number differs.
  return Store(12, &State::position, position);
}

int PositioningSimulation::ViewObject(ZentorrService* /*service*/, AxisParameters* position,
                                      RK_UINT32& radius) {
  Enter(13, {XmlOf(position), std::to_string(radius)});
  return 1;
}

}  // namespace devsim
