// ExportPluginTest.cpp: the export plug-in: the guarded show of the export dialog (right, running
// export or burn, the operator's answer, a request from inside the box), the bounded wait for a
// cancel, an export's jobs queued and counted down, the copy onto the removable drive and the disc
// burn with the stand-in script, its progress queue and its markers.
#include "ExportPlugin.h"

#include "DUIExportVideoDialog.h"
#include "ExportFixtureHost.h"
#include "ExportModel.h"

#include "System/DMAbstractSlots.h"
#include "System/DVDUtility.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/ExportRecords.h"
#include "System/ExportTargets.h"
#include "System/Factory.h"
#include "System/InfoBar.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/ZtTrans.h"
#include "ZtTesting/OtherUser.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>

namespace {

using exportfixture::ReadFile;
using exportfixture::WriteFile;
using zttest::AsOtherUser;

constexpr int kOk = 0x400;
constexpr int kCancel = 0x400000;
QString CloseOnly() { return QStringLiteral("[][DIALOG_CLOSE][] 0 -1"); }

/// The device manager of the session: the export right as the test grants it.
class RightsDM : public ZtDMFailClosed<IZtDeviceManagerSeam> {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return true; }
  QString SessionLogon(const QString& user, const QString& /*password*/) override {
    return QStringLiteral("7-") + user;
  }
  QString UserLanguage(const QString& /*user*/) override { return QStringLiteral("en"); }
  bool CheckAccess(const QString& /*loginId*/, const QString& token, const QString& /*attrName*/,
                   const QString& /*attrValue*/) override {
    return exportRight && token == QLatin1String("urn:schemas-varno-com#gui#RemoteUI#Export");
  }
  bool SessionLogout(const QString& /*loginId*/) override { return true; }
  QString SessionLoginByDbId(int /*userDbId*/) override { return QString(); }

  bool exportRight = true;
};

/// The export manager of these tests: each queued job writes its file into the staging directory;
/// the test ends jobs with a status of its choice. Its listeners are kept as the real one keeps them.
class ScriptedExportManager : public exportfixture::RecordingExportManager {
 public:
  void StartDUIRecordedExport(COnlineDeviceObj* device, std::string startText, std::string endText,
                              CZtTime& start, CZtTime& end, const QString& fileName, const QString& format,
                              EXPORT_ITEM_TYPE type, QPoint nameAt, RK_INT32 dateAt, QPoint markAt,
                              const QString& mark, RK_INT32 nameColour, RK_INT32 dateColour,
                              RK_INT32 markColour) override {
    RecordingExportManager::StartDUIRecordedExport(device, startText, endText, start, end, fileName, format,
                                                   type, nameAt, dateAt, markAt, mark, nameColour, dateColour,
                                                   markColour);
    QFile file(fileName + QStringLiteral("_2010030%1_100000.kvf").arg(requests.size()));
    if (file.open(QIODevice::WriteOnly)) file.resize(static_cast<qint64>(stagedBytes));
  }
  void AddExportManagerUpdate(IExportManagerUpdate* listener) override {
    if (listener == nullptr || listeners.contains(listener)) return;
    listeners << listener;
    listener->SetExportManager(this);
    listener->Init(nullptr);
  }
  void RemoveExportManagerUpdate(IExportManagerUpdate* listener) override { listeners.removeOne(listener); }
  RK_BOOL IsExporting() override { return exporting ? 1 : 0; }
  void CancelAllRecordedExports(RK_BOOL bSendMsg) override {
    cancels << bSendMsg;
    if (stopAfterCancels >= 0 && cancels.size() >= stopAfterCancels) exporting = false;
  }
  void CurrentExporting(QString& cameraName) override {
    cameraName = QStringLiteral("Gate");
    if (onCurrentExporting) onCurrentExporting();
  }

  /// Ends job `index` (0 first) with `status` for every listener.
  void Finish(int index, EXPORT_STATUS status, const QString& camera = QString()) {
    CPlaylistItem item;
    auto* clip = new CExportClips();
    clip->m_status = status;
    clip->m_cameraName = camera;
    item.m_clips << clip;
    item.m_exportItemType = requests.at(static_cast<size_t>(index)).type;
    for (IExportManagerUpdate* listener : listeners) listener->RemoveRecExportItem(&item);
  }

  QList<IExportManagerUpdate*> listeners;
  QList<RK_BOOL> cancels;
  bool exporting = false;
  int stopAfterCancels = -1;
  RK_UINT64 stagedBytes = 100;
  std::function<void()> onCurrentExporting;
};

/// Spins the event loop until `done` holds, at most 20 s.
bool WaitFor(const std::function<bool()>& done) { return GuiTestHost::Spin(done, 20); }

/// The entry of the export's progress, or an empty one.
LMXInfoBar::Entry Entry(LMXInfoBar::Type type) {
  for (const LMXInfoBar::Entry& e : LMXInfoBar::entries()) {
    if (e.type == type) return e;
  }
  return LMXInfoBar::Entry{-1, type, QString(), 0, 0, 0};
}

class ExportPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!exportfixture::Start()) GTEST_SKIP() << "no application";
    ASSERT_TRUE(dir.isValid());
    for (const char* sub : {"stage", "markers", "drive", "burn", "trans"})
      ASSERT_TRUE(QDir(dir.path()).mkpath(QLatin1String(sub)));
    ASSERT_TRUE(WriteFile(Path("trans/dui_export_en.xml"),
                          "<Resources><Labels>"
                          "<EXPORT_IN_PROGRESS text=\"Busy%1from %2 to %3\"/>"
                          "<LMX_EXPORTING_FILEXOFX text=\"File %1 of %2\"/>"
                          "<LMX_EXPORT_DEVICE_TOOSMALL_VERIFIED text=\"Needs %1\"/>"
                          "<LMX_EXPORT_CLIPS_FAILED text=\"Missing: %1\"/>"
                          "</Labels></Resources>"));
    CZtTrans::Instance()->SetDirectory(Path("trans"));
    CZtTrans::Instance()->Flush();
    ASSERT_TRUE(WriteFile(Path("cdrecord"), exportfixture::kStandInCdrecord, true));
    ASSERT_TRUE(WriteFile(Path("toc"), QByteArray("blank\n").repeated(20)));
    ASSERT_TRUE(WriteFile(Path("atip"), "Supported modes: mmc_dvd\n"));
    SetDiscTools(Path("cdrecord"), Path("no-eject"), [this](int seconds) { discPauses << seconds; });
    ASSERT_TRUE(
        WriteFile(Path("player.sh"), "#!/bin/sh\necho \"player $*\" >> \"$(dirname \"$0\")/calls\"\n", true));
    CExportDVDTarget::SetPlayerStagingScript(Path("player.sh"));
    ASSERT_TRUE(WriteFile(Path("VarnoExportPlayer.exe"), "player"));
    CExportUSBDriveTarget::SetPlayerProgram(Path("VarnoExportPlayer.exe"));
    qputenv("LMX_EXPORT_TEMP_DIR", Path("stage").toUtf8());
    qputenv("LMX_EXPORT_MARKER_DIR", Path("markers").toUtf8());
    qputenv("LMX_BURN_SCRIPT", ZT_STANDIN_BURN_SCRIPT);
    qputenv("ZT_BURN_STANDIN_DIR", Path("burn").toUtf8());
    qputenv("ZT_BURN_SENDER", ZT_BURN_PROGRESS_SENDER);
    options.drive.exportDir = Path("drive") + QLatin1Char('/');
    options.drive.freeBytes = 100000000000ULL;
    CExportView::SetCancelPause([this](int seconds) { cancelPauses << seconds; });
    CFactory::Instance()->ShareInstance("ExportManager", &manager);
    CFactory::Instance()->ShareInstance("LMXOptions", &options);
    CFactory::Instance()->ShareInstance("DMAbstract", &dm);
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("pw")));
    exportfixture::TakeBoxes();
    LMXInfoBar::closeAll();
    plugin = std::make_unique<CExportView>();
  }
  void TearDown() override {
    plugin.reset();
    CDataStore::Instance()->LoginAbandoned(0, 0);
    CFactory::Instance()->WithdrawInstance(&manager);
    CFactory::Instance()->WithdrawInstance(&options);
    CFactory::Instance()->WithdrawInstance(&dm);
    CExportView::SetCancelPause(nullptr);
    CExportDVDTarget::SetPlayerStagingScript(QString());
    CExportUSBDriveTarget::SetPlayerProgram(QString());
    SetDiscTools(QString(), QString(), nullptr);
    for (const char* name : {"LMX_EXPORT_TEMP_DIR", "LMX_EXPORT_MARKER_DIR", "LMX_BURN_SCRIPT",
                             "ZT_BURN_STANDIN_DIR", "ZT_BURN_SENDER"})
      qunsetenv(name);
    CZtTrans::Instance()->SetDirectory(QStringLiteral("./Translations"));
    CZtTrans::Instance()->Flush();
    LMXInfoBar::closeAll();
  }

  QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
  COnlineDeviceObj* Device() {
    devices.emplace_back(
        new COnlineNVRDeviceObj(QStringLiteral("uuid:nvr-1"), QString(), ZtStringMap(), ZtStringMap()));
    return devices.back().get();
  }
  /// Stores a job of `clips` clips in the plug-in's model.
  void Job(int clips, EXPORT_ITEM_TYPE type, bool player, bool verify) {
    auto* list = new ExportParamsList();
    for (int i = 0; i < clips; ++i) {
      auto* clip = new ExportParams();
      clip->Device = Device();
      list->append(clip);
    }
    manager.clipBytes = 1000;
    const bool stored = plugin->Model()->Set(&camera, list, type, QStringLiteral("KVF"), player,
                                             QDateTime(QDate(2010, 3, 4), QTime(10, 0), Qt::UTC),
                                             QDateTime(QDate(2010, 3, 4), QTime(11, 0), Qt::UTC),
                                             QStringLiteral("Gate"), verify);
    if (!stored) delete list;
    ASSERT_TRUE(stored);
    exportfixture::TakeBoxes();
    options.drive.calls.clear();
  }
  QStringList BoxTexts() {
    QStringList texts;
    for (const exportfixture::Box& box : exportfixture::TakeBoxes())
      texts << box.caption + QStringLiteral(" | ") + box.text + QStringLiteral(" | ") + box.buttons;
    return texts;
  }
  QStringList BurnCalls() {
    return QString::fromUtf8(ReadFile(Path("burn/calls"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  bool Go(const char* step) {
    return WriteFile(dir.filePath(QStringLiteral("burn/%1").arg(QLatin1String(step))), "");
  }
  bool BurnEnded() {
    return WaitFor([this] { return !plugin->IsBurning(); });
  }

  QTemporaryDir dir;
  StreamParameters camera;
  ScriptedExportManager manager;
  exportfixture::ScriptedOptions options;
  RightsDM dm;
  std::vector<std::unique_ptr<COnlineDeviceObj>> devices;
  QList<int> cancelPauses;
  QList<int> discPauses;
  std::unique_ptr<CExportView> plugin;
};

TEST_F(ExportPluginTest, TheDialogOpensOnlyWithTheRightAndNoRunningExport) {
  // Nothing runs: no box, the dialog is made and bound.
  plugin->ShowExportDialog();
  EXPECT_TRUE(BoxTexts().isEmpty());
  EXPECT_NE(plugin->ExistingExportDialog(), nullptr);
  plugin.reset(new CExportView());

  // The device forms ignore a null device before any check.
  manager.exporting = true;
  plugin->ShowExportDialog(static_cast<COnlineDeviceObj*>(nullptr));
  plugin->ShowExportDialog(nullptr, QDateTime(), QDateTime(), QString());
  EXPECT_TRUE(BoxTexts().isEmpty());

  // Without the export right nothing is asked or shown.
  dm.exportRight = false;
  plugin->ShowExportDialog(Device());
  EXPECT_FALSE(plugin->ShowExportDialog(static_cast<CZtSearchDisplay*>(nullptr)));
  EXPECT_TRUE(BoxTexts().isEmpty());
  EXPECT_EQ(plugin->ExistingExportDialog(), nullptr);
  dm.exportRight = true;

  // Continue keeps the running export and opens nothing.
  exportfixture::Answer({kOk});
  EXPECT_FALSE(plugin->ShowExportDialog(static_cast<CZtSearchDisplay*>(nullptr)));
  const QStringList asked = BoxTexts();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith(QStringLiteral("EXPORT_PROGRESS_TITLE | Busy\n\nGate\nfrom ")));
  EXPECT_TRUE(asked[0].endsWith(QStringLiteral("\n\n | [DLG_CONTINUE][DLG_STOP][] 0 -1")));
  EXPECT_TRUE(manager.cancels.isEmpty());
  EXPECT_EQ(plugin->ExistingExportDialog(), nullptr);

  // Stop cancels every queued export at once, then opens the dialog.
  manager.stopAfterCancels = 1;
  exportfixture::Answer({kCancel});
  EXPECT_TRUE(plugin->ShowExportDialog(static_cast<CZtSearchDisplay*>(nullptr)));
  EXPECT_EQ(manager.cancels, QList<RK_BOOL>({0}));
  EXPECT_EQ(BoxTexts().size(), 1);
  EXPECT_NE(plugin->ExistingExportDialog(), nullptr);
}

// A second request from inside the box of the first is refused at once; it does not wait for the
// lock its own thread holds.
TEST_F(ExportPluginTest, AShowRequestInsideTheBoxIsRefused) {
  manager.exporting = true;
  int inner = 0;
  manager.onCurrentExporting = [&] {
    ++inner;
    plugin->ShowExportDialog(Device());
  };
  exportfixture::Answer({kOk, kCancel});
  plugin->ShowExportDialog();
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(BoxTexts().size(), 1) << "the inner request asked nothing";
  manager.onCurrentExporting = nullptr;
  // The flag is down again for the next request.
  exportfixture::Answer({kOk});
  plugin->ShowExportDialog();
  EXPECT_EQ(BoxTexts().size(), 1);
}

// The cancel is asked again every 2 s for 30 s at most; a manager that does not stop is reported
// and no new export begins beside it.
TEST_F(ExportPluginTest, ACancelIsAwaitedThirtySecondsAtMost) {
  manager.exporting = true;
  exportfixture::Answer({kCancel});
  EXPECT_FALSE(plugin->CanBeginNewExport());
  EXPECT_EQ(cancelPauses, QList<int>(15, 2));
  EXPECT_EQ(manager.cancels.size(), 16);
  const QStringList boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes[1], QStringLiteral("EXPORT_PROGRESS_TITLE | LMX_EXPORT_CANCEL_TIMEOUT | ") + CloseOnly());

  cancelPauses.clear();
  manager.cancels.clear();
  manager.stopAfterCancels = 3;
  exportfixture::Answer({kCancel});
  EXPECT_TRUE(plugin->CanBeginNewExport());
  EXPECT_EQ(cancelPauses, QList<int>({2, 2}));
  EXPECT_EQ(BoxTexts().size(), 1);
}

// A disc gets the player once; the information bar counts the files as the jobs end.
TEST_F(ExportPluginTest, AnExportQueuesEveryClipAndCountsThemDown) {
  Job(3, EXPORT_ITEM_TYPE_DVD, true, false);
  ASSERT_TRUE(WriteFile(Path("stage/old.kvf"), "stale"));
  plugin->BeginExport();
  ASSERT_EQ(manager.requests.size(), 3U);
  for (const auto& request : manager.requests) EXPECT_EQ(request.type, EXPORT_ITEM_TYPE_DVD);
  EXPECT_EQ(QString::fromUtf8(ReadFile(Path("calls"))).count(QStringLiteral("player -player")), 1);
  EXPECT_FALSE(QFileInfo::exists(Path("stage/old.kvf"))) << "the staging directory starts empty";
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).text, QStringLiteral("File 1 of 3"));
  manager.Finish(0, EXPORT_STATUS_SUCCESSFUL);
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).text, QStringLiteral("File 2 of 3"));
  manager.Finish(1, EXPORT_STATUS_SUCCESSFUL);
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).text, QStringLiteral("File 3 of 3"));
  // The last job failed: the entry closes, nothing is burnt.
  manager.Finish(2, EXPORT_STATUS_FAILED);
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).id, -1);
  EXPECT_FALSE(plugin->IsBurning());
  EXPECT_TRUE(BurnCalls().isEmpty());
  // A job of someone else's ending later starts nothing either.
  manager.Finish(2, EXPORT_STATUS_SUCCESSFUL);
  EXPECT_FALSE(plugin->IsBurning());
  EXPECT_TRUE(options.drive.calls.isEmpty());
}

