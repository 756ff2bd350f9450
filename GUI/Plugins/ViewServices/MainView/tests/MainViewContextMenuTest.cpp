// MainViewContextMenuTest.cpp: a device's context menu filled by the fake service plug-ins, each
// given one turn, and a tile's own items, on a main view of its own.
#include "DUIMainWindowPlugin.h"
#include "MainViewSuite.h"
#include "MainViewTestFiles.h"
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtPopupMenu.h"
#include "ZtTesting/LogCapture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace mainviewtest;  // NOLINT(google-build-using-namespace)

/// The menu as text: items by text, "-" for a separator, "sub:" and the title for a submenu.
QStringList Items(const QMenu& menu) {
  QStringList out;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator())
      out << QStringLiteral("-");
    else if (action->menu() != nullptr)
      out << QStringLiteral("sub:") + action->menu()->title();
    else
      out << action->text();
  }
  return out;
}

QStringList Turns(const QStringList& events) {
  QStringList out;
  for (const QString& e : events) {
    if (e.startsWith(QLatin1String("srv:AddContextMenu")) || e.startsWith(QLatin1String("tile:"))) out << e;
  }
  return out;
}

const char* const kMotionService = "urn:schemas-varno-com:service:MotionDetection:1";
const char* const kAnalyticsService = "urn:schemas-varno-com:service:VideoAnalytics:1";
const char* const kServices[] = {
    "SrvA", "SrvB", kMotionService, kAnalyticsService, "SrvCameraSettings", "SrvProperties"};

// The suite's camera type with the motion and analytics services: the data store names the fakes
// the catalogue lists under the two service types for the keys "MotionDetection" and "Quellmark".
QByteArray ServiceDeviceTypes() {
  return QByteArray(
             "<DeviceTypes>\n"
             "  <device type=\"urn:schemas-varno-com:device:Camera\" class=\"COnlineCameraDeviceObj\" "
             "file=\"Cam.xml\" name=\"Camera\" onlineBM=\"c\" offlineBM=\"c\" onlineTN=\"c\" "
             "offlineTN=\"c\"/>\n"
             "  <text key=\"CAMERA\">urn:schemas-varno-com:device:Camera</text>\n"
             "  <service name=\"MotionDetection\" type=\"") +
         kMotionService + "\" record=\"MotionDetection\"/>\n  <service name=\"Quellmark\" type=\"" +
         kAnalyticsService + "\" record=\"VideoAnalytics\"/>\n</DeviceTypes>\n";
}

QString Turn(const char* service, const char* udn, int tile) {
  return QStringLiteral("srv:AddContextMenu %1 %2 %3")
      .arg(QLatin1String(service), QLatin1String(udn))
      .arg(tile);
}

}  // namespace

/// One main view per process, built by this suite when it runs first (as ctest runs each case alone).
class MainViewContextMenuTest : public MainViewSuite<MainViewContextMenuTest> {
 protected:
  static void SetUpTestSuite() { LoadInstanceOnce(false); }
  void SetUp() override {
    EnterView(false);
    if (!Entered()) return;
    for (const char* name : kServices) MainViewSetAnswer(QStringLiteral("menu ") + QLatin1String(name), 1);
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    if (s_view == nullptr) return;
    CVideoWidget* tile = static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 0));
    if (tile != nullptr) {
      tile->SetDevice(nullptr);
      tile->SetVideoMode(MODE_LIVE);
    }
    CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
    // A case that read a type table of its own leaves the suite's behind it.
    CDataStore::Instance()->LoadDeviceTypes(QStringLiteral("Private/DeviceTypes.xml"));
  }
};

