// VideoTileOverlayTest.cpp: the overlay renderer a tile makes through the factory from a catalogue
// of this test's own (what it is handed, once, and the references), the overlay event handed on
// to it, the tile's cursor, and the recent-workspaces list a resize and a release bring forward.
#include "VideoTileFakes.h"

#include "ZtRender.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiPositioningCtrlAg.h"
#include "System/Utility.h"

#include "GuiTesting/GuiTestHost.h"

#include <QApplication>
#include <QCursor>
#include <QResizeEvent>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using tile_test::MakeCamera;

namespace {
QStringList g_rendererLog;
}  // namespace

extern "C" __attribute__((visibility("default"))) QStringList* VideoTileRendererLog() {
  return &g_rendererLog;
}

std::pair<int, int> g_rendererSize(0, 0);

extern "C" __attribute__((visibility("default"))) void VideoTileRendererSize(int* width, int* height) {
  *width = g_rendererSize.first;
  *height = g_rendererSize.second;
}

namespace {

constexpr char kRenderer[] = "VideoTileTestOverlayRenderer";

// Marks a positioning agent held; the cursor never calls it.
class HeldPositioning : public IGuiPositioningCtrlAg {
 public:
  void SetDevice(COnlineDeviceObj* /*device*/) override {}
  void PrepFinalRelease() override {}
  bool SetVelocityUDP(RK_INT32 /*xRot*/, RK_INT32 /*yRot*/) override { return false; }
  bool SetVelocityAsync(RK_INT32 /*xRot*/, RK_INT32 /*yRot*/) override { return false; }
  bool ViewObjectAsync(RK_INT32 /*xRot*/, RK_INT32 /*yRot*/, RK_INT32 /*zTran*/,
                       RK_INT32 /*radius*/) override {
    return false;
  }
};
constexpr int kOverlayEvent = 1889;

class VideoTileOverlayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    CUtility::SetRunningFlag();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_VIDEOTILE_CATALOGUE)));
  }
  void SetUp() override {
    g_rendererLog.clear();
    CDataStore::Instance()->SetOverlayRendererName(QString::fromLatin1(kRenderer));
    tile = std::make_unique<CVideoWidget>();  // connects nothing when handed a device
    tile->setObjectName(QStringLiteral("VideoWidget_Cell0"));
  }
  void TearDown() override {
    if (tile) {
      CVideoWidgetTestAccess::SetOverlayData(tile.get(), CMotionDeviceOverlay(), nullptr, 0, false, nullptr);
      CVideoWidgetTestAccess::PTZHandler(tile.get()).m_PositioningCtrl = nullptr;
      tile.reset();
    }
    CDataStore::Instance()->SetOverlayRendererName(QString());
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  }

  std::unique_ptr<CVideoWidget> tile;
};

TEST_F(VideoTileOverlayTest, OutsideOverlayModeOrWithoutANameNoRendererIsMade) {
  EXPECT_EQ(tile->CreateRendererForOverlays(), nullptr);
  tile->MetaData().SetOverlayMode(true);
  CDataStore::Instance()->SetOverlayRendererName(QString());
  EXPECT_EQ(tile->CreateRendererForOverlays(), nullptr);
  CDataStore::Instance()->SetOverlayRendererName(QStringLiteral("NoSuchRenderer"));
  EXPECT_EQ(tile->CreateRendererForOverlays(), nullptr);
  EXPECT_TRUE(g_rendererLog.isEmpty());
  EXPECT_EQ(CVideoWidgetTestAccess::OverlayRenderer(tile.get()), nullptr);
}

