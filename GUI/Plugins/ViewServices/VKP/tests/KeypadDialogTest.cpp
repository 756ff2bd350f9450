// The plug-in through the factory, called as its users call it: the numeric keypad's digits, OK and
// Cancel with their keys and lights, its place below the field, a form short of a button or
// missing, the kinds of field the keyboard takes, and the plug-in's life.
#include "KeypadTestHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/ZtPlugin.h"
#include "System/ZtVirtualKeypad.h"
#include "System/ZtWidgets.h"

#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSpinBox>
#include <QTimeEdit>

#include <functional>
#include <memory>
#include <string>

namespace {

using keypadtest::DerivedDateEdit;
using keypadtest::Light;
using keypadtest::OpenDialog;
using keypadtest::PostKey;
using keypadtest::TakeLights;

// Adds no behaviour and no meta-object of its own: it is here so the table of field kinds can show
// that a subclass of a line edit is accepted, while a subclass of a date edit is refused.
class DerivedLineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
};

// The keyboard's working editor for the field, which takes the console keys.
QWidget* WorkingEditor(QDialog* dialog) {
  // Several of these editors can exist in the form at once, so being found is not enough:
  // visibility tells which one the field is edited in.
  for (const char* name : {"lineEdit", "textEdit", "dateEdit", "timeEdit"}) {
    auto* editor = dialog->findChild<QWidget*>(QLatin1String(name));
    if (editor != nullptr && editor->isVisible()) return editor;
  }
  return dialog;
}

// Holds one counted reference to the plug-in and a caller window with one line edit. Tests go
// through the factory's pointer and the interface, never through VkpDlg itself, so library loading
// and unloading are covered too.
class KeypadDialogTest : public keypadtest::KeypadTest {
 protected:
  void SetUp() override {
    KeypadTest::SetUp();
    // A skip in the base's SetUp returns from that function only, so it has to be asked for here.
    // TearDown still runs after a skip, which is why it tests m_plugin for null.
    if (IsSkipped()) return;
    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("caller"));
    m_window->setGeometry(100, 200, 400, 300);
    m_receiver =
        new QLineEdit(m_window.get());  // NOLINT(cppcoreguidelines-owning-memory): the window owns it
    // Relative to the window: with the window at (100, 200) the field starts at (130, 240), and
    // its height of 24 puts the keypad's top left corner at (130, 264).
    m_receiver->setGeometry(30, 40, 120, 24);
    Acquire();
  }
  void TearDown() override {
    // Release(-1) gives back one reference and returns the count that is left. The plug-in goes
    // before the window, and the base's own teardown comes last.
    if (m_plugin != nullptr) m_plugin->Release(-1);
    m_plugin = nullptr;
    m_window.reset();
    KeypadTest::TearDown();
  }
  void Acquire() {
    // The old reference is given back before the pointer is overwritten, so the fixture never owns
    // more than one. Whoever has already released it must set m_plugin to null before calling
    // this.
    if (m_plugin != nullptr) m_plugin->Release(-1);
    m_plugin = CFactory::Instance()->GetPlugin("VirtualKeypadPlugin");
    ASSERT_NE(m_plugin, nullptr);
  }
  // The keypad for `receiver`; `inside` acts while it is open. ShowKeypad's answer.
  int Keypad(QLineEdit* receiver, const std::function<void(QDialog*)>& inside) {
    // ShowKeypad runs modally and returns only after the keypad has closed, so an `inside` that
    // runs must end with a button or key that closes it. For the same reason it may capture the
    // caller's locals by reference.
    return keypadtest::RunWhileOpen("virtualKeypad", inside, [&] {
      return AsVirtualKeypad(m_plugin)->ShowKeypad(m_window.get(), receiver);
    });
  }
  static void Click(QDialog* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    // click() emits clicked at once and the slot runs before it returns, so the field already
    // holds the digit when the next click follows.
    button->click();
  }
  static std::string FormWithout(const char* button) {
    QFile file(QStringLiteral(ZT_KEYPAD_FORM));
    if (!file.open(QIODevice::ReadOnly)) return std::string();
    QString text = QString::fromUtf8(file.readAll());
    // Renames the button instead of cutting it out: the form stays well formed, but a lookup by
    // the old name finds nothing. The quotes make the whole name match, so "button1" would not
    // touch a longer name that begins with it.
    text.replace(QStringLiteral("name=\"%1\"").arg(QLatin1String(button)), QStringLiteral("name=\"other\""));
    return text.toStdString();
  }

  IZtPlugin* m_plugin = nullptr;
  std::unique_ptr<QWidget> m_window;
  // Belongs to m_window and is gone once that is reset.
  QLineEdit* m_receiver = nullptr;
};

