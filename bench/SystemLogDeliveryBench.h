// SystemLogDeliveryBench.h: the receiver of the system-log delivery benchmark, of the system-log
// tab's class, which the agent delivers to.
#ifndef ZT_BENCH_SYSTEMLOGDELIVERYBENCH_H
#define ZT_BENCH_SYSTEMLOGDELIVERYBENCH_H

#include "SystemLogReceiver.h"
#include "System/LogEntry.h"

#include <QEventLoop>
#include <QObject>

#include <chrono>

/// Busy for `work`: the time is taken, not slept away.
inline void Work(std::chrono::microseconds work) {
  if (work.count() == 0) return;
  const auto until = std::chrono::steady_clock::now() + work;
  while (std::chrono::steady_clock::now() < until) {
  }
}

/// A receiver of the system-log tab's class: it counts, optionally works on each entry, and ends the
/// loop it is given at the end of the result.
class CDVRSysLogTab : public QObject, public ISystemLogReceiver {
  Q_OBJECT

 public:
  void SetProgressTotal(int total) override { m_total = total; }
  void EndResult() override {
    m_ended = true;
    m_end = std::chrono::steady_clock::now();
    if (m_loop != nullptr) m_loop->quit();
  }
  void CancelComplete() override {
    m_cancelled = true;
    if (m_loop != nullptr) m_loop->quit();
  }
  void SetResults(LogEntry* entry) override {
    ++m_count;
    if (entry->GetIndex() != m_expected--) m_inOrder = false;
    entry->Release(-1);
    Work(m_work);
  }
  void Reset(QEventLoop* loop, int newest) {
    m_loop = loop;
    m_expected = newest;
    m_total = -1;
    m_count = 0;
    m_ended = false;
    m_cancelled = false;
    m_inOrder = true;
  }

  std::chrono::microseconds m_work{0};
  QEventLoop* m_loop = nullptr;
  int m_expected = 0;
  int m_total = -1;
  int m_count = 0;
  bool m_ended = false;
  bool m_cancelled = false;
  bool m_inOrder = true;
  std::chrono::steady_clock::time_point m_end;
};

#endif
