// DialogBaseTest.cpp: a dialog built on the dialog base from the fixture forms: its form variant,
// binding, translation, console keys, key lights and messages through the stand-in plug-ins.
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/Utility.h"
#include "System/ZtDlgBase.h"
#include "System/ZtUIBase.h"
#include "System/ZtWidgets.h"
#include "ZtTesting/TempDir.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Casts away const so a string literal can be passed as a form name. The callee may only read the
// text, because writing to a literal is undefined behaviour.
RK_BUFFER Name(const char* text) { return reinterpret_cast<RK_BUFFER>(const_cast<char*>(text)); }

// Makes the dialog itself the event filter of its controls. Call InstallOnControls after a
// successful Initialize, since it goes through dialogPtr() without a null check.
class TestDialog : public ZtDlgBase {
 public:
  TestDialog() : ZtDlgBase(nullptr) {}
  // Every control takes part in keypad navigation.
  void InstallOnControls() {
    // findChildren searches recursively, so controls nested in frames get the filter too. A widget
    // created after this call does not.
    for (QWidget* w : dialogPtr()->findChildren<QWidget*>()) w->installEventFilter(this);
  }
};

// Counts the Space keys an object gets.
class SpaceCounter : public QObject {
 public:
  int presses = 0;
  int releases = 0;
  // Returns false so that counting leaves the key to the remaining filters and the control. Qt
  // runs the filter installed last first, so a counter added after the dialog's own filter sees a
  // key before the dialog can consume it.
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
        ++(event->type() == QEvent::KeyPress ? presses : releases);
    }
    return false;
  }
};

class DialogBaseTest : public ::testing::Test {
 protected:
  // The application check comes first, because GTEST_SKIP leaves SetUp at once and nothing below
  // it then runs. The old directory is stored before the change so that TearDown can go back to
  // it.
  void SetUp() override {
    if (!GuiTestHost::EnsureApp()) GTEST_SKIP() << GuiTestHost::SkipReason().toStdString();
    m_oldDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral(ZT_UIBASE_FIXTURE_DIR)));
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(GuiTestHost::FixtureCatalogue()));
    // The data store is a singleton and keeps the format an earlier test set. 0 selects the plain
    // form, as the first test shows.
    CDataStore::Instance()->SetVideoOutputFormat(0);
    CUtility::SetRunningFlag();
    // Drops what the plug-ins recorded during set-up, so a test's exact comparisons start from an
    // empty record.
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    IZtUIBase::FlushTranslationFiles();
    CFactory::Instance()->UnloadAll();
    // googletest runs TearDown after a skipped SetUp as well; the directory is still empty then
    // and must not be restored.
    if (!m_oldDir.isEmpty()) QDir::setCurrent(m_oldDir);
  }
  // Posts a key to `target` as the console keyboard does and lets the GUI thread run it.
  static void Key(QObject* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // postEvent takes ownership of the event, so it has to come from the heap and must not be used
    // or deleted afterwards.
    QCoreApplication::postEvent(target, new ZtExtendedKeyEvent(QEvent::KeyPress, key, modifiers, 527));
    GuiTestHost::RunPostedEvents();
    GuiTestHost::RunPostedEvents();  // the keys the handlers posted in turn
  }
  // Takes the whole record and then filters it, so events with another prefix are lost too. Two
  // calls in a row for different prefixes would leave the second one empty.
  static QStringList Events(const QString& prefix) { return GuiTestHost::TakeEvents().filter(prefix); }

  QString m_oldDir;
};

