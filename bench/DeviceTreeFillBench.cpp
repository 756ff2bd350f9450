// DeviceTreeFillBench.cpp: cameras filed by location through the device tree widget, against a
// plain QTreeWidget build of the same folder chains with a QHash from path to folder (200
// three-level paths, 200 and 2,000 cameras); and 10,000 search result rows sorted by their hidden
// date keys against QTreeWidget's own text sort of plain rows. Interleaved turns, the ratio's min,
// median and max.
#include "../GUI/Plugins/ViewServices/DeviceTree/TreeViewWidget.h"
#include "RatioReporter.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Benchmark functions take nothing but their state, so main passes the widget through this global:
// it is set before the first run and released after the last.
IZtTreeViewWidget* g_widget = nullptr;
std::vector<std::unique_ptr<COnlineDeviceObj>> g_devices;

// 5 sites of 5 buildings of 8 floors give 200 distinct paths, which repeat from camera 200 on. For
// i = 247, p is 47: 47 / 40 = 1, (47 / 8) % 5 = 0 and 47 % 8 = 7, so Site1/Building0/Floor7.
QString PathOf(int i) {
  const int p = i % 200;
  return QStringLiteral("Site%1/Building%2/Floor%3").arg(p / 40).arg((p / 8) % 5).arg(p % 8);
}

void MakeDevices(int n) {
  // Starting at the current size makes a repeated call add just the missing devices; an n already
  // reached adds none.
  for (int i = static_cast<int>(g_devices.size()); i < n; ++i) {
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Camera %1").arg(i));
    attributes.insert(QStringLiteral("SYS_Location"), PathOf(i));
    g_devices.emplace_back(CreateDeviceOfClass(QStringLiteral("COnlineCameraDeviceObj"),
                                               QStringLiteral("uuid:cam-%1").arg(i), QString(), attributes,
                                               ZtStringMap()));
  }
}

// Needs at least n entries in g_devices, as the index is not checked. The tree is built and
// destroyed inside the timed loop, here and in the plain version, so both sides pay for teardown
// too.
template <int n>
void BM_WidgetByLocation(benchmark::State& state) {
  for (auto _ : state) {
    QTreeWidget tree;
    tree.setUpdatesEnabled(false);
    for (int i = 0; i < n; ++i)
      g_widget->AddDeviceByLocation(&tree, g_devices[static_cast<size_t>(i)].get(), false);
    benchmark::DoNotOptimize(tree.topLevelItemCount());
  }
}

template <int n>
void BM_PlainTreeByLocation(benchmark::State& state) {
  for (auto _ : state) {
    QTreeWidget tree;
    tree.setUpdatesEnabled(false);
    // Made anew for each tree, because its pointers refer to items that die with that tree.
    QHash<QString, QTreeWidgetItem*> folders;
    for (int i = 0; i < n; ++i) {
      COnlineDeviceObj* d = g_devices[static_cast<size_t>(i)].get();
      const QStringList levels = d->GetAttribute(QStringLiteral("SYS_Location")).split(QLatin1Char('/'));
      QTreeWidgetItem* parent = nullptr;
      QString key;
      for (const QString& level : levels) {
        // The key is the whole path so far ("/Site1", then "/Site1/Building0"), so Building0 of
        // one site is not taken for Building0 of another.
        key += QLatin1Char('/') + level;
        // operator[] inserts a null pointer for an unseen path, and the reference lets the new
        // folder be stored without a second lookup. Nothing is inserted into the hash while the
        // reference is in use, which could invalidate it.
        QTreeWidgetItem*& folder = folders[key];
        if (folder == nullptr) {
          folder = parent == nullptr ? new QTreeWidgetItem(&tree, QStringList{level})
                                     : new QTreeWidgetItem(parent, QStringList{level});
        }
        parent = folder;
      }
      new QTreeWidgetItem(parent, QStringList{d->GetAttribute(QStringLiteral("SYS_UpnpFriendlyName"))});
    }
    benchmark::DoNotOptimize(tree.topLevelItemCount());
  }
}

