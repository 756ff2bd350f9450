// VideoTileBoardTest.cpp: the tile on real parts: the simulated installation with the operator
// logged in, the real player, video agents and device manager, the main view's render surface of
// board 0 and a 2x2 board of cells. Three cameras (H.264, MPEG-4, JPEG) connect through the query
// and connect replies and play in three cells, where the screen shows each one's picture through
// its masked cell; a stopped camera is released and shown again once it is back; the board torn
// off into a window of its own and docked again keeps each picture in its cell.
#include "GuiAgentRoad.h"
#include "PictureLikeness.h"
#include "SimInstallation.h"
#include "VidOutEvents.h"
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/AVPlayer.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/DeviceEvents.h"
#include "System/Factory.h"
#include "System/MsgStack.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtPlugin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

/// The window of a torn-off tab as the tile finds it, by its class name: a main window that takes
/// the page out of its tab widget as its central widget, at seven tenths of the screen as the tab
/// widget's own window is, and puts it back into the tab widget when closed.
class CZtTearOffTabParent : public QMainWindow {
  Q_OBJECT

 public:
  CZtTearOffTabParent(QTabWidget* tabs, QWidget* page) : m_tabs(tabs) {
    setAttribute(Qt::WA_DeleteOnClose);
    m_title = tabs->tabText(tabs->indexOf(page));
    tabs->removeTab(tabs->indexOf(page));
    setCentralWidget(page);
    const QRect screen = page->screen()->availableGeometry();
    setGeometry(screen.x() + screen.width() * 3 / 20, screen.y() + screen.height() * 3 / 20,
                screen.width() * 7 / 10, screen.height() * 7 / 10);
    page->show();
    show();
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (m_tabs != nullptr) m_tabs->insertTab(0, takeCentralWidget(), m_title);
    e->accept();
  }

 private:
  QPointer<QTabWidget> m_tabs;
  QString m_title;
};

namespace {

using guiagenttest::Road;

const char* const kCodecs[] = {"h264", "mpeg4", "jpeg"};
constexpr int kCameras = 3;
constexpr int kCells = 4;
// The camera stopped and brought back, and the cell that shows it.
constexpr int kStopped = 2;

/// What reaches a tile of the replies and the player: each reply's type and transaction number,
/// and the frame times.
class TileEvents : public QObject {
 public:
  struct Reply {
    int type;
    RK_UINT32 transaction;
  };
  std::vector<Reply> replies;
  int frameTimes = 0;
  int restarts = 0;

