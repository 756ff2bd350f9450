// Timer.cpp: the timer of a reference clock.
#include "Timer.h"

#include "FrameworkInternal.h"
#include "RkCore/RkUuid.h"
#include "SystemClock.h"

#include <ace/Guard_T.h>

namespace MPF {

// Wraps one clock timer at a time: SetTimer keeps the id the clock returns, and CancelTimer or the
// destructor passes that id back to cancel it. The id and the clock reference are shared state
// guarded by m_lock, with -1 meaning that no id is stored. Initialize has to come before SetTimer,
// which calls straight through m_clock.
Timer::Timer() : BaseObject("MPF::Timer") {}

Timer::~Timer() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_lock);
  if (m_clock && m_timerId != -1) {
    // An exception leaving a destructor would end the program, so a failed cancel is only logged.
    try {
      m_clock->CancelTimer(m_timerId);
    } catch (const RK_BASE::RkException&) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_WARNING,
                          "[WARNING] An error occurred canceling the timer from the destructor!\n");
    }
  }
  // Released last, because the cancel above still needs the clock.
  m_clock.RawPtrRelease();
}

void Timer::Initialize(SystemClock* clock) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_lock);
  m_clock.RawPtrAssign(clock, 1);
}

int Timer::AddRef() { return BaseObject::AddRef(); }

int Timer::Release() { return BaseObject::Release(); }

int Timer::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_FW_THROW(F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  if (id == ITimer::Uuid()) {
    AddRef();
    *out = static_cast<ITimer*>(this);
    return 1;
  }
  if (id == IObjectInfo::Uuid()) {
    AddRef();
    *out = static_cast<IObjectInfo*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID Timer::GetClassId() { return kClsIdTimer; }

void Timer::SetTimer(unsigned long long interval, int oneShot, ITimerSink* sink, void* context) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_lock);
  m_timerId = m_clock->SetTimer(interval, oneShot, sink, context);
}

void Timer::CancelTimer() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_lock);
  if (m_timerId == -1) return;
  m_clock->CancelTimer(m_timerId);
  // Cleared only after the clock call returns: if that throws, the id stays and the destructor
  // tries again.
  m_timerId = -1;
}

IReferenceClock* Timer::GetReferenceClock() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_lock);
  void* out = nullptr;
  // On success the reference added by the query passes to the caller.
  if (!m_clock || !m_clock->QueryInterface(IReferenceClock::Uuid(), &out)) return nullptr;
  return static_cast<IReferenceClock*>(out);
}

_OBJECT_TYPE Timer::GetType() { return {OBJCLS_SERVICE, OBJSUBCLS_TIMER, GetClassId()}; }

std::string Timer::GetName() { return "MPF::Timer"; }

}  // namespace MPF