TEST_F(KeypadDialogTest, PluginIsTheProcessWideHelperAndItsLastReleaseUnloadsIt) {
  EXPECT_EQ(m_plugin->GetPluginName(), QStringLiteral("VirtualKeypadPlugin"));
  EXPECT_EQ(m_plugin->GetPluginType(), QStringLiteral("helper"));
  EXPECT_EQ(m_plugin->GetPluginSubType(), QStringLiteral("VirtualKeypadPlugin"));
  // The count is read and not taken to be 1; the checks below are relative to it.
  const int held = m_plugin->RefCnt();
  IZtPlugin* again = m_plugin->Clone(nullptr);
  EXPECT_EQ(again, m_plugin);
  EXPECT_EQ(m_plugin->RefCnt(), held + 1);
  EXPECT_EQ(again->Release(-1), held);
  // Down to one reference, then the last: the library goes, and a later request loads it again.
  while (m_plugin->RefCnt() > 1) m_plugin->Release(-1);
  EXPECT_TRUE(GuiTestHost::IsMapped("libKeypadDialog.so"));
  EXPECT_EQ(m_plugin->Release(-1), 0);
  // The last release ended the object. Without this, Acquire below would call Release through a
  // dead pointer.
  m_plugin = nullptr;
  EXPECT_TRUE(GuiTestHost::WaitFor([] { return !GuiTestHost::IsMapped("libKeypadDialog.so"); }, 10));
  Acquire();
  QPushButton button(m_window.get());
  // A push button is no editable kind, so the answer is 0 without a modal run: a quick proof that
  // the reloaded library can be called.
  EXPECT_EQ(AsVirtualKeypad(m_plugin)->ShowKeyboard(m_window.get(), &button), 0);
}

