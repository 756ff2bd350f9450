// AdminScheduleLoadBench.cpp: the administration's schedule tab loading what 16 recorders report,
// 200 schedules of 4 date-time entries each, half of the names shared by every recorder, as the
// recording-schedule agent hands the items over; against creating one row per reported item
// directly in a sorted list. Interleaved turns; the ratio's min, median and max.
#include "AdminBenchStart.h"
#include "RatioReporter.h"

#include "AdminScheduleTab.h"

#include "System/ScheduleItem.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRecorders = 16;
constexpr int kSchedules = 200;
constexpr int kEntries = 4;
constexpr int kSamples = 9;

using Clock = std::chrono::steady_clock;

QString NameOf(int recorder, int schedule) {
  // The even schedules are every recorder's; the odd ones each recorder's own.
  return schedule % 2 == 0 ? QStringLiteral("Shared %1").arg(schedule)
                           : QStringLiteral("Recorder %1 schedule %2").arg(recorder).arg(schedule);
}

// One report per recorder, schedule and entry: the entry and one camera, as the agent makes them.
std::vector<CScheduleItem*> Reports() {
  std::vector<CScheduleItem*> reports;
  reports.reserve(kRecorders * kSchedules * kEntries);
  for (int r = 0; r < kRecorders; ++r) {
    const QString recorder = QStringLiteral("uuid:bench-nvr-%1").arg(r);
    for (int s = 0; s < kSchedules; ++s) {
      for (int e = 0; e < kEntries; ++e) {
        auto* item = new CScheduleItem(NameOf(r, s), QStringLiteral("uid-%1").arg(s));
        auto* entry = new CScheduleEntry();
        entry->SetStartDate(QStringLiteral("2026-01-%1").arg(e + 1, 2, 10, QLatin1Char('0')));
        entry->SetStartTime(QStringLiteral("08:00:00"));
        entry->SetStopTime(QStringLiteral("18:00:00"));
        entry->AddDayOfWeek(QStringLiteral("Monday"));
        entry->AddNVREntry(new CNVREntry(recorder, static_cast<unsigned>(s * kEntries + e + 1), false));
        item->AddDateTimeEntry(entry);
        auto* camera = new CCameraEntry();
        camera->SetUID(QStringLiteral("uuid:bench-camera-%1").arg(s % 32));
        camera->SetLocation(QStringLiteral("Site"));
        item->AddCameraEntry(camera);
        reports.push_back(item);
      }
    }
  }
  return reports;
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (!StartAdminBench("AdminScheduleLoadBench")) return 1;
  QTabWidget tabs;
  QPushButton apply;
  CAdminScheduleTab tab;
  QWidget* page = tab.InitScheduleTab(&tabs, &apply);
  if (page == nullptr) {
    std::printf("AdminScheduleLoadBench: the page's form did not load\n");
    return 1;
  }
  tab.InitScheduleTab();
  auto* list = page->findChild<QTreeWidget*>(QStringLiteral("scheduleList"));
  QTreeWidget direct;
  direct.setSortingEnabled(true);
  direct.sortByColumn(0, Qt::AscendingOrder);
  const int rows = kSchedules / 2 + kRecorders * (kSchedules / 2);
  int rc = 0;
  std::vector<double> ratios;
  std::vector<double> loads;
  std::vector<double> rowsOnly;
  for (int s = 0; s < kSamples; ++s) {
    std::vector<CScheduleItem*> reports = Reports();
    tab.InitScheduleListView();
    auto start = Clock::now();
    for (CScheduleItem* item : reports) tab.AddScheduleFromNVR(item, false);
    const double a = MillisecondsOf(Clock::now() - start);
    if (list == nullptr || list->topLevelItemCount() != rows || tab.ItemCount() != rows) {
      std::printf("AdminScheduleLoadBench: %d rows, not %d\n",
                  list != nullptr ? list->topLevelItemCount() : -1, rows);
      rc = 1;
      break;
    }
    QStringList names;
    for (int r = 0; r < kRecorders; ++r) {
      for (int i = 0; i < kSchedules * kEntries; ++i) names.append(NameOf(r, i / kEntries));
    }
    direct.clear();
    start = Clock::now();
    for (const QString& name : names) new QTreeWidgetItem(&direct, QStringList{name});
    const double b = MillisecondsOf(Clock::now() - start);
    std::printf("sample %d: load %.1f ms, a row per report %.1f ms\n", s, a, b);
    loads.push_back(a);
    rowsOnly.push_back(b);
    ratios.push_back(a / b);
  }
  PrintRatioSpread("schedules of 16 recorders (200 x 4 entries, half shared), load / a row per report",
                   ratios, " (target <= 5)");
  std::printf("load median %.1f ms, a row per report median %.1f ms, %d rows from %d reports\n",
              MedianOf(loads), MedianOf(rowsOnly), rows, kRecorders * kSchedules * kEntries);
  return rc;
}
