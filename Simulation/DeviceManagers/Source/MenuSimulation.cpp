// MenuSimulation.cpp: the simulated on-screen menu.
#include "System/MenuSimulation.h"

#include <string>

namespace devsim {

// Simulates an on-screen menu whose one piece of state here is m_open, guarded by m_lock:
// EnterMenu sets it, ExitMenu clears it and IsOpen reads it. Scrolling, Select and Escape only go
// to Enter and leave the flag alone, so they return 1 even while the menu is closed.
bool MenuSimulation::IsOpen() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_open;
}

int MenuSimulation::EnterMenu(ZentorrService* /*service*/) {
  Enter(1, {});
  std::lock_guard<std::mutex> held(m_lock);
  m_open = true;
  return 1;
}

int MenuSimulation::ExitMenu(ZentorrService* /*service*/) {
  Enter(2, {});
  std::lock_guard<std::mutex> held(m_lock);
  m_open = false;
  return 1;
}

int MenuSimulation::VScroll(ZentorrService* /*service*/, int upDown) {
  Enter(3, {std::to_string(upDown)});
  return 1;
}

int MenuSimulation::HScroll(ZentorrService* /*service*/, int leftRight) {
  Enter(4, {std::to_string(leftRight)});
  return 1;
}

int MenuSimulation::Select(ZentorrService* /*service*/) {
  Enter(5, {});
  return 1;
}

int MenuSimulation::Escape(ZentorrService* /*service*/) {
  Enter(6, {});
  return 1;
}

}  // namespace devsim
