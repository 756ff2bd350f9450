// The on-screen keyboard on the forms of the device directory: the pending character and its
// commit, the console keys, refusals by mask and validator, the write-back, the number list for
// addresses, dates and times, the neighbour labels and the pointer.
#include "VirtualKeyboard.h"

#include "KeypadTestHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/GuiInputEvents.h"
#include "System/Preferences.h"
#include "System/ZtWidgets.h"

#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace {

using keypadtest::DerivedValidator;
using keypadtest::Light;
using keypadtest::PostAxis;
using keypadtest::PostKey;
using keypadtest::TakeLights;
using keypadtest::Wait;
using VirtualKeyboardDefinitions::Down;
using VirtualKeyboardDefinitions::None;
using VirtualKeyboardDefinitions::Up;

// Runs the on-screen keyboard modally on fields of several kinds and checks both its working copy
// and the field it was opened for. A case builds a field on the caller window and hands Edit a
// lambda, which acts while the dialog is open and ends the run with a console key: F3 applies the
// copy, F4 discards it. Checks on the copy therefore sit inside the lambda, and checks on the
// field follow Edit. Typing goes through the list: a choice moves the current row and puts that
// entry into the copy as a selected, pending character until it is committed.
const char* const kIpv4 =
    "^(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\\.(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\\."
    "(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\\.(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])$";

class VirtualKeyboardTest : public keypadtest::KeypadTest {
 protected:
  void SetUp() override {
    KeypadTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be asked for here.
    // Without a QApplication, creating a QWidget would abort the process.
    if (IsSkipped()) return;
    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("caller"));
  }
  void TearDown() override {
    // The window takes its fields and their validators with it, and has to go before the base
    // class unloads the plugins.
    m_window.reset();
    KeypadTest::TearDown();
  }
  // Edits `field` on a keyboard of its own; `inside` acts while it is open. The run's result.
  int Edit(QWidget* field, const std::function<void(VirtualKeyboard&, QDialog*)>& inside) {
    // The keyboard lives on the stack for one run. Capturing it and `inside` by reference holds
    // because Show() blocks until the dialog has closed. It is destroyed before Edit returns, so
    // callers look only at the field afterwards.
    VirtualKeyboard keyboard(m_window.get(), field);
    return keypadtest::RunWhileOpen(
        "VirtualKeyboard", [&keyboard, &inside](QDialog* dialog) { inside(keyboard, dialog); },
        [&keyboard] { return keyboard.Show(); });
  }
  template <class T>
  T* Field(const QString& text = QString()) {
    auto* field = new T(m_window.get());  // NOLINT(cppcoreguidelines-owning-memory): the window owns it
    // The branch is dropped at compile time for types without setText, such as QDateEdit; for
    // those, `text` is ignored and the caller sets the value itself.
    if constexpr (std::is_base_of_v<QLineEdit, T>) field->setText(text);
    return field;
  }
  static QLineEdit* Working(QDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
  }
  // Moves the list to the entry `text` with one choice.
  static void Choose(VirtualKeyboard& keyboard, const QString& text) {
    QListWidget* list = keyboard.currentList();
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    // The whole distance goes into one selectCharacter call, so the entries passed on the way are
    // not typed. Up raises the row and Down lowers it: from row 5 to row 2 the difference is -3,
    // which becomes Down by 3.
    const int steps = list->row(found.first()) - list->currentRow();
    keyboard.selectCharacter(steps >= 0 ? Up : Down, steps >= 0 ? steps : -steps);
  }

  std::unique_ptr<QWidget> m_window;
};

