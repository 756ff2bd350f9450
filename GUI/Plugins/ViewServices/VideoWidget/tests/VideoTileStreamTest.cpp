// VideoTileStreamTest.cpp: what the tile asks of its stream, through a recording stand-in of the
// player from a catalogue of this test's own: the reconfiguration flags and the re-post while the
// player still rebuilds, the resize series, and the zoom with a missing value.
#include "VideoWidget.h"

#include "VideoWidgetMessages.h"

#include "RecordingPlayer.h"

#include "System/Factory.h"
#include "System/Utility.h"

#include "GuiTesting/GuiTestHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using video_tile_test::HostPlayer;

HostPlayer* g_host = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) IAVPlayer* VideoTileHostPlayer() { return g_host; }

namespace {

class SyncTile : public CVideoWidget {
 public:
  explicit SyncTile(QWidget* parent)
      : CVideoWidget(nullptr, parent, "VideoWidget_Cell0", Qt::WindowFlags()) {}
  bool IsSynced() override { return synced; }
  bool synced = false;
};

class VideoTileStreamTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    CUtility::SetRunningFlag();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_VIDEOTILE_CATALOGUE)));
  }
  void SetUp() override {
    m_host = std::make_unique<HostPlayer>();
    g_host = m_host.get();
    m_tile = std::make_unique<SyncTile>(&m_cell);
    m_tile->CreateAudioStream();  // makes the tile's stream, without an audio pipeline
    ASSERT_EQ(m_host->stream.refs, 1) << "the tile holds the stream";
  }
  void TearDown() override {
    m_tile.reset();
    EXPECT_EQ(m_host->stream.refs, 0) << "the tile gave its stream back";
    g_host = nullptr;
  }

  // Runs posted events and timers until `done` or 20 s.
  static bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  QFrame m_cell;
  std::unique_ptr<HostPlayer> m_host;
  std::unique_ptr<SyncTile> m_tile;
};

TEST_F(VideoTileStreamTest, TheReconfigurationFlagsTheTileAdds) {
  struct Case {
    RK_UINT16 flags;
    bool synced;
    RK_UINT16 handed;
  };
  const Case cases[] = {
      {0x0001, false, 0x6001},  // neither 13 nor 14: both
      {0x2001, false, 0x2001},  // 13 alone stays alone
      {0x4004, false, 0x4004},  // 14 alone too
      {0x0020, true, 0xE020},   // a synced stream gets 15 as well
      {0xA000, true, 0xA000},
  };
  for (const Case& c : cases) {
    m_host->stream.reconfigured.clear();
    m_tile->synced = c.synced;
    m_tile->SetReconfigureFlags(c.flags);
    m_tile->ReconfigureSlot();
    ASSERT_EQ(m_host->stream.reconfigured.size(), 1U);
    EXPECT_EQ(m_host->stream.reconfigured[0], c.handed) << std::hex << c.flags;
    EXPECT_EQ(m_tile->ReconfigureFlags(), 0) << "done: the flags are cleared";
  }
  // No flags: nothing to rebuild.
  m_host->stream.reconfigured.clear();
  m_tile->ReconfigureSlot();
  EXPECT_TRUE(m_host->stream.reconfigured.empty());
}

TEST_F(VideoTileStreamTest, WhileThePlayerStillRebuildsTheTileAsksAgainWithItsFlags) {
  m_host->stream.answer = AVPLAYER::kReconfigurePending;
  m_tile->SetReconfigureFlags(0x0003);
  m_tile->ReconfigureSlot();
  EXPECT_EQ(m_tile->ReconfigureFlags(), 0x6003) << "kept for the next try";
  // The re-posted message tries again; the second answer ends it.
  m_host->stream.answer = 0;
  ASSERT_TRUE(WaitFor([&] { return m_host->stream.reconfigured.size() >= 2; }));
  EXPECT_EQ(m_host->stream.reconfigured[1], 0x6003);
  EXPECT_EQ(m_tile->ReconfigureFlags(), 0);
}

