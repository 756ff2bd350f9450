// RecordedExportTest.cpp: recorded exports through the real manager and a scripted video export
// service: one clip at a time, the end of each clip, a failure in the middle of an item, cancel-all,
// the log's limit, the watchdog, and the requests of tiles and dialogs with the camera's access.
#include "ExportManagerHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "ZtTesting/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using emtest::At;
using emtest::ScriptedVideoExport;

// Runs the manager against the scripted service and compares three records afterwards: the calls
// the service noted, the manager's queue and log, and the notifications gathered in m_log. A test
// calls Begin first, then builds work with Request or Item, and waits with Idle before it reads
// results. Begin is not SetUp because it takes the watchdog's time. Its ASSERT lines return from
// Begin alone, so the tests wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
class RecordedExportTest : public ::testing::Test {
 protected:
  // With 0 the manager keeps the timeout it works out from the clip's length, as the 60000 in the
  // progress test shows; another value replaces it, which lets the watchdog test fire after 1 ms.
  void Begin(int watchdogMs = 0) {
    ASSERT_TRUE(emtest::Start("op", false, watchdogMs)) << GuiTestHost::SkipReason().toStdString();
    // The reference taken here is held for the whole test and given back in TearDown.
    m_manager = static_cast<CExportManagerPlugin*>(CFactory::Instance()->GetPlugin("ExportManager"));
    ASSERT_NE(m_manager, nullptr);
    // Registered before the first request, so the counts taken from m_log cover the whole test.
    m_manager->AddExportManagerUpdate(&m_observer);
    ASSERT_FALSE(m_dir.Path().empty());
    CPreferences* prefs = CDataStore::Instance()->GetPreferences();
    prefs->SetExportDirectory(QString::fromStdString(m_dir.Path()) + QStringLiteral("/"));
    prefs->SetExportFormat(QStringLiteral("FileFormatAvi"));
    // The order fixes the indexes used by Camera, Request and Item: 0 to 2 can be exported, 3 is
    // the refused one. Each has video from 09:00 to 12:00, so the usual 10:00 to 10:30 lies inside
    // it and 13:00 to 14:00 does not.
    for (const char* udn : {"uuid:cam-1", "uuid:cam-2", "uuid:cam-3", emtest::kRefusedCamera})
      m_cameras.emplace_back(emtest::AddCamera(udn, "2026-12-28T09:00:00", "2026-12-28T12:00:00"));
    // The factory keeps the reference of the service's entry once it has made it.
    if (IZtPlugin* service = CFactory::Instance()->GetPlugin("SrvVideoExport")) service->Release(-1);
    // Read after the service exists and the reference taken just above is returned. A later count
    // equal to this one means that the exports took and returned references in pairs.
    m_baseline = emtest::Service().held;
  }
  // Runs after a failed Begin too, hence the null check. The observer leaves first, so the cancel
  // that follows is not noted in m_log. The cancel ends whatever a test left running while the
  // cameras still exist, since the fixture's members are destroyed after TearDown. Events still
  // posted are run last.
  void TearDown() override {
    if (m_manager != nullptr) {
      m_manager->RemoveExportManagerUpdate(&m_observer);
      m_manager->CancelAllRecordedExports(0);
      m_manager->Release(-1);
    }
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  // The fixture keeps ownership. An index outside the list throws from at() instead of reading
  // past the end.
  COnlineDeviceObj* Camera(int i) { return m_cameras.at(static_cast<size_t>(i)).get(); }
  // A tile's request of camera `i`, 10:00 to 10:30.
  void Request(int i) {
    CZtTime start = At(10, 0, 0);
    CZtTime end = At(10, 30, 0);
    m_manager->StartRecordedExport(Camera(i), start, end);
  }
  // An item of one clip per camera given.
  CPlaylistItem* Item(std::initializer_list<int> cameras) {
    // The tests never delete the item. They hand it to the manager through StartRecordedExport or
    // AddLog and read it afterwards through the same pointer, which is valid as long as the
    // manager's log still holds it.
    auto* item = new CPlaylistItem();
    item->m_exportFormat = QStringLiteral("FileFormatAvi");
    item->m_bPlaylist = false;
    item->m_exportDir = QString::fromStdString(m_dir.Path()) + QStringLiteral("/");
    for (int i : cameras) {
      auto* clip = new CExportClips();
      clip->SetDevice(Camera(i));
      clip->m_exportStartTime = At(10, 0, 0);
      clip->m_exportEndTime = At(10, 30, 0);
      // The name comes from the camera's index, so Item({0, 1, 2}) gives clip0, clip1 and clip2. A
      // camera listed twice would give two clips the same path. The neighbour file in the failure
      // test is named to match clip0.
      clip->m_filePath = item->m_exportDir + QStringLiteral("clip%1").arg(i);
      item->m_clips << clip;
    }
    return item;
  }
  // True once no item is queued and no clip runs; false when the seconds run out first. Callers
  // assert it, because statuses and the log are not final before that.
  bool Idle(int seconds = 20) {
    return emtest::Wait(
        [&] { return m_manager->RecordedQueue()->Size() == 0 && m_manager->IsExporting() == 0; }, seconds);
  }
  // Takes the second word of each start call, so "Start /tmp/x/uuid_cam-1 video=1" gives
  // "/tmp/x/uuid_cam-1". This relies on a path without spaces. Refused and failed starts count
  // too, as the call is noted whatever its result.
  QStringList Starts() const {
    QStringList starts;
    for (const QString& call : emtest::Service().calls)
      if (call.startsWith(QLatin1String("Start "))) starts << call.section(QLatin1Char(' '), 1, 1);
    return starts;
  }
  QList<EXPORT_STATUS> Statuses(CPlaylistItem* item) const {
    QList<EXPORT_STATUS> out;
    for (CExportClips* clip : item->m_clips) out << clip->m_status;
    return out;
  }

  zttest::TempDir m_dir{"emrecorded"};
  CExportManagerPlugin* m_manager = nullptr;
  // Declared before m_observer, which is built with its address: members are constructed in this
  // order and destroyed in reverse, so the observer never outlives the list it writes to.
  QStringList m_log;
  emtest::RecordingObserver m_observer{&m_log, "o"};
  std::vector<std::unique_ptr<COnlineDeviceObj>> m_cameras;
  RK_INT32 m_baseline = 0;
};

TEST_F(RecordedExportTest, ThreeRequestsRunOneClipAtATimeAndMoveToTheLogNewestFirst) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  for (int i = 0; i < 3; ++i) Request(i);
  // Read before any waiting: a request queues its item and returns, so all three are still there.
  EXPECT_EQ(m_manager->RecordedQueue()->Size(), 3);
  ASSERT_TRUE(Idle());
  const QString dir = QString::fromStdString(m_dir.Path());
  // Each start waits for the end of the one before: a finished file between two starts.
  const QStringList expected = {QStringLiteral("Start"),  QStringLiteral("Stop 0"), QStringLiteral("Start"),
                                QStringLiteral("Stop 0"), QStringLiteral("Start"),  QStringLiteral("Stop 0")};
  QStringList shape;
  // Keeps the first word of a call, and for a stop also its number, so paths and options don't
  // disturb the comparison. An abort or two starts in a row would break the expected sequence.
  for (const QString& call : emtest::Service().calls)
    shape << call.section(QLatin1Char(' '), 0, call.startsWith(QLatin1String("Stop")) ? 1 : 0);
  EXPECT_EQ(shape, expected) << emtest::Service().calls.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(Starts(), (QStringList{dir + QStringLiteral("/uuid_cam-1"), dir + QStringLiteral("/uuid_cam-2"),
                                   dir + QStringLiteral("/uuid_cam-3")}));
  // Not a playlist: the service adds the date; the device's URL base goes with it.
  EXPECT_TRUE(emtest::Service().calls.first().contains(QLatin1String(
      "video=1 audio=0 url=http://127.0.0.1:4004/ format=FileFormatAvi default=0 date=1 overwrite=0")))
      << emtest::Service().calls.first().toStdString();
  ASSERT_EQ(m_manager->LogQueue()->Size(), 3);
  CPlaylistItem* newest = m_manager->LogQueue()->FirstItem();
  ASSERT_EQ(newest->m_clips.size(), 1);
  // The request for camera 2 was the last to finish, so it stands at the front.
  EXPECT_EQ(newest->m_clips.first()->GetDevice(), Camera(2));
  EXPECT_EQ(newest->m_clips.first()->m_status, EXPORT_STATUS_SUCCESSFUL);
  // The size of the file the service wrote, measured at its final path.
  EXPECT_EQ(newest->m_clips.first()->m_sizeText, QStringLiteral("0 KB"));
  EXPECT_EQ(newest->m_clips.first()->m_finalFilePath, emtest::Service().files.last());
  EXPECT_EQ(m_log.count(QStringLiteral("o AddRecExportItem")), 3);
  EXPECT_EQ(m_log.count(QStringLiteral("o RemoveRecExportItem")), 3);
  EXPECT_EQ(m_log.count(QStringLiteral("o UpdateTreeWidgetItem")), 3);
  EXPECT_EQ(emtest::Service().held, m_baseline) << "every reference to the service was given back";
  // The exporter the service was handed is the manager's, made once.
  EXPECT_NE(emtest::Service().exporter, nullptr);
  EXPECT_EQ(emtest::Service().exporter, m_manager->Exporter());
}

