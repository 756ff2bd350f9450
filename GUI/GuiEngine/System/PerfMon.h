// PerfMon.h: the console's processor-load monitor and the event it reports with.
#ifndef ZT_GUIENGINE_PERFMON_H
#define ZT_GUIENGINE_PERFMON_H

#include "GuiEngineExport.h"
#include "System/GuiEvents.h"
#include "System/RkTypes.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

/// Posted to the monitor's handler when the load becomes high (`m_bHigh` true) and when it is
/// no longer high; `m_load` is the sample that decided, in percent.
class GUIENGINE_EXPORT CCpuLoadEvent : public QEvent {
 public:
  CCpuLoadEvent(bool high, double load)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kCpuLoad)), m_bHigh(high), m_load(load) {}
  bool m_bHigh;
  double m_load;
};

/// Samples the processor's load once per collection time on a thread of its own. The load is
/// high once every sample has been above the threshold for at least the time over threshold;
/// one sample at or below it ends that. Resource id 0 is the processor, the only resource: a
/// start or stop for any other id does nothing. Any thread; the handler must outlive the
/// monitoring or be stopped before it goes.
class GUIENGINE_EXPORT PerfMon {
 public:
  /// The processor's busy share in percent since the source's previous reading; below 0 while it
  /// cannot tell (its first reading, an unreadable file).
  using LoadSource = std::function<double()>;

  /// Reads "/proc/stat"; a collection second is a real second.
  PerfMon();
  /// Reads `source`; one collection second lasts `second` (tests shorten it).
  PerfMon(LoadSource source, std::chrono::milliseconds second);
  ~PerfMon();
  PerfMon(const PerfMon&) = delete;
  PerfMon& operator=(const PerfMon&) = delete;

  /// Starts sampling for `handler` (a collection time of 0 counts as 1 second); a second start
  /// while sampling changes nothing.
  void StartMonitoringResource(QObject* handler, RK_UINT16& resourceId, unsigned& waitCollectionTimeInSeconds,
                               double& notifyThresholdPercentageHigh, unsigned& timeOverThresholdToNotify);
  /// Ends sampling at once; the load is no longer high.
  void StopMonitoringResource(RK_UINT16& resourceId);
  bool CheckIsCpuPerformanceHigh();

  /// The load from a file of the "/proc/stat" form: the busy share of the first ("cpu") line's
  /// jiffies since the previous reading (idle and I/O wait are not busy).
  static LoadSource ProcStatSource(const QString& path = QStringLiteral("/proc/stat"));

 private:
  void Run();

  LoadSource m_source;
  std::chrono::milliseconds m_second;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::thread m_thread;
  bool m_stop = false;
  bool m_high = false;
  QPointer<QObject> m_handler;
  unsigned m_collectionSeconds = 1;
  double m_threshold = 0;
  unsigned m_timeOverThreshold = 0;
};

#endif
