// ToolbarTest.cpp: the toolbar's loading, pages, breadcrumb, key lights, actions and soft keys,
// through the factory and the plug-in's table, against recording stand-ins. The user and the console
// model are chosen per case (one process per case).
#include "GuiTesting/GuiTestHost.h"
#include "ConsoleKeyboardPath.h"
#include "System/DUIExportPlugin.h"
#include "System/DUIToolbar.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/GuiInputEvents.h"
#include "System/InfoBar.h"
#include "System/Utility.h"
#include "System/XAutoRepeat.h"
#include "ExportServiceStub.h"
#include "ViewServiceStubs.h"
#include "ZtTesting/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QMultiMap>
#include <QPixmap>
#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The trail is compared as a list of icon paths, oldest first. The home icon is the root that
// stays in place, and page 1 appends the video icon, so a trail of home then video means one step
// forward from the main page to the cameras.
constexpr const char* kHome = "Packages/Resources/DUI/TrailIcons/home.png";
constexpr const char* kVideo = "Packages/Resources/DUI/TrailIcons/video.png";
constexpr const char* kSysCfgSet =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SysCfgSet";
constexpr const char* kSysCfgGet =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SysCfgGet";

// "op" holds every right the toolbar asks for; "cfgget" only the system-configuration read right
// (which also grants the administration); "viewer" search and export but nothing else; "none" nothing;
// "positioner" only a camera's positioning, "logreader" only the system log's query.
std::string Script() {
  // These thirteen rights all go to number 23, the user "op". A right the toolbar newly asks for
  // has to be added here as well, or the button it guards disappears for "op" and the expected
  // captions and lights of the tests below change.
  const char* tokens[] = {"urn:schemas-varno-com#action#RelayArray#RelayArrayConfiguration#TriggerRelay",
                          "urn:schemas-varno-com#action#Relay#RelayControl#TriggerRelay",
                          "urn:schemas-varno-com#action#ScriptManager#ScriptControl#ExecuteScript",
                          "urn:schemas-varno-com#action#Camera#PositioningControl#SetPosition",
                          "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback",
                          "urn:schemas-varno-com#gui#RemoteUI#Export",
                          "urn:schemas-varno-com#action#SystemLogDevice#SystemLog#Query",
                          "urn:schemas-varno-com#action#Camera#MenuControl#EnterMenu",
                          "urn:schemas-varno-com#action#Camera#CameraConfiguration#SetConfiguration",
                          kSysCfgSet,
                          kSysCfgGet,
                          "urn:schemas-varno-com#gui#RemoteUI#MonitorWallConfiguration",
                          "urn:schemas-varno-com#action#Monitor#MonitorConfiguration#SetDummyConfiguration"};
  // The number ties the lines together: a credential line gives a user and password their number,
  // and grant lines give rights to that number. So "cfgget" is 24 and holds the one right granted
  // to 24. Number 26, "none", has no grant line at all. Each user has the password that Start logs
  // on with, and a new user needs an unused number.
  std::string s =
      "credential op secret 23 en\ncredential cfgget secret 24 en\ncredential viewer secret 25 en\n"
      "credential none secret 26 en\ncredential positioner secret 27 en\ncredential logreader secret 28 en\n";
  for (const char* t : tokens) s += std::string("grant 23 ") + t + "\n";
  s += std::string("grant 24 ") + kSysCfgGet + "\n";
  s += "grant 25 urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback\n";
  s += "grant 27 urn:schemas-varno-com#action#Camera#PositioningControl#SetPosition\n";
  s += "grant 28 urn:schemas-varno-com#action#SystemLogDevice#SystemLog#Query\n";
  return s;
}

// Prepares the process and logs the user on, returning false at the first step that fails. The
// script path and the product are put into the environment before the application and the factory
// come up, so whatever they read at start sees this case's values. It can run twice in one
// process: the last test calls it itself and then again through Open.
bool Start(const char* user, const char* product) {
  // Static, so the directory is made once and lives until the process ends; the script file stays
  // readable after this function returns, and a second call writes into the same directory.
  static zttest::TempDir dir("toolbar");
  const std::string script = dir.Write("script", Script());
  if (chmod(script.c_str(), 0600) != 0) return false;
  // NOLINTBEGIN(concurrency-mt-unsafe): set before the test starts any thread
  setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
  // A null product stands for the console model. The variable is then removed rather than left
  // alone, because a value inherited from the caller's shell would otherwise choose another model.
  if (product != nullptr)
    setenv("VARNO_PRODUCT", product, 1);
  else
    unsetenv("VARNO_PRODUCT");
  // NOLINTEND(concurrency-mt-unsafe)
  if (!GuiTestHost::EnsureApp()) return false;
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_TOOLBAR_CATALOGUE))) return false;
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();
  CUtility::SetRunningFlag();
  // The logon is the last step and its result is the function's result, so Open goes on to make
  // the toolbar only when the user's rights are in place.
  return CDataStore::Instance()->LogonUser(QString::fromLatin1(user), QStringLiteral("secret"));
}

// Tests change this value and the fixture function below hands it out. That function has C linkage
// and default visibility so that a separately loaded library can find it by its plain name. The
// test that sets it to 1 puts it back to 0 at its end.
int g_hidMode = 0;

// The fixtures hold widgets of their own: the application comes before the first of them.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  // The result is not looked at here, since Start repeats the call and stops the case with the
  // host's reason when no application can be made.
  void SetUp() override { GuiTestHost::EnsureApp(); }
};
// NOLINTNEXTLINE(cert-err58-cpp): gtest owns the environment from here
::testing::Environment* const g_application = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

// The recording input-device manager's mode: 1 UI, else raw.
extern "C" __attribute__((visibility("default"))) int GuiFixtureHidMode() { return g_hidMode; }

