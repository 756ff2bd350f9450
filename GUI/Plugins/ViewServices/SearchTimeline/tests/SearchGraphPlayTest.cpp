// SearchGraphPlayTest.cpp: playing and exporting the recording under the quick search's slider: the start
// text written into the recording's stream session, the tile it goes to, an external monitor taking it over,
// the play button's second of rest, and the export item the export manager hears of.
#include "ExportManagerStub.h"
#include "SearchGraphTab.h"
#include "SearchGraphTestHost.h"
#include "TileWorkspaceStub.h"
#include "VideoMonitorPlugin.h"

#include "System/ExportItem.h"
#include "System/Interval.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/ZtMediaWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the instants in UTC, so the expected texts do not shift with the machine's time zone. The
// day comes last and defaults to 4 March 2010, the date of the recordings: Utc(23, 0, 0, 0, 3) is
// 23:00 on the evening before.
QDateTime Utc(int h, int m, int s, int ms = 0, int day = 4) {
  return QDateTime(QDate(2010, 3, day), QTime(h, m, s, ms), Qt::UTC);
}

/// The start text of `device`'s stream session.
std::string StartOf(COnlineDeviceObj* device) {
  // Both getters are paired with a Release(-1) below, so a look at the text leaves the reference
  // counts as they were. The text is copied into a std::string before the session is given back.
  StreamParameters* parameters = device->GetStreamParameters();
  StreamSession* session = parameters != nullptr ? parameters->GetStreamSession() : nullptr;
  std::string start = session != nullptr ? session->GetStartTime() : std::string("(none)");
  if (session != nullptr) session->Release(-1);
  if (parameters != nullptr) parameters->Release(-1);
  return start;
}

// Unlike StartOf this has no fallback text: the device needs stream parameters with a session, as
// Add() gives it.
std::string EndOf(COnlineDeviceObj* device) {
  StreamParameters* parameters = device->GetStreamParameters();
  StreamSession* session = parameters->GetStreamSession();
  std::string end = session->GetEndTime();
  session->Release(-1);
  parameters->Release(-1);
  return end;
}