  void Clear() {
    replies.clear();
    frameTimes = 0;
    restarts = 0;
  }
  int Count(int type) const {
    int n = 0;
    for (const Reply& r : replies) n += r.type == type ? 1 : 0;
    return n;
  }
  bool Has(int type) const {
    for (const Reply& r : replies)
      if (r.type == type) return true;
    return false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    const int type = static_cast<int>(e->type());
    if (type == vidout_event::kQueryReply)
      replies.push_back({type, static_cast<CVidOutQuery*>(e)->m_transactionId});
    else if (type == vidout_event::kConnectReply)
      replies.push_back({type, static_cast<CVidOutConnect*>(e)->m_transactionId});
    else if (type == ZtGuiEvent::kMPFDateTime)
      ++frameTimes;
    else if (type == ZtGuiEvent::kStreamRestartRequest)
      ++restarts;
    return QObject::eventFilter(watched, e);
  }
};

// The part of a picture compared: the camera's colour bars, below the clock it draws into the top
// left corner and above the bottom rows, where the tile's labels lie.
QRect Bars(const QRect& r) { return QRect(r.x(), r.y() + r.height() / 5, r.width(), r.height() / 2); }

bool Near(QRgb p, QRgb want) {
  return std::abs(qRed(p) - qRed(want)) <= 24 && std::abs(qGreen(p) - qGreen(want)) <= 24 &&
         std::abs(qBlue(p) - qBlue(want)) <= 24;
}

class VideoTileBoardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::vector<siminstall::PlannedDevice> devices;
    for (const char* codec : kCodecs) {
      siminstall::PlannedDevice device =
          guiagenttest::Planned(siminstall::PlannedDevice::Kind::Camera, std::string("Camera ") + codec);
      device.codec = codec;
      devices.push_back(device);
    }
    std::string error;
    if (!Road::Start(devices, &error)) {
      s_error = error;
      return;
    }
    // The console's own login, as its login dialog makes it: the tiles check the operator's rights
    // through it, and the main view keeps the operator's files under the name.
    simtest::SimInstallation* installation = Road::Installation();
    if (!CDataStore::Instance()->LogonUser(QString::fromStdString(installation->AdminUser()),
                                           QString::fromStdString(installation->AdminPassword()))) {
      s_error = "the operator could not log in to the console";
      return;
    }
    // As the console does once the operator is in: the saved device list is read (there is none),
    // after which the device manager applies the registry's device changes.
    IZtPlugin* dm = CFactory::Instance()->GetPlugin("DMAbstract");
    if (dm != nullptr) {
      static_cast<IZtDeviceManagerSeam*>(dm)->LoadDevices();
      dm->Release(-1);
    }
    s_view = CFactory::Instance()->GetPlugin("MainWindow");
    if (s_view == nullptr) {
      s_error = "no \"MainWindow\"";
      return;
    }
    auto* view = static_cast<IZtMainView*>(s_view);
    s_window = view->LoadView();
    if (s_window == nullptr) {
      s_error = "the main view built no board";
      return;
    }
    if (!QMetaObject::invokeMethod(static_cast<QObject*>(view), "GetRenderSurface", Qt::DirectConnection,
                                   Q_RETURN_ARG(QWidget*, s_surface), Q_ARG(int, 0)) ||
        s_surface == nullptr) {
      s_error = "the main view hands out no render surface for board 0";
      return;
    }
    // The cells lie over the surface as windows of their own, so that their masks let the
    // renderer's window under them show through.
    auto* grid = new QGridLayout(s_surface);  // NOLINT(cppcoreguidelines-owning-memory): the surface owns it
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int i = 0; i < kCells; ++i) {
      auto* cell = new QFrame(s_surface);  // NOLINT(cppcoreguidelines-owning-memory): the surface owns it
      cell->setObjectName(QStringLiteral("Cell%1").arg(i));
      cell->setAttribute(Qt::WA_NativeWindow);
      grid->addWidget(cell, i / 2, i % 2);
      s_cells[i] = cell;
    }
    s_window->show();
    GuiTestHost::WaitFor([] { return s_surface->isVisible() && s_cells[3]->width() > 100; }, 5);
    for (int i = 0; i < kCells; ++i) {
      GenericPluginParams params("VSrvVideoWidgetPlugin", s_cells[i]);
      s_tiles[i] = static_cast<CVideoWidget*>(CFactory::Instance()->CreatePlugin(&params));
      if (s_tiles[i] == nullptr) {
        s_error = "no tile";
        return;
      }
      // As the board's workspace makes them: every tile of the shown board active, with the
      // operator's preference of high quality (H.264 of any size first); cell 1 the selected one.
      s_tiles[i]->SetActive(true);
      s_tiles[i]->InitStreamPreferences(true, false, 0);
      s_tiles[i]->SetFrameStyleSize(i == 1);
      // The tile fills its cell inside the cell's border, which the cell draws.
      QLabel* label = s_tiles[i];
      label->setGeometry(s_cells[i]->contentsRect());
      label->show();
      label->installEventFilter(&s_events[i]);
    }
    s_ready = true;
  }

  static void TearDownTestSuite() {
    for (int i = 0; i < kCells; ++i) {
      if (s_tiles[i] != nullptr) {
        static_cast<QLabel*>(s_tiles[i])->removeEventFilter(&s_events[i]);
        s_tiles[i]->ReleaseDevice(false);
      }
    }
    GuiTestHost::RunPostedEvents();
    // The cells take their tiles with them, and the boards' stacks their tab widgets, while the
    // libraries are still loaded.
    for (QFrame*& cell : s_cells) {
      delete cell;
      cell = nullptr;
    }
    if (s_window != nullptr) {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        for (QStackedWidget* stack : window->findChildren<QStackedWidget*>(Qt::FindDirectChildrenOnly))
          delete stack;
      }
    }
    GuiTestHost::RunPostedEvents();
    if (s_view != nullptr) s_view->Release(-1);
    // The player, and with it the media framework and the renderer's threads, go now, as at the
    // console's shut-down: left to the process's exit, the renderer would draw on after the GL
    // driver's own exit handlers had run.
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    CFactory::Instance()->ProcessPendingUnloads();
    Road::Stop();
  }

  void SetUp() override {
    GUI_APP_OR_SKIP();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "not on the X display";
    ASSERT_TRUE(s_ready) << s_error;
  }

  /// Binds a copy of camera `index` to the tile of cell `index` and follows it to a playing
  /// stream.
  static void ShowCamera(int index, CVideoWidget* tile, COnlineDeviceObj* device) {
    std::unique_ptr<COnlineDeviceObj> copy(device->Clone());
    tile->SetNewDevice(copy.get(), true);
    copy.reset();  // the tile keeps a copy of its own
    ASSERT_NE(tile->GetDevice(), nullptr);
    EXPECT_NE(tile->GetDevice(), device) << "the tile's device is its own copy";
    FollowToPlaying(index, tile);
  }

  /// As the board's workspace does for a bound tile: InitDevice, then the connecting message, 1900
  /// and 1901 with the tile's transaction number, the stream, play at 1 and frame times.
  static void FollowToPlaying(int index, CVideoWidget* tile) {
    s_events[index].Clear();
    tile->InitDevice(false);
    FollowConnect(index, tile);
  }
  // From a connect just started, with the tile's events cleared before it, to frames playing.
  static void FollowConnect(int index, CVideoWidget* tile) {
    TileEvents& events = s_events[index];
    EXPECT_TRUE(tile->GetOverlays()->IsConnectingMsgShown());
    EXPECT_EQ(tile->GetOverlays()->GetConnectingMsg(), tile->ConnectingMsg());
    const RK_UINT32 transaction = tile->AsyncId();

    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return events.Has(vidout_event::kConnectReply); }, 30))
        << kCodecs[index] << ": " << events.replies.size() << " replies; the log:\n"
        << Road::TakeLogLines().join(QLatin1Char('\n')).toStdString();
    ASSERT_GE(events.replies.size(), 2u);
    EXPECT_EQ(events.replies[0].type, vidout_event::kQueryReply);
    EXPECT_EQ(events.replies[0].transaction, transaction);
    EXPECT_EQ(events.replies[1].type, vidout_event::kConnectReply);
    EXPECT_EQ(events.replies[1].transaction, transaction);

    ASSERT_TRUE(tile->IsConnected()) << "device " << (tile->GetDevice() != nullptr) << ", message \""
                                     << tile->GetOverlays()->GetConnectingMsg().toStdString()
                                     << "\"; the log:\n"
                                     << Road::TakeLogLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tile->GetVideoState(), VIDEO_STATE_PLAYING);
    EXPECT_EQ(tile->GetLastPlaySpeed(), 1.0F);
    EXPECT_FALSE(tile->GetOverlays()->IsConnectingMsgShown());
    IAVVideoMediaController* video = tile->GetAVVideoMediaController();
    EXPECT_NE(video, nullptr) << "a video pipeline in the tile's stream";
    if (video != nullptr) video->Release(-1);
    CZtAutoRef<StreamParameters> granted(tile->GetStreamParams(), 0);
    EXPECT_FALSE(granted.IsEmpty()) << "the granted stream is the tile's device's";
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return events.frameTimes >= 3; }, 30))
        << kCodecs[index] << ": " << events.frameTimes << " frame times";
  }

  /// The screen's picture of the render surface.
  static QImage GrabSurface() {
    QScreen* screen = s_surface->screen();
    const QImage whole = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    QPoint at = s_surface->mapToGlobal(QPoint(0, 0));
    // A grab of one screen of several is that screen's part of the desktop.
    if (whole.size() == screen->geometry().size()) at -= screen->geometry().topLeft();
    return whole.copy(QRect(at, s_surface->size()));
  }

  /// The tile's picture on the screen: correlation of its part of `shot` with its stream's last frame.
  static double ShownLikeItsStream(int index, const QImage& shot) {
    IAVVideoMediaController* video = s_tiles[index]->GetAVVideoMediaController();
    if (video == nullptr) return 0.0;
    QImage frame;
    video->Snapshot(frame);
    video->Release(-1);
    if (frame.isNull()) return 0.0;
    frame = frame.convertToFormat(QImage::Format_RGB32);
    const int lw = s_cells[index]->lineWidth();
    const QRect inner = s_cells[index]->geometry().adjusted(lw, lw, -lw, -lw);
    // The tile's picture fills the cell; its ring and labels stay out of the compared part.
    return picturetest::Compare(shot, Bars(inner), frame, Bars(frame.rect())).correlation;
  }

  // The phases of the one case, each on what the one before left: one installation for all.
  /// Each camera connects through the replies of its transaction and plays.
  static void ConnectEachCamera();
  /// The screen shows each camera in its cell through the border ring and the labels (its picture
  /// written to `png` beside the test).
  static void CheckTheScreen(const char* png);
  /// A stopped camera is released; its remembered UDN shows it again once it is back.
  static void StopAndBringBackACamera();
  /// The RTSP server goes: the player asks for a restart, the tile rebuilds from its kept device
  /// agent, again and again, until the server is back and the video plays again.
  static void ReconnectOnceTheRtspServerIsBack();
  /// The board's page torn off into the torn-off tab's window, as the tab widget does, and docked
  /// again by closing it: each camera keeps its picture in its cell there, a camera started there
  /// shows in its cell, and every picture is in its cell again back in the tab.
  static void TearTheBoardOffAndDockIt();
  /// The tiles fitted to their cells again, as the workspace's grid does when its page changes size.
  static void FitTilesToCells() {
    for (int i = 0; i < kCells; ++i)
      static_cast<QLabel*>(s_tiles[i])->setGeometry(s_cells[i]->contentsRect());
  }

  static inline bool s_ready = false;
  static inline std::string s_error;
  static inline IZtPlugin* s_view = nullptr;
  static inline QWidget* s_window = nullptr;
  static inline QWidget* s_surface = nullptr;
  static inline QFrame* s_cells[kCells] = {};
  static inline CVideoWidget* s_tiles[kCells] = {};
  static inline TileEvents s_events[kCells];
};