// A plug-in of another kind under the keyboard's name, which the callers must not call through the
// keyboard's table.
class NotAKeyboard : public IZtPlugin {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  QString GetPluginName() override { return QStringLiteral("VirtualKeypadPlugin"); }
  QString GetPluginType() override { return QStringLiteral("helper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

// The keyboard of its own module is found through the interface; any other plug-in, or none, is
// taken as missing.
TEST_F(KeypadDialogTest, OnlyTheKeyboardIsTakenForIt) {
  IZtVirtualKeypad* keyboard = AsVirtualKeypad(m_plugin);
  ASSERT_NE(keyboard, nullptr);
  // The interface pointer is converted back to the base before comparing, which shows that it is
  // the same object and not merely some keypad.
  EXPECT_EQ(static_cast<IZtPlugin*>(keyboard), m_plugin);
  NotAKeyboard other;
  EXPECT_EQ(AsVirtualKeypad(&other), nullptr);
  EXPECT_EQ(AsVirtualKeypad(nullptr), nullptr);
}

TEST_F(KeypadDialogTest, DigitsGoToTheFieldAndF3KeepsThemUnderThreeLitKeys) {
  m_receiver->setText(QStringLiteral("1"));
  // With the cursor in front of the "1", the digits 4, 0 and 9 give "4091"; appending them would
  // give "1409".
  m_receiver->setCursorPosition(0);
  EXPECT_EQ(Keypad(m_receiver,
                   [](QDialog* dialog) {
                     // The first and the last of the digit buttons, and one between.
                     Click(dialog, "button4");
                     Click(dialog, "button0");
                     Click(dialog, "button9");
                     // The key goes to a digit button, not to OK: the keypad's event filter sits
                     // on each button and turns F3 into a click on OK wherever the focus is.
                     PostKey(Qt::Key_F3, dialog->findChild<QPushButton*>(QStringLiteral("button1")));
                   }),
            0);
  EXPECT_EQ(m_receiver->text(), QStringLiteral("4091")) << "typed at the cursor";
  EXPECT_EQ(OpenDialog("virtualKeypad"), nullptr);
  const QStringList lights = TakeLights();
  ASSERT_FALSE(lights.isEmpty());
  EXPECT_EQ(lights.first(), QStringLiteral("hid:ApplyLightTemplate 11"));
  QStringList lit = lights.filter(QStringLiteral("hid:SetLightOn"));
  // Lighting may run more than once while the keypad is open, so repeats are dropped and both
  // lists sorted: what counts is which keys are lit and how, not the order or number of calls.
  lit.removeDuplicates();
  lit.sort();
  QStringList expected{Light(Qt::Key_F3, 2), Light(Qt::Key_F4, 1), Light(Qt::Key_Enter, 1)};
  expected.sort();
  EXPECT_EQ(lit, expected) << "the other keys stay dark";
}

TEST_F(KeypadDialogTest, CancelAndF4ClearTheField) {
  const struct {
    const char* name;
    std::function<void(QDialog*)> act;
  } cases[] = {
      {"F4",
       [](QDialog* dialog) {
         PostKey(Qt::Key_F4, dialog->findChild<QPushButton*>(QStringLiteral("okBtn")));
       }},
      {"Cancel", [](QDialog* dialog) { Click(dialog, "cancelBtn"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This text was there before the keypad opened. Cancel empties the whole field; it does not
    // bring back the earlier content.
    m_receiver->setText(QStringLiteral("12"));
    EXPECT_EQ(Keypad(m_receiver, c.act), 0);
    EXPECT_EQ(m_receiver->text(), QString());
  }
}

TEST_F(KeypadDialogTest, TheFieldRefusesDigitsAndAMissingButtonLeavesTheOthers) {
  UseForm("LMXVirtualKeypad.ui", FormWithout("button5"));
  // The keypad types with QLineEdit::insert, which obeys the validator: 7 and 9 are refused, 3 and
  // 4 pass, leaving "34".
  m_receiver->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-4]*")), m_receiver));
  Keypad(m_receiver, [](QDialog* dialog) {
    // Guards the setup: had the rename not matched, the rest would pass on a complete form and say
    // nothing about a missing button.
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("button5")), nullptr);
    Click(dialog, "button7");
    Click(dialog, "button3");
    Click(dialog, "button9");
    Click(dialog, "button4");
    Click(dialog, "okBtn");
  });
  EXPECT_EQ(m_receiver->text(), QStringLiteral("34"));
}

TEST_F(KeypadDialogTest, KeypadStandsBelowTheFieldEvenPastTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const struct {
    const char* name;
    QPoint window;
  } cases[] = {{"inside the screen", QPoint(100, 200)},
               {"near the bottom", QPoint(100, screen.bottom() - 80)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_window->move(c.window);
    QRect placed;
    Keypad(m_receiver, [&placed](QDialog* dialog) {
      // Copied while the keypad is open, because the dialog is deleted before ShowKeypad returns.
      placed = dialog->geometry();
      Click(dialog, "okBtn");
    });
    const QPoint field = m_receiver->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(placed.topLeft(), QPoint(field.x(), field.y() + m_receiver->height()));
    // Picks out the second case. On a screen 600 lines high, bottom() is 599, the window stands at
    // 519 and the keypad starts at 519 + 40 + 24 = 583, so it runs over the edge. The first case
    // stays at 200.
    if (c.window.y() > 500) {
      EXPECT_GT(placed.bottom(), screen.bottom()) << "not pulled back onto the screen";
    }
  }
}

// A null receiver reaches three places: typing, clearing and positioning. Each one checks for it,
// so the keypad opens without being moved and closes as usual.
TEST_F(KeypadDialogTest, WithoutFieldTheKeypadTypesNowhere) {
  EXPECT_EQ(Keypad(nullptr,
                   [](QDialog* dialog) {
                     Click(dialog, "button1");
                     Click(dialog, "cancelBtn");
                   }),
            0);
  EXPECT_EQ(m_receiver->text(), QString());
}

TEST_F(KeypadDialogTest, EachCallLoadsAFreshKeypadAndLeavesNoWindowBehind) {
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    // Starts as false so that the test also fails if the keypad never opens. A dialog reused by
    // the second call would still carry the "seen" property.
    bool fresh = false;
    Keypad(m_receiver, [&fresh](QDialog* dialog) {
      fresh = !dialog->property("seen").isValid();
      dialog->setProperty("seen", true);
      Click(dialog, "okBtn");
    });
    EXPECT_TRUE(fresh);
    // Closing a dialog only hides it; the list is empty because the keypad's destructor deletes
    // the form instead of leaving it to the parent window.
    EXPECT_TRUE(m_window->findChildren<QDialog*>().isEmpty()) << "the form went with its call";
  }
}

TEST_F(KeypadDialogTest, WithoutItsFormTheKeypadAnswersNothing) {
  UseForm("LMXVirtualKeypad.ui", std::string());
  bool opened = false;
  EXPECT_EQ(Keypad(m_receiver, [&opened](QDialog* /*dialog*/) { opened = true; }), 0);
  // Lets posted events run first, so that a dialog opening late would still be noticed.
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(opened);
  EXPECT_TRUE(TakeLights().isEmpty());
  // The keyboard's form is missing too: it shows nothing, and the call still reports the field taken.
  EXPECT_EQ(AsVirtualKeypad(m_plugin)->ShowKeyboard(m_window.get(), m_receiver), 1);
  EXPECT_EQ(OpenDialog("VirtualKeyboard"), nullptr);
}

TEST_F(KeypadDialogTest, WithoutInputDeviceManagerTheKeypadStillWorks) {
  // Released before the setup changes, so that Acquire requests the plug-in anew with no device
  // manager present.
  if (m_plugin != nullptr) m_plugin->Release(-1);
  m_plugin = nullptr;
  LoadWithoutInputDevices();
  Acquire();
  Keypad(m_receiver, [](QDialog* dialog) {
    Click(dialog, "button2");
    PostKey(Qt::Key_F3, dialog->findChild<QPushButton*>(QStringLiteral("button2")));
  });
  EXPECT_EQ(m_receiver->text(), QStringLiteral("2"));
  // With no manager, setKeyboardLightsOnEnter returns before it makes any light call.
  EXPECT_TRUE(TakeLights().isEmpty()) << "unlit";
}

TEST_F(KeypadDialogTest, TheKeyboardTakesLineTextDateAndTimeFieldsOnly) {
  const struct {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    int answer;
  } cases[] = {
      {"line edit", [](QWidget* p) { return new QLineEdit(p); }, 1},
      {"derived line edit", [](QWidget* p) { return new DerivedLineEdit(p); }, 1},
      {"console text edit", [](QWidget* p) { return new ZtTextEdit(p); }, 1},
      {"date edit", [](QWidget* p) { return new QDateEdit(p); }, 1},
      {"time edit", [](QWidget* p) { return new QTimeEdit(p); }, 1},
      {"push button", [](QWidget* p) { return new QPushButton(p); }, 0},
      {"plain text edit", [](QWidget* p) { return new QTextEdit(p); }, 0},
      {"derived date edit", [](QWidget* p) { return new DerivedDateEdit(p); }, 0},
      {"spin box", [](QWidget* p) { return new QSpinBox(p); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* field = c.make(m_window.get());
    bool opened = false;
    const int answer = keypadtest::RunWhileOpen(
        "VirtualKeyboard",
        [&opened](QDialog* dialog) {
          opened = true;
          PostKey(Qt::Key_F4, WorkingEditor(dialog));
        },
        [&] { return AsVirtualKeypad(m_plugin)->ShowKeyboard(m_window.get(), field); });
    GuiTestHost::RunPostedEvents();
    EXPECT_EQ(answer, c.answer);
    // Checked beside the answer because ShowKeyboard returns 1 for an accepted kind whatever the
    // run does; only this shows that the keyboard really appeared.
    EXPECT_EQ(opened, c.answer == 1);
  }
}

TEST_F(KeypadDialogTest, Screenshots) {
  Keypad(m_receiver, [](QDialog* dialog) {
    // The picture has to be taken before the click, which ends the run. This test checks no
    // content; it only writes the images.
    dialog->grab().save(QStringLiteral(ZT_KEYPAD_PNG_DIR "/keypad-dialog.png"));
    Click(dialog, "okBtn");
  });
  m_receiver->setText(QStringLiteral("10.0.0.1"));
  keypadtest::RunWhileOpen(
      "VirtualKeyboard",
      [](QDialog* dialog) {
        dialog->grab().save(QStringLiteral(ZT_KEYPAD_PNG_DIR "/virtual-keyboard.png"));
        PostKey(Qt::Key_F4, WorkingEditor(dialog));
      },
      [&] { return AsVirtualKeypad(m_plugin)->ShowKeyboard(m_window.get(), m_receiver); });
}

}  // namespace