TEST_F(RecordedExportTest, AFileOpenFailureOnTheSecondOfThreeClipsEndsTheItemAndItsFiles) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  ScriptedVideoExport& service = emtest::Service();
  ScriptedVideoExport::Start fails;
  fails.abortMessage = CExportUpdateEvent::EXPORT_UPDATE_TYPE_FILE_OPEN_FAILED;
  // The script is used up in order, one entry per start: the first clip runs normally, the second
  // aborts with the file error. A start beyond the end of the script runs normally, so a third
  // clip would succeed if it were ever started.
  service.starts = {ScriptedVideoExport::Start(), fails};
  CPlaylistItem* item = Item({0, 1, 2});
  // A file beside the export whose name starts as the clip's: never the manager's to remove.
  const std::string neighbour = m_dir.Write("clip0.kvf.keep", "mine");
  // Empties the list of boxes, so the count below belongs to this export.
  emtest::TakeBoxes();
  m_manager->StartRecordedExport(item);
  ASSERT_TRUE(Idle());
  // The finished clip keeps its successful status although its file is removed with the item, and
  // the third takes over the second's error without having been started.
  EXPECT_EQ(Statuses(item), (QList<EXPORT_STATUS>{EXPORT_STATUS_SUCCESSFUL, EXPORT_STATUS_FAILED_FILE_ERROR,
                                                  EXPORT_STATUS_FAILED_FILE_ERROR}));
  EXPECT_EQ(Starts().size(), 2) << "the third clip never starts";
  EXPECT_TRUE(service.calls.contains(QStringLiteral("Abort")));
  EXPECT_EQ(m_manager->LogQueue()->FirstItem(), item);
  // The item's files went, the neighbour stays.
  for (const QString& file : service.files) EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(neighbour)));
  // One box per failed clip, after the flow had finished with them.
  QStringList boxes;
  // Each poll takes the boxes away, so they are added up: one in an early poll and one in a later
  // poll make 2. The result of the wait is not checked here, because the count below reports a
  // missing box.
  emtest::Wait(
      [&] {
        boxes << emtest::TakeBoxes();
        return boxes.size() >= 2;
      },
      10);
  // A last round of events and a last take would bring up a surplus third box, which the wait
  // above, ending at two, would not notice.
  GuiTestHost::RunPostedEvents();
  boxes << emtest::TakeBoxes();
  EXPECT_EQ(boxes.size(), 2) << boxes.join(QLatin1Char('\n')).toStdString();
  for (const QString& box : boxes)
    EXPECT_TRUE(box.startsWith(QStringLiteral("1|-|Ostrel|") + emtest::LabelOf("LMX_EXPORT_FAILED")));
}

