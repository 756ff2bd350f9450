// SignalHandling.h: a worker thread on which the process's signals are delivered.
#ifndef ZT_SYSTEM_SIGNALHANDLING_H
#define ZT_SYSTEM_SIGNALHANDLING_H

#include "System/RkThreadBase.h"
#include "ZtRuntimeExport.h"

#include <atomic>

/// A worker that only exists with most signals unblocked, so that
/// process-directed signals run their handlers on it while every other
/// thread keeps them blocked. The real-time signals SIGRTMIN..SIGRTMIN+10 stay
/// blocked. When the mask can't be changed the worker ends at once.
class ZTRUNTIME_EXPORT CSignalHandling : public CRkThreadBase {
 public:
  CSignalHandling();
  ~CSignalHandling() override;

  /// Number of live instances.
  static std::atomic<int> m_count;

 protected:
  int TbOnStart(unsigned long* handle) override;
  int TbOnSignal(unsigned long* handle, int timedOut) override;
};

#endif
