// VideoTileDigitalZoomTest.cpp: the tile's digital zoom against a recording stream: the windows
// the player is handed for keys, wheel, mouse drags, the bar's buttons and the console joystick
// (posted as the main window posts them), the cap, the edges, the picture in picture, the zoom
// box's place in it, the mode switch and reset, and when a tile may zoom at all.
#include "VideoTileFakes.h"

#include "RecordingPlayer.h"

#include "System/DataStore.h"
#include "System/GuiInputEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/VideoPlaybackControl.h"

#include "GuiTesting/GuiTestHost.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using tile_test::MakeCamera;
using tile_test::MakeStream;
using video_tile_test::RecordingStream;
using video_tile_test::RecordingZOI;

using Window = std::vector<double>;

/// The window of a rectangle of tile pixels on a picture `w` by `h`.
Window Px(int left, int top, int right, int bottom, int w, int h) {
  return {static_cast<double>(left) / w, static_cast<double>(top) / h, static_cast<double>(right) / w,
          static_cast<double>(bottom) / h};
}

QKeyEvent Key(int key) { return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier); }

QWheelEvent Wheel(int delta) {
  return QWheelEvent(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
}

QMouseEvent Drag(int x, int y, Qt::MouseButtons buttons = Qt::LeftButton) {
  return QMouseEvent(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, buttons, Qt::NoModifier);
}

class VideoTileDigitalZoomTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    CUtility::SetRunningFlag();
  }
  void SetUp() override {
    m_cell.move(30, 50);
    m_tile = std::make_unique<CVideoWidget>(nullptr, &m_cell, "VideoWidget_Cell0", Qt::WindowFlags());
    CVideoWidgetTestAccess::SetStream(m_tile.get(), &m_stream);
    // A fixed camera: the zoom is its own, no PTZ handler takes the keys.
    Bind(MakeCamera(QStringLiteral("uuid:zoom-cam"),
                    {{QStringLiteral("SYS_CameraType"), QStringLiteral("0")}}));
    Size(640, 480);
  }
  void TearDown() override {
    m_stream.zoi = nullptr;
    m_tile.reset();
    EXPECT_EQ(m_stream.refs, 0) << "the tile gave its stream back";
  }

  CVW_DigitalZoom& Zoom() { return m_tile->DigitalZoom(); }
  COnlineDeviceObj* Device() { return m_tile->GetDevice(); }

  void Bind(COnlineDeviceObj* device) {
    m_device.reset(device);
    m_tile->SetNewDevice(device, false);
  }
  /// The tile at `w` by `h` with the zoom reset to it, nothing recorded yet.
  void Size(int w, int h) {
    m_tile->resize(w, h);
    Zoom().DigitalZoomReset();
    m_stream.zooms.clear();
    m_stream.pips.clear();
    m_stream.pipDestroyed = 0;
  }
  void ZoomIn(int steps) {
    for (int i = 0; i < steps; ++i) Zoom().DigitalZoomIn();
  }
  /// Posts a console event as the main window does and runs the joystick timer out.
  bool PostAndRunJoystick(QEvent* e) {
    QCoreApplication::postEvent(m_tile.get(), e);
    QCoreApplication::sendPostedEvents(m_tile.get());
    if (!Zoom().m_pJoystickTimer->isActive()) return false;
    return QTest::qWaitFor([this] { return !Zoom().m_pJoystickTimer->isActive(); }, 5000);
  }
  Window Last() const { return m_stream.zooms.empty() ? Window() : m_stream.zooms.back(); }

  RecordingStream m_stream;  // outlives the tile, which gives its reference back last
  QWidget m_top;
  QFrame m_cell{&m_top};
  std::unique_ptr<COnlineDeviceObj> m_device;
  std::unique_ptr<CVideoWidget> m_tile;
};

