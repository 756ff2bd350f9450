// MainViewConfigTest.cpp: the boards' monitor and channel configuration with their files and resets,
// layouts, active tiles and the volume of the boards and of a wall monitor behind the recording
// configuration agent, the overlay font sizes by layout and the frame colour modes, on a main view
// of its own.
#include "DUIMainWindowPlugin.h"
#include "VideoWidget.h"
#include "MainViewSuite.h"
#include "MainViewTestFiles.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MediaWorkspace.h"
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"
#include "System/OnlineDeviceObj.h"
#include "System/SessionManager.h"
#include "System/UserSettings.h"
#include "System/VWOverlays.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace mainviewtest;  // NOLINT(google-build-using-namespace)
using View = CDUIMainWindowPlugin;

// Relative to the suite's own directory; Path() puts that directory in front.
const char* const kBoard0File = "Packages/Resources/Monitors/remoteUIMonitor_Board0.xml";
const char* const kBoard1File = "Packages/Resources/Monitors/remoteUIMonitor_Board1.xml";
// The UDN does double duty: EnterWallMonitor writes it into wall entry 2 and adds an online device
// under it, and the agent look-up needs both to match.
const QString kWallMonitor = QStringLiteral("uuid:wall-monitor-2");

// Sets what a fake replies to one question. The reply stays until it is set again, across calls
// and across cases, so a case that changes one either sets it back or relies on EnterWallMonitor
// to clear it. For calls to the fake agent, 1 is success, 0 failure and -1 an exception.
void Answer(const char* question, int answer) { MainViewSetAnswer(QLatin1String(question), answer); }

// Pads to six lower-case digits so that a colour compares as text with the fakes' events: 0x00FF00
// gives 00ff00, not ff00.
QString Hex(unsigned int colour) { return QStringLiteral("%1").arg(colour, 6, 16, QLatin1Char('0')); }

/// The reference count of a value, unchanged.
template <class T>
int Refs(T* value) {
  return value->AddRef(0);
}

}  // namespace

TEST(MainViewAspectRatioTest, TheNearestOfThreeRatiosWithTiesToFourByThree) {
  const struct {
    // Floats matter for the last two rows: 1920 / 0 is infinity and 0 / 0 is not a number, where
    // integers would trap.
    float width, height;
    ASPECT_RATIO expected;
  } kSizes[] = {{720, 576, AR_4x3},
                {640, 480, AR_4x3},
                {1920, 1080, AR_16x9},
                {1280, 800, AR_16x10},
                {1280, 720, AR_16x9},
                {1024, 768, AR_4x3},
                {1680, 1050, AR_16x10},
                // Either side of the midpoints 1.46667 (4:3 and 16:10) and 1.68889 (16:10 and 16:9).
                {14666, 10000, AR_4x3},
                {14667, 10000, AR_16x10},
                {16888, 10000, AR_16x10},
                {16889, 10000, AR_16x9},
                // Height 0: every distance is infinite, a tie; 0 by 0 compares as nothing.
                {1920, 0, AR_4x3},
                {0, 0, AR_4x3}};
  for (const auto& s : kSizes) {
    EXPECT_EQ(GetAspectRatio(s.width, s.height), s.expected) << s.width << "x" << s.height;
  }
}

/// One main view per process, built by this suite when it runs first (as ctest runs each case alone).
class MainViewConfigTest : public MainViewSuite<MainViewConfigTest> {
 protected:
  // Runs after a failed assertion too. The view outlives the case, so navigation goes back to
  // board 0 and the devices of this case leave the store; the events this queues are delivered
  // before the next case starts.
  void TearDown() override {
    if (s_view == nullptr) return;
    s_view->m_nNavCurrIndex = 0;
    for (COnlineDeviceObj* device : m_devices) CDataStore::Instance()->RemoveOnlineDevice(device);
    QCoreApplication::processEvents();
  }

  // The cast is unchecked: it holds because this suite's boards are filled with CVideoWidget
  // tiles. Boards and channels count from 0.
  static CVideoWidget* Tile(int board, int channel) {
    return static_cast<CVideoWidget*>(s_view->GetMediaWidget(board, channel));
  }
  static CWorkspaceData* Data(int board) {
    return s_view->m_pMediaWorkspace[board]->GetWorkspace(View::m_strWorkspace[board]);
  }
  static QString Path(const char* relative) {
    return s_dir->path() + QLatin1Char('/') + QLatin1String(relative);
  }
  /// Runs `body` with the console counting `boards` local boards.
  template <class F>
  static void WithBoards(int boards, F body) {
    // A fatal assertion inside the body returns from the body alone, so the count is still put
    // back. An exception would leave the wrong count for the cases that follow.
    const int saved = s_view->m_nNumLocalMonitors;
    s_view->m_nNumLocalMonitors = boards;
    body();
    s_view->m_nNumLocalMonitors = saved;
  }
  COnlineDeviceObj* AddDevice(const QString& udn, DEVICE_STATES state = ONLINE) {
    auto* device = new COnlineCameraDeviceObj(udn, QString(), {}, {});
    CDataStore::Instance()->AddOnlineDevice(1, device);
    // The state is set through the store after the device is added to it. ONLINE is the default
    // here because StartStreaming refuses a device in any other state.
    CDataStore::Instance()->SetDeviceState(device, state);
    m_devices.push_back(device);
    return device;
  }
  /// The wall monitor 2 under navigation, online, behind the fake agent, in the layout mode given.
  void EnterWallMonitor(int layoutMode = 4) {
    AddDevice(kWallMonitor);
    // Entries 0 and 1 are the local boards, so 2 is the first entry that the view treats as a wall
    // monitor and reaches through an agent.
    DUI_MONITOR_INFO& entry = s_view->m_MonitorWall[2];
    entry.bInUse = entry.bNavigable = true;
    entry.strUID = kWallMonitor;
    entry.nLayout = layoutMode;
    entry.nVW = entry.nPos = 0;
    // Raised when too low but not lowered, so a wall that already reaches further keeps its last
    // entry.
    s_view->m_nMonitorLast = std::max(s_view->m_nMonitorLast, 2);
    s_view->m_nNavCurrIndex = 2;
    // Without a current local tile, calls that look for one can't act on a board's tile while the
    // wall monitor is under navigation.
    CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
    for (const char* question : {"mcfg GetConfiguration", "mcfg SetConfiguration", "mcfg GetLayout",
                                 "mcfg SetLayout", "mcfg SetActiveChannel", "mcfg GetActiveChannel",
                                 "mcfg GetChannelUID", "mcfg playback", "mcfg foreign"}) {
      // Zero makes the agent's calls fail until the case asks for success, which also clears what
      // an earlier case left behind.
      Answer(question, 0);
    }
    // Drops the events of the set-up, so that a case's first look at the log holds its own calls
    // only.
    GuiTestHost::TakeEvents();
  }

  // The devices this case added, kept for TearDown to take out of the store. Each case has a
  // fixture object of its own, so the list starts empty.
  std::vector<COnlineDeviceObj*> m_devices;
};

