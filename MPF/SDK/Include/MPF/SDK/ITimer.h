// ITimer.h: a timer of a reference clock: calls a sink once after a delay or periodically.
#ifndef MPF_SDK_ITIMER_H
#define MPF_SDK_ITIMER_H

#include "MPF/SDK/IRkUnknown.h"
#include "MPF/SDK/ITimerSink.h"

namespace MPF {

class IReferenceClock;

/// Holds the clock timer it armed last; cancelling or destroying it cancels that one.
class MEDIAFLOWSDK_EXPORT ITimer : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("BEA59AAC-8F70-4620-BCB5-07E30D2D8AE4");
    return kId;
  }

  /// Arms a clock timer: first after `interval` (100 ns ticks, taken in whole
  /// milliseconds), then every interval unless `oneShot` is nonzero. A timer armed
  /// before keeps running and can no longer be cancelled here. A null sink raises -2.
  virtual void SetTimer(unsigned long long interval, int oneShot, ITimerSink* sink, void* context) = 0;
  /// Cancels the timer armed last; once it returns, that sink is not called again.
  virtual void CancelTimer() = 0;
  /// The clock that made the timer, with a reference for the caller.
  virtual IReferenceClock* GetReferenceClock() = 0;
};

}  // namespace MPF

#endif
