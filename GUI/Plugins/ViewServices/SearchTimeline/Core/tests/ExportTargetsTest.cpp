// ExportTargetsTest.cpp: the export targets: the staging file name made from the camera's name, the
// start moved to the recording's session, what the export manager is asked, the jobs that are not
// queued, the player staged for a disc and copied onto a drive, and messages from other threads.
#include "ExportFixtureHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/ExportTargets.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using exportfixture::ReadFile;
using exportfixture::RecordingExportManager;
using exportfixture::ScriptedOptions;
using exportfixture::WriteFile;

// Test times are written as UTC text and parsed here, so expected and queued times can be compared
// in seconds as well as in words.
CZtTime Utc(const char* text) {
  CZtTime t;
  t.SetUTC(text);
  return t;
}

// Gives each test a fresh staging directory and its own fakes, which the factory hands to the
// export targets in place of plug-ins. The factory gets the addresses of members, so they must be
// withdrawn before the fixture dies. Environment variables, static target settings and open
// windows outlive a test and are reset in TearDown.
class ExportTargetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GoogleTest still runs TearDown after a skip, so the withdrawals there also run for fakes
    // that were not yet shared.
    if (!exportfixture::Start()) GTEST_SKIP() << "no application";
    ASSERT_TRUE(staging.isValid());
    qputenv("LMX_EXPORT_TEMP_DIR", staging.path().toUtf8());
    CFactory::Instance()->ShareInstance("ExportManager", &manager);
    CFactory::Instance()->ShareInstance("LMXOptions", &options);
    // The box list and the scripted answers are process-wide; what an earlier test left must not
    // count in this one. BoxesShown() keeps its running total.
    exportfixture::TakeBoxes();
  }
  void TearDown() override {
    CFactory::Instance()->WithdrawInstance(&manager);
    CFactory::Instance()->WithdrawInstance(&options);
    qunsetenv("LMX_EXPORT_TEMP_DIR");
    // The script and the player path are set through static functions, so one test's values would
    // otherwise reach the next.
    CExportDVDTarget::SetPlayerStagingScript(QString());
    CExportUSBDriveTarget::SetPlayerProgram(QString());
    // topLevelWidgets() returns a list of its own, so closing boxes does not disturb the loop.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMessageBox*>(w) != nullptr) w->close();
    }
    GuiTestHost::RunPostedEvents();
  }

  /// A recorder's stream object of the camera `name` whose session starts at `sessionStart`.
  COnlineDeviceObj* Device(const char* name, const char* sessionStart = "2010-03-04T10:00:00") {
    auto* device =
        new COnlineNVRDeviceObj(QStringLiteral("uuid:nvr-1"), QString(), ZtStringMap(), ZtStringMap());
    // The fixture takes ownership at once; callers get a plain pointer that holds until the test
    // ends.
    devices.emplace_back(device);
    auto* parameters = new StreamParameters();
    parameters->SetDisplayName(name);
    auto* session = new StreamSession();
    session->SetStartTime(sessionStart);
    parameters->SetStreamSession(session);
    // Release(-1) gives up this function's own hold, and only after the session has been handed to
    // the parameters. The parameters are handed to the device the same way below.
    session->Release(-1);
    device->SetStreamParameters(parameters);
    parameters->Release(-1);
    return device;
  }
  // The default range, 10:30 to 11:00, begins after Device()'s default session start of 10:00, so
  // the start is not moved unless a test asks for it. Fields not set here keep the defaults of
  // ExportParams.
  static ExportParams Params(COnlineDeviceObj* device, const char* start = "2010-03-04T10:30:00",
                             const char* end = "2010-03-04T11:00:00") {
    ExportParams params;
    params.Device = device;
    params.StartUTC = Utc(start);
    params.EndUTC = Utc(end);
    return params;
  }
  QString Staged(const QString& name) const { return staging.path() + QLatin1Char('/') + name; }

  QTemporaryDir staging;
  RecordingExportManager manager;
  ScriptedOptions options;
  // Keeps the devices alive while export parameters and recorded requests point at them.
  std::vector<std::unique_ptr<COnlineDeviceObj>> devices;
};

