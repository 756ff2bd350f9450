// SmPeriodic.cpp: a thread that runs one step every period.
#include "System/SmPeriodic.h"

#include <utility>

namespace sm {

// Runs a step on its own thread once per period until Stop, with m_lock guarding the stop flag and
// the thread handle.
SmPeriodic::SmPeriodic(std::chrono::milliseconds period, std::function<void()> step)
    : m_period(period), m_step(std::move(step)) {}

SmPeriodic::~SmPeriodic() { Stop(); }

void SmPeriodic::Start() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_thread.joinable()) return;
  m_stop = false;
  m_thread = std::thread([this] {
    std::unique_lock<std::mutex> held(m_lock);
    // False means the period ran out, so the first step comes one period after Start, and a
    // spurious wake-up does not bring it forward.
    while (!m_wake.wait_for(held, m_period, [this] { return m_stop; })) {
      held.unlock();
      m_step();
      held.lock();
    }
  });
}

bool SmPeriodic::Stop() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stop = true;
    thread = std::move(m_thread);
  }
  m_wake.notify_all();
  if (!thread.joinable()) return false;
  // Waits for a step in progress, so Stop must not be called from the step itself.
  thread.join();
  return true;
}

}  // namespace sm