/// A tile that records the devices it is given, with their start text at that moment.
class RecordingTile : public IZtMediaWidget {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("RecordingTile"); }
  QString GetPluginType() override { return QStringLiteral("MediaWidget"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void SetNewDevice(COnlineDeviceObj* device, bool overlays) override {
    // The text is read at the moment of the call because the next playback writes a new start into
    // the same session. Reading it afterwards would show the last start for each entry.
    given.push_back(StartOf(device));
    calls.push_back("bind");
    EXPECT_FALSE(overlays);
    // Keeps a copy of its own, so that GetDevice() answers with a device from now on. That is how
    // a later playback finds something to release, and how InitDevice() can tell a bound tile from
    // an empty one.
    held.reset(device != nullptr ? device->Clone() : nullptr);
  }
  COnlineDeviceObj* GetDevice() override { return held.get(); }
  bool ReleaseDevice(bool /*force*/) override {
    calls.push_back("release");
    held.reset();
    return true;
  }
  bool InitDevice(bool /*force*/) override {
    // The two words tell the order apart: connecting before the device is bound, or after it was
    // released, is logged as "connect nothing" and fails the comparison of the call list.
    calls.push_back(GetDevice() != nullptr ? "connect" : "connect nothing");
    return true;
  }
  std::vector<std::string> given;
  std::vector<std::string> calls;
  std::unique_ptr<COnlineDeviceObj> held;
};

class RecordingWorkspace : public TileWorkspaceDefaults {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  IZtMediaWidget* GetCurrentWorkspaceVW() override { return tile; }
  void SetCurrentWorkspaceActive() override { ++activated; }
  // Null until a case sets it, which stands for a workspace that has no tile to offer.
  IZtMediaWidget* tile = nullptr;
  int activated = 0;
};

class RecordingMonitor : public IZtVideoMonitorPlugin {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("VMPlugin"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool TakesPlayback() override { return takes; }
  // Stores the start text and not the device, so the entries stay as they were when the recording
  // is played again with another start.
  void PlayDevice(COnlineDeviceObj* device) override { played.push_back(StartOf(device)); }
  // True from the outset, so sharing the monitor with the factory is enough to divert playback to
  // it.
  bool takes = true;
  std::vector<std::string> played;
};

/// The export manager's listeners: takes the items handed to it.
class RecordingExportManager : public ExportManagerStub {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("ExportManager"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  // Takes ownership of the raw pointer; the item is deleted together with the list.
  void AddItemToExportList(CExportItem* item) override { items.emplace_back(item); }
  std::vector<std::unique_ptr<CExportItem>> items;
};

/// The quick search of the main window with one recording on its timeline, 10:11:12 (start
/// milliseconds 345) to 10:20:00 on 2010-03-04, and the operator's tile on screen 0.
class SearchGraphPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp leaves out the test body, but TearDown still runs, and then finds the tab
    // and the window unset.
    if (!graphtest::Start()) GTEST_SKIP() << "no session";
    CUtility::SetSearchHasAccess(true);
    main = std::make_unique<graphtest::MainWindow>();
    tab = std::make_unique<CSearchGraphTab>();
    tab->CreateSearchTab(main->window.get(), nullptr);
    ASSERT_NE(tab->Graph(), nullptr);
    main->window->show();
    // Needs the graph checked above, since Add() puts the recording into the graph's data. The
    // view set next, 9:00 to 11:00, holds the slider times the cases use.
    recording = Add(Utc(10, 11, 12), Utc(10, 20, 0), 345);
    tab->Graph()->SetCameraBounds(QDateTimePlus(Utc(9, 0, 0)), QDateTimePlus(Utc(11, 0, 0)));
    tab->Graph()->SetBounds(QDateTimePlus(Utc(9, 0, 0)), QDateTimePlus(Utc(11, 0, 0)), false);
    tile = std::make_unique<RecordingTile>();
    // Screen 0 keeps playback in this tile; a tile on screen -1 would give way to the workspace's.
    tile->SetScreenNum(0);
    CDataStore::Instance()->SetCurrentMediaWidget(tile.get());
    // The names are those under which playback and export look the services up. The monitor is not
    // shared here, because it takes playback by default and would leave the tile empty in the
    // other cases.
    CFactory::Instance()->ShareInstance("MediaWorkspace", &workspace);
    CFactory::Instance()->ShareInstance("ExportManager", &exports);
  }
  void TearDown() override {
    // The factory and the data store hold pointers to members of this fixture, so these are taken
    // back before the members are destroyed. The monitor is withdrawn too, although just one case
    // shares it.
    CFactory::Instance()->WithdrawInstance(&workspace);
    CFactory::Instance()->WithdrawInstance(&exports);
    CFactory::Instance()->WithdrawInstance(&monitor);
    CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
    // The tab goes before the main window whose dock frame holds its form. Message boxes are
    // closed last, so that one left open is not counted by the next case.
    tab.reset();
    main.reset();
    CloseBoxes();
  }
  CInterval* Add(QDateTime start, QDateTime end, int msec) {
    auto* interval = new CInterval(start, end);
    interval->SetType(CONTINUOUS);
    // The start carries whole seconds and its milliseconds are set apart: 10:11:12 with 345 is
    // played from 10:11:12.345.
    interval->SetStartMSec(msec);
    auto* recorder =
        new COnlineNVRDeviceObj(QStringLiteral("uuid:nvr-1"), QString(), ZtStringMap(), ZtStringMap());
    auto* parameters = new StreamParameters();
    auto* session = new StreamSession();
    // A marker that no code under test would write, so a case can tell a session left alone from
    // one that was written.
    session->SetStartTime("unset");
    session->SetEndTime("unset");
    parameters->SetStreamSession(session);
    // The creator's own reference is given back once the parameters have the session; the same
    // follows for the parameters once the recorder has them.
    session->Release(-1);
    recorder->SetStreamParameters(parameters);
    parameters->Release(-1);
    interval->SetDevice(recorder);
    // The timeline's data holds the interval from here on. The pointer returned is for looking at
    // it, and is no longer to be used once the data is cleared.
    tab->Graph()->GetData()->AddRecordInterval(interval);
    return interval;
  }
  void Slider(const QDateTime& utc) { tab->Graph()->SetPosFromTime(QDateTimePlus(utc)); }
  /// The message boxes open now that tell of no recording, closed.
  static int CloseBoxes() {
    // Events still queued run first, so that a box opened by a posted call is counted as well.
    GuiTestHost::RunPostedEvents();
    int boxes = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      // Boxes already closed but not yet deleted are still top-level widgets, so the visibility
      // test keeps them from being counted a second time.
      if (box == nullptr || !box->isVisible() || box->windowTitle() != QLatin1String("Ostrel")) continue;
      ++boxes;
      box->close();
    }
    GuiTestHost::RunPostedEvents();
    return boxes;
  }
  QPushButton* Play() { return tab->Form()->findChild<QPushButton*>(QStringLiteral("BtnPlay")); }

  std::unique_ptr<graphtest::MainWindow> main;
  std::unique_ptr<CSearchGraphTab> tab;
  CInterval* recording = nullptr;
  std::unique_ptr<RecordingTile> tile;
  RecordingWorkspace workspace;
  RecordingExportManager exports;
  RecordingMonitor monitor;
};

