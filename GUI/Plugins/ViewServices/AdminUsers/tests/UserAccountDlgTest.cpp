// UserAccountDlgTest.cpp: the users page's add-user, change-password and authentication dialogs
// over their forms, the fixture device manager, the recording key lights, message box and on-screen
// keyboard.
#include "AddUserDlg.h"
#include "ChgPasswordDlg.h"
#include "UserAdminFixtures.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/Utility.h"

#include <GuiTesting/GuiTestHost.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

// Drives modal dialogs from inside their own event loops and checks what they hand back. Start()
// must succeed first, as it loads the plug-in catalogue and logs a user on; RunWith() then opens a
// dialog while a timer runs the test's steps, which copy what they see into locals that are
// checked after the dialog has closed. Boxes, key lights and keyboard requests are read as text
// events from GuiTestHost::TakeEvents(). This exported function gives the plug-in libraries the
// shared fixture state by name. The session is shared between the tests too, so those that change
// its user name or password put it back.
extern "C" __attribute__((visibility("default"))) UserAdminFixtureState* UserAdminFixtures() {
  // Built at the first call and then the same object for every caller, in the tests and in the
  // plug-ins alike.
  static UserAdminFixtureState state;
  return &state;
}

namespace {

// False when the application, the catalogue or the logon fails, which START_OR_SKIP() turns into a
// skipped test.
bool Start() {
  if (!GuiTestHost::EnsureApp()) return false;
  // Static, so the catalogue is read once per process and a failure is remembered for the tests
  // that follow.
  static const bool catalogue =
      CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_USERACCOUNT_CATALOGUE));
  if (!catalogue) return false;
  CUtility::SetRunningFlag();
  CUtility::SetDMIsAvailable();
  // A session that is already logged in is kept, so tests run in one process share one logon.
  return CDataStore::Instance()->IsLoggedIn() ||
         CDataStore::Instance()->LogonUser(QStringLiteral("admin"), QStringLiteral("secret"));
}

// Has to stand in the test body itself, because GTEST_SKIP returns from the function it is written
// in. The last line drops events left by the start or by an earlier test, so that they are not
// taken for this one's.
#define START_OR_SKIP()                                                    \
  GUI_APP_OR_SKIP();                                                       \
  if (!Start()) GTEST_SKIP() << "the fixture device directory is missing"; \
  GuiTestHost::TakeEvents()

// Runs `steps` one after the other while the modal dialog of `run` is open, each `gapMs` after the
// one before, then closes `dialog` should a step have left it open, so that a fault ends the run.
// A step runs at a tick only once ready() holds (a refusal's wait ended, which a loaded machine may
// deliver after the tick that should have followed it), at most kReadyTicks ticks late; the dialog is
// then closed and the case fails on what it expected.
constexpr int kReadyTicks = 40;

// Returns what `run` returned. `run` blocks until the dialog closes, so steps may hold references
// to the caller's locals. `dialog` is a function because the window is asked for only at closing
// time, when `run` has long opened it.
bool RunWith(const std::function<bool()>& run, const std::function<QDialog*()>& dialog,
             std::vector<std::function<void()>> steps, int gapMs = 0,
             const std::function<bool()>& ready = nullptr) {
  size_t done = 0;
  int late = 0;
  QTimer timer;
  timer.setInterval(gapMs);
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
    // The order of the conditions matters: `late` grows only when a step is due and not ready.
    // Ticks 1 to 39 wait; at the 40th `++late < kReadyTicks` fails and the branch below closes the
    // dialog.
    const bool waiting = done < steps.size() && ready && !ready() && ++late < kReadyTicks;
    if (waiting) return;
    // Also reached on the tick after the last step, if the dialog is still open by then. Rejecting
    // it makes `run` return, so a test that expects a refusal need not close the dialog itself.
    if (done == steps.size() || late == kReadyTicks) {
      timer.stop();
      QDialog* open = dialog();
      if (open != nullptr && open->isVisible()) open->reject();
      return;
    }
    // Each step gets its own allowance of late ticks.
    late = 0;
    steps[done++]();
  });
  timer.start();
  const bool result = run();
  // Needed when a step closed the dialog itself, as the tick that stops the timer then never came.
  timer.stop();
  return result;
}

