// MainViewBench.cpp: the main view's StartStreaming of a camera onto a tile (rights, lock, frame
// colour, status bar) against a bare SetNewDevice call on the same tile, and its event filter's
// handling of one key press against QApplication::notify of the same event to a plain widget, and
// its choice of the neighbouring monitor on a full wall of 256 against one scan of the entries for
// the nearest monitor ahead of the push (and against the same scan by each entry's direction).
#include "DUIMainWindowPlugin.h"
#include "RatioReporter.h"
#include "VideoWidget.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <memory>

// The fixture device manager asks the host for each right: everything is granted here.
extern "C" __attribute__((visibility("default"))) int MainViewAnswer(const char* /*question*/) { return 1; }

namespace {

// The console's tile keeping the device as the engine keeps it, without connecting a stream: the
// view's own work is what is measured.
class BenchTile : public CVideoWidget {
 public:
  void SetNewDevice(COnlineDeviceObj* device, bool bSetOverlays) override {
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the engine's copy, without the tile's stream
    IZtMediaWidget::SetNewDevice(device, bSetOverlays);
  }
};

CDUIMainWindowPlugin* g_view = nullptr;
BenchTile* g_tile = nullptr;
COnlineDeviceObj* g_cameras[2] = {nullptr, nullptr};
QWidget* g_window = nullptr;
QWidget* g_plain = nullptr;

// Two cameras in turn, so that every call puts a new device on the tile.
void BM_StartStreaming(benchmark::State& state) {
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(g_view->StartStreaming(g_cameras[++i & 1], false, false, g_tile));
}

void BM_SetNewDevice(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    g_tile->SetNewDevice(g_cameras[++i & 1], false);
    benchmark::DoNotOptimize(g_tile->GetDevice());
  }
}

// Tab: routed through the raw-mode exit and the focus check, then swallowed.
void BM_EventFilterKey(benchmark::State& state) {
  QKeyEvent event(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  for (auto _ : state) benchmark::DoNotOptimize(g_view->eventFilter(g_window, &event));
}

void BM_NotifyKey(benchmark::State& state) {
  QKeyEvent event(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  for (auto _ : state) benchmark::DoNotOptimize(QApplication::instance()->notify(g_plain, &event));
}

// A wall of 16 x 16 monitors, 100 apart; the navigation stands at the left end of row 8, so that
// the push right finds its neighbour in the first sweep and then follows the ray across the wall.
CDUIMainWindowPlugin* g_wall = nullptr;
constexpr int kWallStart = 8 * 16;

void BuildWall(CDUIMainWindowPlugin* view) {
  for (int i = 0; i < 256; ++i) {
    DUI_MONITOR_INFO& entry = view->m_MonitorWall[i];
    entry.bInUse = entry.bNavigable = true;
    const int row = i / 16;
    entry.dCenter[0] = 100.0 * (i % 16);
    entry.dCenter[1] = 100.0 * row;
    entry.dWidth = entry.dHeight = 80.0;
  }
  view->m_nMonitorLast = 255;
  view->m_nNavCurrIndex = kWallStart;
  view->m_dNavDir = 0.0;
}

void BM_NavigateMonitorWall(benchmark::State& state) {
  int index = 0;
  int entry = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g_wall->NavigateMonitorWall(300, 0, &index, &entry));
    benchmark::DoNotOptimize(index);
  }
}

// The plain search: one pass over the entries, the nearest one ahead of the push kept.
void BM_WallScan(benchmark::State& state) {
  const DUI_MONITOR_INFO* wall = g_wall->m_MonitorWall;
  for (auto _ : state) {
    const double* origin = wall[kWallStart].dCenter;
    int best = -1;
    double bestDistance = 1e300;
    for (int k = 0; k < 256; ++k) {
      if (k == kWallStart || !wall[k].bInUse || !wall[k].bNavigable) continue;
      const double dx = wall[k].dCenter[0] - origin[0];
      const double dy = wall[k].dCenter[1] - origin[1];
      const double distance = dx * dx + dy * dy;
      if (dx > 0 && distance < bestDistance) {
        bestDistance = distance;
        best = k;
      }
    }
    benchmark::DoNotOptimize(best);
  }
}

