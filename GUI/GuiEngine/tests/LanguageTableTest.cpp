// LanguageTableTest.cpp: the language table and the selection texts, and the shut-down clean-up
// after which every getter looks its text up again.
#include "LanguageReceiver.h"
#include "System/DataStore.h"
#include "System/LanguageSelection.h"
#include "System/Utility.h"
#include "TextsFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks the language table, the cached selection texts and the combo box filled from them,
// against files written for each test. CUtility keeps its strings and the table in static storage,
// so the fixture cleans them up before and after a test, and no test starts with another's table.
// The language file is found relative to the working directory, which is why the fixture moves
// into its own temporary folder. A test writes its files with Languages() and Labels(), then asks
// the getters; texts already cached change only after CleanUpStrings().
class LanguageTableTest : public TextsFixture {
 protected:
  void SetUp() override {
    TextsFixture::SetUp();
    // A skip in the base's SetUp() only returns from that function, so it has to be asked for here
    // before anything else is touched.
    if (IsSkipped()) return;
    CUtility::CleanUpStrings();
    m_oldDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_device.Path())));
  }
  // The order matters: the working directory leaves the temporary folder before the member that
  // owns it is destroyed. After a skipped SetUp() m_oldDir is empty and there is nothing to go
  // back to.
  void TearDown() override {
    CUtility::CleanUpStrings();
    if (!m_oldDir.isEmpty()) QDir::setCurrent(m_oldDir);
    TextsFixture::TearDown();
  }
  // Only "en" and "de" reach the table, at index 0 and 1. The walk stops at the first node that is
  // no element, so "fr" behind the comment is never read.
  void Languages() {
    m_device.Write("Packages/Resources/Languages.xml",
                   "<?xml version='1.0'?><Setup><Languages>"
                   "<Language ID='en' cc='en_us' codex='1252' text='LANG_EN'/>"
                   "<Language ID='de' cc='de_de' codex='1252' text='LANG_DE'/>"
                   "<!-- the walk ends here -->"
                   "<Language ID='fr' cc='fr_fr'/>"
                   "</Languages></Setup>");
  }
  zttest::TempDir m_device{"zt-languages"};
  QString m_oldDir;
};

// Users carry the short language id ("en" unless set otherwise), which the language combo boxes
// look up among the file's ids: the installation's file must use those ids, not display names.
TEST_F(LanguageTableTest, TheShippedFileHoldsTheUsersLanguageIds) {
  QFile shipped(QStringLiteral(ZT_SHIPPED_LANGUAGES));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  m_device.Write("Packages/Resources/Languages.xml", shipped.readAll().toStdString());
  QWidget form;
  auto* combo = new QComboBox(&form);  // NOLINT(cppcoreguidelines-owning-memory): its parent owns it
  combo->setObjectName(QStringLiteral("languageComboBox"));
  CLanguageSelection selection;
  ASSERT_TRUE(selection.InitComboBox(&form, nullptr, QStringLiteral("languageComboBox")));
  // An id the file lacks would give -1 here.
  for (const char* id : {"en", "de", "ar"})
    EXPECT_GE(selection.GetLanguageIndex(QString::fromLatin1(id)), 0) << id;
  EXPECT_EQ(CUtility::GetLanguageCC(QStringLiteral("de")), QStringLiteral("de"));
}

