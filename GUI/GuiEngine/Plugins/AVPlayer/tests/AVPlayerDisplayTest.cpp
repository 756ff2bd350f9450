// AVPlayerDisplayTest.cpp: live streams of the simulated installation's RTSP server through the player
// on the shared display: the tile stand-in hears the stream's size and format, then rising frame times,
// at most one waiting; a stop or the tile's deletion ends the events. The render surface, read back
// from the X server, shows the camera's picture where the stream places it, zoomed, hidden, and in
// further pictures of the stream's own.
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
#include "PictureLikeness.h"
#include "SurfaceReadback.h"
#include "PlayerBoard.h"
#include "TileStandIn.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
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

QImage ReadSurface(QWidget* surface) {
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> pixels;
  if (!ReadRendererWindow(static_cast<unsigned long>(surface->winId()), &w, &h, &pixels)) return QImage();
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(
          x, y,
          0xFF000000U | pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]);
  return image;
}

using picturetest::Compare;
using picturetest::Likeness;

/// Whether every pixel of `region` has one colour, the window's background (nothing drawn there).
bool Blank(const QImage& image, const QRect& region) {
  if (image.isNull() || !image.rect().contains(region)) return false;
  const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(background)) > 6 || std::abs(qGreen(p) - qGreen(background)) > 6 ||
          std::abs(qBlue(p) - qBlue(background)) > 6)
        return false;
    }
  return true;
}

/// Whether a decoded frame shows the camera's colour bars: the leftmost white, the rightmost blue.
bool ShowsBars(const QImage& frame) {
  if (frame.width() != 640 || frame.height() != 480) return false;
  const auto near = [](QRgb p, int r, int g, int b) {
    return std::abs(qRed(p) - r) <= 48 && std::abs(qGreen(p) - g) <= 48 && std::abs(qBlue(p) - b) <= 48;
  };
  return near(frame.pixel(45, 200), 255, 255, 255) && near(frame.pixel(594, 200), 0, 0, 255);
}

// The part of a picture the comparisons use: the camera's colour bars, below the clock it draws into
// the top-left corner (a new text every second) and above the bottom row, whose corner is noise.
QRect Bars(const QRect& r) { return QRect(r.x(), r.y() + r.height() / 10, r.width(), r.height() * 6 / 10); }

class AVPlayerDisplayTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "not on the X display";
    const std::string codec = GetParam();
    m_server = std::make_unique<PeerProcess>(
        std::vector<std::string>{SIM_RTSP_SERVER, "--port", "0", "--mount", "cam:" + codec + ":Camera"});
    std::string line;
    ASSERT_TRUE(m_server->WaitFor("PORT ", 60000, &line)) << "SimRtspServer did not start";
    m_url = "rtsp://127.0.0.1:" + line.substr(5) + "/cam";
    m_player = OpenPlayer(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
    ASSERT_NE(m_player, nullptr);
    m_board = std::make_unique<QWidget>();
    m_board->setGeometry(0, 0, 800, 600);
    m_surface = AddRenderSurface(m_board.get(), QRect(0, 0, 800, 600));
    m_board->show();
    GuiTestHost::WaitFor([&] { return m_surface->isVisible(); }, 5);
  }
  void TearDown() override {
    m_stream.Clear();
    if (m_player != nullptr) m_player->Release(-1);
    m_board.reset();
    // The player's calls still posted to the GUI thread run while its library is loaded.
    GuiTestHost::RunPostedEvents();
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
  // The stream of `tile`, placed at the surface's top left in 640 x 480 unless `place` is false.
  void StartOrThrow(QObject* tile, bool place = true) {
    static const std::map<std::string, const char*> kFormats = {{"h264", "H.264"}, {"mpeg4", "Mpeg-4"}};
    CZtAutoRef<StreamParameters> granted = Granted(m_url, kFormats.at(GetParam()));
    CZtAutoRef<IAVStreamParams> params(
        m_player->CreateVideoStreamParams(nullptr, nullptr, granted.Raw(), nullptr, m_surface, tile,
                                          AVPLAYER::kVideoPipelineId),
        0);
    m_stream = CZtAutoRef<IAVStream>(m_player->CreateAVStream(), 0);
    m_stream->AddAsActive(params.Raw());
    if (place) m_stream->Resize(0, 0, 640, 480);
    m_stream->Play(1.0F);
  }

  /// The camera's frame once frames flow: the reference the drawn pictures are compared with. A viewer
  /// that joins between two key frames first decodes concealed, grey pictures; those are no reference.
  QImage Reference() {
    QImage shot;
    GuiTestHost::WaitFor(
        [&] {
          CZtAutoRef<IAVVideoMediaController> video(m_stream->GetAVVideoMediaController(), 0);
          video->Snapshot(shot);
          return ShowsBars(shot);
        },
        20);
    return shot;
  }
  /// Waits until the surface shows the part `from` of the frame just decoded at `at`; the last
  /// likeness. The frame is taken anew each time: the camera's clock and noise change with it.
  Likeness WaitShown(const QRect& at, const QRect& from, QImage* last = nullptr) {
    Likeness l;
    QImage shown;
    GuiTestHost::WaitFor(
        [&] {
          shown = ReadSurface(m_surface);
          l = Compare(shown, at, Reference(), from);
          return l.Same();
        },
        20);
    if (last != nullptr) *last = shown;
    return l;
  }
  bool WaitBlank(const QRect& region) {
    return GuiTestHost::WaitFor([&] { return Blank(ReadSurface(m_surface), region); }, 20);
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

TEST_P(AVPlayerDisplayTest, DrawsTheCameraInsideItsRectangleOnlyAndFollowsResize) {
  TileStandIn tile;
  ASSERT_NO_FATAL_FAILURE(Start(&tile));
  const QImage reference = Reference();
  ASSERT_EQ(reference.size(), QSize(640, 480)) << "the snapshot is the decoded frame";
  QImage shown;
  const QRect picture(0, 0, 640, 480);
  Likeness l = WaitShown(Bars(picture), Bars(reference.rect()), &shown);
  ASSERT_TRUE(l.Same()) << "the drawn picture is the camera's: " << l.Text();
  // Right of and below the picture, nothing is drawn.
  EXPECT_TRUE(Blank(shown, QRect(644, 0, 156, 600)));
  EXPECT_TRUE(Blank(shown, QRect(0, 484, 800, 116)));
  const std::string board = std::string(ZT_AVPLAYER_SCRATCH) + "/board-" + GetParam() + ".png";
  shown.save(QString::fromStdString(board));
  std::cout << "board picture: " << board << std::endl;

  // A different frame than the one shown would not agree so well: the check has teeth.
  EXPECT_FALSE(Compare(shown, Bars(picture), reference.mirrored(true, false), Bars(reference.rect())).Same());

  m_stream->Resize(100, 50, 320, 240);
  const QRect moved(100, 50, 320, 240);
  l = WaitShown(Bars(moved), Bars(reference.rect()), &shown);
  EXPECT_TRUE(l.Same()) << "the picture moved: " << l.Text();
  EXPECT_TRUE(Blank(shown, QRect(440, 300, 200, 180))) << "the old place is empty";
  EXPECT_TRUE(Blank(shown, QRect(0, 0, 96, 600)));
}

TEST_P(AVPlayerDisplayTest, AStreamNotYetPlacedDrawsInTheTilesPlace) {
  // A tile widget on the surface, never shown: its rectangle is where the first pictures go.
  QWidget tile(m_surface);
  tile.setGeometry(100, 50, 320, 240);
  try {
    StartOrThrow(&tile, false);
  } catch (const CRkException& e) {
    FAIL() << e.ToStr("e");
  }
  const QImage reference = Reference();
  QImage shown;
  const Likeness l = WaitShown(Bars(QRect(100, 50, 320, 240)), Bars(reference.rect()), &shown);
  EXPECT_TRUE(l.Same()) << "the picture is in the tile's place: " << l.Text();
  EXPECT_TRUE(Blank(shown, QRect(0, 0, 96, 600)));
  EXPECT_TRUE(Blank(shown, QRect(440, 300, 360, 300)));
}

TEST_P(AVPlayerDisplayTest, VisibleZeroStopsTheDrawingAndOneResumesIt) {
  TileStandIn tile;
  ASSERT_NO_FATAL_FAILURE(Start(&tile));
  const QImage reference = Reference();
  const QRect picture(0, 0, 640, 480);
  ASSERT_TRUE(WaitShown(Bars(picture), Bars(reference.rect())).Same());
  m_stream->SetMediaObjectParam(AVPLAYER::VIDEO, AVPLAYER::kRendererObjectName, QStringLiteral("visible"),
                                QStringLiteral("0"), 0);
  EXPECT_TRUE(WaitBlank(QRect(0, 0, 800, 600))) << "nothing is drawn";
  const size_t before = tile.times.size();
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() > before + 3; }, 20))
      << "the stream goes on while hidden";
  m_stream->SetMediaObjectParam(AVPLAYER::VIDEO, AVPLAYER::kRendererObjectName, QStringLiteral("visible"),
                                QStringLiteral("1"), 0);
  const Likeness l = WaitShown(Bars(picture), Bars(reference.rect()));
  EXPECT_TRUE(l.Same()) << l.Text();
}