void VideoTileBoardTest::ConnectEachCamera() {
  for (int i = 0; i < kCameras; ++i) {
    SCOPED_TRACE(kCodecs[i]);
    COnlineDeviceObj* device = Road::Device(static_cast<size_t>(i));
    ASSERT_NE(device, nullptr);
    ShowCamera(i, s_tiles[i], device);
  }
  // The tiles reach the main view's render surface by its meta-object: their pictures are there.
  EXPECT_FALSE(s_tiles[3]->IsConnected());
}

void VideoTileBoardTest::CheckTheScreen(const char* png) {
  for (int i = 0; i < kCameras; ++i) ASSERT_TRUE(s_tiles[i]->IsConnected()) << kCodecs[i];
  // The renderer's window is made after the cells: they go back above it.
  double likeness[kCameras] = {};
  QImage shot;
  const bool shown = GuiTestHost::WaitFor(
      [&] {
        for (QFrame* cell : s_cells) cell->raise();
        QCoreApplication::processEvents();
        shot = GrabSurface();
        bool all = true;
        for (int i = 0; i < kCameras; ++i) {
          likeness[i] = ShownLikeItsStream(i, shot);
          all = all && likeness[i] >= 0.9;
        }
        return all;
      },
      20);
  const std::string path = std::string(ZT_VIDEOTILE_BOARD_PNG_DIR) + "/" + png;
  if (shot.save(QString::fromStdString(path), "PNG")) std::printf("the board: %s\n", path.c_str());
  EXPECT_TRUE(shown);
  for (int i = 0; i < kCameras; ++i) EXPECT_GE(likeness[i], 0.9) << kCodecs[i] << " in Cell" << i;

  for (int i = 0; i < kCells; ++i) {
    SCOPED_TRACE(i);
    QFrame* cell = s_cells[i];
    CVideoWidget* tile = s_tiles[i];
    const int lw = cell->lineWidth();
    const QRect rect = cell->rect();
    const QRegion ring = QRegion(rect).subtracted(QRegion(rect.adjusted(lw, lw, -lw, -lw)));
    if (!tile->IsConnected()) {
      EXPECT_TRUE(cell->mask().isEmpty()) << "an empty cell hides the surface";
      continue;
    }
    // The parent is masked to its border ring and the labels, which the connected tile shows.
    const QRegion labels = tile->GetOverlays()->GetLabelsRegion();
    EXPECT_GT(labels.rectCount(), 0);
    EXPECT_EQ(cell->mask(), ring + labels.translated(lw, lw));

    // The ring's colour follows the tile's state record: the selected tile's is the active colour
    // and 4 px wide, the others' the border colour and 2 px.
    const bool selected = i == 1;
    EXPECT_EQ(lw, selected ? 4 : 2);
    EXPECT_EQ(tile->GetFrameColorMode(),
              selected ? FRAME_COLOR_MODE_SELECTED : FRAME_COLOR_MODE_NOT_SELECTED);
    const unsigned rgb = selected ? tile->GetActiveFrameColor() : tile->GetBorderFrameColorMode();
    EXPECT_EQ(rgb, selected ? 0x00FF00U : 0xFFFFFFU);
    const QPoint top = cell->geometry().topLeft() + QPoint(cell->width() / 2, lw / 2);
    EXPECT_TRUE(Near(shot.pixel(top), 0xFF000000U | rgb))
        << std::hex << shot.pixel(top) << " at the top of the ring";
  }
}