TEST_F(LanguageTableTest, TheTableInFileOrderWithItsDefaults) {
  EXPECT_EQ(CUtility::GetLangIDByIndex(0), QStringLiteral("en")) << "no file";
  // With an empty table each getter has its own default: "en_us" for the country code, "English"
  // for the text and nothing for the codex.
  EXPECT_EQ(CUtility::GetLangCountryCode(QStringLiteral("fr")), QStringLiteral("en_us"));
  EXPECT_EQ(CUtility::GetLangTr(QString()), QStringLiteral("English"));
  EXPECT_EQ(CUtility::GetLangCodex(QStringLiteral("en")), QString());
  Languages();
  Labels("<LANG_EN text='English (US)'/>");
  EXPECT_EQ(CUtility::GetLangIDByIndex(0), QStringLiteral("en")) << "an empty table reads the file again";
  EXPECT_EQ(CUtility::GetLangIDByIndex(1), QStringLiteral("de"));
  // An empty id marks the end of the table, and an index below 0 gets the same answer.
  EXPECT_EQ(CUtility::GetLangIDByIndex(2), QString());
  EXPECT_EQ(CUtility::GetLangIDByIndex(-1), QString());
  // An empty id gets the text of the English entry.
  EXPECT_EQ(CUtility::GetLangTr(QString()), QStringLiteral("English (US)"));
  EXPECT_EQ(CUtility::GetLangTr(QStringLiteral("de")), QStringLiteral("LANG_DE")) << "untranslated: the key";
  EXPECT_EQ(CUtility::GetLangCountryCode(QStringLiteral("de")), QStringLiteral("de_de"));
  EXPECT_EQ(CUtility::GetLangCodex(QStringLiteral("de")), QStringLiteral("1252"));
  // Ids are compared with their case: "DE" is not "de", so the three getters fall back to the
  // defaults seen without a file.
  EXPECT_EQ(CUtility::GetLangTr(QStringLiteral("DE")), QStringLiteral("English"));
  EXPECT_EQ(CUtility::GetLangCodex(QStringLiteral("DE")), QString());
  EXPECT_EQ(CUtility::GetLangCountryCode(QStringLiteral("DE")), QStringLiteral("en_us"));
  // A second load appends every language again.
  CUtility::LoadLanguageFile();
  // Loading does not clear the table first: two languages become four, index 2 repeats index 0,
  // and index 4 is the first past the end.
  EXPECT_EQ(CUtility::GetLangIDByIndex(2), QStringLiteral("en"));
  EXPECT_EQ(CUtility::GetLangIDByIndex(3), QStringLiteral("de"));
  EXPECT_EQ(CUtility::GetLangIDByIndex(4), QString());
}

TEST_F(LanguageTableTest, SelectionTexts) {
  const QStringList channels = CUtility::GetChannelSel();
  ASSERT_EQ(channels.size(), 16);
  EXPECT_EQ(channels.first(), QStringLiteral("1"));
  EXPECT_EQ(channels.last(), QStringLiteral("16"));
  Labels("<ADMIN_4x3 text='4 by 3'/><RELAY_MODE_CURRENT text='Current'/>");
  // Only the 4x3 layout has a text here; the others show their keys, and the order is fixed.
  EXPECT_EQ(
      CUtility::GetLayoutSel(),
      QStringList({QStringLiteral("ADMIN_SINGLE"), QStringLiteral("ADMIN_QUAD"), QStringLiteral("ADMIN_NANO"),
                   QStringLiteral("ADMIN_HEX"), QStringLiteral("ADMIN_1x5"), QStringLiteral("ADMIN_1x12"),
                   QStringLiteral("ADMIN_2x8"), QStringLiteral("4 by 3"), QStringLiteral("ADMIN_3x2")}));
  const QMap<int, QString> relays = CUtility::GetRelayModes();
  // The keys are the modes' own numbers and not positions: 3 is left out, and the current mode
  // stands at 4.
  EXPECT_EQ(relays.keys(), QList<int>({0, 1, 2, 4}));
  EXPECT_EQ(relays.value(4), QStringLiteral("Current"));
  EXPECT_EQ(relays.value(0), QStringLiteral("RELAY_MODE_OFF"));
  EXPECT_EQ(CUtility::GetFileCreationFailureText(),
            QStringLiteral("FILE_CREATION_FAILURE\nFILE_CREATION_FAILURE2\nFILE_CREATION_FAILURE3"));
  Labels("<VCR_PLAY_TIP text='Play'/>");
  EXPECT_EQ(CUtility::GetVCRButtonToolTip(QStringLiteral("VCR_PLAY_TIP")), QStringLiteral("Play"));
  Labels("<VCR_PLAY_TIP text='Lecture'/>");
  // A tooltip is kept under its key from the first lookup on, so the changed text does not show.
  EXPECT_EQ(CUtility::GetVCRButtonToolTip(QStringLiteral("VCR_PLAY_TIP")), QStringLiteral("Play"))
      << "looked up once";
  EXPECT_EQ(CUtility::GetVCRButtonToolTip(QStringLiteral("VCR_STOP_TIP")), QStringLiteral("VCR_STOP_TIP"));
}

