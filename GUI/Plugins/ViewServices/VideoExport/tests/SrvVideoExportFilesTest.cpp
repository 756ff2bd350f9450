// SrvVideoExportFilesTest.cpp: final export file names (date suffix, limits, numbering, the last
// number) and the removal lists, with what they may and may not remove.
#include "ExportFiles.h"

#include "System/MsgLogger.h"
#include "ZtTesting/TempDir.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace VideoExportFiles;

// Checks how export file names are built and which leftover files a clean-up may delete, on real
// files in temporary directories. The naming cases call ValidateAndFixFileName on a base path,
// create the file it chose and call again, so the next number comes from what is on disk;
// AdjustBaseFileName is also tested alone for the length arithmetic. The removal cases share a
// fixture with a temporary, an export and a forbidden directory. They write lists with List, run
// Cleanup, then compare the returned count with the files still there. The two constants below are
// 16 and 4 characters long, and the expected lengths rest on that.
const QString kDate = QStringLiteral("_2024-03-05_0907");
const QString kKvf = QStringLiteral(".kvf");

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Creates an empty file, or empties one that exists; the destructor closes it. The ASSERT needs a
// void function and on failure leaves this helper alone, so the calling test runs on with the
// failure recorded.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(SrvVideoExportFilesTest, TheDateSuffixIsTheLocalDateAndMinute) {
  // 59 seconds are given to show that they are dropped and not rounded up: 09:07:59 stays 0907.
  // Month, day and hour have one digit here, so the padding with zeros is checked too.
  const QString suffix = CreateDateString(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 59)));
  EXPECT_EQ(suffix, kDate);
  EXPECT_EQ(suffix.size(), 16);
}

TEST(SrvVideoExportFilesTest, NamesGetTheSuffixThenNumbersUnlessOverwriting) {
  const zttest::TempDir dir("zt-export-names");
  const QString base = Q(dir.Path()) + QStringLiteral("/Lobby");
  QString name = base;
  // The last argument 0 asks for a free name and 1 accepts one that is taken. The name is an
  // in-out parameter: it goes in as directory and base and comes back complete, which is why each
  // call starts from a fresh copy of the base.
  ASSERT_EQ(ValidateAndFixFileName(name, kDate, kKvf, kMaxBaseFileNameSize, kMaxTotalPathSize, 0), 1);
  EXPECT_EQ(name, base + kDate + kKvf);
  Touch(name);
  // Numbering looks at the disk: with the dated name taken the result ends in _1, and once that
  // exists too, in _2. The number stands between the date and the extension.
  QString next = base;
  ASSERT_EQ(ValidateAndFixFileName(next, kDate, kKvf, kMaxBaseFileNameSize, kMaxTotalPathSize, 0), 1);
  EXPECT_EQ(next, base + kDate + QStringLiteral("_1") + kKvf);
  Touch(next);
  QString third = base;
  ASSERT_EQ(ValidateAndFixFileName(third, kDate, kKvf, kMaxBaseFileNameSize, kMaxTotalPathSize, 0), 1);
  EXPECT_EQ(third, base + kDate + QStringLiteral("_2") + kKvf);
  QString overwrite = base;
  ASSERT_EQ(ValidateAndFixFileName(overwrite, kDate, kKvf, kMaxBaseFileNameSize, kMaxTotalPathSize, 1), 1);
  // Although three candidates have been worked out by now, overwriting gives the unnumbered dated
  // name again.
  EXPECT_EQ(overwrite, name);
  // Without a date suffix the number follows the base.
  Touch(base + kKvf);
  QString plain = base;
  ASSERT_EQ(ValidateAndFixFileName(plain, QString(), kKvf, kMaxBaseFileNameSize, kMaxTotalPathSize, 0), 1);
  EXPECT_EQ(plain, base + QStringLiteral("_1") + kKvf);
}