TEST_F(ExportPluginTest, AnExportNothingWasQueuedForFails) {
  Job(2, EXPORT_ITEM_TYPE_USB, false, false);
  manager.throwOnExport = true;
  plugin->BeginExport();
  EXPECT_EQ(BoxTexts(),
            QStringList({QStringLiteral("EXPORT_VIDEO_FAILED_TITLE | LMX_EXPORT_FAILED | ") + CloseOnly()}));
  EXPECT_TRUE(LMXInfoBar::entries().isEmpty());
  manager.throwOnExport = false;

  // Without the right nothing is queued, quietly.
  dm.exportRight = false;
  plugin->BeginExport();
  EXPECT_TRUE(manager.requests.empty());
  EXPECT_TRUE(BoxTexts().isEmpty());
  dm.exportRight = true;
}

TEST_F(ExportPluginTest, TheListenerLeavesTheManagerWithThePlugin) {
  ASSERT_EQ(manager.listeners.size(), 1);
  plugin.reset();
  EXPECT_TRUE(manager.listeners.isEmpty());
}

// The staged files reach the drive's export directory beside what is there, never over it.
TEST_F(ExportPluginTest, TheFilesAreCopiedOntoTheDriveUnderFreeNames) {
  ASSERT_TRUE(WriteFile(Path("drive/lmxexport_20100301_100000.kvf"), "older"));
  ASSERT_TRUE(WriteFile(Path("drive/lmxexport_20100301_100000_1.kvf"), "older"));
  Job(2, EXPORT_ITEM_TYPE_USB, true, false);
  plugin->BeginExport();
  manager.Finish(0, EXPORT_STATUS_FAILED, QStringLiteral("Gate"));
  manager.Finish(1, EXPORT_STATUS_SUCCESSFUL);
  ASSERT_TRUE(plugin->IsBurning());
  ASSERT_TRUE(BurnEnded());
  QCoreApplication::processEvents();
  QStringList names = QDir(Path("drive")).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(names, QStringList({QStringLiteral("VarnoExportPlayer.exe"),
                                QStringLiteral("lmxexport_20100301_100000.kvf"),
                                QStringLiteral("lmxexport_20100301_100000_1.kvf"),
                                QStringLiteral("lmxexport_20100301_100000_2.kvf"),
                                QStringLiteral("lmxexport_20100302_100000.kvf")}));
  EXPECT_EQ(ReadFile(Path("drive/lmxexport_20100301_100000.kvf")), "older");
  EXPECT_EQ(options.drive.calls.first(), QStringLiteral("unmount"));
  EXPECT_EQ(options.drive.calls.last(), QStringLiteral("unmount"));
  // The first clip failed: the operator learns which one is missing instead of a plain completion.
  EXPECT_EQ(BoxTexts(),
            QStringList({QStringLiteral("EXPORT_VIDEO_FAILED_TITLE | Missing: Gate | ") + CloseOnly()}));
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_MESSAGE).id, -1);
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).id, -1);
}

// The sweep of a transfer climbs by tenths to 100 and starts again.
TEST_F(ExportPluginTest, TheProgressSweepClimbsAndStartsAgain) {
  Job(1, EXPORT_ITEM_TYPE_USB, false, false);
  plugin->BeginExport();
  QList<int> shown;
  for (int i = 0; i < 13; ++i) {
    plugin->usbTransferTimerUpdate();
    shown << Entry(LMXInfoBar::INFO_BAR_PROGRESS).progressPercent;
  }
  EXPECT_EQ(shown, QList<int>({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 10}));
}

TEST(ExportFreeNameTest, ANameTakenOnTheDriveGetsTheNextNumber) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    const char* existing;
    const char* asked;
    const char* expected;
  } cases[] = {{"", "cam_20100301_100000.kvf", "cam_20100301_100000.kvf"},
               {"cam_20100301_100000.kvf", "cam_20100301_100000.kvf", "cam_20100301_100000_1.kvf"},
               {"cam_20100301_100000.kvf cam_20100301_100000_1.kvf", "cam_20100301_100000.kvf",
                "cam_20100301_100000_2.kvf"},
               {"plain", "plain", "plain_1"},
               {"one_part.kvf", "one_part.kvf", "one_part_1.kvf"}};
  for (const auto& c : cases) {
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    for (const QString& name : QString::fromLatin1(c.existing).split(QLatin1Char(' '), Qt::SkipEmptyParts))
      ASSERT_TRUE(WriteFile(dir.filePath(name), "x"));
    EXPECT_EQ(USBTransferThread::FreeTargetName(dir.filePath(QLatin1String(c.asked))),
              dir.filePath(QLatin1String(c.expected)))
        << c.existing;
  }
  // Numbers end at 9999: the last free one is used, then there is none.
  QDir(dir.path()).removeRecursively();
  QDir().mkpath(dir.path());
  ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("full")), "x"));
  for (int n = 1; n < 9999; ++n) ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("full_%1").arg(n)), ""));
  EXPECT_EQ(USBTransferThread::FreeTargetName(dir.filePath(QStringLiteral("full"))),
            dir.filePath(QStringLiteral("full_9999")));
  ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("full_9999")), ""));
  EXPECT_EQ(USBTransferThread::FreeTargetName(dir.filePath(QStringLiteral("full"))), QString());
}

