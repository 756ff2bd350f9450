// VideoTileRenderTest.cpp: the render surface seen through the cell: the mask of a connected tile
// (the border ring, plus one pixel or the labels), set only when the cell or the labels changed,
// cleared when not connected, and never on a cell that is not a plain frame. On the shared X
// display: masks are the window system's.
#include "VideoWidget.h"

#include "RecordingPlayer.h"

#include "System/Factory.h"
#include "System/Utility.h"
#include "GuiTesting/GuiTestHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {
video_tile_test::HostPlayer* g_host = nullptr;
}  // namespace

extern "C" __attribute__((visibility("default"))) IAVPlayer* VideoTileHostPlayer() { return g_host; }

namespace {

constexpr int kW = 200;
constexpr int kH = 150;

class VideoTileRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    CUtility::SetRunningFlag();
  }

  // The ring of the frame's border with the one pixel that keeps an otherwise empty mask.
  static QRegion RingAndPixel(int w, int h, int lw) {
    const QRect rect(0, 0, w, h);
    QRegion ring = QRegion(rect).subtracted(QRegion(rect.adjusted(lw, lw, -lw, -lw)));
    return ring + QRegion(lw + 4, h - 4 - 3 * lw, 1, 1);
  }

  // Paints `w` and returns once its paint event has run. Until the server has exposed a new window,
  // Qt holds the paint back for the expose, which comes late on a loaded machine.
  static void Paint(QWidget* w) {
    PaintSeen seen;
    w->installEventFilter(&seen);
    w->repaint();
    QElapsedTimer waited;
    waited.start();
    while (!seen.painted && waited.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (!seen.painted) QThread::msleep(5);
    }
    w->removeEventFilter(&seen);
    ASSERT_TRUE(seen.painted) << "the tile was never painted";
  }

  struct PaintSeen : QObject {
    bool eventFilter(QObject* /*watched*/, QEvent* e) override {
      // The filter sees the event just before the tile: once control is back in the loop, the
      // tile's paint has run.
      if (e->type() == QEvent::Paint) painted = true;
      return false;
    }
    bool painted = false;
  };
};

TEST_F(VideoTileRenderTest, AConnectedTileMasksItsCellToTheRingAndOnePixel) {
  // The tile draws its cell's border itself: 2 px, or 4 px while selected.
  for (bool selected : {false, true}) {
    QFrame cell;
    cell.resize(kW, kH);
    auto tile = std::make_unique<CVideoWidget>(nullptr, &cell, "VideoWidget_Cell0", Qt::WindowFlags());
    tile->SetFrameStyleSize(selected);
    const int lw = cell.lineWidth();
    EXPECT_EQ(lw, selected ? 4 : 2);
    tile->GetOverlays()->HideLabels();
    tile->setGeometry(0, 0, kW, kH);
    tile->MetaData().SetConnected(true);
    cell.show();
    Paint(tile.get());
    EXPECT_EQ(cell.mask(), RingAndPixel(kW, kH, lw)) << "line width " << lw;
  }
}

TEST_F(VideoTileRenderTest, TheMaskIsSetOnlyWhenTheCellSizeChangesAndClearedWhenNotConnected) {
  QFrame cell;
  cell.resize(kW, kH);
  auto tile = std::make_unique<CVideoWidget>(nullptr, &cell, "VideoWidget_Cell0", Qt::WindowFlags());
  tile->GetOverlays()->HideLabels();
  tile->setGeometry(0, 0, kW, kH);
  tile->MetaData().SetConnected(true);
  cell.show();
  Paint(tile.get());
  ASSERT_EQ(cell.mask(), RingAndPixel(kW, kH, 2));

  // Same size, same labels: a second paint leaves a mask changed behind the tile's back.
  const QRegion other(0, 0, 10, 10);
  cell.setMask(other);
  Paint(tile.get());
  EXPECT_EQ(cell.mask(), other);

  cell.resize(kW + 20, kH + 10);
  Paint(tile.get());
  EXPECT_EQ(cell.mask(), RingAndPixel(kW + 20, kH + 10, 2));

  tile->MetaData().SetConnected(false);
  Paint(tile.get());
  EXPECT_TRUE(cell.mask().isEmpty());
}

