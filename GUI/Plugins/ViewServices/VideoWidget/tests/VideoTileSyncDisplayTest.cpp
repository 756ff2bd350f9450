// VideoTileSyncDisplayTest.cpp: two tiles in synchronised playback on the real player, on the
// shared display: one recording (an H.264 file SimRtspServer serves) streamed to each tile's render
// surface, both tiles joining the player's sync-playback group while the sync-playback plug-in's
// stand-in says the common playback runs. The group's commands, given through either tile, reach
// both pictures; a picture of the two tiles is written for a person.
#include "VideoWidget.h"

#include "ControlTile.h"
#include "HostSyncPlayback.h"
#include "GuiTesting/GuiTestHost.h"
#include "PeerProcess.h"
#include "PictureLikeness.h"
#include "PlayerBoard.h"

#include "System/AVPlayer.h"
#include "System/Factory.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/SyncPlaybackPlugin.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/TempDir.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

/// The stream the player would have made for the tile from its granted stream.
class CVideoWidgetTestAccess {
 public:
  static void SetStream(CVideoWidget* tile, IAVStream* stream) { tile->m_pAVStream.RawPtrAssign(stream, 1); }
  static void Detach(CVideoWidget* tile) { tile->m_pAVStream.Clear(); }
};

namespace {

constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";
constexpr int kTiles = 2;

// The common playback as the sync-playback plug-in runs it: always running, at normal speed, every
// tile free to connect and play (set up before the first case).
video_tile_test::HostSync g_sync;

}  // namespace

extern "C" __attribute__((visibility("default"))) CVSrvSyncPlaybackPlugin* VideoTileHostSyncPlayback() {
  return &g_sync;
}

namespace {

// A tile with its group's commands in reach.
class SyncTile : public CVideoWidget {
 public:
  SyncTile(QWidget* parent, const char* name) : CVideoWidget(nullptr, parent, name, Qt::WindowFlags()) {}
  void GroupPlay() {
    CZtAutoRef<IAVStream> controller(_GetSyncGroupMediaController(), 0);
    if (!controller.IsEmpty()) controller->Play(1.0F);
  }
  using CVideoWidget::_PauseSyncGroup;
  void MakeCurrent(bool on) {
    IZtMediaWidget::SetCurrent(on);  // NOLINT(bugprone-parent-virtual-call): only the engine base's flag
  }
};

// The installed catalogue with the sync-playback plug-in's stand-in in the place of the plug-in.
std::string WriteCatalogue(const zttest::TempDir& dir) {
  QFile installed(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
  if (!installed.open(QIODevice::ReadOnly)) return std::string();
  QString xml = QString::fromUtf8(installed.readAll());
  xml.replace(QRegularExpression(QStringLiteral("<Plugin name=\"VSrvSyncPlaybackPlugin\"[^>]*/>")),
              QStringLiteral("<Plugin name=\"VSrvSyncPlaybackPlugin\" type=\"Utility\" "
                             "library=\"libVideoTileFakeSyncPlayback.so\"/>"));
  if (!xml.contains(QLatin1String("libVideoTileFakeSyncPlayback.so"))) return std::string();
  return dir.Write("Private/GuiCatalogue.xml", xml.toStdString());
}

class VideoTileSyncDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_sync.connectAllowed = true;
    g_sync.playAllowed = true;
    g_sync.speed = 1.0F;
    GUI_APP_OR_SKIP();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "not on the X display";
    if (access(kFfmpeg, X_OK) != 0) GTEST_SKIP() << "ffmpeg missing";
    const std::string catalogue = WriteCatalogue(m_dir);
    ASSERT_FALSE(catalogue.empty()) << "no sync-playback plug-in in the installed catalogue";
    m_player = OpenPlayer(QString::fromStdString(catalogue));
    ASSERT_NE(m_player, nullptr);

    // One recording, long enough for the whole case; each tile's session reads it from its start.
    // Encoded at the fastest preset: a minute of pictures takes seconds otherwise.
    bool ran = false;
    zttest::RunCommand(std::string(kFfmpeg) +
                           " -loglevel error -y -f lavfi -i testsrc2=size=640x480:rate=25 -t 60 -c:v libx264 "
                           "-preset ultrafast -bf 0 -g 25 -f h264 " +
                           m_dir.Path("recording.h264"),
                       &ran);
    ASSERT_TRUE(ran);
    m_server = std::make_unique<rtsptest::PeerProcess>(
        std::vector<std::string>{SIM_RTSP_SERVER, "--port", "0", "--file", m_dir.Path("recording.h264")});
    std::string line;
    ASSERT_TRUE(m_server->WaitFor("PORT ", 60000, &line)) << "SimRtspServer did not start";
    m_url = "rtsp://127.0.0.1:" + line.substr(5) + "/stream";

    m_board = std::make_unique<QWidget>();
    m_board->setGeometry(0, 0, 800, 300);
    // One render surface under both tiles, as a board's: each tile's picture goes to its half.
    m_surface = AddRenderSurface(m_board.get(), QRect(0, 0, 800, 300));
    for (int i = 0; i < kTiles; ++i) {
      m_tiles[i] =
          std::make_unique<SyncTile>(m_board.get(), i == 0 ? "VideoWidget_Cell0" : "VideoWidget_Cell1");
      // As a board's sync-playback workspace makes them; the first one is the current tile.
      m_tiles[i]->SetVideoMode(MODE_PLAYBACK_SYNC);
      m_tiles[i]->MakeCurrent(i == 0);
      m_tiles[i]->MetaData().SetLastPlaySpeed(1.0F);
    }
    m_board->show();
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return m_surface->isVisible(); }, 5));
  }

  void TearDown() override {
    for (auto& tile : m_tiles) {
      if (tile != nullptr) CVideoWidgetTestAccess::Detach(tile.get());
      tile.reset();
    }
    m_streams.clear();
    m_server.reset();
    if (m_player != nullptr) m_player->Release(-1);
    m_board.reset();
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }

  /// The tile's stream of the recording on its surface, as the player makes it from the tile's
  /// granted stream; not yet playing.
  IAVStream* StreamFor(int index) {
    CZtAutoRef<StreamParameters> granted(new StreamParameters(), 0);
    CZtAutoRef<StreamSession> session(new StreamSession(), 0);
    session->SetTransportURL(m_url.c_str());
    granted->SetStreamSession(session.Raw());
    CZtAutoRef<VideoQuality> quality(new VideoQuality(), 0);
    quality->SetMediaFormat("H.264");
    granted->SetMediaQuality(quality.Raw());
    CZtAutoRef<IAVStreamParams> params(
        m_player->CreateVideoStreamParams(nullptr, nullptr, granted.Raw(), nullptr, m_surface,
                                          &m_events[index], AVPLAYER::kVideoPipelineId),
        0);
    CZtAutoRef<IAVStream> stream(m_player->CreateAVStream(), 0);
    if (params.IsEmpty() || stream.IsEmpty()) return nullptr;
    params->SetSyncPlaybackMode(1);
    stream->AddAsActive(params.Raw());
    const QRect at = Half(index);
    stream->Resize(at.x(), at.y(), at.width(), at.height());
    m_streams.push_back(stream);
    return stream.Raw();
  }

  /// Where tile `index`'s picture lies on the surface.
  static QRect Half(int index) { return QRect(400 * index, 0, 400, 300); }

  /// The screen's picture of the board.
  QImage GrabBoard() {
    QScreen* screen = m_board->screen();
    const QImage whole = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    QPoint at = m_board->mapToGlobal(QPoint(0, 0));
    if (whole.size() == screen->geometry().size()) at -= screen->geometry().topLeft();
    return whole.copy(QRect(at, m_board->size()));
  }

  /// How much tile `index`'s half of `shot` looks like its stream's last frame.
  double ShownLikeItsStream(int index, const QImage& shot) {
    IAVVideoMediaController* video = m_tiles[index]->GetAVVideoMediaController();
    if (video == nullptr) return 0.0;
    QImage frame;
    video->Snapshot(frame);
    video->Release(-1);
    if (frame.isNull()) return 0.0;
    frame = frame.convertToFormat(QImage::Format_RGB32);
    return picturetest::Compare(shot, Half(index), frame, frame.rect()).correlation;
  }

  zttest::TempDir m_dir{"videotile-sync"};
  IAVPlayer* m_player = nullptr;
  std::unique_ptr<rtsptest::PeerProcess> m_server;
  std::string m_url;
  std::unique_ptr<QWidget> m_board;
  QWidget* m_surface = nullptr;
  std::unique_ptr<SyncTile> m_tiles[kTiles];
  ControlTile m_events[kTiles];
  std::vector<CZtAutoRef<IAVStream>> m_streams;
};