// Free bytes equal to the need fit; one byte less is reported with the need; a failed mount or copy
// ends in the failure message.
TEST_F(ExportPluginTest, TheDriveMustHoldTheExportAndEveryCopyMustSucceed) {
  const RK_UINT64 need = 2 * 100 + 23068672ULL;
  const struct {
    RK_UINT64 free;
    bool mounts;
    bool directory;
    const char* box;
  } cases[] = {{need, true, true, nullptr},
               {need - 1, true, true, "Needs 23068872 B"},
               {need, false, true, "LMX_EXPORT_FAILED"},
               {need, true, false, "LMX_EXPORT_FAILED"}};
  for (const auto& c : cases) {
    QDir(Path("drive")).removeRecursively();
    if (c.directory) QDir().mkpath(Path("drive"));
    manager.requests.clear();
    options.drive.freeBytes = 100000000000ULL;
    Job(2, EXPORT_ITEM_TYPE_USB, true, false);
    options.drive.freeBytes = c.free;
    options.drive.mountAnswers = {c.mounts};
    plugin->BeginExport();
    manager.Finish(0, EXPORT_STATUS_SUCCESSFUL);
    manager.Finish(1, EXPORT_STATUS_SUCCESSFUL);
    ASSERT_TRUE(BurnEnded());
    ASSERT_TRUE(WaitFor([] { return Entry(LMXInfoBar::INFO_BAR_PROGRESS).id == -1; }));
    QCoreApplication::processEvents();
    const QStringList boxes = BoxTexts();
    if (c.box == nullptr) {
      EXPECT_TRUE(boxes.isEmpty()) << c.free;
      EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_MESSAGE).text, QStringLiteral("LMX_EXPORT_COMPLETE"));
      EXPECT_EQ(QDir(Path("drive")).entryList(QDir::Files).size(), 3);
    } else {
      EXPECT_EQ(
          boxes,
          QStringList(
              {QStringLiteral("EXPORT_VIDEO_FAILED_TITLE | %1 | %2").arg(QLatin1String(c.box), CloseOnly())}))
          << c.free << c.mounts << c.directory;
    }
    EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).id, -1);
    LMXInfoBar::closeAll();
  }
}

/// The logger's boxes that have opened, by title and text, closed.
QStringList TakeLoggerBoxes() {
  // Posted from the copying thread to the application's, which posts the box in its turn.
  for (int round = 0; round < 3; ++round) GuiTestHost::RunPostedEvents();
  QStringList boxes;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box == nullptr || !box->isVisible()) continue;
    boxes << box->windowTitle() + QStringLiteral(" | ") + box->text();
    box->close();
  }
  GuiTestHost::RunPostedEvents();
  return boxes;
}

// An export whose clips reached the drive and whose player did not (a console without the player
// program) is told once, as what it is: the completion without the player on the information bar, or
// with the missing clips in their box; no second box says the player part alone. A player that is
// copied leaves the plain completion.
TEST_F(ExportPluginTest, AnExportWrittenWithoutItsPlayerIsToldInOneMessage) {
  const struct {
    const char* why;
    bool playerThere;
    EXPORT_STATUS first;
    const char* message;
    const char* box;
    int files;
  } cases[] = {
      {"player copied", true, EXPORT_STATUS_SUCCESSFUL, "LMX_EXPORT_COMPLETE", nullptr, 3},
      {"no player to copy", false, EXPORT_STATUS_SUCCESSFUL, "LMX_EXPORT_COMPLETE_NO_PLAYER", nullptr, 2},
      {"no player, first clip failed", false, EXPORT_STATUS_FAILED, "",
       "Missing: Gate\nLMX_EXPORT_CP_PLAYER_USB_FAILED", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    QDir(Path("drive")).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Path("drive")));
    CExportUSBDriveTarget::SetPlayerProgram(c.playerThere ? Path("VarnoExportPlayer.exe")
                                                          : Path("no-player.exe"));
    manager.requests.clear();
    Job(2, EXPORT_ITEM_TYPE_USB, true, false);
    plugin->BeginExport();
    manager.Finish(0, c.first, QStringLiteral("Gate"));
    manager.Finish(1, EXPORT_STATUS_SUCCESSFUL);
    ASSERT_TRUE(BurnEnded());
    ASSERT_TRUE(WaitFor([] { return Entry(LMXInfoBar::INFO_BAR_PROGRESS).id == -1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_MESSAGE).text.toStdString(), c.message);
    EXPECT_EQ(BoxTexts().join(QLatin1Char(';')).toStdString(),
              c.box == nullptr ? std::string()
                               : QStringLiteral("EXPORT_VIDEO_FAILED_TITLE | %1 | %2")
                                     .arg(QLatin1String(c.box), CloseOnly())
                                     .toStdString());
    EXPECT_EQ(TakeLoggerBoxes().join(QLatin1Char(';')).toStdString(), "");
    // The fixture stages a file for each clip, a failed one too.
    EXPECT_EQ(QDir(Path("drive")).entryList(QDir::Files).size(), c.files);
    EXPECT_EQ(QFileInfo::exists(Path("drive/VarnoExportPlayer.exe")), c.playerThere);
    LMXInfoBar::closeAll();
  }
}

