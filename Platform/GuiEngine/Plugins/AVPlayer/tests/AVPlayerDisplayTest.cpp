// AVPlayerDisplayTest.cpp: live streams of the simulated installation's RTSP server through the player
// on the shared display: the tile stand-in hears the stream's size and format, then rising frame times,
// at most one waiting; a stop or the tile's deletion ends the events.
#include "System/AVPlayer.h"
#include "System/AVPlayerEvents.h"
#include "System/Factory.h"
#include "System/MediaQuality.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"

#include "GuiTesting/GuiTestHost.h"
#include "PeerProcess.h"
#include "TileStandIn.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using rtsptest::PeerProcess;

namespace {

CZtAutoRef<StreamParameters> Granted(const std::string& url, const char* format) {
  CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);
  CZtAutoRef<StreamSession> session(new StreamSession(), 0);
  session->SetTransportURL(url.c_str());
  params->SetStreamSession(session.Raw());
  CZtAutoRef<VideoQuality> quality(new VideoQuality(), 0);
  quality->SetMediaFormat(format);
  params->SetMediaQuality(quality.Raw());
  return params;
}

bool Rising(const std::vector<TIME_INFO>& times) {
  for (size_t i = 1; i < times.size(); ++i) {
    const long long a = times[i - 1].time * 1000000LL + times[i - 1].microtm;
    const long long b = times[i].time * 1000000LL + times[i].microtm;
    if (b <= a) return false;
  }
  return times.size() >= 3;
}

class AVPlayerDisplayTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "not on the X display";
    const std::string codec = GetParam();
    m_server = std::make_unique<PeerProcess>(
        std::vector<std::string>{SIM_RTSP_SERVER, "--port", "0", "--mount", "cam:" + codec + ":Camera"});
    std::string line;
    ASSERT_TRUE(m_server->WaitFor("PORT ", 15000, &line)) << "SimRtspServer did not start";
    m_url = "rtsp://127.0.0.1:" + line.substr(5) + "/cam";
    ASSERT_TRUE(
        CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml")));
    GenericPluginParams params("AVPlayer", nullptr);
    m_player = static_cast<IAVPlayer*>(CFactory::Instance()->CreatePlugin(&params));
    ASSERT_NE(m_player, nullptr);
    m_board = std::make_unique<QWidget>();
    m_board->setGeometry(0, 0, 800, 600);
    m_surface = new QWidget(m_board.get());
    m_surface->setAttribute(Qt::WA_NativeWindow);
    m_surface->setGeometry(0, 0, 800, 600);
    m_board->show();
    GuiTestHost::WaitFor([&] { return m_surface->isVisible(); }, 5);
  }
  void TearDown() override {
    m_stream.Clear();
    if (m_player != nullptr) m_player->Release(-1);
    m_board.reset();
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  void Start(TileStandIn* tile) {
    try {
      StartOrThrow(tile);
    } catch (const CRkException& e) {
      FAIL() << e.ToStr("e");
    }
  }
  void StartOrThrow(TileStandIn* tile) {
    static const std::map<std::string, const char*> kFormats = {{"h264", "H.264"}, {"mpeg4", "Mpeg-4"}};
    CZtAutoRef<StreamParameters> granted = Granted(m_url, kFormats.at(GetParam()));
    CZtAutoRef<IAVStreamParams> params(
        m_player->CreateVideoStreamParams(nullptr, nullptr, granted.Raw(), nullptr, m_surface, tile,
                                          AVPLAYER::kVideoPipelineId),
        0);
    m_stream = CZtAutoRef<IAVStream>(m_player->CreateAVStream(), 0);
    m_stream->AddAsActive(params.Raw());
    m_stream->Resize(0, 0, 640, 480);
    m_stream->Play(1.0F);
  }

  std::unique_ptr<PeerProcess> m_server;
  std::string m_url;
  IAVPlayer* m_player = nullptr;
  std::unique_ptr<QWidget> m_board;
  QWidget* m_surface = nullptr;
  CZtAutoRef<IAVStream> m_stream;
};

TEST_P(AVPlayerDisplayTest, TheTileHearsTheStreamThenRisingFrameTimesUntilTheStop) {
  TileStandIn tile;
  ASSERT_NO_FATAL_FAILURE(Start(&tile));
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() >= 5; }, 20))
      << tile.infos.size() << " stream reports, " << tile.times.size() << " frame times";
  ASSERT_FALSE(tile.infos.empty());
  EXPECT_EQ(tile.infos.front().width, 640u);
  EXPECT_EQ(tile.infos.front().height, 480u);
  EXPECT_TRUE(Rising(tile.times));

  // Frames go on while the GUI thread is busy: one frame time waits for the tile, the newest.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const size_t before = tile.times.size();
  QCoreApplication::sendPostedEvents(nullptr, ZtGuiEvent::kGuiThreadCall);
  QCoreApplication::sendPostedEvents(&tile, ZtGuiEvent::kMPFDateTime);
  EXPECT_EQ(tile.times.size(), before + 1);

  QImage shot;
  CZtAutoRef<IAVVideoMediaController> video(m_stream->GetAVVideoMediaController(), 0);
  video->Snapshot(shot);
  EXPECT_EQ(shot.size(), QSize(640, 480));
  shot.save(QStringLiteral(ZT_AVPLAYER_SCRATCH "/snapshot-%1.png").arg(QLatin1String(GetParam())));

  m_stream->Stop();
  const int seen = tile.events;
  GuiTestHost::WaitFor([] { return false; }, 1);
  EXPECT_EQ(tile.events, seen) << "no event after the stop";
}

TEST_P(AVPlayerDisplayTest, ATileDeletedDuringPlaybackHearsNothing) {
  auto tile = std::make_unique<TileStandIn>();
  ASSERT_NO_FATAL_FAILURE(Start(tile.get()));
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return !tile->times.empty(); }, 20));
  tile.reset();
  // The player keeps drawing; the events it meant for the tile are dropped.
  GuiTestHost::WaitFor([] { return false; }, 1);
  m_stream->Stop();
}

INSTANTIATE_TEST_SUITE_P(Cameras, AVPlayerDisplayTest, ::testing::Values("h264", "mpeg4"));

}  // namespace
