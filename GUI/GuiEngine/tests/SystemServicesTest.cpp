// SystemServicesTest.cpp: the export drive through a scripted options plug-in, versions from the
// environment, the administration right, service availability, ending the console, the password
// file and BashProcess.
#include "System/BashProcess.h"
#include "System/DataStore.h"
#include "System/GuiTestScript.h"
#include "System/Utility.h"
#include "TextsFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// What the scripted drive and device manager answer.
std::map<std::string, int> g_answers;
// Mount attempts since the last reset. The scripted drive compares it with "mount-at" to decide
// which attempt succeeds.
int g_mounts = 0;

}  // namespace

// C linkage and default visibility give the function a plain exported name, under which code
// loaded at run time can look it up.
extern "C" __attribute__((visibility("default"))) int GuiFixtureDrive(const char* what) {
  if (std::strcmp(what, "mount") == 0) {
    ++g_mounts;
    // With "mount-at" 2 the first attempt gets 0 and the second 1. A missing key reads as 0, and
    // then the first attempt already succeeds.
    return g_mounts >= g_answers["mount-at"] ? 1 : 0;
  }
  // A question without a scripted answer gets 0, because operator[] adds the missing key with that
  // value.
  return g_answers[what];
}

// Draws on the same map as the drive. Besides 0 and 1 a case can script -1, which stands for a
// question that failed.
extern "C" __attribute__((visibility("default"))) int GuiFixtureAvailability(const char* what) {
  return g_answers[what];
}