// However an export ends, its staging directory is left empty and the operator told: the completion
// or the missing clips once the files are on their medium, the drive's failure in a box, a last clip
// the recorder had nothing for on the information bar (a failed one has the export manager's box).
TEST_F(ExportPluginTest, EveryEndOfAnExportEmptiesTheStagingDirectoryAndIsTold) {
  const struct {
    const char* why;
    EXPORT_ITEM_TYPE type;
    EXPORT_STATUS first;
    EXPORT_STATUS last;
    RK_UINT64 free;
    const char* message;
    const char* box;
  } cases[] = {
      {"copied onto the drive", EXPORT_ITEM_TYPE_USB, EXPORT_STATUS_SUCCESSFUL, EXPORT_STATUS_SUCCESSFUL,
       100000000000ULL, "LMX_EXPORT_COMPLETE", nullptr},
      {"copied without the first clip", EXPORT_ITEM_TYPE_USB, EXPORT_STATUS_FAILED, EXPORT_STATUS_SUCCESSFUL,
       100000000000ULL, nullptr, "Missing: Gate"},
      {"the drive too small", EXPORT_ITEM_TYPE_USB, EXPORT_STATUS_SUCCESSFUL, EXPORT_STATUS_SUCCESSFUL, 199,
       nullptr, "Needs 200 B"},
      {"the last clip failed", EXPORT_ITEM_TYPE_USB, EXPORT_STATUS_SUCCESSFUL, EXPORT_STATUS_FAILED,
       100000000000ULL, nullptr, nullptr},
      {"nothing recorded for the last clip", EXPORT_ITEM_TYPE_USB, EXPORT_STATUS_SUCCESSFUL,
       EXPORT_STATUS_NOTHING_TO_EXPORT, 100000000000ULL, "NOTHING_TO_EXPORT_IN_TIME_RANGE", nullptr},
      {"burnt onto the disc", EXPORT_ITEM_TYPE_DVD, EXPORT_STATUS_SUCCESSFUL, EXPORT_STATUS_SUCCESSFUL,
       100000000000ULL, "LMX_EXPORT_COMPLETE", nullptr},
  };
  ASSERT_TRUE(WriteFile(Path("burn/outcomes"), "success\n"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    manager.requests.clear();
    options.drive.freeBytes = 100000000000ULL;
    Job(2, c.type, false, false);
    options.drive.freeBytes = c.free;
    plugin->BeginExport();
    ASSERT_EQ(QDir(Path("stage")).entryList(QDir::Files).size(), 2) << "both clips staged";
    manager.Finish(0, c.first, QStringLiteral("Gate"));
    manager.Finish(1, c.last);
    ASSERT_TRUE(BurnEnded());
    ASSERT_TRUE(WaitFor([] { return Entry(LMXInfoBar::INFO_BAR_PROGRESS).id == -1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(QDir(Path("stage")).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString(), "")
        << "left in staging";
    EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_MESSAGE).text.toStdString(), c.message != nullptr ? c.message : "");
    const QString boxes = BoxTexts().join(QLatin1Char(';'));
    EXPECT_EQ(boxes.toStdString(), c.box == nullptr ? std::string()
                                                    : QStringLiteral("EXPORT_VIDEO_FAILED_TITLE | %1 | %2")
                                                          .arg(QLatin1String(c.box), CloseOnly())
                                                          .toStdString());
    LMXInfoBar::closeAll();
  }
}

/// A disc export whose jobs all ended well: the burn script starts.
class ExportBurnTest : public ExportPluginTest {
 protected:
  void StartBurn(bool verify, const char* outcomes, bool steps) {
    ASSERT_TRUE(WriteFile(Path("burn/outcomes"), outcomes));
    if (steps) {
      ASSERT_TRUE(WriteFile(Path("burn/steps"), ""));
    }
    Job(1, EXPORT_ITEM_TYPE_DVD, false, verify);
    plugin->BeginExport();
    manager.Finish(0, EXPORT_STATUS_SUCCESSFUL);
    ASSERT_TRUE(plugin->IsBurning());
  }
  static int SendProgress(const char* fraction, const char* size) {
    return QProcess::execute(QStringLiteral(ZT_BURN_PROGRESS_SENDER),
                             {QLatin1String(fraction), QLatin1String(size)});
  }
  /// The queue under the script's key, or -1.
  static int KeyQueue() { return msgget(kProgressKey, 0); }
  static int Count(int queue) {
    msqid_ds ds{};
    return msgctl(queue, IPC_STAT, &ds) == 0 ? static_cast<int>(ds.msg_qnum) : -1;
  }
  /// Queues a message of `type` whose `size` bytes of body hold `fraction` at bytes 8 to 11; false
  /// when the queue has no room.
  static bool Put(int queue, long type, float fraction, size_t size = 16) {
    struct {
      long mtype;
      unsigned char body[256];
    } message{};
    message.mtype = type;
    std::memcpy(message.body + 8, &fraction, sizeof(fraction));
    return msgsnd(queue, &message, size, IPC_NOWAIT) == 0;
  }
  /// What the log said since `mark` was written into it.
  static QStringList LoggedSince(const QString& mark) {
    const QStringList ring = CMsgLogger::Instance()->Ring();
    const int at = static_cast<int>(ring.lastIndexOf(mark));
    return at < 0 ? QStringList() : ring.mid(at + 1);
  }
  /// The script's steps from `first` on (a step given twice would be left for the next run), then
  /// the end of the run with the end message.
  void FinishSteps(int first = 1) {
    const char* const steps[] = {"go1", "go2", "go3"};
    for (int step = first; step <= 3; ++step) ASSERT_TRUE(Go(steps[step - 1]));
    ASSERT_TRUE(BurnEnded());
    ASSERT_TRUE(WaitFor([] { return Entry(LMXInfoBar::INFO_BAR_MESSAGE).id != -1; }));
    EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_MESSAGE).text, QStringLiteral("LMX_EXPORT_COMPLETE"));
  }

  static constexpr key_t kProgressKey = 51005100;
};

// Preparation, writing with its percentage, verification, then the end message; no export dialog
// opens meanwhile, and a message of another layout moves nothing.
TEST_F(ExportBurnTest, AVerifiedBurnShowsEachPhase) {
  StartBurn(true, "success\n", true);
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).text, QStringLiteral("LMX_INFO_EXPORT_DISC_PREPARATION"));
  EXPECT_TRUE(QFileInfo(Path("markers/verify_cd")).isFile());

  plugin->ShowExportDialog();
  EXPECT_EQ(BoxTexts(),
            QStringList({QStringLiteral("EXPORT_PROGRESS_TITLE | EXPORT_NOT_ALLOWED | ") + CloseOnly()}));
  EXPECT_EQ(plugin->ExistingExportDialog(), nullptr);

  ASSERT_EQ(SendProgress("0.5", "17"), 0);
  plugin->updateBurnProcess();
  plugin->updateBurnProcess();
  EXPECT_EQ(plugin->State(), CExportView::Preparing);

  ASSERT_TRUE(Go("go1"));
  ASSERT_TRUE(WaitFor([this] { return plugin->State() == CExportView::Writing; }));
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).text, QStringLiteral("LMX_EXPORTING_DVD_UPDATE"));
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).progressPercent, 50);

  ASSERT_TRUE(Go("go2"));
  ASSERT_TRUE(WaitFor([this] { return plugin->State() == CExportView::Finalizing; }));
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).text, QStringLiteral("LMX_INFO_EXPORT_DISC_VERIFICATION"));

  // Asked to burn again meanwhile, it only closes the progress entry.
  plugin->BurnADiscBiatch(false, false);
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).id, -1);

  ASSERT_TRUE(Go("go3"));
  ASSERT_TRUE(BurnEnded());
  ASSERT_TRUE(WaitFor([] { return Entry(LMXInfoBar::INFO_BAR_MESSAGE).id != -1; }));
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_MESSAGE).text, QStringLiteral("LMX_EXPORT_COMPLETE"));
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).id, -1);
  EXPECT_EQ(BurnCalls(), QStringList({QStringLiteral("run "), QStringLiteral("verify requested")}));
  EXPECT_TRUE(BoxTexts().isEmpty());
  EXPECT_LT(msgget(51005100, 0), 0) << "the queue is removed at the end";
  // The script's output is read in pieces of 255 characters at most.
  const QStringList logged = CMsgLogger::Instance()->Ring();
  EXPECT_TRUE(logged.contains(QString(255, QLatin1Char('y'))));
  EXPECT_TRUE(logged.contains(QString(45, QLatin1Char('y'))));
}