TEST_F(MainViewContextMenuTest, EachServiceTakesOneTurnAroundThePtzSubmenu) {
  CDataStore* store = CDataStore::Instance();
  // SrvA is named by the class and by the device's services; the device refuses SrvB by name but
  // offers it as a service; an unknown name is skipped.
  store->SetServicePluginNames(QStringLiteral("COnlineCameraDeviceObj"),
                               {QStringLiteral("SrvA"), QStringLiteral("SrvNone"), QStringLiteral("SrvB")});
  store->RefusePlugin(QStringLiteral("uuid:menu-cam"), QStringLiteral("SrvB"));
  COnlineCameraDeviceObj camera(QStringLiteral("uuid:menu-cam"), QString(), {}, {});
  camera.AddService(QStringLiteral("SrvA"), QStringLiteral("1"));
  camera.AddService(QStringLiteral("SrvB"), QStringLiteral("2"));

  ZtPopupMenu menu;
  QMenu ptz(QStringLiteral("PTZ"));
  EXPECT_TRUE(s_view->AddContextMenuServiceItems(&menu, &camera, nullptr, &ptz));
  EXPECT_EQ(Items(menu), (QStringList{QStringLiteral("SrvA"), QStringLiteral("-"), QStringLiteral("sub:PTZ"),
                                      QStringLiteral("-"), QStringLiteral("SrvB"), QStringLiteral("-"),
                                      QStringLiteral("SrvProperties")}));
  EXPECT_EQ(Turns(GuiTestHost::TakeEvents()),
            (QStringList{QStringLiteral("srv:AddContextMenu SrvA uuid:menu-cam 0"),
                         QStringLiteral("srv:AddContextMenu SrvB uuid:menu-cam 0"),
                         QStringLiteral("srv:AddContextMenu SrvProperties uuid:menu-cam 0")}));

  // Without the submenu nothing comes between the groups; the next menu gets every plug-in again.
  ZtPopupMenu plain;
  EXPECT_TRUE(s_view->AddContextMenuServiceItems(&plain, &camera, nullptr, nullptr));
  EXPECT_EQ(Items(plain), (QStringList{QStringLiteral("SrvA"), QStringLiteral("-"), QStringLiteral("SrvB"),
                                       QStringLiteral("-"), QStringLiteral("SrvProperties")}));

  // Plug-ins that add nothing: false, and no separators.
  for (const char* name : kServices) MainViewSetAnswer(QStringLiteral("menu ") + QLatin1String(name), 0);
  ZtPopupMenu empty;
  EXPECT_FALSE(s_view->AddContextMenuServiceItems(&empty, &camera, nullptr, nullptr));
  EXPECT_EQ(empty.count(), 0);
  EXPECT_FALSE(s_view->AddContextMenuServiceItems(nullptr, &camera, nullptr, nullptr));
  EXPECT_FALSE(s_view->AddContextMenuServiceItems(&empty, nullptr, nullptr, nullptr));
  store->SetServicePluginNames(QStringLiteral("COnlineCameraDeviceObj"), {});
}

