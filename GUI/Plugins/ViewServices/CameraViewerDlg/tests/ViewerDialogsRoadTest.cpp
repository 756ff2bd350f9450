// ViewerDialogsRoadTest.cpp: the camera viewer and the advanced properties dialog on real parts, on
// the shared X display: the simulated installation with the operator logged in, the real tile,
// player, video agents and device manager, the main view's render surface, the script control
// service and the software update agent. The viewer plays a camera live in its modeless dialog, its
// picture on the screen, and switches to a second one; in preset mode OK returns the box. The
// advanced properties show a simulated device's package version from its base device's software
// update service.
#include "AdvancedProperties.h"
#include "CameraViewerDlg.h"
#include "GuiAgentRoad.h"
#include "SimInstallation.h"
#include "SimLayouts.h"
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/GuiEvents.h"
#include "System/Factory.h"
#include "System/MsgStack.h"
#include "System/OnlineDeviceObj.h"
#include "System/SrvScriptCtrl.h"
#include "System/ZtPlugin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDialog>
#include <QGuiApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using guiagenttest::Road;

constexpr std::size_t kFixed = 0;
constexpr std::size_t kDome = 1;

// The frame times a tile is sent while its stream plays.
class FrameTimes : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (static_cast<int>(e->type()) == ZtGuiEvent::kMPFDateTime) ++count;
    return QObject::eventFilter(watched, e);
  }
};

// The plug-ins' own classes: this test links their type information.
CCameraViewerDlg* AsViewer(IZtPlugin* plugin) { return static_cast<CCameraViewerDlg*>(plugin); }
CAdvancedProperties* AsAdvanced(IZtPlugin* plugin) { return static_cast<CAdvancedProperties*>(plugin); }

class ViewerDialogsRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    siminstall::PlannedDevice fixed = guiagenttest::Planned(siminstall::PlannedDevice::Kind::Camera, "Gate");
    siminstall::PlannedDevice dome = guiagenttest::Planned(siminstall::PlannedDevice::Kind::Camera, "Dome");
    fixed.codec = "h264";
    dome.codec = "h264";
    dome.ptz = true;
    std::string error;
    if (!Road::Start({fixed, dome}, &error)) {
      s_error = error;
      return;
    }
    simtest::SimInstallation* installation = Road::Installation();
    if (!CDataStore::Instance()->LogonUser(QString::fromStdString(installation->AdminUser()),
                                           QString::fromStdString(installation->AdminPassword()))) {
      s_error = "the operator could not log in to the console";
      return;
    }
    IZtPlugin* dm = CFactory::Instance()->GetPlugin("DMAbstract");
    if (dm != nullptr) {
      static_cast<IZtDeviceManagerSeam*>(dm)->LoadDevices();
      dm->Release(-1);
    }
    // The dialogs' forms and the renderer's data, where the road works.
    std::error_code ignored;
    const std::filesystem::path forms = std::filesystem::current_path() / "Packages/Views/LMX";
    std::filesystem::create_directories(forms, ignored);
    for (const char* form : {ZT_VIEWER_ROAD_CAMERA_FORM, ZT_VIEWER_ROAD_ADVANCED_FORM})
      std::filesystem::copy_file(form, forms / std::filesystem::path(form).filename(),
                                 std::filesystem::copy_options::overwrite_existing, ignored);
    for (const char* file : {"yuv.pso", "Vera.ttf"}) {
      const std::filesystem::path from = std::filesystem::path(ZT_VIEWER_ROAD_RENDERER_DATA) / file;
      if (std::filesystem::exists(from))
        std::filesystem::copy_file(from, std::filesystem::current_path() / file,
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
    // The tile draws on the main view's render surface.
    s_view = CFactory::Instance()->GetPlugin("MainWindow");
    if (s_view == nullptr) {
      s_error = "no \"MainWindow\"";
      return;
    }
    s_window = static_cast<IZtMainView*>(s_view)->LoadView();
    if (s_window == nullptr) {
      s_error = "the main view built no board";
      return;
    }
    s_window->show();
    s_ready = true;
  }

  static void TearDownTestSuite() {
    GuiTestHost::RunPostedEvents();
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

  // A picture of the screen's part under `window`.
  static void Snapshot(QWidget* window, const char* name) {
    window->raise();
    // The X server's exposures and the paints they bring, for a moment.
    GuiTestHost::WaitFor(
        [] {
          QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
          return false;
        },
        2);
    QScreen* screen = window->screen();
    QImage whole = screen->grabWindow(0).toImage();
    QPoint at = window->mapToGlobal(QPoint(0, 0));
    if (whole.size() == screen->geometry().size()) at -= screen->geometry().topLeft();
    const std::string png = std::string(ZT_VIEWER_ROAD_PNG_DIR) + "/" + name + ".png";
    if (whole.copy(QRect(at, window->size())).save(QString::fromStdString(png), "PNG"))
      std::printf("%s: %s\n", name, png.c_str());
  }

  // What the screen shows where `widget` lies.
  static QImage OnScreen(QWidget* widget) {
    QScreen* screen = widget->screen();
    QImage whole = screen->grabWindow(0).toImage();
    QPoint at = widget->mapToGlobal(QPoint(0, 0));
    if (whole.size() == screen->geometry().size()) at -= screen->geometry().topLeft();
    return whole.copy(QRect(at, widget->size()));
  }

  // The share of strongly coloured pixels: the simulated cameras send colour bars, six of their seven
  // bars saturated, where the tile's own background and its overlay texts are grey, white and black.
  static double ColouredShare(const QImage& image) {
    if (image.isNull() || image.width() * image.height() == 0) return 0.0;
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        const int high = std::max({c.red(), c.green(), c.blue()});
        const int low = std::min({c.red(), c.green(), c.blue()});
        if (high - low > 100) ++coloured;
      }
    }
    return static_cast<double>(coloured) / (image.width() * image.height());
  }

  static bool Playing(CVideoWidget* tile, const QString& udn) {
    return tile != nullptr && tile->GetUdn() == udn && tile->IsConnected() &&
           tile->GetVideoState() == VIDEO_STATE_PLAYING;
  }

  static inline bool s_ready = false;
  static inline std::string s_error;
  static inline IZtPlugin* s_view = nullptr;
  static inline QWidget* s_window = nullptr;
};