// The fractions in turn: 0 leaves the preparation, one inside (0, 1) writes with its percentage, one
// that is not a number ends the writing.
TEST_F(ExportBurnTest, TheFractionsDriveThePhases) {
  StartBurn(false, "success\n", true);
  const struct {
    const char* fraction;
    CExportView::ExportState state;
    const char* text;
    int percent;
  } steps[] = {{"0", CExportView::Preparing, "LMX_INFO_EXPORT_DISC_PREPARATION", -1},
               {"0.25", CExportView::Writing, "LMX_EXPORTING_DVD_UPDATE", 25},
               {"0.5", CExportView::Writing, "LMX_EXPORTING_DVD_UPDATE", 50},
               {"nan", CExportView::Finalizing, "LMX_INFO_EXPORT_DISC_FINALIZATION", -1}};
  for (const auto& step : steps) {
    ASSERT_EQ(SendProgress(step.fraction, "16"), 0);
    plugin->updateBurnProcess();
    EXPECT_EQ(plugin->State(), step.state) << step.fraction;
    EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).text, QLatin1String(step.text)) << step.fraction;
    if (step.percent >= 0) {
      EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).progressPercent, step.percent);
    }
  }
  for (const char* step : {"go1", "go2", "go3"}) ASSERT_TRUE(Go(step));
  ASSERT_TRUE(BurnEnded());
  ASSERT_TRUE(WaitFor([] { return Entry(LMXInfoBar::INFO_BAR_MESSAGE).id != -1; }));
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_MESSAGE).text, QStringLiteral("LMX_EXPORT_COMPLETE"));
}

// A message longer than the reader's 64 bytes is taken out whole and logged; one of 64 is only of
// another layout; the progress behind both still comes.
TEST_F(ExportBurnTest, ATooLongProgressMessageIsLoggedAndTheNextStillArrives) {
  StartBurn(false, "success\n", true);
  const QString tooLong = QStringLiteral("Export burn: a progress message longer than 64 bytes was dropped");
  ASSERT_EQ(SendProgress("0.75", "64"), 0);
  plugin->updateBurnProcess();
  EXPECT_FALSE(CMsgLogger::Instance()->Ring().contains(tooLong));
  EXPECT_EQ(plugin->State(), CExportView::Preparing);
  ASSERT_EQ(SendProgress("0.75", "65"), 0);
  ASSERT_EQ(SendProgress("0.25", "16"), 0);
  plugin->updateBurnProcess();
  EXPECT_EQ(CMsgLogger::Instance()->Ring().count(tooLong), 1);
  EXPECT_EQ(plugin->State(), CExportView::Writing);
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).progressPercent, 25);
  for (const char* step : {"go1", "go2", "go3"}) ASSERT_TRUE(Go(step));
  ASSERT_TRUE(BurnEnded());
}

// What holds the script's key before the burn: nothing, a queue of the console's user left by a run
// that did not end, or another user's queue made for everybody. A report waiting there (99 %) never
// shows; the other user's queue is left alone and the script reports through the console's own.
// Nobody else may send to the console's queue, and a message of another type in it moves nothing.
TEST_F(ExportBurnTest, TheProgressQueueIsTheConsoleUsersAlone) {
  const bool root = getuid() == 0;
  enum Before { kNothing, kOwnLeft, kOthers };
  for (const Before before : {kNothing, kOwnLeft, kOthers}) {
    if (before == kOthers && !root) continue;
    SCOPED_TRACE(before);
    QFile::remove(Path("burn/calls"));
    manager.requests.clear();
    LMXInfoBar::closeAll();
    int left = -1;
    if (before == kOwnLeft) {
      left = msgget(kProgressKey, IPC_CREAT | IPC_EXCL | 0600);
      ASSERT_TRUE(Put(left, 1, 0.99F));
    } else if (before == kOthers) {
      ASSERT_EQ(AsOtherUser([] {
                  const int queue = msgget(kProgressKey, IPC_CREAT | IPC_EXCL | 0666);
                  return queue >= 0 && Put(queue, 1, 0.99F) ? 0 : 1;
                }),
                0);
      left = KeyQueue();
    }
    CMsgLogger::Instance()->LogText(QStringLiteral("-- burn --"), 0);
    StartBurn(false, "success\n", true);
    plugin->updateBurnProcess();
    EXPECT_EQ(plugin->State(), CExportView::Preparing);
    const bool held =
        LoggedSince(QStringLiteral("-- burn --"))
            .contains(QStringLiteral("Export burn: the progress queue's key 51005100 is held by "
                                     "another queue; the script reports through a queue of the "
                                     "console's own"));
    EXPECT_EQ(held, before == kOthers);
    if (before == kOthers) {
      EXPECT_EQ(KeyQueue(), left);
      EXPECT_EQ(Count(left), 1) << "another user's queue is not the console's to read";
    } else {
      const int queue = KeyQueue();
      ASSERT_GE(queue, 0);
      EXPECT_NE(queue, left);
      msqid_ds ds{};
      ASSERT_EQ(msgctl(queue, IPC_STAT, &ds), 0);
      EXPECT_EQ(ds.msg_perm.mode & 0777, 0600);
      EXPECT_EQ(ds.msg_perm.cuid, geteuid());
      if (root) {
        EXPECT_EQ(AsOtherUser([] {
                    const int key = msgget(kProgressKey, 0);
                    return key >= 0 && !Put(key, 1, 0.75F) && errno == EACCES ? 0 : 1;
                  }),
                  0);
      }
      ASSERT_TRUE(Put(queue, 2, 0.75F));
      plugin->updateBurnProcess();
      EXPECT_EQ(plugin->State(), CExportView::Preparing);
      EXPECT_EQ(Count(queue), 0) << "a message of another type is taken out";
    }
    ASSERT_TRUE(Go("go1"));
    ASSERT_TRUE(WaitFor([this] { return plugin->State() == CExportView::Writing; }));
    EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).progressPercent, 50);
    FinishSteps(2);
    EXPECT_FALSE(BurnCalls().contains(QStringLiteral("send failed")));
    EXPECT_EQ(KeyQueue(), before == kOthers ? left : -1);
    if (before == kOthers) msgctl(left, IPC_RMID, nullptr);
  }
}

/// Whether this test runs in an IPC namespace apart from its parent's (run-isolated.sh as root): only
/// there may it take every queue id.
bool OwnIpcNamespace() {
  char self[64]{};
  char parent[64]{};
  const ssize_t a = readlink("/proc/self/ns/ipc", self, sizeof self - 1);
  const QByteArray parentPath = "/proc/" + QByteArray::number(getppid()) + "/ns/ipc";
  const ssize_t b = readlink(parentPath.constData(), parent, sizeof parent - 1);
  return getuid() == 0 && a > 0 && b > 0 && std::strcmp(self, parent) != 0;
}

