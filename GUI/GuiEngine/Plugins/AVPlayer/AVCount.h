// AVCount.h: the reference count of the player's objects, which delete themselves at 0.
#ifndef ZT_AVPLAYER_AVCOUNT_H
#define ZT_AVPLAYER_AVCOUNT_H

#include "System/ZtPlugin.h"

/// CRefCnt with its release-to-zero test public, so that an object holding one deletes itself
/// exactly once, on the call that took the count to 0.
class CAVCount : public CRefCnt {
 public:
  using CRefCnt::CountRelease;
};

/// AddRef and Release of an interface over a CAVCount member `m_count`; the last release deletes.
#define ZT_AVPLAYER_COUNTED                                          \
  RK_INT32 AddRef(RK_INT32 n) override { return m_count.AddRef(n); } \
  RK_INT32 Release(RK_INT32 n) override {                            \
    bool zero = false;                                               \
    const RK_INT32 count = m_count.CountRelease(n, &zero);           \
    if (zero) delete this;                                           \
    return count;                                                    \
  }

#endif
