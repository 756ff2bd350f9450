// The time-search dialog on its form: building and running it modally, the camera list and its
// pairing of equal names, the search right, the choice's debounce, the instant on the timeline, the
// button sets, and what the information bar says of a search.
#include "TimeSearchPlugin.h"
#include "TimeSearchTestHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/GuiInputEvents.h"
#include "System/Factory.h"
#include "System/InfoBar.h"
#include "System/OnlineDeviceObj.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using timesearchtest::ClearDevices;
using timesearchtest::List;
using timesearchtest::LogOn;
using timesearchtest::SearchDialog;

class TimeSearchViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    CUtility::SetRunningFlag();
    ASSERT_TRUE(LogOn());
    // Listed in this order: the first "Gate" is c1. The operator may not search the vault; the back
    // door is disabled.
    List<COnlineCameraDeviceObj>("uuid:c1", "Camera", "Gate");
    List<COnlineCameraDeviceObj>("uuid:c2", "Camera", "Gate");
    List<COnlineCameraDeviceObj>("uuid:c3", "Camera", "Alpha");
    List<COnlineCameraDeviceObj>("uuid:vault", "Camera", "Vault");
    auto* back = List<COnlineCameraDeviceObj>("uuid:back", "Camera", "Back");
    back->AddAttribute(QStringLiteral("SYS_Disabled"), QStringLiteral("1"));
    List<COnlineNVRDeviceObj>("uuid:r1", "NVR", "Rack 1");
    // Enhanced (F1 of the second set) opens the event search: a stand-in, not the plug-in.
    search = std::make_unique<SearchDialog>();
    CFactory::Instance()->ShareInstance("VSrvDUISearchDialogPlugin", search.get());
    view = std::make_unique<CTimeSearchView>();
    view->Initialize(nullptr, nullptr);
    ASSERT_NE(view->Dialog(), nullptr) << "the form loads from the device directory";
  }
  void TearDown() override {
    view.reset();
    if (search) CFactory::Instance()->WithdrawInstance(search.get());
    LMXInfoBar::closeAll();
    ClearDevices();
  }
  template <class T>
  T* Child(const char* name) const {
    return view->Dialog()->findChild<T*>(QString::fromLatin1(name));
  }
  bool Shown(const char* box) const { return !Child<QWidget>(box)->isHidden(); }
  bool Enabled(const char* button) const { return Child<QPushButton>(button)->isEnabled(); }
  /// Runs the dialog; `inside` acts on it once it is open. One still open after a few seconds is
  /// hidden, so a failing case ends.
  void Run(const std::function<void()>& inside) {
    GuiTestHost::Soon([this, inside] {
      // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the dialog, its context, owns the timer
      QTimer::singleShot(5000, view->Dialog(), [this] { view->Dialog()->hide(); });
      inside();
    });
    view->ShowDlg(false);
  }
  QString Shows() const {
    LMXInfoBar::Entry shown{};
    return LMXInfoBar::current(&shown) ? shown.text : QString();
  }

  std::unique_ptr<SearchDialog> search;
  std::unique_ptr<CTimeSearchView> view;
};