TEST_F(VirtualKeyboardTest, QuickChoicesStayOnePendingCharacterUntilThePauseAfterTheLast) {
  auto* field = Field<QLineEdit>(QStringLiteral("ab"));
  Edit(field, [](VirtualKeyboard& keyboard, QDialog* dialog) {
    QLineEdit* work = Working(dialog);
    EXPECT_EQ(work->cursorPosition(), 0);
    // Choices a second apart, each within the pause of the one before. A loaded machine that wakes
    // the waits late makes the timing inconclusive; only then are the checks in between left out.
    QElapsedTimer since;
    since.start();
    bool onTime = true;
    // The list starts on "A", so one step up gives "B", put in front of "ab" because the cursor is
    // at 0. The next two steps replace it with "C" and then "D".
    keyboard.selectCharacter(Up, 1);
    EXPECT_EQ(work->text(), QStringLiteral("Bab"));
    EXPECT_EQ(work->selectedText(), QStringLiteral("B"));
    for (int step = 0; step < 2; ++step) {
      Wait(1000);
      // restart() returns the time since the previous choice and sets the clock to zero just
      // before the next one. After a late wait the && no longer calls it; the clock then runs from
      // an earlier choice, which can only lengthen the time checked at the end.
      onTime = onTime && since.restart() < 2000;
      keyboard.selectCharacter(Up, 1);
    }
    if (onTime) {
      EXPECT_EQ(work->text(), QStringLiteral("Dab")) << "each choice replaces the pending one";
    }
    // The first two pauses have run out by now; they commit nothing while a later choice waits.
    Wait(2000);
    // On time, the choices fell at about 0, 1000 and 2000 ms and it is now about 4000 ms. The
    // pauses of the first two are over and the last one is still running, hence a count of 1 with
    // "D" still selected.
    if (onTime && since.elapsed() < 2300) {
      EXPECT_EQ(work->selectedText(), QStringLiteral("D"));
      EXPECT_EQ(keyboard.pendingChoices(), 1);
    }
    // Polls for up to about five seconds instead of waiting a fixed time, so a slow machine delays
    // the case without failing it.
    for (int i = 0; i < 50 && work->hasSelectedText(); ++i) Wait(100);
    EXPECT_FALSE(work->hasSelectedText());
    // Holds on a slow machine too: the clock started before the last choice, so lateness only adds
    // to the measured time.
    EXPECT_GE(since.elapsed(), 2300) << "committed before the pause after the last choice";
    if (onTime) {
      EXPECT_EQ(work->cursorPosition(), 1) << "the cursor stands behind the committed character";
    }
    EXPECT_EQ(keyboard.pendingChoices(), 0);
    PostKey(Qt::Key_F4, work);
  });
  EXPECT_EQ(field->text(), QStringLiteral("ab")) << "discarded: the field is as it was";
}

TEST_F(VirtualKeyboardTest, ConsoleKeysJogAndShuttleEditTheCopyAndF3WritesItBack) {
  auto* field = Field<QLineEdit>(QStringLiteral("ab"));
  const int result = Edit(field, [](VirtualKeyboard& keyboard, QDialog* dialog) {
    QLineEdit* work = Working(dialog);
    // The rows build on each other: each starts from the text and cursor the row before left
    // behind. F2 and a shuttle step of 1 move the cursor right, F1 and -1 move it left. Plus
    // inserts a space at the cursor, and Minus deletes the character before it, so "a b" with the
    // cursor at 2 becomes "ab" with the cursor at 1.
    const struct {
      int key;  // 0: the axis step below
      int axis;
      int value;
      const char* text;
      int cursor;
    } steps[] = {
        {Qt::Key_F2, 0, 0, "ab", 1},
        {Qt::Key_Plus, 0, 0, "a b", 2},
        {Qt::Key_Minus, 0, 0, "ab", 1},
        {0, CKBOneAxisEvent::Shuttle, -1, "ab", 0},
        {0, CKBOneAxisEvent::Shuttle, 1, "ab", 1},
        {Qt::Key_F1, 0, 0, "ab", 0},
        {Qt::Key_F2, 0, 0, "ab", 1},
    };
    for (const auto& s : steps) {
      if (s.key != 0) {
        PostKey(s.key, work);
      } else {
        PostAxis(s.axis, s.value, work);
      }
      EXPECT_EQ(work->text(), QLatin1String(s.text)) << s.key << "/" << s.value;
      EXPECT_EQ(work->cursorPosition(), s.cursor) << s.key << "/" << s.value;
    }
    // The jog down from the first entry continues from the last one; up again returns to the first.
    QListWidget* list = keyboard.currentList();
    // A jog value of 1 means one step down the list, -1 one step up. The cursor stands at 1,
    // between "a" and "b", so the last entry goes in there and is then replaced by "A", which
    // gives "aAb".
    PostAxis(CKBOneAxisEvent::Jog, 1, work);
    EXPECT_EQ(list->currentRow(), list->count() - 1);
    EXPECT_EQ(work->selectedText(), list->item(list->count() - 1)->text());
    PostAxis(CKBOneAxisEvent::Jog, -1, work);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(work->text(), QStringLiteral("aAb"));
    // "A" is still pending here. F3 writes it back with the rest of the copy, without waiting for
    // the pause.
    PostKey(Qt::Key_F3, work);
  });
  EXPECT_EQ(result, 0) << "closing reports a rejected run";
  EXPECT_EQ(field->text(), QStringLiteral("aAb"));
  // The lights are read after the run because taking them empties the record. One list then covers
  // everything from opening to closing.
  const QStringList lights = TakeLights();
  EXPECT_TRUE(lights.contains(QStringLiteral("hid:ApplyLightTemplate 11")));
  for (const auto& [key, colour] : {std::pair{Qt::Key_F1, 6},
                                    {Qt::Key_F2, 3},
                                    {Qt::Key_F3, 2},
                                    {Qt::Key_F4, 1},
                                    {Qt::Key_Plus, 7},
                                    {Qt::Key_Minus, 7}}) {
    EXPECT_TRUE(lights.contains(Light(key, colour))) << key;
  }
}

