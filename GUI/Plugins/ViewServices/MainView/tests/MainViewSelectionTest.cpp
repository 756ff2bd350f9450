// MainViewSelectionTest.cpp: cameras chosen for the current tile by number and stepped through in
// number and list order with wrap-around, empty workspaces filled at start, on a main view of its own.
#include "DUIMainWindowPlugin.h"
#include "VideoWidget.h"
#include "MainViewSuite.h"
#include "MainViewTestFiles.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MediaWorkspace.h"
#include "System/OnlineDeviceObj.h"
#include "System/VWOverlays.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

using namespace mainviewtest;  // NOLINT(google-build-using-namespace)

const QString kLive = QStringLiteral("urn:schemas-varno-com#action#Camera#VideoOutput#Connect");
const QString kCameraType = QStringLiteral("urn:schemas-varno-com:device:Camera");

}  // namespace

/// One main view per process, built by this suite when it runs first (as ctest runs each case alone).
class MainViewSelectionTest : public MainViewSuite<MainViewSelectionTest> {
 protected:
  void TearDown() override {
    if (s_view == nullptr) return;
    s_view->StopStreaming(Tile(0, 0));
    for (COnlineDeviceObj* camera : m_cameras) CDataStore::Instance()->RemoveOnlineDevice(camera);
    QCoreApplication::processEvents();
  }

  static CVideoWidget* Tile(int board, int channel) {
    return static_cast<CVideoWidget*>(s_view->GetMediaWidget(board, channel));
  }
  /// A listed camera of the camera type, online unless told, with the live right when granted.
  COnlineDeviceObj* AddCamera(const QString& udn, int number, bool granted = true, bool online = true,
                              bool disabled = false) {
    ZtStringMap attributes;
    if (number != INT_MIN) attributes[QStringLiteral("SYS_CameraNumber")] = QString::number(number);
    if (disabled) attributes[QStringLiteral("SYS_Disabled")] = QStringLiteral("1");
    auto* camera = new COnlineCameraDeviceObj(udn, QString(), attributes, {});
    camera->SetDeviceType(kCameraType + QStringLiteral(":1"));
    CDataStore::Instance()->AddOnlineDevice(1, camera);
    CDataStore::Instance()->SetDeviceState(camera, online ? ONLINE : OFFLINE);
    MainViewSetAnswer(QStringLiteral("grant ") + kLive + QLatin1Char(' ') + udn, granted ? 1 : 0);
    m_cameras.push_back(camera);
    return camera;
  }
  static QString Shown() {
    COnlineDeviceObj* device = Tile(0, 0)->GetDevice();
    return device != nullptr ? device->GetUdn() : QString();
  }

  std::vector<COnlineDeviceObj*> m_cameras;
};

TEST_F(MainViewSelectionTest, PlusAndMinusStepThroughTheNumbersAndWrapAround) {
  ASSERT_EQ(CDataStore::Instance()->GetDeviceTypeByKey(QStringLiteral("CAMERA")), kCameraType);
  AddCamera(QStringLiteral("uuid:n-7"), 7);
  AddCamera(QStringLiteral("uuid:n-12a"), 12);
  AddCamera(QStringLiteral("uuid:n-3"), 3);
  AddCamera(QStringLiteral("uuid:n-12b"), 12);  // equal numbers: the first listed wins
  AddCamera(QStringLiteral("uuid:n-0"), 0);     // below 1: no part in stepping
  AddCamera(QStringLiteral("uuid:n-5"), 5, false);
  AddCamera(QStringLiteral("uuid:n-4"), 4, true, false);
  COnlineDeviceObj* unnumbered = AddCamera(QStringLiteral("uuid:n-none"), INT_MIN);

  // From an empty tile after a fresh start the plus key takes the lowest number.
  EXPECT_TRUE(s_view->StartNextCameraNumber(true));
  EXPECT_EQ(Shown(), QStringLiteral("uuid:n-3"));
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "hid:"),
            (QStringList{QStringLiteral("hid:SetDeviceBrightness 15 -1"), QStringLiteral("hid:Apply"),
                         QStringLiteral("hid:SetDeviceBrightness 175 -1"), QStringLiteral("hid:Apply")}));
  const struct {
    bool forward;
    const char* expected;
  } kSteps[] = {
      {true, "uuid:n-7"},    // 5 has no live right, 4 is offline
      {true, "uuid:n-12a"},  // the next higher, not the camera itself
      {true, "uuid:n-3"},    // past the highest: wraps to the lowest
      {false, "uuid:n-12a"}, {false, "uuid:n-7"},
      {false, "uuid:n-3"},   {false, "uuid:n-12a"},  // below the lowest: wraps to the highest
  };
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.expected);
    EXPECT_TRUE(s_view->StartNextCameraNumber(s.forward));
    EXPECT_EQ(Shown(), QLatin1String(s.expected));
  }
  // A camera without a number on the tile: forward starts at the bottom, backward at the top.
  ASSERT_TRUE(s_view->StartStreaming(unnumbered, false, false, Tile(0, 0)));
  EXPECT_TRUE(s_view->StartNextCameraNumber(false));
  EXPECT_EQ(Shown(), QStringLiteral("uuid:n-12a"));
  ASSERT_TRUE(s_view->StartStreaming(unnumbered, false, false, Tile(0, 0)));
  EXPECT_TRUE(s_view->StartNextCameraNumber(true));
  EXPECT_EQ(Shown(), QStringLiteral("uuid:n-3"));
}

