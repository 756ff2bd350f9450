// SmLapse.cpp: the registry's lapse thread.
#include "System/SmLapse.h"

#include "System/RkException.h"
#include "System/SmRegistry.h"
#include "System/ZtOS.h"

#include <utility>

namespace sm {

// Runs the registry's Lapse once per period on a thread that Start creates and Stop joins. m_lock
// guards the stop flag and the thread handle, but is released around Check, so Stop can set the
// flag while a check is running.
SmLapseTimer::SmLapseTimer(std::shared_ptr<SmRegistry> registry, Clock clock,
                           std::chrono::milliseconds period)
    : m_registry(std::move(registry)), m_clock(std::move(clock)), m_period(period) {}

SmLapseTimer::~SmLapseTimer() { Stop(); }

void SmLapseTimer::Start() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_thread.joinable()) return;
  m_stop = false;
  m_thread = std::thread([this] {
    std::unique_lock<std::mutex> held(m_lock);
    while (!m_wake.wait_for(held, m_period, [this] { return m_stop; })) {
      held.unlock();
      Check();
      held.lock();
    }
  });
}

void SmLapseTimer::Stop() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stop = true;
    thread = std::move(m_thread);
  }
  m_wake.notify_all();
  // Joins with m_lock released, because the thread must take it again before it can see m_stop and
  // end.
  if (thread.joinable()) thread.join();
}

int SmLapseTimer::Check() {
  try {
    return m_registry->Lapse(m_clock());
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    return 0;
  }
}

}  // namespace sm