// The same pass with each entry's direction, as a search by angle alone makes it.
void BM_WallAngleScan(benchmark::State& state) {
  const DUI_MONITOR_INFO* wall = g_wall->m_MonitorWall;
  for (auto _ : state) {
    const double* origin = wall[kWallStart].dCenter;
    int best = -1;
    double bestOff = 180.0;
    for (int k = 0; k < 256; ++k) {
      if (k == kWallStart || !wall[k].bInUse || !wall[k].bNavigable) continue;
      const double off =
          std::fabs(std::atan2(wall[k].dCenter[1] - origin[1], wall[k].dCenter[0] - origin[0]));
      if (off < bestOff) {
        bestOff = off;
        best = k;
      }
    }
    benchmark::DoNotOptimize(best);
  }
}

BENCHMARK(BM_StartStreaming);
BENCHMARK(BM_SetNewDevice);
BENCHMARK(BM_EventFilterKey);
BENCHMARK(BM_NotifyKey);
BENCHMARK(BM_NavigateMonitorWall);
BENCHMARK(BM_WallScan);
BENCHMARK(BM_WallAngleScan);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!CFactory::Instance()->InitializeFrom(
          QStringLiteral(ZT_MAINVIEW_DEVICE_DIR "/Private/GuiCatalogue.xml"))) {
    std::printf("MainViewBench: no fixture catalogue\n");
    return 1;
  }
  CDataStore* store = CDataStore::Instance();
  if (!store->LogonUser(QStringLiteral("operator"), QStringLiteral("secret"))) {
    std::printf("MainViewBench: the logon failed\n");
    return 1;
  }
  for (int i = 0; i < 2; ++i) {
    g_cameras[i] = new COnlineCameraDeviceObj(QStringLiteral("uuid:bench-cam-%1").arg(i), QString(), {}, {});
    store->AddOnlineDevice(1, g_cameras[i]);
    store->SetDeviceState(g_cameras[i], ONLINE);
  }
  QCoreApplication::sendPostedEvents();
  g_view = CDUIMainWindowPlugin::Instance();
  g_tile = new BenchTile();
  QWidget window;
  window.setObjectName(QStringLiteral("MainWindow"));
  QWidget plain;
  g_window = &window;
  g_plain = &plain;

  auto wall = std::make_unique<CDUIMainWindowPlugin>();
  BuildWall(wall.get());
  g_wall = wall.get();
  int wallIndex = -1;
  int wallEntry = -1;
  if (!g_wall->NavigateMonitorWall(300, 0, &wallIndex, &wallEntry) || wallIndex != kWallStart + 1) {
    std::printf("MainViewBench: the wall's neighbour is %d, not %d\n", wallIndex, kWallStart + 1);
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const std::vector<double> streaming =
      InterleavedRatios(reporter, "^BM_StartStreaming$", "^BM_SetNewDevice$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_StartStreaming", "BM_SetNewDevice", r); });
  const std::vector<double> keys =
      InterleavedRatios(reporter, "^BM_EventFilterKey$", "^BM_NotifyKey$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_EventFilterKey", "BM_NotifyKey", r); });
  const std::vector<double> navigation = InterleavedRatios(
      reporter, "^BM_NavigateMonitorWall$", "^BM_WallScan$", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_NavigateMonitorWall", "BM_WallScan", r); });
  const std::vector<double> byAngle = InterleavedRatios(
      reporter, "^BM_NavigateMonitorWall$", "^BM_WallAngleScan$", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_NavigateMonitorWall", "BM_WallAngleScan", r); });
  PrintRatioSpread("StartStreaming / SetNewDevice", streaming, " (reported)");
  PrintRatioSpread("eventFilter key / QApplication::notify", keys, " (at most 3)");
  PrintRatioSpread("NavigateMonitorWall of 256 / one scan of the wall", navigation, " (at most 10)");
  PrintRatioSpread("NavigateMonitorWall of 256 / one scan of the wall by angle", byAngle, " (reported)");
  double navigateTime = 0;
  if (reporter.Time("BM_NavigateMonitorWall", &navigateTime))
    std::printf("NavigateMonitorWall of 256: %.0f ns a call\n", navigateTime);
  delete g_tile;
  return 0;
}
