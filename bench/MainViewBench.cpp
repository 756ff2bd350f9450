// MainViewBench.cpp: the main view's StartStreaming of a camera onto a tile (rights, lock, frame
// colour, status bar) against a bare SetNewDevice call on the same tile, and its event filter's
// handling of one key press against QApplication::notify of the same event to a plain widget.
#include "DUIMainWindowPlugin.h"
#include "RatioReporter.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/VideoWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstdio>

// The fixture device manager asks the host for each right: everything is granted here.
extern "C" __attribute__((visibility("default"))) int MainViewAnswer(const char* /*question*/) { return 1; }

namespace {

class BenchTile : public ZtPerRequestPlugin<BenchTile, CVideoWidget> {
 public:
  QString GetPluginName() override { return QStringLiteral("BenchTile"); }
  QString GetPluginType() override { return QStringLiteral("MediaWidget"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

 protected:
  DeviceCopy CopyDevice(COnlineDeviceObj* device) override {
    return DeviceCopy(device->Clone(), [](COnlineDeviceObj* d) { delete d; });
  }
  QString DeviceUdn(COnlineDeviceObj* device) override { return device->GetUdn(); }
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

BENCHMARK(BM_StartStreaming);
BENCHMARK(BM_SetNewDevice);
BENCHMARK(BM_EventFilterKey);
BENCHMARK(BM_NotifyKey);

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
  g_tile = static_cast<BenchTile*>(BenchTile::NewEntryInstance());
  QWidget window;
  window.setObjectName(QStringLiteral("MainWindow"));
  QWidget plain;
  g_window = &window;
  g_plain = &plain;

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const std::vector<double> streaming =
      InterleavedRatios(reporter, "^BM_StartStreaming$", "^BM_SetNewDevice$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_StartStreaming", "BM_SetNewDevice", r); });
  const std::vector<double> keys =
      InterleavedRatios(reporter, "^BM_EventFilterKey$", "^BM_NotifyKey$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_EventFilterKey", "BM_NotifyKey", r); });
  PrintRatioSpread("StartStreaming / SetNewDevice", streaming, " (reported)");
  PrintRatioSpread("eventFilter key / QApplication::notify", keys, " (at most 3)");
  delete g_tile;
  return 0;
}