// Layout values count from 0 while the view's layout modes count from 1, so value 3 here is mode 4
// elsewhere.
TEST_F(MainViewConfigTest, ABoardsConfigurationReadsItsColoursAndAllNineLayouts) {
  ASSERT_TRUE(s_view->SetBorderColor_Upnp(0, 0x112233));
  // The top byte is set on purpose: it has to be dropped, and the text colour reads back as
  // 0x445566.
  ASSERT_TRUE(s_view->SetTextColor_Upnp(0, 0xFF445566U));
  s_view->m_RemoteUIConfig[0].m_nAlertBlinkFreq = 6;
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  auto* config = new MonitorConfig();
  // A layout put in beforehand shows whether the list is emptied: without that the count would be
  // 10 instead of 9.
  config->AddLayout(MONITOR_CONFIGURATION::HEX);
  ASSERT_TRUE(s_view->GetMonitorConfiguration(0, config));
  EXPECT_EQ(config->GetDisplayType(), MONITOR_CONFIGURATION::VGA);
  ASSERT_EQ(config->GetNumberOfLayouts(), 9U) << "cleared first";
  for (unsigned int i = 0; i < 9; ++i) EXPECT_EQ(config->GetLayout(i), static_cast<int>(i));
  EXPECT_EQ(config->GetBorderColor(), 0x112233U);
  EXPECT_EQ(config->GetTextColor(), 0x445566U);
  EXPECT_EQ(config->GetActiveBorderColor(), 0xFFFFC8U) << "no current tile";
  EXPECT_EQ(config->GetAlertTextBlinkFrequency(), 6U);

  // Only the local boards the console has.
  for (const int board : {-1, 2}) EXPECT_FALSE(s_view->GetMonitorConfiguration(board, config)) << board;
  WithBoards(1, [&] { EXPECT_FALSE(s_view->GetMonitorConfiguration(1, config)); });
  EXPECT_FALSE(s_view->GetMonitorConfiguration(0, nullptr));
  config->Release(-1);
}

// Each successful or refused call with a configuration takes one reference from the caller, so
// every call is preceded by AddRef(1) and the count has to come back to 1.
TEST_F(MainViewConfigTest, AppliedColoursReachTheTilesAndOnlyAChangeRewritesTheFile) {
  CRemoteUIMonitorConfig& record = s_view->m_RemoteUIConfig[0];
  auto* config = new MonitorConfig();
  // All the other fields repeat the record's present values, so the text colour is the single
  // change that can cause the file to be written.
  config->SetBorderColor(record.m_nBorderColor);
  config->SetTextColor(0x0000AA);
  config->SetTextBackgroundColor(record.m_nTextBkgrdColor);
  config->SetAlertTextColor(record.m_nAlertTextColor);
  config->SetAlertTextBackgroundColor(record.m_nAlertTextBkgrdColor);
  config->SetAlertTextBlinkFrequency(record.m_nAlertBlinkFreq);
  // Removed first, so that finding the file after the call proves this call wrote it.
  QFile::remove(Path(kBoard0File));
  config->AddRef(1);
  EXPECT_TRUE(s_view->SetMonitorConfiguration(0, config));
  EXPECT_EQ(Refs(config), 1) << "one reference given back";
  EXPECT_EQ(record.m_nTextColor, 0x0000AAU);
  EXPECT_EQ(Tile(0, 3)->GetOverlays()->GetOverlayTextColor(), 0x0000AAU);
  ASSERT_TRUE(QFile::exists(Path(kBoard0File)));

  // The same again, or a new active frame colour alone: the tiles are set, the file stays.
  QFile::remove(Path(kBoard0File));
  // A null planted in the overlays acts as a marker: it survives unless the record is handed to
  // the tiles again, while the colours have to arrive either way.
  Tile(0, 3)->GetOverlays()->SetRemoteUIMonitorConfig(nullptr);
  // The active frame colour is left out when the view decides whether the record has changed, so
  // this new value must not bring the file back.
  config->SetActiveBorderColor(0x123456);
  config->AddRef(1);
  EXPECT_TRUE(s_view->SetMonitorConfiguration(0, config));
  EXPECT_FALSE(QFile::exists(Path(kBoard0File)));
  EXPECT_EQ(Tile(0, 3)->GetOverlays()->GetRemoteUIMonitorConfig(), nullptr) << "not handed out again";
  EXPECT_EQ(Tile(0, 3)->GetOverlays()->GetOverlayTextColor(), 0x0000AAU);
  // The blink frequency alone is a change.
  config->SetAlertTextBlinkFrequency(record.m_nAlertBlinkFreq + 1);
  config->AddRef(1);
  EXPECT_TRUE(s_view->SetMonitorConfiguration(0, config));
  EXPECT_TRUE(QFile::exists(Path(kBoard0File)));
  // A real change hands the tiles the address of the live record, not a copy, which replaces the
  // null planted above.
  EXPECT_EQ(Tile(0, 3)->GetOverlays()->GetRemoteUIMonitorConfig(), &record);

  // Refused boards still take their reference; a null configuration is refused alone.
  for (const int board : {-1, 2}) {
    config->AddRef(1);
    EXPECT_FALSE(s_view->SetMonitorConfiguration(board, config)) << board;
    EXPECT_EQ(Refs(config), 1) << board;
  }
  WithBoards(1, [&] {
    config->AddRef(1);
    EXPECT_FALSE(s_view->SetMonitorConfiguration(1, config));
    EXPECT_EQ(Refs(config), 1);
  });
  EXPECT_FALSE(s_view->SetMonitorConfiguration(0, nullptr));
  config->Release(-1);
}

