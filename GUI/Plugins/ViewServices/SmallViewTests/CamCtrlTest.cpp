// CamCtrlTest.cpp: the camera control's dialogs, lens commands, keys, jog and shuttle and key lights,
// through the factory and its interface; the lens commands land in a recording tile.
#include "SmallViewsHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DUICamCtrlPlugin.h"
#include "System/DataStore.h"
#include "System/GuiInputEvents.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using smallviews::Got;

// Walks the application's top-level widgets and returns the first one whose object name matches.
// The result is null when no window has the name, and also when the first match is not a QDialog,
// so callers must check it.
QDialog* TopLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String(name)) return qobject_cast<QDialog*>(w);
  }
  return nullptr;
}

// sendEvent handles the event before it returns, so the lens commands can be checked straight
// afterwards. It takes no ownership, which is why the event can live on the stack.
void Key(QObject* to, QEvent::Type type, int key, bool autoRepeat = false) {
  QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
  QCoreApplication::sendEvent(to, &event);
}

// Builds the record line for one key light, with the key in lower-case hexadecimal without a
// prefix and the colour in decimal. Qt::Key_Plus is 0x2b, so Light(Qt::Key_Plus, 7) gives
// "hid:SetLightOn 2b 7".
QString Light(int key, int colour) {
  return QStringLiteral("hid:SetLightOn %1 %2").arg(key, 0, 16).arg(colour);
}

// The lights one focus-in sets, also when the window system's own focus-in came in between: the
// record is that sequence, whole, once or more.
void ExpectLights(const QStringList& events, const QStringList& one) {
  // An empty record has to be refused here: 0 % one.size() is 0 and the loop below would not run,
  // so it would pass unseen.
  ASSERT_FALSE(events.isEmpty());
  ASSERT_EQ(events.size() % one.size(), 0) << events.join(QLatin1Char('|')).toStdString();
  for (int i = 0; i < events.size(); i += static_cast<int>(one.size()))
    EXPECT_EQ(events.mid(i, one.size()), one);
}

// The value is narrowed to 16 bits, so it must lie between -32768 and 32767 to arrive unchanged.
void Axis(QObject* to, int axis, int value) {
  CKBOneAxisEvent event(static_cast<std::int16_t>(value), axis, 0);
  QCoreApplication::sendEvent(to, &event);
}

// Gives each case a fresh control, a main window and a current tile that records the lens
// commands. The three dialogs are found by object name, because the control's interface is used
// here only to show, hide and drive them.
class CamCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(smallviews::Start("op")) << GuiTestHost::SkipReason().toStdString();
    m_main.setObjectName(QStringLiteral("MainWindow"));
    m_main.show();
    // Set before the control is created and cleared after it is destroyed, so the control has a
    // main widget for its whole life.
    CUtility::SetMainWidget(&m_main);
    m_tile = std::make_unique<smallviews::RecordingTile>();
    // The data store is handed a plain pointer while the fixture keeps ownership, so TearDown must
    // clear it before the tile goes.
    CDataStore::Instance()->SetCurrentVideoWidget(m_tile.get());
    m_control = std::make_unique<Got<CDUICamCtrlPlugin>>("VSrvDUICamCtrlPlugin");
    ASSERT_TRUE(*m_control);
    control()->Initialize(nullptr, nullptr);
    // The lookup has to follow Initialize. The pointers are borrowed: the fixture does not delete
    // the dialogs, and they are not used after the control is reset.
    m_focus = TopLevel("FocusControlLayout");
    m_iris = TopLevel("IrisControlLayout");
    m_feedback = TopLevel("Feedback");
    ASSERT_NE(m_focus, nullptr);
    ASSERT_NE(m_iris, nullptr);
    ASSERT_NE(m_feedback, nullptr);
    // The result is dropped on purpose, so that what set-up recorded does not count in the case.
    smallviews::Events(QString());
  }
  // Runs even when an assertion ended SetUp early, so it must cope with a control that was not
  // created; resetting an empty pointer does nothing.
  void TearDown() override {
    CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
    m_control.reset();
    CUtility::SetMainWidget(nullptr);
  }
  CDUICamCtrlPlugin* control() const { return m_control->get(); }
  // Hands over the commands recorded since the last call and leaves the list empty, so each
  // expectation covers just the steps after the previous one. A command nobody read turns up in
  // the next check.
  QStringList Lens() { return std::exchange(m_tile->calls, QStringList()); }
  template <class T>
  T* Child(QDialog* dialog, const char* name) {
    // The search starts at the given dialog because the focus and iris dialogs use the same object
    // names, such as "plusPixmap". It yields null if the name or the type does not match.
    return dialog->findChild<T*>(QLatin1String(name));
  }

  QMainWindow m_main;
  std::unique_ptr<smallviews::RecordingTile> m_tile;
  std::unique_ptr<Got<CDUICamCtrlPlugin>> m_control;
  QDialog* m_focus = nullptr;
  QDialog* m_iris = nullptr;
  QDialog* m_feedback = nullptr;
};