TEST_F(RecordedExportTest, ARefusedStartFailsTheItemAndTheFlowGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  ScriptedVideoExport::Start refused;
  // A result of 0 and a result of -1 are both failures but end in different statuses: the file
  // error for 0, the plain failure for -1.
  refused.result = 0;
  ScriptedVideoExport::Start failed;
  failed.result = -1;
  emtest::Service().starts = {refused, failed};
  CPlaylistItem* first = Item({0});
  CPlaylistItem* second = Item({1});
  CPlaylistItem* third = Item({2});
  // A clip without media never reaches the service.
  CPlaylistItem* empty = Item({0});
  empty->m_clips.first()->m_exportStartTime = At(13, 0, 0);
  empty->m_clips.first()->m_exportEndTime = At(14, 0, 0);
  // The empty item is queued second but uses no entry of the script. So first gets 0, second gets
  // -1, and third, past the end of the script, succeeds. That makes three starts and four log
  // entries.
  for (CPlaylistItem* item : {first, empty, second, third}) m_manager->StartRecordedExport(item);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(first->m_clips.first()->m_status, EXPORT_STATUS_FAILED_FILE_ERROR);
  EXPECT_EQ(empty->m_clips.first()->m_status, EXPORT_STATUS_NOTHING_TO_EXPORT);
  EXPECT_EQ(second->m_clips.first()->m_status, EXPORT_STATUS_FAILED);
  EXPECT_EQ(third->m_clips.first()->m_status, EXPORT_STATUS_SUCCESSFUL);
  EXPECT_EQ(Starts().size(), 3);
  EXPECT_EQ(m_manager->LogQueue()->Size(), 4);
}