TEST_F(DialogBaseTest, FormVariantFollowsTheVideoOutputFormat) {
  const std::pair<int, const char*> cases[] = {{0, "plain"}, {1, "NTSC"},  {2, "PAL"},   {3, "NTSC"},
                                               {4, "PAL"},   {5, "plain"}, {-1, "plain"}};
  // The expected text is that of the form's "variant" label: 1 and 3 load the NTSC form, 2 and 4
  // the PAL form, and 0, 5 and -1 the plain one.
  for (const auto& c : cases) {
    // The format has to be set before Initialize, which picks the form from it. Each case builds a
    // new dialog, so nothing carries over from the last form.
    CDataStore::Instance()->SetVideoOutputFormat(c.first);
    TestDialog dlg;
    ASSERT_TRUE(dlg.Initialize(Name("Foo"), Name("Foo"), ZTDLGINIT_Unknown, QString(), QStringLiteral("en")))
        << c.first;
    EXPECT_EQ(dlg.getLabelPtr("variant")->text(), QString::fromLatin1(c.second)) << c.first;
  }
  TestDialog none;
  none.initializeUIFileName(nullptr);
  EXPECT_EQ(none.UiFileName(), QString());
  EXPECT_FALSE(none.Initialize(nullptr, Name("Foo"), ZTDLGINIT_Default, QString(), QString()));
  EXPECT_FALSE(none.isSet());
  // Asks for Reparent so that the next check can tell whether the failed load stored its flags.
  EXPECT_FALSE(none.Initialize(Name("Missing"), Name("Missing"), ZTDLGINIT_Reparent, QString(), QString()));
  EXPECT_EQ(none.InitFlags(), ZTDLGINIT_Default) << "a form that does not load leaves the flags";
  // Show gives 0 for a dialog with no form and 1 for a bound one, as the console key test expects.
  EXPECT_EQ(none.Show(false), 0);
}

TEST_F(DialogBaseTest, BindingTakesFlagsOnceAndTheInputDeviceManager) {
  TestDialog dlg;
  auto* first = new QDialog();
  EXPECT_TRUE(dlg.Initialize(first, ZTDLGINIT_MapWidgets));
  EXPECT_EQ(dlg.dialogPtr(), first);
  EXPECT_NE(dlg.getHIDManager(), nullptr);
  // May live on the stack because the dialog refuses it and keeps pointing at the first one.
  QDialog second;
  EXPECT_FALSE(dlg.Initialize(&second, ZTDLGINIT_Reparent)) << "already bound";
  EXPECT_EQ(dlg.InitFlags(), ZTDLGINIT_Reparent) << "the flags are overwritten all the same";
  EXPECT_EQ(dlg.dialogPtr(), first);

  // Without the manager the dialog is bound all the same, and key lights are skipped.
  CFactory::Instance()->UnloadAll();
  // A catalogue that cannot be read leaves the factory empty.
  EXPECT_FALSE(
      CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/Missing.xml")));
  TestDialog bare;
  // The result is false because there is no input device manager, although the binding was made.
  // isSet(), not this result, tells whether a dialog is bound.
  EXPECT_FALSE(bare.Initialize(new QDialog(), ZTDLGINIT_Unknown));
  EXPECT_TRUE(bare.isSet());
  EXPECT_FALSE(bare.setKeyboardLightsOnEnter());
  EXPECT_TRUE(Events(QStringLiteral("hid:")).isEmpty());

  // The bool form without the navigation table keeps every other bit.
  TestDialog unmapped;
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(GuiTestHost::FixtureCatalogue()));
  // The closing 0 is the bool for the navigation table. It clears the MapWidgets bit and leaves
  // the rest of the default flags.
  unmapped.Initialize(Name("Foo"), Name("Foo"), QString(), QStringLiteral("en"), 0);
  EXPECT_EQ(unmapped.InitFlags(), ZTDLGINIT_Default & ~ZTDLGINIT_MapWidgets);
}

