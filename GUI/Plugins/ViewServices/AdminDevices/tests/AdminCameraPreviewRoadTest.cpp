// The camera page's live preview on real parts, on the shared X display: the simulated installation
// with the operator logged in, the console's device manager, the real tile, player and video agents,
// and the main view's render surface of board 0 under the devices tab, a window of its own. Showing
// the general tab of an online camera plays it in the page's tile after the wait, where the screen
// shows the camera's picture; another page of the camera's settings lets the camera go.
#include "AdminDevicesTab.h"
#include "DeviceCameraCtrls.h"
#include "GuiAgentRoad.h"
#include "PictureLikeness.h"
#include "SimInstallation.h"
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/AVPlayer.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPlugin.h"
#include "System/ZtTrans.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using guiagenttest::Road;

CAdminDevicesTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminDevicesTab*>(plugin); }

// The frame times the tile is sent while its stream plays.
class FrameTimes : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (static_cast<int>(e->type()) == ZtGuiEvent::kMPFDateTime) ++count;
    return QObject::eventFilter(watched, e);
  }
};

// The part of a picture compared: the camera's colour bars, below the clock it draws into the top
// left corner and above the bottom rows, as the board's cases compare them.
QRect Bars(const QRect& r) { return QRect(r.x(), r.y() + r.height() / 5, r.width(), r.height() / 2); }

// Runs the GUI thread's events and timers until `done` holds, at most `seconds`: the page is
// filled and the preview started from timers, which GuiTestHost::WaitFor (posted events only)
// never fires.
bool Runs(const std::function<bool()>& done, int seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() >= seconds * 1000LL) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

QTreeWidgetItem* RowOf(QTreeWidget* tree, const COnlineDeviceObj* device) {
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
    if (CDataStore::GetItemDevice(*it) == device) return *it;
  return nullptr;
}

class AdminCameraPreviewRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    siminstall::PlannedDevice camera = guiagenttest::Planned(siminstall::PlannedDevice::Kind::Camera, "Yard");
    camera.codec = "h264";
    std::string error;
    if (!Road::Start({camera}, &error)) {
      s_error = error;
      return;
    }
    CUtility::SetDMIsAvailable();
    simtest::SimInstallation* installation = Road::Installation();
    // The tile checks the operator's live right through the console's login.
    if (!CUtility::DMIsAvailable() ||
        !CDataStore::Instance()->LogonUser(QString::fromStdString(installation->AdminUser()),
                                           QString::fromStdString(installation->AdminPassword()))) {
      s_error = "the operator could not log in to the console";
      return;
    }
    // The tab's forms and the kinds it shows, and the renderer's data, where the road works.
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    QDir().mkpath(QStringLiteral("Packages/Devices"));
    for (const char* form : {"fDUIAdminDeviceTab", "fDVRProgressDlg"}) {
      for (const char* variant : {"", "NTSC", "PAL"}) {
        const QString to =
            QStringLiteral("Packages/Views/LMX/%1%2.ui").arg(QLatin1String(form), QLatin1String(variant));
        QFile::remove(to);
        QFile::copy(QStringLiteral(ZT_PICKER_DEVICE_DIR "/Packages/Views/LMX/%1.ui").arg(QLatin1String(form)),
                    to);
      }
    }
    QFile::remove(QStringLiteral("Packages/Devices/DVR_Types.xml"));
    if (!QFile::copy(QStringLiteral(ZT_PICKER_DEVICE_DIR "/Packages/Devices/DVR_Types.xml"),
                     QStringLiteral("Packages/Devices/DVR_Types.xml"))) {
      s_error = "no list of the kinds the tab shows";
      return;
    }
    for (const char* file : {"yuv.pso", "Vera.ttf"}) {
      const std::filesystem::path from = std::filesystem::path(ZT_VIDEOTILE_RENDERER_DATA) / file;
      std::error_code ignored;
      if (std::filesystem::exists(from))
        std::filesystem::copy_file(from, std::filesystem::current_path() / file,
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
    CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));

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
    // The devices tab lies over the surface as a window of its own, as the board's cells do.
    auto* grid = new QGridLayout(s_surface);  // NOLINT(cppcoreguidelines-owning-memory): the surface owns it
    grid->setContentsMargins(0, 0, 0, 0);
    s_tabs = new QTabWidget(s_surface);  // NOLINT(cppcoreguidelines-owning-memory): the surface owns it
    s_tabs->setAttribute(Qt::WA_NativeWindow);
    grid->addWidget(s_tabs, 0, 0);
    s_window->resize(1000, 720);
    s_window->show();
    s_ready = true;
  }

  static void TearDownTestSuite() {
    GuiTestHost::RunPostedEvents();
    if (s_plugin != nullptr) s_plugin->Release(-1);
    s_plugin = nullptr;
    GuiTestHost::RunPostedEvents();
    // The tab's page and its tile go with the tab widget, and the boards' stacks with their tab
    // widgets, while the libraries are still loaded.
    delete s_tabs;
    s_tabs = nullptr;
    if (s_window != nullptr) {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        for (QStackedWidget* stack : window->findChildren<QStackedWidget*>(Qt::FindDirectChildrenOnly))
          delete stack;
      }
    }
    GuiTestHost::RunPostedEvents();
    if (s_view != nullptr) s_view->Release(-1);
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

  /// The screen's picture of the render surface.
  static QImage GrabSurface() {
    QScreen* screen = s_surface->screen();
    const QImage whole = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    QPoint at = s_surface->mapToGlobal(QPoint(0, 0));
    if (whole.size() == screen->geometry().size()) at -= screen->geometry().topLeft();
    return whole.copy(QRect(at, s_surface->size()));
  }

  static inline bool s_ready = false;
  static inline std::string s_error;
  static inline IZtPlugin* s_view = nullptr;
  static inline IZtPlugin* s_plugin = nullptr;
  static inline QWidget* s_window = nullptr;
  static inline QWidget* s_surface = nullptr;
  static inline QTabWidget* s_tabs = nullptr;
};

