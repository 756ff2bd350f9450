// RkEventTimer.h: event timer with GUID item ids.
#ifndef ZT_SYSTEM_RKEVENTTIMER_H
#define ZT_SYSTEM_RKEVENTTIMER_H

#include "System/RkGuid.h"
#include "System/ZtEventTimerCore.h"

namespace RK_EVENT_TIMER {
/// An item of CRkEventTimer, keyed by a GUID (the empty GUID stands for none).
typedef CZtEtItem<CRkGuid, const CRkGuid&, long> CItem;
}  // namespace RK_EVENT_TIMER

extern template class CZtEventTimerCore<RK_EVENT_TIMER::CItem>;

/// A timer thread with GUID-keyed items, periodic or one-shot, fired in
/// priority order (see CZtEventTimerCore).
class CRkEventTimer : public CZtEventTimerCore<RK_EVENT_TIMER::CItem> {
 public:
  CRkEventTimer();
  ~CRkEventTimer() override;
};

#endif