TEST_F(VideoTileStreamTest, TheResizeSeries) {
  m_tile->StartResizeEventTimer(20, 10);
  ASSERT_TRUE(WaitFor([&] { return m_host->stream.resizes >= 10; }));
  // The series is over: no eleventh.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(m_host->stream.resizes, 10);

  m_host->stream.resizes = 0;
  m_tile->StartResizeEventTimer(15, 1);
  ASSERT_TRUE(WaitFor([&] { return m_host->stream.resizes >= 1; }));
  t.restart();
  while (t.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(m_host->stream.resizes, 1);

  // A new start during a series restarts it with its own count.
  m_host->stream.resizes = 0;
  m_tile->StartResizeEventTimer(20, 10);
  ASSERT_TRUE(WaitFor([&] { return m_host->stream.resizes >= 2; }));
  const int before = m_host->stream.resizes;
  m_tile->StartResizeEventTimer(15, 2);
  ASSERT_TRUE(WaitFor([&] { return m_host->stream.resizes >= before + 2; }));
  t.restart();
  while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(m_host->stream.resizes, before + 2);
}

TEST_F(VideoTileStreamTest, AZoomWithAMissingValueShowsTheWholePicture) {
  double l = 0.25;
  double t = 0.25;
  double r = 0.75;
  double b = 0.75;
  m_tile->SetZoom(&l, &t, &r, &b);
  ASSERT_EQ(m_host->stream.zooms.size(), 1U);
  EXPECT_EQ(m_host->stream.zooms[0], (std::vector<double>{0.25, 0.25, 0.75, 0.75}));
  EXPECT_EQ(m_host->stream.pipDestroyed, 0);

  m_tile->SetZoom(&l, &t, nullptr, &b);
  ASSERT_EQ(m_host->stream.zooms.size(), 2U);
  EXPECT_EQ(m_host->stream.zooms[1], (std::vector<double>{0.0, 0.0, 1.0, 1.0}));
  EXPECT_EQ(m_host->stream.pipDestroyed, 1);
}

TEST_F(VideoTileStreamTest, ThePausedPictureIsTakenOnceAndScaledToTheTile) {
  m_tile->resize(200, 150);
  m_tile->MetaData().SetPlaybackMode(true);
  // Not paused by the operator: the picture is only marked for removal.
  m_tile->SetVideoState(VIDEO_STATE_PLAYING);
  m_tile->CreatePausedPixmap(false);
  EXPECT_EQ(m_host->stream.controller.snapshots, 0);

  m_tile->SetVideoState(VIDEO_STATE_EXP_PAUSED);
  m_tile->CreatePausedPixmap(false);
  m_tile->CreatePausedPixmap(false);  // a picture is kept unless a frame step asks for a new one
  EXPECT_EQ(m_host->stream.controller.snapshots, 1);
  m_tile->CreatePausedPixmap(true);
  EXPECT_EQ(m_host->stream.controller.snapshots, 2);
  // A failed snapshot keeps the picture there is.
  m_host->stream.controller.hasFrame = false;
  m_tile->CreatePausedPixmap(true);

  m_tile->GetOverlays()->SetDateTimeLabel(QStringLiteral("mark"));
  m_tile->SetPausedPixmap();
  EXPECT_EQ(m_tile->pixmap().size(), QSize(196, 116));
  EXPECT_NE(m_tile->GetOverlays()->GetDateTimeText(), QStringLiteral("mark")) << "the paused frame's time";

  m_tile->GetOverlays()->SetDateTimeLabel(QStringLiteral("mark"));
  m_tile->ResizePausedPixmap();
  EXPECT_EQ(m_tile->pixmap().size(), QSize(199, 149));
  EXPECT_EQ(m_tile->GetOverlays()->GetDateTimeText(), QStringLiteral("mark"));

  m_tile->RemovePausedPixmap();
  EXPECT_TRUE(m_tile->pixmap().isNull());

  // A picture already given is left alone.
  QPixmap given(8, 8);
  given.fill(Qt::red);
  EXPECT_FALSE(m_tile->GetPausedPixmap(given));
  EXPECT_EQ(given.size(), QSize(8, 8));
  QPixmap empty;
  m_host->stream.controller.hasFrame = true;
  EXPECT_TRUE(m_tile->GetPausedPixmap(empty));
  EXPECT_EQ(empty.size(), QSize(320, 240));
  EXPECT_EQ(m_host->stream.controller.refs, 0) << "every controller reference given back";
}

TEST_F(VideoTileStreamTest, HidingTheTileStopsTheRendererDrawing) {
  m_tile->hide();
  EXPECT_EQ(m_host->stream.params, std::vector<std::string>{"0 VarnoRendererOpenGl visible=0"});
}

TEST_F(VideoTileStreamTest, ConsoleKeyboardMessagesCallThePlayerLaterOperationFirst) {
  for (ZT_GENERIC_ACTIONS action : {ZT_GENERIC_QRK2400_ADDED, ZT_GENERIC_QRK2400_REMOVED}) {
    QCoreApplication::postEvent(static_cast<QLabel*>(m_tile.get()), new CGenericMsg(action));
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(m_host->keyboard, (std::vector<std::string>{"refresh", "changed", "refresh", "changed"}));
}

}  // namespace