TEST_P(AVPlayerDisplayTest, ZoomShowsTheCentreOfTheFrame) {
  TileStandIn tile;
  ASSERT_NO_FATAL_FAILURE(Start(&tile));
  const QImage reference = Reference();
  const QRect picture(0, 0, 640, 480);
  // The centre's upper part holds bars only: it fills the top four fifths of the zoomed picture.
  const QRect centre(160, 120, 320, 192);
  const QRect zoomed(0, 0, 640, 384);
  QImage shown;
  ASSERT_TRUE(WaitShown(Bars(picture), Bars(reference.rect()), &shown).Same());
  ASSERT_FALSE(Compare(shown, zoomed, reference, centre).Same()) << "the whole frame is not its centre";

  double l = 0.25;
  double t = 0.25;
  double r = 0.75;
  double b = 0.75;
  m_stream->SetZoom(&l, &t, &r, &b);
  Likeness seen = WaitShown(zoomed, centre, &shown);
  EXPECT_TRUE(seen.Same()) << "the centre fills the picture: " << seen.Text();
  shown.save(QStringLiteral(ZT_AVPLAYER_SCRATCH "/board-zoom-%1.png").arg(QLatin1String(GetParam())));

  l = 0;
  t = 0;
  r = 1;
  b = 1;
  m_stream->SetZoom(&l, &t, &r, &b);
  seen = WaitShown(Bars(picture), Bars(reference.rect()));
  EXPECT_TRUE(seen.Same()) << "the whole frame again: " << seen.Text();
}