TEST_F(CamCtrlTest, LoadedHiddenWithTheAutoEntriesInOrder) {
  EXPECT_TRUE(m_focus->isHidden());
  EXPECT_TRUE(m_iris->isHidden());
  EXPECT_TRUE(m_feedback->isHidden());
  auto* list = Child<QComboBox>(m_focus, "autoFocusList");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->itemText(0), QStringLiteral("AUTO_FOCUS_ON"));
  EXPECT_EQ(list->itemText(1), QStringLiteral("AUTO_FOCUS_OFF"));
  // The order matters beyond the display: the OK case picks by index, 0 for on and 1 for off.
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_FALSE(Child<QPushButton>(m_focus, "plusPixmap")->icon().isNull());
  EXPECT_FALSE(Child<QPushButton>(m_iris, "minusPixmap")->icon().isNull());
}

// The plus and minus buttons act on the focus while its dialog shows, on the iris otherwise; each
// press sends one command and each release a stop.
TEST_F(CamCtrlTest, ButtonsMoveFocusWhileItsDialogShowsElseIris) {
  control()->ShowFocusDlg();
  ASSERT_TRUE(smallviews::Wait([&] { return m_focus->isVisible(); }, 10));
  auto* plus = Child<QPushButton>(m_focus, "plusPixmap");
  auto* minus = Child<QPushButton>(m_focus, "minusPixmap");
  // Emits the button's signal directly, without a mouse event, so pointer position and window
  // focus play no part.
  QMetaObject::invokeMethod(plus, "pressed");
  QMetaObject::invokeMethod(plus, "released");
  QMetaObject::invokeMethod(minus, "pressed");
  QMetaObject::invokeMethod(minus, "released");
  // The argument is the direction: 2 for plus, 1 for minus, 0 for stop.
  EXPECT_EQ(Lens(), (QStringList{QStringLiteral("focus 2"), QStringLiteral("focus 0"),
                                 QStringLiteral("focus 1"), QStringLiteral("focus 0")}));
  // Keeps a picture of the dialog. The result of save is ignored, so a failed write does not fail
  // the case.
  m_focus->grab().save(QStringLiteral(ZT_SMALLVIEWS_PNG_DIR "/focus-dialog.png"));

  // The focus dialog must go first, since the iris dialog does not open while it shows.
  control()->HideFocusDlg();
  EXPECT_TRUE(m_focus->isHidden());
  control()->ShowIrisDlg();
  auto* irisPlus = Child<QPushButton>(m_iris, "plusPixmap");
  QMetaObject::invokeMethod(irisPlus, "pressed");
  QMetaObject::invokeMethod(irisPlus, "released");
  // Keys sent to the dialog itself take the same path as its buttons: minus gives 1 and its
  // release 0.
  Key(m_iris, QEvent::KeyPress, Qt::Key_Minus);
  Key(m_iris, QEvent::KeyRelease, Qt::Key_Minus);
  EXPECT_EQ(Lens(), (QStringList{QStringLiteral("iris 2"), QStringLiteral("iris 0"), QStringLiteral("iris 1"),
                                 QStringLiteral("iris 0")}));
}

