// SearchGraphTabTest.cpp: the quick search in a main window's dock: what it builds, the operator's two
// preferences and their toggles, which cameras a quick search takes, the camera name and number shown,
// the console keyboard, the zoom buttons, bringing the dock forward and the device notices.
#include "SearchGraphTab.h"
#include "SearchGraphTestHost.h"

#include "System/GuiInputEvents.h"
#include "System/Interval.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/// The fixture device manager's user attributes: the case's table.
extern "C" __attribute__((visibility("default"))) const char* GuiFixtureUserAttribute(const char* user,
                                                                                      const char* name) {
  // Users other than "op" have no attributes. Null stands for a missing attribute, which the tab
  // treats like an empty one: the session's flag stays.
  if (std::string(user) != "op") return nullptr;
  const auto found = graphtest::Attributes().find(name);
  // The pointer leads into the table's own string, so it holds until the case changes or clears
  // that entry.
  return found != graphtest::Attributes().end() ? found->second.c_str() : nullptr;
}

namespace {

using graphtest::Camera;

/// Collects the keys posted to it.
class KeySink : public QObject {
 public:
  bool event(QEvent* e) override {
    // Other events go on to QObject, which has its own work to do with them; key presses are taken
    // and recorded with their modifiers.
    if (e->type() != QEvent::KeyPress) return QObject::event(e);
    const auto* key = static_cast<QKeyEvent*>(e);
    keys.emplace_back(key->key(), key->modifiers());
    return true;
  }
  std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
};

class SearchGraphTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!graphtest::Start()) GTEST_SKIP() << "no session";
    // The attributes and the two flags below belong to the whole process, not to a tab, so a value
    // left by one case would reach the next. They are reset before Build() because the tab reads
    // them while it is built.
    graphtest::Attributes().clear();
    // The flags say "off": 0 means that the automatic function is on and its toggle checked.
    CSearchGraphTab::SetAutoQuickSearchOff(0);
    CSearchGraphTab::SetAutoPlayOff(0);
    CUtility::SetSearchHasAccess(true);
    main = std::make_unique<graphtest::MainWindow>();
    Build();
  }
  void TearDown() override {
    // A search may still be running for the graph, so it is ended before the tab and the window
    // that hold the graph are destroyed. After a skipped SetUp there is no tab.
    if (tab != nullptr) graphtest::EndQuery(tab->Graph());
    tab.reset();
    main.reset();
    graphtest::ClearDevices();
  }
  void Build() {
    // Cases replace the main window first and then call this, so the former tab outlives its
    // window for a moment. The count of announcements is not reset and runs on across builds.
    tab = std::make_unique<CSearchGraphTab>();
    tab->CreateSearchTab(main->window.get(), nullptr);
    if (tab->Graph() != nullptr) {
      // Counts the announcements of a device to search, which is how the cases see whether a
      // search started. The connection ends with the graph.
      QObject::connect(tab->Graph(), &CZtSearchDisplay::NewDevice,
                       [this](COnlineDeviceObj*) { ++announced; });
    }
  }
  template <class T>
  T* Form(const char* name) {
    // Null when nothing was built or no child of that type has the name, so cases that dereference
    // the result rely on a built form.
    return tab->Form() != nullptr ? tab->Form()->findChild<T*>(QLatin1String(name)) : nullptr;
  }
  QString Shown() {
    // Needs a graph; a graph without a device gives an empty string, which equals none of the
    // cameras' identifiers.
    COnlineDeviceObj* device = tab->Graph()->GetDevice();
    return device != nullptr ? device->GetUdn() : QString();
  }

  std::unique_ptr<graphtest::MainWindow> main;
  std::unique_ptr<CSearchGraphTab> tab;
  int announced = 0;
};