TEST_F(VirtualKeyboardTest, RefusedCharacterKeepsThePendingOneSelected) {
  // A validator refuses a letter: the pending digit stays selected and nothing more is pending.
  auto* digits = Field<QLineEdit>();
  auto* validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), digits);
  digits->setValidator(validator);
  Edit(digits, [](VirtualKeyboard& keyboard, QDialog* dialog) {
    QLineEdit* work = Working(dialog);
    // Refused with nothing pending: nothing selected, no pause started.
    Choose(keyboard, QStringLiteral("y"));
    EXPECT_EQ(work->text(), QString());
    EXPECT_FALSE(work->hasSelectedText());
    EXPECT_EQ(keyboard.pendingChoices(), 0);
    Choose(keyboard, QStringLiteral("7"));
    // The refused "x" must neither replace the "7" nor start a pause of its own, so the count
    // stays at 1.
    Choose(keyboard, QStringLiteral("x"));
    EXPECT_EQ(work->text(), QStringLiteral("7"));
    EXPECT_EQ(work->selectedText(), QStringLiteral("7"));
    EXPECT_EQ(keyboard.pendingChoices(), 1);
    // The cursor moved off the digit before its pause ran out: a refusal selects it again.
    keyboard.nextCharacter();
    // A failing ASSERT leaves only this lambda, before F4 is posted. The timer set in RunWhileOpen
    // then closes the dialog.
    ASSERT_FALSE(work->hasSelectedText());
    Choose(keyboard, QStringLiteral("y"));
    EXPECT_EQ(work->text(), QStringLiteral("7"));
    EXPECT_EQ(work->selectedText(), QStringLiteral("7"));
    PostKey(Qt::Key_F4, work);
  });

  // An address: a "." in the last part is refused by the mask although the text holds dots; the
  // pending digit stays, and the committed digit before it is not selected.
  auto* address = Field<QLineEdit>(QStringLiteral("1.2.3.4"));
  address->setInputMask(QStringLiteral("000.000.000.000;"));
  Edit(address, [](VirtualKeyboard& keyboard, QDialog* dialog) {
    QLineEdit* work = Working(dialog);
    // Cursor positions count the mask's blanks, not the characters of text(). Each part takes
    // three places and a dot, so the last part starts at 12: "4" stands there and 13 is the place
    // right behind it. The "5" goes to 13, which is also the selection start expected below.
    work->setCursorPosition(13);
    Choose(keyboard, QStringLiteral("5"));
    EXPECT_EQ(work->text(), QStringLiteral("1.2.3.45"));
    Choose(keyboard, QStringLiteral("."));
    EXPECT_EQ(work->text(), QStringLiteral("1.2.3.45"));
    EXPECT_EQ(work->selectedText(), QStringLiteral("5"));
    EXPECT_EQ(work->selectionStart(), 13);
    // The next choice replaces the pending digit, not the committed one.
    Choose(keyboard, QStringLiteral("6"));
    EXPECT_EQ(work->text(), QStringLiteral("1.2.3.46"));
    PostKey(Qt::Key_F3, work);
  });
  // The "6" was still pending when F3 applied the copy. The field has a mask but no validator, and
  // takes the address as it stands.
  EXPECT_EQ(address->text(), QStringLiteral("1.2.3.46"));
}

