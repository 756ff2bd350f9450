// AdminDevicesTreeBench.cpp: the devices tab's full rebuild of its tree by location (three levels,
// 50 innermost folders) for 500, 2,000 and 10,000 devices against a bare QTreeWidget filled with
// the same rows, sorting off and sorted once; and one device's online notice with its event on the
// 10,000-device tree against one rebuild of it. Interleaved turns, the ratio's min, median and max.
#include "../GUI/Plugins/ViewServices/AdminDevices/AdminDevicesTab.h"
#include "RatioReporter.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The cast is unchecked, so the plugin passed must really be the devices tab; main passes only
// what the factory returned for "AdminDevicePlugin".
CAdminDevicesTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminDevicesTab*>(plugin); }

// The benchmark functions receive nothing but their State, so the tab and the devices reach them
// through these globals; main sets the tab before the first run.
CAdminDevicesTab* g_tab = nullptr;
// Kept in index order: element i is the device "uuid:alarm-i", so the size is also the next index
// to create.
std::vector<COnlineDeviceObj*> g_devices;

// Spreads devices evenly over 5 sites of 2 buildings of 5 floors. Device 37 gives folder 37: Site3
// (37 / 10), Building1 (7 / 5), Floor2 (37 % 5); device 87 lands in the same folder.
QString PathOf(int i) {
  const int folder = i % 50;
  return QStringLiteral("Site%1/Building%2/Floor%3").arg(folder / 10).arg(folder % 10 / 5).arg(folder % 5);
}

// The store lists exactly the first n devices.
void ListDevices(int n) {
  CDataStore* store = CDataStore::Instance();
  // Shrinking takes devices from the back, which keeps index and position equal for those that
  // remain.
  while (static_cast<int>(g_devices.size()) > n) {
    store->RemoveOnlineDevice(g_devices.back());
    g_devices.pop_back();
  }
  // Growing continues from the current size, so the calls with 500, 2000 and 10000 create 500,
  // 1500 and 8000 devices.
  for (int i = static_cast<int>(g_devices.size()); i < n; ++i) {
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Alarm %1").arg(i));
    attributes.insert(QStringLiteral("SYS_Location"), PathOf(i));
    attributes.insert(QStringLiteral("SYS_AlarmNumber"), QString::number(i));
    COnlineDeviceObj* d =
        CreateDeviceOfClass(QStringLiteral("COnlineAlarmDeviceObj"), QStringLiteral("uuid:alarm-%1").arg(i),
                            QString(), attributes, ZtStringMap());
    d->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Alarm"));
    d->SetTypeName(QStringLiteral("Alarm"));
    d->SetState(ONLINE);
    store->AddOnlineDevice(1, d);
    g_devices.push_back(d);
  }
  // Events posted by these changes are delivered here, so that they do not fall into a timed loop.
  QCoreApplication::sendPostedEvents();
}

void BM_TabRebuild(benchmark::State& state) {
  for (auto _ : state) {
    g_tab->DeviceListUpdated(ZT_ALL_TYPES);
    benchmark::DoNotOptimize(g_tab->TreeItemCount());
  }
}

void BM_BareTree(benchmark::State& state) {
  for (auto _ : state) {
    // The tree lives for one iteration, so its construction and the deletion of its rows are part
    // of the time measured.
    QTreeWidget tree;
    tree.setColumnCount(2);
    tree.setUpdatesEnabled(false);
    tree.setSortingEnabled(false);
    // Keyed by the whole path down to a level, such as "/Site3/Building1/Floor2", as the bare name
    // "Floor2" recurs under every building.
    QHash<QString, QTreeWidgetItem*> folders;
    for (COnlineDeviceObj* d : g_devices) {
      QTreeWidgetItem* parent = nullptr;
      QString key;
      for (const QString& level : d->GetAttribute(QStringLiteral("SYS_Location")).split(QLatin1Char('/'))) {
        key += QLatin1Char('/') + level;
        // A missing key is inserted as null, and the assignment below stores the new folder
        // through this reference; it must not be used after the next insertion into the hash.
        QTreeWidgetItem*& folder = folders[key];
        if (folder == nullptr) {
          folder = parent == nullptr ? new QTreeWidgetItem(&tree, QStringList{level})
                                     : new QTreeWidgetItem(parent, QStringList{level});
        }
        parent = folder;
      }
      new QTreeWidgetItem(
          parent,
          QStringList{d->GetAttribute(QStringLiteral("SYS_UpnpFriendlyName")) + QStringLiteral(" (# ") +
                          d->GetAttribute(QStringLiteral("SYS_AlarmNumber")) + QLatin1Char(')'),
                      QStringLiteral("Alarm")});
    }
    tree.sortItems(0, Qt::AscendingOrder);
    tree.setUpdatesEnabled(true);
    benchmark::DoNotOptimize(tree.topLevelItemCount());
  }
}