// The key is written in hexadecimal: Light(Qt::Key_F1, 6) gives "hid:SetLightOn 1000030 6".
QString Light(int key, int value) {
  return QStringLiteral("hid:SetLightOn %1 %2").arg(key, 0, 16).arg(value);
}

// Takes all pending events and keeps the box ones, so light and keyboard events waiting at that
// moment are lost to later checks.
QStringList Boxes() {
  QStringList boxes;
  for (const QString& event : GuiTestHost::TakeEvents()) {
    if (event.startsWith(QLatin1String("lmxbox:"))) boxes << event;
  }
  return boxes;
}

// Only the text varies. The rest of the record is compared literally, so a change in any other
// field fails the test as well.
QString Box(const QString& text) { return QStringLiteral("lmxbox:1|-|RDX2200|%1|400,0,0").arg(text); }

// Keeps a picture of the dialog for people to look at; no test result depends on whether it could
// be written.
void SavePng(QDialog* dialog, const char* name) {
  if (dialog == nullptr) return;
  QDir().mkpath(QStringLiteral(ZT_USERACCOUNT_PNG_DIR));
  dialog->grab().save(QStringLiteral(ZT_USERACCOUNT_PNG_DIR "/%1.png").arg(QLatin1String(name)));
}

}  // namespace

// OK needs a name that is not blank and something in both password fields. Whether the passwords
// agree is not part of it, as the last case with "a" and "b" shows; that is checked when OK is
// pressed.
TEST(AddUserDlgTest, OkFollowsTheTrimmedNameAndBothPasswords) {
  START_OR_SKIP();
  CAddUserDlg dlg;
  QString name, password;
  struct Case {
    const char* name;
    const char* password;
    const char* confirm;
    bool enabled;
  };
  const Case cases[] = {{"bob", "pw", "", false},   {"bob", "", "pw", false},  {"", "pw", "pw", false},
                        {"   ", "pw", "pw", false}, {"bob", "pw", "pw", true}, {" bob ", "a", "b", true}};
  std::vector<bool> seen;
  RunWith([&] { return dlg.Initialize(nullptr, name, password); }, [&] { return dlg.dialogPtr(); }, {[&] {
            for (const Case& c : cases) {
              dlg.NameEdit()->setText(QString::fromLatin1(c.name));
              dlg.PasswordEdit()->setText(QString::fromLatin1(c.password));
              dlg.ConfirmEdit()->setText(QString::fromLatin1(c.confirm));
              seen.push_back(dlg.OkButton()->isEnabled());
            }
            // The last case left OK enabled, so emptying one field shows that the button also goes
            // off again.
            dlg.ConfirmEdit()->clear();
            seen.push_back(dlg.OkButton()->isEnabled());
          }});
  // An assertion, since the loop below indexes `seen`, which stays empty if the step never ran.
  // Six cases and the final clearing make seven entries.
  ASSERT_EQ(seen.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(seen[i], cases[i].enabled) << i;
  EXPECT_FALSE(seen.back());
}

namespace {

// Keys typed into a field as a person types them, each press with its text.
void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus(Qt::OtherFocusReason);
  for (const QChar c : text) {
    // For letters and digits Qt's key code is the code of the upper-case character: "o" gives
    // Key_O and "7" gives Key_7.
    const int key = c == QLatin1Char('-')   ? static_cast<int>(Qt::Key_Minus)
                    : c == QLatin1Char('+') ? static_cast<int>(Qt::Key_Plus)
                                            : static_cast<int>(c.toUpper().unicode());
    // Sent as key events and not set as text, so they pass the event filters, where a handler for
    // "-" or "+" could swallow them. sendEvent() returns only after the key was handled.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &release);
  }
}

}  // namespace