TEST_F(VirtualKeyboardTest, ApplyKeepsTheOldTextWhenTheFieldRefusesTheNewOne) {
  // Three digits are acceptable; two are only on the way there, which the copy lets through.
  auto* field = Field<QLineEdit>(QStringLiteral("123"));
  field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{3}")), field));
  Edit(field, [](VirtualKeyboard& /*keyboard*/, QDialog* dialog) {
    QLineEdit* work = Working(dialog);
    // F2 puts the cursor behind the "1" and Minus deletes it, which leaves "23".
    // QRegularExpressionValidator calls such a partial match Intermediate: enough for typing on,
    // but not acceptable input for the field.
    PostKey(Qt::Key_F2, work);
    PostKey(Qt::Key_Minus, work);
    EXPECT_EQ(work->text(), QStringLiteral("23"));
    PostKey(Qt::Key_F3, work);
  });
  EXPECT_EQ(field->text(), QStringLiteral("123"));
  // The dialog must be gone although the field kept "123": a refused text does not hold the
  // keyboard open.
  EXPECT_FALSE(keypadtest::OpenDialog("VirtualKeyboard")) << "applied and closed all the same";
}

TEST_F(VirtualKeyboardTest, AddressesUseTheNumberListAndTheMask) {
  // `numbers` tells whether the keyboard should treat the field as an address. Either the mask or
  // a validator whose pattern contains the address pattern is enough. A validator of a derived
  // class does not count, even with the same pattern, because the exact class decides.
  const struct {
    const char* name;
    const char* mask;
    const char* pattern;  // null: no validator
    bool derived;
    bool numbers;
  } cases[] = {
      {"address validator", "", kIpv4, false, true},
      {"address mask", "000.000.000.000;", nullptr, false, true},
      {"address inside a longer pattern", "", "x|" /* followed by the address */, false, true},
      {"validator of a derived class", "", kIpv4, true, false},
      {"other validator", "", "[a-z]*", false, false},
      {"plain field", "", nullptr, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* field = Field<QLineEdit>();
    if (c.pattern != nullptr) {
      QString pattern = QLatin1String(c.pattern);
      // The two patterns are joined at run time, since kIpv4 is a pointer and not a literal that
      // the compiler could append.
      if (pattern == QLatin1String("x|")) pattern += QLatin1String(kIpv4);
      const QRegularExpression regex(pattern);
      if (c.derived) {
        field->setValidator(new DerivedValidator(regex, field));
      } else {
        field->setValidator(new QRegularExpressionValidator(regex, field));
      }
    }
    field->setInputMask(QLatin1String(c.mask));
    Edit(field, [&c](VirtualKeyboard& keyboard, QDialog* dialog) {
      QLineEdit* work = Working(dialog);
      EXPECT_EQ(keyboard.currentList()->objectName(),
                QLatin1String(c.numbers ? "numberList" : "characterList"));
      // The copy gets the address mask even where the field has only a validator, so both kinds of
      // address field are edited in the same way.
      EXPECT_EQ(work->inputMask().startsWith(QLatin1String("000.000.000.000")), c.numbers);
      if (c.numbers) {
        EXPECT_EQ(work->validator(), nullptr) << "the mask stands in for the validator";
      }
      PostKey(Qt::Key_F4, work);
    });
  }
}

TEST_F(VirtualKeyboardTest, AnAddressIsWrittenBackOnlyWithOctetsUpTo255) {
  // The copy's mask takes any three digits; the field's own validator has the last word.
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {{"10.0.0.255", "10.0.0.255"}, {"10.0.0.256", "10.0.0.1"}, {"256.0.0.1", "10.0.0.1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto* field = Field<QLineEdit>(QStringLiteral("10.0.0.1"));
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(kIpv4)), field));
    Edit(field, [&c](VirtualKeyboard& /*keyboard*/, QDialog* dialog) {
      QLineEdit* work = Working(dialog);
      // Set directly instead of through the list: this case is about the write-back, and the check
      // below confirms that the mask let the text through unchanged.
      work->setText(QLatin1String(c.typed));
      EXPECT_EQ(work->text(), QLatin1String(c.typed));
      PostKey(Qt::Key_F3, work);
    });
    EXPECT_EQ(field->text(), QLatin1String(c.kept));
  }
}

