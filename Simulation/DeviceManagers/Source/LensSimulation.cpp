// LensSimulation.cpp: the simulated lens.
#include "System/LensSimulation.h"

#include <string>

namespace devsim {

namespace {

// Simulates a lens by keeping one State behind m_lock and answering device calls from it. A device
// call first gives Enter its operation number and arguments as text, and returns 1 at the end. The
// 16-bit settings go through Read and Write, which take a pointer to the State field, while Iris,
// Focus, Zoom and Stop store nothing. Get and Set copy the whole State, so a caller that wants to
// change one field has to read it all, edit it and put it all back.
std::string Text(unsigned value) { return std::to_string(value); }

}  // namespace

LensSimulation::State LensSimulation::Get() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_state;
}

void LensSimulation::Set(const State& state) {
  std::lock_guard<std::mutex> held(m_lock);
  m_state = state;
}

// The member pointer picks the field, so the getters differ only in number and field: GetMag
// passes 8 and &State::magnification. Enter runs before the lock is taken, so m_lock is not held
// while it works.
int LensSimulation::Read(int operation, RK_UINT16 State::*field, RK_UINT16& out) {
  Enter(operation, {});
  std::lock_guard<std::mutex> held(m_lock);
  out = m_state.*field;
  return 1;
}

int LensSimulation::Write(int operation, RK_UINT16 State::*field, RK_UINT16 value) {
  Enter(operation, {Text(value)});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.*field = value;
  return 1;
}

// openClose goes to Enter and nowhere else; no State field changes, so Get returns the same before
// and after.
int LensSimulation::Iris(ZentorrService* /*service*/, RK_UINT8 openClose) {
  Enter(1, {Text(openClose)});
  return 1;
}

int LensSimulation::Focus(ZentorrService* /*service*/, RK_UINT8 nearFar) {
  Enter(2, {Text(nearFar)});
  return 1;
}

int LensSimulation::Zoom(ZentorrService* /*service*/, RK_UINT8 inOut) {
  Enter(3, {Text(inOut)});
  return 1;
}

int LensSimulation::Stop(ZentorrService* /*service*/) {
  Enter(4, {});
  return 1;
}

int LensSimulation::AutoFocus(ZentorrService* /*service*/, int onOff) {
  Enter(5, {std::to_string(onOff)});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.autoFocus = onOff;
  return 1;
}

int LensSimulation::AutoIris(ZentorrService* /*service*/, int onOff) {
  Enter(6, {std::to_string(onOff)});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.autoIris = onOff;
  return 1;
}

int LensSimulation::GetMaxAOV(ZentorrService* /*service*/, RK_UINT16& aovMax) {
  return Read(7, &State::maxAov, aovMax);
}

int LensSimulation::GetMag(ZentorrService* /*service*/, RK_UINT16& magnification) {
  return Read(8, &State::magnification, magnification);
}

int LensSimulation::SetMag(ZentorrService* /*service*/, RK_UINT16 magnification) {
  return Write(9, &State::magnification, magnification);
}

int LensSimulation::GetMaxMag(ZentorrService* /*service*/, RK_UINT16& magnification) {
  return Read(10, &State::maxMagnification, magnification);
}

int LensSimulation::SetMaxMag(ZentorrService* /*service*/, RK_UINT16 magnification) {
  return Write(11, &State::maxMagnification, magnification);
}

int LensSimulation::GetMaxOpticalMag(ZentorrService* /*service*/, RK_UINT16& magnification) {
  return Read(12, &State::maxOptical, magnification);
}

int LensSimulation::GetMaxDigitalMag(ZentorrService* /*service*/, RK_UINT16& magnification) {
  return Read(13, &State::maxDigital, magnification);
}

}  // namespace devsim