TEST_F(RecordedExportTest, CancelAllLogsEveryItemAsCancelledTheRunningOneAborted) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  std::vector<CPlaylistItem*> items = {Item({0}), Item({1}), Item({2})};
  for (CPlaylistItem* item : items) m_manager->StartRecordedExport(item);
  // Waits for the first item to run, so that the cancel meets one running and two waiting items.
  ASSERT_TRUE(emtest::Wait([&] { return m_manager->IsExporting() != 0; }, 10));
  const auto before = CMsgLogger::Instance()->Ring().size();
  // With 0 the work is done before the call returns, which is why the checks follow without a
  // wait.
  m_manager->CancelAllRecordedExports(0);
  EXPECT_EQ(m_manager->RecordedQueue()->Size(), 0);
  EXPECT_EQ(m_manager->IsExporting(), 0);
  EXPECT_EQ(m_manager->TimerId(), 0);
  for (CPlaylistItem* item : items) EXPECT_EQ(item->m_clips.first()->m_status, EXPORT_STATUS_CANCELED);
  EXPECT_TRUE(emtest::Service().calls.contains(QStringLiteral("Abort")));
  // The two waiting items were cancelled without ever reaching the service.
  EXPECT_EQ(Starts().size(), 1);
  EXPECT_EQ(m_manager->LogQueue()->FirstItem(), items.back());
  EXPECT_GE(CMsgLogger::Instance()->Ring().size(), before + 3) << "one cancel line per clip";
  // The asynchronous form through the manager's events: nothing left to cancel, nothing changes.
  m_manager->CancelAllRecordedExports(1);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(m_manager->LogQueue()->Size(), 3);
}

TEST_F(RecordedExportTest, TheLogKeepsItsHundredNewestAndDeletesTheOldest) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  std::vector<CPlaylistItem*> items;
  for (int i = 0; i < 101; ++i) {
    items.push_back(Item({0}));
    // Nothing is exported here: the items go straight into the log, already marked as finished.
    items.back()->m_clips.first()->m_status = EXPORT_STATUS_SUCCESSFUL;
    m_manager->AddLog(items.back());
  }
  EXPECT_EQ(m_manager->LogQueue()->Size(), 100);
  EXPECT_EQ(m_manager->LogQueue()->FirstItem(), items.back());
  // The first item has been deleted by now, so its pointer is compared and must not be followed.
  // With 101 added and one dropped, items.at(1) is the oldest left.
  EXPECT_FALSE(m_manager->LogQueue()->Contains(items.front()));
  EXPECT_TRUE(m_manager->LogQueue()->Contains(items.at(1)));
  EXPECT_EQ(m_log.count(QStringLiteral("o RemoveLogExportItem")), 1);
  EXPECT_EQ(m_log.count(QStringLiteral("o UpdateTreeWidgetItem")), 101);
}