TEST_F(VideoTileRenderTest, ShownLabelsAreCutOutOfTheCellInsteadOfThePixel) {
  QFrame cell;
  cell.resize(kW, kH);
  auto tile = std::make_unique<CVideoWidget>(nullptr, &cell, "VideoWidget_Cell0", Qt::WindowFlags());
  tile->setGeometry(0, 0, kW, kH);
  tile->GetOverlays()->SetCameraLabel(QStringLiteral("Lobby"));
  tile->GetOverlays()->ShowLabels();
  tile->MetaData().SetConnected(true);
  cell.show();
  Paint(tile.get());
  const QRegion labels = tile->GetOverlays()->GetLabelsRegion();
  ASSERT_GT(labels.rectCount(), 0);
  const int lw = cell.lineWidth();
  const QRect rect(0, 0, kW, kH);
  EXPECT_EQ(cell.mask(),
            QRegion(rect).subtracted(QRegion(rect.adjusted(lw, lw, -lw, -lw))) + labels.translated(lw, lw));

  // The labels changed at the same size: the mask follows.
  tile->GetOverlays()->HideLabels();
  Paint(tile.get());
  EXPECT_EQ(cell.mask(), RingAndPixel(kW, kH, lw));
}

TEST_F(VideoTileRenderTest, APausedPictureMakesTheWholeCellOpaqueAndTheRendererInvisible) {
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_VIDEOTILE_CATALOGUE)));
  video_tile_test::HostPlayer host;
  g_host = &host;
  {
    QFrame cell;
    cell.resize(kW, kH);
    auto tile = std::make_unique<CVideoWidget>(nullptr, &cell, "VideoWidget_Cell0", Qt::WindowFlags());
    tile->setGeometry(0, 0, kW, kH);
    tile->GetOverlays()->HideLabels();
    tile->CreateAudioStream();  // the tile's stream, from the recording player
    tile->MetaData().SetConnected(true);
    cell.show();
    Paint(tile.get());
    const int lw = cell.lineWidth();
    ASSERT_EQ(cell.mask(), RingAndPixel(kW, kH, lw));
    EXPECT_EQ(host.stream.params.back(), "0 VarnoRendererOpenGl visible=1");

    // Paused by the operator in playback: a picture of the last frame. A new cell size exposes again.
    tile->MetaData().SetPlaybackMode(true);
    tile->SetVideoState(VIDEO_STATE_EXP_PAUSED);
    tile->CreatePausedPixmap(false);
    cell.resize(kW + 2, kH + 2);
    Paint(tile.get());
    EXPECT_EQ(cell.mask(), QRegion(0, 0, kW + 2, kH + 2));
    EXPECT_EQ(host.stream.params.back(), "0 VarnoRendererOpenGl visible=0");
  }
  g_host = nullptr;
}

TEST_F(VideoTileRenderTest, OnlyAPlainFrameIsMasked) {
  // A frame's subclass (a label is one) draws its own way and is left alone.
  QLabel labelCell;
  labelCell.resize(kW, kH);
  auto tile = std::make_unique<CVideoWidget>(nullptr, &labelCell, "VideoWidget_Cell0", Qt::WindowFlags());
  tile->setGeometry(0, 0, kW, kH);
  tile->MetaData().SetConnected(true);
  labelCell.show();
  Paint(tile.get());
  EXPECT_TRUE(labelCell.mask().isEmpty());
}

TEST_F(VideoTileRenderTest, ATileThatCannotBeCurrentLeavesItsCell) {
  QFrame cell;
  cell.resize(kW, kH);
  auto tile = std::make_unique<CVideoWidget>(nullptr, &cell, "VideoWidget_Cell0", Qt::WindowFlags());
  tile->setGeometry(0, 0, kW, kH);
  tile->SetCanBeCurrentMediaWidget(0);
  tile->MetaData().SetConnected(true);
  cell.show();
  Paint(tile.get());
  EXPECT_TRUE(cell.mask().isEmpty());
}

}  // namespace