TEST_F(TimeSearchViewTest, ListsSearchableEnabledCamerasSortedWithEqualNamesPairedInListOrder) {
  EXPECT_EQ(view->CameraNames(),
            (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gate"), QStringLiteral("Gate")}));
  EXPECT_EQ(view->CameraUdns(),
            (QStringList{QStringLiteral("uuid:c3"), QStringLiteral("uuid:c1"), QStringLiteral("uuid:c2")}));
  QComboBox* list = view->CameraList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->maxVisibleItems(), 6);
}

TEST_F(TimeSearchViewTest, RefreshKeepsTheRowNotTheCameraAndReloadsItSilently) {
  QComboBox* list = view->CameraList();
  list->setCurrentIndex(1);  // the first "Gate", c1
  // A camera sorting first pushes c1 down a row: the row stays, so Alpha's place is now "Aardvark".
  List<COnlineCameraDeviceObj>("uuid:c4", "Camera", "Aardvark");
  // Not yet searchable: the listed four without it would keep the same rows.
  view->DeviceOnline(nullptr);
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_EQ(view->CameraNames().size(), 3) << "no search right, not listed";
  ASSERT_NE(view->CurrentDevice(), nullptr);
  EXPECT_EQ(view->CurrentDevice()->GetUdn(), QStringLiteral("uuid:c1"));
  EXPECT_TRUE(view->LoadingData());

  // An empty list's row -1 becomes row 0.
  list->setCurrentIndex(-1);
  view->DeviceListUpdated(ZT_ALL_TYPES);
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_EQ(view->CurrentDevice()->GetUdn(), QStringLiteral("uuid:c3"));
}

TEST_F(TimeSearchViewTest, DeviceNoticesBeforeTheFormIsBuiltAreHarmless) {
  CTimeSearchView unbuilt;
  unbuilt.DeviceOnline(nullptr);
  unbuilt.DeviceModified(nullptr, ZT_MODIFIED_STATE{});
  unbuilt.DeviceListUpdated(ZT_ALL_TYPES);
  EXPECT_EQ(unbuilt.CameraList(), nullptr);
  EXPECT_FALSE(unbuilt.GetTimeDate(true, false).isValid()) << "no dialog, no time";
  unbuilt.HideDlg(true);
  unbuilt.ShowDlg(true);
}

TEST_F(TimeSearchViewTest, ThreeChoicesWithinASecondLoadOnlyTheLastOnTheSecondTick) {
  QComboBox* list = view->CameraList();
  for (int row : {0, 1, 2}) {
    list->setCurrentIndex(row);
    view->CameraListSlot(row);
  }
  EXPECT_EQ(view->PendingTimerJob(), CTimeSearchView::TIMER_EVENT_CAMERA);
  EXPECT_EQ(view->PendingTimerTicks(), 2);
  EXPECT_EQ(view->CurrentDevice(), nullptr);
  view->eventTimerFired();
  EXPECT_EQ(view->CurrentDevice(), nullptr) << "one tick is half the wait";
  view->eventTimerFired();
  ASSERT_NE(view->CurrentDevice(), nullptr);
  EXPECT_EQ(view->CurrentDevice()->GetUdn(), QStringLiteral("uuid:c2"));
  EXPECT_EQ(view->PendingTimerJob(), CTimeSearchView::TIMER_EVENT_NONE) << "the timer stops after the job";

  // The real timer: nothing within the first half second, loaded within the second.
  list->setCurrentIndex(0);
  view->CameraListSlot(0);
  QElapsedTimer clock;
  clock.start();
  qint64 firstLoad = -1;
  while (clock.elapsed() < 5000 && firstLoad < 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (view->CurrentDevice()->GetUdn() == QLatin1String("uuid:c3")) firstLoad = clock.elapsed();
  }
  EXPECT_GE(firstLoad, 900) << "two ticks of half a second";
  EXPECT_EQ(view->PendingTimerJob(), CTimeSearchView::TIMER_EVENT_NONE);
  EXPECT_EQ(view->CurrentDevice()->GetUdn(), QStringLiteral("uuid:c3"));
}

TEST_F(TimeSearchViewTest, TheEditsAndTheTimelineFollowEachOther) {
  CZtSearchDisplay* graph = view->Graph();
  ASSERT_NE(graph, nullptr);
  auto* date = Child<QDateEdit>("dateEdit");
  auto* time = Child<QTimeEdit>("timeEdit");
  // Built, the edits show the timeline's instant.
  EXPECT_EQ(date->date(), graph->GetSelectedTime().date());
  EXPECT_EQ(time->time(), graph->GetSelectedTime().time());
  // The timeline reports an instant: the edits show it.
  const QDateTime local(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::LocalTime);
  view->UpdateDateTimeEdits(local, false);
  EXPECT_EQ(date->date(), local.date());
  EXPECT_EQ(time->time(), local.time());
  // The operator edits the time: the timeline's instant moves there.
  time->setTime(QTime(10, 0, 0));
  EXPECT_EQ(graph->GetSelectedTime().time(), QTime(10, 0, 0));
  EXPECT_EQ(graph->GetSelectedTime().date(), local.date());
}

// The edits read dates and times in the operator's formats, taken again at each showing.
TEST_F(TimeSearchViewTest, TheEditsShowTheOperatorsFormatsAsTheyAreWhenShown) {
  auto* date = Child<QDateEdit>("dateEdit");
  auto* time = Child<QTimeEdit>("timeEdit");
  view->UpdateDateTimeEdits(QDateTime(QDate(2027, 1, 2), QTime(6, 27, 58), Qt::LocalTime), false);
  EXPECT_EQ(date->text(), QStringLiteral("01/02/2027")) << "the console's first formats";
  EXPECT_EQ(time->text(), QStringLiteral("06:27:58 AM"));
  CDataStore* store = CDataStore::Instance();
  store->SetDateFormat(1);
  store->SetTimeFormat(1);
  QString shownDate;
  QString shownTime;
  Run([&] {
    shownDate = date->text();
    shownTime = time->text();
    view->HideDlg();
  });
  store->SetDateFormat(-1);
  store->SetTimeFormat(-1);
  EXPECT_EQ(shownDate, QStringLiteral("02/01/2027"));
  EXPECT_EQ(shownTime, QStringLiteral("06:27:58"));
}

TEST_F(TimeSearchViewTest, ButtonSetsAndWhatEnablesThem) {
  struct Row {
    const char* box;
    bool firstSet;
  };
  const Row rows[] = {{"buttonExportBox", true},    {"buttonLockBox", true},      {"buttonPlayBox", true},
                      {"buttonMore_DownBox", true}, {"buttonEnhancedBox", false}, {"buttonMarkBox", false},
                      {"buttonSnapshotBox", false}, {"buttonMore_UpBox", false}};
  for (const Row& row : rows) EXPECT_EQ(Shown(row.box), row.firstSet) << row.box;
  EXPECT_FALSE(Shown("buttonUnlockBox"));
  EXPECT_TRUE(Shown("buttonCloseBox"));
  // No export right: the button and its label go, its box stays with the set.
  EXPECT_TRUE(Child<QPushButton>("buttonExport")->isHidden());
  EXPECT_TRUE(Child<QLabel>("buttonExportLabel")->isHidden());
  EXPECT_FALSE(Enabled("buttonPlay")) << "nothing recorded under the slider";

  // Inside locked video Unlock takes Lock's place.
  view->UpdateDateTimeEdits(QDateTime::currentDateTime(), true);
  EXPECT_TRUE(Shown("buttonUnlockBox"));
  EXPECT_FALSE(Shown("buttonLockBox"));

  // A load disables what needs data until results with a count arrive; none keeps it.
  view->CameraListSlot(0);
  view->eventTimerFired();
  view->eventTimerFired();
  EXPECT_FALSE(Enabled("buttonUnlock"));
  view->OnNewSearchResults(true, 0);
  EXPECT_FALSE(Enabled("buttonUnlock")) << "an empty search leaves the buttons disabled";
  view->OnNewSearchResults(true, 4);
  EXPECT_TRUE(Enabled("buttonUnlock"));

  Child<QPushButton>("buttonMore_Down")->click();
  for (const Row& row : rows) EXPECT_EQ(Shown(row.box), !row.firstSet) << row.box;
  EXPECT_TRUE(Enabled("buttonEnhanced"));
  EXPECT_TRUE(Enabled("buttonSnapshot"));
  EXPECT_FALSE(Enabled("buttonMark"));
  Child<QPushButton>("buttonMore_Up")->click();
  EXPECT_TRUE(Shown("buttonPlayBox"));
}

TEST_F(TimeSearchViewTest, SearchProgressOnTheInformationBarOnlyWhileShown) {
  // Hidden: progress shows nothing.
  view->OnNewSearchResults(false, 0);
  EXPECT_EQ(Shows(), QString());
  QString during;
  QString empty;
  QString found;
  Run([&] {
    view->CameraListSlot(0);
    view->eventTimerFired();
    view->eventTimerFired();
    // A choice of the operator is not a silent reload: its search speaks.
    view->OnNewSearchResults(false, 0);
    during = view->InfoBarMessage();
    EXPECT_FALSE(view->CameraList()->isEnabled()) << "no choice while a search runs";
    view->OnNewSearchResults(true, 0);
    empty = view->InfoBarMessage();
    EXPECT_TRUE(view->CameraList()->isEnabled());
    view->OnNewSearchResults(true, 2);
    found = view->InfoBarMessage();
    view->HideDlg(true);
  });
  EXPECT_EQ(during, QStringLiteral("VIDEO_SEARCH_STATUS"));
  EXPECT_EQ(empty, QStringLiteral("LMX_NO_RESULTS"));
  EXPECT_EQ(found, QStringLiteral("VIDEO_SEARCH_DONE"));
  EXPECT_EQ(view->InfoBarId(), LMXInfoBar::INVALID_INFO_BAR_ID) << "hiding closes the entry";
}

TEST_F(TimeSearchViewTest, RunsModallyUntilClosedAndTellsWhichTimeWasAsked) {
  int start = 0;
  int stop = 0;
  QObject::connect(view.get(), &CTimeSearchView::HidingStartTime, [&start] { ++start; });
  QObject::connect(view.get(), &CTimeSearchView::HidingStopTime, [&stop] { ++stop; });
  bool visible = false;
  GuiTestHost::Soon([&] {
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the dialog, its context, owns the timer
    QTimer::singleShot(5000, view->Dialog(), [this] { view->Dialog()->hide(); });
    visible = view->Dialog()->isVisible();
    EXPECT_EQ(view->InfoBarMessage(), QStringLiteral("VIDEO_SEARCH_STATUS"));
    Child<QPushButton>("buttonClose")->click();
  });
  // Nothing in the dialog chooses a time yet: the run gives none back.
  EXPECT_FALSE(view->GetTimeDate(false, false).isValid());
  EXPECT_TRUE(visible);
  EXPECT_FALSE(view->Dialog()->isVisible());
  EXPECT_EQ(start, 0);
  EXPECT_EQ(stop, 1);

  // Posted 1940 shows it again, without the search message.
  GuiTestHost::Soon([&] {
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the dialog, its context, owns the timer
    QTimer::singleShot(5000, view->Dialog(), [this] { view->Dialog()->hide(); });
    visible = view->Dialog()->isVisible();
    view->ToggleVisibility();
  });
  QCoreApplication::postEvent(view.get(),
                              new QEvent(static_cast<QEvent::Type>(CTimeSearchView::kShowAgainEvent)));
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return visible; }, 5));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(stop, 2);
}