namespace {

/// The toolbar made and initialised as the main window does, with its dialog and stack.
class ToolbarFixture : public ::testing::Test {
 protected:
  // The checks here are fatal, but a fatal check leaves this function and not the test that called
  // it. A caller that must not continue after a failed start wraps the call in
  // ASSERT_NO_FATAL_FAILURE, as the model rights test does.
  void Open(const char* user, const char* product = nullptr) {
    ASSERT_TRUE(Start(user, product)) << GuiTestHost::SkipReason().toStdString();
    // The name is part of expected results: the recorder's F2 probe on page 1 waits for
    // "msgbox:parent MainWindow", so renaming the window breaks that row.
    m_main.setObjectName(QStringLiteral("MainWindow"));
    CUtility::SetMainWidget(&m_main);
    IZtPlugin* p = nullptr;
    ASSERT_EQ(CFactory::Instance()->CreatePluginByName("DUIToolbar", &p), 1);
    m_toolbar = static_cast<CDUIToolbarPlugin*>(p);
    m_toolbar->Initialize(nullptr, nullptr);
    // With the waits skipped, slots that pause before acting run straight through. The logout key
    // test switches the waits on again for its own press, because there the pause is what it
    // examines.
    Invoke("SkipWaitsForTests", Q_ARG(bool, true));
    // The dialog is found by its object name among the top-level widgets. That list also contains
    // hidden windows, which matters because the dialog is not yet visible after Initialize.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("DUIToolbar")) m_dialog = qobject_cast<QDialog*>(w);
    }
    ASSERT_NE(m_dialog, nullptr);
    m_stack = m_dialog->findChild<QStackedWidget*>(QStringLiteral("toolbarWidgetStack"));
    ASSERT_NE(m_stack, nullptr);
    // Discards what the start itself recorded, such as light changes, so that the first Events or
    // Lights of a test reports the test's own calls.
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    // The pointer is null when Open failed early or when a test has released the toolbar itself,
    // and then there is nothing to release. The main widget is cleared afterwards because the
    // window is a member of this fixture and is destroyed right after the tear-down, which would
    // leave the shared pointer dangling.
    if (m_toolbar != nullptr) m_toolbar->Release(-1);
    CUtility::SetMainWidget(nullptr);
  }
  // Calls a slot of the plug-in by name through Qt's meta-object, so the tests need no access to
  // the slot in C++. The direct connection runs it before the call returns, and its effects can be
  // checked on the next line. A misspelt name or an argument type that does not match the slot is
  // found at run time and reported with the name.
  template <class... Args>
  void Invoke(const char* method, Args... args) {
    ASSERT_TRUE(QMetaObject::invokeMethod(m_toolbar, method, Qt::DirectConnection, args...)) << method;
  }
  int Page() {
    // Starts at -1, a value no real page has, so a failed call cannot pass for the home page.
    int page = -1;
    EXPECT_TRUE(
        QMetaObject::invokeMethod(m_toolbar, "CurrentPage", Qt::DirectConnection, Q_RETURN_ARG(int, page)));
    return page;
  }
  QStringList Trail() {
    QStringList trail;
    EXPECT_TRUE(QMetaObject::invokeMethod(m_toolbar, "Trail", Qt::DirectConnection,
                                          Q_RETURN_ARG(QStringList, trail)));
    return trail;
  }
  bool Flag(const char* name) {
    // A failed call yields false besides the recorded failure, so a check that expects false
    // should be read together with that message.
    bool value = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(m_toolbar, name, Qt::DirectConnection, Q_RETURN_ARG(bool, value)));
    return value;
  }
  // Returns null for a name the loaded form does not have, while Offered below uses the result at
  // once; a name passed there must exist in the model's form. Offered asks isHidden because
  // isVisible would be false for each button as long as the dialog itself is not shown.
  QWidget* W(const char* name) const { return m_dialog->findChild<QWidget*>(QString::fromLatin1(name)); }
  /// Hidden by the wiring: visible to the dialog means not explicitly hidden.
  bool Offered(const char* name) const { return !W(name)->isHidden(); }
  /// The four soft-key colours of the last light change ("-" when a key was not set).
  static QString Lights() {
    // Each place belongs to one key, F1 to F4. Later events overwrite earlier ones, so after
    // several page changes the result describes the last one. "hid:SetLightOn 1000032 2" matches
    // the prefix for f = 2 (Qt::Key_F1 is 1000030 in hexadecimal) and puts "2" in the third place.
    QStringList colours{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
    bool any = false;
    for (const QString& e : GuiTestHost::TakeEvents()) {
      for (int f = 0; f < 4; ++f) {
        const QString prefix = QStringLiteral("hid:SetLightOn %1 ").arg(Qt::Key_F1 + f, 0, 16);
        if (e.startsWith(prefix)) {
          colours[f] = e.mid(prefix.size());
          any = true;
        }
      }
    }
    // An empty string means that no light was touched, which is a different result from "0,0,0,0",
    // where four keys were set dark.
    return any ? colours.join(QLatin1Char(',')) : QString();
  }
  // Takes the whole record and keeps the entries with the prefix; the others are gone afterwards.
  // To examine two kinds of events from one action, take the record once and sort it out, as
  // Outcome does.
  static QStringList Events(const QString& prefix) {
    QStringList kept;
    for (const QString& e : GuiTestHost::TakeEvents()) {
      if (e.startsWith(prefix)) kept << e;
    }
    return kept;
  }

  /// The soft keys the captions of the page's offered buttons name ("Scripts (F1)"): key number to
  /// the buttons that name it. Every key a caption names counts, so a caption naming two keys
  /// ("Iris (F3) (F4)") shows as two.
  QMultiMap<int, QString> NamedKeys(int page) const {
    // The map orders its entries by key number, so the expected text lists F1 before F2 however
    // the form arranges its buttons. Two buttons naming the same key both stay in the map and
    // appear as a repeated key in that text.
    QMultiMap<int, QString> keys;
    static const QRegularExpression kKey(QStringLiteral("\\(F([1-4])\\)"));
    for (const QAbstractButton* b : m_stack->widget(page)->findChildren<QAbstractButton*>()) {
      // Buttons that the rights, the model or the lens state have hidden are passed over, so the
      // result depends on the state at the moment of the call and must be taken before any press
      // changes it.
      if (b->isHidden()) continue;
      for (QRegularExpressionMatchIterator it = kKey.globalMatch(b->text()); it.hasNext();)
        keys.insert(it.next().captured(1).toInt(), b->objectName());
    }
    return keys;
  }
  /// The page's offered buttons whose captions name no key, in the form's order, but for the help,
  /// back and logout buttons that every page has.
  QStringList ShownWithoutKey(int page) const {
    QStringList names;
    static const QRegularExpression kKey(QStringLiteral("\\(F[1-4]\\)"));
    // Matches the end of the object name, so one pattern covers the back buttons of the different
    // pages, for example camerasBackBtn and CameraSetupBackBtn.
    static const QRegularExpression kCommon(QStringLiteral("(HelpBtn|BackBtn|mainMenuCloseBtn)$"));
    for (const QAbstractButton* b : m_stack->widget(page)->findChildren<QAbstractButton*>()) {
      if (!b->isHidden() && !kKey.match(b->text()).hasMatch() && !kCommon.match(b->objectName()).hasMatch())
        names << b->objectName();
    }
    return names;
  }
  /// What a press does on the page: the toolbar's calls of the options and the message boxes, then
  /// the page left shown and the widget the press focused.
  QStringList Outcome(int page, const std::function<void()>& press) {
    // The toolbar is shown first because a key can act differently on a hidden one: on the
    // console, F1 then goes to the home page before it presses anything. Starting each call from
    // the same state is what makes a click and a key press comparable.
    m_toolbar->ShowDlg();
    Invoke("GoToPageForTests", Q_ARG(int, page), Q_ARG(bool, true));
    // The focus is removed and the record emptied after the page change and before the press. A
    // focus or a call found afterwards therefore comes from the press and not from entering the
    // page.
    if (QWidget* focused = m_dialog->focusWidget()) focused->clearFocus();
    GuiTestHost::TakeEvents();
    press();
    QStringList calls;
    for (const QString& e : GuiTestHost::TakeEvents()) {
      // Light changes and other keyboard entries are left out. Which page they follow from is
      // already covered by the page number, and the light values have tests of their own.
      if (e.startsWith(QLatin1String("options:")) || e.startsWith(QLatin1String("msgbox:"))) calls << e;
    }
    // The page is always present, so a press without effect still gives a result, for example
    // "page 4". A console F4 there gives "options:ShowPTZDefSettingsDlg page 4".
    calls << QStringLiteral("page %1").arg(Page());
    if (const QWidget* focused = m_dialog->focusWidget())
      calls << QStringLiteral("focus ") + focused->objectName();
    // Returns to the home page as a step back, so the icon that the forward step added does not
    // pile up over the many calls of one test.
    Invoke("GoToPageForTests", Q_ARG(int, 0), Q_ARG(bool, false));
    return calls;
  }
  /// The page's shown buttons name the keys of `expected` in their captions ("F1 runMacrosBtn F2
  /// relayBtn", then after "; " the buttons shown without a key), each key once, and each named key
  /// does what a click on its button does. A button of `unwired`, which the wiring leaves
  /// unconnected, names the key that still reaches its slot; its click does nothing.
  void ExpectEachNamedKeyPressesItsButton(int page, const std::string& expected,
                                          const QStringList& unwired = {}) {
    // Taken once, before the first press. The loops below walk this copy while the presses change
    // pages and focus, so the set of keys under test stays that of the untouched page.
    const QMultiMap<int, QString> named = NamedKeys(page);
    QStringList shown;
    for (auto it = named.cbegin(); it != named.cend(); ++it)
      shown << QStringLiteral("F%1 %2").arg(it.key()).arg(it.value());
    QString all = shown.join(QLatin1Char(' '));
    const QStringList keyless = ShownWithoutKey(page);
    // The semicolon part appears only when there are unkeyed buttons. Page 3 of the recorder gives
    // "F1 QuickSearchBtn F2 EnhancedSearchBtn F3 captureStillBtn; sysLogBtn", while page 3 of the
    // console has no semicolon because sysLogBtn names F4 there.
    if (!keyless.isEmpty()) all += QStringLiteral("; ") + keyless.join(QLatin1Char(' '));
    EXPECT_EQ(all.toStdString(), expected) << "page " << page;
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
      SCOPED_TRACE("page " + std::to_string(page) + " " + it.value().toStdString());
      auto* button = m_dialog->findChild<QAbstractButton*>(it.value());
      ASSERT_NE(button, nullptr);
      // Qt numbers the function keys consecutively, so caption number 3 becomes Key_F1 + 2, which
      // is F3.
      const int key = Qt::Key_F1 + it.key() - 1;
      // The click is the reference and the key press must produce the same calls, page and focus.
      // The two run through separate Outcome calls, so neither sees what the other left behind.
      const QStringList clicked = Outcome(page, [&] { button->click(); });
      // A click on such a button must leave nothing but the page number, with no call and no
      // focus. There is then nothing to compare the key with, so the key's real effect is stated
      // by hand in the probes of the model table.
      if (unwired.contains(it.value())) {
        EXPECT_EQ(clicked, QStringList{QStringLiteral("page %1").arg(page)});
        continue;
      }
      const QStringList pressed = Outcome(page, [&] { m_toolbar->ActivateKeyPress(key); });
      EXPECT_EQ(pressed.join(QLatin1Char(' ')).toStdString(), clicked.join(QLatin1Char(' ')).toStdString());
    }
    // A key that no shown caption names does nothing on the page: a row of the key table that holds
    // on another model, page or lens state only must not reach this one.
    const QStringList idle = Outcome(page, [] {});
    for (int f = 1; f <= 4; ++f) {
      if (named.contains(f)) continue;
      SCOPED_TRACE("page " + std::to_string(page) + " unnamed F" + std::to_string(f));
      const QStringList pressed = Outcome(page, [&] { m_toolbar->ActivateKeyPress(Qt::Key_F1 + f - 1); });
      EXPECT_EQ(pressed.join(QLatin1Char(' ')).toStdString(), idle.join(QLatin1Char(' ')).toStdString());
    }
  }

  // The window is held by value and needs the application before the fixture is constructed. The
  // three pointers below are borrowed and stay null until Open has reached their step.
  QMainWindow m_main;
  CDUIToolbarPlugin* m_toolbar = nullptr;
  QDialog* m_dialog = nullptr;
  QStackedWidget* m_stack = nullptr;
};

