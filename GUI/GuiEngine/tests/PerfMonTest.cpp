// PerfMonTest.cpp: the processor-load monitor with a scripted load and collection seconds of a
// millisecond: when the load counts as high, the reports to the handler, the stop, the utility's
// single monitor, and the busy share read from a file of the "/proc/stat" form.
#include "System/PerfMon.h"
#include "System/Utility.h"

#include "GuiTesting/GuiTestHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;

// The loads to report, one per sample; -1 (cannot tell) once they run out. Counts its readings.
class ScriptedLoad {
 public:
  explicit ScriptedLoad(std::deque<double> loads) : m_loads(std::move(loads)) {}
  PerfMon::LoadSource Source() {
    return [this] {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_reads;
      if (m_loads.empty()) return -1.0;
      const double v = m_loads.front();
      m_loads.pop_front();
      return v;
    };
  }
  int Reads() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reads;
  }

 private:
  std::mutex m_mutex;
  std::deque<double> m_loads;
  int m_reads = 0;
};

// Keeps the reports it is sent.
class Handler : public QObject {
 public:
  std::vector<bool> reports;

 protected:
  void customEvent(QEvent* e) override {
    if (static_cast<int>(e->type()) == ZtGuiEvent::kCpuLoad)
      reports.push_back(static_cast<CCpuLoadEvent*>(e)->m_bHigh);
  }
};

class PerfMonTest : public ::testing::Test {
 protected:
  void SetUp() override { GUI_APP_OR_SKIP(); }

  // Starts `monitor` on `handler` and waits until every scripted load was read (the reading after
  // the last means the last was judged).
  static bool RunAll(PerfMon& monitor, ScriptedLoad& load, int count, Handler* handler, unsigned collection,
                     double threshold, unsigned over) {
    RK_UINT16 processor = 0;
    monitor.StartMonitoringResource(handler, processor, collection, threshold, over);
    return GuiTestHost::WaitFor([&] { return load.Reads() > count; }, 10);
  }
};

TEST_F(PerfMonTest, HighOnceTheLoadStaysAboveTheThresholdForTheTimeOver) {
  struct Case {
    const char* name;
    std::deque<double> loads;
    unsigned collection;
    unsigned over;
    bool high;
  };
  const Case cases[] = {
      {"one sample above, no time asked", {81}, 1, 0, true},
      {"at the threshold is not above it", {80, 80, 80}, 1, 0, false},
      {"two seconds of three asked", {90, 90}, 1, 3, false},
      {"three seconds of three asked", {90, 90, 90}, 1, 3, true},
      {"a dip starts the time again", {90, 90, 50, 90, 90}, 1, 3, false},
      {"collection seconds count, not samples", {90, 90}, 2, 4, true},
      {"an unknown reading changes nothing", {90, -1, 90, 90}, 1, 3, true},
      {"a collection time of 0 is 1 second", {90, 90}, 0, 2, true},
  };
  for (const Case& c : cases) {
    ScriptedLoad load(c.loads);
    PerfMon monitor(load.Source(), milliseconds(1));
    ASSERT_TRUE(RunAll(monitor, load, static_cast<int>(c.loads.size()), nullptr, c.collection, 80.0, c.over))
        << c.name;
    EXPECT_EQ(monitor.CheckIsCpuPerformanceHigh(), c.high) << c.name;
  }
}

TEST_F(PerfMonTest, TheHandlerHearsTheLoadBecomeHighAndNormalOnceEach) {
  Handler handler;
  ScriptedLoad load({95, 95, 95, 10, 10});
  PerfMon monitor(load.Source(), milliseconds(1));
  ASSERT_TRUE(RunAll(monitor, load, 5, &handler, 1, 80.0, 0));
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return handler.reports.size() >= 2; }, 10));
  QCoreApplication::processEvents();
  EXPECT_EQ(handler.reports, (std::vector<bool>{true, false}));
  EXPECT_FALSE(monitor.CheckIsCpuPerformanceHigh());
}

TEST_F(PerfMonTest, AStopEndsTheSamplingAndTheHighLoad) {
  ScriptedLoad load({95});
  PerfMon monitor(load.Source(), milliseconds(1));
  ASSERT_TRUE(RunAll(monitor, load, 1, nullptr, 1, 80.0, 0));
  ASSERT_TRUE(monitor.CheckIsCpuPerformanceHigh());
  RK_UINT16 other = 1;
  monitor.StopMonitoringResource(other);  // not the processor: nothing stops
  EXPECT_TRUE(monitor.CheckIsCpuPerformanceHigh());
  RK_UINT16 processor = 0;
  monitor.StopMonitoringResource(processor);
  EXPECT_FALSE(monitor.CheckIsCpuPerformanceHigh());
  const int reads = load.Reads();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  std::this_thread::sleep_for(milliseconds(20));
  EXPECT_EQ(load.Reads(), reads) << "no sampling after the stop";
}

TEST_F(PerfMonTest, TheUtilityRunsOneMonitorAndAnswersFalseWithoutOne) {
  EXPECT_FALSE(CUtility::CheckIsCpuPerformanceHigh()) << "before any start";
  ScriptedLoad first({99});
  UtilityInternal::SetPerformanceSourceForTests(first.Source(), milliseconds(1));
  uint collection = 1;
  uint over = 0;
  double unused = 0;
  double threshold = 50;
  CUtility::StartPerformanceMonitor(nullptr, collection, unused, threshold, over);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return first.Reads() > 1; }, 10));
  EXPECT_TRUE(CUtility::CheckIsCpuPerformanceHigh());

  // A second start while one runs is ignored: the new source is never read.
  ScriptedLoad second({1});
  UtilityInternal::SetPerformanceSourceForTests(second.Source(), milliseconds(1));
  CUtility::StartPerformanceMonitor(nullptr, collection, unused, threshold, over);
  EXPECT_TRUE(CUtility::CheckIsCpuPerformanceHigh());

  CUtility::StopMonitoringPerformance();
  EXPECT_FALSE(CUtility::CheckIsCpuPerformanceHigh());
  CUtility::StopMonitoringPerformance();  // without a monitor: nothing
  EXPECT_EQ(second.Reads(), 0);
  UtilityInternal::SetPerformanceSourceForTests(nullptr, milliseconds(1000));
}

TEST_F(PerfMonTest, TheBusyShareOfTheProcStatForm) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("stat"));
  auto write = [&](const char* text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  };
  PerfMon::LoadSource source = PerfMon::ProcStatSource(path);
  EXPECT_LT(source(), 0) << "no file";
  // user nice system idle iowait irq softirq steal guest guest_nice
  write("cpu  100 0 100 700 100 0 0 0 50 0\ncpu0 1 2 3 4\n");
  EXPECT_LT(source(), 0) << "a first reading has nothing to compare with";
  // 60 busy (user 30, system 20, irq 10) of 100: idle and I/O wait are not busy, guest counts in user.
  write("cpu  130 0 120 730 110 10 0 0 80 0\n");
  EXPECT_DOUBLE_EQ(source(), 60.0);
  write("cpu  130 0 120 730 110 10 0 0 80 0\n");
  EXPECT_LT(source(), 0) << "no time passed";
  write("intr 1 2 3\n");
  EXPECT_LT(source(), 0) << "not the processor line";
}

}  // namespace