// Sends a key as the console keyboard does, through the filters of `target`; true when consumed.
bool Key(QObject* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  return !QCoreApplication::sendEvent(target, &event) || event.isAccepted();
}

void Axis(QObject* target, std::int16_t value, int axis) {
  CKBOneAxisEvent event(value, axis, 0);
  QCoreApplication::sendEvent(target, &event);
}

TEST_F(TimeSearchViewTest, FunctionAndMenuKeysClickTheVisibleButtonOfTheirKey) {
  QStringList clicked;
  for (const char* name : {"buttonExport", "buttonEnhanced", "buttonLock", "buttonMark", "buttonPlay",
                           "buttonSnapshot", "buttonMore_Up", "buttonMore_Down"})
    QObject::connect(Child<QPushButton>(name), &QPushButton::clicked,
                     [&clicked, name] { clicked << QString::fromLatin1(name); });
  auto* close = Child<QPushButton>("buttonClose");
  const auto press = [&](int key) {
    clicked.clear();
    const bool consumed = Key(close, key);
    // The click is animated: let it land.
    QElapsedTimer clock;
    clock.start();
    while (clicked.isEmpty() && clock.elapsed() < 1000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return consumed;
  };
  // First set, no export right: F1 clicks the hidden Export, which nothing in the dialog hears.
  EXPECT_TRUE(press(Qt::Key_F1));
  EXPECT_EQ(clicked, QStringList{QStringLiteral("buttonExport")});
  EXPECT_TRUE(Child<QPushButton>("buttonExport")->isHidden());
  EXPECT_TRUE(press(Qt::Key_F2));
  EXPECT_EQ(clicked, QStringList{QStringLiteral("buttonLock")});
  // Both menu keys reach the visible More button.
  EXPECT_TRUE(press(0x01000042));  // the left menu key
  EXPECT_EQ(clicked, QStringList{QStringLiteral("buttonMore_Down")});
  EXPECT_TRUE(press(Qt::Key_F1));
  EXPECT_EQ(clicked, QStringList{QStringLiteral("buttonEnhanced")}) << "second set: F1 is Enhanced";
  EXPECT_TRUE(press(Qt::Key_F3));
  EXPECT_EQ(clicked, QStringList{QStringLiteral("buttonSnapshot")});
  // Mark is shown but disabled without video: F2 finds it visible, the click goes nowhere.
  EXPECT_TRUE(press(Qt::Key_F2));
  EXPECT_EQ(clicked, QStringList());
  EXPECT_TRUE(press(Qt::Key_M));
  EXPECT_EQ(clicked, QStringList{QStringLiteral("buttonMore_Up")});
  // Keys of no button go on to the filter.
  EXPECT_FALSE(press(Qt::Key_Q));
}

TEST_F(TimeSearchViewTest, LightsTheKeysOfTheEnabledButtons) {
  GuiTestHost::TakeEvents();
  Child<QPushButton>("buttonMore_Down")->click();
  const QStringList lights = GuiTestHost::TakeEvents().filter(QStringLiteral("hid:SetLightOn"));
  // '+', '-', Enter lit; Help, Aux, F1-F4 and the left menu key dark; then the second set's enabled
  // buttons: Enhanced (F1, 6), Snapshot (F3, 2), Close (F4, 1) and More_Up (left menu, 4).
  const QStringList want = {
      QStringLiteral("hid:SetLightOn 2b 7"),      QStringLiteral("hid:SetLightOn 2d 7"),
      QStringLiteral("hid:SetLightOn 1000005 7"), QStringLiteral("hid:SetLightOn 1000058 0"),
      QStringLiteral("hid:SetLightOn 1000049 0"), QStringLiteral("hid:SetLightOn 1000030 0"),
      QStringLiteral("hid:SetLightOn 1000031 0"), QStringLiteral("hid:SetLightOn 1000032 0"),
      QStringLiteral("hid:SetLightOn 1000033 0"), QStringLiteral("hid:SetLightOn 1000042 0"),
      QStringLiteral("hid:SetLightOn 1000030 6"), QStringLiteral("hid:SetLightOn 1000032 2"),
      QStringLiteral("hid:SetLightOn 1000033 1"), QStringLiteral("hid:SetLightOn 1000042 4")};
  ASSERT_GE(lights.size(), want.size());
  EXPECT_EQ(lights.mid(lights.size() - want.size()), want);
}

TEST_F(TimeSearchViewTest, ShuttleZoomsTheTimelineAndJogOrShuttleOnAButtonFocusesIt) {
  CZtSearchDisplay* graph = view->Graph();
  const int before = graph->MSecPerPx();
  EXPECT_TRUE(view->onShuttleDown(graph));
  GuiTestHost::WaitFor([graph, before] { return graph->MSecPerPx() < before; }, 5);
  const int zoomedIn = graph->MSecPerPx();
  EXPECT_LT(zoomedIn, before) << "shuttle down zooms in";
  EXPECT_TRUE(view->onShuttleUp(graph));
  GuiTestHost::WaitFor([graph, zoomedIn] { return graph->MSecPerPx() > zoomedIn; }, 5);
  EXPECT_GT(graph->MSecPerPx(), zoomedIn) << "shuttle up zooms out";
  struct Row {
    bool (CTimeSearchView::*handler)(QObject*);
    const char* name;
  };
  for (const Row& row :
       {Row{&CTimeSearchView::onJogUp, "jog up"}, Row{&CTimeSearchView::onJogDown, "jog down"},
        Row{&CTimeSearchView::onShuttleUp, "shuttle up"},
        Row{&CTimeSearchView::onShuttleDown, "shuttle down"}}) {
    ASSERT_TRUE(GuiTestHost::Focus(*Child<QPushButton>("buttonClose"), 5));
    EXPECT_TRUE((view.get()->*row.handler)(Child<QPushButton>("buttonClose"))) << row.name;
    EXPECT_TRUE(GuiTestHost::WaitFor([graph] { return graph->hasFocus(); }, 5)) << row.name;
  }
  view->Dialog()->hide();
}

TEST_F(TimeSearchViewTest, AJogOnTheCameraListOpensItsDropDownAndTurningBackClosesIt) {
  QComboBox* list = view->CameraList();
  view->Dialog()->show();
  Axis(list, 1, CKBOneAxisEvent::Jog);
  QObject* popup = LMXEventFilter::FindChildOfType(list, "QComboBoxListView");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(GuiTestHost::WaitFor([popup] { return static_cast<QWidget*>(popup)->isVisible(); }, 5));
  Axis(popup, -1, CKBOneAxisEvent::Jog);
  EXPECT_TRUE(GuiTestHost::WaitFor([popup] { return !static_cast<QWidget*>(popup)->isVisible(); }, 5));
  view->Dialog()->hide();
}

TEST_F(TimeSearchViewTest, Picture) {
  Run([this] {
    view->Dialog()->grab().save(QStringLiteral(ZT_TIME_SEARCH_PNG_DIR "/time_search.png"));
    view->HideDlg(false);
  });
  EXPECT_FALSE(view->Dialog()->isVisible());
}

}  // namespace