TEST_F(ExportTargetsTest, TheStagingDirectoryEndsInASeparator) {
  const struct {
    const char* env;
    const char* dir;
  } cases[] = {{"", "/isos/export/iso/"}, {"/tmp/stage", "/tmp/stage/"}, {"/tmp/stage/", "/tmp/stage/"}};
  // The variable changes between calls, so the directory has to be read afresh each time.
  // "/tmp/stage" gains a separator and "/tmp/stage/" does not get a second one; neither directory
  // is created here.
  for (const auto& c : cases) {
    qputenv("LMX_EXPORT_TEMP_DIR", c.env);
    EXPECT_EQ(ExportStagingDir(), QLatin1String(c.dir)) << c.env;
  }
}

// The camera's cleaned name in the staging directory; names that cannot stand there are replaced.
TEST_F(ExportTargetsTest, TheFileNameIsTheCamerasNameInTheStagingDirectory) {
  // Space, slash, backslash and colon each become one underscore, so "../up" turns into the single
  // name ".._up" and cannot climb out of the directory. An empty name or one of dots alone becomes
  // "lmxexport", while ".hall" keeps its leading dot.
  const struct {
    const char* camera;
    const char* file;
  } cases[] = {{"Front Door", "Front_Door"}, {"a/b\\c:d", "a_b_c_d"}, {"", "lmxexport"},  {".", "lmxexport"},
               {"..", "lmxexport"},          {"...", "lmxexport"},    {".hall", ".hall"}, {"../up", ".._up"}};
  for (const auto& c : cases) {
    // Cleared so that the size check below counts this camera's request alone.
    manager.requests.clear();
    CExportUSBDriveTarget target(Params(Device(c.camera)), QStringLiteral("KVF"), false);
    ASSERT_TRUE(target.SendToQueue()) << c.camera;
    ASSERT_EQ(manager.requests.size(), 1u);
    EXPECT_EQ(manager.requests[0].fileName, Staged(QLatin1String(c.file))) << c.camera;
  }
  // Without a trailing separator the name still goes inside the directory.
  qputenv("LMX_EXPORT_TEMP_DIR", staging.path().toUtf8());
  // If the temporary path ever ended in a slash, the case below would no longer exercise the added
  // separator.
  ASSERT_FALSE(staging.path().endsWith(QLatin1Char('/')));
  CExportUSBDriveTarget target(Params(Device("Gate")), QStringLiteral("KVF"), false);
  ASSERT_TRUE(target.SendToQueue());
  EXPECT_EQ(manager.requests.back().fileName, Staged(QStringLiteral("Gate")));
}

