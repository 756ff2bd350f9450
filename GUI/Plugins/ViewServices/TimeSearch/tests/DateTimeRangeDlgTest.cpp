// The range dialog on its form: the range rules at each bound, the keypad and typed entry, the
// buttons and keys that close it, the key lights, and the range dialogs the time-search plug-in
// makes for the engine while it is loaded.
#include "DateTimeRangeDlg.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/LMXDateTimeRangeDialog.h"
#include "System/LMXLockVideoUtility.h"
#include "System/Utility.h"
#include "System/ZtUIBase.h"
#include "ZtTesting/TempDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

// Readable failures.
void PrintTo(const QDateTime& value, std::ostream* out) { *out << value.toString(Qt::ISODate).toStdString(); }
// Quoted, so that an empty text or the trailing space of "1 HOURS " can be seen in a failure
// message.
void PrintTo(const QString& value, std::ostream* out) { *out << '"' << value.toStdString() << '"'; }

namespace {

// Whole seconds in local time, so results can be compared exactly with what the dialog's fields
// give back.
QDateTime Local(int year, int month, int day, int hour, int minute, int second) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

// Looks among the top-level windows by object name. The visibility test matters because the
// fixture's dialog exists, hidden, for the whole case; null means none is running.
QDialog* OpenRangeDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog != nullptr && dialog->objectName() == QLatin1String("LMXDateTimeRangeDialog") &&
        dialog->isVisible())
      return dialog;
  }
  return nullptr;
}

// Sends a key as the console keyboard does, through the filters of `target`.
bool Key(QObject* target, int key) {
  // sendEvent delivers before it returns, so the event can live on the stack and its accepted flag
  // can be read straight after.
  ZtExtendedKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, 527);
  QCoreApplication::sendEvent(target, &event);
  return event.isAccepted();
}

// The sign of `value` is the direction and `axis` picks jog or shuttle. Nothing is returned, so
// callers judge by the field's text.
void Axis(QObject* target, std::int16_t value, int axis) {
  CKBOneAxisEvent event(value, axis, 0);
  QCoreApplication::sendEvent(target, &event);
}

// Each case gets a newly built dialog, so bounds, longest range and wiring set in one case do not
// reach the next. Outside Run the dialog stays hidden.
class RangeDialogTest : public ::testing::Test {
 protected:
  // Plug-ins and posted work left by an earlier case are cleared before this catalogue is loaded,
  // and the events recorded so far are dropped before the dialog is built.
  void SetUp() override {
    GUI_APP_OR_SKIP();
    CUtility::SetRunningFlag();
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_TIME_SEARCH_CATALOGUE)));
    GuiTestHost::TakeEvents();
    m_dialog = std::make_unique<CDateTimeRangeDlg>(nullptr);
    ASSERT_NE(m_dialog->dialogPtr(), nullptr) << "the form loads from the device directory";
  }
  // Also runs after a SetUp that skipped or failed, when m_dialog may still be null. The dialog
  // goes before the factory unloads.
  void TearDown() override {
    m_dialog.reset();
    IZtUIBase::FlushTranslationFiles();
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  QLineEdit* Field(const char* name) { return m_dialog->getEditPtr(name); }
  QString Duration() { return m_dialog->getLabelPtr("LblDuration")->text(); }
  // Runs the dialog; `inside` acts on it once it is open. One still open after a few seconds is
  // closed, so a failing case ends.
  int Run(const std::function<void(QDialog*)>& inside) {
    // Queued before Show, because Show does not return until the dialog closes; the lambda runs in
    // the dialog's own event loop. It holds `inside` by value, so the queued call has its own
    // copy.
    GuiTestHost::Soon([inside] {
      QDialog* dialog = OpenRangeDialog();
      if (dialog == nullptr) return;
      // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
      auto* timer = new QTimer(dialog);
      // The guard is started before `inside` acts, so an action that fails to close the dialog
      // still leaves Show a way to return.
      timer->setSingleShot(true);
      QObject::connect(timer, &QTimer::timeout, dialog, [dialog] { dialog->close(); });
      timer->start(5000);
      // The name is how the guard is found again after Show. When no dialog was open there is no
      // guard, findChild gives null and the delete does nothing.
      timer->setObjectName(QStringLiteral("guard"));
      inside(dialog);
    });
    const int result = m_dialog->Show();
    // The dialog lives on for the next run: its guard must not close that one.
    delete m_dialog->dialogPtr()->findChild<QTimer*>(QStringLiteral("guard"), Qt::FindDirectChildrenOnly);
    return result;
  }

  std::unique_ptr<CDateTimeRangeDlg> m_dialog;
};