/// Records the Tab presses a widget receives ("Tab", "Shift+Tab").
class TabSpy : public QObject {
 public:
  // Returns false so that the key goes on to its normal handling; a spy that consumed it would
  // stop the focus movement the tests also check. Qt calls the filter installed last first, so a
  // spy added after Open sees the key before the filters that were there already.
  bool eventFilter(QObject* /*object*/, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Tab)
        tabs << (key->modifiers() == Qt::ShiftModifier ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab"));
    }
    return false;
  }
  QStringList tabs;
};

using toolbarView = ToolbarFixture;
using toolbarPages = ToolbarFixture;
using toolbarActions = ToolbarFixture;
using toolbarKeys = ToolbarFixture;

// ---- The view service ----

TEST_F(toolbarView, InitializeBuildsAHiddenToolbarWithTheHomeTrailAndTheFocusOnTheFirstButton) {
  // The dialog is hidden here, so the focus check uses the dialog's own focusWidget, which names
  // the child that would take the focus. The auto-repeat request follows the toolbar's state: 1
  // while it is hidden and 0 once ShowDlg has run.
  Open("op");
  QString form;
  ASSERT_TRUE(
      QMetaObject::invokeMethod(m_toolbar, "FormFile", Qt::DirectConnection, Q_RETURN_ARG(QString, form)));
  EXPECT_EQ(form, QLatin1String("fDUI_Toolbar.ui"));
  EXPECT_FALSE(m_dialog->isVisible());
  EXPECT_TRUE(Flag("HideToolbarFlag"));
  EXPECT_EQ(Trail(), QStringList{QLatin1String(kHome)});
  EXPECT_EQ(m_dialog->focusWidget(), W("CtrlCamBtn"));
  EXPECT_EQ(x11AutoRepeatRequested(), 1);
  m_toolbar->ShowDlg();
  EXPECT_FALSE(Flag("HideToolbarFlag"));
  EXPECT_EQ(m_stack->currentIndex(), 0);
  EXPECT_EQ(x11AutoRepeatRequested(), 0) << "shown: auto-repeat off";
}

TEST_F(toolbarView, TheRecorderModelLoadsTheRecorderForm) {
  Open("op", "RDX2200");
  QString form;
  ASSERT_TRUE(
      QMetaObject::invokeMethod(m_toolbar, "FormFile", Qt::DirectConnection, Q_RETURN_ARG(QString, form)));
  EXPECT_EQ(form, QLatin1String("fDVR1_Toolbar.ui"));
  EXPECT_EQ(m_dialog->windowTitle(), QLatin1String("Recorder toolbar"));
}

TEST_F(toolbarView, ShowingAgainShowsThePageLeftWithTheTrailUntouched) {
  Open("op");
  m_toolbar->ShowDlg();
  // The setup slot leads to page 4 and appends one icon, so the trail has two entries before the
  // toolbar is hidden. The same page and the same two entries must be there after it is shown
  // again.
  Invoke("CtrlSetupBtnSlot");
  ASSERT_EQ(Page(), 4);
  m_toolbar->HideDlg();
  EXPECT_EQ(x11AutoRepeatRequested(), 1);
  // Empties the record of the light changes that the move to page 4 caused. Only then does an
  // empty Lights after ShowDlg prove that showing by itself sets none.
  GuiTestHost::TakeEvents();
  m_toolbar->ShowDlg();
  EXPECT_EQ(m_stack->currentIndex(), 4);
  EXPECT_EQ(Trail().size(), 2);
  EXPECT_EQ(Lights(), QString()) << "showing sets no key light";
}

TEST_F(toolbarView, ToggleHidesAShownToolbarAndGivesTheFocusToTheMainWidget) {
  Open("op");
  m_toolbar->ToogleVisibility();
  EXPECT_FALSE(Flag("HideToolbarFlag")) << "a hidden toolbar is shown";
  m_dialog->show();  // the animation's end
  m_toolbar->ToogleVisibility();
  EXPECT_TRUE(Flag("HideToolbarFlag"));
  EXPECT_EQ(x11AutoRepeatRequested(), 1);
}

TEST_F(toolbarView, MessagesAreTitledOstrelAndExitClosesTheDialogWithAutoRepeatOn) {
  Open("op");
  m_toolbar->DisplayTxtMessage(QStringLiteral("abc"));
  // One box leaves two entries, the parent first and then title and text separated by a bar. Tests
  // that care only about the text choose a prefix that skips the parent entry.
  EXPECT_EQ(Events(QStringLiteral("msgbox:")),
            QStringList({QStringLiteral("msgbox:parent -"), QStringLiteral("msgbox:Ostrel|abc")}));
  m_toolbar->ShowDlg();
  m_dialog->show();
  m_toolbar->ExitMainWindow(&m_main);
  EXPECT_FALSE(m_dialog->isVisible());
  EXPECT_EQ(x11AutoRepeatRequested(), 1);
}

// ---- Pages and navigation ----

TEST_F(toolbarPages, ForwardAppendsOneIconBackRemovesItAndTheTrailIsPaintedAtItsPositions) {
  Open("op");
  Invoke("GoToPageForTests", Q_ARG(int, 1), Q_ARG(bool, true));
  EXPECT_EQ(Trail(), QStringList({QLatin1String(kHome), QLatin1String(kVideo)}));
  Invoke("GoToPageForTests", Q_ARG(int, 1), Q_ARG(bool, true));
  EXPECT_EQ(Trail().size(), 2) << "the same page again appends nothing";
  EXPECT_EQ(Lights(), QStringLiteral("6,3,2,1")) << "the lights are computed again";
  auto* frame = m_dialog->findChild<QFrame*>(QStringLiteral("trailFrame1"));
  ASSERT_NE(frame, nullptr);
  // The frame is made large enough for what is sampled: the second icon covers x from 50 to 81 and
  // y from 2 to 33, inside 200 by 36, and the empty third place at x = 90 is inside too.
  frame->resize(200, 36);
  const QImage painted = frame->grab().toImage();
  // The generated icons are 32 pixels square with a dark two-pixel edge.
  EXPECT_EQ(painted.pixelColor(10, 2), QColor(20, 20, 20)) << "home's corner at 10, 2";
  EXPECT_EQ(painted.pixelColor(50, 2), QColor(20, 20, 20)) << "cameras' corner at 50, 2";
  // The pixels directly left of and above the second icon must not have the edge colour. Together
  // with the corner itself they fix the position exactly; an icon one pixel off would fail one of
  // the three checks.
  EXPECT_NE(painted.pixelColor(49, 2), QColor(20, 20, 20));
  EXPECT_NE(painted.pixelColor(50, 1), QColor(20, 20, 20));
  // Five pixels in from the corner is past the two-pixel edge, so this reads the icon's fill, and
  // the fill tells the home icon from the cameras icon.
  EXPECT_EQ(painted.pixelColor(10 + 5, 2 + 5), QColor(230, 230, 230)) << "home at x = 10";
  EXPECT_EQ(painted.pixelColor(50 + 5, 2 + 5), QColor(80, 160, 255)) << "cameras at x = 50";
  EXPECT_NE(painted.pixelColor(90 + 5, 2 + 5), QColor(80, 160, 255)) << "nothing after the trail";
  m_toolbar->GoBackOnePage();
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(Trail(), QStringList{QLatin1String(kHome)});
  m_toolbar->GoBackOnePage();
  EXPECT_EQ(Trail(), QStringList{QLatin1String(kHome)}) << "the last icon stays";
  EXPECT_EQ(Lights(), QStringLiteral("6,3,2,1"));
}

TEST_F(toolbarPages, GoingBackNeverRemovesTheLastIcon) {
  Open("op");
  Invoke("GoToPageForTests", Q_ARG(int, 1), Q_ARG(bool, true));
  Invoke("GoToPageForTests", Q_ARG(int, 7), Q_ARG(bool, true));
  ASSERT_EQ(Trail().size(), 3);
  // The last argument decides what happens to the trail, not the page number. Three icons become
  // two with this call and one with the next, although that one goes to page 1, whose icon is not
  // put back. The third step back finds a single icon and leaves it.
  Invoke("GoToPageForTests", Q_ARG(int, 0), Q_ARG(bool, false));
  Invoke("GoToPageForTests", Q_ARG(int, 1), Q_ARG(bool, false));
  EXPECT_EQ(Trail(), QStringList{QLatin1String(kHome)});
  Invoke("GoToPageForTests", Q_ARG(int, 0), Q_ARG(bool, false));
  EXPECT_EQ(Trail(), QStringList{QLatin1String(kHome)}) << "a single icon stays";
  EXPECT_EQ(Page(), 0);
}