void VideoTileBoardTest::StopAndBringBackACamera() {
  CVideoWidget* tile = s_tiles[kStopped];
  ASSERT_TRUE(tile->IsConnected());
  const QString udn = QString::fromStdString(Road::Installation()->Devices()[kStopped].udn);
  Road::Installation()->StopDevice(kStopped);
  // 1891 from the device manager: the tile lets the device go and keeps its UDN.
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return tile->GetDevice() == nullptr; }, 60))
      << "the stopped camera is still shown";
  EXPECT_FALSE(tile->IsConnected());
  EXPECT_EQ(tile->GetUdn(), udn);
  EXPECT_TRUE(s_cells[kStopped]->mask().isEmpty());
  EXPECT_TRUE(s_tiles[0]->IsConnected()) << "the other cameras play on";

  s_events[kStopped].Clear();
  ASSERT_TRUE(Road::Installation()->RestartDevice(kStopped)) << Road::Installation()->Error();
  ASSERT_TRUE(GuiTestHost::WaitFor(
      [&] {
        COnlineDeviceObj* device = Road::Device(kStopped);
        return device != nullptr && device->GetState() == ONLINE;
      },
      90))
      << "the camera did not come back online";
  // Back online, the device's change binds it again to the tile that remembers it, which, shown and
  // active, starts it at once.
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tile->GetDevice() != nullptr; }, 90));
  EXPECT_EQ(tile->GetDevice()->GetUdn(), udn);
  FollowConnect(kStopped, tile);
  if (HasFatalFailure()) return;

  // 1948 from the device manager, as after a new device list: a tile without a device takes back
  // the camera it remembers, and starts it the same way.
  tile->ReleaseDevice(false);
  ASSERT_EQ(tile->GetDevice(), nullptr);
  s_events[kStopped].Clear();
  CDeviceListUpdated updated(ZT_ALL_TYPES);
  QCoreApplication::sendEvent(CMsgStack::Instance(), &updated);
  ASSERT_NE(tile->GetDevice(), nullptr);
  EXPECT_EQ(tile->GetDevice()->GetUdn(), udn);
  FollowConnect(kStopped, tile);
}

