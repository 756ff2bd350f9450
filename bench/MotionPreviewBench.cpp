// MotionPreviewBench.cpp: one tick of the motion editor's preview (the kept 704 × 480 still scaled
// to 225 × 150, the grid drawn over it, the keyboard cursor and the drag rectangle, the pixmap)
// against QImage::scaled of the same still to the same size; interleaved turns, the ratio's min,
// median and max, and the tick's own time.
#include "RatioReporter.h"
#include "SrvMotionDevice.h"
#include "VideoWidget.h"

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

/// A connected tile; the preview draws only for one.
class ConnectedTile : public CVideoWidget {
 public:
  ConnectedTile() : CVideoWidget(nullptr, nullptr, "VideoWidget_Bench", Qt::WindowFlags()) {}
  bool IsConnected() override { return true; }
  void SetMotionDeviceOverlay(CMotionDeviceOverlay& /*overlay*/) override {}
};

CSrvMotionDevice* g_editor = nullptr;
QImage* g_still = nullptr;

void BM_PreviewTick(benchmark::State& state) {
  for (auto _ : state) {
    // The kept still stays fresh: every tick scales it, none fetches a new one.
    g_editor->SetStillForTesting(*g_still);
    g_editor->refreshVideoPreview();
    benchmark::DoNotOptimize(g_editor->PreviewPixmap().cacheKey());
  }
}

void BM_PlainScale(benchmark::State& state) {
  for (auto _ : state) {
    QImage scaled = g_still->scaled(225, 150, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    benchmark::DoNotOptimize(scaled.constBits());
  }
}

BENCHMARK(BM_PreviewTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainScale)->Unit(benchmark::kMicrosecond);

void Post(CSrvMotionDevice* editor, unsigned status, unsigned a = 0, unsigned b = 0) {
  auto* event = new CMotionDeviceUpdateEvent(status, editor->BindingId());
  event->m_rows = a;
  event->m_columns = b;
  event->m_value = a;
  event->m_enabled = true;
  QCoreApplication::postEvent(editor, event);
}

}  // namespace

int main(int argc, char** argv) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the application starts any thread
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  CUtility::SetRunningFlag();
  ConnectedTile tile;
  CDataStore::Instance()->SetCurrentVideoWidget(&tile);
  COnlineCameraDeviceObj camera(QStringLiteral("uuid:bench-motion"), QString(), ZtStringMap(), ZtStringMap());
  camera.SetState(ONLINE);

  auto editor = std::make_unique<CSrvMotionDevice>();
  editor->Connect(&camera);
  Post(editor.get(), CMOTIONDEVICEASYNC_STATUS_GRID_SIZE_SUCCESSFUL, 30, 45);
  Post(editor.get(), CMOTIONDEVICEASYNC_STATUS_SENSITIVITY_SUCCESSFUL, 7);
  Post(editor.get(), CMOTIONDEVICEASYNC_STATUS_GET_MAX_REGIONS_SUCCESSFUL, 3);
  Post(editor.get(), CMOTIONDEVICEASYNC_STATUS_GET_REGIONS_SUCCESSFUL);
  Post(editor.get(), CMOTIONDEVICEASYNC_STATUS_GET_ENABLED_SUCCESSFUL, 1);
  QCoreApplication::processEvents();
  if (!editor->IsBound()) {
    std::printf("the editor was not bound\n");
    return 1;
  }
  // A third of the blocks in the three regions.
  CMotionGrid& grid = editor->Grid();
  for (unsigned r = 0; r < 30; ++r) {
    for (unsigned c = 0; c < 45; ++c) grid.SetValue(r, c, (r * 45 + c) % 9 < 3 ? (r * 45 + c) % 9 + 1 : 0);
  }
  QImage still(704, 480, QImage::Format_RGB32);
  for (int y = 0; y < still.height(); ++y) {
    for (int x = 0; x < still.width(); ++x) still.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
  }
  g_editor = editor.get();
  g_still = &still;

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const auto ratios =
      InterleavedRatios(reporter, "^BM_PreviewTick", "^BM_PlainScale", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_PreviewTick", "BM_PlainScale", r); });
  PrintRatioSpread("motion preview tick / QImage::scaled(225, 150, fast) of a 704x480 still", ratios,
                   " (target: at most 5)");
  double tick = 0;
  if (reporter.Time("BM_PreviewTick", &tick))
    std::printf("preview tick: %.3f ms (target: under 5 ms)\n", tick / 1000.0);
  g_editor = nullptr;
  g_still = nullptr;
  editor.reset();
  CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
  return 0;
}