TEST_F(toolbarPages, BackGoesToEachPagesParent) {
  Open("op");
  // Indexed by page number. Page 7 returns to the cameras on page 1, and pages 8 and 11 return to
  // the setup on page 4. The others return to the main page, and page 0 is its own parent.
  const int parents[12] = {0, 0, 0, 0, 0, 0, 0, 1, 4, 0, 0, 4};
  for (int page = 0; page < 12; ++page) {
    Invoke("GoToPageForTests", Q_ARG(int, page), Q_ARG(bool, true));
    m_toolbar->GoBackOnePage();
    EXPECT_EQ(Page(), parents[page]) << "from page " << page;
    // Each round starts again from the home page, so the result for one page does not depend on
    // the pages tried before it.
    Invoke("GoToPageForTests", Q_ARG(int, 0), Q_ARG(bool, false));
  }
}

TEST_F(toolbarPages, KeyLightsPerPageOnTheConsole) {
  Open("op");
  // The four numbers are the colours of F1 to F4, and 0 is a dark key. An empty string says that
  // the page changes no light at all, so the keys keep the colours they had.
  const struct {
    int page;
    const char* lights;
  } rows[] = {{0, "6,3,2,1"}, {1, "6,3,2,1"},  {3, "6,3,2,1"}, {4, "6,3,2,1"}, {6, "6,3,0,1"},
              {8, "6,3,0,0"}, {11, "6,3,0,0"}, {2, ""},        {5, ""},        {9, ""},
              {10, ""},       {12, ""},        {-1, ""}};
  for (const auto& r : rows) {
    Invoke("GoToPageForTests", Q_ARG(int, 0), Q_ARG(bool, false));
    // Going home sets the lights of page 0. They are dropped here, because otherwise a page that
    // sets none would appear to have home's "6,3,2,1".
    GuiTestHost::TakeEvents();
    // Out-of-range numbers still switch the stack's index request; only the lights matter here.
    Invoke("GoToPageForTests", Q_ARG(int, r.page), Q_ARG(bool, true));
    EXPECT_EQ(Lights(), QLatin1String(r.lights)) << "page " << r.page;
  }
  Invoke("GoToPageForTests", Q_ARG(int, 7), Q_ARG(bool, true));
  GuiTestHost::TakeEvents();
  // The first argument shows focus and iris, the second the polarity button. The lens state is set
  // first and the page entered again after it, and Lights reports the values of that last entry.
  // With both arguments false neither F3 nor F4 has a button, so both are dark.
  Invoke("DisplayIrisFocusPolarityForTests", Q_ARG(bool, false), Q_ARG(bool, true));
  Invoke("GoToPageForTests", Q_ARG(int, 7), Q_ARG(bool, true));
  EXPECT_EQ(Lights(), QStringLiteral("6,3,2,0")) << "polarity: F3 lit, F4 dark";
  Invoke("DisplayIrisFocusPolarityForTests", Q_ARG(bool, false), Q_ARG(bool, false));
  Invoke("GoToPageForTests", Q_ARG(int, 7), Q_ARG(bool, true));
  EXPECT_EQ(Lights(), QStringLiteral("6,3,0,0"));
}

// Every page of each model, for a user with every right: the buttons shown name in their captions
// the keys that press them, each key once; a key that presses nothing is named by no button. The
// probes press a key and tell what it did, where a click cannot (an unconnected button) or where
// the key is the page's own (the console's PTZ programs, the recorder's presets).
struct ModelSoftKeys {
  const char* product;  // none: the console
  // The position in the array is the page number, 0 to 11. Each text is compared as a whole, in
  // the form that ExpectEachNamedKeyPressesItsButton builds: keys in rising order with their
  // buttons, then after the semicolon the unkeyed buttons in form order.
  const char* pages[12];
  const char* polarityPage7;  // page 7 with the polarity button instead of focus and iris
  const char* unwired;        // shown unconnected: their keys reach their slots, as the probes tell
  // The key is a Qt key code, not the number in the caption. The outcome is the list from Outcome
  // joined by spaces: calls first, then the page, then the focused widget if there is one.
  struct Probe {
    int page;
    int key;
    const char* outcome;
  } probes[3];  // the first without an outcome ends them
};

// One row holds a model's complete expectation, so a change to the key table, a caption or a
// button's visibility usually needs the same change here. On page 7 of the console, F3 and F4
// press focus and iris, but with the polarity button shown F3 presses thermalBtn and F4 is named
// by nothing. An unwired name needs a probe, since its key is not compared with its click.
const ModelSoftKeys kModelSoftKeys[] = {
    {nullptr,
     {"F1 CtrlCamBtn F2 ActionsBtn F3 CtrlSearchBtn F4 SetupBtn",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one page, its unkeyed buttons after the ";"
      "F1 SelectCamBtn F2 CamSettingsBtn F3 camPropertiesBtn F4 ptzLockCtrlBtn; "
      "camPlaceHolder3Btn focusBtnDVR irisBtnDVR",
      "F1 SelectMonitorBtn F2 ScreenLayoutBtn",
      "F1 QuickSearchBtn F2 EnhancedSearchBtn F3 captureStillBtn F4 sysLogBtn",
      "F1 systemConfigBtn F2 monitorWallConfigBtn F3 monitorConfigBtn F4 ptzSettingsBtn",
      "F1 recordVideoBtn F3 stopRecordingBtn", "F1 runMacrosBtn F2 relayBtn F4 ptzProgramsBtn",
      "F1 camMenuBtn F2 motionBtn F3 focusBtn F4 irisBtn", "F1 dateTimeBtn F2 preferencesBtn",
      "F1 playBtn F2 pauseBtn F3 liveBtn",
      "F1 monitorWallAssignBtn F2 monitorWallResizeBtn F3 monitorWallImportBtn",
      "F1 monitorOverlaysBtn F2 monitorResolutionBtn"},
     "F1 camMenuBtn F2 motionBtn F3 thermalBtn",
     "ptzSettingsBtn",
     {{4, Qt::Key_F4, "options:ShowPTZDefSettingsDlg page 4"},
      {6, Qt::Key_F4, "options:ShowProgrammingOptionsDialog page 6"},
      {}}},
    {"RDX2200",
     {"F1 CtrlCamBtn F2 ActionsBtn F3 CtrlSearchBtn F4 SetupBtn",
      "F1 SelectCamBtn F2 CamSettingsBtn F3 focusBtnDVR F4 irisBtnDVR; camPropertiesBtn ptzLockCtrlBtn",
      "F1 SelectMonitorBtn F2 ScreenLayoutBtn",
      "F1 QuickSearchBtn F2 EnhancedSearchBtn F3 captureStillBtn; sysLogBtn",
      "F1 systemConfigBtn F2 monitorWallConfigBtn F3 monitorConfigBtn",
      "F1 recordVideoBtn F3 stopRecordingBtn", "F1 runMacrosBtn F2 relayBtn F3 presetsBtn F4 ExportBtn",
      "F1 camMenuBtn F2 motionBtn F3 irisBtn; focusBtn", "F1 dateTimeBtn F2 preferencesBtn",
      "F1 playBtn F2 pauseBtn F3 liveBtn",
      "F1 monitorWallAssignBtn F2 monitorWallResizeBtn F3 monitorWallImportBtn", "F1 monitorOverlaysBtn"},
     "F1 camMenuBtn F2 motionBtn; thermalBtn",
     "CamSettingsBtn",
     {{1, Qt::Key_F2,
       "msgbox:parent MainWindow msgbox:CAM_ERROR_TITLE|LMX_INFO_NONATIVEMENU_TEXT page 1 focus camMenuBtn"},
      {6, Qt::Key_F3, "options:ShowNumberEntryWindow 0 1 page 6 focus presetsBtn"},
      {4, Qt::Key_F4, "page 4"}}},
    {"EXN610R",
     {"F1 CtrlCamBtn F2 ActionsBtn F3 CtrlSearchBtn F4 SetupBtn",
      "F1 SelectCamBtn F2 CamSettingsBtn F3 focusBtnDVR F4 irisBtnDVR; camPropertiesBtn ptzLockCtrlBtn",
      "F1 SelectMonitorBtn F2 ScreenLayoutBtn",
      "F1 QuickSearchBtn F2 EnhancedSearchBtn F3 captureStillBtn; sysLogBtn",
      "F1 systemConfigBtn F2 monitorWallConfigBtn F3 monitorConfigBtn",
      "F1 recordVideoBtn F3 stopRecordingBtn", "F1 runMacrosBtn F2 relayBtn F3 presetsBtn F4 ExportBtn",
      "F1 camMenuBtn F2 motionBtn F3 irisBtn; focusBtn", "F1 dateTimeBtn F2 preferencesBtn",
      "F1 playBtn F2 pauseBtn F3 liveBtn",
      "F1 monitorWallAssignBtn F2 monitorWallResizeBtn F3 monitorWallImportBtn",
      "F1 monitorOverlaysBtn F2 monitorResolutionBtn"},
     "F1 camMenuBtn F2 motionBtn; thermalBtn",
     "CamSettingsBtn focusBtnDVR irisBtnDVR",
     {{1, Qt::Key_F2, "page 7 focus CameraSetupBackBtn"},
      {1, Qt::Key_F3, "page 1 focus focusBtn"},
      {6, Qt::Key_F4, "page 6"}}},
};