TEST_F(AdminCameraPreviewRoadTest, TheGeneralTabPlaysTheCameraAndAnotherPageLetsItGo) {
  s_plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
  ASSERT_NE(s_plugin, nullptr);
  CAdminDevicesTab* tab = AsTab(s_plugin);
  QPushButton apply;
  // The tab starts when its page is shown, which it watches from after the page is added.
  s_tabs->hide();
  ASSERT_NE(tab->InitDeviceTab(s_tabs, &apply), nullptr);
  s_tabs->show();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tab->IsInitialised(); }, 10));
  COnlineDeviceObj* camera = Road::Device(0);
  ASSERT_NE(camera, nullptr);
  ASSERT_EQ(camera->GetClassName(), QStringLiteral("COnlineCameraDeviceObj"));
  auto* tile = static_cast<CVideoWidget*>(tab->CameraPanel().PreviewTile());
  ASSERT_NE(tile, nullptr) << "the page's preview host holds the tile";
  FrameTimes frames;
  static_cast<QLabel*>(tile)->installEventFilter(&frames);

  QTreeWidgetItem* row = RowOf(tab->Tree(), camera);
  ASSERT_NE(row, nullptr);
  tab->Tree()->setCurrentItem(row);
  ASSERT_TRUE(Runs([&] { return tab->TypeStack()->currentIndex() == CAdminDevicesTab::CAMERA_TYPE; }, 6))
      << "page " << tab->TypeStack()->currentIndex() << ", current device "
      << (tab->CurrentDevice() != nullptr ? tab->CurrentDevice()->GetDeviceType().toStdString() : "none")
      << " "
      << CDataStore::Instance()->IsDeviceOfClass(QStringLiteral("COnlineCameraDeviceObj"),
                                                 camera->GetDeviceType())
      << "; the log:\n"
      << Road::TakeLogLines().join(QLatin1Char('\n')).toStdString();
  auto* settings = tab->Page()->findChild<QTabWidget*>(QStringLiteral("cameraSettings"));
  ASSERT_NE(settings, nullptr);
  ASSERT_EQ(settings->currentWidget()->objectName(), QStringLiteral("cameraAttrTab"));
  EXPECT_FALSE(tile->IsActive()) << "the preview waits before it plays";

  EXPECT_TRUE(Runs([&] { return tile->IsConnected() && tile->GetVideoState() == VIDEO_STATE_PLAYING; }, 60))
      << "the camera does not play in the page; the log:\n"
      << Road::TakeLogLines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(tile->IsActive());
  EXPECT_EQ(tile->GetUdn(), camera->GetUdn());
  ASSERT_TRUE(Runs([&] { return frames.count >= 3; }, 30)) << frames.count << " frame times";

  // The tab is a window of its own over the surface, as the administration's is over the main
  // view: the picture shows in the tile itself, not on the surface under the window.
  QLabel* label = tile;
  const QRect atTile(label->mapTo(s_surface, QPoint(0, 0)), label->size());
  picturetest::Likeness likeness;
  QImage shot;
  const bool shown = Runs(
      [&] {
        s_tabs->raise();
        shot = GrabSurface();
        CZtAutoRef<IAVVideoMediaController> video(tile->GetAVVideoMediaController(), 0);
        if (video.IsEmpty()) return false;
        QImage frame;
        video->Snapshot(frame);
        if (frame.isNull()) return false;
        frame = frame.convertToFormat(QImage::Format_RGB32);
        likeness = picturetest::Compare(shot, Bars(atTile), frame, Bars(frame.rect()));
        return likeness.correlation >= 0.9;
      },
      20);
  const std::string png = std::string(ZT_PICKER_PNG_DIR) + "/admin-devices-camera-preview.png";
  if (shot.save(QString::fromStdString(png), "PNG")) std::printf("the camera page: %s\n", png.c_str());
  EXPECT_TRUE(shown) << "the tile does not show the camera's picture: " << likeness.Text();

  // Another page of the camera's settings hides the general tab: the tile lets the camera go.
  settings->setCurrentIndex(1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(tile->IsActive());
  EXPECT_EQ(tile->GetDevice(), nullptr);
  EXPECT_TRUE(tile->GetUdn().isEmpty());
  EXPECT_FALSE(tile->IsConnected()) << "the camera's stream ends with the preview";
  EXPECT_FALSE(tile->GetOverlays()->IsConnectingMsgShown());
  static_cast<QLabel*>(tile)->removeEventFilter(&frames);
}

}  // namespace