// The channel number travels in through the configuration object itself, which is then filled:
// stream addresses come from the tile, overlay settings from the board's record.
TEST_F(MainViewConfigTest, AChannelsConfigurationCarriesItsTilesStreamAndTheBoardsOverlays) {
  // The fake tile holds an address as UDN and service with a space between them. Only channel 2
  // gets any, so the other channels have to read back empty.
  Tile(0, 2)->setProperty("outputUri", QStringLiteral("uuid:cam-9 urn:varno-com:serviceId:VideoOutput1"));
  Tile(0, 2)->setProperty("sourceUri", QStringLiteral("uuid:nvr-1 urn:varno-com:serviceId:Playback1"));
  CRemoteUIMonitorConfig& record = s_view->m_RemoteUIConfig[0];
  record.m_nameStampLoc = MONITOR_CONFIGURATION::BOTTOM_RIGHT;
  record.m_alertFontSize = MONITOR_CONFIGURATION::LARGE;
  record.m_nShowAnalytics = 1;
  auto* config = new MonitorChannelConfig();
  std::string udn, service;
  const struct {
    int channel;
    bool ok;
    const char* outputUdn;
  } kChannels[] = {{-1, false, ""}, {0, true, ""}, {2, true, "uuid:cam-9"}, {15, true, ""}, {16, false, ""}};
  // One object serves all rows, so a UDN left from channel 2 would show up at channel 15, whose
  // expected value is empty.
  for (const auto& c : kChannels) {
    SCOPED_TRACE(c.channel);
    config->SetChannelId(c.channel);
    ASSERT_EQ(s_view->GetChannelConfiguration(0, config), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(config->GetChannelId(), c.channel);
    EXPECT_EQ(config->GetNameStamping(), MONITOR_CONFIGURATION::BOTTOM_RIGHT);
    EXPECT_EQ(config->GetAlertFontSize(), MONITOR_CONFIGURATION::LARGE);
    EXPECT_EQ(config->GetShowAnalyticsOverlay(), 1);
    config->GetOutputURI(udn, service);
    EXPECT_EQ(udn, c.outputUdn);
    config->GetSourceURI(udn, service);
    EXPECT_EQ(udn, c.channel == 2 ? "uuid:nvr-1" : "");
  }
  config->SetChannelId(0);
  WithBoards(1, [&] { EXPECT_FALSE(s_view->GetChannelConfiguration(1, config)); });
  EXPECT_FALSE(s_view->GetChannelConfiguration(2, config));
  config->Release(-1);
}

// The settings have two reaches. Motion display goes to the channel named, while stamps, fonts and
// locations go into the board's record, which the overlays of all its tiles share.
TEST_F(MainViewConfigTest, AppliedChannelSettingsReachOneTileOrAllAndAreSaved) {
  auto* config = new MonitorChannelConfig();
  config->SetTimeStamping(MONITOR_CONFIGURATION::TOP_RIGHT);
  config->SetNameFontSize(MONITOR_CONFIGURATION::MEDIUM);
  config->SetAlertTextLocation(MONITOR_CONFIGURATION::TOP_LEFT);
  // Any amount would do to switch motion on: the 5 arrives in the record as 1.
  config->SetMotionDetection(5);
  config->SetShowAnalyticsOverlay(0);
  CWorkspaceData* data = Data(0);
  // Cleared on all tiles first, so that a true found later can only come from the call under test.
  for (int i = 0; i < data->m_VideoWidget.count(); ++i) Tile(0, i)->setProperty("showMotion", false);
  QFile::remove(Path(kBoard0File));

  config->SetChannelId(2);
  config->AddRef(1);
  EXPECT_TRUE(s_view->SetChannelConfiguration(0, config));
  EXPECT_EQ(Refs(config), 1);
  EXPECT_TRUE(Tile(0, 2)->property("showMotion").toBool());
  EXPECT_FALSE(Tile(0, 3)->property("showMotion").toBool());
  const CRemoteUIMonitorConfig& record = s_view->m_RemoteUIConfig[0];
  EXPECT_EQ(record.m_nShowMotion, 1);
  EXPECT_EQ(record.m_timeStampLoc, MONITOR_CONFIGURATION::TOP_RIGHT);
  EXPECT_EQ(record.m_nameFontSize, MONITOR_CONFIGURATION::MEDIUM);
  EXPECT_EQ(record.m_alertTextLoc, MONITOR_CONFIGURATION::TOP_LEFT);
  // Tile 5 was not the channel addressed, yet it shows the board's record: the record is handed
  // out board-wide even for a single channel.
  EXPECT_EQ(Tile(0, 5)->GetOverlays()->GetRemoteUIMonitorConfig(), &record);
  EXPECT_TRUE(QFile::exists(Path(kBoard0File)));

  // Channel -1: every tile of the board.
  config->SetChannelId(-1);
  config->AddRef(1);
  EXPECT_TRUE(s_view->SetChannelConfiguration(0, config));
  for (int i = 0; i < data->m_VideoWidget.count(); ++i)
    EXPECT_TRUE(Tile(0, i)->property("showMotion").toBool()) << i;

  for (const int board : {-1, 2}) {
    config->AddRef(1);
    EXPECT_FALSE(s_view->SetChannelConfiguration(board, config)) << board;
    EXPECT_EQ(Refs(config), 1) << board;
  }
  EXPECT_FALSE(s_view->SetChannelConfiguration(0, nullptr));

  // The dialogs' direct form gives its reference back only when told, and only past its checks.
  WithBoards(1, [&] {
    // A refusal leaves the reference with the caller even when the last argument asks for it to be
    // given back. SetChannelConfiguration behaves the other way round and takes it on refused
    // boards.
    EXPECT_FALSE(s_view->SetRemoteUIMonitorConfiguration(1, config, true));
    EXPECT_EQ(Refs(config), 1);
  });
  EXPECT_FALSE(s_view->SetRemoteUIMonitorConfiguration(2, config, true));
  EXPECT_FALSE(s_view->SetRemoteUIMonitorConfiguration(-1, config, true));
  EXPECT_FALSE(s_view->SetRemoteUIMonitorConfiguration(0, nullptr, true));
  EXPECT_EQ(Refs(config), 1);
  // The count goes from 1 to 2 here, stays at 2 after the call with false, and drops to 1 after
  // the call with true.
  config->AddRef(1);
  EXPECT_TRUE(s_view->SetRemoteUIMonitorConfiguration(0, config, false));
  EXPECT_EQ(Refs(config), 2);
  EXPECT_TRUE(s_view->SetRemoteUIMonitorConfiguration(0, config, true));
  EXPECT_EQ(Refs(config), 1);
  config->Release(-1);
}

// Other deliverables reach the view through its interface, found on the plug-in by dynamic_cast. The
// record it hands out is the board's own, for both boards whatever the count of local monitors (the
// overlays dialog reads board 1's), and none past them.
TEST_F(MainViewConfigTest, TheInterfaceHandsOutEachBoardsOwnRecordAndNoneBeyondTheTwo) {
  // Starts from the IZtPlugin base, as another module would hold the view, so the conversion has
  // to find the interface at run time.
  IDUIMainWindow* window = AsMainWindow(static_cast<IZtPlugin*>(s_view));
  ASSERT_EQ(window, static_cast<IDUIMainWindow*>(s_view));
  const struct {
    int board;
    const CRemoteUIMonitorConfig* record;
  } kCases[] = {
      {-1, nullptr}, {0, &s_view->m_RemoteUIConfig[0]}, {1, &s_view->m_RemoteUIConfig[1]}, {2, nullptr}};
  // With one board counted, board 1's record must still be handed out. The configuration calls
  // refuse that board in the same situation.
  WithBoards(1, [&] {
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.board);
      EXPECT_EQ(window->GetRemoteUIMonitorConfig(c.board), c.record);
    }
  });
}

TEST_F(MainViewConfigTest, EachBoardsRecordIsSavedToItsFileAndRestored) {
  const char* const kFiles[] = {kBoard0File, kBoard1File};
  for (int board = 0; board < 2 && board < s_view->m_nNumLocalMonitors; ++board) {
    SCOPED_TRACE(board);
    CRemoteUIMonitorConfig& record = s_view->m_RemoteUIConfig[board];
    const CRemoteUIMonitorConfig before = record;
    // The colour differs by board, 0x010203 and 0x010204, so two boards writing to one file or
    // reading each other's would be noticed.
    record.m_nTextColor = 0x010203U + static_cast<unsigned int>(board);
    record.m_nameStampLoc = MONITOR_CONFIGURATION::BOTTOM_LEFT;
    QFile::remove(Path(kFiles[board]));
    s_view->SaveRemoteMonitorConfig(board);
    ASSERT_TRUE(QFile::exists(Path(kFiles[board])));
    // Back to defaults, so the values checked after the load can only come from the file.
    record = CRemoteUIMonitorConfig();
    Tile(board, 1)->GetOverlays()->SetRemoteUIMonitorConfig(nullptr);
    s_view->LoadRemoteMonitorConfig(board);
    EXPECT_TRUE(record.m_bLoaded);
    EXPECT_EQ(record.m_nTextColor, 0x010203U + static_cast<unsigned int>(board));
    EXPECT_EQ(record.m_nameStampLoc, MONITOR_CONFIGURATION::BOTTOM_LEFT);
    EXPECT_EQ(Tile(board, 1)->GetOverlays()->GetRemoteUIMonitorConfig(), &record) << "handed out once loaded";
    // The record is the view's live one and later cases use it, so its contents are put back by
    // value.
    record = before;
  }
  // Any other board has no file.
  QDir(Path("Packages/Resources/Monitors")).removeRecursively();
  s_view->SaveRemoteMonitorConfig(2);
  s_view->SaveRemoteMonitorConfig(-1);
  EXPECT_FALSE(QFileInfo::exists(Path("Packages/Resources/Monitors")));
  // Board 1 is the last real record, so it would be the one hit if board 2 were clamped to the
  // range instead of ignored.
  const CRemoteUIMonitorConfig before = s_view->m_RemoteUIConfig[1];
  s_view->LoadRemoteMonitorConfig(2);
  EXPECT_EQ(s_view->m_RemoteUIConfig[1].m_nTextColor, before.m_nTextColor);
}