// A held key sends one command when pressed and one stop when released, whether the X server
// repeats it (release and press pairs marked as repeats) or not.
TEST_F(CamCtrlTest, AHeldKeySendsOneCommandPerPressAndRelease) {
  control()->ShowFocusDlg();
  // The second round adds three marked release and press pairs. If the marks were ignored, the
  // tile would get 1 + 6 + 1 = 8 commands instead of 2.
  for (bool repeats : {false, true}) {
    Key(m_focus, QEvent::KeyPress, Qt::Key_Plus);
    if (repeats) {
      for (int i = 0; i < 3; ++i) {
        Key(m_focus, QEvent::KeyRelease, Qt::Key_Plus, true);
        Key(m_focus, QEvent::KeyPress, Qt::Key_Plus, true);
      }
    }
    Key(m_focus, QEvent::KeyRelease, Qt::Key_Plus);
    EXPECT_EQ(Lens(), (QStringList{QStringLiteral("focus 2"), QStringLiteral("focus 0")})) << repeats;
  }
  // The feedback panel's keys follow the same rule.
  control()->HideFocusDlg();
  control()->ShowFeedbackDlg(true);
  // The keys go to the label inside the panel, not to the panel's window, so this covers the
  // handling on the child.
  QObject* symbol = Child<QLabel>(m_feedback, "progressPixmap");
  ASSERT_NE(symbol, nullptr);
  Key(symbol, QEvent::KeyPress, Qt::Key_Minus);
  Key(symbol, QEvent::KeyRelease, Qt::Key_Minus, true);
  Key(symbol, QEvent::KeyPress, Qt::Key_Minus, true);
  Key(symbol, QEvent::KeyRelease, Qt::Key_Minus);
  EXPECT_EQ(Lens(), (QStringList{QStringLiteral("focus 1"), QStringLiteral("focus 0")}));
}

TEST_F(CamCtrlTest, OkAppliesTheAutoChoiceAndHides) {
  struct Case {
    int index;
    const char* expected;
  };
  // OK hides the dialog, so each round shows it again. In the first round index 0 may already be
  // current and setting it changes nothing; the command must therefore come from the OK button,
  // not from a change of selection.
  for (const Case& c : {Case{0, "autofocus 1"}, Case{1, "autofocus 0"}}) {
    control()->ShowFocusDlg();
    ASSERT_FALSE(m_focus->isHidden());
    Child<QComboBox>(m_focus, "autoFocusList")->setCurrentIndex(c.index);
    Child<QPushButton>(m_focus, "okFocusButton")->click();
    EXPECT_EQ(Lens(), QStringList{QString::fromLatin1(c.expected)});
    EXPECT_TRUE(m_focus->isHidden());
  }
  control()->ShowIrisDlg();
  Child<QComboBox>(m_iris, "autoIrisList")->setCurrentIndex(1);
  Child<QPushButton>(m_iris, "okIrisButton")->click();
  EXPECT_EQ(Lens(), QStringList{QStringLiteral("autoiris 0")});
  EXPECT_TRUE(m_iris->isHidden());
}

// The dialog already open wins: later requests are dropped, not queued, and the open one stays.
// The second half checks the same with the iris dialog first.
TEST_F(CamCtrlTest, OneDialogAtATime) {
  control()->ShowFocusDlg();
  control()->ShowIrisDlg();
  control()->ShowFeedbackDlg(false);
  EXPECT_FALSE(m_focus->isHidden());
  EXPECT_TRUE(m_iris->isHidden());
  EXPECT_TRUE(m_feedback->isHidden());
  EXPECT_FALSE(control()->FeedbackFocusShown());
  control()->HideFocusDlg();
  control()->ShowIrisDlg();
  EXPECT_FALSE(m_iris->isHidden());
  control()->ShowFocusDlg();
  EXPECT_TRUE(m_focus->isHidden());
}