TEST_F(VideoTileSyncDisplayTest, TwoTilesPlayOneRecordingInTheSyncPlaybackGroup) {
  for (int i = 0; i < kTiles; ++i) {
    IAVStream* stream = StreamFor(i);
    ASSERT_NE(stream, nullptr);
    CVideoWidgetTestAccess::SetStream(m_tiles[i].get(), stream);
    ASSERT_TRUE(m_tiles[i]->IsSyncPlaybackRunning());
    // As the tile's stream start joins its new stream: the first tile as the group's primary.
    EXPECT_TRUE(m_tiles[i]->Sync(i == 0 ? 1 : 0, 1)) << "tile " << i;
    EXPECT_TRUE(m_tiles[i]->IsSynced(AVPLAYER::VIDEO)) << "tile " << i;
  }
  // The recording has no sound: nothing of an audio pipeline is in the group.
  EXPECT_FALSE(m_tiles[0]->IsSynced(AVPLAYER::AUDIO));

  // A play given through the second tile reaches both: one group, the player's.
  m_tiles[1]->GroupPlay();
  ASSERT_TRUE(Moves(m_events[0])) << m_events[0].frames << " frames, " << m_events[0].losses << " losses";
  ASSERT_TRUE(Moves(m_events[1])) << m_events[1].frames << " frames, " << m_events[1].losses << " losses";

  // Both pictures on the screen, each like its own stream's frame.
  QImage shot;
  double likeness[kTiles] = {};
  const bool shown = GuiTestHost::WaitFor(
      [&] {
        QCoreApplication::processEvents();
        shot = GrabBoard();
        bool all = true;
        for (int i = 0; i < kTiles; ++i) {
          likeness[i] = ShownLikeItsStream(i, shot);
          all = all && likeness[i] >= 0.9;
        }
        return all;
      },
      20);
  const std::string png = std::string(ZT_VIDEOTILE_SYNC_PNG_DIR) + "/VideoTileSync.png";
  if (shot.save(QString::fromStdString(png), "PNG")) std::printf("the two tiles: %s\n", png.c_str());
  EXPECT_TRUE(shown);
  for (int i = 0; i < kTiles; ++i) EXPECT_GE(likeness[i], 0.9) << "tile " << i;

  // A pause through the first tile holds both; the next play moves both again.
  m_tiles[0]->_PauseSyncGroup(0);
  EXPECT_TRUE(Stalls(m_events[0]));
  EXPECT_TRUE(Stalls(m_events[1]));
  m_tiles[0]->GroupPlay();
  EXPECT_TRUE(Moves(m_events[0]));
  EXPECT_TRUE(Moves(m_events[1]));
  EXPECT_EQ(m_events[0].losses + m_events[1].losses, 0);
}

}  // namespace
