// IReferenceClock.h: the framework's reference clock, its timers and the sink a timer calls.
#ifndef MPF_SDK_IREFERENCECLOCK_H
#define MPF_SDK_IREFERENCECLOCK_H

#include "MPF/SDK/IRkUnknown.h"

namespace MPF {

class ITimer;

/// Called on the clock's timer thread with the context given to ITimer::SetTimer.
class MEDIAFLOWSDK_EXPORT ITimerSink : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("7200B285-9A02-4789-9BDC-C3C72A0B00DF");
    return kId;
  }

  virtual void Notify(void* context) = 0;
};

/// Time in 100-nanosecond ticks that never runs backwards.
class MEDIAFLOWSDK_EXPORT IReferenceClock : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("44400413-E557-41FA-AEAD-BFFB355BEE69");
    return kId;
  }

  virtual unsigned long long GetTime() = 0;
  /// A new timer bound to this clock, with a reference for the caller.
  virtual ITimer* CreateTimer() = 0;
};

/// One scheduled call of a sink, once or periodically, on the clock's timer thread.
class MEDIAFLOWSDK_EXPORT ITimer : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("BEA59AAC-8F70-4620-BCB5-07E30D2D8AE4");
    return kId;
  }

  /// `period` in 100-nanosecond ticks; `oneShot` 0 repeats every period. The clock holds
  /// a reference on `sink` while the timer is armed.
  virtual void SetTimer(unsigned long long period, int oneShot, ITimerSink* sink, void* context) = 0;
  /// After it returns the sink is not called again.
  virtual void CancelTimer() = 0;
  /// The clock, with a reference for the caller.
  virtual IReferenceClock* GetReferenceClock() = 0;
};

}  // namespace MPF

#endif