TEST_F(SearchGraphTabTest, TheFormGoesIntoTheDocksFrameWithTheTimelineInItsGraphFrame) {
  ASSERT_NE(tab->Form(), nullptr);
  EXPECT_EQ(tab->Form()->parentWidget(), main->frame);
  ASSERT_NE(tab->Graph(), nullptr);
  EXPECT_EQ(tab->Graph()->parentWidget(), Form<QWidget>("graphFrame"));
  // isHidden() tells an explicit hide. isVisible() would be false for all the buttons here, since
  // the window itself has not been shown.
  EXPECT_TRUE(Form<QPushButton>("BtnExport")->isHidden()) << "always hidden";
  EXPECT_FALSE(Form<QPushButton>("BtnExportMgr")->isHidden()) << "the operator may export";
  ASSERT_NE(tab->CameraNumberBox(), nullptr);
  // The class name comes from the meta object, so a plain QSpinBox put in its place would be
  // noticed.
  EXPECT_STREQ(tab->CameraNumberBox()->metaObject()->className(), "CZtSpinBox");
  auto* autoQs = Form<QPushButton>("autoQuickSearchBtn");
  EXPECT_TRUE(autoQs->isChecked());
  EXPECT_EQ(autoQs->toolTip(), QStringLiteral("Switch automatic quick search off"));
  EXPECT_EQ(autoQs->iconSize(), QSize(24, 24)) << "the icon's own size";
  EXPECT_EQ(Form<QPushButton>("autoPlaySearchBtn")->toolTip(), QStringLiteral("Switch automatic play off"));
}

// The alarm tab builds into the same frame before the quick search: its page keeps its place above
// the form.
TEST_F(SearchGraphTabTest, APageAlreadyInTheFrameStaysInItsLayoutAboveTheForm) {
  // A fresh window, because SetUp has already built a form into the frame of the first one. The
  // layout and the page must be there before Build().
  main = std::make_unique<graphtest::MainWindow>();
  auto* layout = new QVBoxLayout(main->frame);  // NOLINT(cppcoreguidelines-owning-memory): the frame owns it
  auto* page = new QWidget(main->frame);        // NOLINT(cppcoreguidelines-owning-memory): the frame owns it
  layout->addWidget(page);
  Build();
  ASSERT_NE(tab->Form(), nullptr);
  // The layout found in the frame is used as it is; the form is appended to it at index 1, below
  // the page.
  ASSERT_EQ(main->frame->layout(), layout);
  ASSERT_EQ(layout->count(), 2);
  EXPECT_EQ(layout->itemAt(0)->widget(), page);
  EXPECT_EQ(layout->itemAt(1)->widget(), tab->Form());
}

TEST_F(SearchGraphTabTest, TheExportManagerButtonIsOnlyForAUserWhoMayExport) {
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("viewer"), QStringLiteral("secret")));
  // Built again under the new user, since the tab from SetUp was made while the operator was
  // logged on.
  main = std::make_unique<graphtest::MainWindow>();
  Build();
  EXPECT_TRUE(Form<QPushButton>("BtnExportMgr")->isHidden());
  // The logged-on user outlasts the case, and the other cases need the operator back: his are the
  // attributes the fixture answers for.
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("op"), QStringLiteral("secret")));
}

TEST_F(SearchGraphTabTest, WithoutTheFrameOrAPlainMainWindowNothingIsBuilt) {
  // Takes the form built by SetUp with it, as the form is a child of the frame. The next Build()
  // finds the window without the frame.
  delete main->frame;
  Build();
  EXPECT_EQ(tab->Form(), nullptr);
  EXPECT_EQ(tab->Graph(), nullptr);
  // With neither form nor graph these calls must simply return; the camera is one that would
  // otherwise be searched.
  tab->StartQuickSearch(Camera(graphtest::kSearchable, 7));
  tab->RefreshBtnClicked();
  tab->DeviceListUpdated(ZT_ALL_TYPES);
  QWidget other;
  tab = std::make_unique<CSearchGraphTab>();
  tab->CreateSearchTab(&other, nullptr);
  EXPECT_EQ(tab->Form(), nullptr) << "only a QMainWindow";
}

