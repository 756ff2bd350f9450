// IReferenceClock.h: the time base of pipelines and media objects, and the maker of their timers.
#ifndef MPF_SDK_IREFERENCECLOCK_H
#define MPF_SDK_IREFERENCECLOCK_H

#include "MPF/SDK/IRkUnknown.h"
#include "MPF/SDK/ITimer.h"

namespace MPF {

class MEDIAFLOWSDK_EXPORT IReferenceClock : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("44400413-E557-41FA-AEAD-BFFB355BEE69");
    return kId;
  }

  /// 100 ns ticks since 1970, never decreasing even when the time of day is set back.
  virtual unsigned long long GetTime() = 0;
  /// A new timer of this clock, with a reference for the caller.
  virtual ITimer* CreateTimer() = 0;
};

}  // namespace MPF

#endif
