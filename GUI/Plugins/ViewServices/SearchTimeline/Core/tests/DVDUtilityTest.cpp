// DVDUtilityTest.cpp: the optical drive through a stand-in cdrecord: blank media, CD or DVD, the
// operator's answers to the insert and reinsert boxes, and the eject program.
#include "ExportFixtureHost.h"

#include "System/DVDUtility.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The values of QMessageBox::Ok and QMessageBox::Cancel, queued through exportfixture::Answer as
// the operator's replies.
constexpr int kOk = 0x400;
constexpr int kCancel = 0x400000;

class DVDUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, but TearDown still runs.
    if (!exportfixture::Start()) GTEST_SKIP() << "no application";
    ASSERT_TRUE(tools.isValid());
    ASSERT_TRUE(Write(QStringLiteral("cdrecord"), exportfixture::kStandInCdrecord, true));
    // Logs its arguments to calls in its own directory; run without arguments it leaves "eject "
    // with a trailing blank, which the reload test expects.
    ASSERT_TRUE(Write(QStringLiteral("eject"),
                      "#!/bin/sh\necho \"eject $*\" >> \"$(dirname \"$0\")/calls\"\n", true));
    // The pause callback only logs the seconds, so a wait of ten seconds shows up as "pause 10"
    // and takes no time.
    SetDiscTools(Path("cdrecord"), Path("eject"),
                 [this](int seconds) { Log(QStringLiteral("pause %1").arg(seconds)); });
    // Drops boxes recorded earlier, so that a test counts only its own.
    exportfixture::TakeBoxes();
  }
  // Replaces the callback that captured `this` before the fixture and its directory are destroyed.
  void TearDown() override { SetDiscTools(QString(), QString(), nullptr); }

  QString Path(const char* name) const { return tools.filePath(QLatin1String(name)); }
  // Truncates, so a second Write of the same name replaces the earlier script instead of adding to
  // it.
  bool Write(const QString& name, const QByteArray& data, bool executable = false) {
    QFile file(tools.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    file.write(data);
    file.close();
    return !executable || file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void Log(const QString& line) {
    QFile file(Path("calls"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write((line + QLatin1Char('\n')).toUtf8());
  }
  // Reading also deletes the log, so each call returns only what ran since the previous one; no
  // log gives an empty list.
  QStringList Calls() {
    QFile file(Path("calls"));
    QStringList calls;
    if (file.open(QIODevice::ReadOnly))
      calls = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    file.remove();
    return calls;
  }
  static QStringList Texts(const QList<exportfixture::Box>& boxes) {
    QStringList texts;
    for (const auto& box : boxes) texts << box.text;
    return texts;
  }

  QTemporaryDir tools;
};

TEST_F(DVDUtilityTest, MediaSizes) {
  // 700 * 1024 * 1024 bytes for the CD, but a decimal 4.7 * 10^9 for the DVD.
  EXPECT_EQ(GetMediaTypeSize(DRIVE_MEDIA_TYPE_CD), 734003200ULL);
  EXPECT_EQ(GetMediaTypeSize(DRIVE_MEDIA_TYPE_DVD), 4700000000ULL);
  // The DVD size does not fit in 32 bits, so a narrower type on the way would cut it.
  EXPECT_GT(GetMediaTypeSize(DRIVE_MEDIA_TYPE_DVD), 0xFFFFFFFFULL);
  EXPECT_EQ(GetMediaTypeSize(DRIVE_MEDIA_TYPE_UNKNOWN), 0ULL);
}

// The marker anywhere in a line of the merged output; a line is read in pieces of 255 characters,
// so a marker across the first piece's end is not seen.
TEST_F(DVDUtilityTest, ABlankDiscHasNoTableOfContents) {
  // The last two cases sit on either side of the piece boundary: one character further and the
  // marker is no longer found.
  const struct {
    const char* toc;
    bool blank;
  } cases[] = {{"blank", true}, {"full", false}, {"at240", true}, {"at241", false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Write(QStringLiteral("toc"), QByteArray(c.toc) + '\n'));
    EXPECT_EQ(CheckBlankDiscInDrive(), c.blank) << c.toc;
  }
  // One call for each of the four cases: the check reads the table of contents and does not load
  // the disc itself.
  EXPECT_EQ(Calls(), QStringList(4, QStringLiteral("cdrecord -toc dev=/dev/cdrom")));
  SetDiscTools(Path("missing-cdrecord"), Path("eject"), nullptr);
  EXPECT_FALSE(CheckBlankDiscInDrive()) << "a tool that cannot start reads as not blank";
}

TEST_F(DVDUtilityTest, TheMediaTypeComesFromTheMediumInformation) {
  // "mmc_mdvd" does not contain "mmc_dvd", so both spellings need to be recognised; modes naming
  // neither count as a CD.
  const struct {
    const char* atip;
    DRIVE_MEDIA_TYPE type;
  } cases[] = {{"  Driver flags   : SWABAUDIO\n  Supported modes: mmc_dvd\n", DRIVE_MEDIA_TYPE_DVD},
               {"Supported modes: mmc_mdvd\n", DRIVE_MEDIA_TYPE_DVD},
               {"Supported modes: TAO PACKET SAO\n", DRIVE_MEDIA_TYPE_CD}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Write(QStringLiteral("toc"), "blank\n"));
    ASSERT_TRUE(Write(QStringLiteral("atip"), c.atip));
    EXPECT_EQ(GetDriveMediaType(), c.type) << c.atip;
    // The medium information is asked for only after the load and the blank check.
    EXPECT_EQ(Calls(), QStringList({QStringLiteral("cdrecord --load -dev=/dev/cdrom"),
                                    QStringLiteral("cdrecord -toc dev=/dev/cdrom"),
                                    QStringLiteral("cdrecord dev=/dev/cdrom -atip")}));
  }
  EXPECT_TRUE(exportfixture::TakeBoxes().isEmpty());
}

// The load fails once (insert box, OK), then the disc is not blank (blank box, OK: checked again
// without loading), then it is.
TEST_F(DVDUtilityTest, TheOperatorIsAskedUntilABlankMediumIsLoaded) {
  // Each line serves one run of the tool: the first load fails with 1, the second succeeds with 0.
  // The toc lines are used up the same way.
  ASSERT_TRUE(Write(QStringLiteral("load"), "1\n0\n"));
  ASSERT_TRUE(Write(QStringLiteral("toc"), "full\nblank\n"));
  exportfixture::Answer({kOk, kOk});
  EXPECT_TRUE(CheckMediaInDrive());
  const QList<exportfixture::Box> boxes = exportfixture::TakeBoxes();
  EXPECT_EQ(Texts(boxes), QStringList({QStringLiteral("INSERT_MEDIA_IN_DRIVE"),
                                       QStringLiteral("INSERT_BLANK_MEDIA_IN_DRIVE")}));
  for (const auto& box : boxes) {
    EXPECT_EQ(box.caption, QStringLiteral("EXPORT_VIDEO_TITLE"));
    // Button texts, then default 0 and escape -1, as ShowTexts of the message box plug-in formats
    // them; no "parent " in front means the box had no parent widget.
    EXPECT_EQ(box.buttons, QStringLiteral("[DLG_OK][DLG_CANCEL][] 0 -1"));
  }
  EXPECT_EQ(Calls(), QStringList({QStringLiteral("cdrecord --load -dev=/dev/cdrom"),
                                  QStringLiteral("cdrecord --load -dev=/dev/cdrom"),
                                  QStringLiteral("cdrecord -toc dev=/dev/cdrom"),
                                  QStringLiteral("cdrecord -toc dev=/dev/cdrom")}));
}

// Cancel, and a box that could not be shown, end at once with false.
TEST_F(DVDUtilityTest, CancelEndsTheQuestions) {
  for (int answer : {kCancel, 0}) {
    // Three ways to a question: a failed load, a disc that is not blank, and the reinsert box of
    // ReloadDisc.
    ASSERT_TRUE(Write(QStringLiteral("load"), "1\n"));
    exportfixture::Answer({answer});
    EXPECT_FALSE(CheckMediaInDrive());
    ASSERT_TRUE(Write(QStringLiteral("load"), "0\n"));
    ASSERT_TRUE(Write(QStringLiteral("toc"), "full\n"));
    exportfixture::Answer({answer});
    EXPECT_EQ(GetDriveMediaType(), DRIVE_MEDIA_TYPE_UNKNOWN);
    exportfixture::Answer({answer});
    EXPECT_FALSE(ReloadDisc());
    // One box for each of the three calls, so no question was repeated after the answer.
    EXPECT_EQ(exportfixture::TakeBoxes().size(), 3) << answer;
  }
}

// Eject, ask, pause ten seconds, load; a failed load starts again with a new eject. The eject
// program is used when it exists, else cdrecord ejects.
TEST_F(DVDUtilityTest, ReloadingEjectsAndWaitsUntilTheDriveLoads) {
  Calls();
  ASSERT_TRUE(Write(QStringLiteral("load"), "1\n0\n"));
  exportfixture::Answer({kOk, kOk});
  EXPECT_TRUE(ReloadDisc());
  EXPECT_EQ(Calls(),
            QStringList({QStringLiteral("eject "), QStringLiteral("pause 10"),
                         QStringLiteral("cdrecord --load -dev=/dev/cdrom"), QStringLiteral("eject "),
                         QStringLiteral("pause 10"), QStringLiteral("cdrecord --load -dev=/dev/cdrom")}));
  EXPECT_EQ(Texts(exportfixture::TakeBoxes()),
            QStringList(2, QStringLiteral("REINSERT_MEDIA_IN_DRIVE_TO_VERIFY_EXPORT")));

  SetDiscTools(Path("cdrecord"), Path("no-eject"),
               [this](int seconds) { Log(QStringLiteral("pause %1").arg(seconds)); });
  exportfixture::Answer({kOk});
  EXPECT_TRUE(ReloadDisc());
  EXPECT_EQ(Calls(),
            QStringList({QStringLiteral("cdrecord --eject -dev=/dev/cdrom"), QStringLiteral("pause 10"),
                         QStringLiteral("cdrecord --load -dev=/dev/cdrom")}));
}

// Arguments reach the tool one by one, never through a shell.
TEST_F(DVDUtilityTest, ToolArgumentsAreNotInterpreted) {
  // Prints each argument in brackets on its own line, so an argument split at its blank would show
  // as two lines.
  ASSERT_TRUE(Write(QStringLiteral("echo.sh"), "#!/bin/sh\nfor a in \"$@\"; do echo \"<$a>\"; done\n", true));
  QStringList lines;
  EXPECT_EQ(RunDiscTool(Path("echo.sh"), {QStringLiteral("a b"), QStringLiteral("$(touch x); `id`")}, false,
                        &lines),
            0);
  EXPECT_EQ(lines.mid(0, 2), QStringList({QStringLiteral("<a b>"), QStringLiteral("<$(touch x); `id`>")}));
  // A shell would have run the touch and left this file in the current directory.
  EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("x"))));
  // -1 tells a program that could not be started from one that ran and returned its exit code.
  EXPECT_EQ(RunDiscTool(Path("missing"), {}, false, &lines), -1);
}

}  // namespace