// GoogleTest finds this function by the type's namespace and uses it in failure messages. Without
// it the parameter would be printed as raw bytes.
void PrintTo(const ModelSoftKeys& model, std::ostream* out) {
  *out << (model.product != nullptr ? model.product : "LMX2600");
}

class toolbarSoftKeys : public ToolbarFixture, public ::testing::WithParamInterface<ModelSoftKeys> {};

// One toolbar goes through the twelve pages in turn, then page 7 again with the polarity button.
// This works because Outcome shows the toolbar anew and returns to the home page around each
// press.
TEST_P(toolbarSoftKeys, EachShownCaptionNamesTheKeyThatPressesItAndNoKeyTwice) {
  const ModelSoftKeys& model = GetParam();
  Open("op", model.product);
  const QStringList unwired = QString::fromLatin1(model.unwired).split(QLatin1Char(' '));
  for (int page = 0; page < 12; ++page) ExpectEachNamedKeyPressesItsButton(page, model.pages[page], unwired);
  Invoke("DisplayIrisFocusPolarityForTests", Q_ARG(bool, false), Q_ARG(bool, true));
  ExpectEachNamedKeyPressesItsButton(7, model.polarityPage7, unwired);
  // Brings focus and iris back before the probes run, so that their outcomes belong to the same
  // lens state as the main rows of the table.
  Invoke("DisplayIrisFocusPolarityForTests", Q_ARG(bool, true), Q_ARG(bool, false));
  for (const ModelSoftKeys::Probe& probe : model.probes) {
    if (probe.outcome == nullptr) break;
    SCOPED_TRACE("page " + std::to_string(probe.page) + " F" + std::to_string(probe.key - Qt::Key_F1 + 1));
    EXPECT_EQ(Outcome(probe.page, [&] { m_toolbar->ActivateKeyPress(probe.key); })
                  .join(QLatin1Char(' '))
                  .toStdString(),
              probe.outcome);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, toolbarSoftKeys, ::testing::ValuesIn(kModelSoftKeys),
                         [](const ::testing::TestParamInfo<ModelSoftKeys>& info) {
                           // The name becomes part of the test's name, where GoogleTest accepts
                           // letters, digits and underscores and wants each one to be unique. At
                           // most one row may therefore leave the product null.
                           return std::string(info.param.product != nullptr ? info.param.product : "LMX2600");
                         });

TEST_F(toolbarPages, TheReadRightAloneOffersSystemConfiguration) {
  Open("cfgget");
  EXPECT_TRUE(Offered("systemConfigBtn"));
  EXPECT_FALSE(Offered("monitorWallConfigBtn"));
  EXPECT_FALSE(Offered("monitorWallConfigLabel"));
  // Page 4 lights F1 alone, matching the one configuration button this user is offered. Page 8
  // still lights both of its keys, although the read right does not open their dialogs; that
  // refusal is tested with the actions.
  Invoke("GoToPageForTests", Q_ARG(int, 4), Q_ARG(bool, true));
  EXPECT_EQ(Lights(), QStringLiteral("6,0,0,0"));
  Invoke("GoToPageForTests", Q_ARG(int, 8), Q_ARG(bool, true));
  EXPECT_EQ(Lights(), QStringLiteral("6,3,0,0"));
}

TEST_F(toolbarPages, WithoutRightsTheTableHidesExactlyItsButtonsAndLabels) {
  Open("none");
  for (const char* hidden :
       {"ActionsBtn", "ActionsLabel", "CtrlSearchBtn", "searchLabel", "SetupBtn", "setupLabel",
        "CamSettingsBtn", "settingsLabel", "camPropertiesBtn", "camPropertiesLabel", "QuickSearchBtn",
        "captureStillBtn", "captureStillLabel", "sysLogBtn", "systemConfigBtn", "monitorConfigBtn",
        "runMacrosBtn", "relayBtn", "camMenuBtn", "focusBtn", "irisBtn", "thermalBtn", "thermalLabel",
        "ptzProgramsBtn", "ptzProgramsLabel", "monitorResolutionBtn",
        // Hidden whatever the rights, and on the console.
        "DisplayMapsBtn", "dspMapsLabel", "DisplayLogsBtn", "keyboardConfigBtn", "recordVideoAudioBtn",
        "presetsBtn", "presetsLabel", "ExportBtn", "exportVideoLabel"})
    EXPECT_FALSE(Offered(hidden)) << hidden;
  for (const char* left :
       {"CtrlCamBtn", "mainMenuCloseBtn", "SelectCamBtn", "ptzLockCtrlBtn", "ptzLockCtrlLabel",
        "camPlaceHolder3Btn", "ptzSettingsBtn", "motionBtn", "dateTimeBtn", "focusBtnDVR", "irisBtnDVR"})
    EXPECT_TRUE(Offered(left)) << left;
  QString saved;
  ASSERT_TRUE(QMetaObject::invokeMethod(m_toolbar, "SnapshotLabel", Qt::DirectConnection,
                                        Q_RETURN_ARG(QString, saved)));
  EXPECT_TRUE(saved.isEmpty()) << "no capture button, no saved caption";
  // Compare the same page for "cfgget", whose lights are "6,3,0,0". Without the read right F1 goes
  // dark, while F2 stays lit for this user too.
  Invoke("GoToPageForTests", Q_ARG(int, 8), Q_ARG(bool, true));
  EXPECT_EQ(Lights(), QStringLiteral("0,3,0,0"));
  Invoke("GoToPageForTests", Q_ARG(int, 6), Q_ARG(bool, true));
  EXPECT_EQ(Lights(), QStringLiteral("0,0,0,0"));
  Invoke("GoToPageForTests", Q_ARG(int, 11), Q_ARG(bool, true));
  EXPECT_EQ(Lights(), QStringLiteral("6,0,0,0"));
  // The keys reach the slots, which refuse without the rights.
  GuiTestHost::TakeEvents();
  // The slots are called directly, past the hidden buttons, as a soft key would reach them. The
  // empty list shows that the right is asked inside the slot and not only when the button is
  // hidden.
  Invoke("PtzProgramsBtnSlot");
  Invoke("MonitorResolutionBtnSlot");
  EXPECT_EQ(Events(QStringLiteral("options:")), QStringList());
}

TEST_F(toolbarPages, OtherConsolesFollowTheCaptionLabelsOnTheMainPage) {
  Open("viewer", "EXN610R");
  EXPECT_FALSE(Offered("camPlaceHolder3Btn")) << "hidden on every console but the LMX2600";
  EXPECT_FALSE(Offered("ActionsBtn"));
  EXPECT_TRUE(Offered("CtrlSearchBtn"));
  EXPECT_TRUE(Offered("CamSettingsBtn")) << "left alone on other consoles";
  // The way to page 1 and back makes the toolbar compute the home page's lights again. Lights
  // keeps the later values, so the result is home's: F2 and F4 are dark because the actions and
  // the setup are refused.
  Invoke("GoToPageForTests", Q_ARG(int, 1), Q_ARG(bool, true));
  Invoke("GoToPageForTests", Q_ARG(int, 0), Q_ARG(bool, false));
  EXPECT_EQ(Lights(), QStringLiteral("6,0,2,0")) << "actions and setup refused: their labels are hidden";
}

// The rights that offer a page are the model's: a camera's positioning opens the actions on the
// recorder alone; the system log's query, which the LMX2600 adds to the search's rights, opens the
// search on no other model. One toolbar to a case, as a process makes one.
struct ModelRight {
  const char* user;
  const char* product;
  const char* button;
  bool offered;
};
// User and product together form the test's name, so each pair may appear once. A second button
// for the same pair would need the button in the name as well.
const ModelRight kModelRights[] = {
    {"positioner", "RDX2200", "ActionsBtn", true},    {"positioner", nullptr, "ActionsBtn", false},
    {"positioner", "EXN610R", "ActionsBtn", false},   {"logreader", "RDX2200", "CtrlSearchBtn", false},
    {"logreader", "EXN610R", "CtrlSearchBtn", false},
};
class toolbarModelRights : public ToolbarFixture, public ::testing::WithParamInterface<ModelRight> {};

TEST_P(toolbarModelRights, APageIsOfferedByTheRightsOfTheModel) {
  const ModelRight& c = GetParam();
  // Stops the case when the start failed; otherwise the lookup of the button would go on with a
  // dialog that was never found.
  ASSERT_NO_FATAL_FAILURE(Open(c.user, c.product));
  ASSERT_NE(W(c.button), nullptr);
  EXPECT_EQ(Offered(c.button), c.offered);
}

INSTANTIATE_TEST_SUITE_P(Models, toolbarModelRights, ::testing::ValuesIn(kModelRights),
                         [](const ::testing::TestParamInfo<ModelRight>& info) {
                           return std::string(info.param.user) + "On" +
                                  (info.param.product != nullptr ? info.param.product : "LMX2600");
                         });

TEST_F(toolbarPages, TheSavedCaptureCaptionIsRestoredOnEveryEntryOfTheSearchPage) {
  Open("op");
  auto* label = m_dialog->findChild<QLabel*>(QStringLiteral("captureStillLabel"));
  ASSERT_NE(label, nullptr);
  // Read after Open, when the toolbar has already saved its copy. The label is then overwritten
  // twice, to show that the text comes back from the saved copy and that entering page 3 while it
  // is shown restores it as well.
  const QString caption = label->text();
  label->setText(QStringLiteral("changed"));
  Invoke("GoToPageForTests", Q_ARG(int, 3), Q_ARG(bool, true));
  EXPECT_EQ(label->text(), caption);
  label->setText(QStringLiteral("changed again"));
  Invoke("GoToPageForTests", Q_ARG(int, 3), Q_ARG(bool, true));
  EXPECT_EQ(label->text(), caption) << "also when page 3 is already shown";
}

// ---- Actions ----

TEST_F(toolbarActions, APressWhileAnotherActionRunsIsDropped) {
  Open("op");
  Invoke("HoldActionLockForTests", Q_ARG(bool, true));
  // The list mixes page changes, an options dialog, the help and the way back. While the lock is
  // held none of them may change the page or call the options.
  for (const char* slot :
       {"CtrlCamBtnSlot", "CtrlSetupBtnSlot", "DateTimeBtnSlot", "HelpBtnSlot", "BackBtnSlot"})
    Invoke(slot);
  Invoke("HoldActionLockForTests", Q_ARG(bool, false));
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(Events(QStringLiteral("options:")), QStringList());
  // The same slot as the first one above, now without the lock. That it works shows that the lock,
  // and not some other condition, stopped the earlier press.
  Invoke("CtrlCamBtnSlot");
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(m_dialog->focusWidget(), W("camerasBackBtn"));
}

TEST_F(toolbarActions, SettingsDialogsNeedTheSetRightAndTheOptionsAreCalledOnce) {
  Open("op");
  Invoke("DateTimeBtnSlot");
  Invoke("PreferencesSlot");
  Invoke("MonitorWallConfigBtnSlot");
  Invoke("PresetsBtnSlot");
  Invoke("HelpBtnSlot");
  // The record is read once, after the last call. Comparing the whole list checks the order too
  // and shows that no slot called the options a second time.
  EXPECT_EQ(Events(QStringLiteral("options:")),
            QStringList({QStringLiteral("options:ShowDateTimeDialog"),
                         QStringLiteral("options:ShowPreferencesDialog"),
                         QStringLiteral("options:ShowMonitorWallDialog"),
                         QStringLiteral("options:ShowNumberEntryWindow 0 1"),
                         QStringLiteral("options:ShowDVRHelpHelper")}));
  EXPECT_TRUE(Flag("HideToolbarFlag"));
}

TEST_F(toolbarActions, TheReadRightOpensTheSystemPageButNotItsSettingsDialogs) {
  Open("cfgget");
  m_toolbar->ShowDlg();
  Invoke("SystemConfigBtnSlot");
  EXPECT_EQ(Page(), 8);
  Invoke("DateTimeBtnSlot");
  Invoke("PreferencesSlot");
  // The same two dialogs are tried a second time by key: on page 8, F1 is the date and time and F2
  // the preferences. The refusal must hold on both ways in.
  m_toolbar->ActivateKeyPress(Qt::Key_F1);
  m_toolbar->ActivateKeyPress(Qt::Key_F2);
  EXPECT_EQ(Events(QStringLiteral("options:")), QStringList()) << "refused silently";
  EXPECT_EQ(Events(QStringLiteral("msgbox:")), QStringList());
}

// The device directory's "AdminPlugin" is not the administration: the system log button takes it as
// missing and leaves the toolbar shown.
TEST_F(toolbarActions, TheSystemLogButtonTakesAPlugInThatIsNotTheAdministrationAsMissing) {
  Open("op");
  m_toolbar->ShowDlg();
  ASSERT_FALSE(Flag("HideToolbarFlag"));
  Invoke("SysLogBtnSlot");
  EXPECT_FALSE(Flag("HideToolbarFlag"));
}

TEST_F(toolbarActions, ThePropertiesKeyAsksThePropertiesButtonsRight) {
  Open("viewer");
  EXPECT_FALSE(Offered("camPropertiesBtn"));
  m_toolbar->ShowDlg();
  Invoke("CtrlCamBtnSlot");
  ASSERT_EQ(Page(), 1);
  // On the console's cameras page F3 belongs to camPropertiesBtn, which this user is not offered.
  // No box may appear, not even the one about a missing camera, so the right has to be asked
  // before the camera is looked for.
  m_toolbar->ActivateKeyPress(Qt::Key_F3);
  EXPECT_EQ(Events(QStringLiteral("msgbox:")), QStringList())
      << "search playback alone does not open properties";
}

TEST_F(toolbarActions, PropertiesWithoutACameraSayThatNoneIsSelected) {
  Open("op");
  m_toolbar->ShowDlg();
  Invoke("CtrlCamBtnSlot");
  m_toolbar->ActivateKeyPress(Qt::Key_F3);
  EXPECT_EQ(Events(QStringLiteral("msgbox:")),
            QStringList({QStringLiteral("msgbox:parent camPropertiesBtn"),
                         QStringLiteral("msgbox:CAM_ERROR_TITLE|CAMERA_NOT_SELECTED")}));
}

TEST_F(toolbarActions, MonitorOverlaysHideTheDialogOnlyAndToggleShowsItAgain) {
  Open("op");
  m_toolbar->ShowDlg();
  m_dialog->show();
  Invoke("MonitorOverlaysBtnSlot");
  EXPECT_FALSE(m_dialog->isVisible());
  EXPECT_FALSE(Flag("HideToolbarFlag"));
  EXPECT_EQ(x11AutoRepeatRequested(), 0);
  EXPECT_EQ(Events(QStringLiteral("options:")),
            QStringList{QStringLiteral("options:ShowMonitorOverlaysDialog")});
  // The flag is false already, because the overlays hid the dialog alone. It stays false since the
  // toggle goes by the dialog's own visibility; a toggle that went by the flag would hide the
  // toolbar and turn it true.
  m_toolbar->ToogleVisibility();
  EXPECT_FALSE(Flag("HideToolbarFlag"));
}

TEST_F(toolbarActions, MessageButtonsAndTheConsolesExportButtonShowTheirFixedTexts) {
  Open("op");
  Invoke("DisplayMapsBtnSlot");
  Invoke("MonitorWallImportBtnSlot");
  Invoke("ExportBtnSlot");
  // The longer prefix holds the start of the title, which drops the parent entry of each box and
  // leaves one entry per press.
  EXPECT_EQ(Events(QStringLiteral("msgbox:Ostrel")),
            QStringList({QStringLiteral("msgbox:Ostrel|Display Maps Button"),
                         QStringLiteral("msgbox:Ostrel|Monitor Wall Import Button"),
                         QStringLiteral("msgbox:Ostrel|Export Button")}));
}

TEST_F(toolbarActions, LensButtonsShowFocusAndIrisOrThePolarityButton) {
  Open("op");
  // The two arguments work separately: the first controls focus and iris, the second the polarity
  // button, and each button's label follows its button.
  Invoke("DisplayIrisFocusPolarityForTests", Q_ARG(bool, false), Q_ARG(bool, true));
  EXPECT_TRUE(Offered("thermalBtn"));
  EXPECT_TRUE(Offered("thermalLabel"));
  EXPECT_FALSE(Offered("focusBtn"));
  EXPECT_FALSE(Offered("irisLabel"));
  Invoke("DisplayIrisFocusPolarityForTests", Q_ARG(bool, true), Q_ARG(bool, false));
  EXPECT_FALSE(Offered("thermalBtn"));
  EXPECT_TRUE(Offered("focusBtn"));
  EXPECT_TRUE(Offered("irisLabel"));
}

TEST_F(toolbarActions, StillCaptureWithoutATileReportsNoVideo) {
  Open("op");
  LMXInfoBar::constructInfoBar();
  Invoke("CaptureStillBtnSlot");
  const QList<LMXInfoBar::Entry> entries = LMXInfoBar::entries();
  ASSERT_EQ(entries.size(), 1);
  // Untranslated here: the key is the text.
  EXPECT_EQ(entries.first().text, QLatin1String("LMX_SNAPSHOT_FAILED_NO_VIDEO"));
  EXPECT_EQ(entries.first().type, LMXInfoBar::INFO_BAR_MESSAGE);
  EXPECT_EQ(entries.first().priority, 50);
  Invoke("HoldActionLockForTests", Q_ARG(bool, true));
  Invoke("HoldActionLockForTests", Q_ARG(bool, false));  // the slot unlocked
}

// A still is not taken while an export or a burn runs: either says so, and only neither looks for
// the tile's picture.
TEST_F(toolbarActions, StillCaptureWhileAnExportOrABurnRunsIsNotAllowed) {
  class Exporter : public ExportServiceStub {
   public:
    bool IsBurning() override { return burning; }
    bool IsExporting() override { return exporting; }
    bool CanBeginNewExport() override { return !burning && !exporting; }
    bool burning = false;
    bool exporting = false;
  } exporter;
  Open("op");
  CFactory::Instance()->ShareInstance("VSrvDUIExportPlugin", &exporter);
  LMXInfoBar::constructInfoBar();
  const struct {
    bool burning;
    bool exporting;
    const char* text;
  } cases[] = {{true, false, "EXPORT_NOT_ALLOWED"},
               {false, true, "EXPORT_NOT_ALLOWED"},
               {false, false, "LMX_SNAPSHOT_FAILED_NO_VIDEO"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    exporter.burning = c.burning;
    exporter.exporting = c.exporting;
    Invoke("CaptureStillBtnSlot");
    const QList<LMXInfoBar::Entry> entries = LMXInfoBar::entries();
    ASSERT_FALSE(entries.isEmpty());
    // The bar keeps the entries of the earlier cases, so the newest one is compared and not the
    // first.
    EXPECT_EQ(entries.last().text, QLatin1String(c.text));
  }
  // The factory was lent an object that lives on this function's stack. It is taken back before
  // the function ends, because the toolbar is released only later, in TearDown, when the object no
  // longer exists.
  CFactory::Instance()->WithdrawInstance(&exporter);
}

TEST_F(toolbarActions, LogoutConfirmedSetsTheExitCodeAndClosesTheMainWidget) {
  Open("op");
  m_main.show();
  m_toolbar->ShowDlg();
  Invoke("CloseBtnSlot");
  EXPECT_EQ(CDataStore::Instance()->GetExitCode(), 10);
  EXPECT_FALSE(m_main.isVisible());
  EXPECT_FALSE(m_dialog->isVisible());
  EXPECT_EQ(x11AutoRepeatRequested(), 1);
}

// The console began to close during the wait before the box: nobody is asked, and the logout's
// own end (its exit code, the main window closed) does not run over the closing's.
TEST_F(toolbarActions, LogoutAsksNothingOnceTheConsoleIsClosing) {
  Open("op");
  m_main.show();
  // Set to a known value first, so that the 0 expected at the end means that the logout, which
  // would set 10, did not run to its end.
  CDataStore::Instance()->SetExitCode(0);
  CUtility::SetClosingFlag();
  Invoke("CloseBtnSlot");
  // The flag is shared state outside the fixture. It is set back before the checks, so the
  // tear-down does not run as if the console were closing.
  CUtility::SetRunningFlag();
  EXPECT_EQ(Events(QStringLiteral("msgbox:")), QStringList());
  EXPECT_EQ(CDataStore::Instance()->GetExitCode(), 0);
  EXPECT_TRUE(m_main.isVisible());
}

// A key typed in the 2 s before the box asks belongs to the box: the main window, whose keys would
// run its own actions meanwhile, never sees it, nor its release.
TEST_F(toolbarActions, AKeyTypedWhileLogoutWaitsDoesNotReachTheMainWindow) {
  Open("op");
  m_main.show();
  // Counts presses and releases at the main window without consuming them. The release matters
  // too: a window that received it alone would see the end of a key press it never got.
  struct KeyCount : QObject {
    int keys = 0;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
      if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) ++keys;
      return false;
    }
  } seen;
  m_main.installEventFilter(&seen);
  Invoke("SkipWaitsForTests", Q_ARG(bool, false));
  // Posted now, read by the event loop the wait turns.
  QCoreApplication::postEvent(&m_main, new QKeyEvent(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier));
  QCoreApplication::postEvent(&m_main, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier));
  Invoke("CloseBtnSlot");
  Invoke("SkipWaitsForTests", Q_ARG(bool, true));
  // Delivers whatever is still queued before the filter comes off. A key that was merely held back
  // during the wait and passed on afterwards would be counted here and fail the test.
  GuiTestHost::RunPostedEvents();
  m_main.removeEventFilter(&seen);
  EXPECT_EQ(seen.keys, 0);
  EXPECT_EQ(CDataStore::Instance()->GetExitCode(), 10);
}

