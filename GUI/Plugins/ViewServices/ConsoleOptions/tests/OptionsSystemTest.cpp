// OptionsSystemTest.cpp: the zone listing, the current zone, the zone switch on a temporary tree,
// the region map, the zone table, the command runner without a shell and the date argument.
#include "DateTimeDialog.h"
#include "OptionsHost.h"
#include "OptionsSystem.h"
#include "System/DataStore.h"
#include "System/Utility.h"
#include "ZtTimeZone.h"
#include "ZtTesting/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using OptionsHost::SystemTree;

namespace {

// Empty parts are dropped here, so "" gives an empty list. Parts such as "/x" and "y/" are kept,
// and the region map test relies on that.
QStringList Lines(const char* text) {
  return QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

}  // namespace

TEST(OptionsZoneListTest, TwoLevelsFirstLevelFilteredIgnoringCase) {
  SystemTree tree;
  // Names with a dot or "posix" go at the first level only, also two in a row; "right" and
  // "Factory" stay, as on Debian.
  for (const char* name : {"zoneinfo/Factory", "zoneinfo/aaa", "zoneinfo/iso3166.tab", "zoneinfo/posix.old",
                           "zoneinfo/right/UTC", "zoneinfo/Etc/GMT+1", "zoneinfo/Etc.old/X"}) {
    // Each name gets the same content, "iso3166.tab" included, so what the listing leaves out is
    // decided by the name and not by what the file holds.
    tree.WriteFile(QString::fromLatin1(name), "TZif2");
  }
  // "aaa" before "Factory" shows the order ignores case: by bytes 'F' (0x46) would come before 'a'
  // (0x61). The three names with a dot at the first level are absent, and "Etc.old" takes its "X"
  // with it. The names not written above come from the tree itself.
  EXPECT_EQ(
      ZtTimeZone::ListZones(tree.ZoneDir()),
      Lines("aaa,Factory,UTC,America/New_York,America/Port_of_Spain,Etc/GMT+1,Europe/Berlin,Europe/Paris,"
            "right/UTC"))
      << "files first, then each directory's files; the third level (America/Argentina/...) is not listed";
}

TEST(OptionsZoneListTest, CurrentZoneFromTheClockFileOrTheLink) {
  const struct {
    const char* name;
    const char* clock;  // null: no clock file
    // What Get() must return. Empty means no usable zone: a clock file that names none does not
    // fall back to the link, which is read only when there is no clock file.
    const char* zone;
  } cases[] = {
      {"quoted", "UTC=true\nZONE=\"Europe/Paris\"\n", "Europe/Paris"},
      {"bare", "ZONE=Europe/Paris\n", "Europe/Paris"},
      {"first ZONE line", "ZONE=Europe/Paris\nZONE=Europe/Berlin\n", "Europe/Paris"},
      {"no ZONE line", "UTC=true\n", ""},
      {"not a zone file", "ZONE=Europe/Nowhere\n", ""},
      {"a directory", "ZONE=Europe\n", ""},
      {"outside the directory", "ZONE=../clock\n", ""},
      {"three levels", "ZONE=America/Argentina/Buenos_Aires\n", "America/Argentina/Buenos_Aires"},
      {"no clock file: the link", nullptr, "Europe/Berlin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SystemTree tree(c.clock);
    ZtTimeZone zone(tree.ZoneDir());
    // An empty QString equals a null one, so the "" rows accept either from Get().
    EXPECT_EQ(zone.Get(), QString::fromLatin1(c.zone));
  }
}

TEST(OptionsZoneSetTest, RefusedNamesTouchNothing) {
  // "Europe/../UTC", "./UTC" and "Europe//Berlin" would reach existing files if resolved as paths.
  // They are refused for their form, so a check that the file exists is not enough.
  const char* const refused[] = {"Europe/Nowhere", "Europe", "../clock", "/etc/passwd",  "Europe/../UTC",
                                 "Europe//Berlin", "./UTC",  "",         "Outside/Link", "Outside/Sibling"};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    // A fresh tree for each name, so a change made by one name cannot hide behind the next.
    SystemTree tree;
    // Links inside the directory that lead out of it, one into a sibling whose name begins with its own.
    QDir().mkpath(tree.ZoneDir() + QStringLiteral("/Outside"));
    QFile::link(tree.Clock(), tree.ZoneDir() + QStringLiteral("/Outside/Link"));
    // The sibling holds the same content as an accepted zone, so only its place can refuse it. Its
    // path begins with the text of the zone directory's path, and a prefix comparison without the
    // closing '/' would let it through.
    tree.WriteFile(QStringLiteral("zoneinfoOld/Zone"), "TZif2");
    // Asserted because a missing link would also be refused, and the case would then pass without
    // testing where the link leads.
    ASSERT_TRUE(QFile::link(tree.Root() + QStringLiteral("/zoneinfoOld/Zone"),
                            tree.ZoneDir() + QStringLiteral("/Outside/Sibling")));
    const QString clockBefore = tree.ClockText();
    ZtTimeZone zone(tree.ZoneDir());
    QString asked = QString::fromLatin1(name);
    EXPECT_FALSE(zone.Set(asked));
    EXPECT_EQ(tree.LinkTarget(), tree.ZoneDir() + QStringLiteral("/Europe/Berlin"));
    EXPECT_EQ(tree.ClockText(), clockBefore);
    // Asked of the same object, so a refused name must not stay behind in it as the current zone
    // either.
    EXPECT_EQ(zone.Get(), QStringLiteral("Europe/Berlin"));
  }
}

TEST(OptionsZoneSetTest, AcceptedZoneMovesTheLinkAndEveryZoneLine) {
  // Two ZONE= lines, one quoted and one bare, and two empty lines: the six lines become four, both
  // zone lines alike and without quotes.
  SystemTree tree("# clock\n\nZONE=\"Europe/Berlin\"\nUTC=true\n\nZONE=old\n");
  ZtTimeZone zone(tree.ZoneDir());
  // Shown with a space, three levels deep: accepted and written with the underscore.
  QString asked = QStringLiteral("America/Argentina/Buenos Aires");
  ASSERT_TRUE(zone.Set(asked));
  // Set() writes the accepted form back into the caller's string, which is why it needs a variable
  // and not a temporary.
  EXPECT_EQ(asked, QStringLiteral("America/Argentina/Buenos_Aires"));
  EXPECT_EQ(tree.LinkTarget(), tree.ZoneDir() + QStringLiteral("/America/Argentina/Buenos_Aires"));
  EXPECT_EQ(
      tree.ClockText(),
      QStringLiteral(
          "# clock\nZONE=America/Argentina/Buenos_Aires\nUTC=true\nZONE=America/Argentina/Buenos_Aires\n"))
      << "every ZONE= line replaced, empty lines dropped, other lines kept";
  EXPECT_EQ(zone.Get(), QStringLiteral("America/Argentina/Buenos_Aires"));
  // The name repeats the one Set() gives its temporary link, process id included. If that pattern
  // changes, change it here too, or this check can no longer find a leftover.
  EXPECT_FALSE(QFileInfo::exists(tree.Link() + QStringLiteral(".new-") + QString::number(getpid())))
      << "no temporary link left";
}

// Europe/Paris is accepted in the next test, so the refusal here comes from the clock text alone.
// Moving the link first would leave the link and the clock file disagreeing after a failure.
TEST(OptionsZoneSetTest, ClockFileWithoutZoneLineRefusesBeforeTheLink) {
  SystemTree tree("UTC=true\n");
  ZtTimeZone zone(tree.ZoneDir());
  QString asked = QStringLiteral("Europe/Paris");
  EXPECT_FALSE(zone.Set(asked));
  EXPECT_EQ(tree.LinkTarget(), tree.ZoneDir() + QStringLiteral("/Europe/Berlin"));
  EXPECT_EQ(tree.ClockText(), QStringLiteral("UTC=true\n"));
}

TEST(OptionsZoneSetTest, WithoutClockFileOnlyTheLinkChanges) {
  SystemTree tree(nullptr);
  ZtTimeZone zone(tree.ZoneDir());
  QString asked = QStringLiteral("Europe/Paris");
  ASSERT_TRUE(zone.Set(asked));
  EXPECT_EQ(tree.LinkTarget(), tree.ZoneDir() + QStringLiteral("/Europe/Paris"));
  EXPECT_FALSE(QFileInfo::exists(tree.Clock())) << "no clock file is made in its place";
  // A new object is used, so the answer cannot be a value kept by the one that made the change.
  EXPECT_EQ(ZtTimeZone(tree.ZoneDir()).Get(), QStringLiteral("Europe/Paris")) << "read back from the link";
}

TEST(OptionsRegionMapTest, SplitAtTheFirstSlashInByteOrder) {
  ZtRegionMap map;
  // "America/Argentina/Buenos_Aires" is cut at its first '/' only, giving "America" and
  // "Argentina/Buenos Aires". "/x" lacks a region and "y/" a city, so neither makes an entry.
  ZtAddToRegionMap(Lines("Europe/Berlin,America/Port_of_Spain,America/Argentina/Buenos_Aires,UTC,/x,y/,"
                         "My_Region/A_B,america/lower,America/New_York"),
                   &map);
  EXPECT_EQ(map.keys(), (QList<QByteArray>{"America", "Europe", "My_Region", "UTC", "america"}))
      << "byte order: upper case before lower case; empty parts dropped; the region keeps its underscores";
  EXPECT_EQ(map.value("America"), (QList<QByteArray>{"Port of Spain", "Argentina/Buenos Aires", "New York"}))
      << "the table's order, '_' shown as a space";
  EXPECT_EQ(map.value("UTC"), QList<QByteArray>{"UTC"}) << "a name without '/' is both parts";
  EXPECT_EQ(map.value("My_Region"), QList<QByteArray>{"A B"});

  QByteArray region;
  QByteArray city;
  ZtSplitZone(QStringLiteral("America/Port_of_Spain"), &region, &city);
  EXPECT_EQ(region, "America");
  EXPECT_EQ(city, "Port of Spain");
  // Both outputs still hold "America" and "Port of Spain" from the call before, so an empty name
  // has to clear them and not just return.
  ZtSplitZone(QString(), &region, &city);
  EXPECT_TRUE(region.isEmpty() && city.isEmpty());
}

TEST(OptionsRegionMapTest, ZoneTableOfATestTreeAndOfTheMachine) {
  if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/zone.tab")))
    GTEST_SKIP() << "no zone table here";
  SystemTree tree;
  // The names come in the table's own order, with Europe before America, and not sorted as
  // ListZones() gives them. UTC is in the directory but not in this list.
  EXPECT_EQ(ZtZoneTableNames(tree.ZoneDir()), Lines("Europe/Berlin,Europe/Paris,America/New_York,America/"
                                                    "Port_of_Spain,America/Argentina/Buenos_Aires"));
  // Read only: the machine's own table through the framework's reader.
  const QStringList machine = ZtZoneTableNames(QStringLiteral("/usr/share/zoneinfo"));
  // A lower bound and not an exact count, since the number of zones differs between machines.
  EXPECT_GT(machine.size(), 100);
  EXPECT_TRUE(machine.contains(QStringLiteral("Europe/Berlin")));
  ZtRegionMap map;
  ZtAddToRegionMap(machine, &map);
  EXPECT_TRUE(map.contains("Europe"));
  EXPECT_TRUE(map.value("America").contains("Argentina/Buenos Aires"));
}

TEST(OptionsCommandRunnerTest, ArgumentVectorsWithoutAShell) {
  zttest::TempDir dir("zt-options-runner");
  const std::string marker = dir.Path() + "/marker";
  CSpawnCommandRunner runner;
  EXPECT_EQ(runner.run(QStringLiteral("/bin/true"), {}), 0);
  EXPECT_EQ(runner.run(QStringLiteral("/bin/false"), {}), 1);
  // A word with spaces stays one argument.
  EXPECT_EQ(runner.run(QStringLiteral("/usr/bin/test"),
                       {QStringLiteral("a b"), QStringLiteral("="), QStringLiteral("a b")}),
            0);
  // Shell text is only text.
  const QString shellText = QStringLiteral("$(touch %1); touch %1").arg(QString::fromStdString(marker));
  EXPECT_EQ(runner.run(QStringLiteral("/bin/echo"), {shellText}), 0);
  // Both %1 places hold the marker's path, so a shell would have created the file by the
  // substitution or by the second command. Echo returning 0 alone would not show that.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(marker)));
  // /bin/true ran above, so -1 here means the program was not started, as distinct from its own
  // exit status. Callers have to give the full path.
  EXPECT_EQ(runner.run(QStringLiteral("true"), {}), -1) << "no search along PATH";
  EXPECT_EQ(runner.run(QStringLiteral("/nonexistent/program"), {}), -1);
}

TEST(OptionsCommandRunnerTest, TheSeamHandsOutTheReplacement) {
  OptionsHost::RecordingRunner recording;
  OptionsSystem::SetRunner(&recording);
  EXPECT_EQ(OptionsSystem::Runner(), &recording);
  // The replacement is a local object, held by pointer and not owned, so it must be taken out
  // before this test ends. Null brings back the spawning runner.
  OptionsSystem::SetRunner(nullptr);
  EXPECT_NE(dynamic_cast<CSpawnCommandRunner*>(OptionsSystem::Runner()), nullptr);
  const OptionsSystemPaths defaults;
  EXPECT_EQ(defaults.zoneDirectory, QStringLiteral("/usr/share/zoneinfo"));
  EXPECT_EQ(defaults.localtimeLink, QStringLiteral("/etc/localtime"));
  EXPECT_EQ(defaults.clockFile, QStringLiteral("/etc/sysconfig/clock"));
}

TEST(OptionsHelpLanguageTest, OnlyALanguageCodeBecomesPartOfAFileName) {
  const struct {
    const char* language;
    // "en" stands in for each refused code. The rows fix the limits: two or three letters pass,
    // one or four do not; after '_' or '-', two and four letters pass, one and five do not.
    // "de_DE\n" catches a pattern whose end anchor also matches before a final newline.
    const char* used;
  } cases[] = {
      {"de", "de"},       {"deu", "deu"},         {"d", "en"},    {"deut", "en"},       {"de_DE", "de_DE"},
      {"pt-BR", "pt-BR"}, {"zh_Hant", "zh_Hant"}, {"de_D", "en"}, {"de_ABCDE", "en"},   {"de/DE", "en"},
      {"..", "en"},       {"de_DE\n", "en"},      {"", "en"},     {"../../etc/x", "en"}};
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  // The preferences are shared by the whole process, so the old language is put back after the
  // loop. The loop uses EXPECT and not ASSERT, because a failed ASSERT would return before that.
  const QString before = prefs->GetUserLanguage();
  for (const auto& c : cases) {
    const QString language = QString::fromLatin1(c.language);
    prefs->SetUserLanguage(language);
    EXPECT_EQ(CUtility::GetValidUserLanguage(), QString::fromLatin1(c.used)) << c.language;
  }
  prefs->SetUserLanguage(before);
}

TEST(OptionsDateArgumentTest, TwoDigitFieldsThenTheYearAndSeconds) {
  const struct {
    int year, month, day, hour, minute, second;
    // Month, day, hour and minute, then the year, a dot and the seconds: 2026-01-02 03:04:05 gives
    // 01 02 03 04 2026 .05, 15 characters. Year 999 is padded to 0999 to keep that length.
    const char* text;
  } cases[] = {
      {2026, 1, 2, 3, 4, 5, "010203042026.05"},
      {2026, 12, 31, 23, 59, 58, "123123592026.58"},
      {999, 6, 7, 8, 9, 10, "060708090999.10"},
      {10000, 1, 1, 0, 0, 0, "0101000010000.00"},  // 16 characters: never run
  };
  for (const auto& c : cases) {
    std::tm time{};
    // std::tm counts years from 1900 and months from 0: 2026 is stored as 126, January as 0, and
    // year 999 as -901, so the year must be handled as a signed value.
    time.tm_year = c.year - 1900;
    time.tm_mon = c.month - 1;
    time.tm_mday = c.day;
    time.tm_hour = c.hour;
    time.tm_min = c.minute;
    time.tm_sec = c.second;
    EXPECT_EQ(LMXDateTimeConfigDlg::DateArgument(time), QString::fromLatin1(c.text));
  }
}