// Plain functions around the templates give the registered names the form that main puts together
// from a prefix and the camera count.
void BM_Widget200(benchmark::State& state) { BM_WidgetByLocation<200>(state); }
void BM_Plain200(benchmark::State& state) { BM_PlainTreeByLocation<200>(state); }
void BM_Widget2000(benchmark::State& state) { BM_WidgetByLocation<2000>(state); }
void BM_Plain2000(benchmark::State& state) { BM_PlainTreeByLocation<2000>(state); }
// Rows in a scrambled date order, the same for both sides.
QString DateOf(int i) {
  // 7919 shares no factor with 10000, so rows 0 to 9999 get distinct numbers: row 1 gets 07919,
  // row 2 gets 05838. Padding to five digits makes text order equal numeric order.
  return QStringLiteral("2026-01-01T%1").arg((i * 7919) % 10000, 5, 10, QLatin1Char('0'));
}

void BM_SearchRowsSort(benchmark::State& state) {
  QTreeWidget tree;
  tree.setColumnCount(4);
  for (int i = 0; i < 10000; ++i) {
    g_widget->CreateSearchTreeViewItem(&tree, nullptr, QStringLiteral("event"), DateOf(i), DateOf(i), i % 4,
                                       QStringLiteral("x"), nullptr, true);
  }
  // Enabled after the rows are in, so that filling does not sort at each insertion; the sort that
  // enabling sets off stays outside the timed loop.
  tree.setSortingEnabled(true);
  bool ascending = true;
  for (auto _ : state) {
    // Turning the direction round each time gives every iteration rows to reorder instead of a
    // list already in order.
    tree.sortItems(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    ascending = !ascending;
  }
}

void BM_PlainRowsSort(benchmark::State& state) {
  QTreeWidget tree;
  tree.setColumnCount(4);
  for (int i = 0; i < 10000; ++i) new QTreeWidgetItem(&tree, QStringList{DateOf(i), QStringLiteral("event")});
  tree.setSortingEnabled(true);
  bool ascending = true;
  for (auto _ : state) {
    tree.sortItems(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    ascending = !ascending;
  }
}

BENCHMARK(BM_SearchRowsSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRowsSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Widget200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Widget2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plug-in on construction. A value set
  // by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE))) {
    std::fprintf(stderr, "the GUI catalogue %s could not be read\n", ZT_GUI_CATALOGUE);
    return 1;
  }
  g_widget = static_cast<IZtTreeViewWidget*>(CFactory::Instance()->GetPlugin("TreeViewWidget"));
  if (g_widget == nullptr) {
    std::fprintf(stderr, "TreeViewWidget could not be created\n");
    return 1;
  }
  // Covers the largest camera count; the 200-camera runs use the first 200, one per path.
  MakeDevices(2000);
  RatioReporter reporter;
  for (const char* n : {"200", "2000"}) {
    const std::string over = std::string("BM_Widget") + n;
    const std::string under = std::string("BM_Plain") + n;
    // The closing $ matters: without it the filter for BM_Widget200 would match BM_Widget2000 as
    // well.
    const auto ratios = InterleavedRatios(reporter, over + "$", under + "$", kRatioSamples,
                                          [&](double* r) { return reporter.Ratio(over, under, r); });
    PrintRatioSpread(std::string("by location through the widget / plain tree, ") + n + " cameras", ratios,
                     std::string(n) == "2000" ? " (target at most 8)" : "");
  }
  const auto sortRatios = InterleavedRatios(
      reporter, "BM_SearchRowsSort$", "BM_PlainRowsSort$", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_SearchRowsSort", "BM_PlainRowsSort", r); });
  PrintRatioSpread("10,000 search rows sorted by column 0 / plain text sort", sortRatios,
                   " (target at most 2)");
  g_widget->Release(-1);
  // Emptied here because a global would otherwise outlive main, and with it the QApplication and
  // the factory's UnloadAll.
  g_devices.clear();
  CFactory::Instance()->UnloadAll();
  return 0;
}
