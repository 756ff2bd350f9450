// VideoTileWorkspaceTest.cpp: the tile's workspace link: full screen and back (docked and torn off),
// the context entries by window and workspaces, leaving the extended view, and the stream counts,
// each call giving the workspace plug-in back, also when the workspace throws.
#include "TearOffTabParent.h"
#include "TileWorkspaceStub.h"
#include "VideoTileFakes.h"
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/MediaWorkspace.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtTrans.h"
#include "ZtTesting/TempDir.h"

#include <QAction>
#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The workspace the stand-in plug-in forwards to: the test's records and answers, the calls it got,
// the references held on the plug-in, and a switch that makes every operation throw.
class HostWorkspace : public TileWorkspaceStub {
 public:
  // Answers for the placed tile only. With `tileData` null the tile itself gets null too, which is
  // how the tests stage a tile without a workspace record.
  CWorkspaceData* GetWorkspaceDataForVW(QWidget* w) override {
    Fail();
    return w == tile ? tileData : nullptr;
  }
  // Writes the layout into the tile's record as well as noting the call, so a test can follow the
  // return from "1x1" to "3x3" in the record itself.
  bool ShowScreen(QString layout) override {
    Fail();
    calls << QStringLiteral("ShowScreen ") + layout;
    if (tileData != nullptr) tileData->m_Layout = layout;
    return true;
  }
  // Notes the device name and whether the widget passed in is the placed tile, for example
  // "ShowFullScreen Lobby tile", then sets the record to the single-tile layout "1x1" that the
  // next toggle finds.
  bool ShowFullScreen(const QString& deviceName, IZtMediaWidget* shown) override {
    Fail();
    calls << QStringLiteral("ShowFullScreen %1 %2")
                 .arg(deviceName)
                 .arg(QLatin1String(shown == tileAsMedia ? "tile" : "other"));
    if (tileData != nullptr) tileData->m_Layout = QStringLiteral("1x1");
    return true;
  }
  bool ShowStandardScreenMode() override {
    Fail();
    calls << QStringLiteral("ShowStandardScreenMode");
    return leavesExtendedView;
  }
  void MoveToNextWorkspace() override {
    Fail();
    calls << QStringLiteral("MoveToNextWorkspace");
  }
  void MoveToPreviousWorkspace() override {
    Fail();
    calls << QStringLiteral("MoveToPreviousWorkspace");
  }
  // Counts docked and torn-off records alike, as both go into `list`.
  unsigned int GetWorkspaceCount() override {
    Fail();
    return static_cast<unsigned int>(list.count());
  }
  // The totals 7 and 3, and the limits true and false below, differ by stream type, so a mix-up of
  // recorded and live shows in the expected values.
  unsigned int GetRecordedStreamsCount() override {
    Fail();
    return 7;
  }
  unsigned int GetLiveStreamsCount() override {
    Fail();
    return 3;
  }
  bool GetHitMaxRecordedStreams() override {
    Fail();
    return true;
  }
  bool GetHitMaxLiveStreams() override {
    Fail();
    return false;
  }

  /// A workspace record in the board's list.
  CWorkspaceData* Add(const QString& layout, bool tornOff) {
    // Each record has its own heap allocation, so the raw pointers in `list` and in the tests stay
    // valid when the vector grows. They end when `records` is cleared.
    records.push_back(std::make_unique<CWorkspaceData>());
    CWorkspaceData* data = records.back().get();
    data->m_Layout = layout;
    data->m_bTornOffTab = tornOff;
    list.append(data);
    return data;
  }

  // Every override calls Fail() first, so while this is set a call throws before it is noted in
  // `calls` or changes a layout.
  bool throwing = false;
  bool leavesExtendedView = false;
  QWidget* tile = nullptr;
  // The same tile seen through its media interface, kept apart from `tile` because ShowFullScreen
  // is handed that type and compares pointers.
  IZtMediaWidget* tileAsMedia = nullptr;
  // Not owned here; it points at one of `records`, or is null for a tile without a record.
  CWorkspaceData* tileData = nullptr;
  QStringList calls;
  std::vector<std::unique_ptr<CWorkspaceData>> records;