TEST_F(DialogBaseTest, ConsoleKeysOperateTheTranslatedDialog) {
  TestDialog dlg;
  // The form and its translation are both named Foo. The title and check box text below are in
  // Portuguese, so the translation is applied during Initialize, before Show.
  ASSERT_TRUE(dlg.Initialize(Name("Foo"), Name("Foo"), ZTDLGINIT_Default, QStringLiteral("Foo"),
                             QStringLiteral("pt")));
  QDialog* d = dlg.dialogPtr();
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Definições da câmara"));
  EXPECT_EQ(dlg.getCheckBoxPtr("enabled")->text(), QStringLiteral("Ativo"));
  EXPECT_EQ(dlg.getCheckBoxPtr("variant"), nullptr) << "a label is not a check box";
  EXPECT_EQ(dlg.getItemPtr(nullptr), nullptr);
  // Needed before the first key: a posted key goes to the control, and the dialog sees it there as
  // that control's event filter.
  dlg.InstallOnControls();
  // Discards the events of initialization, so the list compared below holds just what Show caused.
  GuiTestHost::TakeEvents();
  EXPECT_EQ(dlg.Show(false), 1);
  EXPECT_EQ(Events(QStringLiteral("hid:")),
            (QStringList{QStringLiteral("hid:ApplyLightTemplate 14"), QStringLiteral("hid:Apply")}));

  QSpinBox* level = dlg.getSpinBoxPtr("level");
  QComboBox* mode = dlg.getComboBoxPtr("mode");
  QCheckBox* enabled = dlg.getCheckBoxPtr("enabled");
  auto* cameras = qobject_cast<ZtListView*>(dlg.getListViewPtr("cameras"));
  ASSERT_TRUE(level && mode && enabled && cameras) << "the form's list view is ours";
  EXPECT_EQ(dlg.getListBoxPtr("cameras"), nullptr);
  for (const char* name : {"Lobby", "Gate", "Yard"}) new ZtListViewItem(cameras, {QString::fromLatin1(name)});
  // Puts the list on its first row, from which the jog checks below count.
  cameras->setCurrentItem(cameras->topLevelItem(0));
  level->setFocus(Qt::OtherFocusReason);

  Key(level, Qt::Key_Plus);
  EXPECT_EQ(level->value(), 11);
  EXPECT_EQ(level->singleStep(), 5) << "the box's own step is restored";
  // The keypad modifier makes no difference: 11 goes to 12, one unit, although the box's own step
  // is 5.
  Key(level, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(level->value(), 12);
  Key(level, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(level->value(), 12) << "the Control row knows only arrows";
  Key(level, Qt::Key_Minus);
  EXPECT_EQ(level->value(), 11);
  // The jog: a turn with a positive value steps down, a shuttle turn up steps up.
  QCoreApplication::postEvent(level, new CKBOneAxisEvent(1, CKBOneAxisEvent::Jog, 0));
  QCoreApplication::postEvent(level, new CKBOneAxisEvent(3, CKBOneAxisEvent::Shuttle, 0));
  QCoreApplication::postEvent(level, new CKBOneAxisEvent(3, CKBOneAxisEvent::Shuttle, 0));
  QCoreApplication::postEvent(level, new CKBOneAxisEvent(4, CKBOneAxisEvent::Twist, 0));
  GuiTestHost::RunPostedEvents();
  // From 11 the jog gives 10 and the two shuttle turns give 12; the twist changes nothing. A
  // shuttle value of 3 still counts as a single step.
  EXPECT_EQ(level->value(), 12);

  // Starts a walk with Control and the arrows: level, right to mode, down to cameras, up to level.
  // Each step begins at the control the previous one reached, so the order of the calls matters.
  Key(level, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(d->focusWidget(), mode);
  Key(mode, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(d->focusWidget(), cameras);
  Key(cameras, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(d->focusWidget(), level) << "up from the wide list lands on its first column";
  Key(level, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(d->focusWidget(), level) << "only the label lies above, and it is not navigable";
  Key(level, Qt::Key_Right, Qt::ControlModifier);
  Key(mode, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(d->focusWidget(), enabled);
  // Passed straight to eventFilter to read its result. It can be a local object because it is not
  // posted, so the event queue does not delete it.
  ZtExtendedKeyEvent plainRight(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, 527);
  EXPECT_FALSE(dlg.eventFilter(enabled, &plainRight)) << "a plain arrow goes on to the control";

  // The jog on the list: a turn up (negative) moves its selection down, a turn down back up.
  QCoreApplication::postEvent(cameras, new CKBOneAxisEvent(-1, CKBOneAxisEvent::Jog, 0));
  GuiTestHost::RunPostedEvents();
  // The first pass runs the jog handler; this one delivers the key that the handler posted in
  // turn.
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(cameras->currentItem(), cameras->topLevelItem(1));
  QCoreApplication::postEvent(cameras, new CKBOneAxisEvent(2, CKBOneAxisEvent::Jog, 0));
  GuiTestHost::RunPostedEvents();
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(cameras->currentItem(), cameras->topLevelItem(0));
  // Enter on the list posts a Space press without its release.
  SpaceCounter spaces;
  // Installed after the dialog's filter and therefore run before it, so the count does not depend
  // on what the dialog does with the Space.
  cameras->installEventFilter(&spaces);
  ZtExtendedKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier, 527);
  EXPECT_TRUE(dlg.eventFilter(cameras, &enter));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(spaces.presses, 1);
  EXPECT_EQ(spaces.releases, 0);
  cameras->removeEventFilter(&spaces);

  // Qt has two keys here: Key_Return on the main block and Key_Enter on the keypad. The dialog
  // turns just the second into an operation of the control.
  Key(enabled, Qt::Key_Return);
  EXPECT_FALSE(enabled->isChecked()) << "Return is not routed";
  Key(enabled, Qt::Key_Enter);
  EXPECT_TRUE(enabled->isChecked());

  // A label without a translation is shown as its own key. The box has no parent here, recorded as
  // "-", while the next call passes a control and its name is recorded.
  dlg.MessageBox(QStringLiteral("NO_SUCH_LABEL"), OkCancel);
  EXPECT_EQ(Events(QStringLiteral("msgbox:")),
            (QStringList{QStringLiteral("msgbox:parent -"), QStringLiteral("msgbox:Ostrel|NO_SUCH_LABEL")}));
  dlg.DisplayTxtMessage(QStringLiteral("Saved"), level);
  EXPECT_EQ(Events(QStringLiteral("msgbox:")),
            (QStringList{QStringLiteral("msgbox:parent level"), QStringLiteral("msgbox:Ostrel|Saved")}));

  const QString png = QStringLiteral(ZT_GUI_PNG_DIR "/dialog-base.png");
  // Removes the picture of an earlier run, so a file found afterwards comes from this one.
  QFile::remove(png);
  EXPECT_TRUE(d->grab().save(png));
}

TEST_F(DialogBaseTest, NothingIsHandledUntilTheConsoleRuns) {
  // A fresh flag set: only the running check, in a dialog whose filter sees a key.
  TestDialog dlg;
  auto* d = new QDialog();
  auto* spin = new QSpinBox(d);
  dlg.Initialize(d, ZTDLGINIT_RespectRunningFlagInEventFilter);
  ZtExtendedKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, 527);
  // The flag makes the filter ask whether the console runs, and SetUp has set that state, so the
  // key is consumed.
  EXPECT_TRUE(dlg.eventFilter(spin, &plus)) << "running: routed";
  // The running state cannot be taken back in this process; the rule is the flag's.
  TestDialog ignoring;
  ignoring.Initialize(new QDialog(), ZTDLGINIT_Unknown);
  QEvent activate(QEvent::WindowActivate);
  GuiTestHost::TakeEvents();
  EXPECT_FALSE(ignoring.eventFilter(spin, &activate));
  EXPECT_TRUE(Events(QStringLiteral("hid:")).isEmpty()) << "a control's activation lights nothing";
  // The same event object serves both calls; what differs is the watched object. The two entries
  // match the template and apply pair that Show records.
  EXPECT_FALSE(ignoring.eventFilter(ignoring.dialogPtr(), &activate));
  EXPECT_EQ(Events(QStringLiteral("hid:")).size(), 2) << "the dialog's own activation lights its keys";
}

}  // namespace

namespace {

// Records the push-button focus hook.
class HookDialog : public LMXDlgBase {
 public:
  using LMXDlgBase::LMXDlgBase;
  // Sets the pointer directly, without Initialize, so no form is loaded and no navigation table is
  // built. The base deletes the dialog, so it must come from the heap.
  void Bind(QDialog* d) { m_pDlg = d; }
  int toggles = 0;
  void TooglePushButtonFocus(QPushButton* /*button*/) override { ++toggles; }
};

TEST(KeypadHandlerTest, HandlersDecideByExactClass) {
  GUI_APP_OR_SKIP();
  HookDialog unbound;
  QSpinBox loose;
  // With no dialog there is nowhere to move, yet the arrow counts as handled. A null control, by
  // contrast, is left unhandled by Enter and Plus below.
  EXPECT_TRUE(unbound.handleNavUp(&loose)) << "consumed without a dialog";
  EXPECT_FALSE(unbound.handleEnterKey(nullptr));
  EXPECT_FALSE(unbound.handlePlus(nullptr));

  auto* d = new QDialog();
  HookDialog dlg;
  dlg.Bind(d);
  auto* layout = new QGridLayout(d);
  auto* tabs = new QTabBar(d);
  tabs->addTab(QStringLiteral("one"));
  tabs->addTab(QStringLiteral("two"));
  tabs->setFocusPolicy(Qt::StrongFocus);
  auto* right = new QPushButton(QStringLiteral("right"), d);
  auto* command = new QCommandLinkButton(QStringLiteral("link"), d);
  auto* frame = new QFrame(d);
  auto* inFrame = new QLineEdit(frame);
  layout->addWidget(tabs, 0, 0);
  layout->addWidget(right, 0, 1);
  layout->addWidget(command, 1, 0);
  layout->addWidget(frame, 1, 1);
  d->resize(400, 200);
  // The dialog is not shown, so the layout is run by hand. The controls then have their places in
  // the grid before mapWidgets is called.
  layout->activate();
  EXPECT_TRUE(dlg.mapWidgets());

  EXPECT_TRUE(dlg.handleNavRight(tabs));
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_TRUE(dlg.handleNavRight(tabs)) << "on the last tab the focus moves on instead of wrapping";
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(d->focusWidget(), right);
  // The handler works on the control it is given, not on the one with focus: focus is on the right
  // button, yet the tab goes from 1 back to 0.
  EXPECT_TRUE(dlg.handleNavLeft(tabs));
  EXPECT_EQ(tabs->currentIndex(), 0);

  EXPECT_FALSE(dlg.handleEnterKey(right)) << "Enter on a push button goes on to it";
  EXPECT_FALSE(dlg.handleNavFocusIn(right));
  EXPECT_EQ(dlg.toggles, 1);
  // A command link button inherits QPushButton, so a qobject_cast would accept it. The count
  // staying at 1 shows that the exact class decides.
  EXPECT_FALSE(dlg.handleNavFocusIn(command));
  EXPECT_EQ(dlg.toggles, 1) << "a push-button subclass with its own meta-object is not a push button";
  // The focus colour is put on the frame around the line edit, so the checks read the frame's
  // palette.
  dlg.handleNavFocusIn(inFrame);
  EXPECT_EQ(frame->palette().color(QPalette::Inactive, frame->foregroundRole()), QColor(255, 255, 0));
  dlg.handleNavFocusOut(inFrame);
  EXPECT_EQ(frame->palette().color(QPalette::Disabled, frame->foregroundRole()), QColor(255, 250, 250));

  // Created after mapWidgets, so it is not in the navigation table; the jog handlers need just its
  // class. One jog moves it by the default single step, 0 to 1.
  auto* slider = new QSlider(Qt::Horizontal, d);
  slider->setRange(0, 10);
  EXPECT_TRUE(dlg.handleJogUp(slider));
  EXPECT_EQ(slider->value(), 1);
  EXPECT_TRUE(dlg.handleJogDown(slider));
  EXPECT_EQ(slider->value(), 0);
  EXPECT_FALSE(dlg.handleJogUp(right));
  EXPECT_FALSE(dlg.handleF1Key(right));
}

TEST(KeypadHandlerTest, ListArrowsFollowTheCurrentRow) {
  GUI_APP_OR_SKIP();
  // Each arrow picture has its own width, so a label tells which one it shows.
  zttest::TempDir dir("zt-arrows");
  const char* files[] = {"RevDisabled", "RevEnabled", "FwdEnabled", "FwdDisabled"};
  for (int i = 0; i < 4; ++i) {
    // The widths follow the order of the names: RevDisabled is 1 pixel wide and FwdDisabled 4.
    QPixmap p(i + 1, 1);
    p.fill(Qt::red);
    // Saving a pixmap does not create directories, so the path has to exist first.
    QDir().mkpath(QString::fromStdString(dir.Path("Packages/Resources/DUI/VGA")));
    ASSERT_TRUE(p.save(
        QString::fromStdString(dir.Path(std::string("Packages/Resources/DUI/VGA/") + files[i] + ".png"))));
  }
  const QString old = QDir::currentPath();
  // The arrow pictures are found relative to the current directory, which is why it moves to the
  // temporary one.
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.Path())));
  HookDialog dlg;
  QListWidget list;
  QLabel fwd, rev;
  // A label without a picture has a null pixmap of width 0, which matches none of the expected
  // widths 1 to 4.
  const auto shown = [](const QLabel& l) { return l.pixmap().width(); };
  struct Case {
    int rows, current, rev, fwd;
  };
  // 1 reverse disabled, 2 reverse enabled, 3 forward enabled, 4 forward disabled.
  const Case cases[] = {{0, -1, 1, 4}, {1, 0, 1, 4}, {3, 0, 1, 3}, {3, 1, 2, 3}, {3, 2, 2, 4}};
  for (const Case& c : cases) {
    list.clear();
    for (int i = 0; i < c.rows; ++i) list.addItem(QString::number(i));
    list.setCurrentRow(c.current);
    // The forward label comes before the reverse one here, while Case lists rev before fwd. With
    // three rows at row 1 both arrows are enabled, widths 2 and 3; a single row is first and last
    // at once, so both are disabled.
    ASSERT_TRUE(dlg.UpdateListArrows(&list, &fwd, &rev));
    EXPECT_EQ(shown(rev), c.rev) << c.rows << " rows at " << c.current;
    EXPECT_EQ(shown(fwd), c.fwd) << c.rows << " rows at " << c.current;
  }
  EXPECT_FALSE(dlg.UpdateListArrows(&list, nullptr, &rev));
  QDir::setCurrent(old);
}

TEST(KeypadHandlerTest, ChildPalettesForTheTwoBackgrounds) {
  GUI_APP_OR_SKIP();
  auto* d = new QDialog();  // the dialog base deletes it
  auto* label = new QLabel(d);
  auto* button = new QPushButton(d);
  auto* flat = new QPushButton(d);
  flat->setFlat(true);
  HookDialog dlg;
  dlg.Bind(d);
  // An untouched default palette, the reference for roles the update must leave alone: Base on the
  // label and Text on the button.
  const QPalette plain;
  dlg.updateChildPalettes(QColor(255, 250, 250));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 255));
  EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 250, 250));
  EXPECT_EQ(label->palette().color(QPalette::Base), plain.color(QPalette::Base));
  EXPECT_EQ(label->palette().color(QPalette::Dark), QColor(255, 250, 250));
  EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::Button), QColor(26, 77, 153));
  EXPECT_EQ(button->palette().color(QPalette::Disabled, QPalette::Button), QColor(69, 143, 254));
  EXPECT_EQ(button->palette().color(QPalette::Text), plain.color(QPalette::Text));

  // The second background is applied to the same widgets, so a repeated call has to replace the
  // earlier colours.
  dlg.updateChildPalettes(QColor(30, 95, 191));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(249, 249, 249));
  EXPECT_EQ(label->palette().color(QPalette::Dark), QColor(30, 95, 191));
  EXPECT_EQ(button->palette().color(QPalette::Dark), QColor(69, 143, 254));
  // A flat button takes the background colour as its face, so it blends into the dialog.
  EXPECT_EQ(flat->palette().color(QPalette::Button), QColor(30, 95, 191));
  EXPECT_EQ(button->palette().color(QPalette::HighlightedText), QColor(255, 255, 255));
}

}  // namespace