TEST_F(MainViewContextMenuTest, ATileAddsRecordingPolarityAndSettingsItemsByItsDevice) {
  CDataStore* store = CDataStore::Instance();
  CVideoWidget* tile = static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 0));
  ASSERT_NE(tile, nullptr);
  store->SetCurrentVideoWidget(tile);
  QTemporaryDir dir;
  const QString types = dir.filePath(QStringLiteral("DeviceTypes.xml"));
  WriteFile(types, ServiceDeviceTypes());
  ASSERT_TRUE(store->LoadDeviceTypes(types));
  EXPECT_EQ(store->GetPluginNameForKey(QStringLiteral("MotionDetection")), QLatin1String(kMotionService));
  EXPECT_EQ(store->GetPluginNameForKey(QStringLiteral("Quellmark")), QLatin1String(kAnalyticsService));
  store->SetDeviceSettingsClasses({QStringLiteral("COnlineNVRDeviceObj")});
  COnlineCameraDeviceObj listed(QStringLiteral("uuid:menu-list"), QString(), {}, {});

  const struct {
    const char* className;
    VIDEO_MODE videoMode;
    const char* model;
    const char* manufacturer;
    bool motion;
    bool polarity;
  } kCases[] = {
      {"COnlineNVRDeviceObj", MODE_PLAYBACK, "TI-640", "Varno GmbH", true, true},
      {"COnlineNVRDeviceObj", MODE_LIVE, "ESTI-320", "Varno", false, true},
      {"COnlineCameraDeviceObj", MODE_PLAYBACK, "XTI-1", "Varno", false, false},   // "TI" further in
      {"COnlineCameraDeviceObj", MODE_PLAYBACK, "TI-640", "varno", false, false},  // case-sensitive maker
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.className) + " " + std::to_string(c.videoMode) + " " + c.model);
    ZtStringMap attributes{{QStringLiteral("modelName"), QLatin1String(c.model)},
                           {QStringLiteral("manufacturer"), QLatin1String(c.manufacturer)}};
    std::unique_ptr<COnlineDeviceObj> device(CreateDeviceOfClass(
        QLatin1String(c.className), QStringLiteral("uuid:menu-tile"), QString(), attributes, {}));
    ASSERT_NE(device, nullptr);
    tile->SetDevice(device.get());
    tile->SetVideoMode(c.videoMode);
    MainViewSetAnswer(QStringLiteral("tile zoi"), 0);
    GuiTestHost::TakeEvents();

    ZtPopupMenu menu;
    EXPECT_TRUE(s_view->AddContextMenuServiceItems(&menu, &listed, tile, nullptr));
    QStringList expected;
    if (c.motion)
      expected << QLatin1String(kMotionService) << QStringLiteral("-") << QLatin1String(kAnalyticsService)
               << QStringLiteral("-");
    const bool settings = QLatin1String(c.className) == QLatin1String("COnlineNVRDeviceObj");
    if (settings) expected << CUtility::GetModfiySettingsText();
    expected << QStringLiteral("SrvCameraSettings") << QStringLiteral("SrvProperties");
    EXPECT_EQ(Items(menu), expected);
    const QStringList turns = Turns(GuiTestHost::TakeEvents());
    EXPECT_EQ(turns.contains(QStringLiteral("tile:AddPolarityContextMenu")), c.polarity);
    EXPECT_EQ(turns.contains(Turn(kMotionService, "uuid:menu-tile", 1)), c.motion);
    EXPECT_EQ(turns.contains(Turn(kAnalyticsService, "uuid:menu-tile", 1)), c.motion);
    EXPECT_TRUE(turns.contains(QStringLiteral("srv:AddContextMenu SrvCameraSettings uuid:menu-tile 1")));
    EXPECT_TRUE(turns.contains(QStringLiteral("srv:AddContextMenu SrvProperties uuid:menu-list 1")));
    if (settings) {
      menu.actions().at(expected.indexOf(CUtility::GetModfiySettingsText()))->trigger();
      EXPECT_EQ(Turns(GuiTestHost::TakeEvents()), QStringList{QStringLiteral("tile:ModifyDeviceSettings")});
    }
    tile->SetDevice(nullptr);
  }

  // Zones of interest alone make the result true, with their separator; the menu of a list (not a
  // tile) asks nothing of the tile.
  for (const char* name : kServices) MainViewSetAnswer(QStringLiteral("menu ") + QLatin1String(name), 0);
  store->SetDeviceSettingsClasses({});
  COnlineCameraDeviceObj shown(QStringLiteral("uuid:menu-shown"), QString(), {}, {});
  tile->SetDevice(&shown);
  MainViewSetAnswer(QStringLiteral("tile zoi"), 1);
  ZtPopupMenu zoi;
  EXPECT_TRUE(s_view->AddContextMenuServiceItems(&zoi, &listed, tile, nullptr));
  EXPECT_EQ(Items(zoi), QStringList{QStringLiteral("-")});
  GuiTestHost::TakeEvents();
  ZtPopupMenu list;
  EXPECT_FALSE(s_view->AddContextMenuServiceItems(&list, &listed, nullptr, nullptr));
  EXPECT_EQ(Turns(GuiTestHost::TakeEvents()),
            QStringList{QStringLiteral("srv:AddContextMenu SrvProperties uuid:menu-list 0")});
}