TEST_P(AVPlayerDisplayTest, BadPlacementsAreRefusedAndLeaveThePictureAlone) {
  TileStandIn tile;
  ASSERT_NO_FATAL_FAILURE(Start(&tile));
  const QImage reference = Reference();
  const QRect picture(0, 0, 640, 480);
  ASSERT_TRUE(WaitShown(Bars(picture), Bars(reference.rect())).Same());

  const struct {
    double l, t, r, b;
    bool ok;
  } kWindows[] = {{0, 0, 1, 1, true},      {0.5, 0, 0.5, 1, false}, {0, 0.5, 1, 0.5, false},
                  {0.6, 0, 0.4, 1, false}, {-0.01, 0, 1, 1, false}, {0, 0, 1.01, 1, false},
                  {0, -0.01, 1, 1, false}, {0, 0, 1, 1.01, false},  {0.25, 0.25, 0.75, 0.75, true}};
  for (const auto& w : kWindows) {
    double l = w.l;
    double t = w.t;
    double r = w.r;
    double b = w.b;
    bool threw = false;
    try {
      m_stream->SetZoom(&l, &t, &r, &b);
    } catch (const CRkException&) {
      threw = true;
    }
    EXPECT_EQ(threw, !w.ok) << w.l << " " << w.t << " " << w.r << " " << w.b;
  }
  double one = 1;
  double zero = 0;
  EXPECT_THROW(m_stream->SetZoom(nullptr, &zero, &one, &one), CRkException);
  m_stream->SetZoom(&zero, &zero, &one, &one);

  EXPECT_THROW(m_stream->Resize(0, 0, -1, 480), CRkException);
  EXPECT_THROW(m_stream->Resize(0, 0, 640, -1), CRkException);
  QRect empty(10, 10, 0, 120);
  EXPECT_THROW(m_stream->CreatePIP(empty, &zero, &zero, &one, &one), CRkException);
  QRect fine(480, 360, 160, 120);
  double half = 0.5;
  EXPECT_THROW(m_stream->CreatePIP(fine, &half, &zero, &half, &one), CRkException);
  EXPECT_EQ(m_stream->CreateZOI(nullptr, &zero, &zero, &one, &one, nullptr, false), nullptr);

  // The main picture is where it was, drawing.
  const size_t before = tile.times.size();
  const Likeness l = WaitShown(Bars(picture), Bars(reference.rect()));
  EXPECT_TRUE(l.Same()) << l.Text();
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() > before + 3; }, 20));
}

TEST_P(AVPlayerDisplayTest, PictureInPictureAndAZoneDrawBesideTheMainPicture) {
  TileStandIn tile;
  ASSERT_NO_FATAL_FAILURE(Start(&tile));
  const QImage reference = Reference();
  const QRect picture(0, 0, 640, 480);
  ASSERT_TRUE(WaitShown(Bars(picture), Bars(reference.rect())).Same());

  double zero = 0;
  double one = 1;
  QRect pip(480, 360, 160, 120);
  try {
    m_stream->CreatePIP(pip, &zero, &zero, &one, &one);
  } catch (const CRkException& e) {
    FAIL() << e.ToStr("e");
  }
  QImage shown;
  Likeness l = WaitShown(Bars(pip), Bars(reference.rect()), &shown);
  EXPECT_TRUE(l.Same()) << "the whole frame in the corner: " << l.Text();
  EXPECT_TRUE(Compare(shown, QRect(0, 60, 480, 300), Reference(), QRect(0, 60, 480, 300)).Same())
      << "the main picture around it";
  m_stream->RepaintLastFrame();
  m_stream->DestroyPIP();
  EXPECT_TRUE(GuiTestHost::WaitFor(
      [&] { return !Compare(ReadSurface(m_surface), Bars(pip), reference, Bars(reference.rect())).Same(); },
      20))
      << "the corner picture is gone";
  l = WaitShown(Bars(picture), Bars(reference.rect()), &shown);
  EXPECT_TRUE(l.Same()) << "the main picture draws on: " << l.Text();

  // A zone drawn where its target lies on the render surface: the centre of the frame.
  QWidget target(m_board.get());
  target.setGeometry(660, 20, 120, 90);
  double q = 0.25;
  double tq = 0.75;
  CZtAutoRef<IAVZOI> zone(m_stream->CreateZOI(&target, &q, &q, &tq, &tq, nullptr, false), 0);
  ASSERT_NE(zone.Raw(), nullptr);
  l = WaitShown(QRect(660, 20, 120, 72), QRect(160, 120, 320, 192), &shown);
  EXPECT_TRUE(l.Same()) << "the zone shows the centre: " << l.Text();
  shown.save(QStringLiteral(ZT_AVPLAYER_SCRATCH "/board-zone-%1.png").arg(QLatin1String(GetParam())));
  zone->SetZoom(&zero, &zero, &one, &one);
  zone->Resize(660, 400, 120, 90);
  l = WaitShown(Bars(QRect(660, 400, 120, 90)), Bars(reference.rect()), &shown);
  EXPECT_TRUE(l.Same()) << "the zone's own window and place: " << l.Text();
  EXPECT_TRUE(Blank(shown, QRect(660, 20, 120, 90)));
  zone->RepaintLastFrame();
  EXPECT_THROW(zone->Resize(0, 0, -1, 10), CRkException);

  // Its release takes only its own picture away.
  zone.Clear();
  EXPECT_TRUE(WaitBlank(QRect(644, 0, 156, 600))) << "the zone is gone";
  const size_t before = tile.times.size();
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() > before + 3; }, 20));
  l = WaitShown(Bars(picture), Bars(reference.rect()));
  EXPECT_TRUE(l.Same()) << "the main picture draws on: " << l.Text();
}