TEST_F(VideoTileOverlayTest, InOverlayModeTheRendererIsMadeOnceAndHandedTheTilesOverlays) {
  CMotionDeviceOverlay motion;
  motion.m_bDoOverlay = 1;
  motion.m_motionGrid.SetGridSize(3, 4);
  ZtPtrList<CQuellmarkRegionInfo> regions;
  ZtPtrList<CQuellmarkObjectSize> sizes;
  CVideoWidgetTestAccess::SetOverlayData(tile.get(), motion, &regions, 2, true, &sizes);
  tile->MetaData().SetOverlayMode(true);
  tile->MetaData().SetScaleImageMode(0);

  IZtRender* renderer = tile->CreateRendererForOverlays();
  ASSERT_NE(renderer, nullptr);
  const QString background = tile->palette().color(tile->backgroundRole()).name();
  EXPECT_EQ(g_rendererLog,
            (QStringList{QStringLiteral("made"), QStringLiteral("background ") + background,
                         QStringLiteral("init VideoWidget_Cell0"), QStringLiteral("motion 1 3x4"),
                         QStringLiteral("regions list 2 1"), QStringLiteral("sizes list"),
                         QStringLiteral("mode 16"), QStringLiteral("scale 0")}));
  EXPECT_EQ(renderer->RefCnt(), 2) << "the tile's and the caller's";
  renderer->Release(-1);

  g_rendererLog.clear();
  IZtRender* again = tile->CreateRendererForOverlays();
  EXPECT_EQ(again, renderer);
  EXPECT_TRUE(g_rendererLog.isEmpty()) << "made once, handed its overlays once";
  again->Release(-1);
  EXPECT_EQ(renderer->RefCnt(), 1);

  tile.reset();
  EXPECT_EQ(g_rendererLog, QStringList{QStringLiteral("gone")}) << "released with the tile";
}

TEST_F(VideoTileOverlayTest, TheOverlaySizeIsTheTilesUnlessTheRendererReportsMore) {
  tile->resize(400, 300);
  int w = -1;
  int h = -1;
  tile->GetOverlayRenderSize(w, h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(400, 300)) << "no renderer";

  tile->MetaData().SetOverlayMode(true);
  IZtRender* renderer = tile->CreateRendererForOverlays();
  ASSERT_NE(renderer, nullptr);
  renderer->Release(-1);
  // Each reported side replaces the tile's only when it is above 0.
  const struct {
    std::pair<int, int> reported;
    std::pair<int, int> size;
  } kCases[] = {{{0, 0}, {400, 300}},    {{1, 0}, {1, 300}},      {{0, 1}, {400, 1}},
                {{-5, 240}, {400, 240}}, {{320, -1}, {320, 300}}, {{704, 480}, {704, 480}}};
  for (const auto& c : kCases) {
    g_rendererSize = c.reported;
    tile->GetOverlayRenderSize(w, h);
    EXPECT_EQ(std::make_pair(w, h), c.size) << c.reported.first << " x " << c.reported.second;
  }
  g_rendererSize = {0, 0};
}

TEST_F(VideoTileOverlayTest, TheOverlayEventGoesToTheRendererWhichTheTileKeepsAlone) {
  QEvent overlay(static_cast<QEvent::Type>(kOverlayEvent));
  QCoreApplication::sendEvent(static_cast<QLabel*>(tile.get()), &overlay);
  EXPECT_TRUE(g_rendererLog.isEmpty()) << "not in overlay mode";

  tile->MetaData().SetOverlayMode(true);
  for (int i = 0; i < 2; ++i) QCoreApplication::sendEvent(static_cast<QLabel*>(tile.get()), &overlay);
  EXPECT_EQ(g_rendererLog.count(QStringLiteral("made")), 1);
  EXPECT_EQ(g_rendererLog.count(QStringLiteral("event 1889")), 2);
  EXPECT_EQ(CVideoWidgetTestAccess::OverlayRenderer(tile.get())->RefCnt(), 1);
}