TEST_F(ViewerDialogsRoadTest, TheCameraViewerPlaysACameraLiveSwitchesToASecondAndReturnsThePresetOnOK) {
  COnlineDeviceObj* gate = Road::Device(kFixed);
  COnlineDeviceObj* dome = Road::Device(kDome);
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(dome, nullptr);
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("CameraViewerDlg");
  ASSERT_NE(plugin, nullptr);
  CCameraViewerDlg* viewer = AsViewer(plugin);

  EXPECT_EQ(viewer->Initialize(nullptr, gate, 0, 0, nullptr, nullptr, false, false), -1);
  ASSERT_TRUE(viewer->IsDialogShown());
  auto* tile = static_cast<CVideoWidget*>(viewer->Tile());
  ASSERT_NE(tile, nullptr);
  FrameTimes frames;
  static_cast<QLabel*>(tile)->installEventFilter(&frames);
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return Playing(tile, gate->GetUdn()); }, 60))
      << "the first camera does not play; the log:\n"
      << Road::TakeLogLines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return frames.count >= 3; }, 30)) << frames.count << " frame times";
  // The camera's picture is on the screen in the viewer, not only its name and time.
  double share = 0.0;
  EXPECT_TRUE(GuiTestHost::WaitFor(
      [&] {
        // The paints reach the X server with the event loop's turns.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        share = ColouredShare(OnScreen(static_cast<QLabel*>(tile)));
        return share > 0.4;
      },
      10))
      << "the viewer's tile shows " << share * 100 << "% coloured pixels";
  Snapshot(viewer->Dialog(), "camera-viewer-live");

  EXPECT_EQ(viewer->Initialize(nullptr, dome, 0, 0, nullptr, nullptr, false, false), -1);
  EXPECT_EQ(tile->GetUdn(), dome->GetUdn()) << "the shown viewer takes the second camera at once";
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return Playing(tile, dome->GetUdn()); }, 60))
      << "the second camera does not play; the log:\n"
      << Road::TakeLogLines().join(QLatin1Char('\n')).toStdString();
  frames.count = 0;
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return frames.count >= 3; }, 30)) << frames.count << " frame times";

  // Preset mode on the pan-tilt-zoom camera through the console's script control service, which the
  // data store names from the installed catalogue.
  EXPECT_EQ(CDataStore::Instance()->GetPluginNameForKey(QStringLiteral("ScriptControl")),
            QLatin1String(STR_SCRIPTCTRL_SERVICE));
  QList<int> invalid{4};
  bool reservedShown = false;
  GuiTestHost::Soon([&] {
    QDialog* dialog = viewer->Dialog();
    if (dialog == nullptr || !dialog->isVisible()) return;
    viewer->PresetBox()->setValue(4);
    reservedShown = dialog->findChild<QLabel*>(QStringLiteral("reservedLabel"))->isVisible();
    viewer->PresetBox()->setValue(2);
    Snapshot(dialog, "camera-viewer-preset");
    dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  });
  EXPECT_EQ(
      viewer->Initialize(nullptr, dome, 1, siminstall::kMaxPresetNumber, &invalid, nullptr, true, false), 2);
  EXPECT_TRUE(reservedShown);
  EXPECT_EQ(tile->GetUdn(), QString()) << "the hidden viewer lets its camera go";
  EXPECT_FALSE(tile->IsConnected());
  static_cast<QLabel*>(tile)->removeEventFilter(&frames);
  plugin->Release(-1);
}

TEST_F(ViewerDialogsRoadTest, TheAdvancedPropertiesShowTheDevicesPackageVersionFromItsSoftwareUpdateService) {
  COnlineDeviceObj* gate = Road::Device(kFixed);
  ASSERT_NE(gate, nullptr);
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdvPropertiesDlg");
  ASSERT_NE(plugin, nullptr);
  CAdvancedProperties* dialog = AsAdvanced(plugin);
  dialog->Initialize(nullptr, gate, false);
  ASSERT_NE(dialog->Dialog(), nullptr);
  auto* version = dialog->Dialog()->findChild<QLabel*>(QStringLiteral("softwareVersionNo"));
  auto* name = dialog->Dialog()->findChild<QLabel*>(QStringLiteral("nameEdit"));
  EXPECT_EQ(version->text(), QLatin1String(siminstall::kSimPackageVersion))
      << Road::TakeLogLines().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(name->text(), gate->GetName());
  // The service answers the installed manifest without its modules.
  EXPECT_EQ(dialog->Dialog()->findChild<QTreeWidget*>(QStringLiteral("softwareVersion"))->topLevelItemCount(),
            0);
  GuiTestHost::WaitFor([] { return false; }, 1);
  Snapshot(dialog->Dialog(), "advanced-properties-road");
  dialog->Dialog()->hide();
  plugin->Release(-1);
}

}  // namespace