TEST_F(MainViewSelectionTest, ANumberPutsItsCameraOnTheTileOnce) {
  AddCamera(QStringLiteral("uuid:k-7"), 7);
  AddCamera(QStringLiteral("uuid:k-4"), 4, true, false);
  AddCamera(QStringLiteral("uuid:k-none"), INT_MIN);
  EXPECT_TRUE(s_view->StartCameraNumber(7));
  EXPECT_EQ(Shown(), QStringLiteral("uuid:k-7"));
  GuiTestHost::TakeEvents();
  // The camera already shown: nothing started, and the lights still dim and come back.
  EXPECT_FALSE(s_view->StartCameraNumber(7));
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "hid:SetDeviceBrightness"),
            (QStringList{QStringLiteral("hid:SetDeviceBrightness 15 -1"),
                         QStringLiteral("hid:SetDeviceBrightness 175 -1")}));
  for (const int number : {4, 8, 0, -1}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(s_view->StartCameraNumber(number));
    EXPECT_EQ(Shown(), QStringLiteral("uuid:k-7"));
  }
  // Without a current tile nothing is asked of the lights.
  CDataStore* store = CDataStore::Instance();
  IZtMediaWidget* current = store->GetCurrentVideoWidget();
  store->SetCurrentVideoWidget(nullptr);
  GuiTestHost::TakeEvents();
  EXPECT_FALSE(s_view->StartCameraNumber(7));
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "hid:").isEmpty());
  store->SetCurrentVideoWidget(current);
}

// The device manager lists its devices with the version cut from their types: such a camera is as
// much a camera as one whose type keeps its version.
TEST_F(MainViewSelectionTest, CamerasListedWithoutTheirTypesVersionAreFoundByNumber) {
  AddCamera(QStringLiteral("uuid:u-7"), 7)->SetDeviceType(kCameraType);
  AddCamera(QStringLiteral("uuid:u-9"), 9)->SetDeviceType(kCameraType);
  EXPECT_TRUE(s_view->StartCameraNumber(7));
  EXPECT_EQ(Shown(), QStringLiteral("uuid:u-7"));
  EXPECT_TRUE(s_view->StartNextCameraNumber(true));
  EXPECT_EQ(Shown(), QStringLiteral("uuid:u-9"));
}

