// SearchViewBench.cpp: the search dialog's collector with 1,000 found streams (each handed to its add
// thread, the list built in its build thread, the rows inserted and sorted once) beside the plain
// form of the same work: 1,000 adds to the result builder on one thread and 1,000 plain rows put into
// a QTreeWidget. The target is at most 5 times the plain form.
#include "DUIList.h"
#include "DUISearchResults.h"
#include "RatioReporter.h"
#include "System/SearchResultBuilder.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtIsoText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <cstdio>
#include <vector>

namespace {

constexpr int kStreams = 1000;

/// Counts the notices that a build is in the list.
class Receiver : public QObject {
 public:
  void customEvent(QEvent* event) override {
    if (event->type() == static_cast<QEvent::Type>(ZtSearchView::kResultsBuilt)) ++built;
  }
  int built = 0;
};

std::vector<StreamParameters*> g_streams;

void MakeStreams() {
  const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-1);
  for (int i = 0; i < kStreams; ++i) {
    auto* params = new StreamParameters();
    auto* session = new StreamSession();
    session->SetSourceURI(i % 2 == 0 ? "uuid:gate" : "uuid:yard", "urn:varno-com:serviceId:VideoOutput-1");
    session->SetOutputURI(i % 3 == 0 ? "uuid:rack1" : "uuid:rack2", "urn:varno-com:serviceId:VideoOutput-1");
    // Not in time order: the list sorts them.
    const QDateTime start = base.addSecs(((i * 7919) % kStreams) * 60);
    session->SetStartTime(ZtIsoText(start).toLatin1().constData());
    session->SetEndTime(ZtIsoText(start.addSecs(40)).toLatin1().constData());
    session->SetDeletionPriority(i % 10 == 0 ? MEDIA::LOCK : MEDIA::HIGH);
    params->SetStreamSession(session);
    session->Release(-1);
    params->SetEventType(i % 5 == 0 ? "AlarmRecord" : "TimedRecord");
    g_streams.push_back(params);
  }
}

void Collector(benchmark::State& state) {
  Receiver receiver;
  DUISearchResults results(&receiver);
  CDUIList list(nullptr, CDUIList::SearchVariant{});
  list.setColumnCount(5);
  results.View(&list);
  for (auto _ : state) {
    state.PauseTiming();
    list.clear();
    results.Clear();
    const int before = receiver.built;
    state.ResumeTiming();
    for (StreamParameters* p : g_streams) results.Add(p);
    results.Build();
    while (receiver.built == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  if (list.topLevelItemCount() != kStreams) state.SkipWithError("not every stream became a row");
}

/// The rows alone and their sort, for the report: where the collector's time goes. Milliseconds.
double RowsMs() {
  Receiver receiver;
  DUISearchResults results(&receiver);
  CDUIList list(nullptr, CDUIList::SearchVariant{});
  list.setColumnCount(5);
  results.View(&list);
  std::vector<double> times;
  for (int i = 0; i < kRatioSamples; ++i) {
    list.clear();
    QElapsedTimer clock;
    clock.start();
    list.setSortingEnabled(false);
    for (StreamParameters* p : g_streams) results.Insert(p);
    list.sortItems(1, Qt::AscendingOrder);
    times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  return MedianOf(times);
}

void Plain(benchmark::State& state) {
  for (auto _ : state) {
    SearchResultBuilder builder;
    for (StreamParameters* p : g_streams) builder.Add(p);
    QTreeWidget tree;
    tree.setColumnCount(5);
    for (int i = 0; i < kStreams; ++i) {
      auto* row = new QTreeWidgetItem(&tree);
      row->setText(0, QStringLiteral("Gate"));
      row->setText(1, QStringLiteral("28/12/2026 10:00:00"));
      row->setText(2, QStringLiteral("28/12/2026 10:00:40"));
      row->setText(3, QStringLiteral("Continuous"));
    }
    benchmark::DoNotOptimize(tree.topLevelItemCount());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  CUtility::SetRunningFlag();
  MakeStreams();
  benchmark::RegisterBenchmark("Collector", Collector)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Plain", Plain)->Unit(benchmark::kMillisecond);
  RatioReporter reporter;
  const std::vector<double> ratios =
      InterleavedRatios(reporter, "^Collector$", "^Plain$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("Collector", "Plain", r); });
  double time = 0;
  reporter.Time("Collector", &time);
  char note[160];
  std::snprintf(note, sizeof note, " (Collector %.2f ms per run; target at most 5)", time);
  PrintRatioSpread("1,000 streams through the collector / builder adds plus a plain tree insert", ratios,
                   note);
  std::printf("of which the 1,000 rows and their sort: median %.2f ms\n", RowsMs());
  for (StreamParameters* p : g_streams) p->Release(-1);
  return 0;
}