// ---- Keys ----

TEST_F(toolbarKeys, F1OnAHiddenConsoleToolbarShowsItAtHomeAndOpensTheCameras) {
  Open("op");
  Invoke("GoToPageForTests", Q_ARG(int, 4), Q_ARG(bool, true));
  m_toolbar->HideDlg();
  m_toolbar->ActivateKeyPress(Qt::Key_F1);
  EXPECT_FALSE(Flag("HideToolbarFlag"));
  EXPECT_EQ(Page(), 1);
  // The toolbar was hidden on page 4 with the setup icon in its trail. Two entries, home and
  // video, show that the key started again from home; a step forward from page 4 would not leave
  // this trail.
  EXPECT_EQ(Trail(), QStringList({QLatin1String(kHome), QLatin1String(kVideo)}));
}

TEST_F(toolbarKeys, TheKeysBesideF1ToF4NeitherShowTheToolbarNorPressAButton) {
  Open("op");
  // The codes directly below F1 and above F4 test both ends of the range of soft keys. Each one is
  // tried on a hidden toolbar and on a shown one.
  for (const int key : {static_cast<int>(Qt::Key_F1) - 1, static_cast<int>(Qt::Key_F5)}) {
    SCOPED_TRACE(key);
    m_toolbar->HideDlg();
    m_toolbar->ActivateKeyPress(key);
    EXPECT_TRUE(Flag("HideToolbarFlag"));
    m_toolbar->ShowDlg();
    m_toolbar->ActivateKeyPress(key);
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(Trail(), QStringList{QLatin1String(kHome)});
  }
}

