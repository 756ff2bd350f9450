// VideoTileStillBench.cpp: a tile's still capture against a bare QImage::save of the same frame.
//
// CaptureStill of an offscreen tile whose stream hands out a 1920x1080 frame, to an export root on
// tmpfs (/dev/shm when there is one), with the drive mounted through the tests' scripted options
// plug-in (the product's mount, the plug-in answering at once): the name, the frame, the mount, the
// directory, the containment check and the PNG write. Against it QImage::save of the same frame as
// PNG into the same directory. Each iteration of both sides then removes what it wrote. Interleaved
// turns (A B A B ...), kRatioSamples of each; the ratio's minimum, median and maximum (target <= 1.3).
#include "RatioReporter.h"
#include "StillTileFixture.h"
#include "VideoTileFakes.h"
#include "VideoWidget.h"
#include "VideoWidgetStill.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/Utility.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// The scripted options plug-in's drive: a listener that always mounts.
extern "C" __attribute__((visibility("default"))) int GuiFixtureDrive(const char* what) {
  return std::strcmp(what, "mount") == 0 || std::strcmp(what, "listener") == 0 ? 1 : 0;
}

namespace {

CVideoWidget* g_tile = nullptr;
QImage g_frame;
QString g_images;
int g_file = 0;
bool g_failed = false;

void RemoveWritten() {
  QDir dir(g_images);
  for (const QString& name : dir.entryList(QDir::Files)) dir.remove(name);
}

void BM_CaptureStill(benchmark::State& state) {
  for (auto _ : state) {
    if (g_tile->CaptureStill() != SNAPSHOT_SAVED) g_failed = true;
    RemoveWritten();
  }
}
BENCHMARK(BM_CaptureStill)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_QImageSave(benchmark::State& state) {
  for (auto _ : state) {
    if (!g_frame.save(g_images + QStringLiteral("/plain_%1.PNG").arg(++g_file % 1000), "PNG"))
      g_failed = true;
    RemoveWritten();
  }
}
BENCHMARK(BM_QImageSave)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A frame that compresses as camera pictures do: gradients with some grain.
QImage MakeFrame() {
  QImage image(1920, 1080, QImage::Format_RGB32);
  unsigned seed = 12345;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      seed = seed * 1103515245U + 12345U;
      const int grain = static_cast<int>((seed >> 16) & 3U);
      line[x] = qRgb((x / 8 + grain) & 255, (y / 5 + grain) & 255, ((x + y) / 12) & 255);
    }
  }
  return image;
}

// The capture's debug lines, one per still, would bury the results.
void DropDebug(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
  if (type != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(&DropDebug);
  QApplication app(argc, argv);
  CUtility::SetRunningFlag();
  QTemporaryDir catalogueDir;
  {
    QDir().mkpath(catalogueDir.path() + QStringLiteral("/Private"));
    QFile catalogue(catalogueDir.path() + QStringLiteral("/Private/GuiCatalogue.xml"));
    if (!catalogue.open(QIODevice::WriteOnly)) return 1;
    catalogue.write(still_fixture::kOptionsCatalogue);
  }
  if (!CFactory::Instance()->InitializeFrom(catalogueDir.path() +
                                            QStringLiteral("/Private/GuiCatalogue.xml"))) {
    std::printf("VideoTileStillBench: no catalogue\n");
    return 1;
  }
  const QString tmpfs =
      QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
  QTemporaryDir root(tmpfs + QStringLiteral("/zt-still-bench-XXXXXX"));
  tile_still::SetExportRootForTests(root.path());
  g_images = root.path() + QStringLiteral("/Images");
  QDir().mkpath(g_images);

  QFrame cell;
  still_fixture::FrameStream stream;
  g_frame = MakeFrame();
  stream.controller.frame = g_frame;
  std::unique_ptr<CVideoWidget> tile =
      still_fixture::MakeTile(&cell, "VideoWidget_StillBench", QStringLiteral("uuid:still-bench"),
                              QStringLiteral("Lobby 2"), &stream);
  CDataStore::Instance()->SetCurrentMediaWidget(tile.get());
  g_tile = tile.get();
  std::printf("export root %s, a %dx%d frame as PNG\n", qPrintable(root.path()), g_frame.width(),
              g_frame.height());

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const std::vector<double> ratios =
      InterleavedRatios(reporter, "^BM_CaptureStill", "^BM_QImageSave", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_CaptureStill", "BM_QImageSave", r); });
  PrintRatioSpread("CaptureStill / QImage::save of the same frame (tmpfs)", ratios, " (target <= 1.3)");
  int rc = ratios.empty() ? 1 : 0;
  if (g_failed) {
    std::printf("VideoTileStillBench: a still or a save failed\n");
    rc = 1;
  }
  benchmark::Shutdown();
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  CVideoWidgetTestAccess::Detach(tile.get());
  tile.reset();
  tile_still::SetExportRootForTests(QString());
  return rc;
}