TEST_F(MainViewSelectionTest, ListSteppingTriesEachCameraInTurnAndWrapsAtBothEnds) {
  COnlineDeviceObj* a = AddCamera(QStringLiteral("uuid:l-a"), 1);
  AddCamera(QStringLiteral("uuid:l-b"), 2, false);  // tried, refused, passed over
  AddCamera(QStringLiteral("uuid:l-c"), 3);
  AddCamera(QStringLiteral("uuid:l-d"), 4, true, false);
  ASSERT_TRUE(s_view->StartStreaming(a, false, false, Tile(0, 0)));
  const struct {
    bool forward;
    const char* expected;
  } kSteps[] = {
      {true, "uuid:l-c"},   // b has no live right
      {true, "uuid:l-a"},   // d is offline: past the last camera, wraps to the first
      {false, "uuid:l-c"},  // before the first: wraps to the last
      {false, "uuid:l-a"},
  };
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.expected);
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    EXPECT_TRUE(s_view->StartNextCamera(s.forward));
    EXPECT_EQ(Shown(), QLatin1String(s.expected));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  // The camera on the tile is no longer listed: the walk starts again with the first camera.
  COnlineDeviceObj* gone = AddCamera(QStringLiteral("uuid:l-gone"), 9);
  ASSERT_TRUE(s_view->StartStreaming(gone, false, false, Tile(0, 0)));
  m_cameras.pop_back();
  ASSERT_TRUE(CDataStore::Instance()->RemoveOnlineDevice(gone));
  EXPECT_TRUE(s_view->StartNextCamera(true));
  EXPECT_EQ(Shown(), QStringLiteral("uuid:l-a"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Without a tile the cursor comes back too.
  CDataStore* store = CDataStore::Instance();
  IZtMediaWidget* current = store->GetCurrentVideoWidget();
  store->SetCurrentVideoWidget(nullptr);
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  EXPECT_FALSE(s_view->StartNextCamera(true));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  store->SetCurrentVideoWidget(current);
}

TEST_F(MainViewSelectionTest, EmptyWorkspacesAreFilledInTheTextOrderOfTheNumbers) {
  AddCamera(QStringLiteral("uuid:s-20"), 20);
  AddCamera(QStringLiteral("uuid:s-5"), 5);
  AddCamera(QStringLiteral("uuid:s-7"), 7, true, false);
  AddCamera(QStringLiteral("uuid:s-8"), 8, true, true, true);
  AddCamera(QStringLiteral("uuid:s-100"), 100);
  const int n = s_view->getNumVChannels();
  ASSERT_GE(n, 4);
  const int boards = s_view->m_nNumLocalMonitors;
  for (int board = 0; board < boards && board < 2; ++board) {
    for (int k = 0; k <= n; ++k) {
      if (Tile(board, k) != nullptr) Tile(board, k)->SetUdn(QString(), false);
    }
  }
  // A UDN just past the first n tiles does not count; one on the last of them does.
  if (Tile(0, n) != nullptr) Tile(0, n)->SetUdn(QStringLiteral("uuid:beyond"), false);
  if (boards > 1) Tile(1, n - 1)->SetUdn(QStringLiteral("uuid:kept"), false);

  s_view->InitStartCamera();
  const char* const kFilled[] = {"uuid:s-5", "uuid:s-100", "uuid:s-20"};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Tile(0, k)->GetUdn(), QLatin1String(kFilled[k])) << k;
  EXPECT_TRUE(Tile(0, 3)->GetUdn().isEmpty());
  if (boards > 1) {
    for (int k = 0; k < n - 1; ++k) EXPECT_TRUE(Tile(1, k)->GetUdn().isEmpty()) << k;
  }
  for (int board = 0; board < boards && board < 2; ++board) {
    for (int k = 0; k <= n; ++k) {
      if (Tile(board, k) != nullptr) Tile(board, k)->SetUdn(QString(), false);
    }
  }
}