TEST_F(toolbarKeys, F4OnAHiddenRecorderToolbarRunsSetupWithoutShowing) {
  Open("op", "RDX2200");
  m_toolbar->ActivateKeyPress(Qt::Key_F4);
  EXPECT_TRUE(Flag("HideToolbarFlag"));
  EXPECT_EQ(Page(), 0) << "the recorder's setup opens the administration, not page 4";
}

TEST_F(toolbarKeys, OtherModelsActOnTheCurrentPageWhileHidden) {
  Open("op", "EXN610R");
  // Page 3 is set without showing the toolbar. On this model F1 must act there as the search
  // page's key, so the toolbar stays hidden and the page stays 3, unlike the console, where the
  // same key shows the toolbar and opens the cameras.
  Invoke("GoToPageForTests", Q_ARG(int, 3), Q_ARG(bool, true));
  m_toolbar->ActivateKeyPress(Qt::Key_F1);
  EXPECT_TRUE(Flag("HideToolbarFlag"));
  EXPECT_EQ(Page(), 3);
}

TEST_F(toolbarKeys, SoftKeysPressThePagesButtons) {
  Open("op");
  m_toolbar->ShowDlg();
  m_toolbar->ActivateKeyPress(Qt::Key_F4);
  EXPECT_EQ(Page(), 4);
  // Each press depends on the page the last one opened: F4 on page 0 leads to page 4, F1 there to
  // page 8, and F1 on page 8 calls the date and time dialog.
  m_toolbar->ActivateKeyPress(Qt::Key_F1);
  EXPECT_EQ(Page(), 8);
  GuiTestHost::TakeEvents();
  m_toolbar->ActivateKeyPress(Qt::Key_F1);
  EXPECT_EQ(Events(QStringLiteral("options:")), QStringList{QStringLiteral("options:ShowDateTimeDialog")});
  // The toolbar is shown again before the next presses, whatever the action before left behind,
  // because the console's dispatcher treats a key on a hidden toolbar as a request to show it.
  m_toolbar->ShowDlg();
  Invoke("GoToPageForTests", Q_ARG(int, 7), Q_ARG(bool, true));
  Invoke("DisplayIrisFocusPolarityForTests", Q_ARG(bool, false), Q_ARG(bool, true));
  m_toolbar->ActivateKeyPress(Qt::Key_F3);
  EXPECT_EQ(Events(QStringLiteral("options:")),
            QStringList{QStringLiteral("options:ShowThermalSettingsDlg")});
  m_toolbar->ShowDlg();
  Invoke("DisplayIrisFocusPolarityForTests", Q_ARG(bool, false), Q_ARG(bool, false));
  m_toolbar->ActivateKeyPress(Qt::Key_F3);
  m_toolbar->ActivateKeyPress(Qt::Key_F4);
  EXPECT_EQ(Events(QStringLiteral("options:")), QStringList()) << "no lens buttons: F3 and F4 do nothing";
  m_toolbar->ActivateKeyPress(Qt::Key_Escape);
  EXPECT_TRUE(Flag("HideToolbarFlag"));
  // PTZ programs from the actions page, the resolution from the monitor setup page.
  m_toolbar->ShowDlg();
  Invoke("GoToPageForTests", Q_ARG(int, 6), Q_ARG(bool, true));
  GuiTestHost::TakeEvents();
  m_toolbar->ActivateKeyPress(Qt::Key_F4);
  EXPECT_EQ(Events(QStringLiteral("options:")),
            QStringList{QStringLiteral("options:ShowProgrammingOptionsDialog")});
  m_toolbar->ShowDlg();
  Invoke("GoToPageForTests", Q_ARG(int, 11), Q_ARG(bool, true));
  GuiTestHost::TakeEvents();
  m_toolbar->ActivateKeyPress(Qt::Key_F2);
  EXPECT_EQ(Events(QStringLiteral("options:")),
            QStringList{QStringLiteral("options:ShowMonitorFormatDialog")});
}

