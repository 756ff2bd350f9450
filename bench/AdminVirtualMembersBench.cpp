// AdminVirtualMembersBench.cpp: the virtual-event tab's member alarm trees for 2,000 alarm devices
// with 50 of them members of the shown event, against the same walk over the device list (its lock
// taken per device, the same folder helper) building a row for every device without asking whether
// it is a member. Interleaved turns; the ratio's min, median and max.
#include "AdminBenchStart.h"
#include "RatioReporter.h"

#include "AdminNeighbours.h"
#include "AdminVirtualZtTab.h"
#include "ListViewItem.h"
#include "VirtualEvItem.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// kDevices must stay a multiple of kMembers: the members are picked at a stride of 2000 / 50 = 40,
// giving devices 0, 40, up to 1960, all distinct and all in the list.
constexpr int kDevices = 2000;
constexpr int kMembers = 50;
constexpr int kSites = 20;
constexpr int kSamples = 9;

using Clock = std::chrono::steady_clock;

QString Udn(int i) { return QStringLiteral("uuid:bench-alarm-%1").arg(i); }
// 20 and 3 share no factor, so the pairs repeat only after 60 devices: device 47 gets "Site
// 7/Floor 2", and each location holds 33 or 34 of the 2,000.
QString Site(int i) { return QStringLiteral("Site %1/Floor %2").arg(i % kSites).arg(i % 3); }

// The cast is unchecked, so pass only the plug-in obtained as "ListViewPairHndlr"; null stays
// null.
CListViewPairHndlr* AsPairs(IZtPlugin* plugin) { return static_cast<CListViewPairHndlr*>(plugin); }

// Counts items that have a parent but no children. The parent test keeps an empty top-level
// category from counting as a device row; an empty nested folder would still count.
int Leaves(QTreeWidget* tree) {
  int n = 0;
  for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NoChildren); *it != nullptr; ++it) {
    if ((*it)->parent() != nullptr) ++n;
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (!StartAdminBench("AdminVirtualMembersBench")) return 1;
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_ADMIN_BENCH_DIR "/Private/GuiCatalogue.xml"))) {
    std::printf("AdminVirtualMembersBench: no catalogue with the list helper\n");
    return 1;
  }
  CUtility::SetRunningFlag();
  CDataStore* store = CDataStore::Instance();
  for (int i = 0; i < kDevices; ++i) {
    store->m_onlineDeviceList.append(new COnlineAlarmDeviceObj(  // NOLINT(cppcoreguidelines-owning-memory)
        Udn(i), QString(),
        {{QStringLiteral("friendlyName"), QStringLiteral("Alarm %1").arg(i)},
         {QStringLiteral("SYS_PERM_Location"), Site(i)}},
        {}));
  }
  QTabWidget tabs;
  QPushButton apply;
  CAdminVirtualZtTab tab;
  QWidget* page = tab.InitVirtualZtTab(&tabs, &apply);
  if (page == nullptr) {
    std::printf("AdminVirtualMembersBench: the page's form did not load\n");
    return 1;
  }
  tab.InitVirtualZtTab();
  auto* event = new CVirtualZtItem(QStringLiteral("Bench"), QString(), QStringLiteral("uuid:vaa"), 0);
  for (int i = 0; i < kMembers; ++i) {
    event->AddAlarmEntry(new CAlarmEntry(Udn(i * (kDevices / kMembers)), QStringLiteral("Alarm"), Site(i),
                                         QString(), QStringLiteral("COnlineAlarmDeviceObj"), -1, false));
  }
  tab.AddVirtualZtFromArbiter(event);
  auto* assigned = page->findChild<QTreeWidget*>(QStringLiteral("newAlarmVEListView"));
  auto* available = page->findChild<QTreeWidget*>(QStringLiteral("alarmVEListView"));
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("ListViewPairHndlr");
  // The order matters: InitControls runs only once both trees and the helper are known to exist,
  // and it names the event before the first timed build.
  if (assigned == nullptr || available == nullptr || plugin == nullptr || !tab.InitControls(event, false)) {
    std::printf("AdminVirtualMembersBench: no trees or no list helper\n");
    return 1;
  }
  CListViewPairHndlr* pairs = AsPairs(plugin);
  QTreeWidget direct;
  int rc = 0;
  std::vector<double> ratios;
  std::vector<double> builds;
  std::vector<double> walks;
  for (int s = 0; s < kSamples; ++s) {
    // Emptied before the clock starts, so deleting the previous sample's rows is not charged to
    // the build.
    assigned->clear();
    available->clear();
    auto start = Clock::now();
    tab.InitAlarmListViews();
    const double a = MillisecondsOf(Clock::now() - start);
    // Each device must land in exactly one tree, 50 assigned and 1,950 available. Otherwise the
    // sample's time is dropped, sampling stops and the exit code becomes 1.
    if (Leaves(assigned) != kMembers || Leaves(available) != kDevices - kMembers) {
      std::printf("AdminVirtualMembersBench: %d members and %d offered, not %d and %d\n", Leaves(assigned),
                  Leaves(available), kMembers, kDevices - kMembers);
      rc = 1;
      break;
    }
    direct.clear();
    start = Clock::now();
    QTreeWidgetItem* category = pairs->InsertListViewFolder(&direct, CUtility::GetAlarmDeviceText());
    // The loop header has no bound because the count may only be read under the lock. The locker
    // lives for one pass, so the lock is taken and released once per device, plus once for the
    // pass that finds the end.
    for (int i = 0;; ++i) {
      ZtOnlineListLocker lock(store->GetDeviceListMutex());
      if (i >= store->m_onlineDeviceList.count()) break;
      COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
      if (device == nullptr || device->GetDeviceState() == DS_DELETED || !CUtility::IsDeviceEventType(device))
        continue;
      QTreeWidgetItem* folder = pairs->InitLocationFolders(
          &direct, device->GetAttribute(QStringLiteral("SYS_PERM_Location")), category);
      auto* row = new CListViewItem(folder, device->GetAttribute(QStringLiteral("friendlyName")),
                                    device->GetUDN(), -1);
      row->SetAlarmType(device->GetClassName());
    }
    const double b = MillisecondsOf(Clock::now() - start);
    std::printf("sample %d: member trees %.1f ms, the walk without the membership test %.1f ms\n", s, a, b);
    builds.push_back(a);
    walks.push_back(b);
    // Dividing within one sample lets a slow spell of the machine weigh on both sides: 30 ms
    // against 10 ms gives 3, whatever the other samples took.
    ratios.push_back(a / b);
  }
  PrintRatioSpread("member trees for 2,000 alarm devices with 50 members, trees / walk without membership",
                   ratios, " (target <= 4)");
  std::printf("trees median %.1f ms, walk median %.1f ms\n", MedianOf(builds), MedianOf(walks));
  // Released only after the last sample, since pairs points at this same plug-in.
  plugin->Release(-1);
  // Only a wrong row count makes this 1; a ratio above the target is printed but does not fail the
  // run.
  return rc;
}