// "-" and "+" typed into the name and the two passwords stay in them: the new user gets the
// password typed, and a changed password is the one typed too.
TEST(AddUserDlgTest, MinusAndPlusTypedStayInTheNameAndPasswords) {
  START_OR_SKIP();
  // Has both signs in the middle of letters and digits, so a lost or replaced character changes
  // the text.
  const QString typed = QStringLiteral("Road-7op+3");
  CAddUserDlg dlg;
  QString name, password;
  const bool ok =
      RunWith([&] { return dlg.Initialize(nullptr, name, password); }, [&] { return dlg.dialogPtr(); }, {[&] {
                for (QLineEdit* edit : {dlg.NameEdit(), dlg.PasswordEdit(), dlg.ConfirmEdit()})
                  TypeInto(edit, typed);
                // Accepts only if all three fields kept the same text; a sign lost from one
                // password field would leave the two unequal.
                dlg.OKButtonSlot();
              }});
  EXPECT_TRUE(ok) << "the two passwords differed";
  EXPECT_EQ(name, typed);
  EXPECT_EQ(password, typed);

  CPreferences* session = CDataStore::Instance()->GetPreferences();
  session->SetPswdLenEnabled(false);
  CChgPasswordDlg change;
  QString changed;
  RunWith([&] { return change.Initialize(nullptr, QStringLiteral("frank"), 7, changed); },
          [&] { return change.dialogPtr(); }, {[&] {
            TypeInto(change.PasswordEdit(), typed);
            // Cancel still hands back the typed text, so the field can be checked without the
            // change being accepted.
            change.CancelButtonSlot();
          }});
  EXPECT_EQ(changed, typed);
}

// One step takes the dialog through two refusals and then an acceptance, which also shows that a
// refusal leaves it usable.
TEST(AddUserDlgTest, MismatchIsCheckedFirstThenEmptyFieldsAsTyped) {
  START_OR_SKIP();
  CAddUserDlg dlg;
  QString name, password;
  QStringList boxes;
  QWidget* focusAfterMismatch = nullptr;
  QWidget* focusAfterEmpty = nullptr;
  bool openAfterBoxes = false;
  const bool accepted =
      RunWith([&] { return dlg.Initialize(nullptr, name, password); }, [&] { return dlg.dialogPtr(); }, {[&] {
                dlg.PasswordEdit()->setText(QStringLiteral("one"));
                dlg.ConfirmEdit()->setText(QStringLiteral("two"));
                dlg.OKButtonSlot();  // an empty name: the mismatch still comes first
                focusAfterMismatch = dlg.dialogPtr()->focusWidget();
                // The passwords now agree while the name is still empty, so this second press
                // reaches the check for empty fields.
                dlg.ConfirmEdit()->setText(QStringLiteral("one"));
                dlg.OKButtonSlot();
                focusAfterEmpty = dlg.dialogPtr()->focusWidget();
                // Both boxes are collected at once, so the comparison below covers their order as
                // well as their texts.
                boxes = Boxes();
                openAfterBoxes = dlg.dialogPtr()->isVisible();
                // Blanks pass here; the caller trims them.
                dlg.NameEdit()->setText(QStringLiteral("  carol "));
                dlg.OKButtonSlot();
              }});
  EXPECT_EQ(boxes, (QStringList{Box(QStringLiteral("The password and its confirmation differ.")),
                                Box(QStringLiteral("Fill in every field."))}));
  // Each refusal puts the focus where the user has to go on: the confirmation after a mismatch,
  // the name when that is empty.
  EXPECT_EQ(focusAfterMismatch, dlg.ConfirmEdit());
  EXPECT_EQ(focusAfterEmpty, dlg.NameEdit());
  EXPECT_TRUE(openAfterBoxes);
  EXPECT_TRUE(accepted);
  // The blanks typed around the name are gone when Initialize() returns.
  EXPECT_EQ(name, QStringLiteral("carol"));
  EXPECT_EQ(password, QStringLiteral("one"));
}

// The texts come back even when the dialog was refused, so a caller must go by the return value
// and not by whether the strings are filled.
TEST(AddUserDlgTest, CancelHandsBackTheTextsAndTheNextRunStartsEmpty) {
  START_OR_SKIP();
  CAddUserDlg dlg;
  QString name, password;
  const bool accepted =
      RunWith([&] { return dlg.Initialize(nullptr, name, password); }, [&] { return dlg.dialogPtr(); }, {[&] {
                dlg.NameEdit()->setText(QStringLiteral(" dave "));
                dlg.PasswordEdit()->setText(QStringLiteral("pw1"));
                dlg.ConfirmEdit()->setText(QStringLiteral("pw1"));
                SavePng(dlg.dialogPtr(), "AddUserDialog");
                // F4 acts as Cancel here, which is why the run ends as not accepted.
                dlg.handleF4Key(dlg.NameEdit());
              }},
              300);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(name, QStringLiteral("dave"));
  EXPECT_EQ(password, QStringLiteral("pw1"));

  bool emptyAgain = false;
  bool okOff = false;
  // The same dialog object again, with `name` and `password` still holding "dave" and "pw1":
  // neither the old fields nor the arguments may fill the new run.
  RunWith([&] { return dlg.Initialize(nullptr, name, password); }, [&] { return dlg.dialogPtr(); }, {[&] {
            emptyAgain = dlg.NameEdit()->text().isEmpty() && dlg.PasswordEdit()->text().isEmpty() &&
                         dlg.ConfirmEdit()->text().isEmpty();
            okOff = !dlg.OkButton()->isEnabled();
          }});
  EXPECT_TRUE(emptyAgain);
  EXPECT_TRUE(okOff);
}

