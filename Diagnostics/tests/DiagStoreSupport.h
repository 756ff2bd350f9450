// DiagStoreSupport.h: a diagnostic state store as the tests drive it: fed as the reporting service feeds
// it, with a reporter that records.
#ifndef DIAG_TESTS_DIAGSTORESUPPORT_H
#define DIAG_TESTS_DIAGSTORESUPPORT_H

#include "DiagTestSupport.h"
#include "System/IRkDiagReporter.h"
#include "System/RkDiagStateCom.h"
#include "System/RkDiagStates.h"
#include "System/RkDiagStatesIter.h"
#include "System/RkDiagnostic.h"
#include "System/ZtAutoRef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace diagtest {

/// Records every report as "<context>: <report text>". Never calls the
/// store; checks that reports never overlap.
class RecordingReporter : public IRkDiagReporter {
 public:
  /// Texts of `catalogue` are shown without their catalogue's name.
  explicit RecordingReporter(const char* catalogue = "System/MsgRkDiagnostics") : m_catalogue(catalogue) {}

  int DrSendReport(CRkDiagnostic* state) override {
    if (m_inReport.exchange(true)) m_overlapped = true;
    std::string line = state->GetContext() + ": " + MsgOf(*state, m_catalogue);
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_lines.push_back(line);
    }
    if (m_pause.count() != 0) std::this_thread::sleep_for(m_pause);
    m_inReport = false;
    return 1;
  }

  /// The reports so far, which are then forgotten.
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<std::string> lines;
    lines.swap(m_lines);
    return lines;
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lines.size();
  }
  bool Overlapped() const { return m_overlapped; }
  /// Whether a report has begun and not yet ended.
  bool InReport() const { return m_inReport; }
  void PauseInReports(std::chrono::microseconds pause) { m_pause = pause; }

 private:
  std::mutex m_lock;
  const char* m_catalogue;
  std::vector<std::string> m_lines;
  std::atomic<bool> m_inReport{false};
  std::atomic<bool> m_overlapped{false};
  std::chrono::microseconds m_pause{0};
};

/// A new, empty store, released when the holder goes.
inline CZtAutoRef<CRkDiagStates> NewStore() { return CZtAutoRef<CRkDiagStates>(new CRkDiagStates(), 0); }

/// Checks `state` in as the diagnostic reporting service does: its first
/// value through a configure take-out (no report), then every value through
/// an update take-out, whose put-back decides the report.
inline void CheckIn(CRkDiagStates& store, const CRkDiagnostic& state) {
  CRkDiagStateCom com;
  const char* context = state.GetContext().c_str();
  if (!state.IsInstantaneous() && !store.Exists(state.ObjGuid(), context)) {
    store.GetForCfg(state.ObjGuid(), context, com.m_core);
    com.m_core.diag->Assign(state);
    store.PutBack(com.m_core);
  }
  store.GetForUpdate(state.ObjGuid(), context, com.m_core);
  com.m_core.diag->Assign(state);
  store.PutBack(com.m_core);
}

/// The contexts of the listed states, in listing order.
inline std::vector<std::string> Listed(CRkDiagStates& store) {
  std::vector<std::string> contexts;
  CZtAutoRef<CRkDiagStatesIter> iter(store.GetIter(), 0);
  if (iter.IsEmpty()) return contexts;
  do {
    contexts.push_back(iter->GetContext());
  } while (iter->Next());
  return contexts;
}

/// Runs `work` on another thread and waits up to five seconds for it. A
/// thread still blocked then means a lock was left held: the test fails
/// and the process ends, since the thread cannot be joined.
inline void OnOtherThreadWithin5s(const std::function<void()>& work, const char* what) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
  });
  for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!done) {
    std::fprintf(stderr, "%s: another thread is still blocked after 5 s\n", what);
    std::fflush(stderr);
    std::_Exit(1);
  }
  worker.join();
}

}  // namespace diagtest

#endif