TEST_F(RangeDialogTest, NewDialogHoldsTheLastHundredHoursAndShowsTheirLength) {
  const QDateTime now = QDateTime::currentDateTime();
  EXPECT_LE(qAbs(m_dialog->endDateTime().secsTo(now)), 2);
  // 100 hours of 3600 seconds are 360000. Both ends come from the dialog, so this is exact, while
  // the comparisons with the clock allow 2 seconds for the time since SetUp built it.
  EXPECT_EQ(m_dialog->startDateTime().secsTo(m_dialog->endDateTime()), 360000);
  EXPECT_LE(qAbs(m_dialog->minDateTime().secsTo(now.addYears(-50))), 2);
  EXPECT_LE(qAbs(m_dialog->maxDateTime().secsTo(now.addYears(50))), 2);
  EXPECT_EQ(m_dialog->maxRange(), 360000);
  EXPECT_EQ(Duration(), QString()) << "empty until shown";
  QString shown;
  // The label is read while the dialog is open and copied out, then F4 on the cancel button ends
  // the run with 0.
  EXPECT_EQ(Run([this, &shown](QDialog* dialog) {
              shown = Duration();
              Key(dialog->findChild<QPushButton*>(QStringLiteral("BtnCancel")), Qt::Key_F4);
            }),
            0);
  // 360000 seconds are 100 hours, 0 minutes and 0 seconds: parts that are zero are left out, and
  // each part shown is followed by a space.
  EXPECT_EQ(shown, QStringLiteral("100 HOURS "));
  EXPECT_EQ(Field("TxtStartMinute")->validator() != nullptr, true);
}