// The slider's time rounded up to the next second, or the start with the recorder's milliseconds.
TEST_F(SearchGraphPlayTest, PlayStartsTheRecordingAtTheSlidersSecond) {
  // Traced: 10:11:12.400 becomes 10:11:13, and 10:15:30.001 becomes 10:15:31 just as .999 does.
  // Exactly 10:11:12 is the recording's own first second and gets its 345 milliseconds. The end,
  // 10:20:00, still finds the recording.
  const struct {
    QDateTime slider;
    const char* start;
  } cases[] = {{Utc(10, 11, 12, 400), "2010-03-04T10:11:13"}, {Utc(10, 11, 12), "2010-03-04T10:11:12.345"},
               {Utc(10, 15, 30), "2010-03-04T10:15:30"},      {Utc(10, 15, 30, 1), "2010-03-04T10:15:31"},
               {Utc(10, 15, 30, 999), "2010-03-04T10:15:31"}, {Utc(10, 20, 0), "2010-03-04T10:20:00"}};
  for (const auto& c : cases) {
    tile->given.clear();
    Slider(c.slider);
    // Called directly and not by a click, since the button rests for a second after a playback and
    // would swallow the clicks of the following rows.
    tab->SlotPlayClicked();
    ASSERT_EQ(tile->given.size(), 1u) << c.start;
    EXPECT_EQ(tile->given[0], c.start);
    EXPECT_EQ(StartOf(recording->GetDevice()), c.start) << "kept in the recording's device";
  }
  EXPECT_EQ(workspace.activated, static_cast<int>(std::size(cases)));
  EXPECT_EQ(CloseBoxes(), 0);
}

// Before the start on its date: from the start; on an earlier date only the time of day is the start's.
TEST_F(SearchGraphPlayTest, AnEarlierTimeTakesTheStartsTimeOfDay) {
  // The third row keeps the selected date, 3 March, and takes 10:11:12 from the start without its
  // milliseconds. The last row drops its 700 milliseconds: PlayInterval cuts the fraction off, so
  // the rounding up seen with the play button takes place before this call.
  const struct {
    QDateTime selected;
    const char* start;
  } cases[] = {
      {Utc(10, 11, 11, 999), "2010-03-04T10:11:12.345"}, {Utc(8, 0, 0), "2010-03-04T10:11:12.345"},
      {Utc(23, 0, 0, 0, 3), "2010-03-03T10:11:12"},      {Utc(10, 11, 12, 345), "2010-03-04T10:11:12.345"},
      {Utc(10, 11, 12, 346), "2010-03-04T10:11:12"},     {Utc(10, 15, 30, 700), "2010-03-04T10:15:30"}};
  for (const auto& c : cases) {
    tile->given.clear();
    tab->PlayInterval(recording, c.selected);
    ASSERT_EQ(tile->given.size(), 1u);
    EXPECT_EQ(tile->given[0], c.start) << c.selected.toString(Qt::ISODateWithMs).toStdString();
  }
}