/// The queues of the namespace as (identifier, creator) pairs.
std::vector<std::pair<int, uid_t>> Queues() {
  std::vector<std::pair<int, uid_t>> queues;
  const QList<QByteArray> lines = ReadFile(QStringLiteral("/proc/sysvipc/msg")).split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QList<QByteArray> fields = lines[i].simplified().split(' ');
    if (fields.size() > 9) queues.emplace_back(fields[1].toInt(), static_cast<uid_t>(fields[9].toUInt()));
  }
  return queues;
}

/// Queues made, under the script's key first with `key`, until no id is left: 0 when the ids ran out.
int TakeQueueIds(bool key) {
  for (int i = 0; i < 64; ++i) {
    if (msgget(key && i == 0 ? 51005100 : IPC_PRIVATE, IPC_CREAT | 0600) < 0) return errno == ENOSPC ? 0 : 1;
  }
  return 2;
}
int TakeEveryQueueId() { return TakeQueueIds(false); }
int TakeTheKeyAndEveryQueueId() { return TakeQueueIds(true); }

// Another user has taken every queue id left, with the script's key free or held by that user: the
// log names the cause, and the burn shows it writes, its bar sweeping, until it verifies and ends.
TEST_F(ExportBurnTest, WithoutQueueIdsTheBurnRunsWithoutProgressAndTheLogSaysWhy) {
  if (!OwnIpcNamespace()) GTEST_SKIP() << "needs an IPC namespace of its own";
  const QString limit = QStringLiteral("/proc/sys/kernel/msgmni");
  const QByteArray before = ReadFile(limit).trimmed();
  ASSERT_FALSE(before.isEmpty());
  const QString none = QStringLiteral(
      "Export burn: no progress queue (%1no System V message queue ids are left); the burn runs without "
      "progress");
  for (const bool keyHeld : {false, true}) {
    SCOPED_TRACE(keyHeld);
    QFile::remove(Path("burn/calls"));
    manager.requests.clear();
    LMXInfoBar::closeAll();
    // A few ids above those in use, all taken by the other user.
    const QByteArray few = QByteArray::number(static_cast<int>(Queues().size()) + 3);
    ASSERT_TRUE(WriteFile(limit, few));
    ASSERT_EQ(ReadFile(limit).trimmed(), few);
    ASSERT_EQ(AsOtherUser(keyHeld ? TakeTheKeyAndEveryQueueId : TakeEveryQueueId), 0);
    CMsgLogger::Instance()->LogText(QStringLiteral("-- burn --"), 0);
    // Without the key held, the verification is skipped and the disc reloaded for a run that only
    // verifies.
    StartBurn(true, keyHeld ? "success\n" : "skip\nverified\n", true);
    EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).text, QStringLiteral("LMX_EXPORTING_DVD_UPDATE"));
    plugin->updateBurnProcess();
    const int first = Entry(LMXInfoBar::INFO_BAR_PROGRESS).progressPercent;
    plugin->updateBurnProcess();
    EXPECT_EQ(plugin->State(), CExportView::Preparing);
    EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).text, QStringLiteral("LMX_EXPORTING_DVD_UPDATE"));
    EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).progressPercent, first + 10) << "the bar sweeps";
    const QStringList logged = LoggedSince(QStringLiteral("-- burn --"));
    EXPECT_EQ(
        logged.filter(QRegularExpression(QStringLiteral("^Export burn: "))).join(QLatin1Char('\n')),
        none.arg(keyHeld ? QStringLiteral("its key 51005100 is held by another queue, and ") : QString()));
    ASSERT_TRUE(Go("go1"));
    ASSERT_TRUE(Go("go2"));
    ASSERT_TRUE(WaitFor([this] {
      plugin->updateBurnProcess();
      return plugin->State() == CExportView::Finalizing;
    }));
    EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).text, QStringLiteral("LMX_INFO_EXPORT_DISC_VERIFICATION"));
    if (!keyHeld) {
      // The run that only verifies says so from its start.
      exportfixture::Answer({kOk});
      ASSERT_TRUE(Go("go3"));
      ASSERT_TRUE(WaitFor([this] { return BurnCalls().contains(QStringLiteral("run -verify")); }));
      EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).text,
                QStringLiteral("LMX_INFO_EXPORT_DISC_VERIFICATION"));
      plugin->updateBurnProcess();
      EXPECT_EQ(plugin->State(), CExportView::Finalizing);
      EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).text,
                QStringLiteral("LMX_INFO_EXPORT_DISC_VERIFICATION"));
      ASSERT_TRUE(Go("go1"));
      ASSERT_TRUE(Go("go2"));
    }
    ASSERT_TRUE(Go("go3"));
    ASSERT_TRUE(BurnEnded());
    ASSERT_TRUE(WaitFor([] { return Entry(LMXInfoBar::INFO_BAR_MESSAGE).id != -1; }));
    EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_MESSAGE).text, QStringLiteral("LMX_EXPORT_COMPLETE"));
    exportfixture::TakeBoxes();
    for (const auto& [queue, creator] : Queues()) {
      if (creator == zttest::kOtherUser) msgctl(queue, IPC_RMID, nullptr);
    }
    ASSERT_TRUE(WriteFile(limit, before));
  }
  // With ids again, the next burn has its queue.
  StartBurn(false, "success\n", true);
  EXPECT_GE(KeyQueue(), 0);
  FinishSteps();
}

// A queue kept full holds neither the sender for good nor the script's next report: the sender gives
// up in bounded time, and one tick takes a full queue of messages of another type out.
TEST_F(ExportBurnTest, AFullQueueNeverHoldsTheScriptsReportBack) {
  StartBurn(false, "success\n", true);
  const int queue = KeyQueue();
  ASSERT_GE(queue, 0);
  int queued = 0;
  while (queued < 100000 && Put(queue, 2, 0.5F)) ++queued;
  ASSERT_GT(queued, 0);
  QProcess sender;
  sender.start(QStringLiteral(ZT_BURN_PROGRESS_SENDER), {QStringLiteral("0.25")});
  ASSERT_TRUE(sender.waitForFinished(10000)) << "the sender still waits for room";
  EXPECT_EQ(sender.exitCode(), 1);
  plugin->updateBurnProcess();
  EXPECT_EQ(Count(queue), 0) << queued << " queued";
  EXPECT_EQ(plugin->State(), CExportView::Preparing);
  ASSERT_TRUE(Go("go1"));
  ASSERT_TRUE(WaitFor([this] { return plugin->State() == CExportView::Writing; }));
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).progressPercent, 50);
  FinishSteps(2);
  EXPECT_FALSE(BurnCalls().contains(QStringLiteral("send failed")));
}