TEST_F(VideoTileOverlayTest, TheCursorByZoomPtzAndZoneMode) {
  const QCursor zoomCursor(Qt::SizeAllCursor);
  CDataStore::Instance()->SetDigitalZoomCursor(zoomCursor);
  std::unique_ptr<COnlineDeviceObj> camera(MakeCamera(QStringLiteral("uuid:overlay-cam")));
  HeldPositioning positioning;
  struct Case {
    const char* name;
    bool device, zoom, zones, ptz, canBeCurrent, viewer;
    Qt::CursorShape shape;
  };
  const Case cases[] = {
      {"zoom, can be current", true, true, false, false, true, false, Qt::SizeAllCursor},
      {"zoom, camera viewer", true, true, false, false, false, true, Qt::SizeAllCursor},
      {"zoom, neither", true, true, false, false, false, false, Qt::ArrowCursor},
      {"zoom without a device", false, true, false, false, true, false, Qt::ArrowCursor},
      {"zoom in zone mode", true, true, true, false, true, false, Qt::ArrowCursor},
      // A new tile steers in click and drag: the store's drag cursor.
      {"PTZ agent", true, false, false, true, true, false, Qt::SizeAllCursor},
      {"nothing", true, false, false, false, true, false, Qt::ArrowCursor},
  };
  for (const Case& c : cases) {
    if (c.device)
      tile->SetNewDevice(camera.get(), false);
    else
      tile->ReleaseDevice(false);
    tile->DigitalZoom().m_bDigitalZoomMode = c.zoom;
    tile->ZOI().m_bZOIMode = c.zones;
    CVideoWidgetTestAccess::PTZHandler(tile.get()).m_PositioningCtrl = c.ptz ? &positioning : nullptr;
    tile->SetCanBeCurrentMediaWidget(c.canBeCurrent ? 1 : 0);
    tile->SetCameraViewerState(c.viewer ? 1 : 0);
    tile->setCursor(Qt::WaitCursor);
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    tile->SetVideoWidgetCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.name;
    EXPECT_EQ(tile->cursor().shape(), c.shape) << c.name;
  }
  tile->DigitalZoom().m_bDigitalZoomMode = false;
  tile->ZOI().m_bZOIMode = false;
  CDataStore::Instance()->SetDigitalZoomCursor(QCursor(Qt::CrossCursor));
}

TEST_F(VideoTileOverlayTest, AResizeAndAReleaseBringTheTilesWorkspaceForward) {
  // The tile stands for its own workspace: the list's holder test takes the widget itself.
  CDataStore* store = CDataStore::Instance();
  CMRUList* mru = store->GetMRUList();
  QObject other;
  store->SetCurrentMediaWidget(tile.get());
  std::unique_ptr<COnlineDeviceObj> camera(MakeCamera(QStringLiteral("uuid:overlay-mru")));
  struct Case {
    const char* name;
    bool release;
    bool canBeCurrent, viewer;
    bool forward;
  };
  const Case cases[] = {
      {"resize", false, true, false, true},
      {"resize, camera viewer", false, true, true, false},
      {"resize, cannot be current", false, false, false, false},
      {"release", true, true, false, true},
      {"release, camera viewer", true, true, true, false},
      {"release, cannot be current", true, false, false, false},
  };
  for (const Case& c : cases) {
    mru->AddWorkspaceToMRUList(static_cast<QLabel*>(tile.get()));
    mru->AddWorkspaceToMRUList(&other);
    tile->SetCanBeCurrentMediaWidget(c.canBeCurrent ? 1 : 0);
    tile->SetCameraViewerState(c.viewer ? 1 : 0);
    if (c.release) {
      tile->SetNewDevice(camera.get(), false);
      tile->ReleaseDevice(false);
    } else {
      QResizeEvent resize(QSize(320, 240), QSize(160, 120));
      QCoreApplication::sendEvent(static_cast<QLabel*>(tile.get()), &resize);
    }
    EXPECT_EQ(mru->GetMostRecent(),
              c.forward ? static_cast<QObject*>(static_cast<QLabel*>(tile.get())) : &other)
        << c.name;
  }
  // The same size again is no resize.
  mru->AddWorkspaceToMRUList(&other);
  tile->SetCanBeCurrentMediaWidget(1);
  tile->SetCameraViewerState(0);
  QResizeEvent same(QSize(320, 240), QSize(320, 240));
  QCoreApplication::sendEvent(static_cast<QLabel*>(tile.get()), &same);
  EXPECT_EQ(mru->GetMostRecent(), &other);

  mru->RemoveWorkspaceFromMRUList(static_cast<QLabel*>(tile.get()));
  mru->RemoveWorkspaceFromMRUList(&other);
  store->SetCurrentMediaWidget(nullptr);
}

}  // namespace