TEST_F(RangeDialogTest, RangeRulesKeepTheFieldsInsideTheirBounds) {
  const QDateTime min = Local(2020, 1, 1, 0, 0, 0);
  const QDateTime max = Local(2020, 6, 1, 12, 0, 0);
  m_dialog->setMinDateTime(min);
  m_dialog->setMaxDateTime(max);
  m_dialog->setMaxRange(3600);
  const QDateTime mid = Local(2020, 3, 10, 8, 0, 0);
  // 31 February makes the whole QDateTime invalid, which is how a date that does not exist reaches
  // the rules.
  const QDateTime invalid(QDate(2020, 2, 31), QTime(1, 0, 0), Qt::LocalTime);
  // Some rows need more than one rule. The start that is no date becomes the minimum, 1 January
  // 00:00; the end, 10 March 08:00, is then far over 3600 seconds away and is pulled back to
  // 01:00. In the row reaching past the maximum, the 3100 seconds asked for are within the longest
  // range, so only the maximum cuts them, to 100 seconds: 1 minute 40.
  const struct {
    const char* what;
    QDateTime start, end, wantStart, wantEnd;
    const char* label;
  } cases[] = {
      {"start a second before the minimum", min.addSecs(-1), min.addSecs(60), min, min.addSecs(60),
       "1 MINUTES "},
      {"start at the minimum", min, min.addSecs(60), min, min.addSecs(60), "1 MINUTES "},
      {"start a second after the maximum", max.addSecs(1), max, max, max, ""},
      {"start at the maximum", max, max, max, max, ""},
      {"end a second after the maximum", max.addSecs(-10), max.addSecs(1), max.addSecs(-10), max,
       "10 SECONDS "},
      {"end a second before the start", mid, mid.addSecs(-1), mid, mid, ""},
      {"end at the start", mid, mid, mid, mid, ""},
      {"a second over the longest range", mid, mid.addSecs(3601), mid, mid.addSecs(3600), "1 HOURS "},
      {"the longest range", mid, mid.addSecs(3600), mid, mid.addSecs(3600), "1 HOURS "},
      {"hours, minutes and seconds", mid, mid.addSecs(3599), mid, mid.addSecs(3599),
       "59 MINUTES 59 SECONDS "},
      {"a longest range reaching past the maximum", max.addSecs(-100), max.addSecs(3000), max.addSecs(-100),
       max, "1 MINUTES 40 SECONDS "},
      {"a start that is no date", invalid, mid, min, min.addSecs(3600), "1 HOURS "},
      {"an end that is no date", mid, invalid, mid, mid, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_dialog->setStartDateTime(c.start);
    m_dialog->setEndDateTime(c.end);
    // This case does not call initializeValidation, so it runs the rules by a direct call once
    // both ends are set.
    m_dialog->durationChanged();
    EXPECT_EQ(m_dialog->startDateTime(), c.wantStart);
    EXPECT_EQ(m_dialog->endDateTime(), c.wantEnd);
    EXPECT_EQ(Duration(), QString::fromLatin1(c.label));
    // Settled: running the rules again changes nothing.
    m_dialog->durationChanged();
    EXPECT_EQ(m_dialog->startDateTime(), c.wantStart);
    EXPECT_EQ(m_dialog->endDateTime(), c.wantEnd);
  }
  // The whole text of a long range, every part once.
  m_dialog->setMaxRange(360000);
  m_dialog->setStartDateTime(mid);
  // 3725 is 3600 + 2 * 60 + 5. The 3600-second limit used for the table would have cut it to one
  // hour, hence the wider limit first.
  m_dialog->setEndDateTime(mid.addSecs(3725));
  m_dialog->durationChanged();
  EXPECT_EQ(Duration(), QStringLiteral("1 HOURS 2 MINUTES 5 SECONDS "));
}

TEST_F(RangeDialogTest, EditsRunTheRulesOnceWired) {
  const QDateTime mid = Local(2020, 3, 10, 8, 0, 0);
  m_dialog->setStartDateTime(mid);
  m_dialog->setEndDateTime(mid.addSecs(60));
  // From here on the case only changes field texts and never calls durationChanged, so what
  // follows shows that an edit alone runs the rules.
  m_dialog->initializeValidation();
  m_dialog->initializeValidation();  // wired once however often it is asked
  // A start moved past the end drags the end along; 31 February lands on the minimum and stays.
  Field("TxtStartHour")->setText(QStringLiteral("9"));
  // The end was 08:01; with the start at 09:00 it would lie before it, so it becomes 09:00 too and
  // the range is empty.
  EXPECT_EQ(m_dialog->startDateTime(), Local(2020, 3, 10, 9, 0, 0));
  EXPECT_EQ(m_dialog->endDateTime(), Local(2020, 3, 10, 9, 0, 0));
  // Month first: 10 February is still a date, so the start only becomes invalid when the day turns
  // to 31.
  Field("TxtStartMonth")->setText(QStringLiteral("2"));
  Field("TxtStartDay")->setText(QStringLiteral("31"));
  // The minimum comes from the clock and may carry milliseconds, but the fields hold whole
  // seconds, so the milliseconds are taken off before comparing.
  EXPECT_EQ(m_dialog->startDateTime(),
            m_dialog->minDateTime().addMSecs(-m_dialog->minDateTime().time().msec()));
  EXPECT_FALSE(Duration().isNull());
}

TEST_F(RangeDialogTest, KeypadStepsAndWrapsFieldsAndTypedDigitsReachThem) {
  // 360000000 seconds, over 11 years, keeps the range limit far off while single fields are set
  // and stepped.
  m_dialog->setMaxRange(360000 * 1000);
  // Stepping past a bound wraps to the other: month 12 goes to 1, hour 0 to 23, year 2500 to 1900.
  // 0x02000000 steps like plus and 0x04000000 like minus, while Return and Enter are consumed
  // without changing the value. The rows share one dialog in order: the month rows leave January,
  // so 31 is a real day when the day rows run.
  const struct {
    const char* field;
    const char* before;
    int key;
    const char* after;
  } cases[] = {
      {"TxtStartMonth", "12", '+', "1"},
      {"TxtStartMonth", "11", '+', "12"},
      {"TxtStartMonth", "1", '-', "12"},
      {"TxtStartMonth", "2", '-', "1"},
      {"TxtStartHour", "0", '-', "23"},
      {"TxtStartHour", "23", '+', "0"},
      {"TxtStartYear", "2500", '+', "1900"},
      {"TxtStartYear", "1900", '-', "2500"},
      {"TxtStartDay", "31", '+', "1"},
      {"TxtStartDay", "30", '+', "31"},
      {"TxtEndMinute", "59", '+', "0"},
      {"TxtEndSecond", "0", '-', "59"},
      {"TxtEndSecond", "5", 0x02000000, "6"},
      {"TxtEndSecond", "5", 0x04000000, "4"},
      {"TxtEndSecond", "5", Qt::Key_Return, "5"},
      {"TxtEndSecond", "5", Qt::Key_Enter, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.before + " key " + std::to_string(c.key));
    QLineEdit* field = Field(c.field);
    // setText does not ask the validator, so each row starts from exactly its own text whatever
    // the field held before.
    field->setText(QString::fromLatin1(c.before));
    EXPECT_TRUE(Key(field, c.key)) << "consumed";
    EXPECT_EQ(field->text(), QString::fromLatin1(c.after));
  }
  // On a button the keypad keys go no further and change nothing.
  QPushButton* okay = m_dialog->getButtonPtr("BtnOkay");
  const QDateTime before = m_dialog->startDateTime();
  for (int key : {static_cast<int>('+'), static_cast<int>('-')}) EXPECT_TRUE(Key(okay, key));
  EXPECT_EQ(m_dialog->startDateTime(), before);

  // The jog steps a field by one each way; the shuttle leaves it.
  QLineEdit* second = Field("TxtEndSecond");
  second->setText(QStringLiteral("10"));
  Axis(second, 1, CKBOneAxisEvent::Jog);
  EXPECT_EQ(second->text(), QStringLiteral("11"));
  // Two steps back from 11 give 9, so each event counts once and the sign alone turns the
  // direction.
  Axis(second, -1, CKBOneAxisEvent::Jog);
  Axis(second, -1, CKBOneAxisEvent::Jog);
  EXPECT_EQ(second->text(), QStringLiteral("9"));
  Axis(second, 1, CKBOneAxisEvent::Shuttle);
  EXPECT_EQ(second->text(), QStringLiteral("9"));

  // Digits are typed in, within what the field's validator takes.
  QLineEdit* hour = Field("TxtStartHour");
  hour->clear();
  for (int key : {static_cast<int>('2'), static_cast<int>('1')}) {
    // A plain key event this time, as ordinary typing sends. A line edit inserts the event's text,
    // not its key code, so the digit has to be given as text as well.
    QKeyEvent typed(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key)));
    QCoreApplication::sendEvent(hour, &typed);
  }
  EXPECT_EQ(hour->text(), QStringLiteral("21"));
  QKeyEvent tooBig(QEvent::KeyPress, '9', Qt::NoModifier, QStringLiteral("9"));
  QCoreApplication::sendEvent(hour, &tooBig);
  EXPECT_EQ(hour->text(), QStringLiteral("21")) << "no hour 219";
}