TEST_F(VideoTileDigitalZoomTest, OneStepInEnlargesByTheFactorFromSlotKeyOrWheel) {
  struct Case {
    const char* name;
    bool (*step)(CVW_DigitalZoom& zoom, COnlineDeviceObj* device);
  };
  const Case cases[] = {
      {"slot",
       [](CVW_DigitalZoom& z, COnlineDeviceObj*) {
         z.DigitalZoomIn();
         return true;
       }},
      {"Page Up",
       [](CVW_DigitalZoom& z, COnlineDeviceObj* d) {
         QKeyEvent e = Key(Qt::Key_PageUp);
         return z.HandleKeyPressEvent(&e, d);
       }},
      {"wheel notch",
       [](CVW_DigitalZoom& z, COnlineDeviceObj* d) {
         QWheelEvent e = Wheel(120);
         e.ignore();
         return z.HandleWheelEvent(&e, d) && e.isAccepted();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Size(640, 480);
    Zoom().DigitalZoomMode();
    EXPECT_TRUE(c.step(Zoom(), Device()));
    EXPECT_FLOAT_EQ(Zoom().m_ZoomFactor, 1.096F);
    // Around the centre: half of 640 / 1.096 is 291, half of 480 / 1.096 is 218.
    EXPECT_EQ(Last(), Px(29, 22, 611, 458, 640, 480));
  }
}

TEST_F(VideoTileDigitalZoomTest, TheFactorStopsAtEightAndAtOne) {
  Zoom().DigitalZoomMode();
  ZoomIn(22);
  EXPECT_LT(Zoom().m_ZoomFactor, 8.0F);
  Zoom().DigitalZoomIn();  // 7.51 x 1.096 would be 8.23
  EXPECT_EQ(Zoom().m_ZoomFactor, 8.0F);
  const Window eight = Px(280, 210, 360, 270, 640, 480);
  EXPECT_EQ(Last(), eight);
  Zoom().DigitalZoomIn();
  EXPECT_EQ(Zoom().m_ZoomFactor, 8.0F);
  EXPECT_EQ(Last(), eight);

  // Half a notch in, a whole one out: 1.048 / 1.096 stops at the whole picture.
  Size(640, 480);
  Zoom().DigitalZoomMode();
  QWheelEvent half = Wheel(60);
  ASSERT_TRUE(Zoom().HandleWheelEvent(&half, Device()));
  EXPECT_FLOAT_EQ(Zoom().m_ZoomFactor, 1.048F);
  QKeyEvent out = Key(Qt::Key_PageDown);
  ASSERT_TRUE(Zoom().HandleKeyPressEvent(&out, Device()));
  EXPECT_EQ(Zoom().m_ZoomFactor, 1.0F);
  EXPECT_EQ(Last(), Px(0, 0, 640, 480, 640, 480));
  // At the whole picture an arrow is still the zoom's, but nothing moves.
  const size_t handed = m_stream.zooms.size();
  for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
    QKeyEvent arrow = Key(key);
    EXPECT_TRUE(Zoom().HandleKeyPressEvent(&arrow, Device())) << key;
  }
  EXPECT_EQ(m_stream.zooms.size(), handed);
}

TEST_F(VideoTileDigitalZoomTest, AMoveFromTheWholePictureZoomsBeforeItPans) {
  Zoom().DigitalZoomMode();
  Zoom().DigitalZoomMove(10, 10, 120);
  EXPECT_EQ(Last(), Px(29, 22, 611, 458, 640, 480)) << "not panned: the factor was 1.0 when the move began";
  Zoom().DigitalZoomMove(10, 10, 0);
  // 583 x 10 x 0.0011428572 = 6.66, 437 x 10 x 0.0011428572 = 4.99; toward smaller coordinates.
  EXPECT_EQ(Last(), Px(23, 18, 605, 454, 640, 480));
}

TEST_F(VideoTileDigitalZoomTest, AtAnEdgeTheRectangleIsShiftedNotCut) {
  // Three steps in: 487 x 365 pixels; panned to an edge, then one step out (266 and 199 each side
  // of the centre) would reach past it.
  struct Case {
    const char* name;
    void (CVW_DigitalZoom::*pan)();
    Window expected;
  };
  const Case cases[] = {
      {"right", &CVW_DigitalZoom::DigitalZoomPanRight, Px(108, 41, 640, 439, 640, 480)},
      {"left", &CVW_DigitalZoom::DigitalZoomPanLeft, Px(0, 41, 532, 439, 640, 480)},
      {"bottom", &CVW_DigitalZoom::DigitalZoomPanDown, Px(54, 82, 586, 480, 640, 480)},
      {"top", &CVW_DigitalZoom::DigitalZoomPanUp, Px(54, 0, 586, 398, 640, 480)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Size(640, 480);
    Zoom().DigitalZoomMode();
    ZoomIn(3);
    for (int i = 0; i < 30; ++i) (Zoom().*c.pan)();
    Zoom().DigitalZoomOut();
    EXPECT_EQ(Last(), c.expected);
  }
}

TEST_F(VideoTileDigitalZoomTest, TheJoystickPansEachTickForFortyTicks) {
  // Eight steps in on 1000 x 800: the rectangle (260, 208)-(740, 592) is 481 x 385 pixels.
  struct Case {
    int x, y;    // deflection
    int dx, dy;  // pixels per tick
  };
  const Case cases[] = {
      {50, 0, 3, 0},        // 5 after the division: inside the band, 0.8 % of 481 = 3.85
      {100, 0, 5, 0},       // 10: 10 x 0.0011428572 = 1.14 % of 481 = 5.5
      {0, 50, 0, -3},       // up is toward smaller y
      {-100, -100, -5, 4},  // 1.14 % of 385 = 4.4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Size(1000, 800);
    ZoomIn(8);
    ASSERT_EQ(Last(), Px(260, 208, 740, 592, 1000, 800));
    m_stream.zooms.clear();
    ASSERT_TRUE(PostAndRunJoystick(
        new CKBTwoAxisEvent(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), 0)));
    ASSERT_EQ(m_stream.zooms.size(), 40U) << "one window per tick, forty ticks";
    for (size_t i = 0; i < m_stream.zooms.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      ASSERT_EQ(m_stream.zooms[i],
                Px(260 + n * c.dx, 208 + n * c.dy, 740 + n * c.dx, 592 + n * c.dy, 1000, 800))
          << "tick " << n;
    }
  }
}

TEST_F(VideoTileDigitalZoomTest, BeyondSevenTheStepGrowsWithTheDeflection) {
  // The 481-pixel rectangle of eight steps in on 1000 x 800; a positive value moves it left.
  const struct {
    int d;
    int step;
  } cases[] = {{1, 3}, {7, 3}, {8, 4}, {20, 10}, {-8, -4}, {-1, -3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d);
    Size(1000, 800);
    ZoomIn(8);
    Zoom().DigitalZoomMove(c.d, 0, 0);
    EXPECT_EQ(Last(), Px(260 - c.step, 208, 740 - c.step, 592, 1000, 800));
  }
}

TEST_F(VideoTileDigitalZoomTest, TheTwistZoomsAndTheJogIsLeftToTheTile) {
  Zoom().DigitalZoomMode();
  CKBOneAxisEvent jog(5, CKBOneAxisEvent::Jog, 0);
  CKBOneAxisEvent shuttle(5, CKBOneAxisEvent::Shuttle, 0);
  EXPECT_FALSE(Zoom().HandleEvent(&jog, Device()));
  EXPECT_FALSE(Zoom().HandleEvent(&shuttle, Device()));
  EXPECT_FALSE(Zoom().m_pJoystickTimer->isActive());

  m_stream.zooms.clear();
  ASSERT_TRUE(PostAndRunJoystick(new CKBOneAxisEvent(100, CKBOneAxisEvent::Twist, 0)));
  ASSERT_EQ(m_stream.zooms.size(), 40U);
  // Each tick multiplies by 1 + 10 x 0.0008: the first by 1.008.
  EXPECT_EQ(m_stream.zooms.front(), Px(3, 2, 637, 478, 640, 480));
  EXPECT_GT(Zoom().m_ZoomFactor, 1.37F);
  EXPECT_LT(Zoom().m_ZoomFactor, 1.38F);
}

TEST_F(VideoTileDigitalZoomTest, EverySecondDragMovePans) {
  Zoom().DigitalZoomMode();
  Zoom().DigitalZoomIn();  // (29, 22)-(611, 458): a pan step is 11 by 8 pixels
  m_stream.zooms.clear();
  QMouseEvent first = Drag(100, 100);
  EXPECT_TRUE(Zoom().HandleMouseMoveEvent(&first, Device()));
  EXPECT_TRUE(m_stream.zooms.empty());
  // Dragged right and down: the rectangle follows, one step whatever the distance.
  QMouseEvent second = Drag(180, 130);
  EXPECT_TRUE(Zoom().HandleMouseMoveEvent(&second, Device()));
  ASSERT_EQ(m_stream.zooms.size(), 1U);
  EXPECT_EQ(Last(), Px(40, 30, 622, 466, 640, 480));
  QMouseEvent third = Drag(300, 300);
  EXPECT_TRUE(Zoom().HandleMouseMoveEvent(&third, Device()));
  EXPECT_EQ(m_stream.zooms.size(), 1U) << "the third only starts the next pair";
  QMouseEvent hover = Drag(10, 10, Qt::NoButton);
  EXPECT_FALSE(Zoom().HandleMouseMoveEvent(&hover, Device()));
}

TEST_F(VideoTileDigitalZoomTest, OutsideZoomModeOrWithoutADeviceInputIsNotTaken) {
  COnlineDeviceObj* device = Device();
  for (bool zoomMode : {false, true}) {
    COnlineDeviceObj* given = zoomMode ? nullptr : device;
    SCOPED_TRACE(zoomMode ? "zoom mode, no device" : "device, zoom mode off");
    Size(640, 480);
    if (zoomMode) Zoom().DigitalZoomMode();
    m_stream.zooms.clear();
    QWheelEvent wheel = Wheel(120);
    wheel.ignore();
    EXPECT_FALSE(Zoom().HandleWheelEvent(&wheel, given));
    EXPECT_FALSE(wheel.isAccepted());
    QMouseEvent drag = Drag(5, 5);
    EXPECT_FALSE(Zoom().HandleMouseMoveEvent(&drag, given));
    QKeyEvent key = Key(Qt::Key_PageUp);
    EXPECT_FALSE(Zoom().HandleEvent(&key, given));
    EXPECT_TRUE(m_stream.zooms.empty());
    EXPECT_EQ(Zoom().m_ZoomFactor, 1.0F);
  }
  // In zoom mode with a device, a key that is not the zoom's stays the tile's.
  QKeyEvent other = Key(Qt::Key_A);
  EXPECT_FALSE(Zoom().HandleKeyPressEvent(&other, device));
}

TEST_F(VideoTileDigitalZoomTest, TheModeSwitchMakesThePictureInPictureAndTheResetEndsIt) {
  // A tile wider than tall, in a cell placed off its parent's corner: the axes cannot be swapped.
  Size(900, 300);
  EXPECT_EQ(Zoom().m_VideoSurfaceRect.right(), 900);
  EXPECT_EQ(Zoom().m_VideoSurfaceRect.bottom(), 300);
  Zoom().DigitalZoomMode();
  EXPECT_TRUE(Zoom().m_bDigitalZoomMode);
  ASSERT_EQ(m_stream.pips.size(), 1U);
  EXPECT_EQ(m_stream.pips[0].rect, QRect(900 - 300 + 4 + 30, 300 - 100 + 4 + 50, 300, 100));
  EXPECT_EQ(m_stream.pips[0].window, (Window{0.0, 0.0, 1.0, 1.0}));
  EXPECT_EQ(Last(), (Window{0.0, 0.0, 1.0, 1.0})) << "the whole picture reaches the right and bottom edges";
  EXPECT_EQ(m_tile->GetFrameColorMode(), FRAME_COLOR_MODE_DIGITAL_ZOOM);

  Zoom().DigitalZoomIn();
  EXPECT_EQ(Last(), Px(40, 14, 860, 286, 900, 300));
  ASSERT_FALSE(Zoom().m_pZoomBox.isNull());
  EXPECT_TRUE(Zoom().m_pZoomBox->isVisible());

  // Switched off: the whole picture again, the PIP gone, everything back to the start.
  Zoom().DigitalZoomMode();
  EXPECT_FALSE(Zoom().m_bDigitalZoomMode);
  EXPECT_EQ(Last(), (Window{0.0, 0.0, 1.0, 1.0}));
  EXPECT_EQ(m_stream.pipDestroyed, 1);
  EXPECT_EQ(Zoom().m_ZoomFactor, 1.0F);
  EXPECT_EQ(Zoom().m_ZoomRect, QRect(QPoint(0, 0), QPoint(900, 300)));
  EXPECT_FALSE(Zoom().m_pZoomBox->isVisible());
  // A reset outside zoom mode leaves the player's window alone.
  const size_t handed = m_stream.zooms.size();
  Zoom().DigitalZoomReset();
  EXPECT_EQ(m_stream.zooms.size(), handed);
  EXPECT_EQ(m_stream.pipDestroyed, 1);
  // A tile releasing its device ends the zoom as well.
  Zoom().DigitalZoomMode();
  Zoom().DigitalZoomIn();
  m_tile->ReleaseDevice(false);
  EXPECT_FALSE(Zoom().m_bDigitalZoomMode);
  EXPECT_EQ(m_stream.pipDestroyed, 2);
}

TEST_F(VideoTileDigitalZoomTest, TheZoomBoxSitsInThePictureInPictureOfTheStreamsShape) {
  struct Case {
    const char* name;
    VIDEO::TV_FORMAT format;  // TVF_UNDEF: no stream parameters
    VIDEO::VIDEO_SIZE size;
    int w, h;
    QRect box;  // in tile coordinates, at the whole picture
  };
  const Case cases[] = {
      // 900 x 300 is wider than any stream: 100 high, letterboxed across the 300-pixel third.
      {"unknown stream: the tile's own shape", VIDEO::TVF_UNDEF, VIDEO::VS_UNDEF, 900, 300,
       QRect(600, 200, 300, 100)},
      {"NTSC 4CIF 704x480", VIDEO::NTSC, VIDEO::_FOURCIF, 900, 300, QRect(684, 200, 132, 100)},
      {"NTSC 2CIF 704x240, halved", VIDEO::NTSC, VIDEO::_TWOCIF, 900, 300, QRect(684, 200, 132, 100)},
      {"PAL 4CIF 704x576", VIDEO::PAL, VIDEO::_FOURCIF, 900, 300, QRect(684, 200, 133, 100)},
      // 300 x 900 is narrower: 100 wide, letterboxed down the 300-pixel third.
      {"NTSC 4CIF, tall tile", VIDEO::NTSC, VIDEO::_FOURCIF, 300, 900, QRect(200, 713, 100, 74)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COnlineDeviceObj* camera = MakeCamera(QStringLiteral("uuid:box-%1").arg(n++));
    if (c.format != VIDEO::TVF_UNDEF) {
      CZtAutoRef<StreamParameters> params(MakeStream("H.264", c.size, 30.0), 0);
      CZtAutoRef<VideoQuality> quality(params->GetVideoQuality(), 0);
      quality->SetTVFormat(c.format);
      camera->SetStreamParameters(params.Raw());
    }
    Bind(camera);
    Size(c.w, c.h);
    Zoom().DigitalZoomMode();
    ASSERT_FALSE(Zoom().m_pZoomBox.isNull());
    EXPECT_EQ(Zoom().m_pZoomBox->pos(), m_tile->mapToGlobal(c.box.topLeft()));
    EXPECT_EQ(Zoom().m_pZoomBox->size(), c.box.size());
    EXPECT_EQ(Zoom().m_bH264, c.format != VIDEO::TVF_UNDEF);
    Zoom().DigitalZoomMode();
  }
  // Enlarged, the box outlines the window inside that picture: (40, 14)-(860, 286) of 900 x 300.
  COnlineDeviceObj* camera = MakeCamera(QStringLiteral("uuid:box-zoomed"));
  CZtAutoRef<StreamParameters> params(MakeStream("H.264", VIDEO::_FOURCIF, 30.0), 0);
  camera->SetStreamParameters(params.Raw());
  Bind(camera);
  Size(900, 300);
  Zoom().DigitalZoomMode();
  Zoom().DigitalZoomIn();
  EXPECT_EQ(Zoom().m_pZoomBox->pos(), m_tile->mapToGlobal(QPoint(689, 204)));
  EXPECT_EQ(Zoom().m_pZoomBox->size(), QSize(120, 90));
}

TEST_F(VideoTileDigitalZoomTest, TheBarsButtonsDriveTheZoomOnceEach) {
  CVideoPlaybackControl bar;
  Zoom().SetupConnections(&bar);
  Zoom().SetupConnections(&bar);  // a second set-up adds nothing
  emit bar.digitalZoomMode();
  EXPECT_TRUE(Zoom().m_bDigitalZoomMode) << "switched on once, not on and off again";
  emit bar.digitalZoomIn();
  EXPECT_FLOAT_EQ(Zoom().m_ZoomFactor, 1.096F);
  struct Step {
    void (CVideoPlaybackControl::*signal)();
    Window expected;
  };
  const Step steps[] = {
      {&CVideoPlaybackControl::digitalZoomPanRight, Px(40, 22, 622, 458, 640, 480)},
      {&CVideoPlaybackControl::digitalZoomPanDown, Px(40, 30, 622, 466, 640, 480)},
      {&CVideoPlaybackControl::digitalZoomPanLeft, Px(29, 30, 611, 466, 640, 480)},
      {&CVideoPlaybackControl::digitalZoomPanUp, Px(29, 22, 611, 458, 640, 480)},
  };
  for (const Step& s : steps) {
    const size_t before = m_stream.zooms.size();
    (bar.*s.signal)();
    ASSERT_EQ(m_stream.zooms.size(), before + 1);
    EXPECT_EQ(Last(), s.expected);
  }
  emit bar.digitalZoomOut();
  EXPECT_EQ(Zoom().m_ZoomFactor, 1.0F);
  emit bar.digitalZoomReset();
  EXPECT_FALSE(Zoom().m_bDigitalZoomMode);

  // The buttons are shown on request; hiding them ends a zoom that runs.
  Zoom().SetDigitalZoomVisibility(true, &bar);
  EXPECT_TRUE(bar.GetDigitalZoomButtonsVisible());
  Zoom().DigitalZoomMode();
  Zoom().SetDigitalZoomVisibility(false, &bar);
  EXPECT_FALSE(bar.GetDigitalZoomButtonsVisible());
  EXPECT_FALSE(Zoom().m_bDigitalZoomMode);
  Zoom().SetDigitalZoomVisibility(true, nullptr);  // no bar: nothing to do
}

TEST_F(VideoTileDigitalZoomTest, InPlaybackThePipViewHoldsOneReferenceUntilTheReset) {
  QLabel frame(m_tile.get());
  frame.resize(120, 90);
  Zoom().m_pPIPFrame = &frame;
  RecordingZOI view;
  m_stream.zoi = &view;
  Zoom().SwitchToPlayback();
  EXPECT_TRUE(m_stream.zoiTargets.empty()) << "only in zoom mode";

  Zoom().DigitalZoomMode();
  Zoom().SwitchToPlayback();
  ASSERT_EQ(m_stream.zoiTargets, std::vector<QWidget*>{&frame});
  EXPECT_EQ(m_stream.zoiWindows.back(), (Window{0.0, 0.0, 1.0, 1.0}));
  EXPECT_EQ(view.refs, 1);
  Zoom().SwitchToPlayback();  // again: the old view goes before the new one comes
  EXPECT_EQ(view.refs, 1);

  // Paused by the operator: each update draws the last frame of the tile and of the PIP, and the
  // PIP frame shows the still at its own size.
  m_tile->SetVideoState(VIDEO_STATE_EXP_PAUSED);
  Zoom().DigitalZoomIn();
  EXPECT_EQ(m_stream.repaints, 1);
  EXPECT_EQ(view.repaints, 1);
  Zoom().CreatePausePixmap();
  ASSERT_FALSE(frame.pixmap().isNull());
  EXPECT_EQ(frame.pixmap().size(), QSize(120, 90));
  Zoom().DestroyPausePixmap();
  EXPECT_TRUE(frame.pixmap().isNull());
  m_tile->SetVideoState(VIDEO_STATE_PLAYING);

  Zoom().DigitalZoomMode();
  EXPECT_EQ(view.refs, 0) << "the reset gave the view back";
}

TEST_F(VideoTileDigitalZoomTest, ATileMayZoomWithAFixedCameraOrAnyOtherDeviceLiveOrAtNormalSpeed) {
  struct Case {
    const char* name;
    const char* kind;  // "camera", "encoder" or none
    const char* cameraType;
    bool playback;
    float speed;
    bool can;
  };
  const Case cases[] = {
      {"no device", nullptr, nullptr, false, 1.0F, false},
      {"fixed camera, live", "camera", "0", false, 1.0F, true},
      {"PTZ camera", "camera", "1", false, 1.0F, false},
      {"dome camera", "camera", "2", false, 1.0F, false},
      {"camera naming no type", "camera", nullptr, false, 1.0F, false},
      {"encoder", "encoder", nullptr, false, 1.0F, true},
      {"fixed camera, playback at 1", "camera", "0", true, 1.0F, true},
      {"fixed camera, playback at 2", "camera", "0", true, 2.0F, false},
      {"fixed camera, reverse at 1", "camera", "0", true, -1.0F, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtStringMap attributes;
    if (c.cameraType != nullptr)
      attributes.insert(QStringLiteral("SYS_CameraType"), QLatin1String(c.cameraType));
    if (c.kind == nullptr) {
      m_tile->ReleaseDevice(false);
    } else if (QLatin1String(c.kind) == QLatin1String("camera")) {
      Bind(MakeCamera(QStringLiteral("uuid:can-zoom"), attributes));
    } else {
      Bind(COnlineEncoderDeviceObj::CreateEncoderDevice(QStringLiteral("uuid:can-zoom-enc"), QString(),
                                                        attributes, ZtStringMap()));
    }
    m_tile->MetaData().SetPlaybackMode(c.playback);
    m_tile->MetaData().SetLastPlaySpeed(c.speed);
    EXPECT_EQ(m_tile->CanDigitalZoom(), c.can);
    // The installation's setting comes before everything else.
    CDataStore::Instance()->SetDigitalZoomAllowed(false);
    EXPECT_FALSE(m_tile->CanDigitalZoom()) << "digital zoom turned off";
    CDataStore::Instance()->SetDigitalZoomAllowed(true);
  }
  m_tile->MetaData().SetPlaybackMode(false);
  m_tile->MetaData().SetLastPlaySpeed(1.0F);
}

}  // namespace
