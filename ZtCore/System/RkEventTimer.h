// RkEventTimer.h: event timer with GUID item ids.
#ifndef ZT_SYSTEM_RKEVENTTIMER_H
#define ZT_SYSTEM_RKEVENTTIMER_H

#include "System/RkGuid.h"
#include "System/ZtEventTimerCore.h"
#include "ZtRuntimeExport.h"

namespace RK_EVENT_TIMER {
/// An item of CRkEventTimer, keyed by a GUID (the empty GUID stands for none).
typedef CZtEtItem<CRkGuid, const CRkGuid&, long> CItem;
}  // namespace RK_EVENT_TIMER

extern template class ZTRUNTIME_EXPORT CZtEventTimerCore<RK_EVENT_TIMER::CItem>;

/// A timer thread with GUID-keyed items, periodic or one-shot, fired in
/// priority order (see CZtEventTimerCore).
class ZTRUNTIME_EXPORT CRkEventTimer : public CZtEventTimerCore<RK_EVENT_TIMER::CItem> {
 public:
  CRkEventTimer();
  ~CRkEventTimer() override;
};

#endif