TEST_F(toolbarKeys, TheFilterSwallowsArrowsMovesWithTheJogAndGoesBackWithTheShuttle) {
  Open("op");
  Invoke("GoToPageForTests", Q_ARG(int, 1), Q_ARG(bool, true));
  QWidget* button = W("SelectCamBtn");
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  EXPECT_TRUE(QCoreApplication::sendEvent(button, &up) || up.isAccepted());
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &other);
  TabSpy spy;
  button->installEventFilter(&spy);
  CKBOneAxisEvent jog(1, CKBOneAxisEvent::Jog, 0);
  // The direction of the jog decides the key: 1 gives Tab, -1 gives Tab with Shift, and 0 gives
  // nothing. Three events therefore leave exactly two entries in the spy.
  QCoreApplication::sendEvent(button, &jog);
  CKBOneAxisEvent jogBack(-1, CKBOneAxisEvent::Jog, 0);
  QCoreApplication::sendEvent(button, &jogBack);
  CKBOneAxisEvent still(0, CKBOneAxisEvent::Jog, 0);
  QCoreApplication::sendEvent(button, &still);
  // Lets Tab presses arrive that were queued rather than delivered at once, before the list is
  // compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(spy.tabs, QStringList({QStringLiteral("Tab"), QStringLiteral("Shift+Tab")}));
  button->removeEventFilter(&spy);
  CKBOneAxisEvent shuttle(-3, CKBOneAxisEvent::Shuttle, 0);
  // The button is on page 1, so a negative shuttle value goes back to its parent, page 0. The
  // positive value sent after it changes nothing.
  QCoreApplication::sendEvent(button, &shuttle);
  EXPECT_EQ(Page(), 0) << "the shuttle turned back goes back one page";
  CKBOneAxisEvent forward(2, CKBOneAxisEvent::Shuttle, 0);
  QCoreApplication::sendEvent(button, &forward);
  EXPECT_EQ(Page(), 0);
  // Escape through the filter toggles; through the dispatcher it only hides.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The toolbar was never shown in this test, so the toggle shows it. The dispatcher is then given
  // Escape twice: the first hides the toolbar and the second leaves it hidden, which tells hiding
  // from toggling.
  QCoreApplication::sendEvent(button, &escape);
  EXPECT_FALSE(Flag("HideToolbarFlag"));
  m_toolbar->ActivateKeyPress(Qt::Key_Escape);
  EXPECT_TRUE(Flag("HideToolbarFlag"));
  m_toolbar->ActivateKeyPress(Qt::Key_Escape);
  EXPECT_TRUE(Flag("HideToolbarFlag"));
}

TEST_F(toolbarKeys, LightsAndTheInformationTemplate) {
  Open("op");
  Invoke("UpdateKeyBoardBtnsForTests", Q_ARG(bool, true), Q_ARG(bool, false), Q_ARG(bool, true),
         Q_ARG(bool, false));
  const QStringList events = Events(QStringLiteral("hid:"));
  ASSERT_GE(events.size(), 4);
  // The flags are for F1 to F4 in turn. A set flag gives the key its own colour, 6, 3, 2 or 1, and
  // a cleared one gives 0, so true, false, true, false becomes 6, 0, 2, 0. The four lights must
  // come first and Apply last; the template and the brightness may stand anywhere between.
  EXPECT_EQ(
      events.mid(0, 4),
      QStringList({QStringLiteral("hid:SetLightOn 1000030 6"), QStringLiteral("hid:SetLightOn 1000031 0"),
                   QStringLiteral("hid:SetLightOn 1000032 2"), QStringLiteral("hid:SetLightOn 1000033 0")}));
  EXPECT_TRUE(events.contains(QStringLiteral("hid:ApplyLightTemplate 5")));
  EXPECT_TRUE(events.contains(QStringLiteral("hid:SetDeviceBrightness 175 529")));
  EXPECT_TRUE(events.contains(QStringLiteral("hid:SetDeviceBrightness 175 528")));
  EXPECT_EQ(events.last(), QStringLiteral("hid:Apply"));
}

TEST_F(toolbarKeys, InCameraMenuModeKeysGoToTheMenuUntilTheKeyboardIsBackInItsUiMode) {
  Open("op");
  m_toolbar->SetCameraMenuActive(true, true);
  EXPECT_TRUE(m_toolbar->IsCameraMenuActive());
  // The fixture's raw mode: the keyboard has not returned to its UI mode, so F1 still belongs to
  // the camera menu. The toolbar must stay hidden on page 0.
  g_hidMode = 0;
  m_toolbar->ActivateKeyPress(Qt::Key_F1);
  EXPECT_TRUE(m_toolbar->IsCameraMenuActive());
  EXPECT_TRUE(Flag("HideToolbarFlag")) << "the key went to the camera menu, not the toolbar";
  EXPECT_EQ(Page(), 0);
  // Now the keyboard reports the UI mode. The next key ends the camera menu state and is not lost:
  // it continues as an ordinary F1 on a hidden console toolbar, which opens the cameras on page 1.
  g_hidMode = 1;
  m_toolbar->ActivateKeyPress(Qt::Key_F1);
  EXPECT_FALSE(m_toolbar->IsCameraMenuActive()) << "recovered through the UI mode";
  EXPECT_EQ(Page(), 1) << "and the same key dispatched";
  g_hidMode = 0;
}

TEST_F(toolbarKeys, WithoutACameraTheCameraMenuShowsItsMessageAndStaysOff) {
  Open("op");
  Invoke("CamMenuBtnSlot");
  m_toolbar->EnterCameraMenu();
  EXPECT_FALSE(m_toolbar->IsCameraMenuActive());
  // One message comes from the button's slot and one from the direct call, so both ways in check
  // for a camera. The prefix leaves out the entries that name the parent.
  EXPECT_EQ(Events(QStringLiteral("msgbox:CAM")),
            QStringList({QStringLiteral("msgbox:CAM_ERROR_TITLE|LMX_INFO_NONATIVEMENU_TEXT"),
                         QStringLiteral("msgbox:CAM_ERROR_TITLE|LMX_INFO_NONATIVEMENU_TEXT")}));
}

TEST_F(toolbarKeys, AfterTheTearDownTheFilterNeverRecreatesTheToolbar) {
  Open("op");
  auto* frame = m_dialog->findChild<QFrame*>(QStringLiteral("trailFrame0"));
  ASSERT_NE(frame, nullptr);
  // The dialog outlives the plug-in, which never deletes it.
  QDialog* dialog = m_dialog;
  m_toolbar->Release(-1);
  // Cleared so that TearDown does not release the toolbar a second time.
  m_toolbar = nullptr;
  CFactory::Instance()->UnloadAll();
  // Asks for the plug-in without having it made. The registry is read afterwards to confirm that
  // the question itself did not create the toolbar again.
  EXPECT_EQ(CFactory::Instance()->GetExistingPlugin("DUIToolbar"), nullptr);
  EXPECT_FALSE(CFactory::Instance()->Registry().join(QLatin1Char(' ')).contains(QLatin1String("DUIToolbar")))
      << "the query created nothing";
  EXPECT_NE(dialog, nullptr);
}

TEST_F(toolbarKeys, TheConsoleKeyboardsJogMovesTheFocusAndItsShuttleGoesBack) {
  // The keyboard comes up beside the console's own input-device manager, which the toolbar then uses;
  // the engine's script is read first.
  ASSERT_TRUE(Start("op", nullptr)) << GuiTestHost::SkipReason().toStdString();
  ConsoleKeyboardPath keyboard(QStringLiteral(ZT_TOOLBAR_CATALOGUE));
  ASSERT_TRUE(keyboard.Ready());
  // Runs Start a second time in this process, now with the keyboard already up, so that the
  // toolbar made here finds the keyboard in place.
  Open("op");
  Invoke("GoToPageForTests", Q_ARG(int, 1), Q_ARG(bool, true));
  QWidget* button = W("SelectCamBtn");
  m_dialog->show();
  m_dialog->activateWindow();
  QApplication::setActiveWindow(m_dialog);
  button->setFocus();
  // The keyboard's movements go to whichever widget has the application's focus, unlike the events
  // the other tests send straight to a button. The window system may grant the focus with a delay,
  // so the test waits for it before moving anything.
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return QApplication::focusWidget() == button; }, 10));
  TabSpy spy;
  button->installEventFilter(&spy);
  keyboard.Move(0x10038, 1);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return !spy.tabs.isEmpty(); }, 10));
  // The spy comes off before the checks and before the shuttle moves, so its list holds just what
  // the jog caused.
  button->removeEventFilter(&spy);
  EXPECT_EQ(spy.tabs, QStringList{QStringLiteral("Tab")});
  EXPECT_NE(QApplication::focusWidget(), button) << "the jog moved the focus on";
  keyboard.Move(0x10037, -3);
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return Page() == 0; }, 10)) << "the shuttle turned back";
}

}  // namespace