// Read once when the tab is built; a missing or empty attribute leaves the session's flag.
TEST_F(SearchGraphTabTest, TheUsersAttributesSetTheSessionsFlagsAndTheToggles) {
  // Second row: the empty quick-search attribute leaves the 1 set before, while "0" turns the play
  // flag from 1 to 0. Third row: a "2" is kept as 2, and its toggle is unchecked because only 0
  // counts as on.
  const struct {
    const char* quickSearch;
    const char* play;
    int quickSearchBefore, playBefore;
    int quickSearchAfter, playAfter;
  } cases[] = {
      {"1", nullptr, 0, 1, 1, 1}, {"", "0", 1, 1, 1, 0}, {"off", "2", 0, 0, 0, 2}, {"0", "", 1, 0, 0, 0}};
  for (const auto& c : cases) {
    graphtest::Attributes().clear();
    // A null in the table leaves the entry out, while an empty string makes an empty entry; the
    // two are tried apart although the result is the same.
    if (c.quickSearch != nullptr) graphtest::Attributes()["auto_quicksearch"] = c.quickSearch;
    if (c.play != nullptr) graphtest::Attributes()["auto_play"] = c.play;
    // Set before Build(), so that the values afterwards show whether an attribute replaced them or
    // left them.
    CSearchGraphTab::SetAutoQuickSearchOff(c.quickSearchBefore);
    CSearchGraphTab::SetAutoPlayOff(c.playBefore);
    main = std::make_unique<graphtest::MainWindow>();
    Build();
    EXPECT_EQ(CSearchGraphTab::GetAutoQuickSearchOff(), c.quickSearchAfter) << c.quickSearch;
    EXPECT_EQ(CSearchGraphTab::GetAutoPlayOff(), c.playAfter) << c.play;
    EXPECT_EQ(CZtSearchDisplay::GetAutoPlayOff(), c.playAfter) << "the timelines read it";
    auto* autoQs = Form<QPushButton>("autoQuickSearchBtn");
    EXPECT_EQ(autoQs->isChecked(), c.quickSearchAfter == 0);
    EXPECT_EQ(autoQs->toolTip(), c.quickSearchAfter == 0
                                     ? QStringLiteral("Switch automatic quick search off")
                                     : QStringLiteral("Switch automatic quick search on"));
    EXPECT_EQ(Form<QPushButton>("autoPlaySearchBtn")->isChecked(), c.playAfter == 0);
  }
}

TEST_F(SearchGraphTabTest, TheTogglesChangeOnlyTheSession) {
  // Set after the tab was built, so the flag is still 0 here; the entry serves to show that a
  // click does not write to the user's attributes.
  graphtest::Attributes()["auto_play"] = "0";
  auto* autoPlay = Form<QPushButton>("autoPlaySearchBtn");
  autoPlay->click();
  EXPECT_EQ(CSearchGraphTab::GetAutoPlayOff(), 1);
  EXPECT_EQ(autoPlay->toolTip(), QStringLiteral("Switch automatic play on"));
  Form<QPushButton>("autoQuickSearchBtn")->click();
  EXPECT_EQ(CSearchGraphTab::GetAutoQuickSearchOff(), 1);
  Form<QPushButton>("autoQuickSearchBtn")->click();
  EXPECT_EQ(CSearchGraphTab::GetAutoQuickSearchOff(), 0);
  EXPECT_EQ(graphtest::Attributes()["auto_play"], "0") << "nothing written back";
}

// Stepping through results switches auto play off; an unchecked toggle is left as it is.
TEST_F(SearchGraphTabTest, ThePreviousAndNextButtonsSwitchACheckedAutoPlayOff) {
  auto* autoPlay = Form<QPushButton>("autoPlaySearchBtn");
  ASSERT_TRUE(autoPlay->isChecked());
  // The timeline has no results to step through, and a disabled button would ignore the click.
  Form<QPushButton>("prevSearchResult")->setEnabled(true);
  Form<QPushButton>("prevSearchResult")->click();
  EXPECT_FALSE(autoPlay->isChecked());
  EXPECT_EQ(CSearchGraphTab::GetAutoPlayOff(), 1);
  EXPECT_EQ(autoPlay->toolTip(), QStringLiteral("Switch automatic play on"));
  // A value that neither position of the toggle writes. Had the step to the next result written
  // the flag, it would now be 1.
  CSearchGraphTab::SetAutoPlayOff(5);
  tab->NextResultBtnClicked();
  EXPECT_EQ(CSearchGraphTab::GetAutoPlayOff(), 5) << "unchecked: not written";
}

