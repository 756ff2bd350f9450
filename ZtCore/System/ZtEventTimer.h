// ZtEventTimer.h: event timer with integer item ids (0 stands for none).
#ifndef ZT_SYSTEM_ZTEVENTTIMER_H
#define ZT_SYSTEM_ZTEVENTTIMER_H

#include "System/ZtEventTimerCore.h"

/// An item of CZtEventTimer<T>: integer id, priority, interval and fire time of type T.
template <class T>
using CZtEventTimerItem = CZtEtItem<unsigned int, unsigned int, T>;

/// A timer thread with integer-keyed items, periodic or one-shot, fired in
/// priority order; `T` is the type of intervals and fire times (`long`).
/// Behaves as CRkEventTimer (see CZtEventTimerCore).
template <class T>
class CZtEventTimer : public CZtEventTimerCore<CZtEventTimerItem<T>> {
 public:
  CZtEventTimer() {}
};

#endif
