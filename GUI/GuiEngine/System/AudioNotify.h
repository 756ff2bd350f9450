// AudioNotify.h: the counted event client an audio consumer is to the plug-ins that feed it.
#ifndef ZT_GUIENGINE_AUDIONOTIFY_H
#define ZT_GUIENGINE_AUDIONOTIFY_H

#include "System/RkTypes.h"
#include "System/ZtComm.h"
#include "System/ZtPlugin.h"

/// An IZtComm client with a reference count of its own (1 after construction). Release deletes
/// the object at 0, so an owner that deletes the object itself must never release it as well.
class CAudioNotify : public IZtComm, public CRefCnt {
 public:
  CAudioNotify() = default;
  RK_INT32 Release(RK_INT32 n) override {
    bool reachedZero = false;
    const RK_INT32 count = CountRelease(n, &reachedZero);
    if (reachedZero) delete this;
    return count;
  }
};

#endif
