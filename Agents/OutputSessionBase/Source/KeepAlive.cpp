// KeepAlive.cpp: the output agents' session registry, its refresh pass, the shared timer and its clock.
#include "System/MediaOutputAgent.h"

#include "System/RkException.h"

#include <pthread.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <exception>

namespace {

std::atomic<KeepAliveClock*> installedClock{nullptr};

constexpr unsigned int kItem = 1;
constexpr long kPeriod = 600;
// Refreshes go this long before a session's interval runs out.
constexpr std::int64_t kAhead = 300;
constexpr std::int64_t kRetry = 60;
// The fourth failure in a row drops the session.
constexpr std::int32_t kFailuresKept = 2;
// A refresh blocked in its send ends within its time-out of 15 s.
constexpr auto kThreadEndWait = std::chrono::seconds(20);

}  // namespace

// ---- clock --------------------------------------------------------------------------

KeepAliveClock::~KeepAliveClock() = default;

void KeepAliveClock::Install(KeepAliveClock* clock) { installedClock.store(clock); }

long KeepAliveClock::Current() {
  KeepAliveClock* clock = installedClock.load();
  return clock != nullptr ? clock->Now() : static_cast<long>(time(nullptr));
}

// ---- timer --------------------------------------------------------------------------

CMediaOutputAgentEventTimer::CMediaOutputAgentEventTimer() = default;

CMediaOutputAgentEventTimer::~CMediaOutputAgentEventTimer() {
  // The hooks are this class's: stop here. A thread that detached itself
  // still runs code of this library until it ends.
  EtStop();
  std::unique_lock<std::mutex> lock(m_endLock);
  m_ended.wait_for(lock, kThreadEndWait, [&] { return m_running == 0; });
}

void CMediaOutputAgentEventTimer::EtTimerThreadSafeStop() {
  pthread_mutex_lock(EtGetLock());
  const unsigned long thread = EtStopLockedSendSignal();
  pthread_mutex_unlock(EtGetLock());
  // Joins, or detaches when the pass released the last agent on this thread.
  if (thread != 0) EtStopUnlockedWait(thread);
}

long CMediaOutputAgentEventTimer::EtCurTime(int forFireTimes) const {
  const long now = KeepAliveClock::Current();
  if (forFireTimes != 0) m_lastScan.store(now);
  return now;
}

bool CMediaOutputAgentEventTimer::EtEventNextWait(long seconds) {
  KeepAliveClock* clock = installedClock.load();
  if (clock == nullptr) return CZtEventTimer<long>::EtEventNextWait(seconds);
  return clock->WaitUntil(m_lastScan.load() + (seconds != 0 ? seconds : EtInfiniteWaitTime()), *this);
}

bool CMediaOutputAgentEventTimer::EtCreateThread(unsigned long& thread) {
  {
    std::lock_guard<std::mutex> lock(m_endLock);
    ++m_running;
  }
  if (pthread_create(reinterpret_cast<pthread_t*>(&thread), nullptr, &ThreadEntry, this) == 0) return true;
  std::lock_guard<std::mutex> lock(m_endLock);
  --m_running;
  m_ended.notify_all();
  return false;
}

void* CMediaOutputAgentEventTimer::ThreadEntry(void* timer) {
  CMediaOutputAgentEventTimer* self = static_cast<CMediaOutputAgentEventTimer*>(timer);
  EtThreadEntryPoint(self);
  std::lock_guard<std::mutex> lock(self->m_endLock);
  --self->m_running;
  self->m_ended.notify_all();
  return nullptr;
}

int CMediaOutputAgentEventTimer::RunningThreads() {
  std::lock_guard<std::mutex> lock(m_endLock);
  return m_running;
}

// ---- process-wide state --------------------------------------------------------------

// The registry is made before the timer and so outlives it: the timer's
// thread ends before the registry goes, which drops its entries without
// releasing their agents.
MutexMap<std::string, MediaOutputAgent::SessionTimeoutPair> MediaOutputAgent::activeSessions;
CMediaOutputAgentEventTimer MediaOutputAgent::eventTimer;
int MediaOutputAgent::instanceCount = 0;
ZtMutex MediaOutputAgent::instanceCountMutex(1);

void MediaOutputAgent::IncrementInstanceCount() {
  CZtMutexAutoLock lock(&instanceCountMutex);
  if (instanceCount++ != 0) return;
  long fireTime = 0;
  if (!eventTimer.EtIsDefined(kItem, &fireTime) || fireTime == 0) {
    eventTimer.EtDefine(kItem, &MediaOutputAgent::OnRefreshSessionsEntry, kPeriod, 1, nullptr);
    eventTimer.EtStart(1);
    eventTimer.EtDisable(kItem);
  }
}

