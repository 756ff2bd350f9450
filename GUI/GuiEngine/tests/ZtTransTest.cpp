// ZtTransTest.cpp: texts by key, the fall-back to English, and languages that never become paths.
#include "System/ZtTrans.h"

#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

class CZtTransTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_dir.Path("tr"))));
    Write("Resources_en.xml",
          "<Resources><Labels><OK text='OK'/><CANCEL text='Cancel'/></Labels></Resources>");
    Write("Resources_de.xml", "<Resources><Labels><OK text='Gut'/></Labels></Resources>");
    Write("TokenSets_en.xml", "<TokenSets><Video><LiveVideo text='Live video'/></Video></TokenSets>");
    Write("ScriptActions_en.xml", "<ScriptActions><Relay><Open text='Open relay'/></Relay></ScriptActions>");
    CZtTrans::Instance()->SetDirectory(QString::fromStdString(m_dir.Path("tr")));
  }
  void Write(const char* name, const char* text) {
    QFile f(QString::fromStdString(m_dir.Path(std::string("tr/") + name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  zttest::TempDir m_dir;
};

TEST_F(CZtTransTest, LooksUpWithTheFallBackToEnglish) {
  const struct {
    const char* language;
    const char* key;
    bool found;
    const char* text;
  } kCases[] = {
      {"de", "OK", true, "Gut"},        {"de", "CANCEL", true, "Cancel"},  // from "en"
      {"en", "OK", true, "OK"},         {"fr", "OK", true, "OK"},          // no French file
      {"de", "MISSING", false, "kept"}, {"../x", "OK", true, "OK"},        // not a plain name: "en"
      {"de/../../x", "OK", true, "OK"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.key);
    CZtTrans::Instance()->SetLanguage(QString::fromLatin1(c.language));
    QString out = QStringLiteral("kept");
    EXPECT_EQ(CZtTrans::Instance()->GetText(QString::fromLatin1(c.key), &out), c.found);
    EXPECT_EQ(out, QString::fromLatin1(c.text));
  }
  CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
  QString out;
  EXPECT_TRUE(
      CZtTrans::Instance()->GetTokenSetText(QStringLiteral("Video"), QStringLiteral("LiveVideo"), &out));
  EXPECT_EQ(out, QStringLiteral("Live video"));
  EXPECT_TRUE(
      CZtTrans::Instance()->GetScriptActionText(QStringLiteral("Relay"), QStringLiteral("Open"), &out));
  EXPECT_EQ(out, QStringLiteral("Open relay"));
  EXPECT_FALSE(
      CZtTrans::Instance()->GetScriptActionText(QStringLiteral("Video"), QStringLiteral("LiveVideo"), &out));
}

TEST_F(CZtTransTest, TokenSetIsTakenWholeFromTheFirstLanguageThatHasIt) {
  Write("TokenSets_de.xml", "<TokenSets><Live><Name text='Live-Video'/></Live></TokenSets>");
  Write("TokenSets_en.xml",
        "<TokenSets><Live><Name text='Live video'/><Group text='Cameras'/><Action text='Connect'/></Live>"
        "<Audio><Name text='Audio'/><Group text='Speakers'/></Audio></TokenSets>");
  const struct {
    const char* id;
    bool found;
    const char* name;
    const char* groups;
    const char* action;
  } kCases[] = {{"Live", true, "Live-Video", "", ""},  // German, without the English groups
                {"Audio", true, "Audio", "Speakers", ""},
                {"None", false, "n", "g", "a"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    QString name = QStringLiteral("n");
    QStringList groups{QStringLiteral("g")};
    QString action = QStringLiteral("a");
    EXPECT_EQ(CZtTrans::Instance()->GetTokenSet(QString::fromLatin1(c.id), &name, &groups, &action,
                                                QStringLiteral("de")),
              c.found);
    EXPECT_EQ(name, QString::fromLatin1(c.name));
    EXPECT_EQ(groups.join(QLatin1Char(',')), QString::fromLatin1(c.groups));
    EXPECT_EQ(action, QString::fromLatin1(c.action));
  }
}

TEST_F(CZtTransTest, FilesAreReadOnceUntilFlushed) {
  CZtTrans::Instance()->SetLanguage(QStringLiteral("de"));
  QString out;
  ASSERT_TRUE(CZtTrans::Instance()->GetText(QStringLiteral("OK"), &out));
  Write("Resources_de.xml", "<Resources><Labels><OK text='Prima'/></Labels></Resources>");
  ASSERT_TRUE(CZtTrans::Instance()->GetText(QStringLiteral("OK"), &out));
  EXPECT_EQ(out, QStringLiteral("Gut"));
  CZtTrans::Instance()->Flush();
  ASSERT_TRUE(CZtTrans::Instance()->GetText(QStringLiteral("OK"), &out));
  EXPECT_EQ(out, QStringLiteral("Prima"));
}

}  // namespace