TEST_F(SearchGraphTabTest, AQuickSearchTakesAListedSearchableCameraNotShownYet) {
  COnlineCameraDeviceObj* camera = Camera(graphtest::kSearchable, 7);
  tab->StartQuickSearch(camera);
  EXPECT_EQ(Shown(), QLatin1String(graphtest::kSearchable));
  // The search keeps a copy, so the shown camera can still be queried after the device list has
  // dropped the original.
  EXPECT_NE(tab->Graph()->GetDevice(), camera) << "a copy, never the caller's object";
  EXPECT_EQ(tab->Graph()->GetDevice(), tab->ShownDevice());
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(Form<QLabel>("CameraLabel")->text(), QStringLiteral("Gate"));
  EXPECT_EQ(tab->CameraNumberBox()->value(), 7);
  // Writing 7 into the box changes its value, which for a typed number starts a search; a second
  // announcement would show that the write was taken for typing.
  EXPECT_EQ(announced, 1) << "writing the number starts no second search";

  tab->StartQuickSearch(camera);
  EXPECT_EQ(announced, 1) << "shown already";
  tab->StartQuickSearch(Camera(graphtest::kForbidden, 8));
  // Has the identifier of a searchable camera but is not in the device list, so the missing entry
  // alone turns it away.
  COnlineCameraDeviceObj unlisted(QString::fromLatin1(graphtest::kSearchable2), QString(), ZtStringMap(),
                                  ZtStringMap());
  tab->StartQuickSearch(&unlisted);
  tab->StartQuickSearch(
      graphtest::List<COnlineCameraDeviceObj>(graphtest::kSearchable2, "Camera", "Gone", DS_DELETED));
  tab->StartQuickSearch(nullptr);
  EXPECT_EQ(Shown(), QLatin1String(graphtest::kSearchable)) << "no right, not listed, deleted, none";
  EXPECT_EQ(announced, 1);

  // Refresh skips the test for a camera that is already shown, which made the second
  // StartQuickSearch() above do nothing.
  tab->RefreshBtnClicked();
  EXPECT_EQ(announced, 2) << "refresh queries the shown camera again";
  CSearchGraphTab::SetAutoQuickSearchOff(1);
  // Removes the deleted entry with the same identifier. The camera listed next would be accepted,
  // so the flag is the only reason left for refusing it.
  graphtest::ClearDevices();
  tab->StartQuickSearch(Camera(graphtest::kSearchable2, 9));
  EXPECT_EQ(Shown(), QLatin1String(graphtest::kSearchable)) << "auto quick search off";
  tab->RefreshBtnClicked();
  EXPECT_EQ(announced, 3) << "refresh still re-queries";
}

TEST_F(SearchGraphTabTest, TypingANumberSearchesItsCamera) {
  Camera(graphtest::kSearchable, 7);
  Camera(graphtest::kSearchable2, 9, "Yard");
  // Puts 9 into the box, and the changed value starts the search in the same way as typing does.
  tab->SetQuickSearchCameraNumFocus(9);
  EXPECT_EQ(Shown(), QLatin1String(graphtest::kSearchable2));
  EXPECT_EQ(announced, 1);
  tab->CameraNumberBox()->setValue(5);
  // The box now says 5 while the view stays with camera 9: a number without a camera clears
  // nothing.
  EXPECT_EQ(Shown(), QLatin1String(graphtest::kSearchable2)) << "no camera 5";
  tab->SetQuickSearchCameraNumFocus(-1);
  EXPECT_EQ(tab->CameraNumberBox()->value(), 5) << "-1 keeps the number";
  tab->CameraNumberBox()->setValue(7);
  EXPECT_EQ(Shown(), QLatin1String(graphtest::kSearchable));
  EXPECT_EQ(Form<QLabel>("CameraLabel")->text(), QStringLiteral("Gate"));
}

// A deleted camera gives its number way; the number written for the camera shown is not looked up
// again, which would find the first listed camera of that number instead.
TEST_F(SearchGraphTabTest, ANumberSharedByCamerasKeepsTheOneMeant) {
  // Listed before the live camera with the same number, so a lookup that stopped at the first
  // match would end at the deleted one.
  graphtest::List<COnlineCameraDeviceObj>(graphtest::kForbidden, "Camera", "Gone", DS_DELETED)
      ->SetCameraNumber(5);
  Camera(graphtest::kSearchable2, 5, "Yard");
  tab->CameraNumberBox()->setValue(5);
  EXPECT_EQ(Shown(), QLatin1String(graphtest::kSearchable2)) << "the deleted camera is passed over";
  graphtest::ClearDevices();
  // Listed first on purpose: looking number 7 up finds this camera, not the one the search below
  // is asked for.
  Camera(graphtest::kSearchable2, 7, "Yard");
  tab->StartQuickSearch(Camera(graphtest::kSearchable, 7));
  EXPECT_EQ(tab->CameraNumberBox()->value(), 7);
  EXPECT_EQ(Shown(), QLatin1String(graphtest::kSearchable)) << "the camera asked for";
  // One search for the typed 5 and one for the camera asked for. A lookup of the written 7 would
  // have added a third.
  EXPECT_EQ(announced, 2);
}