TEST_F(MainViewConfigTest, AResetEmptiesTheBoardIntoTheSingleLayoutOrReportsItsFiveFailures) {
  AddDevice(QStringLiteral("uuid:cam-r"));
  // Four tiles get a camera and the quad layout comes up, so the reset has something to take away
  // in tiles and layout alike.
  for (int i = 0; i < 4; ++i) Tile(0, i)->SetUdn(QStringLiteral("uuid:cam-r"), false);
  ASSERT_TRUE(s_view->ChangeMode(2, true));
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(s_view->ResetConfiguration(0));
  EXPECT_EQ(s_view->m_MonitorWall[0].nLayout, 1);
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(Tile(0, i)->GetUdn().isEmpty()) << i;
    EXPECT_EQ(Tile(0, i)->GetDevice(), nullptr) << i;
  }
  const QStringList events = GuiTestHost::TakeEvents();
  // The board goes through the 4x4 layout before the single one, which is how tiles outside the
  // quad are reached and all 16 are emptied.
  EXPECT_EQ(Only(events, "ws:slot"),
            (QStringList{QStringLiteral("ws:slot 4x4"), QStringLiteral("ws:slot 1x1")}));
  EXPECT_EQ(Only(events, "vw:SetOverlay").size(), 16);
  EXPECT_EQ(Only(events, "vw:ReleaseDevice 0").size(), 16);

  // The board's layout cannot be changed: five attempts 100 ms apart, then failure, and the resets
  // of the whole console report it.
  Answer("ws:slotfails", 1);
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(s_view->ResetConfiguration(0));
  // Five waits of 100 ms make 500 ms; 20 ms are allowed for timers that fire early.
  EXPECT_GE(clock.elapsed(), 5 * 100 - 20);
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "ws:slot").size(), 5);
  // The marker file is removed before the call and expected after it, although the call fails: it
  // is written whether or not the boards could be reset.
  QFile::remove(Path("Packages/UserConfigs/operator/reset_configuration"));
  EXPECT_FALSE(s_view->ResetConfiguration());
  EXPECT_TRUE(QFile::exists(Path("Packages/UserConfigs/operator/reset_configuration")));
  // Starts from 0 so that the 4 read below must come from RestoreFactoryDefaults, which sets it
  // even though its board reset fails.
  CDataStore::Instance()->SetMonitorWallLayout(0);
  EXPECT_FALSE(s_view->RestoreFactoryDefaults());
  EXPECT_TRUE(QFile::exists(Path("reset_configuration")));
  EXPECT_EQ(CDataStore::Instance()->GetMonitorWallLayout(), 4);
  // Once layouts work again both console-wide resets succeed, which shows that the earlier
  // failures came from the board alone.
  Answer("ws:slotfails", 0);
  EXPECT_TRUE(s_view->RestoreFactoryDefaults());
  EXPECT_TRUE(s_view->ResetConfiguration());
  // The markers and the wall layout would otherwise be seen by later cases.
  QFile::remove(Path("reset_configuration"));
  QFile::remove(Path("Packages/UserConfigs/operator/reset_configuration"));
  CDataStore::Instance()->SetMonitorWallLayout(0);

  for (const int board : {-1, 2}) EXPECT_FALSE(s_view->ResetConfiguration(board)) << board;
  WithBoards(1, [] { EXPECT_FALSE(s_view->ResetConfiguration(1)); });
}

// Two numberings meet here. SetMonitorLayout and GetMonitorLayout use values 0 to 8, while
// ChangeMode and nLayout use modes 1 to 9, so value 8 is stored as mode 9.
TEST_F(MainViewConfigTest, ABoardsLayoutAndActiveTileAreSetAndRead) {
  DUI_MONITOR_INFO& board0 = s_view->m_MonitorWall[0];
  ASSERT_TRUE(s_view->ChangeMode(4, true));
  GuiTestHost::TakeEvents();
  // Shown already on the board under navigation: nothing navigates.
  EXPECT_TRUE(s_view->SetMonitorLayout(0, 3, true));
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "ws:slot").isEmpty());
  // 9 and -1 lie just outside the nine values on either side.
  EXPECT_FALSE(s_view->SetMonitorLayout(0, 9, true));
  EXPECT_FALSE(s_view->SetMonitorLayout(0, -1, true));
  EXPECT_TRUE(s_view->SetMonitorLayout(0, 8, true));
  EXPECT_EQ(board0.nLayout, 9);
  EXPECT_TRUE(s_view->SetMonitorLayout(0, 0, true));
  EXPECT_EQ(board0.nLayout, 1);
  EXPECT_FALSE(s_view->SetMonitorLayout(2, 0, true));

  // Writes each mode straight into the wall entry and reads it back as value and tile count. Mode
  // 6 gives value 5 with 13 tiles; 0 and 10 are no modes and give failure, value 0 and no tiles.
  const struct {
    int mode;
    bool ok;
    int layout, count;
  } kModes[] = {{0, false, 0, 0}, {1, true, 0, 1}, {4, true, 3, 16}, {5, true, 4, 6},
                {6, true, 5, 13}, {9, true, 8, 6}, {10, false, 0, 0}};
  const int saved = board0.nLayout;
  for (const auto& m : kModes) {
    SCOPED_TRACE(m.mode);
    board0.nLayout = m.mode;
    // 77 is no layout value, so it shows whether the output was written. A bad mode overwrites it
    // with 0; a board that does not exist leaves it alone.
    int layout = 77;
    EXPECT_EQ(s_view->GetMonitorLayout(0, layout), m.ok);
    EXPECT_EQ(layout, m.layout);
    EXPECT_EQ(s_view->GetChannelCount(0), m.count);
  }
  board0.nLayout = saved;
  int layout = 77;
  EXPECT_FALSE(s_view->GetMonitorLayout(2, layout));
  EXPECT_EQ(layout, 77) << "untouched for a board the console lacks";
  EXPECT_EQ(s_view->GetChannelCount(2), 0);

  ASSERT_TRUE(s_view->ChangeMode(4, true));
  int channel = 0;
  EXPECT_TRUE(s_view->SetActiveChannel(0, 5, false, true));
  EXPECT_TRUE(s_view->GetActiveChannel(0, channel));
  EXPECT_EQ(channel, 5);
  // -2 asks for the tile at nPos instead of naming one, so nPos gets a value other than the active
  // tile 5 to tell the two apart.
  board0.nPos = 7;
  EXPECT_TRUE(s_view->SetActiveChannel(0, -2, false, true));
  EXPECT_EQ(board0.nVW, 7) << "the thick-framed tile";
  // The active tile again: highlighted, reported as nothing done.
  GuiTestHost::TakeEvents();
  // False here does not mean a failure: tile 7 is active already and is highlighted again.
  EXPECT_FALSE(s_view->SetActiveChannel(0, 7, false, true));
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "vw:Highlight"), QStringList{QStringLiteral("vw:Highlight 1")});
  EXPECT_TRUE(Tile(0, 7)->property("highlight").toBool());
  // Past the tiles: the highlight goes, the window gets the focus.
  EXPECT_FALSE(s_view->SetActiveChannel(0, 16, true, true));
  EXPECT_FALSE(Tile(0, 7)->property("highlight").toBool());
  // 15 is the last tile of the 4x4 layout, one below the refused 16.
  EXPECT_TRUE(s_view->SetActiveChannel(0, 15, false, true));
  EXPECT_EQ(board0.nVW, 15);
  EXPECT_FALSE(s_view->SetActiveChannel(-1, 1, false, true));
  WithBoards(1, [&] {
    EXPECT_FALSE(s_view->SetActiveChannel(1, 1, false, true));
    EXPECT_FALSE(s_view->GetActiveChannel(1, channel));
    // The refused read writes -1 over the 5 read earlier, unlike GetMonitorLayout, which leaves
    // its output untouched for a missing board.
    EXPECT_EQ(channel, -1);
  });
  // The single layout is put back because the following cases share this view.
  ASSERT_TRUE(s_view->ChangeMode(1, true));
}