TEST_F(MainViewSelectionTest, ABoardsSixColoursReachAllItsTilesAndReadBack) {
  using View = CDUIMainWindowPlugin;
  const struct {
    const char* name;
    bool (View::*set)(int, RK_UINT32);
    bool (View::*get)(int, RK_UINT32&);
    unsigned int (*onTile)(CVideoWidget*);
    bool masked;
  } kColours[] = {
      {"border", &View::SetBorderColor_Upnp, &View::GetBorderColor,
       [](CVideoWidget* t) { return t->GetBorderFrameColorMode(); }, false},
      {"text", &View::SetTextColor_Upnp, &View::GetTextColor,
       [](CVideoWidget* t) { return t->GetOverlays()->GetOverlayTextColor(); }, true},
      {"text background", &View::SetTextBackgroundColor_Upnp, &View::GetTextBackgroundColor,
       [](CVideoWidget* t) { return t->GetOverlays()->GetOverlayTextBkgroundColor(); }, true},
      {"alert text", &View::SetAlertTextColor_Upnp, &View::GetAlertTextColor,
       [](CVideoWidget* t) { return t->GetOverlays()->GetOverlayAlertTextColor(); }, true},
      {"alert background", &View::SetAlertTextBackgroundColor_Upnp, &View::GetAlertTextBackgroundColor,
       [](CVideoWidget* t) { return t->GetOverlays()->GetOverlayAlertTextBkgroundColor(); }, true},
  };
  const int boards = s_view->m_nNumLocalMonitors;
  ASSERT_GE(boards, 1);
  for (const auto& c : kColours) {
    for (int board = 0; board < boards && board < 2; ++board) {
      SCOPED_TRACE(QStringLiteral("%1 on board %2").arg(QLatin1String(c.name)).arg(board).toStdString());
      const RK_UINT32 colour = 0xAB102030U + static_cast<RK_UINT32>(board) * 0x010101U;
      ASSERT_TRUE((s_view->*c.set)(board, colour));
      CWorkspaceData* data = s_view->m_pMediaWorkspace[board]->GetWorkspace(View::m_strWorkspace[board]);
      ASSERT_NE(data, nullptr);
      ASSERT_GT(data->m_VideoWidget.count(), 0);
      for (int i = 0; i < data->m_VideoWidget.count(); ++i) {
        auto* tile = static_cast<CVideoWidget*>(data->m_VideoWidget.at(i));
        if (tile != nullptr) {
          EXPECT_EQ(c.onTile(tile) & 0xFFFFFFU, colour & 0xFFFFFFU) << i;
        }
      }
      RK_UINT32 read = 0;
      EXPECT_TRUE((s_view->*c.get)(board, read));
      EXPECT_EQ(read, c.masked ? colour & 0xFFFFFFU : colour);
    }
    // Only the local boards: one past either end, and a second board the console does not have.
    for (const int board : {-1, 2}) {
      RK_UINT32 read = 7;
      EXPECT_FALSE((s_view->*c.set)(board, 0x111111)) << board;
      EXPECT_FALSE((s_view->*c.get)(board, read)) << board;
      EXPECT_EQ(read, 7U);
    }
    const int saved = s_view->m_nNumLocalMonitors;
    s_view->m_nNumLocalMonitors = 1;
    RK_UINT32 read = 7;
    EXPECT_FALSE((s_view->*c.set)(1, 0x111111));
    EXPECT_FALSE((s_view->*c.get)(1, read));
    // A console never has more than two local boards, whatever it counts.
    s_view->m_nNumLocalMonitors = 3;
    EXPECT_FALSE((s_view->*c.set)(2, 0x111111));
    EXPECT_FALSE((s_view->*c.get)(2, read));
    s_view->m_nNumLocalMonitors = saved;
  }

  // The current board's forms act on the board of the current tile.
  const int current = CDataStore::Instance()->GetCurrentBoard();
  ASSERT_TRUE(s_view->SetTextColor_Upnp(0x00ABCDEF));
  RK_UINT32 read = 0;
  EXPECT_TRUE(s_view->GetTextColor(current, read));
  EXPECT_EQ(read, 0xABCDEFU);
}

TEST_F(MainViewSelectionTest, TheActiveFrameColourFollowsTheCurrentTilesMode) {
  CVideoWidget* tile = Tile(0, 0);
  CDataStore* store = CDataStore::Instance();
  ASSERT_EQ(store->GetCurrentMediaWidget(), tile);
  ASSERT_EQ(store->GetCurrentBoard(), 0);
  tile->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, false);
  EXPECT_TRUE(s_view->SetActiveBorderColor_Upnp(0, 0xEE123456U));
  RK_UINT32 read = 0;
  EXPECT_TRUE(s_view->GetActiveBorderColor(0, read));
  EXPECT_EQ(read, 0x123456U);
  if (s_view->m_nNumLocalMonitors > 1) {
    EXPECT_FALSE(s_view->SetActiveBorderColor_Upnp(1, 0x654321));
  }
  const struct {
    FRAME_COLOR_MODE mode;
    RK_UINT32 colour;
  } kModes[] = {{FRAME_COLOR_MODE_RECORDING, 0xFF0000},
                {FRAME_COLOR_MODE_PLAYBACK, 0xFFFF00},
                {FRAME_COLOR_MODE_PTZ, 0x0000FF},
                {FRAME_COLOR_MODE_NOT_SELECTED, 0x123456}};
  for (const auto& m : kModes) {
    SCOPED_TRACE(m.mode);
    tile->SetFrameColorMode(m.mode, false);
    // Only a selected tile takes a new active colour.
    EXPECT_FALSE(s_view->SetActiveBorderColor_Upnp(0, 0x654321));
    EXPECT_TRUE(s_view->GetActiveBorderColor(0, read));
    EXPECT_EQ(read, m.colour);
  }
  tile->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, false);
  store->SetCurrentMediaWidget(nullptr);
  EXPECT_FALSE(s_view->GetActiveBorderColor(0, read));
  EXPECT_EQ(read, 0xFFFFC8U);
  EXPECT_FALSE(s_view->SetActiveBorderColor_Upnp(0, 0x654321));
  store->SetCurrentMediaWidget(tile);
}