// Everything is cached first, then the texts change and the clean-up runs: every getter then
// looks up anew, except the tooltips and the short-name tables, which are kept.
TEST_F(LanguageTableTest, AfterTheCleanUpEveryGetterLooksUpAgain) {
  Languages();
  Labels(
      "<UNKNOWN_TYPE text='Unknown'/><DEVICE_ONLINE text='Online'/><ADMIN_QUAD text='Quad'/>"
      "<RELAY_MODE_ON text='On'/><FILE_CREATION_FAILURE text='Cannot'/><LANG_DE text='Deutsch'/>"
      "<VCR_PAUSE_TIP text='Stop'/><JANUARY_SH text='Jan'/><INVALID_DATE text='Bad'/>");
  // From here each getter is called once, so that its cache holds the first texts when they are
  // exchanged below.
  const QString unknown = CUtility::GetUnknownText();
  const QString online = CUtility::GetDeviceOnlineText();
  EXPECT_EQ(CUtility::GetLangTr(QStringLiteral("de")), QStringLiteral("Deutsch"));
  EXPECT_EQ(CUtility::GetLayoutSel().value(1), QStringLiteral("Quad"));
  EXPECT_EQ(CUtility::GetRelayModes().value(1), QStringLiteral("On"));
  EXPECT_TRUE(CUtility::GetFileCreationFailureText().startsWith(QStringLiteral("Cannot\n")));
  // Tooltips survive the clean-up, so this test needs a key that no other test in this file has
  // looked up; with a shared one the first text could come from there.
  EXPECT_EQ(CUtility::GetVCRButtonToolTip(QStringLiteral("VCR_PAUSE_TIP")), QStringLiteral("Stop"));
  // The short-name table may have been filled earlier in the process. Its value is therefore
  // remembered and compared below, not expected to be "Jan".
  const QString january = CUtility::GetShortMonthTable()->m_strJanuaryAbTr;
  EXPECT_FALSE(CUtility::CheckForValidDate(QDate()));

  Labels(
      "<UNKNOWN_TYPE text='Unbekannt'/><DEVICE_ONLINE text='Verbunden'/><ADMIN_QUAD text='Vier'/>"
      "<RELAY_MODE_ON text='Ein'/><FILE_CREATION_FAILURE text='Geht nicht'/><LANG_DE text='German'/>"
      "<VCR_PAUSE_TIP text='Halt'/><JANUARY_SH text='Jän'/><INVALID_DATE text='Falsch'/>");
  CUtility::CleanUpStrings();
  // The second call finds everything already emptied and must change nothing.
  CUtility::CleanUpStrings();
  // Drops the message box recorded for the invalid date above, so that the list taken below holds
  // only the new one.
  GuiTestHost::TakeEvents();
  EXPECT_EQ(CUtility::GetUnknownText(), QStringLiteral("Unbekannt"));
  EXPECT_EQ(CUtility::GetDeviceOnlineText(), QStringLiteral("Verbunden"));
  EXPECT_EQ(CUtility::GetLangTr(QStringLiteral("de")), QStringLiteral("German"));
  EXPECT_EQ(CUtility::GetLangIDByIndex(2), QString()) << "read once again, not appended";
  EXPECT_EQ(CUtility::GetLayoutSel().value(1), QStringLiteral("Vier"));
  EXPECT_EQ(CUtility::GetRelayModes().value(1), QStringLiteral("Ein"));
  EXPECT_TRUE(CUtility::GetFileCreationFailureText().startsWith(QStringLiteral("Geht nicht\n")));
  EXPECT_FALSE(CUtility::CheckForValidDate(QDate()));
  // The invalid date's text is looked up anew too, which shows in the message box and not in a
  // return value.
  EXPECT_EQ(GuiTestHost::TakeEvents(), QStringList({QStringLiteral("lmxbox:1|-|Ostrel|Falsch|400,0,0")}));
  EXPECT_EQ(CUtility::GetVCRButtonToolTip(QStringLiteral("VCR_PAUSE_TIP")), QStringLiteral("Stop"));
  EXPECT_EQ(CUtility::GetShortMonthTable()->m_strJanuaryAbTr, january);
  EXPECT_EQ(CUtility::MonthList().size(), 12);
  EXPECT_FALSE(unknown.isEmpty());
  EXPECT_FALSE(online.isEmpty());
}