// The box reaches the cameras at both of its ends; a number beyond them stops at the end.
TEST_F(SearchGraphTabTest, TheNumberBoxRunsFromZeroToNineThousandNineHundredNinetyNine) {
  Camera(graphtest::kSearchable, 0);
  Camera(graphtest::kSearchable2, 9999, "Yard");
  // The rows swing between the two ends, so each one changes the box's value; QSpinBox reports
  // nothing when the value stays the same. 10000 is cut to 9999 and -1 to 0, and both then find
  // the camera at that end.
  const struct {
    int typed;
    int value;
    const char* shown;
  } cases[] = {{9999, 9999, graphtest::kSearchable2},
               {0, 0, graphtest::kSearchable},
               {10000, 9999, graphtest::kSearchable2},
               {-1, 0, graphtest::kSearchable}};
  for (const auto& c : cases) {
    tab->CameraNumberBox()->setValue(c.typed);
    EXPECT_EQ(tab->CameraNumberBox()->value(), c.value) << c.typed;
    EXPECT_EQ(Shown(), QLatin1String(c.shown)) << c.typed;
  }
}

TEST_F(SearchGraphTabTest, LongNamesAreShortenedFromTheTwentyFourthCharacter) {
  // The first name has 23 characters and stays. The second has 24: its first 16, then " ... ",
  // then its last 5, " 24ch", make 26. The shortened text is thus longer than the name it stands
  // for, which the last check records.
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {{"Entrance north side 23c", "Entrance north side 23c"},
               {"Entrance north side 24ch", "Entrance north s ...  24ch"},
               {"", ""}};
  for (const auto& c : cases) {
    COnlineCameraDeviceObj camera(QStringLiteral("uuid:named"), QString(),
                                  ZtStringMap{{QStringLiteral("friendlyName"), QString::fromLatin1(c.name)}},
                                  ZtStringMap());
    tab->UpdateDisplayName(&camera);
    EXPECT_EQ(Form<QLabel>("CameraLabel")->text(), QString::fromLatin1(c.shown)) << c.name;
  }
  EXPECT_EQ(QString::fromLatin1(cases[1].shown).size(), 26);
}

TEST_F(SearchGraphTabTest, TheConsoleKeyboardBecomesKeys) {
  KeySink sink;
  // Calls the tab's filter directly with the sink as the watched object, so the result tells
  // whether the event was eaten and the sink receives the key made from it.
  const auto Btn = [&](int control, int value) {
    CGKBDBtnEvent event(control, value);
    return tab->eventFilter(&sink, &event);
  };
  const auto Axis = [&](int axis, int value) {
    CGKBDAxisEvent event(axis, value);
    return tab->eventFilter(&sink, &event);
  };
  // The rows build on each other, because an axis gives one key per deflection. 300 on axis 0
  // gives Tab; the 500 after it and the -2 on axis 3 give nothing until a 0 arrives. That resting
  // state is shared: a 0 on axis 1 frees axis 0's deflection. Button releases are eaten without a
  // key, while button 16 and axis 2 are left to others.
  const struct {
    bool button;
    int control, value;
    bool eaten;
    int key;  // 0: none posted
    Qt::KeyboardModifiers modifiers;
  } cases[] = {
      {true, 30, 1, true, Qt::Key_Down, Qt::NoModifier},
      {true, 31, 1, true, Qt::Key_Up, Qt::NoModifier},
      {true, 15, 1, true, Qt::Key_Enter, Qt::NoModifier},
      {true, 30, 0, true, 0, Qt::NoModifier},
      {true, 16, 1, false, 0, Qt::NoModifier},
      {false, 0, 0, true, 0, Qt::NoModifier},
      {false, 0, 300, true, Qt::Key_Tab, Qt::NoModifier},
      {false, 0, 500, true, 0, Qt::NoModifier},
      {false, 3, -2, true, 0, Qt::NoModifier},
      {false, 1, 0, true, 0, Qt::NoModifier},
      {false, 1, 4, true, Qt::Key_Tab, Qt::ShiftModifier},
      {false, 3, 0, true, 0, Qt::NoModifier},
      {false, 1, -4, true, Qt::Key_Tab, Qt::NoModifier},
      {false, 0, 0, true, 0, Qt::NoModifier},
      {false, 3, -1, true, Qt::Key_Tab, Qt::ShiftModifier},
      {false, 0, 0, true, 0, Qt::NoModifier},
      {false, 2, 9, false, 0, Qt::NoModifier},
  };
  int row = 0;
  for (const auto& c : cases) {
    sink.keys.clear();
    EXPECT_EQ(c.button ? Btn(c.control, c.value) : Axis(c.control, c.value), c.eaten) << "row " << row;
    // The filter posts the key instead of sending it, so it reaches the sink only when its queue
    // is delivered here.
    QCoreApplication::sendPostedEvents(&sink);
    if (c.key == 0) {
      EXPECT_TRUE(sink.keys.empty()) << "row " << row;
    } else {
      ASSERT_EQ(sink.keys.size(), 1u) << "row " << row;
      // Exactly one key per row; the modifier tells Tab forward from Tab backward.
      EXPECT_EQ(sink.keys[0].first, c.key) << "row " << row;
      EXPECT_EQ(sink.keys[0].second, c.modifiers) << "row " << row;
    }
    ++row;
  }
}