 private:
  void Fail() const {
    if (throwing) throw CRkException();
  }
};

// The workspace of the running test: SetUp points it at the fixture's member and TearDown resets
// it, so it never outlives that object.
HostWorkspace* g_workspace = nullptr;

}  // namespace

// C linkage keeps the name unmangled and default visibility keeps the symbol exported under
// hidden-visibility builds, so code in another library can find it by name. It answers null
// between tests.
extern "C" __attribute__((visibility("default"))) CMediaWorkspace* VideoTileHostWorkspace() {
  return g_workspace;
}

namespace {

// These must equal the texts installed in SetUpTestSuite, because entries are looked up and
// compared by their visible text.
const QString kExit = QStringLiteral("Exit extended view");
const QString kNext = QStringLiteral("Next workspace");
const QString kPrev = QStringLiteral("Previous workspace");
const QString kSeparator = QStringLiteral("-");

// The tile's menu entries by text, and the separators as "-".
QStringList Entries(const ZtPopupMenu& menu) {
  QStringList entries;
  for (QAction* action : menu.actions()) entries << (action->isSeparator() ? kSeparator : action->text());
  return entries;
}

// Triggers the first entry with this text and stops. A missing entry is a non-fatal failure, so
// the calling test goes on and reports its later checks too.
void Trigger(ZtPopupMenu& menu, const QString& text) {
  for (QAction* action : menu.actions()) {
    if (action->text() == text) {
      action->trigger();
      return;
    }
  }
  ADD_FAILURE() << "no entry " << text.toStdString();
}

class VideoTileWorkspaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    // Static, so the directory object outlives this function and is still there while the suite's
    // tests run.
    static zttest::TempDir texts("zt-tile-workspace-texts");
    tile_test::UseTexts(texts,
                        "<CM_EXIT_EXTENDED_VIEW text=\"Exit extended view\"/>"
                        "<CM_NEXT_WORKSPACE text=\"Next workspace\"/>"
                        "<CM_PREV_WORKSPACE text=\"Previous workspace\"/>");
  }
  static void TearDownTestSuite() { tile_test::RestoreTexts(); }

  void SetUp() override {
    // A failure here is fatal: the test body is skipped, but TearDown still runs, with `m_tile`
    // null.
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_VIDEOTILE_WORKSPACE_CATALOGUE)));
    g_workspace = &m_workspace;
    CUtility::SetMainWidget(&m_main);
    // The friendly name "Lobby" is what the tests later expect as the device name in the noted
    // ShowFullScreen calls.
    m_device.reset(
        tile_test::MakeCamera(QStringLiteral("uuid:cam-1"),
                              ZtStringMap{{QStringLiteral("friendlyName"), QStringLiteral("Lobby")}}));
  }
  void TearDown() override {
    EXPECT_EQ(m_workspace.held, 0) << "every call gave the workspace back";
    // The tile goes first, while the main widget, the workspace and the plug-ins are still in
    // place. Left to its parent window, it would be destroyed only with the fixture's members,
    // after UnloadAll. Deleting a null pointer does nothing, so tests without a tile are fine.
    delete m_tile;
    CUtility::SetMainWidget(nullptr);
    g_workspace = nullptr;
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }

  // A tile in a cell of `window`, shown by the workspace in the record `data`.
  CVideoWidget* PlaceTile(QWidget* window, CWorkspaceData* data) {
    // The cell belongs to `window` through Qt's parent link, so nobody deletes it here.
    auto* cell = new QFrame(window);
    m_tile = new CVideoWidget(nullptr, cell, "VideoWidget_Cell0", Qt::WindowFlags());
    // Registers the new tile with the workspace; until this is done GetWorkspaceDataForVW does not
    // know it and answers null.
    m_workspace.tile = static_cast<QLabel*>(m_tile);
    m_workspace.tileAsMedia = m_tile;
    m_workspace.tileData = data;
    return m_tile;
  }
  // Looked up anew on each call, so it follows `m_tile` when a loop replaces the tile. A reference
  // kept in a test is good only for as long as that tile lives.
  CVW_WorkspaceHandler& Handler() { return CVideoWidgetTestAccess::WorkspaceHandler(m_tile); }

  // Declared before the windows and so destroyed after them.
  HostWorkspace m_workspace;
  QWidget m_main;
  CZtTearOffTabParent m_tornOff;
  std::unique_ptr<COnlineDeviceObj> m_device;
  // Turns null by itself when the tile is destroyed, by a test or by its parent, so `delete
  // m_tile` can be repeated before each PlaceTile.
  QPointer<CVideoWidget> m_tile;
};