TEST_F(ExportTargetsTest, TheRequestCarriesTheRangeFormatKindAndOverlays) {
  // A start before the session is moved up to it: 09:00:00 and 09:59:59 both become 10:00:00. A
  // start at or after the session start stays, and a session start that is not a time ("unset")
  // leaves 09:00:00 as it was.
  const struct {
    const char* sessionStart;
    const char* start;
    const char* queuedStart;
  } cases[] = {
      {"2010-03-04T10:00:00", "2010-03-04T09:00:00", "2010-03-04T10:00:00"},
      {"2010-03-04T10:00:00", "2010-03-04T09:59:59", "2010-03-04T10:00:00"},
      {"2010-03-04T10:00:00", "2010-03-04T10:00:00", "2010-03-04T10:00:00"},
      {"2010-03-04T10:00:00", "2010-03-04T10:30:00", "2010-03-04T10:30:00"},
      {"unset", "2010-03-04T09:00:00", "2010-03-04T09:00:00"},
  };
  for (const auto& c : cases) {
    manager.requests.clear();
    COnlineDeviceObj* device = Device("Cam", c.sessionStart);
    CExportDVDTarget target(Params(device, c.start), QStringLiteral("AVI"), false);
    ASSERT_TRUE(target.SendToQueue());
    ASSERT_EQ(manager.requests.size(), 1u);
    const RecordingExportManager::Request& r = manager.requests[0];
    EXPECT_EQ(r.device, device);
    // The manager receives the start both as text and as a time, and both have to move together.
    EXPECT_EQ(r.startText, c.queuedStart) << c.start;
    EXPECT_EQ(r.start, Utc(c.queuedStart).GetTimeSeconds());
    EXPECT_EQ(r.endText, "2010-03-04T11:00:00") << "the end stays";
    EXPECT_EQ(r.end, Utc("2010-03-04T11:00:00").GetTimeSeconds());
    EXPECT_EQ(r.format, QStringLiteral("AVI"));
    EXPECT_EQ(r.type, EXPORT_ITEM_TYPE_DVD);
    // Reads as the recorder formats it: name position -1,-1, date position 3, mark position -1,-1,
    // empty mark text in brackets, then the three colours. These come from parameters that
    // Params() leaves alone.
    EXPECT_EQ(r.overlays, QStringLiteral("-1,-1 3 -1,-1 [] -96 -96 -96"));
  }
  CExportUSBDriveTarget usb(Params(Device("Cam")), QStringLiteral("KVF"), false);
  ASSERT_TRUE(usb.SendToQueue());
  EXPECT_EQ(manager.requests.back().type, EXPORT_ITEM_TYPE_USB);
}

TEST_F(ExportTargetsTest, AJobThatCannotBeQueuedSaysSo) {
  {
    CExportUSBDriveTarget target(Params(nullptr), QStringLiteral("KVF"), false);
    EXPECT_FALSE(target.SendToQueue()) << "no device";
  }
  // The fake throws a plain int before it records anything, so the target has to catch more than
  // std::exception, and the request list stays empty.
  manager.throwOnExport = true;
  {
    CExportDVDTarget target(Params(Device("Cam")), QStringLiteral("KVF"), false);
    EXPECT_FALSE(target.SendToQueue()) << "the manager threw";
  }
  // Switched off so that the next failure can only come from the absent manager, not from a throw.
  manager.throwOnExport = false;
  // Start() loaded a catalogue without the real export manager, so after this the factory has none
  // to offer.
  CFactory::Instance()->WithdrawInstance(&manager);
  {
    CExportDVDTarget target(Params(Device("Cam")), QStringLiteral("KVF"), false);
    EXPECT_FALSE(target.SendToQueue()) << "no export manager";
  }
  EXPECT_TRUE(manager.requests.empty());
  EXPECT_TRUE(exportfixture::TakeBoxes().isEmpty());
}

// A missing staging directory: the disc job tells the operator, the drive job does not.
TEST_F(ExportTargetsTest, AMissingStagingDirectoryQueuesNothing) {
  qputenv("LMX_EXPORT_TEMP_DIR", (staging.path() + QStringLiteral("/gone")).toUtf8());
  CExportUSBDriveTarget usb(Params(Device("Cam")), QStringLiteral("KVF"), false);
  EXPECT_FALSE(usb.SendToQueue());
  // Taking the boxes also empties the list, so the count of one further down belongs to the disc
  // job alone.
  EXPECT_TRUE(exportfixture::TakeBoxes().isEmpty());
  CExportDVDTarget disc(Params(Device("Cam")), QStringLiteral("KVF"), false);
  EXPECT_FALSE(disc.SendToQueue());
  const QList<exportfixture::Box> boxes = exportfixture::TakeBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Quick Export"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("EXPORT_FOLDER_NOT_EXISTS"));
  // Only the middle of the three button places has a label. No answer is scripted, so the box
  // returns 0.
  EXPECT_EQ(boxes[0].buttons, QStringLiteral("[][DLG_CANCEL][] 0 -1"));
  EXPECT_TRUE(manager.requests.empty());
}

