// CameraNumberDialogTest.cpp: the camera-number dialogs: the keypad, the number's bounds, the start
// time's wall time and spec, scripted answers, and the plug-in through the factory and the script.
#include "CameraNumberDialog.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "ZtTesting/TempDir.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// The engine reads its script once per process, on first use: it is written before any case runs.
void WriteScript() {
  // Both statics last as long as the process: SetUp comes here before every case, but the file is
  // written once and has to be there whenever the engine first reads it.
  static zttest::TempDir dir;
  static bool written = false;
  if (written) return;
  written = true;
  // One line for each dialog name. Only the plug-in case gets its answers from here; the other
  // cases hand their words to Answer or click the buttons.
  const std::string script = dir.Write("script",
                                       "answer CameraNumberDlg 42 OK\n"
                                       "answer CameraNumberStartDlg 8 2026-01-02T03:04:05 OK\n");
  ASSERT_EQ(chmod(script.c_str(), 0600), 0);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the case starts a thread of its own
  setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
}

// Runs of spaces yield no empty words: "7 OK" becomes "7" and "OK".
QStringList Words(const char* text) {
  return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// UTC unless told otherwise: it has no clock changes, so each wall time exists exactly once.
QDateTime Wall(int y, int mo, int d, int h, int mi, int s, Qt::TimeSpec spec = Qt::UTC) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), spec);
}

// The cases look at the dialog from outside, finding its widgets by object name, because its
// members are private.
class CameraNumberDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteScript();
    GUI_APP_OR_SKIP();
  }
  // findChild returns null for an unknown name and the callers click the result at once, so the
  // name must be one the dialog has set.
  static QPushButton* Button(CCameraNumberDialog& dialog, const char* name) {
    return dialog.dialogPtr()->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  // The text as shown, which can differ from Number(): that stays at the proposal until OK is
  // accepted.
  static QString Field(CCameraNumberDialog& dialog) {
    return dialog.dialogPtr()->findChild<QLineEdit*>(QStringLiteral("number"))->text();
  }
};