// The lights are sent when the OK button is painted, so the test repaints it in both states and
// reads the events each repaint caused.
TEST(AddUserDlgTest, F3LightFollowsOkFromItsRepaintAndF3ClicksOk) {
  START_OR_SKIP();
  CAddUserDlg dlg;
  QString name, password;
  QStringList whileOff, whileOn;
  const bool accepted =
      RunWith([&] { return dlg.Initialize(nullptr, name, password); }, [&] { return dlg.dialogPtr(); },
              {[] {},  // until the window is exposed: only then is the button painted
               [&] {
                 // Drops the events from opening the window, so that `whileOff` starts with those
                 // of the next repaint.
                 GuiTestHost::TakeEvents();
                 // repaint() paints at once, unlike update(), so the light events are there when
                 // the next line reads them.
                 dlg.OkButton()->repaint();
                 whileOff = GuiTestHost::TakeEvents().filter(QStringLiteral("hid:"));
                 dlg.NameEdit()->setText(QStringLiteral("erin"));
                 dlg.PasswordEdit()->setText(QStringLiteral("pw"));
                 dlg.ConfirmEdit()->setText(QStringLiteral("pw"));
                 dlg.OkButton()->repaint();
                 whileOn = GuiTestHost::TakeEvents().filter(QStringLiteral("hid:"));
                 // Accepts the dialog, as clicking OK would, now that all fields are filled.
                 dlg.handleF3Key(dlg.NameEdit());
               }},
              400);
  const QStringList head{QStringLiteral("hid:ApplyLightTemplate 11"), Light(Qt::Key_F1, 6),
                         Light(Qt::Key_F4, 1)};
  // Only the first five events are compared, so further ones do not matter. F3 is the light that
  // changes, from 0 while OK is disabled to 2 once it is enabled; F1 and F4 stay the same.
  EXPECT_EQ(whileOff.mid(0, 5), (head + QStringList{Light(Qt::Key_F3, 0), QStringLiteral("hid:Apply")}));
  EXPECT_EQ(whileOn.mid(0, 5), (head + QStringList{Light(Qt::Key_F3, 2), QStringLiteral("hid:Apply")}));
  EXPECT_TRUE(accepted);
  EXPECT_EQ(name, QStringLiteral("erin"));
}

