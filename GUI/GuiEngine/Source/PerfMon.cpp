// PerfMon.cpp: the processor-load monitor.
#include "System/PerfMon.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>

#include <memory>

// Samples the processor load on its own thread and posts an event to a handler object once the
// load has stayed above a threshold long enough, and another when it falls back.
// StartMonitoringResource stores the limits and launches Run, which calls the load source once per
// period; StopMonitoringResource, also used by the destructor, ends it. Limits and flags are
// shared under m_mutex, and m_wake cuts a wait short.
PerfMon::PerfMon() : PerfMon(ProcStatSource(), std::chrono::seconds(1)) {}

PerfMon::PerfMon(LoadSource source, std::chrono::milliseconds second)
    : m_source(std::move(source)), m_second(second) {}

PerfMon::~PerfMon() {
  RK_UINT16 processor = 0;
  StopMonitoringResource(processor);
}

void PerfMon::StartMonitoringResource(QObject* handler, RK_UINT16& resourceId,
                                      unsigned& waitCollectionTimeInSeconds,
                                      double& notifyThresholdPercentageHigh,
                                      unsigned& timeOverThresholdToNotify) {
  if (resourceId != 0) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_thread.joinable()) return;
  m_handler = handler;
  // Never a busy loop.
  m_collectionSeconds = waitCollectionTimeInSeconds > 0 ? waitCollectionTimeInSeconds : 1;
  m_threshold = notifyThresholdPercentageHigh;
  m_timeOverThreshold = timeOverThresholdToNotify;
  m_stop = false;
  m_high = false;
  m_thread = std::thread(&PerfMon::Run, this);
}

void PerfMon::StopMonitoringResource(RK_UINT16& resourceId) {
  if (resourceId != 0) return;
  std::thread running;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    m_high = false;
    // Taking the thread out under the lock lets a second stop find nothing to join. The join
    // itself comes after the lock is released, because Run needs the mutex to wake and see m_stop.
    running.swap(m_thread);
  }
  m_wake.notify_all();
  if (running.joinable()) running.join();
}

bool PerfMon::CheckIsCpuPerformanceHigh() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_high;
}

void PerfMon::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  const auto period = m_second * m_collectionSeconds;
  unsigned secondsOver = 0;
  while (!m_wake.wait_for(lock, period, [this] { return m_stop; })) {
    lock.unlock();
    const double load = m_source ? m_source() : -1.0;
    lock.lock();
    if (m_stop) break;
    // A failed reading changes neither the time counted nor the high state.
    if (load < 0) continue;
    bool report = false;
    if (load > m_threshold) {
      secondsOver += m_collectionSeconds;
      // With periods of 2 seconds and a limit of 5 the count goes 2, 4, 6, so the third high
      // sample reports; later ones stay silent because m_high is set.
      if (!m_high && secondsOver >= m_timeOverThreshold) report = m_high = true;
    } else {
      secondsOver = 0;
      if (m_high) {
        m_high = false;
        report = true;
      }
    }
    if (report && m_handler) QCoreApplication::postEvent(m_handler.data(), new CCpuLoadEvent(m_high, load));
  }
}

PerfMon::LoadSource PerfMon::ProcStatSource(const QString& path) {
  struct Previous {
    bool known = false;
    quint64 busy = 0;
    quint64 total = 0;
  };
  // Shared, so that copies of the returned function continue from one baseline.
  auto previous = std::make_shared<Previous>();
  return [path, previous]() -> double {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1.0;
    const QList<QByteArray> fields = file.readLine().simplified().split(' ');
    // "cpu user nice system idle [iowait irq softirq steal ...]"
    if (fields.size() < 5 || fields[0] != "cpu") return -1.0;
    quint64 total = 0;
    quint64 idle = 0;
    for (int i = 1; i < fields.size(); ++i) {
      bool ok = false;
      const quint64 v = fields[i].toULongLong(&ok);
      if (!ok) return -1.0;
      // guest and guest_nice (fields 9 and 10) are counted in user and nice already.
      if (i <= 8) total += v;
      if (i == 4 || i == 5) idle += v;
    }
    const quint64 busy = total - idle;
    const Previous before = *previous;
    *previous = Previous{true, busy, total};
    // The first call only sets the baseline, and counters that stood still or went back give no
    // reading.
    if (!before.known || total <= before.total || busy < before.busy) return -1.0;
    // Busy going from 100 to 150 while total goes from 1000 to 1200 gives 25 percent.
    return 100.0 * static_cast<double>(busy - before.busy) / static_cast<double>(total - before.total);
  };
}