TEST_F(CameraNumberDialogTest, ScriptedNumberAnswers) {
  // The number typed goes through the digit keys; the field holds nine digits, the tenth is dropped.
  const struct {
    const char* name;
    int proposal;
    const char* words;
    bool accepted;
    // What Number() gives afterwards: after a refusal or a cancel it is the proposal unchanged,
    // even 0 or -1.
    int number;
  } cases[] = {
      {"the proposal", 12, "OK", true, 12},
      {"a new number", 12, "7 OK", true, 7},
      {"cancelled", 12, "7 Cancel", false, 12},
      {"no button", 12, "7", false, 12},
      {"zero is no camera", 12, "0 OK", false, 12},
      {"one is the first", 12, "1 OK", true, 1},
      {"no proposal, nothing typed", -1, "OK", false, -1},
      {"zero is not proposed", 0, "OK", false, 0},
      {"one is proposed", 1, "OK", true, 1},
      {"nine digits", 1, "123456789 OK", true, 123456789},
      {"ten digits", 1, "1234567890 OK", true, 123456789},
      {"words it does not know", 3, "x 2026-01-02T03:04:05 OK", true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each row, so nothing typed in one row reaches the next. A typed number
    // replaces the proposal: 12 with "7 OK" gives 7, not 127.
    CCameraNumberDialog dialog(nullptr, false, c.proposal, QDateTime());
    EXPECT_EQ(dialog.dialogPtr()->objectName(), QLatin1String(CCameraNumberDialog::kNumberDialogName));
    EXPECT_EQ(dialog.dialogPtr()->findChild<QDateTimeEdit*>(), nullptr) << "no start editor";
    EXPECT_EQ(Field(dialog), c.proposal >= 1 ? QString::number(c.proposal) : QString())
        << "a proposal is shown from 1 on";
    // Answer opens the dialog itself. "7" alone and "0 OK" both leave it open, so Answer cancels
    // it and returns false.
    EXPECT_EQ(dialog.Answer(Words(c.words)), c.accepted);
    EXPECT_EQ(dialog.Number(), c.number);
    EXPECT_FALSE(dialog.dialogPtr()->isVisible()) << "a scripted answer never leaves the dialog open";
  }
}

TEST_F(CameraNumberDialogTest, RefusedNumberKeepsTheDialogOpenWithAMessage) {
  CCameraNumberDialog dialog(nullptr, false, -1, QDateTime());
  // open() returns at once, where a modal loop would block here before the clicks below.
  dialog.dialogPtr()->open();
  EXPECT_EQ(Field(dialog), QString()) << "no proposal below 1";
  Button(dialog, "ok")->click();
  EXPECT_TRUE(dialog.dialogPtr()->isVisible());
  EXPECT_FALSE(dialog.dialogPtr()->findChild<QLabel*>(QStringLiteral("message"))->text().isEmpty());
  // The keypad: digits, then clear from the end.
  for (const char* key : {"key3", "key0", "key5", "clear", "key1"}) Button(dialog, key)->click();
  // 3, 0 and 5 give "305", clear leaves "30", and 1 makes it "301".
  EXPECT_EQ(Field(dialog), QStringLiteral("301"));
  Button(dialog, "ok")->click();
  EXPECT_FALSE(dialog.dialogPtr()->isVisible());
  EXPECT_EQ(dialog.Number(), 301);
  // A cancelled dialog is hidden too; only the result tells that it was confirmed.
  EXPECT_EQ(dialog.dialogPtr()->result(), QDialog::Accepted);
}

TEST_F(CameraNumberDialogTest, StartTimeKeepsTheWallTimeAndTheCallersSpec) {
  const struct {
    const char* name;
    QDateTime proposal;
    const char* words;
    QDateTime start;
  } cases[] = {
      {"the proposal", Wall(2026, 12, 21, 10, 0, 0), "OK", Wall(2026, 12, 21, 10, 0, 0)},
      {"a new time", Wall(2026, 12, 21, 10, 0, 0), "2026-03-04T05:06:07 OK", Wall(2026, 3, 4, 5, 6, 7)},
      {"no such month", Wall(2026, 12, 21, 10, 0, 0), "2026-13-04T05:06:07 OK", Wall(2026, 12, 21, 10, 0, 0)},
      {"a zone suffix is no wall time", Wall(2026, 12, 21, 10, 0, 0), "2026-03-04T05:06:07Z OK",
       Wall(2026, 12, 21, 10, 0, 0)},
      {"no T between the date and the time", Wall(2026, 12, 21, 10, 0, 0), "2026-03-04_05:06:07 OK",
       Wall(2026, 12, 21, 10, 0, 0)},
      // A local-time proposal comes back as local time with the same wall clock, whatever the
      // computer's zone would make of it.
      {"local spec", Wall(2026, 6, 1, 12, 0, 0, Qt::LocalTime), "2026-06-01T13:30:00 OK",
       Wall(2026, 6, 1, 13, 30, 0, Qt::LocalTime)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCameraNumberDialog dialog(nullptr, true, 5, c.proposal);
    EXPECT_EQ(dialog.dialogPtr()->objectName(), QLatin1String(CCameraNumberDialog::kNumberStartDialogName));
    // Each row is accepted, even with a time that cannot be read: that word is passed over and OK
    // confirms the proposed start.
    ASSERT_TRUE(dialog.Answer(Words(c.words)));
    EXPECT_EQ(dialog.Number(), 5);
    // Date, time and spec are compared one by one, because == on QDateTime compares the instant
    // and would let a changed spec pass.
    EXPECT_EQ(dialog.Start().date(), c.start.date());
    EXPECT_EQ(dialog.Start().time(), c.start.time());
    EXPECT_EQ(dialog.Start().timeSpec(), c.start.timeSpec());
  }
  // Cancel hands back the proposals.
  CCameraNumberDialog cancelled(nullptr, true, 5, Wall(2026, 12, 21, 10, 0, 0));
  // The 9 and the new time do reach the widgets, but only OK carries them over into Number() and
  // Start().
  EXPECT_FALSE(cancelled.Answer(Words("9 2026-03-04T05:06:07 Cancel")));
  EXPECT_EQ(cancelled.Number(), 5);
  EXPECT_EQ(cancelled.Start(), Wall(2026, 12, 21, 10, 0, 0));
}

TEST_F(CameraNumberDialogTest, ConsolePlusAndMinusStepTheStartTime) {
  CCameraNumberDialog dialog(nullptr, true, 5, Wall(2026, 12, 21, 10, 0, 0));
  dialog.dialogPtr()->open();
  auto* start = dialog.dialogPtr()->findChild<QDateTimeEdit*>(QStringLiteral("start"));
  ASSERT_NE(start, nullptr);
  // Plus and minus act on the selected section, so this makes each key worth one hour.
  start->setCurrentSection(QDateTimeEdit::HourSection);
  const auto key = [&](int k) {
    // The event queue takes ownership of a posted event and deletes it, hence the plain new.
    QCoreApplication::postEvent(start, new ZtExtendedKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, 527));
    // Without this the key would still be queued when the time is checked.
    GuiTestHost::RunPostedEvents();
  };
  key(Qt::Key_Plus);
  EXPECT_EQ(start->dateTime().time(), QTime(11, 0, 0));
  key(Qt::Key_Minus);
  key(Qt::Key_Minus);
  // Two steps down from 11:00 pass 10:00 and end at 9:00, below the proposed hour.
  EXPECT_EQ(start->dateTime().time(), QTime(9, 0, 0));
  Button(dialog, "ok")->click();
  EXPECT_EQ(dialog.Start(), Wall(2026, 12, 21, 9, 0, 0));
  // For a person to look at.
  dialog.dialogPtr()->grab().save(QStringLiteral(ZT_GUI_PNG_DIR "/camera-number-start-dialog.png"));
}

TEST_F(CameraNumberDialogTest, PluginAnswersFromTheEngineScript) {
  ASSERT_TRUE(
      CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml")));
  // The cast is not checked at run time: it relies on this name standing for a plug-in with this
  // interface.
  auto* dialog = static_cast<IZtCameraNumberDlg*>(CFactory::Instance()->GetPlugin(STR_CAMERA_NUMBER_DLG));
  ASSERT_NE(dialog, nullptr) << "catalogued";
  EXPECT_EQ(dialog->GetPluginType(), QStringLiteral("Dialog"));
  // The argument goes in as the proposal and comes back as the answer. With -1 nothing is
  // proposed, so 42 can only come from the script.
  int number = -1;
  EXPECT_TRUE(dialog->AskCameraNumber(nullptr, number));
  EXPECT_EQ(number, 42);
  // Number and start both differ from the scripted answer, so a proposal handed back unchanged
  // would fail the checks.
  number = 3;
  QDateTime start = Wall(2026, 12, 21, 10, 0, 0);
  EXPECT_TRUE(dialog->AskCameraNumberAndStart(nullptr, number, start));
  EXPECT_EQ(number, 8);
  // The script's time has no zone; it takes the UTC spec of the proposal.
  EXPECT_EQ(start, Wall(2026, 1, 2, 3, 4, 5));
  // The plug-in pointer is not used from here on. Events still queued after the unloading are run
  // within this case, not left to a later one.
  dialog->Release(-1);
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
}

}  // namespace