// A device's services are mostly without a menu plug-in of their own (positioning, analytics), and an
// installation may name no plug-in for the tile's motion and analytics keys: none of them is asked
// of the factory, which would report each as missing from the catalogue.
TEST_F(MainViewContextMenuTest, ServicesAndKeysWithoutAPlugInAreNotAskedFor) {
  CDataStore* store = CDataStore::Instance();
  CVideoWidget* tile = static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 0));
  ASSERT_NE(tile, nullptr);
  store->SetCurrentVideoWidget(tile);
  // The suite's type table names neither service.
  ASSERT_TRUE(store->GetPluginNameForKey(QStringLiteral("MotionDetection")).isEmpty());
  ASSERT_TRUE(store->GetPluginNameForKey(QStringLiteral("Quellmark")).isEmpty());
  COnlineCameraDeviceObj camera(QStringLiteral("uuid:menu-ptz"), QString(), {}, {});
  camera.AddService(QStringLiteral("urn:schemas-varno-com:service:PositioningControl:1"),
                    QStringLiteral("1"));
  camera.AddService(QStringLiteral("SrvB"), QStringLiteral("2"));
  camera.AddService(QStringLiteral("urn:schemas-varno-com:service:VideoAnalytics:2"), QStringLiteral("3"));
  tile->SetDevice(&camera);
  tile->SetVideoMode(MODE_PLAYBACK);
  MainViewSetAnswer(QStringLiteral("tile zoi"), 0);
  GuiTestHost::TakeEvents();

  zttest::LogCapture log;
  ZtPopupMenu menu;
  EXPECT_TRUE(s_view->AddContextMenuServiceItems(&menu, &camera, tile, nullptr));
  // The catalogued service still takes its turn, between the unlisted ones.
  EXPECT_TRUE(
      Turns(GuiTestHost::TakeEvents()).contains(QStringLiteral("srv:AddContextMenu SrvB uuid:menu-ptz 1")));
  const auto& lines = log.Lines();
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const auto& line) {
    return line.second.find("no plug-in of this name in the catalogue") != std::string::npos;
  })) << (lines.empty() ? std::string() : lines.front().second);
}

// The operator right-clicks the second tile while the first is current: the menu's tile items are
// for the second tile's camera, and the click makes that tile the current video tile, which the
// items that open later (camera settings, properties) read.
TEST_F(MainViewContextMenuTest, ASecondTilesMenuActsOnItsOwnCamera) {
  CDataStore* store = CDataStore::Instance();
  CVideoWidget* first = static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 0));
  CVideoWidget* second = static_cast<CVideoWidget*>(s_view->GetMediaWidget(0, 1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  COnlineCameraDeviceObj camera1(QStringLiteral("uuid:menu-tile-1"), QString(), {}, {});
  COnlineCameraDeviceObj camera2(QStringLiteral("uuid:menu-tile-2"), QString(), {}, {});
  first->SetDevice(&camera1);
  second->SetDevice(&camera2);
  store->SetCurrentVideoWidget(first);
  store->SetCurrentMediaWidget(first);
  MainViewSetAnswer(QStringLiteral("tile zoi"), 0);
  GuiTestHost::TakeEvents();

  // The tile given is the one asked, whichever is current.
  ZtPopupMenu menu;
  EXPECT_TRUE(s_view->AddContextMenuServiceItems(&menu, &camera2, second, nullptr));
  EXPECT_TRUE(Turns(GuiTestHost::TakeEvents())
                  .contains(QStringLiteral("srv:AddContextMenu SrvCameraSettings uuid:menu-tile-2 1")));

  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(second, &click);
  const QStringList turns = Turns(GuiTestHost::TakeEvents());
  EXPECT_TRUE(turns.contains(QStringLiteral("srv:AddContextMenu SrvCameraSettings uuid:menu-tile-2 1")))
      << turns.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(turns.contains(QStringLiteral("srv:AddContextMenu SrvProperties uuid:menu-tile-2 1")));
  EXPECT_FALSE(turns.join(QLatin1Char('\n')).contains(QLatin1String("uuid:menu-tile-1")));
  EXPECT_EQ(store->GetCurrentVideoWidget(), static_cast<IZtMediaWidget*>(second));
  EXPECT_EQ(store->GetCurrentMediaWidget(), static_cast<IZtMediaWidget*>(second));

  for (QMenu* menu : second->findChildren<QMenu*>()) menu->hide();
  second->SetDevice(nullptr);
  store->SetCurrentMediaWidget(nullptr);
}
