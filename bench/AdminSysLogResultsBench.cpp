// AdminSysLogResultsBench.cpp: the system-log page receiving 10,000 entries of a running query
// (UTC to local time, the repeated-hour test, the alarm input's name, the catalogue text, the row;
// sorting off as during a query) against inserting the same 10,000 rows, already formatted, into a
// bare QTreeWidget. Offscreen, from the administration tests' device directory; interleaved turns,
// the ratio's min, median and max.
#include "AdminBenchStart.h"
#include "RatioReporter.h"

#include "DVRSysLogTab.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/LogEntry.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtMsgDeprecated.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QIcon>
#include <QStringList>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The installation's daylight-saving changes of 2010 and 2011, as the device manager hands them out;
// without any the engine would ask it again for every time it converts.
extern "C" __attribute__((visibility("default"))) int AdminDstTransition(int index, long long* when,
                                                                         int* offset) {
  const long long changes[][2] = {{1268550000, 60}, {1289109600, 0}, {1299999600, 60}, {1320559200, 0}};
  if (index < 0 || index >= 4) return 0;
  *when = changes[index][0];
  *offset = static_cast<int>(changes[index][1]);
  return 1;
}

namespace {

constexpr int kEntries = 10000;
constexpr int kInputs = 16;
constexpr int kSamples = 7;
constexpr const char* kArray = "uuid:bench-doors";
constexpr const char* kService = "urn:schemas-varno-com:service:AlarmArrayConfiguration:1";

using Clock = std::chrono::steady_clock;

// A query's entries: the array's inputs going active and clear, a minute apart.
std::vector<LogEntry*> Entries() {
  std::vector<LogEntry*> entries;
  entries.reserve(kEntries);
  const QDateTime first(QDate(2010, 6, 1), QTime(0, 0), Qt::UTC);
  for (int i = 0; i < kEntries; ++i) {
    auto* entry = new LogEntry();  // NOLINT(cppcoreguidelines-owning-memory): the page takes it over
    const QByteArray time = first.addSecs(60LL * i).toString(Qt::ISODate).left(19).toLatin1();
    entry->SetTime(time.constData());
    entry->SetDeviceUDN(kArray);
    entry->SetServiceURN(kService);
    const std::string input = std::to_string(i % kInputs);
    CZtMsgDeprecated message("System/MsgZtAlarm", i % 2 == 0 ? 0x12004E24u : 0x12004E25u, input.c_str(),
                             static_cast<const char*>(nullptr));
    entry->SetMessage(message);
    entries.push_back(entry);
  }
  return entries;
}

struct Row {
  QString texts[5];
  QIcon icon;
};

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (!StartAdminBench("AdminSysLogResultsBench")) return 1;
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_ADMIN_BENCH_DIR "/Private/GuiCatalogue.xml"))) {
    std::printf("AdminSysLogResultsBench: no catalogue with the system-log agent\n");
    return 1;
  }
  CUtility::SetRunningFlag();
  CDataStore* store = CDataStore::Instance();
  store->SetBias(300);
  store->SetDstOffset(60);
  store->SetTimeZoneLabel(1);
  CUtility::GetDSTTransitionTimes();
  QList<std::shared_ptr<COnlineDeviceObj>> inputs;
  for (int i = 0; i < kInputs; ++i) {
    inputs.append(std::shared_ptr<COnlineDeviceObj>(COnlineAlarmDeviceObj::CreateAlarmDevice(
        QLatin1String(kArray), {},
        {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Door %1").arg(i)}}, {})));
  }
  COnlineDeviceObj* array = COnlineAlarmArrayDeviceObj::CreateAlarmArrayDevice(
      QLatin1String(kArray), {}, {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Doors")}}, {});
  array->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:AlarmArray"));
  array->SetState(ONLINE);
  array->SetAlarmObjects(inputs);
  store->m_onlineDeviceList.append(array);

  QTabWidget tabs;
  CDVRSysLogTab tab;
  QWidget* page = tab.InitLogTab(&tabs, nullptr);
  if (page == nullptr) {
    std::printf("AdminSysLogResultsBench: the page's form did not load\n");
    return 1;
  }
  tab.InitLogTab();
  QTreeWidget* list = tab.ResultsList();
  auto* startDate = page->findChild<QDateEdit*>(QStringLiteral("sysStartDate"));
  auto* startTime = page->findChild<QTimeEdit*>(QStringLiteral("sysStartTime"));
  if (list == nullptr || startDate == nullptr || startTime == nullptr) {
    std::printf("AdminSysLogResultsBench: the page has no result list or range\n");
    return 1;
  }
  startDate->setDate(startDate->date().addDays(-1));
  QTreeWidget bare;
  bare.setColumnCount(5);
  std::vector<double> ratios;
  std::vector<double> pages;
  std::vector<double> bares;
  int rc = 0;
  for (int s = 0; s < kSamples; ++s) {
    // A query under way, as the agent delivers it: the total first, then the entries.
    tab.QueryBtnSlot();
    tab.SetProgressTotal(kEntries);
    std::vector<LogEntry*> entries = Entries();
    auto start = Clock::now();
    for (LogEntry* entry : entries) tab.SetResults(entry);
    const double a = MillisecondsOf(Clock::now() - start);
    if (list->topLevelItemCount() != kEntries || list->topLevelItem(3)->text(3) != QStringLiteral("Door 3")) {
      std::printf(
          "AdminSysLogResultsBench: %d rows, the fourth of %s\n", list->topLevelItemCount(),
          list->topLevelItemCount() > 3 ? list->topLevelItem(3)->text(3).toUtf8().constData() : "none");
      rc = 1;
      break;
    }
    std::vector<Row> rows(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      for (int c = 0; c < 5; ++c) rows[static_cast<size_t>(i)].texts[c] = list->topLevelItem(i)->text(c);
      rows[static_cast<size_t>(i)].icon = list->topLevelItem(i)->icon(1);
    }
    tab.EndResult();
    bare.clear();
    start = Clock::now();
    for (const Row& row : rows) {
      auto* item = new QTreeWidgetItem(&bare);  // NOLINT(cppcoreguidelines-owning-memory): the tree owns it
      for (int c = 0; c < 5; ++c) item->setText(c, row.texts[c]);
      item->setIcon(1, row.icon);
    }
    const double b = MillisecondsOf(Clock::now() - start);
    std::printf("sample %d: 10,000 entries %.1f ms, 10,000 formatted rows %.1f ms\n", s, a, b);
    pages.push_back(a);
    bares.push_back(b);
    ratios.push_back(a / b);
  }
  PrintRatioSpread("10,000 system-log entries, page / bare QTreeWidget", ratios, " (target <= 5)");
  std::printf("page median %.1f ms, bare median %.1f ms\n", MedianOf(pages), MedianOf(bares));
  return rc;
}