TEST_F(CamCtrlTest, FeedbackPanelFollowsTheShuttleAndClosesOnItsKeys) {
  control()->ShowFeedbackDlg(true);
  EXPECT_FALSE(m_feedback->isHidden());
  EXPECT_TRUE(control()->FeedbackFocusShown());
  QObject* symbol = Child<QLabel>(m_feedback, "progressPixmap");
  // Only the sign of the value counts: 10 gives 2, -3 gives 1 and 0 gives the stop. Shuttle and
  // twist act alike, while the jog adds nothing, so four events leave three commands.
  Axis(symbol, CKBOneAxisEvent::Shuttle, 10);
  Axis(symbol, CKBOneAxisEvent::Twist, -3);
  Axis(symbol, CKBOneAxisEvent::Shuttle, 0);
  Axis(symbol, CKBOneAxisEvent::Jog, 5);
  EXPECT_EQ(Lens(),
            (QStringList{QStringLiteral("focus 2"), QStringLiteral("focus 1"), QStringLiteral("focus 0")}));
  Key(symbol, QEvent::KeyPress, Qt::Key_A);
  EXPECT_FALSE(m_feedback->isHidden());
  control()->HideFeedbackDlg();
  EXPECT_FALSE(control()->FeedbackFocusShown());

  // Each of these keys closes the panel, so it is reopened every round. A command sent on closing
  // would show up in the next round's check beside "iris 2".
  for (int key : {Qt::Key_Z, Qt::Key_Return, Qt::Key_Enter}) {
    control()->ShowFeedbackDlg(false);
    ASSERT_FALSE(m_feedback->isHidden());
    Axis(symbol, CKBOneAxisEvent::Shuttle, 1);
    EXPECT_EQ(Lens(), QStringList{QStringLiteral("iris 2")});
    Key(symbol, QEvent::KeyPress, key);
    EXPECT_TRUE(m_feedback->isHidden()) << key;
  }
}

// Beyond 50 the shuttle opens the auto list's popup and beyond -50 closes it; it moves the lens
// every time. The jog walks up and down and never moves the lens.
TEST_F(CamCtrlTest, ShuttleOpensAndClosesThePopupBeyondFiftyJogOnlyWalks) {
  control()->ShowFocusDlg();
  ASSERT_TRUE(smallviews::Wait([&] { return m_focus->isVisible(); }, 10));
  auto* list = Child<QComboBox>(m_focus, "autoFocusList");
  // The view sits in the combo box's popup, so its visibility tells whether the popup is open.
  QAbstractItemView* popup = list->view();
  // The limit itself does not count: 50 leaves the popup shut and 51 opens it, and likewise -50
  // leaves it open and -51 closes it.
  Axis(list, CKBOneAxisEvent::Shuttle, 50);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(Lens(), QStringList{QStringLiteral("focus 2")});
  Axis(list, CKBOneAxisEvent::Shuttle, 51);
  ASSERT_TRUE(smallviews::Wait([&] { return popup->isVisible(); }, 10));
  EXPECT_EQ(Lens(), QStringList{QStringLiteral("focus 2")});
  // Once open, the popup gets the events in place of the list, and the lens must still follow.
  // Nothing is read between the two turns, hence two "focus 1" below.
  Axis(popup, CKBOneAxisEvent::Shuttle, -50);
  EXPECT_TRUE(popup->isVisible());
  Axis(popup, CKBOneAxisEvent::Shuttle, -51);
  EXPECT_TRUE(smallviews::Wait([&] { return !popup->isVisible(); }, 10));
  EXPECT_EQ(Lens(), (QStringList{QStringLiteral("focus 1"), QStringLiteral("focus 1")}));

  list->setFocus();
  Axis(list, CKBOneAxisEvent::Jog, 1);
  EXPECT_TRUE(smallviews::Wait([&] { return list->currentIndex() == 1; }, 10));
  Axis(list, CKBOneAxisEvent::Jog, -1);
  EXPECT_TRUE(smallviews::Wait([&] { return list->currentIndex() == 0; }, 10));
  // Covers both jog steps, as the list was last emptied before them.
  EXPECT_TRUE(Lens().isEmpty());
}