// SetVolume first needs a current tile, then stores and saves the volume, and asks the tile last.
// Its result reports the tile's part, so false can come with a volume that was stored.
TEST_F(MainViewConfigTest, TheVolumeIsKeptAndSavedBeforeTheTileIsAskedAndNeedsATile) {
  CDataStore* store = CDataStore::Instance();
  CVideoWidget* tile = Tile(0, 0);
  // The volume goes to the store's current tile, so the case is meaningful only while that is tile
  // 0.
  ASSERT_EQ(store->GetCurrentMediaWidget(), tile);
  // The console reads the user's preferences at logon.
  CUserSettings::GetTempUserPreferences();
  EXPECT_TRUE(s_view->SetVolume(42, true));
  int volume = 0;
  EXPECT_TRUE(s_view->GetVolume(volume));
  EXPECT_EQ(volume, 42);
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "vw:SetMediaObjectParam"),
            QStringList{QStringLiteral("vw:SetMediaObjectParam 1 VarnoSinkDSP sound_volume 42 0")});
  QFile preferences(Path("Packages/Preferences.xml"));
  ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
  EXPECT_TRUE(preferences.readAll().contains("42")) << "saved with the user's preferences";

  // A tile that cannot take it: the volume is still the user's.
  Answer("tile paramthrows", 1);
  // Returns false because the tile threw, yet 43 is read back below: the store comes before the
  // tile in the sequence.
  EXPECT_FALSE(s_view->SetVolume(43, true));
  Answer("tile paramthrows", 0);
  EXPECT_TRUE(s_view->GetVolume(volume));
  EXPECT_EQ(volume, 43);

  store->SetCurrentMediaWidget(nullptr);
  // A value unlike 43, so that an unwanted store would show in the next read.
  EXPECT_FALSE(s_view->SetVolume(7, false));
  EXPECT_TRUE(s_view->GetVolume(volume));
  EXPECT_EQ(volume, 43) << "no tile: nothing stored";
  // The current tile belongs to the shared store and has to be in place for later cases.
  store->SetCurrentMediaWidget(tile);
}

