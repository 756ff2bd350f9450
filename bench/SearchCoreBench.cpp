// SearchCoreBench.cpp: the search timeline's model and display with 10,001 recordings, each beside the
// plain form of its work: chaining intervals as they arrive against inserting their keys into a
// std::set; the slider's lookups against std::lower_bound on a sorted vector (the drag tick is 40 ms);
// a 1000×120 paint at each of the seven scales against filling the same visible bars with QPainter
// (a frame is 16.7 ms).
#include "RatioReporter.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/Utility.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kIntervals = 10001;
constexpr qint64 kStep = 60;  // a recording of 40 s every minute
// Fixed once at program start, so that all benchmarks share the same times. The last recording
// starts 600,000 s after it and ends at 600,040, which is 20 s before the start of the program.
const QDateTime kBase = QDateTime::currentDateTimeUtc().addSecs(-kIntervals * kStep);

// Gives the indices 0 to 10,000 in the order of arrival; a name other than "reverse" or "random"
// leaves them in time order.
std::vector<int> Order(const std::string& how) {
  std::vector<int> order(kIntervals);
  std::iota(order.begin(), order.end(), 0);
  if (how == "reverse") std::reverse(order.begin(), order.end());
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): the same order in every run, so runs compare
  if (how == "random") std::shuffle(order.begin(), order.end(), std::mt19937(115));
  return order;
}

// The types cycle through 0 to 3, and every seventeenth recording, starting with index 0, is
// locked. The caller receives a new object and hands it to AddRecordInterval.
CInterval* Make(int i) {
  QDateTime start = kBase.addSecs(i * kStep);
  QDateTime end = start.addSecs(40);
  auto* interval = new CInterval(start, end);
  interval->SetType(static_cast<RECORDTYPE>(i % 4));
  interval->SetDeletionPriority(i % 17 == 0 ? MEDIA::LOCK : MEDIA::MEDIUM);
  return interval;
}

void Fill(CZtSearchData& data) {
  for (int i = 0; i < kIntervals; ++i) data.AddRecordInterval(Make(i));
}

// Only the AddRecordInterval calls are meant to be timed, so the intervals are made, and the model
// is destroyed, while the clock is paused. The clock must run again at the end of each iteration,
// as the library expects.
void Add(benchmark::State& state, const std::string& how) {
  const std::vector<int> order = Order(how);
  for (auto _ : state) {
    state.PauseTiming();
    auto data = std::make_unique<CZtSearchData>();
    std::vector<CInterval*> made;
    made.reserve(order.size());
    for (int i : order) made.push_back(Make(i));
    state.ResumeTiming();
    for (CInterval* interval : made) data->AddRecordInterval(interval);
    state.PauseTiming();
    data.reset();
    state.ResumeTiming();
  }
}

// Computing the keys and destroying the set fall within the measured time.
void SetInsert(benchmark::State& state, const std::string& how) {
  const std::vector<int> order = Order(how);
  for (auto _ : state) {
    std::set<qint64> keys;
    for (int i : order) keys.insert(kBase.addSecs(i * kStep).toSecsSinceEpoch());
    benchmark::DoNotOptimize(keys);
  }
}

// Registered benchmarks are plain functions here, so main passes them the filled model through
// this pointer. It does not own the model, which must outlive the runs.
CZtSearchData* g_lookupData = nullptr;

void Lookups(benchmark::State& state) {
  // Late in the list: the walk in arrival order goes nearly to its end.
  const QDateTime late = kBase.addSecs((kIntervals - 3) * kStep + 10);
  for (auto _ : state) {
    // A fresh copy for each iteration, so that a change made to it by a call cannot reach the next
    // one.
    QDateTime t = late;
    benchmark::DoNotOptimize(g_lookupData->GetIntervalUTC(t));
    benchmark::DoNotOptimize(g_lookupData->InLockedInterval(t));
    benchmark::DoNotOptimize(g_lookupData->FindNextInterval(late));
  }
}

void LowerBound(benchmark::State& state) {
  std::vector<qint64> starts;
  for (int i = 0; i < kIntervals; ++i) starts.push_back(kBase.addSecs(i * kStep).toSecsSinceEpoch());
  // The same moment as in Lookups: 10 s into recording 9,998, which is not a locked one, as 9,998
  // % 17 is 2. Three searches per iteration stand against the three lookups there.
  const qint64 late = kBase.addSecs((kIntervals - 3) * kStep + 10).toSecsSinceEpoch();
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k)
      benchmark::DoNotOptimize(std::lower_bound(starts.begin(), starts.end(), late + k));
  }
}

struct Scale {
  const char* name;
  // In seconds. On a display 1,000 pixels wide the same number is roughly the milliseconds per
  // pixel: 2,000 s gives about 2,000 ms.
  qint64 span;
};
// Spans whose milliseconds per pixel fall in each scale's range of the ruler and the model.
const Scale kScales[] = {{"years", 43200000}, {"months", 2600000}, {"days", 300000}, {"hours", 20000},
                         {"minutes", 2000},   {"seconds", 100},    {"frames", 40}};

QWidget* g_parent = nullptr;
CZtSearchDisplay* g_display = nullptr;