namespace {

// Environment writes: the tests run on one thread.
void SetEnv(const char* name, const char* value) {
  // A null pointer removes the variable, while "" sets it to an empty value; the version cases
  // need both.
  if (value == nullptr) {
    unsetenv(name);  // NOLINT(concurrency-mt-unsafe): single-threaded test
  } else {
    setenv(name, value, 1);  // NOLINT(concurrency-mt-unsafe): single-threaded test
  }
}

// Adds a temporary directory as the export drive to the texts and plug-ins of the base. Answers,
// mount count and export root are process-wide, so SetUp sets all three anew for each case.
class SystemServicesTest : public TextsFixture {
 protected:
  void SetUp() override {
    TextsFixture::SetUp();
    // A skip in the base's SetUp ends only that function, so without this line the rest would run
    // with no application.
    if (IsSkipped()) return;
    // Assigning the whole map also drops keys left by an earlier case. These two answers let the
    // first mount attempt succeed.
    g_answers = {{"listener", 1}, {"mount-at", 1}};
    g_mounts = 0;
    ASSERT_FALSE(m_drive.Path().empty());
    CUtility::SetExportRoot(QString::fromStdString(m_drive.Path()));
  }
  void TearDown() override {
    CUtility::SetExportRoot(QStringLiteral("/mnt/Export"));
    TextsFixture::TearDown();
  }
  QString Password(const std::string& content, const char* name = "pw.txt") {
    // Writes the file and then loads it through the drive, so each call adds one mount and one
    // unmount to the recorded events.
    m_drive.Write(name, content);
    return CUtility::LoadPasswordFromUSBDevice(QString::fromLatin1(name));
  }
  zttest::TempDir m_drive{"zt-export-drive"};
};

TEST_F(SystemServicesTest, MountTriesOneSecondApartAndReleasesThePlugIn) {
  // The first of the three allowed attempts fails and the second succeeds, so exactly one pause
  // lies between them.
  g_answers["mount-at"] = 2;
  QElapsedTimer timer;
  timer.start();
  EXPECT_TRUE(CUtility::mountExternalDevice(3));
  // 900 rather than 1000 ms leaves room for a timer that fires a little early.
  EXPECT_GE(timer.elapsed(), 900);
  EXPECT_EQ(g_mounts, 2);
  g_mounts = 0;
  EXPECT_FALSE(CUtility::mountExternalDevice(0));
  // With no attempts allowed the drive is not even asked.
  EXPECT_EQ(g_mounts, 0);
  g_answers["mount-at"] = 5;
  EXPECT_FALSE(CUtility::mountExternalDevice(1)) << "one attempt, no pause";
  // With this answer at 0 neither the mount nor the unmount below leaves an event: the three
  // mounts expected are two from the first call and one from the failed single attempt.
  g_answers["listener"] = 0;
  EXPECT_FALSE(CUtility::mountExternalDevice(1));
  CUtility::unMountExternalDevice();
  EXPECT_EQ(GuiTestHost::TakeEvents(),
            QStringList({QStringLiteral("drive:mount"), QStringLiteral("drive:mount"),
                         QStringLiteral("drive:mount")}));
  // The plug-in's destructor can be seen only if the mount and unmount calls gave back every
  // reference they took.
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(GuiTestHost::TakeEvents(), QStringList({QStringLiteral("options:dtor")})) << "no reference kept";
}

TEST_F(SystemServicesTest, VersionsFromTheEnvironment) {
  // The version is cut into its first two characters, the next two and its last four, so "ABCD"
  // gives "AB.CD.ABCD". "1.2.3" stays as it is. The mode must match in upper case to add "-OE-"
  // and the id, and then to the image version alone.
  struct Case {
    const char* base;
    const char* image;
    const char* mode;
    const char* id;
    const char* baseOut;
    const char* imageOut;
  } cases[] = {{"01020304", "05060708", nullptr, "7", "01.02.0304", "05.06.0708"},
               {"ABCD", "1.2.3", "OSTREL_ENABLED", "R17", "AB.CD.ABCD", "1.2.3-OE-R17"},
               {nullptr, nullptr, "ostrel_enabled", "R17", "..", ".."},
               {"", "", "OSTREL_ENABLED", nullptr, "..", "..-OE-"}};
  for (const Case& c : cases) {
    SetEnv("BASE_VERSION", c.base);
    SetEnv("IMAGE_VERSION", c.image);
    SetEnv("DVR_CONFIG_MODE", c.mode);
    SetEnv("VARNO_DVR_ID", c.id);
    EXPECT_EQ(CUtility::GetBaseVersion(), QString::fromLatin1(c.baseOut));
    EXPECT_EQ(CUtility::GetImageVersion(), QString::fromLatin1(c.imageOut));
  }
  // The environment belongs to the whole process, so the variables are removed for the cases that
  // follow.
  for (const char* name : {"BASE_VERSION", "IMAGE_VERSION", "DVR_CONFIG_MODE", "VARNO_DVR_ID"})
    SetEnv(name, nullptr);
}

TEST_F(SystemServicesTest, AdministrationIsNeverGrantedUnchecked) {
  GuiTestHost::SetDMAnswer(0);
  // The availability is remembered in a flag; this call brings the scripted 0 into it before the
  // right is asked for.
  CUtility::SetDMIsAvailable();
  ASSERT_FALSE(CUtility::DMIsAvailable());
  EXPECT_FALSE(CUtility::HasAccessToAdmin()) << "no device manager: no login can be checked";
  GuiTestHost::SetDMAnswer(1);
}

TEST_F(SystemServicesTest, AvailabilityAnswersAndTheirMemory) {
  g_answers = {{"syslog", 1}, {"scriptmanager", 1}, {"eventarbiter", 1}};
  EXPECT_TRUE(CUtility::SysLogIsAvailable());
  EXPECT_TRUE(CUtility::ScriptManagerIsAvailable());
  EXPECT_TRUE(CUtility::EventArbiterIsAvailable());
  // -1 is a failed question, not a "no", so the earlier yes has to survive it.
  g_answers["eventarbiter"] = -1;
  EXPECT_TRUE(CUtility::EventArbiterIsAvailable()) << "a failed question keeps the last answer";
  // No device manager handed out.
  CFactory::Instance()->UnloadAll();
  zttest::TempDir empty("zt-no-dm");
  // A catalogue without entries leaves the factory no device manager to hand out. The next case's
  // SetUp loads the fixture catalogue again.
  empty.Write("GuiCatalogue.xml", "<?xml version=\"1.0\"?><GuiCatalogue/>");
  ASSERT_TRUE(
      CFactory::Instance()->InitializeFrom(QString::fromStdString(empty.Path() + "/GuiCatalogue.xml")));
  // The three differ here: the system log keeps its last answer, while the other two turn to
  // false.
  EXPECT_TRUE(CUtility::SysLogIsAvailable());
  EXPECT_FALSE(CUtility::ScriptManagerIsAvailable());
  EXPECT_FALSE(CUtility::EventArbiterIsAvailable());
}

TEST_F(SystemServicesTest, LogoutAndRebootCloseTheMainWidgetWithoutDeletingIt) {
  CUtility::Logout();
  CUtility::Reboot();
  EXPECT_EQ(CDataStore::Instance()->GetExitCode(), 0) << "nothing without a main widget";
  // Owned here on purpose: if closing also deleted the widget, the checks below would touch freed
  // memory and the pointer would delete it twice.
  auto widget = std::make_unique<QWidget>();
  widget->show();
  CUtility::SetMainWidget(widget.get());
  CUtility::Logout();
  // Posted events are run before looking, so a close that was asked for by event has taken place.
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(widget->isVisible());
  EXPECT_EQ(CDataStore::Instance()->GetExitCode(), 0);
  widget->show();
  CUtility::Reboot();
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(widget->isVisible());
  // Reboot differs from Logout in the exit code it leaves: 40 instead of 0.
  EXPECT_EQ(CDataStore::Instance()->GetExitCode(), 40);
  CDataStore::Instance()->SetExitCode(0);
  // Withdrawn before the widget goes out of scope, so that no pointer to a dead widget stays
  // behind.
  CUtility::SetMainWidget(nullptr);
}

TEST_F(SystemServicesTest, PasswordForms) {
  // After the marker, numbers are read as in C: 65 is "A", 0x42 is 66 or "B", and 0103 is octal
  // for 67 or "C". Left out are the word, 70000 as too large for one 16-bit unit, the negative
  // number, and 08, which is no octal number.
  const QString units = Password("<ASCII-UNICODE>\n65,0x42;0103\t\r\n ,junk,70000,-1,08");
  EXPECT_EQ(units, QStringLiteral("ABC"));
  EXPECT_EQ(Password("65,0x42;0103\n"), QStringLiteral("65,0x42;0103\n")) << "no marker: the text itself";
  EXPECT_EQ(Password("<ascii unicode>"), QString()) << "no number: empty, the text form is not tried";
  EXPECT_EQ(Password("<Ascii Unicode> 0x263A"), QString(QChar(0x263A)));
  // The length is given because the bytes hold a zero, at which a plain literal would end. The
  // text is read as UTF-8 and stops at that zero.
  EXPECT_EQ(Password(std::string("caf\xc3\xa9\0tail", 9)), QStringLiteral("caf\u00e9"));
  std::string many = "<ASCII_UNICODE>";
  for (int i = 0; i < 300; ++i) many += ",66";
  // 300 numbers are given and 256 characters come back, so the rest is cut off rather than the
  // whole refused.
  EXPECT_EQ(Password(many), QString(256, QLatin1Char('B')));
  std::string exact = "<ASCII_UNICODE>";
  for (int i = 0; i < 256; ++i) exact += ",67";
  // The 257th number has a different letter, so a limit that is off by one would show as a "D".
  exact += ",68";
  EXPECT_EQ(Password(exact), QString(256, QLatin1Char('C')));
  // Blanks of the name become "_".
  m_drive.Write("my_password.txt", "secret");
  EXPECT_EQ(CUtility::LoadPasswordFromUSBDevice(QStringLiteral("my password.txt")), QStringLiteral("secret"));
  // Every mount was followed by its unmount.
  const QStringList events = GuiTestHost::TakeEvents();
  EXPECT_EQ(events.count(QStringLiteral("drive:mount")), events.count(QStringLiteral("drive:unmount")));
  // Seven calls of Password and the direct one above make eight.
  EXPECT_EQ(events.count(QStringLiteral("drive:mount")), 8);
}

TEST_F(SystemServicesTest, PasswordOnlyFromABareNameOnTheDrive) {
  zttest::TempDir outside("zt-outside");
  outside.Write("secret", "outside");
  m_drive.Write("pw", "inside");
  m_drive.Write("sub/pw", "nested");
  ASSERT_TRUE(QFile::link(QString::fromStdString(outside.Path("secret")),
                          QString::fromStdString(m_drive.Path("link"))));
  // A sibling of the drive whose name begins with the drive's own.
  const QString sibling = QString::fromStdString(m_drive.Path()) + QStringLiteral("Old");
  // With a drive at /tmp/d, the path /tmp/dOld/secret also begins with /tmp/d. A comparison of the
  // beginnings alone would take it for a file on the drive.
  ASSERT_TRUE(QDir().mkpath(sibling));
  {
    QFile file(sibling + QStringLiteral("/secret"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("sibling");
  }
  ASSERT_TRUE(
      QFile::link(sibling + QStringLiteral("/secret"), QString::fromStdString(m_drive.Path("beside"))));
  const std::string relative =
      "../" + QFileInfo(QString::fromStdString(outside.Path())).fileName().toStdString() + "/secret";
  for (const std::string& name :
       {relative, std::string("sub/pw"), std::string("."), std::string(".."), std::string(""),
        std::string("link"), std::string("beside"), std::string("missing")}) {
    // The first five names are refused without a mount, as they are no bare file names. The links
    // and the missing file can be judged only on the mounted drive.
    EXPECT_EQ(CUtility::LoadPasswordFromUSBDevice(QString::fromStdString(name)), QString()) << name;
  }
  EXPECT_EQ(CUtility::LoadPasswordFromUSBDevice(QStringLiteral("pw")), QStringLiteral("inside"));
  // No attempt gets as far as 99, so the mount fails; and what was not mounted adds no unmount to
  // the count below.
  g_answers["mount-at"] = 99;
  EXPECT_EQ(CUtility::LoadPasswordFromUSBDevice(QStringLiteral("pw")), QString()) << "not mounted";
  const QStringList events = GuiTestHost::TakeEvents();
  EXPECT_EQ(events.count(QStringLiteral("drive:unmount")), 4)
      << "link, beside, missing, pw: each mounted once";
  // Lies beside the temporary directory, not in it, so it is removed by hand.
  QDir(sibling).removeRecursively();
  CUtility::SetExportRoot(QString::fromStdString(m_drive.Path("nothing-here")));
  g_answers["mount-at"] = 1;
  EXPECT_EQ(CUtility::LoadPasswordFromUSBDevice(QStringLiteral("pw")), QString());
  // Even when the drive's directory does not exist, the successful mount is undone.
  EXPECT_EQ(GuiTestHost::TakeEvents(),
            QStringList({QStringLiteral("drive:mount"), QStringLiteral("drive:unmount")}));
}

TEST(BashProcessTest, FirstLineOfTheProgramAndTheProgramOutlivesTheObject) {
  GUI_APP_OR_SKIP();
  zttest::TempDir dir("zt-bash");
  {
    BashProcess process;
    process.addArgument(QStringLiteral("/bin/sh"));
    process.addArgument(QStringLiteral("-c"));
    // The shell takes the argument after the script as $0, so the path needs no quoting inside the
    // script. The pause puts the touch after start() has returned and the object is gone.
    process.addArgument(QStringLiteral("printf 'ready\\r\\nmore\\n'; sleep 0.2; touch \"$0\""));
    process.addArgument(QString::fromStdString(dir.Path("done")));
    // The first line comes back without its "\r\n", and the second is left out.
    EXPECT_EQ(process.start(), QStringLiteral("ready"));
  }
  QElapsedTimer timer;
  timer.start();
  while (!QFile::exists(QString::fromStdString(dir.Path("done"))) && timer.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.Path("done")))) << "the program ran on";
  // Further rounds let events that follow the program's end be handled while the application is
  // still idle.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

  // An argument is never read as a shell command.
  BashProcess echo;
  echo.addArgument(QStringLiteral("/bin/echo"));
  echo.addArgument(QStringLiteral("$(touch x); `id`"));
  // The text comes back letter for letter; a shell would have run both commands in it.
  EXPECT_EQ(echo.start(), QStringLiteral("$(touch x); `id`"));
  BashProcess silent;
  silent.addArgument(QStringLiteral("/bin/true"));
  // No output, a program that cannot be started and an empty argument list all give a null string.
  EXPECT_TRUE(silent.start().isNull());
  BashProcess missing;
  missing.addArgument(QString::fromStdString(dir.Path("no-such-program")));
  EXPECT_TRUE(missing.start().isNull());
  BashProcess empty;
  EXPECT_TRUE(empty.start().isNull());
}

}  // namespace