// Each row sets layout, enlarged tile and thick-framed place, lets AdjustFontSize run over all 16
// tiles, then compares every font size and frame. A tile outside the layout must not be touched at
// all.
TEST_F(MainViewConfigTest, FontSizesFollowTheLayoutWithTheSpecialModesAndOneEnlargedTile) {
  CWorkspaceData* data = Data(0);
  ASSERT_EQ(data->m_VideoWidget.count(), 16);
  // Drawn at the base size: the record keeps the smallest font size.
  CRemoteUIMonitorConfig& record = s_view->m_RemoteUIConfig[0];
  record.m_nameFontSize = MONITOR_CONFIGURATION::SMALLEST;
  // Hands the changed record to the tiles, so that the sizes measured below start from the
  // smallest base.
  s_view->InitVWRemoteUIMonitorConfig(0);
  // Reads the size off the camera name label, which stands for the tile's overlay fonts in this
  // case.
  auto size = [](int i) { return Tile(0, i)->GetOverlays()->GetCameraNameLabel().m_font.pointSize(); };
  auto reset = [&] {
    for (int i = 0; i < 16; ++i) {
      // Size 1 occurs in no layout, so a tile that still has it was not set. The empty variant
      // removes the frame property, which then reads as invalid instead of false.
      Tile(0, i)->GetOverlays()->SetFontSize(1);
      Tile(0, i)->setProperty("thickFrame", QVariant());
    }
  };
  DUI_MONITOR_INFO& board0 = s_view->m_MonitorWall[0];
  const struct {
    int layout, enlarged, pos;
    std::vector<int> sizes;  // of tiles 0 to 15; 1 untouched
  } kCases[] = {
      {1, -1, 0, {18, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {2, -1, 0, {14, 14, 14, 14, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {3, -1, 0, {11, 11, 11, 11, 11, 11, 11, 11, 11, 1, 1, 1, 1, 1, 1, 1}},
      {4, -1, 0, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
      {5, -1, 0, {16, 11, 11, 11, 11, 11, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {6, -1, 0, {9, 9, 9, 9, 9, 14, 9, 9, 9, 9, 9, 9, 9, 1, 1, 1}},
      {7, -1, 0, {14, 14, 9, 9, 9, 9, 9, 9, 9, 9, 1, 1, 1, 1, 1, 1}},
      {8, -1, 0, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1, 1, 1, 1}},
      {9, -1, 0, {11, 11, 11, 11, 11, 11, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      // No layout mode: all 16 tiles at the smallest base.
      {10, -1, 0, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
      {0, -1, 0, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
      // One enlarged tile: the single layout's size on that tile alone, whatever the layout.
      {3, 7, 0, {1, 1, 1, 1, 1, 1, 1, 18, 1, 1, 1, 1, 1, 1, 1, 1}},
      {3, 7, 7, {1, 1, 1, 1, 1, 1, 1, 18, 1, 1, 1, 1, 1, 1, 1, 1}},
      {2, 0, 0, {18, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {2, 15, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 18}},
      // Past the tiles: no enlarged tile.
      {2, 16, 0, {14, 14, 14, 14, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {2, -2, 0, {14, 14, 14, 14, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  const int savedPos = board0.nPos;
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "layout " << c.layout << " enlarged " << c.enlarged << " pos "
                                    << c.pos);
    reset();
    board0.nPos = c.pos;
    s_view->AdjustFontSize(0, c.layout, c.enlarged);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(size(i), c.sizes[static_cast<size_t>(i)]) << "tile " << i;
    // The thick frame goes to the tile at the thick-framed place, counted over the tiles set.
    const int thick = c.enlarged >= 0 && c.enlarged <= 15 ? (c.pos == 0 ? c.enlarged : -1) : c.pos;
    // The place is counted over the tiles that were set. With tile 7 enlarged and place 0, tile 7
    // is the first one set and gets the frame. With place 7 there is no eighth tile to count to,
    // so no tile is thick.
    for (int i = 0; i < 16; ++i) {
      const QVariant frame = Tile(0, i)->property("thickFrame");
      if (c.sizes[static_cast<size_t>(i)] == 1) {
        // Invalid means that the property was not written, which is stronger than finding it
        // false.
        EXPECT_FALSE(frame.isValid()) << "tile " << i;
      } else {
        EXPECT_EQ(frame.toBool(), i == thick) << "tile " << i;
      }
    }
  }
  // Only the two boards.
  reset();
  s_view->AdjustFontSize(-1, 1, -1);
  s_view->AdjustFontSize(2, 1, -1);
  EXPECT_EQ(size(0), 1);
  board0.nPos = savedPos;
  // Runs once more with the board's real layout, so that the tiles don't keep the sizes of the
  // last row.
  s_view->AdjustFontSize(0, board0.nLayout, -1);
}

// GetFrameColorMode does more than read: it compares the current tile with the session manager and
// starts or stops the tile's manual recording to match before it answers. The case therefore
// checks the events of each call as well as the mode.
TEST_F(MainViewConfigTest, TheCurrentTilesManualRecordingFollowsTheSessionManager) {
  COnlineDeviceObj* camera = AddDevice(QStringLiteral("uuid:cam-rec"));
  CVideoWidget* tile = Tile(0, 0);
  // Grants the fake user the right to connect to this camera's video; StartStreaming returns false
  // for a camera without it.
  MainViewSetAnswer(
      QStringLiteral("grant urn:schemas-varno-com#action#Camera#VideoOutput#Connect uuid:cam-rec"), 1);
  ASSERT_TRUE(s_view->StartStreaming(camera, false, false, tile));
  ASSERT_EQ(CDataStore::Instance()->GetCurrentMediaWidget(), tile);
  // A known start, not recording and with a selected frame, so that a later change of mode comes
  // from the session alone.
  tile->SetRecording(false);
  tile->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, false);
  GuiTestHost::TakeEvents();
  // No session: nothing is started.
  EXPECT_EQ(s_view->GetFrameColorMode(), FRAME_COLOR_MODE_SELECTED);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "vw:").isEmpty());

  // A session another console started: the tile records when it can.
  CSessionManager::Instance()->Add(QStringLiteral("uuid:cam-rec"), QStringLiteral("uuid:nvr"),
                                   QStringLiteral("session-1"), nullptr);
  // The session exists but the tile refuses to record, so the mode has to stay selected and the
  // next call has to try again.
  Answer("tile startrecord", 0);
  EXPECT_EQ(s_view->GetFrameColorMode(), FRAME_COLOR_MODE_SELECTED);
  EXPECT_FALSE(tile->IsRecording());
  Answer("tile startrecord", 1);
  EXPECT_EQ(s_view->GetFrameColorMode(), FRAME_COLOR_MODE_RECORDING);
  EXPECT_TRUE(tile->IsRecording());
  // Two starts are logged, the refused one and the one that worked, since no events were taken
  // between them.
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "vw:"),
            (QStringList{QStringLiteral("vw:StartManualRecord"), QStringLiteral("vw:StartManualRecord")}));
  EXPECT_EQ(s_view->GetFrameColorMode(), FRAME_COLOR_MODE_RECORDING);
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "vw:").isEmpty()) << "recording already";

  // The session ended: the tile stops, and the frame goes back to selected.
  CSessionManager::Instance()->Remove(QStringLiteral("session-1"));
  EXPECT_EQ(s_view->GetFrameColorMode(), FRAME_COLOR_MODE_SELECTED);
  EXPECT_FALSE(tile->IsRecording());
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "vw:"), QStringList{QStringLiteral("vw:StopManualRecord")});
  Answer("tile startrecord", 0);
  // Takes the camera off tile 0, which belongs to the shared view.
  s_view->StopStreaming(tile);
}

// Each read asks the agent for the whole configuration and copies it into entry 2 of m_MonitorWall
// and m_MonitorConfig, then asks for the active tile. An empty UID means the monitor under
// navigation.
TEST_F(MainViewConfigTest, AWallMonitorsConfigurationIsReadThroughItsAgent) {
  EnterWallMonitor();
  Answer("mcfg GetConfiguration", 1);
  Answer("mcfg layout", 4);
  // 0x1FF has its nine low bits set, one for each layout value 0 to 8.
  Answer("mcfg layouts", 0x1FF);
  Answer("mcfg border", 0x101010);
  Answer("mcfg blink", 5);
  Answer("mcfg GetActiveChannel", 1);
  Answer("mcfg channel", 2);
  // The frame mode is derived from the active colour by exact match: 0x00FF00 is a selected frame,
  // and 0x00FF01, one step away, is not.
  const struct {
    int activeColour;
    FRAME_COLOR_MODE mode;
  } kColours[] = {{0x0000FF, FRAME_COLOR_MODE_PTZ},          {0x00FF00, FRAME_COLOR_MODE_SELECTED},
                  {0xFF0000, FRAME_COLOR_MODE_RECORDING},    {0xFFFF00, FRAME_COLOR_MODE_PLAYBACK},
                  {0xFFFFC8, FRAME_COLOR_MODE_NOT_SELECTED}, {0x00FF01, FRAME_COLOR_MODE_NOT_SELECTED}};
  for (const auto& c : kColours) {
    SCOPED_TRACE(c.activeColour);
    Answer("mcfg activeBorder", c.activeColour);
    EXPECT_TRUE(s_view->GetMonitorConfiguration(kWallMonitor, false));
    EXPECT_EQ(s_view->m_MonitorConfig[2].frameColorMode, c.mode);
  }
  const DUI_MONITOR_CONFIG& config = s_view->m_MonitorConfig[2];
  EXPECT_TRUE(config.bValid);
  EXPECT_EQ(s_view->m_MonitorWall[2].nLayout, 5);
  EXPECT_EQ(config.nBorderColor, 0x101010U);
  EXPECT_EQ(config.nAlertBlinkRate, 5U);
  // Six reads have been made by now, so a list that was not emptied each time would hold 54.
  EXPECT_EQ(config.nLayoutList.size(), 9) << "the monitor's list, not the earlier ones added up";
  EXPECT_EQ(s_view->m_MonitorWall[2].nVW, 2) << "the active tile asked for";

  // A layout outside the nine: single, invalid.
  Answer("mcfg layout", 9);
  // The value 9 would be mode 10, which does not exist. The entry falls back to mode 1 and the
  // configuration is marked invalid, although the agent itself reported success.
  EXPECT_FALSE(s_view->GetMonitorConfiguration(QString(), false));
  EXPECT_EQ(s_view->m_MonitorWall[2].nLayout, 1);
  EXPECT_FALSE(config.bValid);
  Answer("mcfg layout", 8);
  EXPECT_TRUE(s_view->GetMonitorConfiguration(QString(), false));
  EXPECT_EQ(s_view->m_MonitorWall[2].nLayout, 9);
  // The agent fails or throws: invalid, and with the flag the navigation goes back to board 0.
  for (const int answer : {0, -1}) {
    Answer("mcfg GetConfiguration", answer);
    EXPECT_FALSE(s_view->GetMonitorConfiguration(QString(), false)) << answer;
    EXPECT_FALSE(config.bValid);
    // With the flag false a failed read leaves navigation on the monitor; only the call with true
    // below moves it.
    EXPECT_EQ(s_view->m_nNavCurrIndex, 2);
  }
  EXPECT_FALSE(s_view->GetMonitorConfiguration(QString(), true));
  EXPECT_EQ(s_view->m_nNavCurrIndex, 0);
  // Only with a wall monitor under navigation, and for monitors of the wall.
  EXPECT_FALSE(s_view->GetMonitorConfiguration(kWallMonitor, false));
  s_view->m_nNavCurrIndex = 2;
  Answer("mcfg GetConfiguration", 1);
  // The agent would answer this call, so the refusal comes from the look-up finding no wall entry
  // with that UID.
  EXPECT_FALSE(s_view->GetMonitorConfiguration(QStringLiteral("uuid:not-on-the-wall"), false));
}

// The look-up makes a plug-in by name and then checks that it offers the agent's interface. A
// misfit must be released and the cache left null, so that the next call tries again instead of
// using a foreign object.
TEST_F(MainViewConfigTest, APlugInUnderTheAgentsNameThatIsNotTheAgentIsGivenBackAndTakenAsMissing) {
  EnterWallMonitor();
  DUI_MONITOR_INFO& entry = s_view->m_MonitorWall[2];
  // The cache lives in the wall entry and survives from case to case. An agent already there would
  // be used as it is, and nothing would be made by name.
  if (entry.pMonitorCfgAg != nullptr) entry.pMonitorCfgAg->Release(-1);
  entry.pMonitorCfgAg = nullptr;
  // Answers a monitor agent would read as a success.
  Answer("mcfg GetConfiguration", 1);
  Answer("mcfg SetLayout", 1);
  Answer("mcfg foreign", 1);
  // Fails although the answers say success, which shows that the foreign plug-in was not called as
  // an agent.
  EXPECT_FALSE(s_view->GetMonitorConfiguration(kWallMonitor, false));
  EXPECT_EQ(entry.pMonitorCfgAg, nullptr);
  EXPECT_FALSE(s_view->SetLayout(1, 0));
  EXPECT_EQ(entry.pMonitorCfgAg, nullptr);
  // Two look-ups give two pairs of made and given back: the failure is not remembered, and no
  // object is left over.
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "mcfg:"),
            (QStringList{QStringLiteral("mcfg:foreign made"), QStringLiteral("mcfg:foreign given back"),
                         QStringLiteral("mcfg:foreign made"), QStringLiteral("mcfg:foreign given back")}));
  // The agent again: the next look-up makes and keeps it.
  Answer("mcfg foreign", 0);
  EXPECT_TRUE(s_view->GetMonitorConfiguration(kWallMonitor, false));
  EXPECT_NE(entry.pMonitorCfgAg, nullptr);
  // The log shows no foreign plug-in, and a successful read makes two agent calls, the
  // configuration and then the active tile.
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "mcfg:"),
            (QStringList{QStringLiteral("mcfg:GetConfiguration uuid:wall-monitor-2"),
                         QStringLiteral("mcfg:GetActiveChannel uuid:wall-monitor-2")}));
}

// A command to the monitor is not taken at its word: the view reads the layout or the active tile
// back, and that reading decides what is stored and returned.
TEST_F(MainViewConfigTest, AWallMonitorsLayoutAndActiveTileGoThroughItsAgent) {
  EnterWallMonitor();
  Answer("mcfg GetConfiguration", 1);
  Answer("mcfg layout", 3);
  // Clearing bit 4 turns 0x1FF into 0x1EF, so value 4, which is mode 5, is missing from the list
  // read below.
  Answer("mcfg layouts", 0x1FF & ~(1 << 4));  // all but ONEBYFIVE
  Answer("mcfg activeBorder", 0x00FF00);
  Answer("mcfg SetLayout", 1);
  ASSERT_TRUE(s_view->GetMonitorConfiguration(QString(), false));
  GuiTestHost::TakeEvents();
  // Mode 5 is refused from the list read earlier, and the agent is not asked at all.
  EXPECT_FALSE(s_view->SetLayout(5, 0));
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "mcfg:SetLayout").isEmpty());
  Answer("mcfg layout", 5);
  EXPECT_TRUE(s_view->SetLayout(6, 3));
  // Mode 6 goes out to the monitor as value 5, with the place 3 behind it.
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "mcfg:SetLayout"),
            QStringList{QStringLiteral("mcfg:SetLayout uuid:wall-monitor-2 5 3")});
  EXPECT_EQ(s_view->m_MonitorWall[2].nLayout, 6);
  EXPECT_EQ(s_view->m_MonitorWall[2].nPos, 3);
  // The agent's answer to SetLayout does not count.
  Answer("mcfg SetLayout", 0);
  Answer("mcfg layout", 0);
  EXPECT_TRUE(s_view->SetLayout(1, 4));
  // Place 4 was asked for, but the single layout has just one tile, so the place becomes 0.
  EXPECT_EQ(s_view->m_MonitorWall[2].nPos, 0);

  int layout = 77;
  Answer("mcfg GetLayout", 1);
  Answer("mcfg layout", 6);
  EXPECT_TRUE(s_view->GetMonitorLayout(layout));
  // The caller gets the mode, 7, while the cached configuration keeps the monitor's value, 6.
  // After a failure the output is 0, which is no mode.
  EXPECT_EQ(layout, 7);
  EXPECT_EQ(s_view->m_MonitorConfig[2].nLayout, 6);
  Answer("mcfg GetLayout", 0);
  EXPECT_FALSE(s_view->GetMonitorLayout(layout));
  EXPECT_EQ(layout, 0);

  // Active tiles: a local highlight goes unless the monitor's is only switched off.
  Tile(0, s_view->m_MonitorWall[0].nVW)->setProperty("highlight", true);
  Answer("mcfg SetActiveChannel", 1);
  // -1 switches the monitor's active tile off and leaves the local highlight alone; choosing tile
  // 3 below removes it.
  EXPECT_TRUE(s_view->SetActiveChannel(-1, QString()));
  EXPECT_TRUE(Tile(0, s_view->m_MonitorWall[0].nVW)->property("highlight").toBool());
  Answer("mcfg GetActiveChannel", 1);
  Answer("mcfg channel", 3);
  Answer("mcfg layout", 3);
  EXPECT_TRUE(s_view->SetActiveChannel(3, QString()));
  EXPECT_FALSE(Tile(0, s_view->m_MonitorWall[0].nVW)->property("highlight").toBool());
  EXPECT_EQ(s_view->m_MonitorWall[2].nVW, 3);
  EXPECT_EQ(s_view->m_MonitorWall[2].nPos, 3);
  // The monitor now reports tile 1 whatever it is told, so asking for 3 has to fail at the
  // comparison.
  Answer("mcfg channel", 1);
  EXPECT_FALSE(s_view->SetActiveChannel(3, QString())) << "the monitor reports another tile";
  EXPECT_TRUE(s_view->SetActiveChannel(-3, QString())) << "any tile will do";
  Answer("mcfg SetActiveChannel", 0);
  EXPECT_FALSE(s_view->SetActiveChannel(3, QString()));
  Answer("mcfg SetActiveChannel", -1);
  EXPECT_FALSE(s_view->SetActiveChannel(3, QString()));
  EXPECT_FALSE(s_view->SetActiveChannel(3, QStringLiteral("uuid:not-on-the-wall")));
  // A board number of 2 or more means the wall monitor under navigation.
  Answer("mcfg SetActiveChannel", 1);
  GuiTestHost::TakeEvents();
  // False because the monitor still reports tile 1 and not 3. The event below shows that the
  // command was sent all the same.
  EXPECT_FALSE(s_view->SetActiveChannel(2, 3, false, true));
  EXPECT_EQ(Only(GuiTestHost::TakeEvents(), "mcfg:SetActiveChannel"),
            QStringList{QStringLiteral("mcfg:SetActiveChannel uuid:wall-monitor-2 3")});

  // Its tile's camera in playback gives the monitor the playback frame, once.
  int channel = -5;
  Answer("mcfg GetChannelUID", 1);
  Answer("mcfg playback", 1);
  s_view->m_MonitorConfig[2].frameColorMode = FRAME_COLOR_MODE_SELECTED;
  // Cleared by hand before each step. The flag has to be raised when the frame mode changes and
  // stay down when it does not, so the second read in playback leaves it false.
  s_view->m_bUpdateExternalActiveBorderColor = false;
  EXPECT_TRUE(s_view->GetActiveChannel(channel, QString()));
  EXPECT_EQ(channel, 1);
  EXPECT_EQ(s_view->m_MonitorConfig[2].frameColorMode, FRAME_COLOR_MODE_PLAYBACK);
  EXPECT_TRUE(s_view->m_bUpdateExternalActiveBorderColor);
  s_view->m_bUpdateExternalActiveBorderColor = false;
  EXPECT_TRUE(s_view->GetActiveChannel(channel, QString()));
  EXPECT_FALSE(s_view->m_bUpdateExternalActiveBorderColor);
  Answer("mcfg playback", 0);
  EXPECT_TRUE(s_view->GetActiveChannel(channel, QString()));
  EXPECT_EQ(s_view->m_MonitorConfig[2].frameColorMode, FRAME_COLOR_MODE_SELECTED);
  EXPECT_TRUE(s_view->m_bUpdateExternalActiveBorderColor);
  Answer("mcfg GetActiveChannel", 0);
  // An agent that reports no active tile is still a successful read, with -1 as the channel. Only
  // the exception below turns the result into false.
  EXPECT_TRUE(s_view->GetActiveChannel(channel, QString()));
  EXPECT_EQ(channel, -1);
  Answer("mcfg GetActiveChannel", -1);
  EXPECT_FALSE(s_view->GetActiveChannel(channel, QString()));
  EXPECT_EQ(channel, -1);
}