// The camera-number box keeps the keys that type or edit a number. Any other ends the entry: the
// main window has the keyboard again and gets the key, so that the menu key right after a number
// calls the toolbar up; Return, Enter and Escape only end the entry and do not reach the main window,
// where Return would put the current tile under PTZ control.
TEST_F(SearchGraphTabTest, TheNumberBoxHandsTheKeyboardBackWhenTheEntryEnds) {
  struct Heard : QObject {
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
      if (event->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(event)->key());
      // Listens without eating, so the main window handles its keys as usual.
      return false;
    }
    std::vector<int> keys;
  } heard;
  // A widget in a hidden window cannot take the keyboard focus, which the rows depend on.
  main->window->show();
  main->window->installEventFilter(&heard);
  QSpinBox* box = tab->CameraNumberBox();
  ASSERT_NE(box, nullptr);
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    bool kept;
    bool passed;
  } cases[] = {
      {Qt::Key_5, Qt::NoModifier, "5", true, false},
      {Qt::Key_0, Qt::KeypadModifier, "0", true, false},
      {Qt::Key_9, Qt::NoModifier, "9", true, false},
      // The keys either side of the digits.
      {Qt::Key_Slash, Qt::NoModifier, "/", false, true},
      {Qt::Key_Colon, Qt::NoModifier, ":", false, true},
      {Qt::Key_Backspace, Qt::NoModifier, "", true, false},
      {Qt::Key_Left, Qt::NoModifier, "", true, false},
      {Qt::Key_Up, Qt::NoModifier, "", true, false},
      {Qt::Key_A, Qt::ControlModifier, "", true, false},
      {Qt::Key_M, Qt::NoModifier, "m", false, true},
      {Qt::Key_F2, Qt::NoModifier, "", false, true},
      {Qt::Key_Plus, Qt::NoModifier, "+", false, true},
      {Qt::Key_Return, Qt::NoModifier, "\r", false, false},
      {Qt::Key_Enter, Qt::KeypadModifier, "\r", false, false},
      {Qt::Key_Escape, Qt::NoModifier, "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // A row that ends the entry leaves the focus on the main window, so the box gets it back
    // before the next key.
    ASSERT_TRUE(GuiTestHost::Focus(*box, 10));
    heard.keys.clear();
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
    QApplication::sendEvent(box, &press);
    EXPECT_EQ(QApplication::focusWidget() == box, c.kept);
    if (!c.kept) EXPECT_EQ(QApplication::focusWidget(), main->window.get());
    // Compares the whole list, so a key that reached the main window twice, once handed on by the
    // box and once by Qt's passing of ignored keys to the parent, would be noticed too.
    EXPECT_EQ(heard.keys, c.passed ? std::vector<int>{c.key} : std::vector<int>{});
  }
  main->window->removeEventFilter(&heard);
}

TEST_F(SearchGraphTabTest, EscapeIsSwallowedOnTheWindowTheFormAndTheButtons) {
  for (QObject* target :
       std::vector<QObject*>{main->window.get(), tab->Form(), Form<QPushButton>("BtnPlay"),
                             Form<QPushButton>("BtnZoomIn"), Form<QPushButton>("closeButton")}) {
    // A new event for each target, since an event carries its accepted state along.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(target, &escape)) << target->objectName().toStdString();
  }
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  // A key other than Escape must come through the filter, or the window would lose its keyboard.
  EXPECT_FALSE(tab->eventFilter(main->window.get(), &other));
}