TEST_F(SearchGraphPlayTest, NothingRecordedAtTheSliderTellsTheOperatorAndFreesTheButton) {
  // Ten minutes past the end of the one recording, so there is nothing to find.
  Slider(Utc(10, 30, 0));
  Play()->click();
  EXPECT_TRUE(tile->given.empty());
  // The second of rest follows a playback; with nothing played the operator can move the slider
  // and click again immediately.
  EXPECT_TRUE(Play()->isEnabled()) << "back at once";
  EXPECT_EQ(CloseBoxes(), 1);
  // Asking for the interval finds nothing either, but opens no box: the message belongs to the
  // click on play.
  EXPECT_EQ(tab->GetInterval(), nullptr);
  EXPECT_EQ(CloseBoxes(), 0) << "silent";
  tab->PlayInterval(nullptr, Utc(10, 15, 0));
  // The time played below lies inside this recording, so the missing device is the one thing that
  // stops it.
  CInterval* bare = Add(Utc(10, 40, 0), Utc(10, 50, 0), 0);
  bare->SetDevice(nullptr);
  tab->PlayInterval(bare, Utc(10, 45, 0));
  EXPECT_TRUE(tile->given.empty()) << "no interval or no device: nothing";
}

// Two clicks within the button's second of rest start one playback.
TEST_F(SearchGraphPlayTest, ThePlayButtonRestsForASecond) {
  Slider(Utc(10, 15, 0));
  Play()->click();
  EXPECT_FALSE(Play()->isEnabled());
  auto* rest = tab->findChild<QTimer*>();
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->interval(), 1000);
  EXPECT_TRUE(rest->isActive());
  // A disabled QPushButton ignores click(), so the tile's count stays at 1.
  Play()->click();
  EXPECT_EQ(tile->given.size(), 1u);
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(GuiTestHost::WaitFor(
      [this] {
        // The timer fires only while events are processed, so the condition has to run the event
        // loop itself.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return Play()->isEnabled();
      },
      10));
  // Below the full 1000 because the clock starts some time after the click, and a coarse Qt timer
  // may fire a little early.
  EXPECT_GE(clock.elapsed(), 900);
  Play()->click();
  EXPECT_EQ(tile->given.size(), 2u);
}

// A shown tile lets its stream go and connects the recording; a hidden or inactive one is only
// given it, to be connected when it is shown.
TEST_F(SearchGraphPlayTest, PlayLetsTheShownStreamGoAndConnectsTheRecording) {
  using Calls = std::vector<std::string>;
  tile->SetActive(true);
  tile->show();
  tab->PlayInterval(recording, Utc(10, 15, 0));
  // The tile held no device yet, so there is no "release" in front; the second playback finds the
  // device bound by the first.
  EXPECT_EQ(tile->calls, (Calls{"bind", "connect"})) << "nothing shown before: nothing to let go";
  tile->calls.clear();
  tab->PlayInterval(recording, Utc(10, 16, 0));
  EXPECT_EQ(tile->calls, (Calls{"release", "bind", "connect"}));
  tile->calls.clear();
  tile->hide();
  tab->PlayInterval(recording, Utc(10, 17, 0));
  EXPECT_EQ(tile->calls, (Calls{"release", "bind"}));
  tile->calls.clear();
  tile->show();
  // Shown again but inactive, which proves that being visible alone does not connect the stream:
  // both conditions are needed.
  tile->SetActive(false);
  tab->PlayInterval(recording, Utc(10, 18, 0));
  EXPECT_EQ(tile->calls, (Calls{"release", "bind"}));
  tile->hide();
}