// The view reads the monitor's configuration, works out the active colour from the stored colour
// and the mode asked for, and writes the whole configuration back.
TEST_F(MainViewConfigTest, AWallMonitorsActiveFrameKeepsItsRecordingAndPlaybackColours) {
  EnterWallMonitor();
  Answer("mcfg GetConfiguration", 1);
  Answer("mcfg layout", 3);
  Answer("mcfg text", 0x123456);
  Answer("mcfg SetConfiguration", 1);
  // Stored yellow and red are kept whatever is asked. Stored green turns blue for PTZ, and stored
  // blue turns green for selected. Asking for playback does not turn green into yellow, and the
  // unknown 0x777777 becomes green even when PTZ is asked.
  const struct {
    int stored;  // the active colour the monitor reports
    FRAME_COLOR_MODE asked;
    const char* sent;
  } kCases[] = {
      {0xFFFF00, FRAME_COLOR_MODE_SELECTED, "ffff00"}, {0xFF0000, FRAME_COLOR_MODE_PTZ, "ff0000"},
      {0x00FF00, FRAME_COLOR_MODE_PTZ, "0000ff"},      {0x0000FF, FRAME_COLOR_MODE_SELECTED, "00ff00"},
      {0x00FF00, FRAME_COLOR_MODE_PLAYBACK, "00ff00"}, {0x777777, FRAME_COLOR_MODE_PTZ, "00ff00"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sent);
    Answer("mcfg activeBorder", c.stored);
    GuiTestHost::TakeEvents();
    EXPECT_TRUE(s_view->SetActiveBorderColor(c.asked));
    const QStringList sent = Only(GuiTestHost::TakeEvents(), "mcfg:SetConfiguration");
    ASSERT_EQ(sent.size(), 1);
    // Only the seventh item varies. The layout 3 and the text colour 123456 come back just as the
    // agent reported them, which shows that the other settings survive the change of frame.
    EXPECT_EQ(sent[0],
              QStringLiteral("mcfg:SetConfiguration uuid:wall-monitor-2 0 0 3 0 000000 %1 123456 000000 "
                             "000000 000000 0")
                  .arg(QLatin1String(c.sent)));
    // The colour sent is also kept in the view's copy of the configuration.
    EXPECT_EQ(Hex(s_view->m_MonitorConfig[2].nActiveBorderColor), QLatin1String(c.sent));
  }
  Answer("mcfg SetConfiguration", 0);
  EXPECT_FALSE(s_view->SetActiveBorderColor(FRAME_COLOR_MODE_SELECTED));
  Answer("mcfg SetConfiguration", -1);
  EXPECT_FALSE(s_view->SetActiveBorderColor(FRAME_COLOR_MODE_SELECTED));
  // The write is built on the configuration read just before it, so when the read fails nothing
  // may be sent.
  Answer("mcfg GetConfiguration", 0);
  GuiTestHost::TakeEvents();
  EXPECT_FALSE(s_view->SetActiveBorderColor(FRAME_COLOR_MODE_SELECTED));
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "mcfg:SetConfiguration").isEmpty());
}

