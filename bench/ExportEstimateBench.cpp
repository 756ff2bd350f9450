// ExportEstimateBench.cpp: one estimation pass over 10,001 recordings that all overlap the marked
// range (20,002 points swept and merged) beside std::sort of the same 20,002 times, interleaved; the
// ratio's min, median and max. Then how long StartOver holds the GUI thread while passes run and
// restart: every call's time, its median and its max.
#include "BenchCommon.h"
#include "EstimationWorker.h"

#include "System/Interval.h"
#include "System/OnlineDeviceObj.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRecordings = 10001;
constexpr int kRounds = 15;

std::string Iso(const QDateTime& utc) {
  return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
}

double Ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): before any thread, the timeline needs no display
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  CUtility::SetRunningFlag();

  const QDateTime base(QDate(2010, 3, 4), QTime(0, 0), Qt::UTC);
  CZtSearchDisplay display;
  std::vector<CZtTime> points;
  for (int i = 0; i < kRecordings; ++i) {
    QDateTime start = base.addSecs(static_cast<qint64>((i * 7919) % kRecordings) * 3);
    QDateTime end = start.addSecs(40000);
    auto* device = new COnlineNVRDeviceObj(QStringLiteral("uuid:nvr-%1").arg(i % 2), QString(), ZtStringMap(),
                                           ZtStringMap());
    auto* parameters = new StreamParameters();
    auto* session = new StreamSession();
    session->SetStartTime(Iso(start).c_str());
    session->SetEndTime(Iso(end).c_str());
    parameters->SetStreamSession(session);
    session->Release(-1);
    device->SetStreamParameters(parameters);
    parameters->Release(-1);
    auto* interval = new CInterval(start, end);
    interval->SetType(CONTINUOUS);
    interval->SetDevice(device);
    display.GetData()->AddRecordInterval(interval);
    CZtTime s;
    CZtTime e;
    s.SetUTC(Iso(start));
    e.SetUTC(Iso(end));
    points.push_back(s);
    points.push_back(e);
  }
  display.SetPosFromTime(QDateTimePlus(base.addSecs(1)));
  display.SetMarkStart(QDateTimePlus(base.addSecs(60000)));

  EstimationWorkerThread worker;
  worker.SetSearchDisplay(&display);
  std::vector<double> ours;
  std::vector<double> theirs;
  int clips = 0;
  for (int round = 0; round < kRounds; ++round) {
    QElapsedTimer timer;
    timer.start();
    worker.Estimate();
    ours.push_back(Ms(timer));
    ExportParamsList* list = worker.TakeParams();
    clips = list != nullptr ? list->count() : -1;
    delete list;

    std::vector<CZtTime> copy = points;
    timer.restart();
    std::sort(copy.begin(), copy.end());
    theirs.push_back(Ms(timer));
  }
  const bench::Ratios r = bench::PairRatios(ours, theirs);
  std::printf(
      "ExportEstimateBench: Estimate over %d recordings (%d clip) / std::sort of %zu points: "
      "min %.2f median %.2f max %.2f (Estimate median %.2f ms, sort median %.3f ms)\n",
      kRecordings, clips, points.size(), r.min, r.median, r.max, bench::Median(ours), bench::Median(theirs));

  // StartOver on the GUI thread while a pass runs and one restart follows it with the lock held.
  std::vector<double> waits;
  QElapsedTimer timer;
  timer.start();
  worker.StartOver();
  waits.push_back(Ms(timer));
  // A request every millisecond or so, a bounded number of them, then the passes run out.
  for (int call = 0; call < 20; ++call) {
    timer.restart();
    worker.StartOver();
    waits.push_back(Ms(timer));
    worker.wait(1);
  }
  worker.wait();
  delete worker.TakeParams();
  std::printf(
      "ExportEstimateBench: StartOver on the GUI thread over %zu calls: median %.3f ms, max %.2f ms\n",
      waits.size(), bench::Median(waits), *std::max_element(waits.begin(), waits.end()));
  return clips == 1 ? EXIT_SUCCESS : EXIT_FAILURE;
}