// The minimum itself is long enough: with 6, "12345" is refused and "123456" accepted. With the
// rule off even "1" passes.
TEST(ChgPasswordDlgTest, LengthRuleBoundsAndEmptyField) {
  START_OR_SKIP();
  CPreferences* session = CDataStore::Instance()->GetPreferences();
  CChgPasswordDlg dlg;
  struct Case {
    bool ruleOn;
    int minimum;
    const char* password;
    bool accepted;
  };
  const Case cases[] = {{true, 6, "12345", false}, {true, 6, "123456", true}, {true, 6, "1234567", true},
                        {false, 6, "1", true},     {true, 1, "a", true},      {true, 2, "a", false}};
  for (const Case& c : cases) {
    // The rule is read from the session's preferences, so it has to be set before the dialog runs.
    session->SetPswdLenEnabled(c.ruleOn);
    session->SetMinPswdLen(c.minimum);
    QString typed;
    QStringList boxes;
    const bool accepted = RunWith([&] { return dlg.Initialize(nullptr, QStringLiteral("frank"), 7, typed); },
                                  [&] { return dlg.dialogPtr(); }, {[&] {
                                    GuiTestHost::TakeEvents();
                                    dlg.PasswordEdit()->setText(QString::fromLatin1(c.password));
                                    // When this is refused the dialog stays open, and the next
                                    // tick of RunWith() rejects it, which gives `accepted` as
                                    // false.
                                    dlg.OKButtonSlot();
                                    boxes = Boxes();
                                  }});
    EXPECT_EQ(accepted, c.accepted) << c.password << " min " << c.minimum;
    // The typed text is handed back in refused cases too.
    EXPECT_EQ(typed, QString::fromLatin1(c.password));
    const QStringList expected =
        c.accepted ? QStringList()
                   : QStringList{Box(
                         QStringLiteral("The password must have at least %1 characters.").arg(c.minimum))};
    EXPECT_EQ(boxes, expected) << c.password;
  }

  // With the length rule off, the box expected below can only come from the check for an empty
  // field.
  session->SetPswdLenEnabled(false);
  QString typed;
  QStringList boxes;
  bool okOff = false;
  QString label;
  const bool accepted = RunWith([&] { return dlg.Initialize(nullptr, QStringLiteral("frank"), 7, typed); },
                                [&] { return dlg.dialogPtr(); }, {[&] {
                                  GuiTestHost::TakeEvents();
                                  okOff = !dlg.OkButton()->isEnabled();
                                  label = dlg.NameLabel()->text();
                                  // Calls the slot directly although the button is disabled, so
                                  // the slot itself has to refuse an empty password.
                                  dlg.OKButtonSlot();
                                  boxes = Boxes();
                                  dlg.PasswordEdit()->setText(QStringLiteral("secret-new"));
                                  SavePng(dlg.dialogPtr(), "ChangePasswordDialog");
                                  dlg.CancelButtonSlot();
                                }});
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(okOff);
  EXPECT_EQ(label, QStringLiteral("frank"));
  EXPECT_EQ(boxes, QStringList{Box(QStringLiteral("Fill in every field."))});
  EXPECT_EQ(typed, QStringLiteral("secret-new"));
}

namespace {

// What the recording on-screen keyboard was asked to edit: "<parent> <field>" by object name.
QStringList KeyboardCalls() {
  QStringList calls;
  for (const QString& event : GuiTestHost::TakeEvents()) {
    // Cuts off the four characters of "vkp:", leaving the parent's and the field's object names.
    if (event.startsWith(QLatin1String("vkp:"))) calls << event.mid(4);
  }
  return calls;
}

}  // namespace

// The keyboard is the plug-in's: F1 hands it the field under the dialog and is taken only when the
// plug-in took the field (the recording one takes line edits alone).
TEST(ChgPasswordDlgTest, F1HandsTheFieldToTheOnScreenKeyboard) {
  START_OR_SKIP();
  CChgPasswordDlg dlg;
  QString typed, dialogName;
  // Both start as the opposite of what is expected, so a step that never ran fails the test.
  bool onField = false, onButton = true;
  QStringList calls;
  RunWith([&] { return dlg.Initialize(nullptr, QStringLiteral("frank"), 7, typed); },
          [&] { return dlg.dialogPtr(); }, {[&] {
            GuiTestHost::TakeEvents();
            dialogName = dlg.dialogPtr()->objectName();
            onField = dlg.handleF1Key(dlg.PasswordEdit());
            // The button is handed to the keyboard as well, and so appears in `calls`, but the key
            // is not taken because the keyboard declined it.
            onButton = dlg.handleF1Key(dlg.OkButton());
            calls = KeyboardCalls();
            dlg.CancelButtonSlot();
          }});
  EXPECT_TRUE(onField);
  EXPECT_FALSE(onButton);
  EXPECT_EQ(calls, (QStringList{dialogName + QStringLiteral(" newPasswordEdit"),
                                dialogName + QLatin1Char(' ') + dlg.OkButton()->objectName()}));
}