// The staging script runs with "-player" before the disc job is queued, whatever the burn script
// setting names; without the player it does not run.
TEST_F(ExportTargetsTest, TheDiscJobStagesThePlayerFirst) {
  QTemporaryDir tools;
  ASSERT_TRUE(tools.isValid());
  const QString log = tools.filePath(QStringLiteral("calls"));
  const QString script = tools.filePath(QStringLiteral("stage.sh"));
  ASSERT_TRUE(
      WriteFile(script, QStringLiteral("#!/bin/sh\necho \"stage $*\" >> '%1'\n").arg(log).toUtf8(), true));
  const QString other = tools.filePath(QStringLiteral("burn.sh"));
  ASSERT_TRUE(
      WriteFile(other, QStringLiteral("#!/bin/sh\necho \"burn $*\" >> '%1'\n").arg(log).toUtf8(), true));
  // Both scripts append to the same log, so a target that ran this one instead would leave a
  // "burn" line there.
  qputenv("LMX_BURN_SCRIPT", other.toUtf8());
  CExportDVDTarget::SetPlayerStagingScript(script);

  CExportDVDTarget without(Params(Device("Cam")), QStringLiteral("KVF"), false);
  ASSERT_TRUE(without.SendToQueue());
  // The log does not exist yet; ReadFile gives an empty array for a file it cannot open.
  EXPECT_TRUE(ReadFile(log).isEmpty());
  CExportDVDTarget with(Params(Device("Cam")), QStringLiteral("KVF"), true);
  ASSERT_TRUE(with.SendToQueue());
  // Read as soon as SendToQueue returns, so the script must have finished by then. The exact match
  // also rules out a second run or further arguments.
  EXPECT_EQ(ReadFile(log), QByteArray("stage -player\n"));
  EXPECT_EQ(manager.requests.size(), 2u);
  qunsetenv("LMX_BURN_SCRIPT");
}

/// The open message boxes of the logger titled `title`, closed.
int CloseLoggerBoxes(const QString& title) {
  // Posted to the application's thread, which posts the box in its turn.
  for (int round = 0; round < 3; ++round) GuiTestHost::RunPostedEvents();
  // These are real QMessageBox windows, separate from the fixture's recorded boxes, so TakeBoxes()
  // does not see them.
  int boxes = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    // A closed box may stay in the widget list for a while; the visibility check keeps it from
    // being counted again.
    if (box == nullptr || !box->isVisible() || box->windowTitle() != title) continue;
    ++boxes;
    EXPECT_EQ(box->text(), QStringLiteral("LMX_EXPORT_CP_PLAYER_USB_FAILED"));
    box->close();
  }
  GuiTestHost::RunPostedEvents();
  return boxes;
}