void VideoTileBoardTest::ReconnectOnceTheRtspServerIsBack() {
  constexpr int kCamera = 0;
  CVideoWidget* tile = s_tiles[kCamera];
  TileEvents& events = s_events[kCamera];
  ASSERT_TRUE(tile->IsConnected());
  events.Clear();
  const RK_UINT32 before = tile->AsyncId();
  Road::Installation()->StopRtsp();
  // The stream's silence reaches the player, which asks the tile for a restart.
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return events.restarts >= 1; }, 60)) << "no restart request";
  // The restart starts the repeating reconnect timer at the product's 30 s; the test shortens each
  // run of it (the tile's own hook is out of reach in the plug-in's library). While the server is
  // away every attempt is a fresh query and connect of the kept device.
  bool timerSeen = false;
  auto shorten = [&] {
    for (QTimer* t : static_cast<QObject*>(static_cast<QLabel*>(tile))->findChildren<QTimer*>()) {
      if (t->isActive() && !t->isSingleShot() && t->interval() == 30000) {
        timerSeen = true;
        t->start(300);
      }
    }
  };
  ASSERT_TRUE(GuiTestHost::WaitFor(
      [&] {
        shorten();
        return events.Count(vidout_event::kQueryReply) >= 2;
      },
      60))
      << events.Count(vidout_event::kQueryReply) << " queries; the log:\n"
      << Road::TakeLogLines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(timerSeen) << "the restart started the repeating 30 s reconnect timer";
  EXPECT_GT(tile->AsyncId(), before) << "each rebuild is a transaction of its own";
  EXPECT_EQ(tile->GetDevice()->GetUdn(),
            QString::fromStdString(Road::Installation()->Devices()[kCamera].udn));

  ASSERT_TRUE(Road::Installation()->RestartRtsp()) << Road::Installation()->Error();
  events.Clear();
  ASSERT_TRUE(GuiTestHost::WaitFor(
      [&] {
        shorten();
        return tile->IsConnected() && events.frameTimes >= 3;
      },
      90))
      << "no video after the server came back: " << events.frameTimes << " frame times";
  EXPECT_EQ(tile->GetVideoState(), VIDEO_STATE_PLAYING);
}