TEST_F(VirtualKeyboardTest, PasswordsStayHiddenInTheCopy) {
  auto* field = Field<QLineEdit>(QStringLiteral("secret"));
  field->setEchoMode(QLineEdit::Password);
  Edit(field, [](VirtualKeyboard& keyboard, QDialog* dialog) {
    QLineEdit* work = Working(dialog);
    EXPECT_EQ(work->echoMode(), QLineEdit::Password);
    keyboard.selectCharacter(Up, 1);
    // text() returns the real characters whatever the echo mode, while displayText() returns what
    // is drawn. Both are checked, so that even the pending character does not show in clear.
    EXPECT_EQ(work->text(), QStringLiteral("Bsecret"));
    EXPECT_FALSE(work->displayText().contains(QLatin1Char('B')));
    PostKey(Qt::Key_F3, work);
  });
  EXPECT_EQ(field->text(), QStringLiteral("Bsecret"));
}

TEST_F(VirtualKeyboardTest, EntriesAndNeighbourLabelsWrapAsTheListDoes) {
  auto* field = Field<QLineEdit>();
  Edit(field, [](VirtualKeyboard& keyboard, QDialog* dialog) {
    QListWidget* list = keyboard.currentList();
    // The form's own entries are replaced by five known ones, so the expected results follow from
    // a size of 5.
    list->clear();
    list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                    QStringLiteral("e")});
    // Below 0 the size is added once; from 0 on the index is taken modulo the size.
    const struct {
      int index;
      const char* text;
    } entries[] = {{-1, "e"}, {-5, "a"}, {-6, ""}, {0, "a"}, {4, "e"}, {5, "a"}, {12, "c"}};
    for (const auto& e : entries) EXPECT_EQ(keyboard.character(e.index), QLatin1String(e.text)) << e.index;

    // A list of two: the labels on the far side stay empty, the near ones wrap.
    list->clear();
    list->addItems({QStringLiteral("x"), QStringLiteral("y")});
    list->setCurrentRow(0);
    keyboard.nextCharacter();
    auto text = [dialog](const char* name) {
      return dialog->findChild<QLabel*>(QLatin1String(name))->text();
    };
    // The "Up" labels show the rows before the current one, the "Down" labels the rows after it.
    // From row 0 of two entries, characterUp3 asks for -3 + 2 = -1 and stays empty, characterUp2
    // for -2 + 2 = 0, which is "x". On the other side, characterDown3 asks for 3 % 2 = 1, which is
    // "y".
    EXPECT_EQ(text("characterUp3"), QString());
    EXPECT_EQ(text("characterUp2"), QStringLiteral("x"));
    EXPECT_EQ(text("characterUp"), QStringLiteral("y"));
    EXPECT_EQ(text("characterDown"), QStringLiteral("y"));
    EXPECT_EQ(text("characterDown2"), QStringLiteral("x"));
    EXPECT_EQ(text("characterDown3"), QStringLiteral("y"));
    // A move past either end continues from the other, also by more than the list holds.
    keyboard.selectCharacter(Down, 3);
    EXPECT_EQ(list->currentRow(), 1);
    keyboard.selectCharacter(Up, 1);
    EXPECT_EQ(list->currentRow(), 0);
    // An empty list neither moves nor types.
    list->clear();
    const QString before = Working(dialog)->text();
    keyboard.selectCharacter(Up, 1);
    EXPECT_EQ(Working(dialog)->text(), before);
    PostKey(Qt::Key_F4, Working(dialog));
  });
}

TEST_F(VirtualKeyboardTest, AMoveLeavesAFadingTrailBehindIt) {
  // l1 is the resting colour, and l2 and l3 are each a step lighter than the one before. The trail
  // is lightest next to the current entry.
  const QColor l1 = QColor(30, 95, 191).lighter(150);
  const QColor l2 = l1.lighter(150);
  const QColor l3 = l2.lighter(150);
  auto* field = Field<QLineEdit>();
  Edit(field, [&](VirtualKeyboard& keyboard, QDialog* dialog) {
    auto colour = [dialog](const char* name) {
      return dialog->findChild<QLabel*>(QLatin1String(name))->palette().color(QPalette::WindowText);
    };
    const char* labels[] = {"characterUp3",  "characterUp2",   "characterUp",
                            "characterDown", "characterDown2", "characterDown3"};
    const struct {
      VirtualKeyboardDefinitions::Direction direction;
      QColor colours[6];
    } moves[] = {
        {Up, {l1, l1, l1, l3, l2, l1}},
        {Down, {l1, l2, l3, l1, l1, l1}},
        {None, {l1, l1, l1, l1, l1, l1}},
    };
    for (const auto& m : moves) {
      keyboard.selectCharacter(m.direction, 1);
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(colour(labels[i]), m.colours[i]) << m.direction << " " << labels[i];
    }
    PostKey(Qt::Key_F4, Working(dialog));
  });
}