// The dialogs and the feedback panel light the keys in orders of their own.
TEST_F(CamCtrlTest, KeyLightsOfTheDialogsAndThePanel) {
  // Eleven lines, with Apply sent both before and after the brightness. The panel's sequence has
  // nine: templates 5 and 9 change places, F3 is not lit and Apply comes once, at the end.
  const QStringList dialog = {QStringLiteral("hid:ApplyLightTemplate 7"),
                              QStringLiteral("hid:ApplyLightTemplate 9"),
                              QStringLiteral("hid:ApplyLightTemplate 5"),
                              Light(Qt::Key_F3, 2),
                              Light(Qt::Key_Plus, 7),
                              Light(Qt::Key_Minus, 7),
                              Light(Qt::Key_Help, 0),
                              Light(Qt::Key_F26, 0),
                              QStringLiteral("hid:Apply"),
                              QStringLiteral("hid:SetDeviceBrightness 175 -1"),
                              QStringLiteral("hid:Apply")};
  control()->ShowIrisDlg();
  // Drops what showing the dialog recorded, so that the check starts at the focus-in sent by hand.
  smallviews::Events(QString());
  QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(Child<QComboBox>(m_iris, "autoIrisList"), &in);
  ExpectLights(smallviews::Events(QStringLiteral("hid:")), dialog);
  // The panel would not open while the iris dialog shows.
  control()->HideIrisDlg();

  control()->ShowFeedbackDlg(true);
  smallviews::Events(QString());
  QCoreApplication::sendEvent(Child<QLabel>(m_feedback, "progressPixmap"), &in);
  ExpectLights(
      smallviews::Events(QStringLiteral("hid:")),
      (QStringList{QStringLiteral("hid:ApplyLightTemplate 7"), QStringLiteral("hid:ApplyLightTemplate 5"),
                   QStringLiteral("hid:ApplyLightTemplate 9"), Light(Qt::Key_Plus, 7),
                   Light(Qt::Key_Minus, 7), Light(Qt::Key_Help, 0), Light(Qt::Key_F26, 0),
                   QStringLiteral("hid:SetDeviceBrightness 175 -1"), QStringLiteral("hid:Apply")}));
}

// No current widget, or a current media widget that is not a tile: no lens command goes anywhere.
TEST_F(CamCtrlTest, WithoutATileNothingIsSent) {
  smallviews::PlainMediaWidget notTile;
  const struct {
    const char* what;
    IZtMediaWidget* current;
  } kCases[] = {{"no current widget", nullptr}, {"a media widget that is not a tile", &notTile}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    CDataStore::Instance()->SetCurrentVideoWidget(c.current);
    control()->Focus(2);
    control()->Iris(1);
    // Lens reads the fixture's tile, which still exists but is no longer current, so this also
    // shows that the control does not hold on to the earlier tile.
    EXPECT_TRUE(Lens().isEmpty());
  }
  // notTile is a local and is destroyed before TearDown runs, so the data store must let go of it
  // here.
  CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
}

// Without its forms the plug-in has no dialogs: the buttons' slots then act on the iris.
TEST(CamCtrlWithoutFormsTest, EverythingActsOnTheIris) {
  ASSERT_TRUE(smallviews::Start("op")) << GuiTestHost::SkipReason().toStdString();
  zttest::TempDir empty("camctrl-noforms");
  const QString previous = QDir::currentPath();
  // The directory is changed before the control is created, so that forms sought from the current
  // directory are not found.
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(empty.Path())));
  smallviews::RecordingTile tile;
  CDataStore::Instance()->SetCurrentVideoWidget(&tile);
  {
    // The inner block destroys the control while the tile is still current and the empty directory
    // still in place.
    Got<CDUICamCtrlPlugin> control("VSrvDUICamCtrlPlugin");
    ASSERT_TRUE(control);
    control->Initialize(nullptr, nullptr);
    control->ShowFocusDlg();
    control->ShowFeedbackDlg(true);
    // The panel was asked for with true, yet the answer is false because there is no panel to
    // show.
    EXPECT_FALSE(control->FeedbackFocusShown());
    auto* object = static_cast<QObject*>(control.get());
    // The slots are called by name through the meta-object, as there are no buttons to press. Plus
    // gives "iris 2" and zero gives the stop, "iris 0".
    QMetaObject::invokeMethod(object, "PlusButtonSlot");
    QMetaObject::invokeMethod(object, "ZeroButtonSlot");
  }
  QDir::setCurrent(previous);
  CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
  // Read after the control is gone, so a command sent during its destruction would be caught too.
  EXPECT_EQ(tile.calls, (QStringList{QStringLiteral("iris 2"), QStringLiteral("iris 0")}));
}

}  // namespace