TEST_F(RangeDialogTest, ButtonsAndKeysCloseItWithTheirAnswer) {
  // 1 is the answer for accepted and 0 for cancelled. F3 and F4 are sent to a field, Enter and
  // Return to the button they are to press.
  const struct {
    const char* what;
    const char* object;  // where the key goes; a field when null
    int key;
    int result;
  } cases[] = {
      {"F3 on a field accepts", nullptr, Qt::Key_F3, 1},
      {"F4 on a field cancels", nullptr, Qt::Key_F4, 0},
      {"Enter on the accept button", "BtnOkay", Qt::Key_Enter, 1},
      {"Return on the cancel button", "BtnCancel", Qt::Key_Return, 0},
      {"Return on the accept button", "BtnOkay", Qt::Key_Return, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Capturing the row by reference holds because Run returns only after the dialog has closed.
    EXPECT_EQ(Run([&c](QDialog* dialog) {
                // The cast gives both branches a common type; a button pointer and a line edit
                // pointer have none of their own.
                QObject* target =
                    c.object != nullptr
                        ? static_cast<QObject*>(dialog->findChild<QPushButton*>(QLatin1String(c.object)))
                        : dialog->findChild<QLineEdit*>(QStringLiteral("TxtStartDay"));
                Key(target, c.key);
              }),
              c.result);
    EXPECT_EQ(OpenRangeDialog(), nullptr);
    EXPECT_EQ(m_dialog->result(), c.result);
  }
  // Accepted once, then closed by the window: not accepted again.
  EXPECT_EQ(Run([](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("BtnOkay"))->click(); }),
            1);
  // The run before ended with 1, so a result left over from it would show here. The Escape run
  // below follows an accepted one for the same reason.
  EXPECT_EQ(Run([](QDialog* dialog) { dialog->close(); }), 0);
  EXPECT_EQ(Run([](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("BtnOkay"))->click(); }),
            1);
  EXPECT_EQ(Run([](QDialog* dialog) { Key(dialog, Qt::Key_Escape); }), 0);
}

