// AdminAssocTreeBench.cpp: the administration's association tree rebuilt for 5,000 listed cameras
// as the dialog does it, taking the device list's mutex for each device, against the same walk
// holding the mutex once for the whole list; interleaved turns, the ratio's min, median and max,
// and the longest single hold of the mutex by the per-device walk.
#include "RatioReporter.h"

#include "SetAssocDlg.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kDevices = 5000;
constexpr int kSamples = 9;

using Clock = std::chrono::steady_clock;

double MillisecondsOf(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The same walk and the same work per device, the mutex held from the first device to the last.
void RebuildHoldingTheLockOnce(QTreeWidget* tree) {
  tree->clear();
  CDataStore* store = CDataStore::Instance();
  ZtOnlineListLocker lock(store->GetDeviceListMutex());
  for (CDataStore::OnlineIterator it(store->m_onlineDeviceList); it.current() != nullptr; ++it) {
    CSetAssocDlg::AddDeviceItem(tree, nullptr, it.current(), false);
  }
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);  // NOLINT(concurrency-mt-unsafe): before any thread
  if (chdir(ZT_ADMIN_BENCH_DIR) != 0) {
    std::printf("AdminAssocTreeBench: no directory %s\n", ZT_ADMIN_BENCH_DIR);
    return 1;
  }
  if (!GuiTestHost::EnsureApp()) {
    std::printf("AdminAssocTreeBench: %s\n", GuiTestHost::SkipReason().toStdString().c_str());
    return 1;
  }
  CDataStore* store = CDataStore::Instance();
  for (int i = 0; i < kDevices; ++i) {
    ZtStringMap attributes{{QStringLiteral("friendlyName"), QStringLiteral("Camera %1").arg(i)}};
    if (i % 7 == 0) attributes.insert(QStringLiteral("SYS_Disabled"), QStringLiteral("1"));
    store->AddOnlineDevice(1, COnlineCameraDeviceObj::CreateCameraDevice(
                                  QStringLiteral("uuid:bench-camera-%1").arg(i), QString(), attributes, {}));
  }
  int rc = 0;
  {
    CSetAssocDlg dialog;
    // The first opening loads the form and builds the tree; it is closed at once.
    GuiTestHost::Soon([] {
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
    });
    bool init = true;
    dialog.Initialize(nullptr, nullptr, {}, false, &init);
    QTreeWidget* tree = dialog.ListView();
    if (tree == nullptr || tree->topLevelItemCount() != kDevices) {
      std::printf("AdminAssocTreeBench: the tree holds %d rows, not %d\n",
                  tree != nullptr ? tree->topLevelItemCount() : -1, kDevices);
      return 1;
    }
    std::vector<double> ratios;
    std::vector<double> perDevice;
    std::vector<double> once;
    std::chrono::nanoseconds longest{0};
    for (int s = 0; s < kSamples; ++s) {
      std::chrono::nanoseconds hold{0};
      auto start = Clock::now();
      dialog.InitListView(&hold);
      const double a = MillisecondsOf(Clock::now() - start);
      longest = std::max(longest, hold);
      start = Clock::now();
      RebuildHoldingTheLockOnce(tree);
      const double b = MillisecondsOf(Clock::now() - start);
      if (tree->topLevelItemCount() != kDevices) rc = 1;
      std::printf("sample %d: per-device lock %.1f ms, lock held once %.1f ms, longest hold %.1f us\n", s, a,
                  b, std::chrono::duration<double, std::micro>(hold).count());
      perDevice.push_back(a);
      once.push_back(b);
      ratios.push_back(a / b);
    }
    PrintRatioSpread("association tree of 5000 cameras, per-device lock / lock held once", ratios,
                     " (target <= 2)");
    std::printf("per-device lock median %.1f ms, lock held once median %.1f ms\n", MedianOf(perDevice),
                MedianOf(once));
    std::printf("longest single hold of the device list's mutex: %.1f us\n",
                std::chrono::duration<double, std::micro>(longest).count());
  }
  return rc;
}