// Two hundred reports too long to read ahead of a real one: one tick takes them all out, says so in
// one line and shows the real one.
TEST_F(ExportBurnTest, AFloodOfLongReportsTakesOneTickAndOneLine) {
  StartBurn(false, "success\n", true);
  const int queue = KeyQueue();
  ASSERT_GE(queue, 0);
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(Put(queue, 1, 0.99F, 65)) << i;
  ASSERT_TRUE(Put(queue, 1, 0.25F));
  CMsgLogger::Instance()->LogText(QStringLiteral("-- tick --"), 0);
  plugin->updateBurnProcess();
  EXPECT_EQ(LoggedSince(QStringLiteral("-- tick --")).join(QLatin1Char('\n')).toStdString(),
            "Export burn: 200 progress messages longer than 64 bytes were dropped");
  EXPECT_EQ(plugin->State(), CExportView::Writing);
  EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_PROGRESS).progressPercent, 25);
  FinishSteps();
}

// The outcomes the script leaves and what the operator answers: retry after a failed
// verification, cancel after a failed burn, a skipped verification reloaded and verified alone.
TEST_F(ExportBurnTest, EachOutcomeEndsWithItsMessage) {
  const struct {
    bool verify;
    const char* outcomes;
    QList<int> answers;
    const char* firstBox;
    QStringList runs;
  } cases[] = {
      {false,
       "burnfail\n",
       {kCancel},
       "EXPORT_VIDEO_TITLE | EXPORT_BURN_DISC_FAILURE | [DLG_OK][DLG_CANCEL][] 0 -1",
       {QStringLiteral("run ")}},
      {true,
       "verifyfail\nsuccess\n",
       {kOk},
       "EXPORT_VIDEO_TITLE | EXPORT_VERIFICATION_FAILED | [DLG_OK][DLG_CANCEL][] 0 -1",
       {QStringLiteral("run "), QStringLiteral("run ")}},
      {true,
       "skip\nverified\n",
       {kOk},
       "EXPORT_VIDEO_TITLE | REINSERT_MEDIA_IN_DRIVE_TO_VERIFY_EXPORT",
       {QStringLiteral("run "), QStringLiteral("run -verify")}},
  };
  for (const auto& c : cases) {
    QFile::remove(Path("burn/calls"));
    manager.requests.clear();
    StartBurn(c.verify, c.outcomes, false);
    exportfixture::Answer(c.answers);
    ASSERT_TRUE(WaitFor([this] {
      return !plugin->IsBurning() && Entry(LMXInfoBar::INFO_BAR_PROGRESS).id == -1;
    })) << c.outcomes;
    const QList<exportfixture::Box> boxes = exportfixture::TakeBoxes();
    ASSERT_FALSE(boxes.isEmpty()) << c.outcomes;
    EXPECT_TRUE(
        (boxes[0].caption + QStringLiteral(" | ") + boxes[0].text + QStringLiteral(" | ") + boxes[0].buttons)
            .startsWith(QLatin1String(c.firstBox)))
        << boxes[0].caption.toStdString() << " " << boxes[0].text.toStdString();
    QStringList runs;
    for (const QString& call : BurnCalls())
      if (call.startsWith(QLatin1String("run"))) runs << call;
    EXPECT_EQ(runs, c.runs) << c.outcomes;
    const bool completes = c.answers.first() == kOk;
    EXPECT_EQ(Entry(LMXInfoBar::INFO_BAR_MESSAGE).text,
              completes ? QStringLiteral("LMX_EXPORT_COMPLETE") : QString())
        << c.outcomes;
    LMXInfoBar::closeAll();
  }
}

// A marker counts only as a regular file of the console's user written during this run; one left
// from before, or one that cannot be cleared, never passes for a result.
TEST_F(ExportBurnTest, OnlyThisRunsOwnMarkersCount) {
  const bool root = getuid() == 0;
  for (const char* outcome : {"symlink", "foreign", "stale", "burnfail"}) {
    if (!root && QLatin1String(outcome) == QLatin1String("foreign")) continue;
    manager.requests.clear();
    // A success of an earlier run is cleared before the script starts.
    ASSERT_TRUE(WriteFile(Path("markers/burn_success"), ""));
    StartBurn(false, (QByteArray(outcome) + '\n').constData(), false);
    exportfixture::Answer({kCancel});
    ASSERT_TRUE(
        WaitFor([this] { return !plugin->IsBurning() && Entry(LMXInfoBar::INFO_BAR_PROGRESS).id == -1; }));
    const QStringList boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1) << outcome;
    EXPECT_TRUE(boxes[0].contains(QLatin1String("EXPORT_BURN_DISC_FAILURE"))) << outcome;
    QFile::remove(Path("markers/burn_success"));
  }
  // A marker that cannot be removed: nothing is burnt.
  QFile::remove(Path("burn/calls"));
  ASSERT_TRUE(QDir().mkpath(Path("markers/verify_success/inside")));
  manager.requests.clear();
  Job(1, EXPORT_ITEM_TYPE_DVD, false, true);
  plugin->BeginExport();
  manager.Finish(0, EXPORT_STATUS_SUCCESSFUL);
  EXPECT_FALSE(plugin->IsBurning());
  EXPECT_TRUE(BurnCalls().isEmpty());
  EXPECT_EQ(BoxTexts().size(), 1);
}

TEST_F(ExportBurnTest, AScriptThatCannotStartIsAFailedBurn) {
  qputenv("LMX_BURN_SCRIPT", Path("no-such-script").toUtf8());
  Job(1, EXPORT_ITEM_TYPE_DVD, false, false);
  plugin->BeginExport();
  exportfixture::Answer({kCancel});
  manager.Finish(0, EXPORT_STATUS_SUCCESSFUL);
  ASSERT_TRUE(WaitFor(
      [] { return exportfixture::BoxesShown() > 0 && Entry(LMXInfoBar::INFO_BAR_PROGRESS).id == -1; }));
  const QStringList boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QLatin1String("EXPORT_BURN_DISC_FAILURE")));
  EXPECT_FALSE(plugin->IsBurning());
}

// Staged files as large as the disc are burnt; one byte more is refused with the size needed.
TEST_F(ExportBurnTest, TheStagedFilesMustFitTheDisc) {
  const RK_UINT64 disc = 4700000000ULL;
  for (const RK_UINT64 staged : {disc, disc + 1}) {
    QFile::remove(Path("burn/calls"));
    manager.requests.clear();
    manager.stagedBytes = staged;
    ASSERT_TRUE(WriteFile(Path("burn/outcomes"), "burnfail\n"));
    Job(1, EXPORT_ITEM_TYPE_DVD, false, false);
    plugin->BeginExport();
    exportfixture::Answer({kCancel});
    manager.Finish(0, EXPORT_STATUS_SUCCESSFUL);
    ASSERT_TRUE(
        WaitFor([this] { return !plugin->IsBurning() && Entry(LMXInfoBar::INFO_BAR_PROGRESS).id == -1; }));
    const QStringList boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1);
    if (staged == disc) {
      EXPECT_EQ(BurnCalls(), QStringList({QStringLiteral("run ")}));
    } else {
      EXPECT_TRUE(BurnCalls().isEmpty());
      EXPECT_EQ(boxes[0], QStringLiteral("EXPORT_VIDEO_FAILED_TITLE | Needs 4700000001 B | ") + CloseOnly());
    }
  }
}

}  // namespace