// The dock across a screen as wide as the console's, its timeline wider than 1000 pixels: a camera's
// day as the recorder lists it (locked continuous video from four to three hours ago, an alarm two
// hours ago, a manual stretch, continuous video for the last hour up to now) and a recording of the
// day before, each drawn in its row at its own time: as the search's results leave the view, and
// again after two clicks of Zoom in.
TEST_F(SearchGraphTabTest, TheDocksTimelineDrawsADaysRecordingsAtTheirTimesAtTwoZooms) {
  main->window->resize(1280, 600);
  main->window->show();
  GuiTestHost::RunPostedEvents();
  CZtSearchDisplay* graph = tab->Graph();
  ASSERT_NE(graph, nullptr);
  ASSERT_GT(graph->width(), 1100);
  // Taken once, so the recordings and the expected positions are measured from the same instant.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // Offsets in seconds from now: -90000 to -79200 is from 25 to 22 hours ago, -7200 to -6900 a
  // five-minute alarm, and -5400 to -5280 a manual stretch of two minutes.
  const struct {
    qint64 from, to;
    RECORDTYPE type;
    MEDIA::DELETION_PRIORITY priority;
  } recordings[] = {{-90000, -79200, CONTINUOUS, MEDIA::MEDIUM},
                    {-14400, -10800, CONTINUOUS, MEDIA::LOCK},
                    {-7200, -6900, ALARM, MEDIA::MEDIUM},
                    {-5400, -5280, MANUAL, MEDIA::MEDIUM},
                    {-3600, 0, CONTINUOUS, MEDIA::MEDIUM}};
  CZtSearchData* data = graph->GetData();
  for (const auto& r : recordings) {
    QDateTime from = now.addSecs(r.from);
    QDateTime to = now.addSecs(r.to);
    auto* interval = new CInterval(from, to);
    interval->SetType(r.type);
    interval->SetDeletionPriority(r.priority);
    data->AddRecordInterval(interval);
  }
  data->updateSearchResults(true, 5);
  const auto drawnAtTheirTimes = [&](const char* view) {
    SCOPED_TRACE(view);
    // Draws anew for the present scale, so the second pass does not look at the picture of the
    // first.
    graph->RenderBackBuffer();
    const QImage image = graph->BackBuffer().toImage();
    // Where the view puts an instant, from its start and scale alone.
    const QDateTime start = graph->getDisplayStartTime();
    // Milliseconds since the left edge divided by milliseconds per pixel: at 60000 per pixel, a
    // recording that starts one hour after the edge belongs at x 60.
    const auto x = [&](qint64 offset) { return start.msecsTo(now.addSecs(offset)) / graph->MSecPerPx(); };
    const int rowHeight = graph->RowHeight();
    // Keeps a quarter of the row's height at one pixel or more, so the sampled line lies inside
    // the row.
    ASSERT_GT(rowHeight, 4);
    int shown = 0;
    for (const auto& r : recordings) {
      const qint64 left = x(r.from);
      const qint64 right = x(r.to);
      // A recording outside the view, or with less than about ten pixels of it at an edge, is
      // passed over; zooming in pushes older ones out.
      if (right < 10 || left > graph->width() - 10) continue;
      ++shown;
      // Above the middle, clear of a locked recording's bracket.
      const int y = 34 + r.type * rowHeight + rowHeight / 4;
      const QColor colour = CSearchCommon::getRecordTypeColor(r.type);
      // The middle of the recording has the colour of its type. The sample six pixels before its
      // start must not, so a bar drawn too wide or shifted to the left is caught.
      EXPECT_EQ(image.pixelColor(static_cast<int>((left + right) / 2), y).name(), colour.name())
          << "the recording from " << r.from << " s to " << r.to << " s, at x " << left << " to " << right;
      if (left > 15)
        EXPECT_NE(image.pixelColor(static_cast<int>(left) - 6, y).name(), colour.name())
            << "before the recording from " << r.from;
    }
    // Without this a view that passed over the recordings would succeed with nothing compared.
    EXPECT_GE(shown, 4);
  };
  drawnAtTheirTimes("the results' view");
  const int coarse = graph->MSecPerPx();
  for (int click = 0; click < 2; ++click) Form<QPushButton>("BtnZoomIn")->click();
  // Two clicks must bring the scale below half, otherwise the second pass would test nearly the
  // same picture again.
  ASSERT_LT(graph->MSecPerPx(), coarse / 2);
  drawnAtTheirTimes("two zooms in");
}

TEST_F(SearchGraphTabTest, TheZoomButtonsStopAtYearsAndSeconds) {
  // Years are the coarsest scale, so there is no zooming out from them, and seconds the finest, so
  // there is no zooming in. The scales in between leave both buttons enabled.
  const struct {
    TIMESCALE scale;
    bool out, in;
  } cases[] = {{TIMESCALE_YEARS, false, true},
               {TIMESCALE_MONTHS, true, true},
               {TIMESCALE_MINUTES, true, true},
               {TIMESCALE_SECONDS, true, false}};
  for (const auto& c : cases) {
    tab->UpdateZoomButtons(c.scale);
    EXPECT_EQ(Form<QPushButton>("BtnZoomOut")->isEnabled(), c.out) << c.scale;
    EXPECT_EQ(Form<QPushButton>("BtnZoomIn")->isEnabled(), c.in) << c.scale;
  }
}

