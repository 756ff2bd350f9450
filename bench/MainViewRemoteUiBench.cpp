// MainViewRemoteUiBench.cpp: the main view's remote-UI hand-over (PostUpnpEvent from a thread that is
// not the GUI thread, back once the GUI thread handled it) against a condition-variable hand-off of
// the same event to a plain receiver on the same event loop; median and 99th percentile of both.
#include "DUIMainWindowPlugin.h"
#include "RatioReporter.h"

#include "System/RemoteUiMonitor.h"
#include "System/Utility.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

CDUIMainWindowPlugin* g_view = nullptr;

/// Takes the event on the GUI thread and wakes the poster.
class HandOffReceiver : public QObject {
 public:
  void customEvent(QEvent* /*e*/) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
    m_cv.notify_one();
  }
  void PostAndWait(QEvent* e) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_done = false;
    }
    QCoreApplication::postEvent(this, e);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [this] { return m_done; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_done = false;
};

HandOffReceiver* g_receiver = nullptr;
std::vector<double> g_postMs;
std::vector<double> g_handOffMs;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The overlay update: the main view does nothing with it but the hand-over itself.
void BM_PostUpnpEvent(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(
        g_view->PostUpnpEvent(new CRemoteUiMonitor(CRemoteUiMonitor::ZT_REMOTEUI_UPDATEOVERLAYS)));
    g_postMs.push_back(Ms(Clock::now() - start));
  }
}

void BM_ConditionHandOff(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = Clock::now();
    g_receiver->PostAndWait(new CRemoteUiMonitor(CRemoteUiMonitor::ZT_REMOTEUI_UPDATEOVERLAYS));
    g_handOffMs.push_back(Ms(Clock::now() - start));
  }
}

BENCHMARK(BM_PostUpnpEvent)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConditionHandOff)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto i = static_cast<size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
  return values[std::min(i, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  CUtility::SetRunningFlag();
  CUtility::SetDevicesLoadedFlag();
  g_view = new CDUIMainWindowPlugin();
  g_receiver = new HandOffReceiver();

  // The benchmarks post from this thread; the GUI thread only runs its loop.
  RatioReporter reporter;
  std::vector<double> ratios;
  std::thread runner([&] {
    ratios = InterleavedRatios(
        reporter, "BM_PostUpnpEvent", "BM_ConditionHandOff", kRatioSamples,
        [&](double* r) { return reporter.Ratio("BM_PostUpnpEvent", "BM_ConditionHandOff", r); });
    QMetaObject::invokeMethod(&app, "quit", Qt::QueuedConnection);
  });
  QApplication::exec();
  runner.join();

  PrintRatioSpread("PostUpnpEvent / condition hand-off (mean round trip)", ratios);
  const double postMedian = Percentile(g_postMs, 0.5);
  const double postP99 = Percentile(g_postMs, 0.99);
  const double cvMedian = Percentile(g_handOffMs, 0.5);
  const double cvP99 = Percentile(g_handOffMs, 0.99);
  std::printf("PostUpnpEvent: median %.3f ms, p99 %.3f ms over %zu round trips\n", postMedian, postP99,
              g_postMs.size());
  std::printf("condition hand-off: median %.3f ms, p99 %.3f ms over %zu round trips\n", cvMedian, cvP99,
              g_handOffMs.size());
  std::printf("extra: median %.3f ms, p99 %.3f ms (target: at most one 10 ms poll period)\n",
              postMedian - cvMedian, postP99 - cvP99);
  delete g_receiver;
  delete g_view;
  return 0;
}