// The window ends at the program's start time and the position lies a tenth of the span before
// that. With a span of 40 s it covers 600,020 to 600,060 s after kBase, so the last recording
// fills its first half.
void Show(qint64 span) {
  const QDateTimePlus end(kBase.addSecs(kIntervals * kStep));
  const QDateTimePlus start = end.addUnits(TIMESCALE_SECONDS, -span);
  g_display->SetBounds(start, end, false);
  g_display->SetPosFromTime(end.addUnits(TIMESCALE_SECONDS, -span / 10));
}

// The bounds are set outside the loop, so only the rendering is timed.
void Paint(benchmark::State& state, qint64 span) {
  Show(span);
  for (auto _ : state) g_display->RenderBackBuffer();
}

void PlainBars(benchmark::State& state, qint64 span) {
  Show(span);
  // The same visible bars, found and filled without the model's segments.
  std::vector<QRect> bars;
  // Read after Show, which has just set the bounds, so the bars follow the scale being compared
  // whichever benchmark ran before.
  const QDateTimePlus start = g_display->getDisplayStartTime();
  const qint64 ms = g_display->MSecPerPx();
  const int rowHeight = g_display->RowHeight();
  for (int i = 0; i < kIntervals; ++i) {
    const qint64 x1 = start.msecsTo(kBase.addSecs(i * kStep)) / ms;
    const qint64 x2 = start.msecsTo(kBase.addSecs(i * kStep + 40)) / ms;
    if (x2 < 0 || x1 > 1000) continue;
    // Bars start no further left than pixel 5 and are at least 3 wide. At 43,200,000 ms per pixel
    // a recording of 40 s has no width of its own, yet each of the 10,001 is still filled as 3
    // pixels.
    const int left = static_cast<int>(std::max<qint64>(x1, 5));
    bars.emplace_back(left, 34 + (i % 4) * rowHeight, static_cast<int>(std::max<qint64>(x2 - left, 3)),
                      rowHeight);
  }
  QPixmap pixmap(1000, 120);
  for (auto _ : state) {
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(), Qt::lightGray);
    for (std::size_t i = 0; i < bars.size(); ++i)
      painter.fillRect(bars[i], CSearchCommon::getRecordTypeColor(static_cast<int>(i % 4)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the QApplication, which picks its platform when constructed; a platform
  // already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  CUtility::SetRunningFlag();
  for (const char* how : {"time", "reverse", "random"}) {
    // The lambdas keep their own copy of the name, because they run only later, from spread, when
    // this loop is over.
    const std::string order = how;
    benchmark::RegisterBenchmark(("Add/" + order).c_str(), [order](benchmark::State& s) {
      Add(s, order);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Set/" + order).c_str(), [order](benchmark::State& s) {
      SetInsert(s, order);
    })->Unit(benchmark::kMillisecond);
  }
  CZtSearchData lookupData;
  Fill(lookupData);
  g_lookupData = &lookupData;
  benchmark::RegisterBenchmark("Lookups", Lookups)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("LowerBound", LowerBound)->Unit(benchmark::kMicrosecond);
  QWidget parent;
  parent.resize(1000, 120);
  g_parent = &parent;
  g_display = new CZtSearchDisplay(&parent);
  g_display->setGeometry(0, 0, 1000, 120);
  Fill(*g_display->GetData());
  for (const Scale& scale : kScales) {
    const qint64 span = scale.span;
    benchmark::RegisterBenchmark((std::string("Paint/") + scale.name).c_str(), [span](benchmark::State& s) {
      Paint(s, span);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("Plain/") + scale.name).c_str(), [span](benchmark::State& s) {
      PlainBars(s, span);
    })->Unit(benchmark::kMillisecond);
  }

  RatioReporter reporter;
  // Runs one pair of benchmarks in turns and prints their ratios. The target applies to the time
  // of over alone, in that benchmark's own unit, and 0 means there is none. The anchors make each
  // filter match one whole name.
  const auto spread = [&reporter](const std::string& over, const std::string& under, const std::string& label,
                                  const char* unit, double target) {
    const std::vector<double> ratios =
        InterleavedRatios(reporter, "^" + over + "$", "^" + under + "$", kRatioSamples,
                          [&](double* r) { return reporter.Ratio(over, under, r); });
    double time = 0;
    reporter.Time(over, &time);
    char note[160];
    std::snprintf(note, sizeof note, " (%s %.3f %s per run%s)", over.c_str(), time, unit,
                  target > 0 ? (time <= target ? ", within the target" : ", beyond the target") : "");
    PrintRatioSpread(label, ratios, note);
  };
  std::vector<std::string> lines;
  for (const char* how : {"time", "reverse", "random"}) {
    const std::string order = how;
    spread("Add/" + order, "Set/" + order, "AddRecordInterval of 10,001 in " + order + " order / std::set",
           "ms", 0);
  }
  // The unit is microseconds, so 40,000 is the 40 ms drag tick.
  spread("Lookups", "LowerBound", "GetIntervalUTC+InLockedInterval+FindNextInterval / std::lower_bound x3",
         "us", 40000);
  for (const Scale& scale : kScales) {
    const std::string name = scale.name;
    spread("Paint/" + name, "Plain/" + name, "1000x120 paint at " + name + " / plain QPainter bars", "ms",
           16.7);
  }
  // The data pointer is fetched while the display still exists, and the display goes before the
  // data it shows. Deleting the display here also takes it out of its parent's children, so the
  // parent does not delete it again.
  CZtSearchData* data = g_display->GetData();
  delete g_display;
  delete data;
  return 0;
}