// One device's notice with the event it posts, handled; a device in the middle of the list.
void BM_OneOnline(benchmark::State& state) {
  // Needs a non-empty list; with 10000 devices this is number 5000.
  COnlineDeviceObj* d = g_devices[g_devices.size() / 2];
  for (auto _ : state) {
    g_tab->DeviceOnline(d);
    // Delivered inside the loop so that the notice's deferred work is counted and does not pile up
    // across iterations.
    QCoreApplication::sendPostedEvents();
  }
}

BENCHMARK(BM_TabRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneOnline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must precede the QApplication, which picks its platform when constructed; a platform already
  // set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The tab's forms and the list of kinds it shows are read from the working directory.
  if (!QDir::setCurrent(QStringLiteral(ZT_ADMIN_DEVICES_BENCH_DIR))) {
    std::fprintf(stderr, "no directory %s\n", ZT_ADMIN_DEVICES_BENCH_DIR);
    return 1;
  }
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE))) {
    std::fprintf(stderr, "the GUI catalogue %s could not be read\n", ZT_GUI_CATALOGUE);
    return 1;
  }
  if (!CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE))) {
    std::fprintf(stderr, "the device types %s could not be read\n", ZT_DEVICE_TYPES_FILE);
    return 1;
  }
  CUtility::SetRunningFlag();
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
  if (plugin == nullptr) {
    std::fprintf(stderr, "AdminDevicePlugin could not be created\n");
    return 1;
  }
  g_tab = AsTab(plugin);
  // Both widgets are declared after the application and outlive the plugin's release below, since
  // they are destroyed only when main returns.
  QTabWidget tabs;
  QPushButton apply;
  if (g_tab->InitDeviceTab(&tabs, &apply) == nullptr) {
    std::fprintf(stderr, "the devices tab's form could not be loaded\n");
    return 1;
  }
  CDataStore::Instance()->GetPreferences()->SetAdminFilterType(ZT_FILTER_ALL);
  g_tab->ShowDeviceSettings(nullptr, false);
  RatioReporter reporter;
  // Ascending counts mean each step only adds devices, and the last leaves 10000 listed for the
  // online notice measured after the loop.
  for (const int n : {500, 2000, 10000}) {
    ListDevices(n);
    const auto ratios =
        InterleavedRatios(reporter, "BM_TabRebuild$", "BM_BareTree$", kRatioSamples,
                          [&](double* r) { return reporter.Ratio("BM_TabRebuild", "BM_BareTree", r); });
    PrintRatioSpread("rebuild by location / bare tree, " + std::to_string(n) + " devices", ratios,
                     " (target at most 4, not growing with the count)");
  }
  const auto online =
      InterleavedRatios(reporter, "BM_OneOnline$", "BM_TabRebuild$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_OneOnline", "BM_TabRebuild", r); });
  PrintRatioSpread("one online notice with its event / one rebuild, 10000 devices", online,
                   " (target at most 0.01)", 4);
  // The store is emptied while the tab still exists; the events left by this and by the release
  // are then delivered before the application goes away.
  ListDevices(0);
  plugin->Release(-1);
  QCoreApplication::sendPostedEvents();
  return 0;
}