// The keyboard button edits the field last focused, not the button itself.
TEST(AddUserDlgTest, KeyboardButtonEditsTheFieldLastFocused) {
  START_OR_SKIP();
  CAddUserDlg dlg;
  QString name, password, dialogName;
  QStringList calls;
  RunWith([&] { return dlg.Initialize(nullptr, name, password); }, [&] { return dlg.dialogPtr(); }, {[&] {
            GuiTestHost::TakeEvents();
            dialogName = dlg.dialogPtr()->objectName();
            // Sent, not asked for: a window that is not active gets no focus change.
            QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
            QApplication::sendEvent(dlg.PasswordEdit(), &focus);
            // By now the dialog must have noted the password field from the focus event above; the
            // click itself names no field.
            dlg.VkpButton()->click();
            calls = KeyboardCalls();
            dlg.CancelButtonSlot();
          }});
  EXPECT_EQ(calls, QStringList{dialogName + QStringLiteral(" passwordEdit")});
}

// All three runs are accepted, but the session's own password may follow only when the name is the
// session user's and the id is that of a stored record.
TEST(ChgPasswordDlgTest, SessionPasswordChangesOnlyForTheLoggedInUsersStoredRecord) {
  START_OR_SKIP();
  CPreferences* session = CDataStore::Instance()->GetPreferences();
  session->SetPswdLenEnabled(false);
  const QString me = session->GetUserName();
  // An empty name would mean there is no logged-in user to compare with, and the cases below would
  // prove nothing.
  ASSERT_FALSE(me.isEmpty());
  CChgPasswordDlg dlg;
  struct Case {
    QString name;
    int id;
    bool changes;
  };
  // The first case has the right name but -1 as id, the second another name with a valid id; each
  // lacks one of the two conditions that the third meets.
  const Case cases[] = {{me, -1, false}, {QStringLiteral("someone"), 5, false}, {me, 23, true}};
  for (const Case& c : cases) {
    // Set anew for each case, so that a change made by one cannot pass for the result of the next.
    session->SetUserPassword(QStringLiteral("before"));
    QString typed;
    const bool accepted = RunWith([&] { return dlg.Initialize(nullptr, c.name, c.id, typed); },
                                  [&] { return dlg.dialogPtr(); }, {[&] {
                                    dlg.PasswordEdit()->setText(QStringLiteral("after"));
                                    dlg.handleF3Key(dlg.PasswordEdit());
                                  }},
                                  400);
    EXPECT_TRUE(accepted) << c.name.toStdString() << " " << c.id;
    EXPECT_EQ(session->GetUserPassword(), c.changes ? QStringLiteral("after") : QStringLiteral("before"))
        << c.name.toStdString() << " " << c.id;
  }
  // Puts back the password the session was logged on with, for the tests that follow.
  session->SetUserPassword(QStringLiteral("secret"));
}

// The first step fails once and tries again at once, the second tries after the wait. The first
// gap and `ready` keep the second step back until the password field is enabled again.
TEST(AuthenticateAdminDlgTest, AcceptsTheSessionUsersPasswordAfterARefusal) {
  START_OR_SKIP();
  CPreferences* session = CDataStore::Instance()->GetPreferences();
  const QString me = session->GetUserName();
  ASSERT_EQ(me, QStringLiteral("admin"));
  AuthenticateAdminDlg dlg;
  QStringList boxes;
  bool waited = false;
  bool stillOpen = false;
  int failures = -1;
  const bool accepted =
      RunWith([&] { return dlg.Initialize(nullptr, me); }, [&] { return dlg.dialogPtr(); },
              {[&] {
                 GuiTestHost::TakeEvents();
                 dlg.PasswordEdit()->setText(QStringLiteral("guess-one"));
                 dlg.OKButtonSlot();
                 boxes = Boxes();
                 // While it waits a second try is not taken.
                 waited = !dlg.PasswordEdit()->isEnabled() && !dlg.OkButton()->isEnabled();
                 dlg.PasswordEdit()->setText(QStringLiteral("secret"));
                 // The right password, but pressed during the wait: it must neither close the
                 // dialog nor count, so Failures() stays at 1.
                 dlg.OKButtonSlot();
                 failures = dlg.Failures();
                 stillOpen = dlg.dialogPtr()->isVisible();
               },
               [&] {
                 dlg.PasswordEdit()->setText(QStringLiteral("secret"));
                 SavePng(dlg.dialogPtr(), "AuthenticateAdminDialog");
                 dlg.OKButtonSlot();
               }},
              AuthenticateAdminDlg::kFirstDelayMs + 200, [&] { return dlg.PasswordEdit()->isEnabled(); });
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(waited);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(boxes, QStringList{Box(QStringLiteral("The password is not valid."))});
  // Authenticating must leave the session with the user it had.
  EXPECT_EQ(session->GetUserName(), me);
}