TEST_F(MainViewSelectionTest, LeavingVideoControlRepaintsTheActiveFrameUnlessTheTileRecords) {
  CVideoWidget* tile = Tile(0, 0);
  CDataStore* store = CDataStore::Instance();
  ASSERT_EQ(store->GetCurrentMediaWidget(), tile);
  s_view->m_RemoteUIConfig[0].m_nActiveBorderColor = 0x00FF00;
  EXPECT_TRUE(s_view->SetAsVideoControlChannel());
  EXPECT_EQ(tile->GetFrameColorMode(), FRAME_COLOR_MODE_PTZ);
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(s_view->SetAsPriorityChannel());
  EXPECT_EQ(tile->GetFrameColorMode(), FRAME_COLOR_MODE_SELECTED);
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "tile:SetActiveFrameColor"),
            QStringList{QStringLiteral("tile:SetActiveFrameColor 00ff00")});

  // A recording tile keeps its red frame.
  tile->SetRecording(true);
  EXPECT_TRUE(s_view->SetAsPriorityChannel());
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "tile:SetActiveFrameColor").isEmpty());
  tile->SetRecording(false);
  s_view->GetFrameColorMode();

  store->SetCurrentMediaWidget(nullptr);
  EXPECT_FALSE(s_view->SetAsPriorityChannel());
  store->SetCurrentMediaWidget(tile);
}

// Clicks on tiles of a 2x2 and of a 3x3 layout: each click moves the navigation onto the tile
// clicked, so the tile current before gives up its frame, as after an arrow key, and the arrow keys
// go on from the clicked tile.
TEST_F(MainViewSelectionTest, AClickMovesTheNavigationSoTheTileLeftGivesUpItsFrame) {
  CDataStore* store = CDataStore::Instance();
  DUI_MONITOR_INFO& board0 = s_view->m_MonitorWall[0];
  const struct {
    int layout;
    std::vector<int> clicks;
    int key;
    int afterKey;
  } kCases[] = {{2, {1, 3, 2}, Qt::Key_Right, 3}, {3, {4, 8, 0, 5}, Qt::Key_Up, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "layout " << c.layout);
    const int tiles = c.layout == 2 ? 4 : 9;
    board0.nLayout = c.layout;
    ASSERT_TRUE(s_view->MoveToBoard(0, 0, false, false));
    std::vector<std::unique_ptr<COnlineCameraDeviceObj>> cameras;
    for (int k = 0; k < tiles; ++k) {
      cameras.push_back(std::make_unique<COnlineCameraDeviceObj>(QStringLiteral("uuid:click-%1").arg(k),
                                                                 QString(), ZtStringMap(), ZtStringMap()));
      Tile(0, k)->SetDevice(cameras.back().get());
    }
    int previous = 0;
    for (const int clicked : c.clicks) {
      SCOPED_TRACE(testing::Message() << "click on tile " << clicked);
      for (int k = 0; k < tiles; ++k) Tile(0, k)->setProperty("highlight", true);
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(Tile(0, clicked), &press);
      QApplication::sendEvent(Tile(0, clicked), &release);
      EXPECT_EQ(store->GetCurrentMediaWidget(), static_cast<IZtMediaWidget*>(Tile(0, clicked)));
      EXPECT_EQ(board0.nVW, clicked);
      EXPECT_EQ(board0.nPos, clicked);
      EXPECT_EQ(Tile(0, clicked)->GetFrameColorMode(), FRAME_COLOR_MODE_SELECTED);
      // The tile left is the only one told to drop its frame.
      QStringList dropped;
      for (int k = 0; k < tiles; ++k)
        if (!Tile(0, k)->property("highlight").toBool()) dropped << QString::number(k);
      EXPECT_EQ(dropped, QStringList{QString::number(previous)});
      previous = clicked;
    }
    EXPECT_TRUE(s_view->MoveHighlight(c.key));
    EXPECT_EQ(board0.nPos, c.afterKey);
    for (int k = 0; k < tiles; ++k) Tile(0, k)->SetDevice(nullptr);
  }
  board0.nLayout = 1;
  ASSERT_TRUE(s_view->MoveToBoard(0, 0, true, false));
}
