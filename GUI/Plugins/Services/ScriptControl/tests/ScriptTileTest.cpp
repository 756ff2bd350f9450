// ScriptTileTest.cpp: programming a pattern from a tile's context menu: the tile's digital zoom and
// video controls while the camera records, shown again at the end only in a one-tile layout, and
// the script cache of the camera the menu's tile shows marked stale, whichever tile is current.
#include "ScriptServiceHost.h"
#include "SrvScriptCtrlPlugin.h"
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtTrans.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {
ScriptServiceHost g_host;
}  // namespace

extern "C" __attribute__((visibility("default"))) ScriptServiceHost* ScriptServiceTestHost() {
  return &g_host;
}

namespace {

/// A tile that records what the service asks of its zoom and controls. Without a meta-object of
/// its own it is known by the tile's class name.
class RecordingTile : public CVideoWidget {
 public:
  explicit RecordingTile(QWidget* parent)
      : CVideoWidget(nullptr, parent, "VideoWidget_Script", Qt::WindowFlags()) {}
  void SetVideoCtrlVisibility(bool visible) override { shown << visible; }
  void DigitalZoomReset() override { ++zoomResets; }

  QList<bool> shown;
  int zoomResets = 0;
};

std::unique_ptr<COnlineCameraDeviceObj> Camera(const QString& udn) {
  auto camera = std::make_unique<COnlineCameraDeviceObj>(udn, QString(), ZtStringMap(), ZtStringMap());
  camera->SetCameraType(1);
  // A tile takes only an online device.
  camera->SetState(ONLINE);
  camera->SetMaxPatterns(8);
  camera->SetPatternList({QStringLiteral("2")});
  camera->SetMaxPresets(16);
  return camera;
}

class ScriptTileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_SCRIPT_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
    CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
    CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
    CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("x"));
    QDir::setCurrent(QStringLiteral(ZT_CONSOLE_DEVICE_DIR));
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    g_host = ScriptServiceHost();
    g_host.rights = {QLatin1String(CSrvScriptCtrlPlugin::kPositioningRight),
                     QLatin1String(CSrvScriptCtrlPlugin::kMenuControlRight)};
  }
  void TearDown() override {
    CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
    CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
    g_host = ScriptServiceHost();
  }
};

// The number dialog is answered with pattern 3, which the camera does not list, so the recording
// would change the list. The operator opens the second tile's menu (Camera 2) while the first tile
// (Camera 1) is current; a tile shows a copy of its camera, which its menu hands the service. The
// end marks the cache of the camera the menu's tile still shows stale, whichever tile is current.
TEST_F(ScriptTileTest, ProgrammingAPatternHidesTheControlsUntilItsEndInALayoutOfOneTile) {
  const struct {
    const char* name;
    const char* layout;
    bool focusOnMenusTile;
    bool tileGoneBeforeTheEnd;
    QList<bool> shown;
    bool stale;
  } cases[] = {
      {"one tile, the focus on it", "1x1", true, false, {false, true}, true},
      {"four tiles, the focus on it", "2x2", true, false, {false}, true},
      {"one tile, the focus on the first tile", "1x1", false, false, {false, true}, true},
      {"four tiles, the focus on the first tile", "2x2", false, false, {false}, true},
      {"no workspace holds the tile", "", true, false, {false}, true},
      {"the menu's tile closed before the end", "1x1", false, true, {false}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_host.layout = QLatin1String(c.layout);
    auto camera1 = Camera(QStringLiteral("uuid:tile-cam-1"));
    auto camera2 = Camera(QStringLiteral("uuid:tile-cam-2"));
    QFrame cell;
    RecordingTile first(&cell);
    auto second = std::make_unique<RecordingTile>(&cell);
    // The engine base's copy only: the tile's own binding would start connecting to the camera.
    first.IZtMediaWidget::SetNewDevice(camera1.get(), false);    // NOLINT(bugprone-parent-virtual-call)
    second->IZtMediaWidget::SetNewDevice(camera2.get(), false);  // NOLINT(bugprone-parent-virtual-call)
    auto* shown = static_cast<COnlineCameraDeviceObj*>(second->GetDevice());
    ASSERT_NE(shown, nullptr);
    // The copy outlives a closed tile here, so that the case can read its cache.
    std::unique_ptr<COnlineDeviceObj> kept(shown->Clone());
    if (c.tileGoneBeforeTheEnd) shown = static_cast<COnlineCameraDeviceObj*>(kept.get());
    second->SetVideoMode(MODE_LIVE);
    first.SetVideoMode(MODE_LIVE);
    CDataStore::Instance()->SetCurrentMediaWidget(&first);
    CDataStore::Instance()->SetCurrentVideoWidget(c.focusOnMenusTile ? second.get() : &first);
    CSrvScriptCtrlPlugin service;
    ZtPopupMenu popup(second.get());
    ASSERT_TRUE(service.AddTileContextMenu(&popup, shown, second.get()));
    ASSERT_EQ(service.MenuParent(), second.get());

    GuiTestHost::Soon([&service] {
      ASSERT_NE(service.NumberDialog().NumberField(), nullptr);
      service.NumberDialog().NumberField()->setValue(3);
      service.NumberDialog().OKButtonSlot();
    });
    service.ModifyPntProg();
    EXPECT_EQ(second->zoomResets, 1);
    EXPECT_EQ(second->shown, QList<bool>{false});
    EXPECT_EQ(g_host.calls, QStringList{QStringLiteral("begin PATTERN3")});
    EXPECT_EQ(shown->GetMaxPatterns(), -1) << "3 is not listed";
    // Asked again meanwhile: the end finds a valid cache.
    shown->SetMaxPatterns(8);
    shown->SetMaxPresets(16);

    const QList<bool> shownBefore = second->shown;
    if (c.tileGoneBeforeTheEnd) {
      popup.setParent(nullptr);
      second.reset();
    }
    service.PtnProgEnd();
    if (second != nullptr) {
      EXPECT_EQ(second->shown, c.shown);
    } else {
      EXPECT_EQ(shownBefore, c.shown);
    }
    EXPECT_EQ(g_host.calls.value(1), QStringLiteral("end PATTERN1"));
    EXPECT_EQ(shown->GetMaxPresets() == -1 && shown->GetMaxPatterns() == -1, c.stale);
    auto* other = static_cast<COnlineCameraDeviceObj*>(first.GetDevice());
    EXPECT_EQ(other->GetMaxPatterns(), 8) << "Camera 1's cache is not the menu's";
    EXPECT_TRUE(first.shown.isEmpty());
    EXPECT_EQ(first.zoomResets, 0);
    CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
    CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
    g_host.calls.clear();
  }
}

}  // namespace