void MediaOutputAgent::DecrementInstanceCount() {
  CZtMutexAutoLock lock(&instanceCountMutex);
  if (instanceCount-- != 1) return;
  eventTimer.EtDisable(kItem);
  eventTimer.EtTimerThreadSafeStop();
}

void MediaOutputAgent::CleanUp() {
  CZtMutexAutoLock lock(&instanceCountMutex);
  if (instanceCount == 0) return;
  eventTimer.EtDisable(kItem);
  eventTimer.EtTimerThreadSafeStop();
  instanceCount = 0;
}

std::string MediaOutputAgent::KeyOf(const std::string& sessionId, MediaOutputAgent* agent) {
  char address[32];
  std::snprintf(address, sizeof address, "%" PRIuPTR, reinterpret_cast<std::uintptr_t>(agent));
  return sessionId + agent->GetControlURL() + address;
}

void MediaOutputAgent::RegisterSession(std::string sessionId, MediaOutputAgent* agent) {
  CZtMutexAutoLock lock(activeSessions.GetLock());
  const std::string key = KeyOf(sessionId, agent);
  if (activeSessions.HasKey(key) != 0) {
    ++activeSessions.GetKeyValueByRef(key).m_registrations;
    return;
  }
  const long now = KeepAliveClock::Current();
  SessionTimeoutPair entry;
  entry.m_sessionId = sessionId;
  entry.m_agent = agent;
  entry.m_nextRefresh = static_cast<std::int64_t>(now) + agent->m_refreshInterval.load() - kAhead;
  entry.m_registrations = 1;
  activeSessions.SetKeyValue(key, entry);
  agent->AddRef(1);
  // Fires at once; the pass then sleeps until the earliest refresh.
  eventTimer.EtSetFireTimeAux(kItem, now, 0, nullptr);
}

void MediaOutputAgent::UnregisterSession(std::string sessionId, MediaOutputAgent* agent) {
  CZtMutexAutoLock lock(activeSessions.GetLock());
  const std::string key = KeyOf(sessionId, agent);
  if (activeSessions.HasKey(key) == 0) return;
  SessionTimeoutPair& entry = activeSessions.GetKeyValueByRef(key);
  if (entry.m_agent == nullptr || --entry.m_registrations > 0) return;
  MediaOutputAgent* owner = entry.m_agent;
  activeSessions.RemoveKey(key);
  // May be the agent's last reference: its destructor then runs here.
  owner->Release(-1);
}

void MediaOutputAgent::OnRefreshSessionsEntry(unsigned int id, void* context) {
  CZtMutexAutoLock lock(activeSessions.GetLock());
  for (auto it = activeSessions.First(); it != activeSessions.Last(); ++it) {
    SessionTimeoutPair& entry = it->second;
    const long now = KeepAliveClock::Current();
    if (entry.m_agent == nullptr || entry.m_nextRefresh >= now) continue;
    const std::uint32_t interval = entry.m_agent->m_refreshInterval.load();
    entry.m_nextRefresh = static_cast<std::int64_t>(now) + interval - kAhead;
    try {
      entry.m_agent->RefreshSessionSync(entry.m_sessionId.c_str(), interval);
      entry.m_failures = 0;
    } catch (const CRkException&) {
      if (entry.m_failures > kFailuresKept) {
        // The entry (and maybe the agent) goes: nothing of it is used after.
        UnregisterSession(entry.m_sessionId, entry.m_agent);
      } else {
        ++entry.m_failures;
        entry.m_nextRefresh = static_cast<std::int64_t>(now) + kRetry;
      }
      break;
    } catch (...) {
      // Refreshed again after the usual interval.
    }
  }
  if (activeSessions.Size() == 0) {
    eventTimer.EtDisable(kItem);
    return;
  }
  std::int64_t earliest = 0;
  for (auto it = activeSessions.First(); it != activeSessions.Last(); ++it) {
    if (earliest == 0 || it->second.m_nextRefresh < earliest) earliest = it->second.m_nextRefresh;
  }
  if (earliest <= 0) return;
  // A session is refreshed once the clock has passed its time: woken at
  // that very second the pass would find nothing due and, armed for the
  // same second again, fire at once over and over. A time already past
  // fires at once, so a pass that ended early carries on.
  const long now = KeepAliveClock::Current();
  if (earliest >= now) ++earliest;
  eventTimer.EtSetFireTimeAux(kItem, static_cast<long>(earliest), 0, nullptr);
}
