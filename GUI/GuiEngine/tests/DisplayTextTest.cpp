// DisplayTextTest.cpp: operator texts looked up once and kept, and language codes from the
// installation's language file.
#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/Utility.h"
#include "System/ZtTrans.h"
#include "ZtTesting/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// The entries go in as they are, so they must be well-formed XML. An empty string gives a valid
// file without labels.
std::string Labels(const std::string& entries) {
  return "<?xml version=\"1.0\"?><Resources><Labels>" + entries + "</Labels></Resources>";
}

// The translation service reads this test's own resource file.
class DisplayTextTest : public ::testing::Test {
 protected:
  // The directory and language are set before the first Resources call, whose flush makes the
  // service read from there. Each test so begins with no labels.
  void SetUp() override {
    if (!GuiTestHost::EnsureApp()) GTEST_SKIP() << GuiTestHost::SkipReason().toStdString();
    ASSERT_FALSE(m_dir.Path().empty());
    CZtTrans::Instance()->SetDirectory(QString::fromStdString(m_dir.Path()));
    CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
    Resources("");
  }
  // The service is a singleton that outlives the test's directory, so its path is put back and the
  // texts read from the temporary file are dropped.
  void TearDown() override {
    CZtTrans::Instance()->SetDirectory(QStringLiteral("./Translations"));
    CZtTrans::Instance()->Flush();
  }
  // Replaces the resource file and lets the service read it anew.
  void Resources(const std::string& entries) {
    // The file is written before the flush, so that a lookup after it finds the new text. The
    // suffix must match the language set in SetUp.
    m_dir.Write("Resources_en.xml", Labels(entries));
    CZtTrans::Instance()->Flush();
  }
  zttest::TempDir m_dir{"zt-texts"};
};

TEST_F(DisplayTextTest, UiBaseTextsKeepTheirKeyServiceTextsAskAgain) {
  // Only one of the four texts exists at first. The other three are looked up while missing, to
  // show what is remembered of a miss.
  Resources("<DEVICE_ONLINE text='Online'/>");
  EXPECT_EQ(CUtility::GetDeviceOnlineText(), QStringLiteral("Online"));
  EXPECT_EQ(CUtility::GetUnknownText(), QStringLiteral("UNKNOWN_TYPE"));
  EXPECT_EQ(CUtility::GetDisabledListViewItemText(), QString());
  EXPECT_EQ(CUtility::GetScriptManagerNameText(), QString());

  // This flushes the translation service but not what CUtility has kept. The kept texts last as
  // long as the process, so an earlier lookup elsewhere in it would change these results.
  Resources(
      "<DEVICE_ONLINE text='Connected'/><UNKNOWN_TYPE text='Unknown'/>"
      "<DISABLED_LISTVIEWITEM text='(disabled)'/><SCRIPT_MANAGER text='Scripts'/>");
  EXPECT_EQ(CUtility::GetDeviceOnlineText(), QStringLiteral("Online")) << "found once, kept";
  EXPECT_EQ(CUtility::GetUnknownText(), QStringLiteral("UNKNOWN_TYPE")) << "the key is kept for ever";
  EXPECT_EQ(CUtility::GetDisabledListViewItemText(), QStringLiteral("(disabled)")) << "empty is asked again";
  EXPECT_EQ(CUtility::GetScriptManagerNameText(), QStringLiteral("Scripts"));
}

TEST_F(DisplayTextTest, SeverityAndSearchEventTextsByTheirKeys) {
  Resources(
      "<ALARM_SEVERITY_0 text='Low'/><ALARM_SEVERITY_3 text='Critical'/>"
      "<SEARCH_ALARM_EVENT text='Alarm'/><SEARCH_ANALYTIC_EVENT text='Analytics'/>"
      "<SEARCH_CONTINUOUS_EVENT text='Continuous'/>");
  // The number becomes the end of the key: 3 reads ALARM_SEVERITY_3. A number without a text, such
  // as 4 or -1, gives an empty string.
  EXPECT_EQ(CUtility::GetSeverityText(0), QStringLiteral("Low"));
  EXPECT_EQ(CUtility::GetSeverityText(3), QStringLiteral("Critical"));
  EXPECT_EQ(CUtility::GetSeverityText(4), QString());
  EXPECT_EQ(CUtility::GetSeverityText(-1), QString());
  EXPECT_EQ(CUtility::GetSeverityText(1), QString()) << "a service text: no key shown";
  // Names are compared with case, so "analyticrecord" falls to the continuous text like the empty
  // name. MotionRecord is recognized but has no entry here, so its key is shown.
  const std::pair<const char*, const char*> events[] = {
      {"AlarmRecord", "Alarm"}, {"AnalyticRecord", "Analytics"},    {"analyticrecord", "Continuous"},
      {"", "Continuous"},       {"ContinuousRecord", "Continuous"}, {"MotionRecord", "SEARCH_MOTION_EVENT"},
  };
  for (const auto& e : events) {
    EXPECT_EQ(CUtility::GetSearchEventText(QString::fromLatin1(e.first)), QString::fromLatin1(e.second))
        << e.first;
  }
}

TEST(LanguageCodeTest, FirstMatchingEntryBeforeAnyNonElement) {
  GUI_APP_OR_SKIP();
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(GuiTestHost::FixtureCatalogue()));
  zttest::TempDir dir("zt-lang");
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.Path())));
  // Asked before the file exists. The miss is not remembered, since "en" gives en_us once the file
  // is written.
  EXPECT_EQ(CUtility::GetLanguageCC(QStringLiteral("de")), QStringLiteral("en")) << "no file";
  dir.Write("Packages/Resources/Languages.xml",
            "<?xml version='1.0'?><Setup><Languages>"
            "<Language ID='en' cc='en_us' codex='1252' text='LANG_EN'/>"
            "<Language ID='de' cc='de_de'/>"
            "<Language ID='de' cc='de_at'/>"
            "<!-- the walk ends here -->"
            "<Language ID='fr' cc='fr_fr'/>"
            "</Languages></Setup>");
  // Of the two "de" entries the first wins. "fr" stands after the XML comment, where the walk
  // stops, so it gets the fallback "en", as do "DE", which differs in case, and the empty code.
  const std::pair<const char*, const char*> cases[] = {
      {"en", "en_us"}, {"de", "de_de"}, {"DE", "en"}, {"fr", "en"}, {"", "en"}, {"xx", "en"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CUtility::GetLanguageCC(QString::fromLatin1(c.first)), QString::fromLatin1(c.second))
        << c.first;
  }
  // Leaves the temporary directory before its object goes out of scope, so later tests do not
  // start in a removed one.
  QDir::setCurrent(old);
  CFactory::Instance()->UnloadAll();
}

}  // namespace
