// VideoTileSnapshotBench.cpp: stamping a 1920x1080 snapshot with a tile's camera name and date-time
// (two labels, each with its shadow) against a bare QPainter::drawText of the same two texts on the
// same image; interleaved turns, the ratio's min, median and max.
#include "RatioReporter.h"
#include "VideoWidget.h"

#include "System/Utility.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const QString kName = QStringLiteral("Lobby East entrance");
const QString kDate = QStringLiteral("2026-12-21 01:02:03");

CVideoWidget* g_tile = nullptr;
QImage* g_image = nullptr;

void BM_StampSnapshot(benchmark::State& state) {
  for (auto _ : state) {
    g_tile->DrawTextOnSnapshot(g_image);
    benchmark::DoNotOptimize(g_image->constBits());
  }
}

void BM_BareDrawText(benchmark::State& state) {
  QFont font = g_tile->GetOverlays()->GetCameraNameLabel().m_font;
  font.setPointSize(14);
  for (auto _ : state) {
    QPainter painter(g_image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(5, 19, kName);
    painter.drawText(1700, 1075, kDate);
    painter.end();
    benchmark::DoNotOptimize(g_image->constBits());
  }
}

BENCHMARK(BM_StampSnapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareDrawText)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the application starts any thread
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  CUtility::SetRunningFlag();
  auto tile = std::make_unique<CVideoWidget>(nullptr, nullptr, "VideoWidget_Bench", Qt::WindowFlags());
  tile->GetOverlays()->SetCameraLabel(kName);
  tile->GetOverlays()->SetDateTimeLabel(kDate);
  tile->GetOverlays()->SetCameraNameLoc(1);
  tile->GetOverlays()->SetDateTimeLoc(4);
  QImage image(1920, 1080, QImage::Format_RGB32);
  image.fill(0xFF336699);
  g_tile = tile.get();
  g_image = &image;

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const auto ratios =
      InterleavedRatios(reporter, "^BM_StampSnapshot", "^BM_BareDrawText", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_StampSnapshot", "BM_BareDrawText", r); });
  PrintRatioSpread("DrawTextOnSnapshot (1920x1080, two labels with shadows) / bare QPainter::drawText",
                   ratios, " (target: at most 2)");
  g_tile = nullptr;
  g_image = nullptr;
  return 0;
}