TEST_P(AVPlayerDisplayTest, AZoneMustLieOnTheRenderSurface) {
  TileStandIn tile;
  ASSERT_NO_FATAL_FAILURE(Start(&tile));
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return !tile.times.empty(); }, 20));
  double zero = 0;
  double one = 1;
  // The surface is 800 wide: a target starting at its last column still overlaps it.
  const struct {
    int x;
    bool made;
  } kTargets[] = {{799, true}, {800, false}};
  for (const auto& c : kTargets) {
    QWidget target(m_board.get());
    target.setGeometry(c.x, 0, 50, 50);
    CZtAutoRef<IAVZOI> zone(m_stream->CreateZOI(&target, &zero, &zero, &one, &one, nullptr, true), 0);
    EXPECT_EQ(zone.Raw() != nullptr, c.made) << c.x;
  }
  const size_t before = tile.times.size();
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() > before + 3; }, 20));
}

TEST_P(AVPlayerDisplayTest, PausedThePictureStaysAndRepaints) {
  TileStandIn tile;
  ASSERT_NO_FATAL_FAILURE(Start(&tile));
  const QImage reference = Reference();
  const QRect picture(0, 0, 640, 480);
  ASSERT_TRUE(WaitShown(Bars(picture), Bars(reference.rect())).Same());
  m_stream->Pause(0);
  m_stream->RepaintLastFrame();
  Likeness l = WaitShown(Bars(picture), Bars(reference.rect()));
  EXPECT_TRUE(l.Same()) << l.Text();
  // Moved while paused, the last frame is drawn at the new place.
  m_stream->Resize(100, 50, 320, 240);
  m_stream->RepaintLastFrame();
  l = WaitShown(Bars(QRect(100, 50, 320, 240)), Bars(reference.rect()));
  EXPECT_TRUE(l.Same()) << l.Text();
  m_stream->Play(1.0F);
  const size_t before = tile.times.size();
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() > before + 3; }, 20));
}

TEST_P(AVPlayerDisplayTest, KeyFramesOnlyReachTheTileWhileIFrameOnlyIsOn) {
  TileStandIn tile;
  ASSERT_NO_FATAL_FAILURE(Start(&tile));
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() >= 3; }, 20));
  EXPECT_FALSE(m_stream->GetIFrameOnly());
  m_stream->SetIFrameOnly(true);
  EXPECT_TRUE(m_stream->GetIFrameOnly()) << "the decoder holds the setting";
  // The camera sends a key frame every second, 25 frames in all.
  GuiTestHost::WaitFor([] { return false; }, 2);
  size_t before = tile.times.size();
  GuiTestHost::WaitFor([] { return false; }, 4);
  const size_t keyOnly = tile.times.size() - before;
  EXPECT_LE(keyOnly, 8u);
  EXPECT_GE(keyOnly, 1u) << "key frames still come";

  m_stream->SetIFrameOnly(false);
  EXPECT_FALSE(m_stream->GetIFrameOnly());
  // At least fifteen frames within four seconds: ended as soon as they are there.
  before = tile.times.size();
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() - before >= 15u; }, 4))
      << "every frame again: " << tile.times.size() - before << " frames";
}