TEST_F(RecordedExportTest, TheWatchdogFailsAClipWithoutProgress) {
  // One millisecond passes before the scripted clip reports anything, so the watchdog ends it
  // first.
  ASSERT_NO_FATAL_FAILURE(Begin(1));
  CPlaylistItem* item = Item({0});
  m_manager->StartRecordedExport(item);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(item->m_clips.first()->m_status, EXPORT_STATUS_FAILED);
  EXPECT_TRUE(emtest::Service().calls.contains(QStringLiteral("Abort")));
  for (const QString& file : emtest::Service().files) EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
}

TEST_F(RecordedExportTest, ProgressRestartsTheWatchdogOfAMinutePerHourOfVideo) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  // The values follow 60000 ms times the whole hours plus one: 30 minutes and 59:59 both count as
  // zero hours and give 60000, exactly one hour gives 120000, two hours give 180000.
  EXPECT_EQ(CExportManagerPlugin::WatchdogTimeout(At(10, 0, 0), At(10, 30, 0)), 60000);
  EXPECT_EQ(CExportManagerPlugin::WatchdogTimeout(At(10, 0, 0), At(10, 59, 59)), 60000);
  EXPECT_EQ(CExportManagerPlugin::WatchdogTimeout(At(10, 0, 0), At(11, 0, 0)), 120000);
  EXPECT_EQ(CExportManagerPlugin::WatchdogTimeout(At(10, 0, 0), At(12, 0, 0)), 180000);
  CPlaylistItem* item = Item({0});
  m_manager->StartRecordedExport(item);
  // The timeout and the timer are read for a running clip, so the test waits for the start.
  ASSERT_TRUE(emtest::Wait([&] { return m_manager->IsExporting() != 0; }, 10));
  EXPECT_EQ(m_manager->Timeout(), 60000);
  EXPECT_NE(m_manager->TimerId(), 0);
  auto* progress = new CExportUpdateEvent();
  progress->m_type = CExportUpdateEvent::EXPORT_UPDATE_TYPE_PERCENT_DONE;
  progress->m_percentDone = 42;
  // The event is handed over by a direct call, so it is handled before the next line and stays the
  // test's to delete. Posted through Qt, it would belong to the event queue.
  m_manager->customEvent(progress);
  delete progress;
  EXPECT_EQ(item->m_clips.first()->m_percentDone, 42);
  EXPECT_TRUE(m_log.contains(QStringLiteral("o UpdateRecExportItem 42")));
  // Progress must leave a timer running, or a clip that stalls later would never be ended.
  EXPECT_NE(m_manager->TimerId(), 0);
  // Starts with a value that is no camera, so the comparison proves that the call filled it in.
  QString camera = QStringLiteral("none");
  m_manager->CurrentExporting(camera);
  EXPECT_EQ(camera, QStringLiteral("uuid:cam-1"));
}

// A tile's request: the user's format and directory, the camera's cleaned name; a camera the
// operator may not play back is refused before anything is queued.
TEST_F(RecordedExportTest, ARequestIsRefusedForACameraWithoutPlaybackAccess) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  const auto before = CMsgLogger::Instance()->Ring().size();
  Request(3);
  EXPECT_EQ(m_manager->RecordedQueue()->Size(), 0);
  EXPECT_EQ(m_manager->LogQueue()->Size(), 0);
  EXPECT_EQ(m_log.count(QStringLiteral("o AddRecExportItem")), 0);
  // A refusal leaves exactly one line in the message log, and the next check finds the camera's
  // name in it.
  EXPECT_EQ(CMsgLogger::Instance()->Ring().size(), before + 1);
  EXPECT_TRUE(CMsgLogger::Instance()->Ring().last().contains(QLatin1String(emtest::kRefusedCamera)));
  // The same request without a logged-in operator: refused as well.
  CDataStore::Instance()->Logout();
  Request(0);
  EXPECT_EQ(m_manager->RecordedQueue()->Size(), 0);
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("op"), QStringLiteral("secret")));
  Request(0);
  // The item may still be queued or already be in the log, so the sum is checked: 1 in either
  // case.
  EXPECT_EQ(m_manager->RecordedQueue()->Size() + m_manager->LogQueue()->Size(), 1);
}

