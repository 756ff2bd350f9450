// NameDlgTest.cpp: the workspace name dialog: the conversions between typed and stored names, and
// the dialog refusing names that cannot be file names while staying open.
#include "NameDlg.h"

#include "GuiTesting/GuiTestHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include <iterator>

namespace {

TEST(WorkspaceNameConversions, AmpersandsAreDoubledAndHalved) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {"", ""},       {"plain", "plain"},   {"R&D", "R&&D"},  {"&", "&&"},
      {"&&", "&&&&"}, {"a&b&c", "a&&b&&c"}, {"&x&", "&&x&&"},
  };
  // Each row is checked in both directions, so a stored form must be exactly what escaping yields
  // and must also halve back to the typed text: "&&" is stored as "&&&&" and comes back as "&&".
  for (const Case& c : cases) {
    EXPECT_EQ(CNameDlg::EscapeChars(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
    EXPECT_EQ(CNameDlg::RemoveEscapeChars(QString::fromUtf8(c.stored)), QString::fromUtf8(c.typed))
        << c.stored;
  }
  // A single "&" in a stored name is no escape and stays; three make two.
  EXPECT_EQ(CNameDlg::RemoveEscapeChars(QStringLiteral("a&b")), QStringLiteral("a&b"));
  EXPECT_EQ(CNameDlg::RemoveEscapeChars(QStringLiteral("&&&")), QStringLiteral("&&"));
}

TEST(WorkspaceNameConversions, LineBreaksBecomeOneBlankEach) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A "\r\n" pair counts as one break, so "a\r\nb" gets one blank while "a\n\nb" gets two. Breaks
  // at either end are turned into blanks too, not trimmed.
  const Case cases[] = {
      {"ab", "ab"},    {"a\r\nb", "a b"},  {"a\nb", "a b"},
      {"\nab", " ab"}, {"a\n\nb", "a  b"}, {"ab\r\n", "ab "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CNameDlg::JoinLines(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
}

class NameDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { GUI_APP_OR_SKIP(); }
  // getText hands out only the resulting string, so the open dialog is reached as the active modal
  // widget. The result is null when there is none or it is of another class.
  static CNameDlg* OpenDialog() { return qobject_cast<CNameDlg*>(QApplication::activeModalWidget()); }
  static void Click(QWidget* dialog, const char* button) {
    auto* b = dialog->findChild<QPushButton*>(QLatin1String(button));
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(b, nullptr) << button;
    b->click();
  }
};

TEST_F(NameDlgTest, TypedNameComesBackStoredAndTheEditShowsItTyped) {
  QString shown;
  int maxLength = 0;
  // Must be queued before getText, which blocks until the dialog closes; the lambda then runs
  // while the dialog is open, and the locals it captures by reference are still alive.
  GuiTestHost::Soon([&] {
    CNameDlg* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // Read before setText below replaces the initial name.
    shown = dialog->lineEdit()->text();
    maxLength = dialog->lineEdit()->maxLength();
    dialog->lineEdit()->setText(QStringLiteral("R&D"));
    Click(dialog, "qt_ok_btn");
  });
  bool ok = false;
  EXPECT_EQ(CNameDlg::getText(QStringLiteral("Rename"), QStringLiteral("Name"), QLineEdit::Normal,
                              QStringLiteral("Old&&Name"), &ok, nullptr, nullptr),
            QStringLiteral("R&&D"));
  EXPECT_TRUE(ok);
  EXPECT_EQ(shown, QStringLiteral("Old&Name"));
  EXPECT_EQ(maxLength, CNameDlg::kMaxNameLength);

  GuiTestHost::Soon([&] {
    CNameDlg* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // A name of exactly the maximum length is accepted. It holds no "&", so escaping leaves its
    // size unchanged.
    dialog->lineEdit()->setText(QString(CNameDlg::kMaxNameLength, QLatin1Char('n')));
    Click(dialog, "qt_ok_btn");
  });
  EXPECT_EQ(
      CNameDlg::getText(QString(), QString(), QLineEdit::Normal, QString(), &ok, nullptr, nullptr).size(),
      CNameDlg::kMaxNameLength);
  EXPECT_TRUE(ok);

  GuiTestHost::Soon([&] { Click(OpenDialog(), "qt_cancel_btn"); });
  EXPECT_TRUE(
      CNameDlg::getText(QString(), QString(), QLineEdit::Normal, QStringLiteral("x"), &ok, nullptr, nullptr)
          .isEmpty());
  // ok was still true from the call before, so this shows that cancelling writes false.
  EXPECT_FALSE(ok);
}

TEST_F(NameDlgTest, RefusedNamesKeepTheDialogOpenWithTheNameSelected) {
  // The refusal box goes through the console's message box plug-in, which this test has not: only
  // the dialog's side is seen here.
  const QString refused[] = {QString(),
                             QStringLiteral("a/b"),
                             QStringLiteral("a|b"),
                             QStringLiteral(".."),
                             QStringLiteral("a\\b"),
                             QStringLiteral("a:b"),
                             QStringLiteral("trailing ")};
  QList<bool> stayed;
  QStringList selected;
  GuiTestHost::Soon([&] {
    CNameDlg* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    for (const QString& name : refused) {
      dialog->lineEdit()->setText(name);
      // Clears any selection first, so that text found selected after the click was selected by
      // the refusal.
      dialog->lineEdit()->deselect();
      Click(dialog, "qt_ok_btn");
      stayed << dialog->isVisible();
      selected << dialog->lineEdit()->selectedText();
    }
    // An acceptable name has to end the sequence, as the refusals leave the dialog open and
    // getText waiting.
    dialog->lineEdit()->setText(QStringLiteral("Fine & well"));
    Click(dialog, "qt_ok_btn");
  });
  bool ok = false;
  EXPECT_EQ(CNameDlg::getText(QString(), QString(), QLineEdit::Normal, QString(), &ok, nullptr, nullptr),
            QStringLiteral("Fine && well"));
  EXPECT_TRUE(ok);
  // Comparing whole lists also proves that the loop ran for all seven names.
  EXPECT_EQ(stayed, QList<bool>(std::size(refused), true));
  QStringList names;
  for (const QString& name : refused) names << name;
  EXPECT_EQ(selected, names);
}

}  // namespace