// The player replaces one on the drive; a copy that fails is told from the copying thread.
TEST_F(ExportTargetsTest, ThePlayerIsCopiedOntoTheDrive) {
  QTemporaryDir place;
  ASSERT_TRUE(place.isValid());
  const QString player = place.filePath(QStringLiteral("VarnoExportPlayer.exe"));
  ASSERT_TRUE(WriteFile(player, "player"));
  ASSERT_TRUE(QDir(place.path()).mkdir(QStringLiteral("drive")));
  const QString onDrive = place.filePath(QStringLiteral("drive/VarnoExportPlayer.exe"));
  // QFile::copy does not overwrite, so an existing file shows that the old copy is really
  // replaced.
  ASSERT_TRUE(WriteFile(onDrive, "old copy"));
  CExportUSBDriveTarget::SetPlayerProgram(player);
  options.drive.exportDir = place.filePath(QStringLiteral("drive")) + QLatin1Char('/');
  const QString title = QStringLiteral("CP_PLAYER_FAILED_TITLE");

  // Joined at once, so the copy is complete before the drive is read; a failure message still has
  // to travel to the application's thread, where CloseLoggerBoxes() finds it.
  std::thread([] { CExportUSBDriveTarget::CopyPlayer(); }).join();
  EXPECT_EQ(ReadFile(onDrive), QByteArray("player"));
  EXPECT_EQ(CloseLoggerBoxes(title), 0);

  options.drive.exportDir = place.filePath(QStringLiteral("missing/"));
  std::thread([] { CExportUSBDriveTarget::CopyPlayer(); }).join();
  EXPECT_EQ(CloseLoggerBoxes(title), 1) << "the copy into a missing directory failed";
  // The untold copy says the same only to its caller.
  bool copied = true;
  // Capturing by reference works because the thread is joined before the value is read. It starts
  // as true, so false proves that the result was assigned.
  std::thread([&copied] { copied = CExportUSBDriveTarget::CopyPlayerUntold(); }).join();
  EXPECT_FALSE(copied);
  EXPECT_EQ(CloseLoggerBoxes(title), 0);
  options.drive.exportDir = place.filePath(QStringLiteral("drive")) + QLatin1Char('/');
  std::thread([&copied] { copied = CExportUSBDriveTarget::CopyPlayerUntold(); }).join();
  EXPECT_TRUE(copied);
  options.drive.exportDir = place.filePath(QStringLiteral("missing/"));

  // The drive's directory is good this time and the source is missing, so the source has to be
  // checked before the old copy is removed.
  CExportUSBDriveTarget::SetPlayerProgram(place.filePath(QStringLiteral("no-player.exe")));
  options.drive.exportDir = place.filePath(QStringLiteral("drive")) + QLatin1Char('/');
  std::thread([] { CExportUSBDriveTarget::CopyPlayer(); }).join();
  EXPECT_EQ(CloseLoggerBoxes(title), 1) << "no player to copy";
  EXPECT_EQ(ReadFile(onDrive), QByteArray("player")) << "the drive's copy is removed only for a new one";

  // A link left on the drive is replaced, never followed out of it.
  CExportUSBDriveTarget::SetPlayerProgram(player);
  ASSERT_TRUE(QFile::remove(onDrive));
  const QString outside = place.filePath(QStringLiteral("outside.exe"));
  // The link's target does not exist, so QFileInfo::exists() reports false for the link itself. A
  // copy written through it would create outside.exe, which is checked below.
  ASSERT_TRUE(QFile::link(outside, onDrive));
  std::thread([] { CExportUSBDriveTarget::CopyPlayer(); }).join();
  EXPECT_EQ(CloseLoggerBoxes(title), 0);
  EXPECT_FALSE(QFileInfo(onDrive).isSymLink());
  EXPECT_EQ(ReadFile(onDrive), QByteArray("player"));
  EXPECT_FALSE(QFileInfo::exists(outside));

  // A drive that names no directory is a failure, not the working directory.
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir(place.path()).mkdir(QStringLiteral("cwd")));
  // With an empty export directory the bare file name would resolve against the working directory.
  // Moving into an empty one makes such a stray copy visible.
  ASSERT_TRUE(QDir::setCurrent(place.filePath(QStringLiteral("cwd"))));
  options.drive.exportDir.clear();
  std::thread([] { CExportUSBDriveTarget::CopyPlayer(); }).join();
  // Restored before the checks, since the working directory belongs to the whole process and this
  // one is deleted with the test.
  ASSERT_TRUE(QDir::setCurrent(cwd));
  EXPECT_EQ(CloseLoggerBoxes(title), 1);
  EXPECT_FALSE(QFileInfo::exists(place.filePath(QStringLiteral("cwd/VarnoExportPlayer.exe"))));

  // GetHotplugDrivePtr() now returns null, which counts as nothing to do, unlike a drive whose
  // directory is unusable.
  options.hasDrive = false;
  std::thread([] { CExportUSBDriveTarget::CopyPlayer(); }).join();
  EXPECT_EQ(CloseLoggerBoxes(title), 0) << "no drive: nothing to copy to, nothing said";
}

}  // namespace