void VideoTileBoardTest::TearTheBoardOffAndDockIt() {
  QWidget* stack = s_surface->parentWidget();
  auto* tabs = qobject_cast<QTabWidget*>(stack != nullptr ? stack->parentWidget() : nullptr);
  ASSERT_NE(tabs, nullptr) << "the surface is no page of the board's tab widget";
  const int index = tabs->indexOf(s_surface);
  ASSERT_GE(index, 0);
  // The window takes the page, with the renderer's window on it; the board's tab widget is left
  // without a page.
  QPointer<CZtTearOffTabParent> window(new CZtTearOffTabParent(
      tabs, s_surface));  // NOLINT(cppcoreguidelines-owning-memory): deletes itself on close
  ASSERT_TRUE(
      GuiTestHost::WaitFor([&] { return s_surface->isVisible() && s_surface->window() == window; }, 10));
  FitTilesToCells();
  CheckTheScreen("VideoTileBoardTornOff.png");
  if (HasFatalFailure()) return;

  // A camera started in the window: its pipeline is built on the page the window holds.
  CVideoWidget* tile = s_tiles[kStopped];
  tile->ReleaseDevice(false);
  ASSERT_FALSE(tile->IsConnected());
  COnlineDeviceObj* device = Road::Device(static_cast<size_t>(kStopped));
  ASSERT_NE(device, nullptr);
  ShowCamera(kStopped, tile, device);
  if (HasFatalFailure()) return;
  CheckTheScreen("VideoTileBoardTornOffStarted.png");
  if (HasFatalFailure()) return;

  // Closed, the window puts the page back into the tab widget, larger again than in the window:
  // every picture follows it, the one whose pipeline was built in the window too.
  window->close();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return window.isNull(); }, 10)) << "the window stays";
  ASSERT_EQ(tabs->indexOf(s_surface), 0);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return s_surface->isVisible(); }, 10));
  FitTilesToCells();
  CheckTheScreen("VideoTileBoardDocked.png");
}

// Each case of a display test runs in a process of its own: the phases share one case and so one
// installation.
TEST_F(VideoTileBoardTest, ThreeCamerasPlayInTheirCellsAndAStoppedOneComesBack) {
  ConnectEachCamera();
  if (HasFatalFailure()) return;
  CheckTheScreen("VideoTileBoard.png");
  if (HasFatalFailure()) return;
  StopAndBringBackACamera();
  if (HasFatalFailure()) return;
  ReconnectOnceTheRtspServerIsBack();
  if (HasFatalFailure()) return;
  TearTheBoardOffAndDockIt();
}

}  // namespace

#include "VideoTileBoardTest.moc"