TEST_F(RangeDialogTest, LightsTheKeysItUses) {
  // SetUp has already built one dialog. Emptying the record here leaves only what the constructor
  // of `fresh` causes; that dialog is never shown.
  GuiTestHost::TakeEvents();
  CDateTimeRangeDlg fresh(nullptr);
  const QStringList lights = GuiTestHost::TakeEvents().filter(QStringLiteral("hid:SetLightOn"));
  // Iris, focus, plus, minus, F4, F3 and Enter, in hex.
  const QStringList want = {
      QStringLiteral("hid:SetLightOn 1000047 7"), QStringLiteral("hid:SetLightOn 1000048 7"),
      QStringLiteral("hid:SetLightOn 2b 7"),      QStringLiteral("hid:SetLightOn 2d 7"),
      QStringLiteral("hid:SetLightOn 1000033 7"), QStringLiteral("hid:SetLightOn 1000032 7"),
      QStringLiteral("hid:SetLightOn 1000005 7")};
  // Compared as a list, so a changed order or a light set twice fails as well.
  EXPECT_EQ(lights, want);
}

TEST_F(RangeDialogTest, TitleAndAFormThatIsMissing) {
  m_dialog->setTitle(QStringLiteral("Lock clip"));
  EXPECT_EQ(m_dialog->title(), QStringLiteral("Lock clip"));
  // Without its form the dialog uses no control: it answers now and cancelled.
  const QString deviceDir = QDir::currentPath();
  zttest::TempDir empty("timesearch");
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(empty.Path())));
  {
    // The inner scope ends this dialog while the empty directory is still current. Without a form,
    // setTitle keeps nothing and the start falls back to the present time.
    CDateTimeRangeDlg formless(nullptr);
    EXPECT_EQ(formless.dialogPtr(), nullptr);
    formless.setTitle(QStringLiteral("x"));
    EXPECT_TRUE(formless.title().isNull());
    EXPECT_LE(qAbs(formless.startDateTime().secsTo(QDateTime::currentDateTime())), 2);
    formless.durationChanged();
    formless.initializeValidation();
    // Called directly, not through Run: no window opens for an action to close, and Show has to
    // return by itself.
    EXPECT_EQ(formless.Show(), 0);
  }
  // The current directory belongs to the whole process, and later cases load their form from it.
  ASSERT_TRUE(QDir::setCurrent(deviceDir));
}