TEST_P(AVPlayerDisplayTest, PicturesGoWithTheirPipeline) {
  TileStandIn tile;
  ASSERT_NO_FATAL_FAILURE(Start(&tile));
  const QImage reference = Reference();
  double zero = 0;
  double one = 1;
  QRect pip(480, 360, 160, 120);
  m_stream->CreatePIP(pip, &zero, &zero, &one, &one);
  ASSERT_TRUE(WaitShown(Bars(pip), Bars(reference.rect())).Same());
  QWidget target(m_board.get());
  target.setGeometry(660, 20, 120, 90);
  CZtAutoRef<IAVZOI> zone(m_stream->CreateZOI(&target, &zero, &zero, &one, &one, nullptr, true), 0);
  ASSERT_NE(zone.Raw(), nullptr);

  // A new video pipeline replaces the old one, and takes the corner picture and the zone's with it.
  CZtAutoRef<StreamParameters> granted =
      Granted(m_url, GetParam() == std::string("h264") ? "H.264" : "Mpeg-4");
  CZtAutoRef<IAVStreamParams> params(
      m_player->CreateVideoStreamParams(nullptr, nullptr, granted.Raw(), nullptr, m_surface, &tile,
                                        AVPLAYER::kVideoPipelineId),
      0);
  m_stream->AddAsActive(params.Raw());
  m_stream->Resize(0, 0, 640, 480);
  m_stream->Play(1.0F);
  const size_t before = tile.times.size();
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() > before + 3; }, 20));
  // With the new main picture hidden, nothing of the old pipeline shows either.
  m_stream->SetMediaObjectParam(AVPLAYER::VIDEO, AVPLAYER::kRendererObjectName, QStringLiteral("visible"),
                                QStringLiteral("0"), 0);
  EXPECT_TRUE(WaitBlank(QRect(0, 0, 800, 600))) << "the old pipeline's pictures went with it";

  // The zone, kept by its holder past the stream's end, still answers; its release after the stream
  // finds nothing left to reach.
  m_stream->Stop();
  m_stream.Clear();
  EXPECT_THROW(zone->SetZoom(&zero, &zero, &one, &one), CRkException);
  zone->RepaintLastFrame();
  zone.Clear();
  GuiTestHost::RunPostedEvents();
}

TEST_P(AVPlayerDisplayTest, AStopEndsTheStreamsThreadsWithThoseOfItsPictures) {
  // The process's threads: what the first stream leaves for good (the renderer's screen, the
  // framework's clock) is counted after it; a second stream with a picture in picture and a zone
  // leaves no more behind once stopped.
  auto threads = [] {
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
  };
  QWidget target(m_board.get());
  target.setGeometry(660, 20, 120, 90);
  double zero = 0;
  double one = 1;
  QRect pip(480, 360, 160, 120);
  qsizetype settled = 0;
  for (int round = 0; round < 2; ++round) {
    TileStandIn tile;
    ASSERT_NO_FATAL_FAILURE(Start(&tile));
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() >= 3; }, 20));
    m_stream->CreatePIP(pip, &zero, &zero, &one, &one);
    IAVZOI* zone = m_stream->CreateZOI(&target, &zero, &zero, &one, &one, nullptr, true);
    ASSERT_NE(zone, nullptr);
    const size_t before = tile.times.size();
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() > before + 2; }, 20));
    zone->Release(-1);
    m_stream->Stop();
    m_stream.Clear();
    GuiTestHost::RunPostedEvents();
    if (round == 0) {
      // Settled: the same count for a tenth of a second.
      auto since = std::chrono::steady_clock::now();
      GuiTestHost::WaitFor(
          [&] {
            const qsizetype now = threads();
            if (now != settled) {
              settled = now;
              since = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(100);
          },
          10);
    } else {
      // A thread of the stream or of its pictures that outlived it would never end.
      EXPECT_TRUE(GuiTestHost::WaitFor([&] { return threads() <= settled; }, 10))
          << threads() << " threads, " << settled << " after the first stream";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cameras, AVPlayerDisplayTest, ::testing::Values("h264", "mpeg4"));

}  // namespace