// Shown and raised unless the main window is full screen or the operator closed the docked dock.
TEST_F(SearchGraphTabTest, AQuickSearchBringsTheDockForwardUnlessFullScreenOrClosedDocked) {
  // In the second row the operator closed a docked dock, and it stays closed; the third brings a
  // floating one back. In full screen a hidden dock stays hidden, but the last row shows that a
  // visible one is not taken away.
  const struct {
    bool fullScreen, floating, hidden;
    bool shown;
  } cases[] = {{false, false, false, true},
               {false, false, true, false},
               {false, true, true, true},
               {true, true, true, false},
               {true, false, false, true}};
  for (const auto& c : cases) {
    // The window replaced on the next line takes the previous graph with it, and that graph may
    // still be searching.
    graphtest::EndQuery(tab->Graph());
    main = std::make_unique<graphtest::MainWindow>();
    Build();
    main->window->show();
    if (c.fullScreen) main->window->setWindowState(Qt::WindowFullScreen);
    main->dock->setFloating(c.floating);
    main->dock->setVisible(!c.hidden);
    // The camera is listed anew in each row, so the former entry with the same identifier goes
    // first.
    graphtest::ClearDevices();
    tab->StartQuickSearch(Camera(graphtest::kSearchable, 7));
    EXPECT_EQ(Shown(), QLatin1String(graphtest::kSearchable)) << "searched in every case";
    EXPECT_EQ(main->dock->isVisible(), c.shown) << c.fullScreen << c.floating << c.hidden;
  }
}

TEST_F(SearchGraphTabTest, OnlyRecorderListsAnnounceTheirRecordersThatAreNotDeleted) {
  graphtest::List<COnlineNVRDeviceObj>("uuid:nvr-1", "NVR", "Recorder 1");
  graphtest::List<COnlineNVRDeviceObj>("uuid:nvr-2", "NVR", "Recorder 2", DS_DELETED);
  Camera(graphtest::kSearchable, 7);
  CZtSearchData* data = tab->Graph()->GetData();
  // Counted through the iterator: the list getter loads the store's recorders into an empty list.
  const auto known = [data] {
    std::vector<QString> udns;
    ZtPtrListIterator<COnlineDeviceObj> it = data->GetNVRListIterator();
    for (COnlineDeviceObj* d = it.toFirst(); d != nullptr; d = ++it) udns.push_back(d->GetUdn());
    return udns;
  };
  // A changed camera list is no news for the recorders, so the data still knows none.
  tab->DeviceListUpdated(ZT_CAMERA_TYPE);
  EXPECT_TRUE(known().empty());
  tab->DeviceListUpdated(ZT_NVR_TYPE);
  EXPECT_EQ(known(), std::vector<QString>{QStringLiteral("uuid:nvr-1")});
  tab->DeviceListUpdated(ZT_ALL_TYPES);
  // The live recorder is announced once more and listed a second time, as the data does not merge
  // the two. The deleted one stays out of it.
  EXPECT_EQ(known().size(), 2u);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone";
  COnlineDeviceObj* recorder = CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:nvr-1"));
  // The new state is set before either notice, so what differs between the two is the kind of
  // change they report.
  recorder->SetState(OFFLINE);
  tab->DeviceModified(recorder, MODIFIED_DM);
  EXPECT_EQ(known().size(), 2u) << "only a state change counts";
  tab->DeviceModified(recorder, MODIFIED_STATE_DM);
  // The notice takes out one entry of the two, not both.
  EXPECT_EQ(known().size(), 1u) << "offline: taken out";
}

TEST_F(SearchGraphTabTest, HidingTheFormLeavesTheDockAndTheKeyboardInTheClassicStyle) {
  tab->HideDlg();
  // The form alone is hidden: the dock around it stays as it was, and ShowDlg() brings the form
  // back. The close button has the same effect as HideDlg().
  EXPECT_TRUE(tab->Form()->isHidden());
  EXPECT_FALSE(main->dock->isHidden());
  tab->ShowDlg();
  EXPECT_FALSE(tab->Form()->isHidden());
  Form<QPushButton>("closeButton")->click();
  EXPECT_TRUE(tab->Form()->isHidden());
}

}  // namespace