TEST_F(VirtualKeyboardTest, PointerPicksNeighboursAndTheWheelTurnsTheList) {
  auto* field = Field<QLineEdit>();
  Edit(field, [](VirtualKeyboard& keyboard, QDialog* dialog) {
    QListWidget* list = keyboard.currentList();
    auto release = [](QWidget* widget) {
      // sendEvent delivers at once and does not take ownership, so the events can live on the
      // stack. The release alone is sent, without a press before it.
      QMouseEvent event(QEvent::MouseButtonRelease, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(widget, &event);
    };
    auto wheel = [](QWidget* widget, int delta) {
      QWheelEvent event(QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, delta),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(widget, &event);
    };
    // The clicks build on each other, and each moves by the label's distance: 0 + 3 = 3, + 2 = 5,
    // + 1 = 6, then - 1 = 5, - 2 = 3 and - 3 = 0. The wheel checks below rely on ending at row 0.
    const struct {
      const char* label;
      int row;
    } clicks[] = {{"characterDown3", 3}, {"characterDown2", 5}, {"characterDown", 6},
                  {"characterUp", 5},    {"characterUp2", 3},   {"characterUp3", 0}};
    for (const auto& c : clicks) {
      release(dialog->findChild<QLabel*>(QLatin1String(c.label)));
      EXPECT_EQ(list->currentRow(), c.row) << c.label;
    }
    // Turning the wheel by 120 moves one entry up to row 1. Two turns back pass row 0 and wrap to
    // the last entry, and a delta of 0 moves nothing. The events go to the viewport, which is
    // where a scroll area receives them.
    wheel(list->viewport(), 120);
    EXPECT_EQ(list->currentRow(), 1);
    wheel(list->viewport(), -120);
    wheel(list->viewport(), -120);
    EXPECT_EQ(list->currentRow(), list->count() - 1);
    wheel(list->viewport(), 0);
    EXPECT_EQ(list->currentRow(), list->count() - 1);
    // A click on the list types its current entry and moves on at once.
    QLineEdit* work = Working(dialog);
    work->setText(QString());
    list->setCurrentRow(2);
    release(list->viewport());
    // Row 2 is "C". Unlike a choice by jog or wheel it is committed without a pause: nothing stays
    // selected and the cursor is already behind it.
    EXPECT_EQ(work->text(), QStringLiteral("C"));
    EXPECT_FALSE(work->hasSelectedText());
    EXPECT_EQ(work->cursorPosition(), 1);
    PostKey(Qt::Key_F4, work);
  });
}

TEST_F(VirtualKeyboardTest, DatesAndTimesStepSectionsWithoutSpaceOrDelete) {
  auto* date = Field<QDateEdit>();
  // A date in the middle of month and year: one step of day, month or year, whichever section is
  // current, stays clear of the ends, so later and earlier can be told without knowing the display
  // format.
  date->setDate(QDate(2026, 6, 15));
  Edit(date, [](VirtualKeyboard& /*keyboard*/, QDialog* dialog) {
    auto* work = dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit"));
    EXPECT_EQ(work->date(), QDate(2026, 6, 15));
    for (const char* hidden : {"spaceButton", "deleteButton", "spaceLabel", "deleteLabel", "listStack"}) {
      EXPECT_FALSE(dialog->findChild<QWidget*>(QLatin1String(hidden))->isVisible()) << hidden;
    }
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("spaceButton"))->maximumSize(), QSize(1, 1));
    const int section = work->currentSectionIndex();
    // The jog turns the section the other way: down raises it, up lowers it.
    PostAxis(CKBOneAxisEvent::Jog, 1, work);
    const QDate raised = work->date();
    EXPECT_GT(raised, QDate(2026, 6, 15));
    // The first step back returns to the starting date and the second goes below it, so the date
    // applied by F3 differs from the original.
    PostAxis(CKBOneAxisEvent::Jog, -1, work);
    PostAxis(CKBOneAxisEvent::Jog, -1, work);
    EXPECT_LT(work->date(), QDate(2026, 6, 15));
    PostKey(Qt::Key_F2, work);
    EXPECT_EQ(work->currentSectionIndex(), section + 1);
    PostKey(Qt::Key_F1, work);
    EXPECT_EQ(work->currentSectionIndex(), section);
    // Plus and minus do nothing here.
    const QDate before = work->date();
    PostKey(Qt::Key_Plus, work);
    PostKey(Qt::Key_Minus, work);
    EXPECT_EQ(work->date(), before);
    PostKey(Qt::Key_F3, work);
  });
  EXPECT_LT(date->date(), QDate(2026, 6, 15)) << "applied";
  // Taken before the time field is edited, so that the list holds only the lights of the date run.
  const QStringList lights = TakeLights();
  EXPECT_TRUE(lights.contains(Light(Qt::Key_F1, 6)));
  EXPECT_TRUE(lights.contains(Light(Qt::Key_F4, 1)));
  EXPECT_FALSE(lights.contains(Light(Qt::Key_Plus, 7))) << "plus stays dark, also on entering the window";
  EXPECT_FALSE(lights.contains(Light(Qt::Key_Minus, 7)));

  auto* time = Field<QTimeEdit>();
  time->setTime(QTime(10, 30));
  Edit(time, [](VirtualKeyboard& /*keyboard*/, QDialog* dialog) {
    auto* work = dialog->findChild<QTimeEdit*>(QStringLiteral("timeEdit"));
    PostAxis(CKBOneAxisEvent::Jog, 1, work);
    EXPECT_GT(work->time(), QTime(10, 30));
    PostKey(Qt::Key_F4, work);
  });
  EXPECT_EQ(time->time(), QTime(10, 30)) << "discarded";
}

