// ITimerSink.h: the callback a reference clock's timer calls on the clock's timer thread.
#ifndef MPF_SDK_ITIMERSINK_H
#define MPF_SDK_ITIMERSINK_H

#include "MPF/SDK/IRkUnknown.h"

namespace MPF {

/// Implemented by whoever arms a timer. Notify runs on the clock's own thread, one sink at
/// a time, while the clock holds its scheduling lock: a slow sink delays every other timer
/// of that clock.
class MEDIAFLOWSDK_EXPORT ITimerSink : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("7200B285-9A02-4789-9BDC-C3C72A0B00DF");
    return kId;
  }

  /// `context` is the value given when the timer was armed.
  virtual void Notify(void* context) = 0;
};

}  // namespace MPF

#endif
