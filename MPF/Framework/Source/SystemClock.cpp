// SystemClock.cpp: the reference clock's time, its timer thread and its timers.
#include "SystemClock.h"

#include "FrameworkInternal.h"
#include "MPF/Framework/MediaFlow.h"
#include "RkCore/RkUuid.h"
#include "Timer.h"

#include <ace/Guard_T.h>
#include <ace/OS_NS_sys_time.h>

#include <cerrno>
#include <new>

namespace MPF {

namespace {

ACE_Time_Value TimeOfDay() { return ACE_OS::gettimeofday(); }

}  // namespace

int SYSTEM_CLOCK::TimerHandler::handle_timeout(const ACE_Time_Value&, const void* act) {
  m_clock->Fire(static_cast<long>(reinterpret_cast<intptr_t>(act)));
  return 0;
}

// The timer thread starts with the first timer: a pipeline makes a clock whenever it is
// built, and most never set a timer, so that starting and joining a thread there would
// make every build and release wait for the scheduler.
SystemClock::SystemClock() : BaseObject("MPF::SystemClock"), m_handler(this), m_timeSource(&TimeOfDay) {}

SystemClock::~SystemClock() {
  if (m_threadStarted) {
    m_adapter.deactivate();
    m_adapter.wait();
  }
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_adapter.mutex());
  for (auto& timer : m_timers) m_adapter.cancel(timer.second.first);
  m_timers.clear();
}

int SystemClock::AddRef() { return BaseObject::AddRef(); }

int SystemClock::Release() { return BaseObject::Release(); }

int SystemClock::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_FW_THROW(F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  if (id == IReferenceClock::Uuid()) {
    AddRef();
    *out = static_cast<IReferenceClock*>(this);
    return 1;
  }
  if (id == IObjectInfo::Uuid()) {
    AddRef();
    *out = static_cast<IObjectInfo*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID SystemClock::GetClassId() { return kClsIdDefaultSystemClock; }

_OBJECT_TYPE SystemClock::GetType() { return {OBJCLS_SERVICE, OBJSUBCLS_REFERENCE_CLOCK, GetClassId()}; }

std::string SystemClock::GetName() { return "MPF::SystemClock"; }

void SystemClock::SetTimeSource(TimeSource source) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_clockLock);
  m_timeSource = source ? source : &TimeOfDay;
}

unsigned long long SystemClock::GetTime() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_clockLock);
  const ACE_Time_Value now = m_timeSource();
  const unsigned long long raw = static_cast<unsigned long long>(now.sec()) * 10000000ULL +
                                 static_cast<unsigned long long>(now.usec()) * 10ULL;
  unsigned long long result = raw;
  if (m_started) {
    const unsigned long long adjusted = raw + static_cast<unsigned long long>(m_totalSkew);
    if (adjusted < m_lastTime) {
      const unsigned long long delta = m_lastTime - adjusted;
      m_totalSkew += static_cast<long long>(delta);
      MPF_SDK::Log::Write(
          MPF_SDK::LOGLEVEL_INFO,
          "[INFO] <SYSTEM_CLOCK> Hardware clock ticked backwards. Delta: %i, Total skew: %i\n",
          static_cast<int>(static_cast<uint32_t>(delta)),
          static_cast<int>(static_cast<uint32_t>(m_totalSkew)));
      result = m_lastTime;
    } else {
      result = adjusted;
    }
  }
  m_started = 1;
  m_lastTime = result;
  return result;
}

ITimer* SystemClock::CreateTimer() {
  RkAutoRef<Timer> timer(new (std::nothrow) Timer(), 0);
  if (!timer) MPF_FW_THROW_NOMEM("Failed to create a new timer object.");
  timer->Initialize(this);
  return static_cast<ITimer*>(timer.Detach());
}

long SystemClock::SetTimer(unsigned long long interval, int oneShot, ITimerSink* sink, void* context) {
  if (!sink) MPF_FW_THROW(F_NULL_POINTER, "The time sink pointer passed to SetTimer is NULL.");
  const unsigned long long ms = interval / 10000ULL;
  const bool repeats = oneShot == 0 && ms != 0;
  std::unique_ptr<SYSTEM_CLOCK::TimerArgs> args(new (std::nothrow)
                                                    SYSTEM_CLOCK::TimerArgs(sink, context, oneShot, repeats));
  if (!args) MPF_FW_THROW_NOMEM("Failed to allocate a new TimerArgs object.");
  const ACE_Time_Value delay(static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000));
  const ACE_Time_Value period = repeats ? delay : ACE_Time_Value::zero;
  // The expiry comes from the time of day, without the clock's skew.
  const ACE_Time_Value first = m_adapter.timer_queue()->gettimeofday() + delay;
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_adapter.mutex());
  if (!guard.locked()) MPF_FW_THROW(F_TIMER_SCHEDULE, "An error occurred scheduling the timer in SetTimer.");
  if (!m_threadStarted) {
    if (m_adapter.activate(THR_NEW_LWP | THR_JOINABLE) == -1)
      MPF_FW_THROW(F_TIMER_SCHEDULE, "An error occurred scheduling the timer in SetTimer.");
    m_threadStarted = true;
  }
  const long id = m_nextId;
  const long aceId =
      m_adapter.schedule(&m_handler, reinterpret_cast<const void*>(static_cast<intptr_t>(id)), first, period);
  if (aceId == -1) MPF_FW_THROW(F_TIMER_SCHEDULE, "An error occurred scheduling the timer in SetTimer.");
  try {
    m_timers.emplace(id, std::make_pair(aceId, std::move(args)));
  } catch (const std::exception&) {
    m_adapter.cancel(aceId);
    MPF_FW_THROW(F_TIMER_SCHEDULE, "An error occurred scheduling the timer in SetTimer.");
  }
  ++m_nextId;
  return id;
}

void SystemClock::CancelTimer(long id) {
  if (id == -1) return;
  std::unique_ptr<SYSTEM_CLOCK::TimerArgs> args;
  {
    ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_adapter.mutex());
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    m_adapter.cancel(it->second.first);
    args = std::move(it->second.second);
    m_timers.erase(it);
  }
  // Released outside the scheduling lock: the sink's last reference may go here.
}

void SystemClock::Fire(long id) {
  // ACE gives up its locks while it dispatches; the sinks run with the scheduling lock
  // held so that a cancel from another thread waits for a running Notify and none
  // follows it.
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_adapter.mutex());
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return;  // cancelled after the heap let it go
  std::unique_ptr<SYSTEM_CLOCK::TimerArgs> dropped;
  // The sink may cancel its own timer from Notify, which deletes the arguments.
  RkAutoRef<ITimerSink> sink = it->second.second->sink;
  void* context = it->second.second->context;
  if (!it->second.second->repeats) {
    dropped = std::move(it->second.second);
    m_timers.erase(it);
  }
  try {
    sink->Notify(context);
  } catch (...) {
    // A sink's failure must not end the clock's thread; the sink reports its own errors.
  }
}

}  // namespace MPF