TEST(AuthenticateAdminDlgTest, ANameOtherThanTheSessionUserIsRefusedUnasked) {
  START_OR_SKIP();
  CPreferences* session = CDataStore::Instance()->GetPreferences();
  const QString me = session->GetUserName();
  // Kept to show afterwards that the refused attempt did not replace the session's id either.
  const QString id = session->GetUserID();
  // The fixture would log "admin" in with "secret": the session of "carol" must not be taken over.
  session->SetUserName(QStringLiteral("carol"));
  AuthenticateAdminDlg dlg;
  int failures = -1;
  const bool accepted = RunWith([&] { return dlg.Initialize(nullptr, QStringLiteral("admin")); },
                                [&] { return dlg.dialogPtr(); }, {[&] {
                                  dlg.PasswordEdit()->setText(QStringLiteral("secret"));
                                  dlg.OKButtonSlot();
                                  // The refusal counts as a failure like a wrong password does.
                                  failures = dlg.Failures();
                                }});
  EXPECT_FALSE(accepted);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(session->GetUserName(), QStringLiteral("carol"));
  EXPECT_EQ(session->GetUserID(), id);
  // The session is shared, and the next tests expect its real user name again.
  session->SetUserName(me);
}

// Follows the refusals up to the limit: the dialog stays open after the first two and closes by
// itself at the third.
TEST(AuthenticateAdminDlgTest, TheThirdRefusalClosesAndIsLoggedWithoutThePassword) {
  START_OR_SKIP();
  AuthenticateAdminDlg dlg;
  std::vector<std::function<void()>> steps;
  std::vector<bool> openAfter;
  std::vector<int> waits;
  for (int i = 0; i < AuthenticateAdminDlg::kMaxTries; ++i) {
    // `i` is captured by value because the loop has ended when the step runs; the other captures
    // outlive RunWith().
    steps.emplace_back([&, i] {
      // A different guess each time, with a common start that the log can be searched for below.
      dlg.PasswordEdit()->setText(QStringLiteral("wrong-guess-%1").arg(i));
      dlg.OKButtonSlot();
      openAfter.push_back(dlg.dialogPtr()->isVisible());
      waits.push_back(dlg.WaitMs());
    });
  }
  // The waits double: the gap covers the longest one before the last try.
  const bool accepted = RunWith(
      [&] { return dlg.Initialize(nullptr, QStringLiteral("admin")); }, [&] { return dlg.dialogPtr(); },
      std::move(steps), (AuthenticateAdminDlg::kFirstDelayMs << (AuthenticateAdminDlg::kMaxTries - 2)) + 200,
      [&] { return dlg.PasswordEdit()->isEnabled(); });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(openAfter, (std::vector<bool>{true, true, false}));
  const int first = AuthenticateAdminDlg::kFirstDelayMs;
  // With three tries the waits are one and then two first delays. The third refusal closes the
  // dialog without starting a new wait, so WaitMs() still gives the second value.
  EXPECT_EQ(waits, (std::vector<int>{first, 2 * first, 2 * first}));
  const QStringList ring = CMsgLogger::Instance()->Ring();
  // The log names the user and the number of refusals, while the next two checks make sure that
  // neither a guess nor the right password is in it.
  EXPECT_FALSE(ring.filter(QStringLiteral("the password of admin was refused 3 times")).isEmpty());
  EXPECT_TRUE(ring.filter(QStringLiteral("wrong-guess")).isEmpty());
  EXPECT_TRUE(ring.filter(QStringLiteral("secret")).isEmpty());

  // A new run counts afresh; Cancel refuses even with the right password typed.
  const bool cancelled = RunWith([&] { return dlg.Initialize(nullptr, QStringLiteral("admin")); },
                                 [&] { return dlg.dialogPtr(); }, {[&] {
                                   dlg.PasswordEdit()->setText(QStringLiteral("secret"));
                                   dlg.CancelButtonSlot();
                                 }});
  EXPECT_FALSE(cancelled);
  // The three failures of the run before are forgotten, and Cancel is not counted as one.
  EXPECT_EQ(dlg.Failures(), 0);
}