// The handler keeps the way back in `m_PreviousLayout`: the first call moves "3x3" there and shows
// "1x1", the second restores "3x3" and empties it, and the third starts over.
TEST_F(VideoTileWorkspaceTest, FullScreenTwiceReturnsToThePreviousLayoutAndForgetsIt) {
  // Docked: the workspace shows the tile; torn off: the tab's own window does.
  for (bool tornOff : {false, true}) {
    SCOPED_TRACE(tornOff ? "torn off" : "docked");
    m_workspace.calls.clear();
    m_tornOff.calls.clear();
    CWorkspaceData* data = m_workspace.Add(QStringLiteral("3x3"), tornOff);
    // Both windows work on the same record, so the layout checks below hold for the docked and the
    // torn-off pass without change.
    m_tornOff.data = data;
    delete m_tile;
    PlaceTile(tornOff ? static_cast<QWidget*>(&m_tornOff) : &m_main, data);

    Handler().ShowFullScreen(m_device.get());
    EXPECT_EQ(data->m_Layout, QStringLiteral("1x1"));
    EXPECT_EQ(data->m_PreviousLayout, QStringLiteral("3x3"));
    Handler().ShowFullScreen(m_device.get());
    EXPECT_EQ(data->m_Layout, QStringLiteral("3x3"));
    EXPECT_TRUE(data->m_PreviousLayout.isEmpty());
    // A third time goes full screen again from the layout it came back to.
    Handler().ShowFullScreen(m_device.get());
    EXPECT_EQ(data->m_PreviousLayout, QStringLiteral("3x3"));

    // The list that stays empty matters as much as the filled one: a docked tile must not touch
    // the tab's window, and a torn-off tile must not touch the shared workspace.
    const QStringList workspaceCalls =
        tornOff ? QStringList()
                : QStringList{QStringLiteral("ShowFullScreen Lobby tile"), QStringLiteral("ShowScreen 3x3"),
                              QStringLiteral("ShowFullScreen Lobby tile")};
    // Going full screen uses the window's slot, while coming back names the remembered layout,
    // hence "ShowScreen 3x3" in the middle.
    const QStringList windowCalls =
        tornOff ? QStringList{QStringLiteral("FullScreenSlot"), QStringLiteral("ShowScreen 3x3"),
                              QStringLiteral("FullScreenSlot")}
                : QStringList();
    EXPECT_EQ(m_workspace.calls, workspaceCalls);
    EXPECT_EQ(m_tornOff.calls, windowCalls);
  }
}