// In the own format a request gets a playlist directory with "Data/" (and the player only with
// the player format); two requests get two directories.
TEST_F(RecordedExportTest, AnOwnFormatRequestMakesAPlaylistDirectoryPerRequest) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  const QString dir = QString::fromStdString(m_dir.Path()) + QStringLiteral("/");
  // Both requests name the same camera and range, so the two directories can't owe their
  // difference to either. The format is read from the preferences at each request.
  for (const char* format : {"FileFormatVarnoNoPlayer", "FileFormatVarno"}) {
    CDataStore::Instance()->GetPreferences()->SetExportFormat(QString::fromLatin1(format));
    Request(0);
  }
  ASSERT_TRUE(emtest::Wait([&] { return Starts().size() >= 1; }, 10));
  EXPECT_EQ(Starts().size(), 1) << "the second waits for the first";
  // Both directories exist although one clip has started, so they are made ahead of the item's
  // turn.
  const QStringList made = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  ASSERT_EQ(made.size(), 2) << made.join(QLatin1Char(',')).toStdString();
  // A colon in the translated label becomes an underscore in the directory's name, so the expected
  // prefix is changed in the same way.
  const QString label = emtest::LabelOf("DEFAULT_PLAYLIST").replace(QLatin1Char(':'), QLatin1Char('_'));
  for (const QString& playlist : made) {
    EXPECT_TRUE(playlist.startsWith(label + QStringLiteral("_date_"))) << playlist.toStdString();
    EXPECT_TRUE(QDir(dir + playlist + QStringLiteral("/Data")).exists());
  }
  // The list is sorted by name, which need not be the order of the requests. Adding the two
  // results, 0 or 1 each, demands exactly one player without saying which directory has it.
  EXPECT_EQ(QFile::exists(dir + made.at(0) + QStringLiteral("/OstrelPlayerSFX.exe")) +
                QFile::exists(dir + made.at(1) + QStringLiteral("/OstrelPlayerSFX.exe")),
            1);
  // The clip goes into the playlist's data directory under the camera's name, its name final.
  EXPECT_TRUE(Starts().first().endsWith(QLatin1String("/Data/uuid_cam-1"))) << Starts().first().toStdString();
  EXPECT_TRUE(emtest::Service().calls.first().contains(QLatin1String("date=0")));
}

// The dialog's request keeps its name as the service completes it, and its range as given.
TEST_F(RecordedExportTest, TheDialogsRequestTakesItsNameFormatAndRangeAsGiven) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  CZtTime start = At(10, 5, 0);
  CZtTime end = At(10, 6, 0);
  const QString name = QString::fromStdString(m_dir.Path("named"));
  // The range goes in twice, as text and as times, and both forms must agree. The format given
  // here differs from the AVI set in Begin, so finding MP4 in the service's call shows that the
  // argument wins over the preference.
  m_manager->StartDUIRecordedExport(Camera(1), "2026-12-28T10:05:00", "2026-12-28T10:06:00", start, end, name,
                                    QStringLiteral("FileFormatMp4"), EXPORT_ITEM_TYPE_USB, QPoint(1, 2), 3,
                                    QPoint(4, 5), QStringLiteral("mark"), 6, 7, 8);
  ASSERT_TRUE(Idle());
  ASSERT_EQ(Starts().size(), 1);
  EXPECT_TRUE(Starts().first().startsWith(name + QStringLiteral("_date_"))) << Starts().first().toStdString();
  EXPECT_TRUE(emtest::Service().calls.first().contains(QLatin1String("format=FileFormatMp4")));
  CPlaylistItem* item = m_manager->LogQueue()->FirstItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->m_exportItemType, EXPORT_ITEM_TYPE_USB);
  // The name passed in already holds the full path, and the item's own directory stays empty.
  EXPECT_TRUE(item->m_exportDir.isEmpty());
  // 10:05 to 10:06 is one minute, so the range was not widened or replaced.
  EXPECT_EQ(item->m_clips.first()->m_durationText, QStringLiteral("00:01:00"));
  EXPECT_EQ(item->m_clips.first()->m_waterMark, QStringLiteral("mark"));
}

}  // namespace
