// SystemClock.h: the framework's reference clock: a time that never runs backwards, and its timer thread.
#ifndef MPF_FRAMEWORK_SOURCE_SYSTEMCLOCK_H
#define MPF_FRAMEWORK_SOURCE_SYSTEMCLOCK_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/ITimerSink.h"
#include "MPF/SDK/RkAutoRef.h"

#include <ace/Event_Handler.h>
#include <ace/Recursive_Thread_Mutex.h>
#include <ace/Timer_Heap.h>
#include <ace/Timer_Queue_Adapters.h>

#include <cstdint>
#include <map>
#include <memory>

namespace MPF {

class SystemClock;

namespace SYSTEM_CLOCK {

/// What one scheduled timer calls: the sink (held with a reference) and its context.
struct TimerArgs {
  TimerArgs(ITimerSink* timerSink, void* timerContext, int timerOneShot, bool timerRepeats)
      : sink(timerSink, 1), context(timerContext), oneShot(timerOneShot), repeats(timerRepeats) {}
  virtual ~TimerArgs() = default;

  RkAutoRef<ITimerSink> sink;
  void* context;
  int oneShot;
  /// False when the heap drops the timer after it fires (one-shot, or a period under
  /// one millisecond, which has no repeat interval).
  bool repeats;
};

/// The one event handler under which every timer of a clock is scheduled.
class TimerHandler : public ACE_Event_Handler {
 public:
  explicit TimerHandler(SystemClock* clock) : m_clock(clock) {}
  int handle_timeout(const ACE_Time_Value& now, const void* act) override;

 private:
  SystemClock* m_clock;
};

}  // namespace SYSTEM_CLOCK

/// 100 ns ticks since 1970 from the time of day, plus a skew that only grows, so that a
/// step back of the time of day holds the clock instead of running it backwards; a step
/// forward passes through. Timers run on the clock's own thread, their sinks one at a
/// time with the scheduling lock held: SetTimer and CancelTimer from another thread wait
/// for a running Notify, and once CancelTimer returns that sink is not called again.
/// The clock outlives its timers (each holds a reference).
class SystemClock : public MPF_SDK::BaseObject, public IReferenceClock, public IObjectInfo {
 public:
  /// The time of day the clock reads; replaceable so that steps can be tested.
  typedef ACE_Time_Value (*TimeSource)();

  /// The timer thread starts with the first timer set.
  SystemClock();
  /// Stops and joins the timer thread first, if one started; timers still scheduled are
  /// dropped without calling their sinks, which are released.
  ~SystemClock() override;

  int AddRef() override;
  int Release() override;
  /// A null `out` raises -2 "Null pointer passed to QueryInterface".
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  unsigned long long GetTime() override;
  /// A new timer of this clock; -20 when it cannot be allocated.
  ITimer* CreateTimer() override;

  _OBJECT_TYPE GetType() override;
  std::string GetName() override;

  /// Schedules a timer and returns its id, which is never handed out again. A null sink
  /// raises -2, a refusal of the timer queue -44.
  long SetTimer(unsigned long long interval, int oneShot, ITimerSink* sink, void* context);
  /// Cancels a scheduled timer; -1, and an id no longer scheduled, do nothing.
  void CancelTimer(long id);

  void SetTimeSource(TimeSource source);

 private:
  friend class SYSTEM_CLOCK::TimerHandler;
  typedef ACE_Thread_Timer_Queue_Adapter<ACE_Timer_Heap> Adapter;

  void Fire(long id);

  ACE_Recursive_Thread_Mutex m_clockLock;
  // Declared before the adapter: the adapter's queue still reaches the handler when it
  // is destroyed.
  SYSTEM_CLOCK::TimerHandler m_handler;
  Adapter m_adapter;
  bool m_threadStarted = false;  // guarded by the adapter's mutex
  int m_started = 0;
  unsigned long long m_lastTime = 0;
  long long m_totalSkew = 0;
  TimeSource m_timeSource;
  // The live timers by the clock's own ids, guarded by the adapter's mutex: the heap
  // hands its ids out again, so a stale id must not reach another timer.
  std::map<long, std::pair<long, std::unique_ptr<SYSTEM_CLOCK::TimerArgs>>> m_timers;
  long m_nextId = 0;
};

}  // namespace MPF

#endif
