// RkWatchdogStrober.h: software watchdog: periodic strobe ticks and contexts that must check in.
#ifndef ZT_SYSTEM_RKWATCHDOGSTROBER_H
#define ZT_SYSTEM_RKWATCHDOGSTROBER_H

#include "System/RkEventTimer.h"
#include "System/RkGuid.h"
#include "ZtRuntimeExport.h"

#include <map>

class CRkException;

namespace RK_WATCHDOG_STROBER {
/// One watched context with the statistics of the times between its check-ins
/// (-1: no sample yet).
class ZTRUNTIME_EXPORT CRkContext {
 public:
  CRkContext();

  /// Sets the last touch time and the four elapsed statistics to -1.
  void ClearStats();

  int IsEnabled() const { return m_enabled; }
  const CRkGuid& GetId() const { return m_id; }
  long GetLastTouchTime() const { return m_lastTouch; }
  long GetExpireSecs() const { return m_expireSecs; }
  long GetAutoStrobeSecs() const { return m_autoStrobeSecs; }
  long GetLastElapsedSecs() const { return m_lastElapsed; }
  long GetMinElapsedSecs() const { return m_minElapsed; }
  long GetMaxElapsedSecs() const { return m_maxElapsed; }
  long GetAvgElapsedSecs() const { return m_avgElapsed; }

  CRkGuid m_id;
  int m_enabled;
  long m_lastTouch;
  long m_expireSecs;
  long m_autoStrobeSecs;
  long m_lastElapsed;
  long m_minElapsed;
  long m_maxElapsed;
  long m_avgElapsed;
};
}  // namespace RK_WATCHDOG_STROBER

/// A software watchdog on an event timer. After `Start` the callback runs
/// once per period (the strobe tick) while it answers non-zero; a registered,
/// enabled context that goes longer than its expire seconds without a
/// `Strobe` is reported to the same callback every expire seconds until it
/// checks in. A callback that answers 0 or throws stops the ticks and every
/// later expiry report. Callbacks run on the timer thread without the lock,
/// with copies of the contexts; `Stop` must not be called from a callback.
class ZTRUNTIME_EXPORT CRkWatchdogStrober : private CRkEventTimer {
 public:
  typedef int (*CALLBACK)(void* context, RK_WATCHDOG_STROBER::CRkContext* watched, int isStats);
  typedef std::map<CRkGuid, RK_WATCHDOG_STROBER::CRkContext> CONTEXTS;

  /// The empty GUID: all contexts in ClearStats and CheckStats; no context id.
  static const CRkGuid WDS_INVALID;
  /// Id of the strobe-tick timer item; no context id.
  static const CRkGuid WDS_STROBER;

  CRkWatchdogStrober();
  ~CRkWatchdogStrober() override;

  bool Start(long period, CALLBACK callback, void* context);
  void Stop();

  /// Throws CRkException (-21) when the context can't be stored.
  bool RegContext(const CRkGuid& id, long expireSecs, int enabled);
  bool UnregContext(const CRkGuid& id);
  void UnregAllContexts();
  bool Enable(const CRkGuid& id, long expireSecs);
  bool Disable(const CRkGuid& id);
  bool Strobe(const CRkGuid& id);
  bool AutoStrobe(const CRkGuid& id, long seconds);
  bool IsContextId(const CRkGuid& id);
  bool ClearStats(const CRkGuid& id);
  /// Reports statistics (third callback argument 1) of one or all contexts.
  /// Throws CRkException (-21) when the contexts can't be copied.
  bool CheckStats(const CRkGuid& id);
  void SetAvgWeight(unsigned int weight);
  int SafeCallback(CALLBACK callback, void* context, RK_WATCHDOG_STROBER::CRkContext* watched, int isStats);

 protected:
  void EtException(const CRkGuid& id, void* context, CRkException* e) override;
  virtual void WdsException(void* context, RK_WATCHDOG_STROBER::CRkContext* watched, CRkException* e);

  // The timer's clock and wait hooks stay reachable for subclasses that
  // run the strober on a clock of their own.
  using CRkEventTimer::EtCondWait;
  using CRkEventTimer::EtCurTime;
  using CRkEventTimer::EtEventNextWait;
  using CRkEventTimer::EtGetLock;
  using CRkEventTimer::EtInfiniteWaitTime;
  using CRkEventTimer::EtIsStarted;

  static void OnEventStrober(const CRkGuid& id, void* strober);
  void OnEventStroberAux(const CRkGuid& id);

 private:
  bool IsReserved(const CRkGuid& id) const;
  // The context registered under `id`, or null; with `enabledOnly` also
  // null for a disabled one. The caller holds the timer's lock.
  RK_WATCHDOG_STROBER::CRkContext* FindContext(const CRkGuid& id, bool enabledOnly);
  void StopTicks();

  CONTEXTS m_contexts;
  CALLBACK m_callback;
  void* m_callbackContext;
  unsigned int m_avgWeight;
};

#endif