TEST_F(VirtualKeyboardTest, MultiLineTextIsEditedAndWrittenBack) {
  auto* field =
      new ZtTextEdit(m_window.get());  // NOLINT(cppcoreguidelines-owning-memory): the window owns it
  field->setPlainText(QStringLiteral("one\ntwo"));
  Edit(field, [](VirtualKeyboard& keyboard, QDialog* dialog) {
    auto* work = dialog->findChild<QTextEdit*>(QStringLiteral("textEdit"));
    EXPECT_EQ(work->toPlainText(), QStringLiteral("one\ntwo"));
    // Two steps from "A" give "C" at the start of the text, and one more replaces it with "D".
    keyboard.selectCharacter(Up, 2);
    EXPECT_EQ(work->toPlainText(), QStringLiteral("Cone\ntwo"));
    EXPECT_EQ(work->textCursor().selectedText(), QStringLiteral("C"));
    keyboard.selectCharacter(Up, 1);
    EXPECT_EQ(work->toPlainText(), QStringLiteral("Done\ntwo"));
    // Plus overwrites the selected "D" with a space, and Minus deletes that space. The list stays
    // on "D" meanwhile, so the next step up types "E".
    PostKey(Qt::Key_Plus, work);
    PostKey(Qt::Key_Minus, work);
    EXPECT_EQ(work->toPlainText(), QStringLiteral("one\ntwo")) << "space over the pending one, then deleted";
    keyboard.selectCharacter(Up, 1);
    PostKey(Qt::Key_F3, work);
  });
  EXPECT_EQ(field->toPlainText(), QStringLiteral("Eone\ntwo"));
}

TEST_F(VirtualKeyboardTest, SomeLanguagesGetTheCondensedListFont) {
  const struct {
    const char* language;
    bool condensed;
  } cases[] = {{"ar", true}, {"zh", true}, {"ru", true}, {"de", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // Set before Edit, which creates the keyboard for this round. The last language stays set when
    // the case ends; SetUp puts "en" back for the next one.
    CDataStore::Instance()->GetPreferences()->SetUserLanguage(QLatin1String(c.language));
    Edit(Field<QLineEdit>(), [&c](VirtualKeyboard& keyboard, QDialog* dialog) {
      const QFont font = keyboard.currentList()->font();
      // Compares both ways, so a language outside the condensed group fails if it gets that font.
      // The size is checked only for the condensed font.
      EXPECT_EQ(font.family() == QLatin1String("Univers Condensed"), c.condensed);
      if (c.condensed) {
        EXPECT_EQ(font.pointSize(), 20);
      }
      PostKey(Qt::Key_F4, Working(dialog));
    });
  }
}

}  // namespace