TEST_F(LanguageTableTest, SelectionFillsTheFormsComboBoxFromTheTable) {
  QWidget form;
  auto* combo = new QComboBox(&form);  // NOLINT(cppcoreguidelines-owning-memory): its parent owns it
  combo->setObjectName(QStringLiteral("languageComboBox"));
  LanguageReceiver receiver;
  CLanguageSelection unbound;
  // The form has no combo box of this name. The binding fails and the object stays empty: no
  // current language, no ids, and -1 for an index.
  EXPECT_FALSE(unbound.InitComboBox(&form, &receiver, QStringLiteral("other")));
  EXPECT_TRUE(unbound.GetCurrentLanguage().isEmpty());
  EXPECT_TRUE(unbound.GetLanguageTr(0).isEmpty());
  EXPECT_EQ(unbound.GetLanguageIndex(QStringLiteral("en")), -1);

  // Without a language file the table answers "en" at every index: one entry, not one per index.
  CLanguageSelection selection;
  ASSERT_TRUE(selection.InitComboBox(&form, &receiver, QStringLiteral("languageComboBox")));
  EXPECT_EQ(combo->count(), 1);
  EXPECT_EQ(selection.GetLanguageTr(0), QStringLiteral("en"));

  CUtility::CleanUpStrings();
  Languages();
  Labels("<LANG_DE text='Deutsch'/>");
  // A null receiver adds no connection and leaves the one made by the first binding.
  ASSERT_TRUE(selection.InitComboBox(&form, nullptr, QStringLiteral("languageComboBox")));
  ASSERT_EQ(combo->count(), 2) << "filled anew";
  EXPECT_EQ(combo->itemText(1), QStringLiteral("Deutsch"));
  // GetLanguageTr() gives the id behind a row, while the combo box shows the translated text.
  EXPECT_EQ(selection.GetLanguageTr(1), QStringLiteral("de"));
  EXPECT_TRUE(selection.GetLanguageTr(2).isEmpty());
  EXPECT_TRUE(selection.GetLanguageTr(-1).isEmpty());
  EXPECT_EQ(selection.GetLanguageIndex(QStringLiteral("de")), 1);
  EXPECT_EQ(selection.GetLanguageIndex(QStringLiteral("xx")), -1);
  combo->setCurrentIndex(1);
  EXPECT_EQ(selection.GetCurrentLanguage(), QStringLiteral("de"));
  // Emitted by hand, because setCurrentIndex() from code does not emit activated(). The single 0
  // received shows that the change to row 1 was not reported, and that the second binding did not
  // connect again, which would have given two.
  emit combo->activated(0);
  EXPECT_EQ(receiver.picked, QList<int>{0}) << "connected once, by the first binding";

  // A table longer than any installation's is cut at 256 entries.
  CUtility::CleanUpStrings();
  std::string many = "<?xml version='1.0'?><Setup><Languages>";
  // The ids run from l0 to l299; rows 0 to 255 are kept, so the last one is l255 and 44 are left
  // out.
  for (int i = 0; i < 300; ++i) many += "<Language ID='l" + std::to_string(i) + "' cc='x' text='L'/>";
  m_device.Write("Packages/Resources/Languages.xml", many + "</Languages></Setup>");
  ASSERT_TRUE(selection.InitComboBox(&form, nullptr, QStringLiteral("languageComboBox")));
  EXPECT_EQ(combo->count(), 256);
  EXPECT_EQ(selection.GetLanguageTr(255), QStringLiteral("l255"));
}

}  // namespace