// Each case takes away one condition for full screen and leaves the others met. In the first,
// "1x1" with no previous layout leaves neither a larger view to enter nor a layout to return to.
TEST_F(VideoTileWorkspaceTest, FullScreenChangesNothingWhereItDoesNotApply) {
  const struct {
    const char* name;
    const char* layout;
    const char* previous;
    bool device;
    bool canBeCurrent;
    bool record;
  } kCases[] = {
      {"alone without a previous layout", "1x1", "", true, true, true},
      {"no device", "2x2", "", false, true, true},
      {"a tile that cannot be current", "2x2", "", true, false, true},
      {"no workspace record", "2x2", "", true, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    m_workspace.calls.clear();
    // The record is added even for the case where the tile has none, so that it can still be
    // checked for staying unchanged.
    CWorkspaceData* data = m_workspace.Add(QLatin1String(c.layout), false);
    data->m_PreviousLayout = QLatin1String(c.previous);
    delete m_tile;
    PlaceTile(&m_main, c.record ? data : nullptr);
    m_tile->SetCanBeCurrentMediaWidget(c.canBeCurrent ? 1 : 0);
    Handler().ShowFullScreen(c.device ? m_device.get() : nullptr);
    EXPECT_EQ(data->m_Layout, QLatin1String(c.layout));
    EXPECT_EQ(data->m_PreviousLayout, QLatin1String(c.previous));
    EXPECT_TRUE(m_workspace.calls.isEmpty()) << m_workspace.calls.join(QStringLiteral(", ")).toStdString();
  }
}

// The tile's own window must be full screen for any entry to appear. The next and previous entries
// also need a docked tile and at least two docked workspaces: {true, false, false} leaves two and
// gets them, {false, true} leaves one and gets only the exit entry.
TEST_F(VideoTileWorkspaceTest, ContextEntriesFollowTheFullScreenWindowAndTheDockedWorkspaces) {
  const struct {
    const char* name;
    bool tornOffTile;
    bool mainFullScreen;
    bool tornOffFullScreen;
    std::vector<bool> workspaces;  // torn off or not, one per workspace
    // The expected return value of AddContextMenus: true as soon as the exit entry is added, even
    // without the workspace moves.
    bool added;
    QStringList entries;
  } kCases[] = {
      {"main window not full screen", false, false, false, {false, false}, false, {}},
      {"two docked workspaces", false, true, false, {false, false}, true, {kExit, kNext, kPrev, kSeparator}},
      {"two workspaces, one torn off", false, true, false, {false, true}, true, {kExit, kSeparator}},
      {"three workspaces, two docked",
       false,
       true,
       false,
       {true, false, false},
       true,
       {kExit, kNext, kPrev, kSeparator}},
      {"one workspace", false, true, false, {false}, true, {kExit, kSeparator}},
      {"torn-off window full screen", true, false, true, {false, false}, true, {kExit, kSeparator}},
      {"torn-off window not full screen", true, true, false, {false, false}, false, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Cleared together with `list`, whose raw pointers refer to these records.
    m_workspace.records.clear();
    m_workspace.list.clear();
    for (bool tornOff : c.workspaces) m_workspace.Add(QStringLiteral("2x2"), tornOff);
    // On a window that is not shown, Qt just stores the state, so full screen can be tested
    // without covering the display.
    m_main.setWindowState(c.mainFullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
    m_tornOff.setWindowState(c.tornOffFullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
    delete m_tile;
    // Uses the first record, so every case must name at least one workspace.
    PlaceTile(c.tornOffTile ? static_cast<QWidget*>(&m_tornOff) : &m_main, m_workspace.list.first());
    ZtPopupMenu menu;
    m_tile->AddWorkspaceContextMenus(&menu);
    // A second menu filled straight from the handler, since the tile's own method is checked for
    // its entries only and the handler for its answer as well.
    ZtPopupMenu direct;
    EXPECT_EQ(Handler().AddContextMenus(&direct), c.added);
    EXPECT_EQ(Entries(menu), c.entries) << "through the tile";
    EXPECT_EQ(Entries(direct), c.entries);
  }
}

TEST_F(VideoTileWorkspaceTest, EachEntryReachesItsWorkspaceOrWindow) {
  m_workspace.Add(QStringLiteral("2x2"), false);
  m_workspace.Add(QStringLiteral("2x2"), false);
  m_main.setWindowState(Qt::WindowFullScreen);
  PlaceTile(&m_main, m_workspace.list.first());
  ZtPopupMenu menu;
  ASSERT_TRUE(Handler().AddContextMenus(&menu));
  // Triggered in the order of the calls expected below, with the exit entry last.
  for (const QString& entry : {kNext, kPrev, kExit}) Trigger(menu, entry);
  EXPECT_EQ(m_workspace.calls,
            (QStringList{QStringLiteral("MoveToNextWorkspace"), QStringLiteral("MoveToPreviousWorkspace"),
                         QStringLiteral("ShowStandardScreenMode")}));

  // A torn-off window leaves full screen itself.
  m_workspace.calls.clear();
  m_tornOff.setWindowState(Qt::WindowFullScreen);
  delete m_tile;
  PlaceTile(&m_tornOff, m_workspace.list.first());
  ZtPopupMenu tornOffMenu;
  ASSERT_TRUE(Handler().AddContextMenus(&tornOffMenu));
  Trigger(tornOffMenu, kExit);
  EXPECT_EQ(m_tornOff.calls, QStringList{QStringLiteral("ExitExtendedViewSlot")});
  // `calls` was emptied after the docked half, so this shows that the torn-off exit never asked
  // the workspace to change its view.
  EXPECT_TRUE(m_workspace.calls.isEmpty());
}

// The answer is true if the workspace left its extended view or if the tile's torn-off window is
// full screen. A throw overrides both: the last case meets each condition and still answers false.
TEST_F(VideoTileWorkspaceTest, LeavingTheExtendedViewAnswersWhetherAnyWindowHadOne) {
  const struct {
    const char* name;
    bool workspaceLeaves;
    bool tornOffTile;
    bool tornOffFullScreen;
    bool throwing;
    bool result;
  } kCases[] = {
      {"the workspace left it", true, false, false, false, true},
      {"nothing to leave, docked", false, false, false, false, false},
      {"nothing to leave, torn-off window full screen", false, true, true, false, true},
      {"nothing to leave, torn-off window not full screen", false, true, false, false, false},
      {"the workspace throws", true, true, true, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    m_workspace.leavesExtendedView = c.workspaceLeaves;
    m_tornOff.setWindowState(c.tornOffFullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
    delete m_tile;
    PlaceTile(c.tornOffTile ? static_cast<QWidget*>(&m_tornOff) : &m_main, nullptr);
    // Switched on after the tile is placed and off right after the call, so that replacing the
    // tile in the next round does not run against a throwing workspace.
    m_workspace.throwing = c.throwing;
    EXPECT_EQ(Handler().ExitExtendedViewSlot(), c.result);
    m_workspace.throwing = false;
    // Checked in each round, so a reference left over is reported under the name of its case and
    // not just in TearDown.
    EXPECT_EQ(m_workspace.held, 0);
  }
}

// Increments and decrements answer the new count of the tile's record, here recorded 1, 2, 1 and
// live 1, 0, 0. GetStreamCount asks the workspace instead and so answers 7 and 3, whatever the
// record holds.
TEST_F(VideoTileWorkspaceTest, StreamCountsGoToTheTilesRecordAndTheWorkspacesTotals) {
  CWorkspaceData* data = m_workspace.Add(QStringLiteral("2x2"), false);
  PlaceTile(&m_main, data);
  CVW_WorkspaceHandler& h = Handler();
  EXPECT_EQ(h.IncStreamCount(kStreamRecorded), 1U);
  EXPECT_EQ(h.IncStreamCount(kStreamRecorded), 2U);
  EXPECT_EQ(h.IncStreamCount(kStreamLive), 1U);
  EXPECT_EQ(h.DecStreamCount(kStreamRecorded), 1U);
  EXPECT_EQ(h.DecStreamCount(kStreamLive), 0U);
  EXPECT_EQ(h.DecStreamCount(kStreamLive), 0U) << "a count at 0 stays there";
  EXPECT_EQ(data->m_recordedStreamCount, 1U);
  EXPECT_EQ(data->m_liveStreamCount, 0U);
  // The workspace's own totals and limits, by type.
  EXPECT_EQ(h.GetStreamCount(kStreamRecorded), 7U);
  EXPECT_EQ(h.GetStreamCount(kStreamLive), 3U);
  EXPECT_TRUE(h.HitMaxStreamCount(kStreamRecorded));
  EXPECT_FALSE(h.HitMaxStreamCount(kStreamLive));

  // Without the tile's record nothing is counted.
  m_workspace.tileData = nullptr;
  EXPECT_EQ(h.IncStreamCount(kStreamLive), 0U);
  EXPECT_EQ(h.DecStreamCount(kStreamRecorded), 0U);
  // Still the 1 left from the steps above: the 0 answered by DecStreamCount means there was no
  // record, not that a count reached 0.
  EXPECT_EQ(data->m_recordedStreamCount, 1U);
  EXPECT_EQ(m_workspace.held, 0);
}

// Count changes pass the exception on to the caller and the other calls swallow it, but in both
// cases the plug-in reference must be released on the way out.
TEST_F(VideoTileWorkspaceTest, AThrowingWorkspaceIsGivenBackAndOnlyTheCountChangesLetItPass) {
  CWorkspaceData* data = m_workspace.Add(QStringLiteral("2x2"), false);
  m_main.setWindowState(Qt::WindowFullScreen);
  PlaceTile(&m_main, data);
  CVW_WorkspaceHandler& h = Handler();
  m_workspace.throwing = true;
  EXPECT_THROW(h.IncStreamCount(kStreamLive), CRkException);
  EXPECT_EQ(m_workspace.held, 0);
  EXPECT_THROW(h.DecStreamCount(kStreamRecorded), CRkException);
  EXPECT_EQ(m_workspace.held, 0);
  // The others log it and answer their default.
  EXPECT_EQ(h.GetStreamCount(kStreamRecorded), 0U);
  EXPECT_FALSE(h.HitMaxStreamCount(kStreamRecorded));
  // These three return nothing to check; an exception escaping from one of them would fail the
  // test.
  h.ShowFullScreen(m_device.get());
  h.MoveToNextWorkspace();
  h.MoveToPreviousWorkspace();
  ZtPopupMenu menu;
  // The exit entry depends on the window state alone, so it is added, and the answer is true,
  // although counting the workspaces throws.
  EXPECT_TRUE(h.AddContextMenus(&menu));
  EXPECT_EQ(Entries(menu), (QStringList{kExit, kSeparator})) << "the workspace moves need the workspace";
  EXPECT_EQ(m_workspace.held, 0);
  EXPECT_TRUE(data->m_PreviousLayout.isEmpty());
  EXPECT_EQ(data->m_liveStreamCount + data->m_recordedStreamCount, 0U);
}

TEST_F(VideoTileWorkspaceTest, WithoutTheWorkspacePlugInEverythingIsItsDefault) {
  zttest::TempDir dir("zt-tile-no-workspace");
  const std::string catalogue =
      dir.Write("Private/GuiCatalogue.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n</GuiCatalogue>\n");
  // SetUp has already loaded the usual catalogue, so it is unloaded before the empty one takes its
  // place. TearDown then unloads the empty one.
  CFactory::Instance()->UnloadAll();
  // A catalogue without entries still initializes successfully; what is absent then is the plug-in
  // behind the handler's calls.
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QString::fromStdString(catalogue)));
  CWorkspaceData* data = m_workspace.Add(QStringLiteral("2x2"), false);
  m_main.setWindowState(Qt::WindowFullScreen);
  PlaceTile(&m_main, data);
  CVW_WorkspaceHandler& h = Handler();
  h.ShowFullScreen(m_device.get());
  EXPECT_EQ(h.IncStreamCount(kStreamLive), 0U);
  EXPECT_EQ(h.GetStreamCount(kStreamLive), 0U);
  EXPECT_FALSE(h.HitMaxStreamCount(kStreamRecorded));
  EXPECT_FALSE(h.ExitExtendedViewSlot());
  ZtPopupMenu menu;
  EXPECT_TRUE(h.AddContextMenus(&menu));
  EXPECT_EQ(Entries(menu), (QStringList{kExit, kSeparator}));
  // `g_workspace` is still set, so an empty list shows that no noted operation reached the
  // workspace by another way.
  EXPECT_TRUE(m_workspace.calls.isEmpty());
  EXPECT_TRUE(data->m_PreviousLayout.isEmpty());
}

}  // namespace
