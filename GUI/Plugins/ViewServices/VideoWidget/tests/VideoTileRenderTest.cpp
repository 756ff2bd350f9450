// VideoTileRenderTest.cpp: the render surface seen through the cell: the mask of a connected tile
// (the border ring, plus one pixel or the labels), set only when the cell or the labels changed,
// cleared when not connected, and never on a cell that is not a plain frame; the mouse where the
// picture shows. On the shared X display: masks are the window system's.
#include "VideoWidget.h"

#include "RecordingPlayer.h"

#include "System/Factory.h"
#include "System/Utility.h"
#include "GuiTesting/GuiTestHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// The paused picture comes and goes at the same cell size (a pause, then the recording's first
// frame): the cell and the renderer follow it each time, or the tile stays dark once it goes.
TEST_F(VideoTileRenderTest, APausedPictureThatComesAndGoesSwitchesTheRendererEachTime) {
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_VIDEOTILE_CATALOGUE)));
  video_tile_test::HostPlayer host;
  g_host = &host;
  {
    QFrame cell;
    cell.resize(kW, kH);
    auto tile = std::make_unique<CVideoWidget>(nullptr, &cell, "VideoWidget_Cell0", Qt::WindowFlags());
    tile->setGeometry(0, 0, kW, kH);
    tile->GetOverlays()->HideLabels();
    tile->CreateAudioStream();
    tile->MetaData().SetConnected(true);
    cell.show();
    Paint(tile.get());
    const int lw = cell.lineWidth();
    ASSERT_EQ(cell.mask(), RingAndPixel(kW, kH, lw));

    tile->MetaData().SetPlaybackMode(true);
    tile->SetVideoState(VIDEO_STATE_EXP_PAUSED);
    tile->CreatePausedPixmap(false);
    Paint(tile.get());
    EXPECT_EQ(cell.mask(), QRegion(0, 0, kW, kH));
    EXPECT_EQ(host.stream.params.back(), "0 VarnoRendererOpenGl visible=0");

    tile->DestroyPausedPixmap();
    Paint(tile.get());
    EXPECT_EQ(cell.mask(), RingAndPixel(kW, kH, lw));
    EXPECT_EQ(host.stream.params.back(), "0 VarnoRendererOpenGl visible=1");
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

// The mouse where the picture shows through the cell. The cell's mask takes the tile's window with
// it, so the window system gives such a press to the widget under the cell, as Qt gives it one that
// comes to that widget's window: the tile takes it there, with the rest of its button's way.
class VideoTileMouseThroughCellTest : public VideoTileRenderTest {
 protected:
  void SetUp() override {
    VideoTileRenderTest::SetUp();
    if (IsSkipped()) return;
    // Made once the case's application is there.
    m_surface = std::make_unique<QWidget>();
    m_surface->resize(kSurfaceW, kSurfaceH);
    m_cell = new QFrame(m_surface.get());  // NOLINT(cppcoreguidelines-owning-memory): the surface owns it
    m_cell->setGeometry(kCellX, kCellY, kW, kH);
    m_tile = std::make_unique<CVideoWidget>(nullptr, m_cell, "VideoWidget_Cell0", Qt::WindowFlags());
    m_tile->setGeometry(0, 0, kW, kH);
    m_tile->GetOverlays()->HideLabels();
    m_tile->MetaData().SetConnected(true);
    // Before the tile's: the surface sees what the tile leaves it.
    m_surface->installEventFilter(&m_surfaceSeen);
    m_surface->show();
    ASSERT_NO_FATAL_FAILURE(Paint(m_tile.get()));
    ASSERT_FALSE(m_cell->mask().isEmpty());
    m_tile->installEventFilter(&m_seen);
  }
  void TearDown() override {
    // The tile goes before its cell.
    m_tile.reset();
    m_surface.reset();
  }

  // What a widget was handed, held from its own handlers: "press 1 at 150,110" (its coordinates).
  struct Seen : QObject {
    bool eventFilter(QObject* /*watched*/, QEvent* e) override {
      const char* name = nullptr;
      switch (e->type()) {
        case QEvent::MouseButtonPress:
          name = "press";
          break;
        case QEvent::MouseButtonRelease:
          name = "release";
          break;
        case QEvent::MouseButtonDblClick:
          name = "double";
          break;
        case QEvent::MouseMove:
          name = "move";
          break;
        case QEvent::Wheel:
          name = "wheel";
          break;
        default:
          return false;
      }
      const auto* pointer = static_cast<QSinglePointEvent*>(e);
      const QPoint at = pointer->position().toPoint();
      events.push_back(std::string(name) + " " + std::to_string(static_cast<int>(pointer->button())) +
                       " at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
      return true;
    }
    std::vector<std::string> events;
  };

  // A mouse event as the window system hands it to the surface's window, at `at` of the surface.
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QWindow* window = m_surface->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPointF global = m_surface->mapToGlobal(QPointF(at));
    QMouseEvent e(type, QPointF(at), QPointF(at), global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &e);
  }
  void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    Send(QEvent::MouseButtonPress, at, button, button);
    Send(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  }
  void Wheel(QPoint at) {
    QWindow* window = m_surface->windowHandle();
    ASSERT_NE(window, nullptr);
    QWheelEvent e(QPointF(at), m_surface->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &e);
  }
  static std::string Joined(const std::vector<std::string>& events) {
    std::string text;
    for (const std::string& e : events) text += (text.empty() ? "" : "; ") + e;
    return text;
  }

  static constexpr int kSurfaceW = 400;
  static constexpr int kSurfaceH = 300;
  static constexpr int kCellX = 50;
  static constexpr int kCellY = 40;
  std::unique_ptr<QWidget> m_surface;
  QFrame* m_cell = nullptr;
  std::unique_ptr<CVideoWidget> m_tile;
  Seen m_seen;
  Seen m_surfaceSeen;
};

TEST_F(VideoTileMouseThroughCellTest, PressesWhereThePictureShowsReachTheTileAndNowhereElse) {
  struct Case {
    const char* what;
    QPoint at;  // of the surface
    const char* tile;
    const char* surface;
  };
  const Case cases[] = {
      {"the middle of the picture",
       {kCellX + 100, kCellY + 70},
       "press 1 at 100,70; release 1 at 100,70",
       ""},
      {"the picture's last pixel",
       {kCellX + kW - 3, kCellY + kH - 3},
       "press 1 at 197,147; release 1 at 197,147",
       ""},
      {"the surface beside the cell",
       {kCellX + kW, kCellY + 70},
       "",
       "press 1 at 250,110; release 1 at 250,110"},
      {"the surface above the cell",
       {kCellX + 100, kCellY - 1},
       "",
       "press 1 at 150,39; release 1 at 150,39"},
  };
  for (const Case& c : cases) {
    m_seen.events.clear();
    m_surfaceSeen.events.clear();
    Click(c.at);
    EXPECT_EQ(Joined(m_seen.events), c.tile) << c.what;
    EXPECT_EQ(Joined(m_surfaceSeen.events), c.surface) << c.what;
  }
}

TEST_F(VideoTileMouseThroughCellTest, TheTileKeepsTheButtonsFromItsFirstPressUntilTheLastRelease) {
  // Dragged out of the tile, another button added on the way: all follow the first press, as they
  // would from the tile's own window.
  const QPoint inside(kCellX + 20, kCellY + 20);
  const QPoint outside(kCellX + kW + 30, kCellY + 20);
  Send(QEvent::MouseButtonPress, inside, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(m_surface->focusWidget(), m_tile.get()) << "the press gave the tile no focus";
  Send(QEvent::MouseMove, outside, Qt::NoButton, Qt::RightButton);
  Send(QEvent::MouseButtonPress, outside, Qt::LeftButton, Qt::RightButton | Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::RightButton);
  Send(QEvent::MouseButtonRelease, outside, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(
      Joined(m_seen.events),
      "press 2 at 20,20; move 0 at 230,20; press 1 at 230,20; release 1 at 230,20; release 2 at 230,20");
  // All up again: a move over the tile is the surface's, which follows the mouse.
  m_surface->setMouseTracking(true);
  m_surfaceSeen.events.clear();
  Send(QEvent::MouseMove, inside, Qt::NoButton, Qt::NoButton);
  m_surface->setMouseTracking(false);
  EXPECT_EQ(Joined(m_surfaceSeen.events), "move 0 at 70,60");

  // A first press beside the tile, the last release never seen (a popup took it): the way is the
  // surface's again.
  m_seen.events.clear();
  Send(QEvent::MouseButtonPress, inside, Qt::RightButton, Qt::RightButton);
  Send(QEvent::MouseButtonPress, outside, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseMove, inside, Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Joined(m_seen.events), "press 2 at 20,20");
}

TEST_F(VideoTileMouseThroughCellTest, TheWheelAndTheDoubleClickReachTheTileAndAHiddenTileTakesNothing) {
  const QPoint middle(kCellX + 100, kCellY + 70);
  Wheel(middle);
  // A double click as the window system gives it: the second press is followed by the double click.
  Click(middle);
  Send(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseButtonDblClick, middle, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(
      Joined(m_seen.events),
      "wheel 0 at 100,70; press 1 at 100,70; release 1 at 100,70; press 1 at 100,70; double 1 at 100,70; "
      "release 1 at 100,70");

  // A hidden cell keeps its mask and its place: a tile of another layout lies under the point.
  m_seen.events.clear();
  m_cell->hide();
  Click(middle);
  Wheel(middle);
  EXPECT_EQ(Joined(m_seen.events), "");
}

}  // namespace