TEST_F(MainViewConfigTest, TheLocalActiveFrameTakesTheModesColourAndOnlyTheActiveTilesRestart) {
  CVideoWidget* tile = Tile(0, 0);
  ASSERT_EQ(CDataStore::Instance()->GetCurrentMediaWidget(), tile);
  // A value unlike the usual 0x00FF00, to show that the selected frame takes the board's
  // configured colour while recording, playback and PTZ have fixed ones.
  s_view->m_RemoteUIConfig[0].m_nActiveBorderColor = 0x00EE00;
  const struct {
    FRAME_COLOR_MODE mode;
    const char* colour;  // none: unchanged
  } kModes[] = {{FRAME_COLOR_MODE_SELECTED, "00ee00"},    {FRAME_COLOR_MODE_RECORDING, "ff0000"},
                {FRAME_COLOR_MODE_PLAYBACK, "ffff00"},    {FRAME_COLOR_MODE_PTZ, "0000ff"},
                {FRAME_COLOR_MODE_NOT_SELECTED, nullptr}, {FRAME_COLOR_MODE_DIGITAL_ZOOM, nullptr},
                {FRAME_COLOR_MODE_ZOI, nullptr}};
  for (const auto& m : kModes) {
    SCOPED_TRACE(m.mode);
    GuiTestHost::TakeEvents();
    // The result is true for modes without a colour as well; for those the tile is simply not told
    // anything.
    EXPECT_TRUE(s_view->SetActiveBorderColor(m.mode));
    const QStringList sent = Only(GuiTestHost::TakeEvents(), "tile:SetActiveFrameColor");
    EXPECT_EQ(sent, m.colour != nullptr
                        ? QStringList{QStringLiteral("tile:SetActiveFrameColor ") + QLatin1String(m.colour)}
                        : QStringList());
  }
  // The current tile on another board than the one under navigation keeps its frame.
  s_view->m_nNavCurrIndex = 1;
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(s_view->SetActiveBorderColor(FRAME_COLOR_MODE_SELECTED));
  EXPECT_TRUE(Only(GuiTestHost::TakeEvents(), "tile:SetActiveFrameColor").isEmpty());
  // Navigation indexes run from 0 to 255, so these are the nearest values outside on both sides.
  for (const int off : {-1, 256}) {
    s_view->m_nNavCurrIndex = off;
    EXPECT_FALSE(s_view->SetActiveBorderColor(FRAME_COLOR_MODE_SELECTED)) << off;
  }
  // Board 0 has to be under navigation again for the reload below and for later cases.
  s_view->m_nNavCurrIndex = 0;

  // The workspace's first four tiles are active.
  Tile(0, 1)->setProperty("showMotion", true);
  GuiTestHost::TakeEvents();
  s_view->ReloadModes();
  const QStringList events = GuiTestHost::TakeEvents();
  // A console may have a single local board, so the expected counts scale with it, up to the two
  // boards the view handles.
  const int boards = std::min(s_view->m_nNumLocalMonitors, 2);
  // Four active tiles on each board give 4 or 8 restarts; the inactive tiles must not appear in
  // the log.
  EXPECT_EQ(Only(events, "tile:RestartDevice").size(), 4 * boards);
  EXPECT_EQ(Only(events, "vw:InitDevice 0").size(), 4 * boards);
  EXPECT_TRUE(Tile(0, 1)->property("showMotion").toBool()) << "kept over the restart";
  EXPECT_FALSE(Tile(0, 1)->isHidden()) << "shown again";
}

// The console's own tile module, loaded by name from the installed catalogue as the workspace loads
// it, takes the view's calls through the tile's class header: the frame colours the view sets and
// reads, and the volume it hands on, reach that tile's own operations.
TEST_F(MainViewConfigTest, TheTileModuleLoadedByNameTakesTheViewsCallsAsItsOwn) {
  // The store's current tile and board decide which tile the view's calls reach. Both are saved
  // here and put back at the end, because the store is shared.
  CDataStore* store = CDataStore::Instance();
  IZtMediaWidget* const savedTile = store->GetCurrentMediaWidget();
  const int savedBoard = store->GetCurrentBoard();
  GenericPluginParams params("VSrvVideoWidgetPlugin", nullptr);
  auto* tile = static_cast<CVideoWidget*>(CFactory::Instance()->CreatePlugin(&params));
  // Fatal, because the lines below use the pointer without testing it.
  ASSERT_NE(tile, nullptr) << "the tile module is in the installed catalogue";
  EXPECT_EQ(tile->GetPluginName(), QLatin1String("VSrvVideoWidgetPlugin"));
  store->SetCurrentMediaWidget(tile);
  store->SetCurrentBoard(0);

  tile->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, true);
  EXPECT_TRUE(s_view->SetActiveBorderColor_Upnp(0, 0x123456));
  // The tile may hold more than the three colour bytes, so the top byte is masked off before
  // comparing.
  EXPECT_EQ(tile->GetActiveFrameColor() & 0xFFFFFFU, 0x123456U);
  RK_UINT32 colour = 0;
  EXPECT_TRUE(s_view->GetActiveBorderColor(0, colour));
  EXPECT_EQ(colour, 0x123456U);
  // A camera under PTZ control shows its own frame, whatever the active colour.
  tile->SetFrameColorMode(FRAME_COLOR_MODE_PTZ, true);
  // The refused colour must not show up in the read below, which gives the PTZ blue instead of
  // 0x123456 or 0x654321.
  EXPECT_FALSE(s_view->SetActiveBorderColor_Upnp(0, 0x654321)) << "only a selected frame takes it";
  EXPECT_TRUE(s_view->GetActiveBorderColor(0, colour));
  EXPECT_EQ(colour, 0x0000FFU);
  // Without a stream the tile takes the volume and does nothing with it.
  CUserSettings::GetTempUserPreferences();
  EXPECT_TRUE(s_view->SetVolume(42, true));

  // The store has to stop pointing at the module's tile before that tile is released.
  store->SetCurrentMediaWidget(savedTile);
  store->SetCurrentBoard(savedBoard);
  tile->Release(1);
}