TEST_F(SearchGraphPlayTest, ATileOnNoScreenGivesWayToTheWorkspacesTile) {
  RecordingTile current;
  // Screen -1 marks a tile that is on no screen. It is the current one, yet it must not be given
  // the recording.
  current.SetScreenNum(-1);
  CDataStore::Instance()->SetCurrentMediaWidget(&current);
  workspace.tile = tile.get();
  tab->PlayInterval(recording, Utc(10, 15, 0));
  EXPECT_TRUE(current.given.empty());
  EXPECT_EQ(tile->given, std::vector<std::string>{"2010-03-04T10:15:00"});
  // The workspace's tile has also become the current one, which is why `current` is set again
  // below before the next step.
  EXPECT_EQ(CDataStore::Instance()->GetCurrentMediaWidget(), tile.get());
  workspace.tile = nullptr;
  CDataStore::Instance()->SetCurrentMediaWidget(&current);
  tab->PlayInterval(recording, Utc(10, 16, 0));
  EXPECT_TRUE(current.given.empty()) << "no tile in the workspace: nothing plays";
  // Besides setting up the step without a tile, this takes the local `current` out of the data
  // store before it goes out of scope.
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  tab->PlayInterval(recording, Utc(10, 17, 0));
  EXPECT_EQ(StartOf(recording->GetDevice()), "2010-03-04T10:17:00") << "no tile: the start is still written";
  EXPECT_EQ(tile->given.size(), 1u);
}

TEST_F(SearchGraphPlayTest, AnExternalMonitorThatTakesPlaybackLeavesTheTileAlone) {
  CFactory::Instance()->ShareInstance("VMPlugin", &monitor);
  tab->PlayInterval(recording, Utc(10, 15, 0));
  EXPECT_EQ(monitor.played, std::vector<std::string>{"2010-03-04T10:15:00"});
  EXPECT_TRUE(tile->given.empty());
  // The monitor stays shared but declines, so playback goes on to the tile as if there were no
  // monitor.
  monitor.takes = false;
  tab->PlayInterval(recording, Utc(10, 16, 0));
  EXPECT_EQ(monitor.played.size(), 1u);
  EXPECT_EQ(tile->given.size(), 1u);
  // Both playbacks looked the monitor up, the declined one too. A reference kept by each would
  // leave the count at 3.
  EXPECT_EQ(monitor.RefCnt(), 1) << "every reference given back";
}

TEST_F(SearchGraphPlayTest, ExportWritesTheRecordingsRangeAndHandsTheManagerAnItem) {
  CInterval* other = Add(Utc(10, 0, 0), Utc(10, 5, 0), 7);
  // 10:02:30 lies in the added recording, 10:00 to 10:05, and outside the fixture's own, which
  // begins at 10:11:12.
  Slider(Utc(10, 2, 30));
  EXPECT_EQ(tab->GetInterval(), other);
  EXPECT_EQ(StartOf(other->GetDevice()), "unset") << "GetInterval writes nothing";
  tab->Form()->findChild<QPushButton*>(QStringLiteral("BtnExportMgr"))->click();
  // The export covers the whole recording and not the part from the slider on: the start has its 7
  // milliseconds and the end is written with three digits as well. The slider's time goes into the
  // item instead.
  EXPECT_EQ(StartOf(other->GetDevice()), "2010-03-04T10:00:00.007");
  EXPECT_EQ(EndOf(other->GetDevice()), "2010-03-04T10:05:00.000");
  ASSERT_EQ(exports.items.size(), 1u);
  CExportItem* item = exports.items[0].get();
  ASSERT_NE(item->GetDevice(), nullptr);
  EXPECT_NE(item->GetDevice(), other->GetDevice()) << "the item outlives the model";
  EXPECT_EQ(StartOf(item->GetDevice()), "2010-03-04T10:00:00.007");
  EXPECT_EQ(item->GetTimeUTC(), Utc(10, 2, 30));
  // Empties the model under the item to show that the item's device is a copy of its own. Neither
  // `other` nor `recording` is used after this.
  tab->Graph()->GetData()->Clear();
  EXPECT_EQ(StartOf(item->GetDevice()), "2010-03-04T10:00:00.007");
  // The slider has not moved, but the model is empty now, so the operator is told and no second
  // item is handed over.
  tab->SlotExportMgr();
  EXPECT_EQ(exports.items.size(), 1u) << "nothing at the slider";
  EXPECT_EQ(CloseBoxes(), 1);
}

}  // namespace