// The room for the base is the smaller of two remainders: the name limit less date, number and
// extension, and the path limit less those and the directory. With 255 and 350, a directory of 10
// leaves 255 - 16 - 4 = 235; a number _12 takes three more, giving 232; a directory of 200 leaves
// 350 - 200 - 20 = 130. When the other parts use up a limit, no cut could help and the base stays
// whole: a name limit of 20 keeps all 50 characters, while 21 leaves room for one.
TEST(SrvVideoExportFilesTest, TheBaseIsShortenedToTheLimitsOnly) {
  const struct {
    const char* why;
    int dir;
    int base;
    const char* num;
    RK_UINT32 maxBase;
    RK_UINT32 maxTotal;
    int expected;
  } kCases[] = {
      {"a long base", 10, 300, "", 255, 350, 235},
      {"at the name limit", 10, 235, "", 255, 350, 235},
      {"one over the name limit", 10, 236, "", 255, 350, 235},
      {"a number counts", 10, 235, "_12", 255, 350, 232},
      {"a long directory", 200, 200, "", 255, 350, 130},
      {"at the path limit", 200, 130, "", 255, 350, 130},
      {"one over the path limit", 200, 131, "", 255, 350, 130},
      {"the other parts reach the name limit", 10, 50, "", 20, 350, 50},
      {"the other parts one below the name limit", 10, 50, "", 21, 350, 1},
      {"the other parts reach the path limit", 330, 50, "", 255, 350, 50},
      {"the other parts one below the path limit", 329, 50, "", 255, 350, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    QString base(c.base, QLatin1Char('b'));
    // The base is changed in place and never lengthened: in the rows at a limit it comes back with
    // the length it had.
    AdjustBaseFileName(QString(c.dir, QLatin1Char('d')), base, kDate, QLatin1String(c.num), kKvf, c.maxBase,
                       c.maxTotal);
    EXPECT_EQ(base.size(), c.expected);
  }
  // Lengths are UTF-16 code units: a character outside the basic plane counts two.
  QString wide;
  // 150 characters make 300 code units, so this base is cut to 235 just like the first row of the
  // table, not kept as one of 150.
  for (int i = 0; i < 150; ++i) wide += QString::fromUcs4(U"\U0001F600", 1);
  AdjustBaseFileName(QString(), wide, kDate, QString(), kKvf, 255, 350);
  EXPECT_EQ(wide.size(), 235);
}

// The base is cut again for the numbered name: 255 - 16 - 2 - 4 = 233 characters instead of 235.
// The two characters given up are those _1 needs, so both file names have the same length.
TEST(SrvVideoExportFilesTest, ABaseAtTheLimitLosesCharactersForItsNumber) {
  const zttest::TempDir dir("zt-export-long");
  const QString prefix = Q(dir.Path()) + QLatin1Char('/');
  const QString base(300, QLatin1Char('n'));
  QString first = prefix + base;
  ASSERT_EQ(ValidateAndFixFileName(first, kDate, kKvf, kMaxBaseFileNameSize, kMaxTotalPathSize, 0), 1);
  EXPECT_EQ(first, prefix + QString(235, QLatin1Char('n')) + kDate + kKvf);
  Touch(first);
  QString second = prefix + base;
  ASSERT_EQ(ValidateAndFixFileName(second, kDate, kKvf, kMaxBaseFileNameSize, kMaxTotalPathSize, 0), 1);
  EXPECT_EQ(second, prefix + QString(233, QLatin1Char('n')) + kDate + QStringLiteral("_1") + kKvf);
  EXPECT_EQ(second.size(), first.size());
}

TEST(SrvVideoExportFilesTest, TheLastNumberIsTriedAndBeyondItTheNameIsRefused) {
  const zttest::TempDir dir("zt-export-full");
  const QString base = Q(dir.Path()) + QStringLiteral("/c");
  Touch(base + kKvf);
  // Takes the plain name and the numbers below kLastNumber, leaving one free. The next call must
  // find that one, which shows that the last number itself may be used.
  for (int i = 1; i < kLastNumber; ++i) Touch(base + QLatin1Char('_') + QString::number(i) + kKvf);
  QString last = base;
  ASSERT_EQ(ValidateAndFixFileName(last, QString(), kKvf, kMaxBaseFileNameSize, kMaxTotalPathSize, 0), 1);
  EXPECT_EQ(last, base + QStringLiteral("_9999") + kKvf);
  Touch(last);
  QString full = base;
  // With the last number gone as well the result is -1. Overwriting still succeeds afterwards,
  // since it needs no free name.
  EXPECT_EQ(ValidateAndFixFileName(full, QString(), kKvf, kMaxBaseFileNameSize, kMaxTotalPathSize, 0), -1);
  EXPECT_EQ(full, base) << "the name is left as it came";
  QString overwrite = base;
  EXPECT_EQ(ValidateAndFixFileName(overwrite, QString(), kKvf, kMaxBaseFileNameSize, kMaxTotalPathSize, 1),
            1);
  EXPECT_EQ(overwrite, base + kKvf);
}

// A temporary and an export directory, and one beside them that nothing may be removed from.
class SrvVideoExportRemovalTest : public ::testing::Test {
 protected:
  // The forbidden directory is called temp2 so that its path begins with that of temp: comparing
  // path beginnings without the separator would take it for a place inside. The mode is set
  // explicitly because mkpath follows the umask, and lists are read from a private directory only.
  void SetUp() override {
    m_cwd = QDir::currentPath();
    m_temp = Q(m_root.Path()) + QStringLiteral("/temp");
    m_export = Q(m_root.Path()) + QStringLiteral("/export");
    m_outside = Q(m_root.Path()) + QStringLiteral("/temp2");
    for (const QString& d : {m_temp, m_export, m_outside}) ASSERT_TRUE(QDir().mkpath(d));
    ASSERT_EQ(chmod(QFile::encodeName(m_temp).constData(), 0700), 0);
  }
  // One case moves into the export directory. Going back here, before m_root is destroyed, keeps
  // the process from standing in a deleted directory.
  void TearDown() override { QDir::setCurrent(m_cwd); }

  // A removal list: the count text, then the paths.
  void List(const QString& name, const QString& count, const QStringList& paths) {
    // The count is passed apart from the paths so that a case can make them disagree. The stream
    // version is fixed because the encoding of QDataStream depends on it, and writer and reader
    // must agree.
    QFile file(m_temp + QLatin1Char('/') + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_4_6);
    out << count;
    for (const QString& p : paths) out << p;
  }
  QString File(const QString& dir, const char* name) {
    QString path = dir + QLatin1Char('/') + QLatin1String(name);
    Touch(path);
    return path;
  }
  // The result counts the lists that were read, not the files removed: a list whose names are
  // mostly refused still counts as one.
  int Cleanup() { return CleanupLeftoverFiles(m_temp, {m_export}); }

  zttest::TempDir m_root{"zt-export-removal"};
  QString m_cwd;
  QString m_temp;
  QString m_export;
  QString m_outside;
};

TEST_F(SrvVideoExportRemovalTest, FilesInsideTheAllowedDirectoriesGoWithTheirList) {
  const QString inTemp = File(m_temp, "part.kvf.tmp");
  const QString inExport = File(m_export, "Lobby.kvf");
  const QString kept = File(m_temp, "other");
  // The third path does not exist; a missing file neither stops the list nor keeps it from being
  // removed.
  List(QStringLiteral("a_remove"), QStringLiteral("3"),
       {inTemp, inExport, m_export + QStringLiteral("/missing")});
  // The count bounds the list: the second name of this one is not read.
  const QString second = File(m_export, "second");
  List(QStringLiteral("b_remove"), QStringLiteral("1"), {File(m_export, "first"), second});
  // A count that is not a number removes nothing but the list.
  List(QStringLiteral("c_remove"), QStringLiteral("two"), {File(m_export, "uncounted")});
  // Relative names are taken from the working directory.
  ASSERT_TRUE(QDir::setCurrent(m_export));
  // The list may name the file before it is created, as nothing is read until Cleanup runs. The
  // working directory is what makes this bare name fall inside the export directory.
  List(QStringLiteral("d_remove"), QStringLiteral("1"), {QStringLiteral("relative")});
  const QString relative = File(m_export, "relative");

  EXPECT_EQ(Cleanup(), 4);
  EXPECT_FALSE(QFile::exists(inTemp));
  EXPECT_FALSE(QFile::exists(inExport));
  EXPECT_FALSE(QFile::exists(m_export + QStringLiteral("/first")));
  EXPECT_TRUE(QFile::exists(second));
  EXPECT_TRUE(QFile::exists(m_export + QStringLiteral("/uncounted")));
  EXPECT_FALSE(QFile::exists(relative));
  EXPECT_TRUE(QFile::exists(kept)) << "only listed files go";
  // All four lists are gone, including the one whose count could not be read.
  EXPECT_EQ(QDir(m_temp).entryList({QStringLiteral("*_remove")}), QStringList());
}

TEST_F(SrvVideoExportRemovalTest, NamesOutsideTheAllowedDirectoriesAreLeftAndLogged) {
  const QString beside = File(m_outside, "beside");
  const QString target = File(m_outside, "target");
  const QString link = m_temp + QStringLiteral("/link");
  ASSERT_TRUE(QFile::link(target, link));
  const QString linkedDir = m_temp + QStringLiteral("/linkdir");
  ASSERT_TRUE(QFile::link(m_outside, linkedDir));
  // Five of the six names must be refused: a path next door, the same file reached through "..", a
  // file reached through a linked directory, and the temporary directory itself without and with a
  // slash. The sixth, a link lying inside, may go.
  List(QStringLiteral("a_remove"), QStringLiteral("6"),
       {beside, m_temp + QStringLiteral("/../temp2/beside"), linkedDir + QStringLiteral("/target"), m_temp,
        m_temp + QStringLiteral("/"), link});

  EXPECT_EQ(Cleanup(), 1);
  EXPECT_TRUE(QFile::exists(beside));
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_TRUE(QFileInfo(m_temp).isDir());
  // isSymLink looks at the entry itself, whereas QFile::exists would follow the link to its
  // target. The target is checked above and must survive.
  EXPECT_FALSE(QFileInfo(link).isSymLink()) << "a link inside is removed as the link";
  EXPECT_FALSE(QFile::exists(m_temp + QStringLiteral("/a_remove")));
  // Five messages for five refusals. The whole ring is counted, so matching messages left in it by
  // earlier cases would count too.
  const QStringList ring = CMsgLogger::Instance()->Ring().filter(QStringLiteral("outside the export"));
  EXPECT_EQ(ring.size(), 5);
}

TEST_F(SrvVideoExportRemovalTest, OnlyListsOfThisUserInAPrivateDirectoryAreRead) {
  const QString victim = File(m_export, "victim");
  // A link posing as a list is neither read nor removed.
  const QString real = m_outside + QStringLiteral("/real_remove");
  {
    // The content is a valid list naming a file that may be removed, so being a link is the one
    // thing that can save the victim. The block closes the file, and so writes it out, before
    // Cleanup runs.
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_4_6);
    out << QStringLiteral("1") << victim;
  }
  ASSERT_TRUE(QFile::link(real, m_temp + QStringLiteral("/link_remove")));
  EXPECT_EQ(Cleanup(), 0);
  EXPECT_TRUE(QFile::exists(victim));
  EXPECT_TRUE(QFileInfo(m_temp + QStringLiteral("/link_remove")).isSymLink());
  ASSERT_TRUE(QFile::remove(m_temp + QStringLiteral("/link_remove")));

  // Writable by the group the directory is still private enough; writable by others it is not.
  List(QStringLiteral("a_remove"), QStringLiteral("1"), {victim});
  // Mode 0703 lets others write and 0770 the group. With the first, the list is not even removed,
  // so the same list can be used again once the mode has changed.
  ASSERT_EQ(chmod(QFile::encodeName(m_temp).constData(), 0703), 0);
  EXPECT_EQ(Cleanup(), 0);
  EXPECT_TRUE(QFile::exists(victim));
  EXPECT_TRUE(QFile::exists(m_temp + QStringLiteral("/a_remove")));
  ASSERT_EQ(chmod(QFile::encodeName(m_temp).constData(), 0770), 0);
  EXPECT_EQ(Cleanup(), 1);
  EXPECT_FALSE(QFile::exists(victim));
}

TEST_F(SrvVideoExportRemovalTest, AListThatCannotBeOpenedIsRemovedByName) {
  if (geteuid() == 0) GTEST_SKIP() << "every file opens for root";
  const QString victim = File(m_export, "victim");
  List(QStringLiteral("a_remove"), QStringLiteral("1"), {victim});
  // Mode 0 stops the reading but not the removal, which depends on the rights to the directory. A
  // list that was never read adds nothing to the count, and the file it names stays.
  ASSERT_EQ(chmod(QFile::encodeName(m_temp + QStringLiteral("/a_remove")).constData(), 0), 0);
  EXPECT_EQ(Cleanup(), 0);
  EXPECT_TRUE(QFile::exists(victim));
  EXPECT_FALSE(QFile::exists(m_temp + QStringLiteral("/a_remove")));
}

}  // namespace