TEST_F(RangeDialogTest, Picture) {
  m_dialog->setTitle(QStringLiteral("Lock clip"));
  m_dialog->setStartDateTime(Local(2026, 12, 28, 8, 0, 0));
  // 1 hour, 2 minutes and 5 seconds, so the picture shows all three parts of the duration; the
  // fixed dates keep the range the same on every run.
  m_dialog->setEndDateTime(Local(2026, 12, 28, 9, 2, 5));
  EXPECT_EQ(Run([](QDialog* dialog) {
              dialog->grab().save(QStringLiteral(ZT_TIME_SEARCH_PNG_DIR "/range_dialog.png"));
              Key(dialog->findChild<QLineEdit*>(QStringLiteral("TxtStartDay")), Qt::Key_F4);
            }),
            0);
}

// The plug-in through the factory, as the console loads it.
class TimeSearchPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    CUtility::SetRunningFlag();
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_TIME_SEARCH_CATALOGUE)));
  }
  void TearDown() override {
    // The maker outlives a case and, once the plug-in has set it, runs code in the plug-in's
    // library. It is emptied before UnloadAll, so a case that stopped half-way leaves none behind.
    LMXDateTimeRangeDialog::SetMaker({});
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
};

TEST_F(TimeSearchPluginTest, MakesTheEnginesRangeDialogsWhileLoaded) {
  EXPECT_EQ(LMXDateTimeRangeDialog::Make(), nullptr) << "none before the plug-in";
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("VSrvDUITimeDateConfigPlugin");
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->GetPluginType(), QStringLiteral("ViewService"));
  EXPECT_EQ(plugin->GetPluginSubType(), QString());
  // The plug-in is one per process: Clone hands out the same object with one more reference, which
  // the Release below gives back.
  IZtPlugin* again = plugin->Clone(nullptr);
  EXPECT_EQ(again, plugin);
  again->Release(-1);
  {
    // The clip lock's own dialog is the real one: it runs, and F3 accepts the range it shows.
    LMXLockVideoUtility utility;
    LMXDateTimeRangeDialog* dialog = utility.dialog();
    ASSERT_NE(dialog, nullptr);
    const QDateTime start = Local(2026, 12, 1, 10, 0, 0);
    dialog->setStartDateTime(start);
    dialog->setEndDateTime(start.addSecs(90));
    // Queued before Show, as in Run, since Show blocks. F3 goes to a field of whichever range
    // dialog is open, which here is the one the utility made.
    GuiTestHost::Soon([] {
      QDialog* open = OpenRangeDialog();
      if (open != nullptr) Key(open->findChild<QLineEdit*>(QStringLiteral("TxtEndSecond")), Qt::Key_F3);
    });
    EXPECT_EQ(dialog->Show(), 1);
    EXPECT_EQ(dialog->startDateTime(), start);
    EXPECT_EQ(dialog->endDateTime(), start.addSecs(90));
  }
  // The factory's reference and the test's: the last release tears the plug-in down.
  EXPECT_EQ(plugin->Release(-plugin->RefCnt()), 0);
  EXPECT_EQ(LMXDateTimeRangeDialog::Make(), nullptr) << "none after the last release";
  // Work posted during the release is run before looking at whether the library is still mapped.
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(GuiTestHost::IsMapped("libTimeSearchView.so"));
}

}  // namespace
