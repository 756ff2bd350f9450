// SmLapse.cpp: the registry's lapse thread.
#include "System/SmLapse.h"

#include "System/RkException.h"
#include "System/SmRegistry.h"
#include "System/ZtOS.h"

#include <utility>

namespace sm {

SmLapseTimer::SmLapseTimer(std::shared_ptr<SmRegistry> registry, Clock clock,
                           std::chrono::milliseconds period)
    : m_registry(std::move(registry)), m_clock(std::move(clock)), m_ticker(period, [this] { Check(); }) {}

SmLapseTimer::~SmLapseTimer() { Stop(); }

void SmLapseTimer::Start() { m_ticker.Start(); }

void SmLapseTimer::Stop() {
  m_ticker.Stop();
  // The renewals since the last check, so that a stop loses none.
  try {
    m_registry->WriteRenewals();
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  }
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
