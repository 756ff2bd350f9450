// Timer.h: the timer a reference clock hands out: one clock timer at a time, cancelled with it.
#ifndef MPF_FRAMEWORK_SOURCE_TIMER_H
#define MPF_FRAMEWORK_SOURCE_TIMER_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/ITimer.h"
#include "MPF/SDK/RkAutoRef.h"

#include <ace/Recursive_Thread_Mutex.h>

namespace MPF {

class SystemClock;

inline constexpr _RK_UUID kClsIdTimer = MPF_SDK::MakeUuid("E4793F3E-08E2-4A6B-804D-C494B99E0F3E");

/// Holds the id of the clock timer it set last. Its operations hold the timer lock while
/// they call the clock, so a sink's Notify (which runs with the clock's scheduling lock)
/// may call SetTimer or CancelTimer on a timer only while no other thread is inside an
/// operation of that same timer: the two locks would be taken in opposite orders.
class Timer : public MPF_SDK::BaseObject, public ITimer, public IObjectInfo {
 public:
  Timer();
  /// Cancels the stored timer (a failure is logged at WARNING) and releases the clock.
  ~Timer() override;

  /// Takes a reference on the clock; called once by the clock before handing it out.
  void Initialize(SystemClock* clock);

  int AddRef() override;
  int Release() override;
  /// A null `out` raises -2 "Null pointer passed to QueryInterface".
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  /// A timer set before keeps running and can no longer be cancelled here; the clock's
  /// errors leave the stored id unchanged.
  void SetTimer(unsigned long long interval, int oneShot, ITimerSink* sink, void* context) override;
  void CancelTimer() override;
  IReferenceClock* GetReferenceClock() override;

  _OBJECT_TYPE GetType() override;
  std::string GetName() override;

 private:
  RkAutoRef<SystemClock> m_clock;
  long m_timerId = -1;
  ACE_Recursive_Thread_Mutex m_lock;
};

}  // namespace MPF

#endif
