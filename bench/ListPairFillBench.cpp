// ListPairFillBench.cpp: the paired-list helper's fill of the available list for 3,000 online
// devices of which 1,000 are in the selected list (2,000 rows made), against the same fill with the
// selected UIDs in a set: the same walk of the store (its lock taken per device) and the same
// virtual row builder, only the membership test differs. Interleaved turns; the ratio's min,
// median and max documents what walking the selected list for every device costs.
#define ZT_ADMIN_BENCH_DIR ZT_LISTPAIR_BENCH_DIR
#include "AdminBenchStart.h"
#include "RatioReporter.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/ListViewItem.h"
#include "System/ListViewPairHndlr.h"
#include "System/OnlineDeviceObj.h"

#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kDevices = 3000;
constexpr int kSelected = 1000;
constexpr int kSites = 20;
constexpr int kSamples = 7;

using Clock = std::chrono::steady_clock;

QString Udn(int i) { return QStringLiteral("uuid:bench-device-%1").arg(i); }
QString Site(int i) { return QStringLiteral("Site %1/Floor %2").arg(i % kSites).arg(i % 3); }

int Leaves(QTreeWidget* tree) {
  int n = 0;
  for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NoChildren); *it != nullptr; ++it) ++n;
  return n;
}

/// The helper's fill with a set for the selected UIDs in place of the walk of the selected list.
void FillWithSet(CListViewPairHndlr* pairs, QTreeWidget* available, const QSet<QString>& selected) {
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* mutex = store->GetOnlineListMutex();
  std::unique_ptr<CDataStore::OnlineIterator> it;
  {
    ZtOnlineListLocker lock(mutex);
    it = std::make_unique<CDataStore::OnlineIterator>(store->m_onlineDeviceList);
  }
  for (;;) {
    ZtOnlineListLocker lock(mutex);
    COnlineDeviceObj* device = it->current();
    if (device == nullptr) break;
    if (device->GetState() != DS_DELETED && !selected.contains(device->GetUdn()))
      pairs->CreateLocationFolders(device, available, true, nullptr, false, false);
    ++*it;
  }
  ZtOnlineListLocker lock(mutex);
  it.reset();
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (!StartAdminBench("ListPairFillBench")) return 1;
  if (!CFactory::Instance()->InitializeFrom(
          QStringLiteral(ZT_LISTPAIR_BENCH_DIR "/Private/GuiCatalogue.xml")) ||
      !CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_LISTPAIR_BENCH_TYPES))) {
    std::printf("ListPairFillBench: no catalogue or no device types\n");
    return 1;
  }
  CDataStore* store = CDataStore::Instance();
  for (int i = 0; i < kDevices; ++i) {
    auto* device = COnlineCameraDeviceObj::CreateCameraDevice(
        Udn(i), QString(),
        {{QStringLiteral("friendlyName"), QStringLiteral("Camera %1").arg(i)},
         {QStringLiteral("SYS_PERM_Location"), Site(i)}},
        {});
    device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera:1"));
    device->SetNVRUdn(QStringLiteral("uuid:bench-nvr"));
    store->AddOnlineDevice(1, device);
  }
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("ListViewPairHndlr");
  if (plugin == nullptr) {
    std::printf("ListPairFillBench: no list helper\n");
    return 1;
  }
  CListViewPairHndlr* pairs = AsListViewPairHndlr(plugin);
  // Every third device is selected, spread over the sites as an operator's choice would be.
  QTreeWidget selected;
  QSet<QString> selectedUids;
  for (int i = 0; i < kDevices && selectedUids.size() < kSelected; i += 3) {
    QTreeWidgetItem* folder = pairs->InitLocationFolders(&selected, Site(i), nullptr);
    new CListViewItem(folder, QStringLiteral("Camera %1").arg(i), Udn(i),
                      -1);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): its folder owns it
    selectedUids.insert(Udn(i));
  }
  QTreeWidget available;
  int rc = 0;
  std::vector<double> ratios;
  std::vector<double> fills;
  std::vector<double> sets;
  for (int s = 0; s < kSamples; ++s) {
    available.clear();
    auto start = Clock::now();
    pairs->AddDevicesByLocation(&available, &selected);
    const double a = MillisecondsOf(Clock::now() - start);
    const int made = Leaves(&available);
    available.clear();
    start = Clock::now();
    FillWithSet(pairs, &available, selectedUids);
    const double b = MillisecondsOf(Clock::now() - start);
    if (made != kDevices - kSelected || Leaves(&available) != kDevices - kSelected) {
      std::printf("ListPairFillBench: %d and %d rows, not %d\n", made, Leaves(&available),
                  kDevices - kSelected);
      rc = 1;
      break;
    }
    std::printf("sample %d: the helper's fill %.1f ms, with a set of the selected %.1f ms\n", s, a, b);
    fills.push_back(a);
    sets.push_back(b);
    ratios.push_back(a / b);
  }
  PrintRatioSpread("2,000 available of 3,000 devices with 1,000 selected, AddDevicesByLocation / set lookup",
                   ratios, " (documented, no target)");
  std::printf("fill median %.1f ms, set median %.1f ms\n", MedianOf(fills), MedianOf(sets));
  plugin->Release(-1);
  return rc;
}
