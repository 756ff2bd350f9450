// LiveExportControlTest.cpp: the export manager's live exports over scripted live exporters: the
// refusal without a live writer, the limit, the progress, the stops and the way into the log.
#include "ExportManagerHost.h"
#include "LiveExportFakes.h"
#include "LiveExporter.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "ZtTesting/TempDir.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

using emtest::At;

/// What each scripted live exporter was told, "<n> Start", "<n> Stop <send> <type>".
QStringList g_told;
// Numbers the exporters in the order they are made. SetUp resets it, so "1 Start" means the first
// exporter of the current test.
int g_made = 0;
// What each scripted StartExport returns; 0 plays an exporter that cannot start.
RK_BOOL g_startResult = 1;

// Stands in for the real exporter: it connects nothing and writes no file, but records what the
// manager calls. The records are global because the manager creates the exporters itself through
// the factory, out of the test's direct reach.
class ScriptedLiveExporter : public CLiveExporter {
 public:
  ScriptedLiveExporter() : m_number(++g_made) {}
  RK_BOOL StartExport(CPlaylistItem* /*item*/, QObject* /*widget*/) override {
    g_told << QStringLiteral("%1 Start").arg(m_number);
    return g_startResult;
  }
  void StopExport(RK_BOOL send, CExportUpdateEvent::EXPORT_UPDATE_TYPE type) override {
    // The flag and the enum are printed as numbers, so expected texts are built from the enum
    // constant and not from its name.
    g_told << QStringLiteral("%1 Stop %2 %3").arg(m_number).arg(send).arg(type);
  }
  bool IsConverting() override { return converting; }

  // Set by a test to make the manager believe that this exporter is still converting its file.
  bool converting = false;

 private:
  int m_number;
};

class LiveExportControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emtest::Start("op")) << GuiTestHost::SkipReason().toStdString();
    m_manager = static_cast<CExportManagerPlugin*>(CFactory::Instance()->GetPlugin("ExportManager"));
    ASSERT_NE(m_manager, nullptr);
    // Has to be installed before the first StartLiveExport, as that is where the manager makes an
    // exporter.
    CExportManagerPlugin::SetLiveExporterFactory([] { return new ScriptedLiveExporter(); });
    g_told.clear();
    g_made = 0;
    g_startResult = 1;
    emtest::Service().canExportLive = true;
    // One less than the number of cameras, so the third start runs into the limit.
    CDataStore::Instance()->GetPreferences()->SetMaxLiveExport(2);
    for (const char* udn : {"uuid:cam-1", "uuid:cam-2", "uuid:cam-3"})
      m_cameras.emplace_back(emtest::AddCamera(udn, nullptr, nullptr));
  }
  void TearDown() override {
    if (m_manager != nullptr) {
      // Live items are ended while the manager, the factory and the cameras still exist. The
      // cameras go last, after Settle has delivered pending events, because clips refer to their
      // device by plain pointer.
      m_manager->CancelAllLiveExports();
      m_manager->Release(-1);
    }
    CExportManagerPlugin::SetLiveExporterFactory({});
    emtest::Service().canExportLive = false;
    livetest::Settle();
    m_cameras.clear();
  }
  COnlineDeviceObj* Camera(int i) { return m_cameras.at(static_cast<size_t>(i)).get(); }
  // An index past the end gives null instead of asserting. Positions shift when an item leaves the
  // queue, so tests keep the pointer when they need the item after a stop.
  CPlaylistItem* Live(int i) { return m_manager->LiveQueue()->Items().value(i); }
  // Plays the progress report of an exporter. Each range is an array of start and end; a null
  // pointer leaves that side's flag unset, as for a stream that is not recorded.
  void Progress(CPlaylistItem* item, const CZtTime* audio, const CZtTime* video) {
    auto* event = new CLiveExportUpdateEvent();
    event->m_pPlaylistItem = item;
    event->m_videoBitRate = 800000;
    if (audio != nullptr) {
      event->m_bAudioStartTimeSet = true;
      event->m_audioStartTime = audio[0];
      event->m_audioEndTime = audio[1];
    }
    if (video != nullptr) {
      event->m_bVideoStartTimeSet = true;
      event->m_videoStartTime = video[0];
      event->m_videoEndTime = video[1];
    }
    // Qt owns a posted event and deletes it after delivery, so it must come from the heap and not
    // be touched again. Settle delivers it before the caller checks the clip.
    QCoreApplication::postEvent(m_manager, event);
    livetest::Settle();
  }

  CExportManagerPlugin* m_manager = nullptr;
  std::vector<std::unique_ptr<COnlineDeviceObj>> m_cameras;
  livetest::Receiver m_tile;
};

TEST_F(LiveExportControlTest, RefusedUpFrontWhileTheServiceWritesNoLiveFile) {
  emtest::Service().canExportLive = false;
  // The log may already hold entries, so the tests compare its size with an earlier one rather
  // than with zero.
  const int logged = m_manager->LogQueue()->Size();
  EXPECT_EQ(m_manager->StartLiveExport(Camera(0), &m_tile), EXPORT_STATUS_FAILED);
  livetest::Settle();
  EXPECT_EQ(g_made, 0) << "nothing is connected";
  EXPECT_EQ(m_manager->LiveQueue()->Size(), 0);
  EXPECT_EQ(m_manager->LogQueue()->Size(), logged);
  EXPECT_TRUE(m_tile.events.isEmpty());
  EXPECT_EQ(m_manager->StartLiveExport(nullptr, &m_tile), EXPORT_STATUS_FAILED);
}

TEST_F(LiveExportControlTest, TheSessionsLimitBoundsSimultaneousLiveExports) {
  EXPECT_EQ(m_manager->StartLiveExport(Camera(0), &m_tile), EXPORT_STATUS_SUCCESSFUL);
  EXPECT_EQ(m_manager->StartLiveExport(Camera(1), nullptr), EXPORT_STATUS_SUCCESSFUL);
  // The refusal comes before an exporter is made, so g_made stays at 2.
  EXPECT_EQ(m_manager->StartLiveExport(Camera(2), nullptr), EXPORT_STATUS_FAILED_TOO_MANY_EXPORTS);
  EXPECT_EQ(g_made, 2);
  ASSERT_EQ(m_manager->LiveQueue()->Size(), 2);
  CExportClips* clip = Live(0)->GetFirstClip();
  EXPECT_EQ(clip->m_status, EXPORT_STATUS_INITING);
  EXPECT_EQ(Live(0)->m_pMsgObject, &m_tile);

  // One that does not start is logged as failed, and the asker is not told.
  g_startResult = 0;
  const int logged = m_manager->LogQueue()->Size();
  // Frees a place under the limit of 2; otherwise the next start would be refused as one too many
  // and never reach the exporter.
  m_manager->StopLiveExport(Live(1));
  EXPECT_EQ(m_manager->StartLiveExport(Camera(2), &m_tile), EXPORT_STATUS_FAILED);
  livetest::Settle();
  // One entry is the export just stopped, the other the one that failed to start.
  EXPECT_EQ(m_manager->LogQueue()->Size(), logged + 2);
  EXPECT_TRUE(m_tile.events.isEmpty());
}

TEST_F(LiveExportControlTest, ProgressSetsTheRecordedRange) {
  ASSERT_EQ(m_manager->StartLiveExport(Camera(0), nullptr), EXPORT_STATUS_SUCCESSFUL);
  CPlaylistItem* item = Live(0);
  CExportClips* clip = item->GetFirstClip();
  // The flag is set but both times are default ones: the manager must check the times too before
  // it calls the clip exporting.
  const CZtTime unset[2];
  Progress(item, nullptr, unset);
  EXPECT_EQ(clip->m_status, EXPORT_STATUS_INITING) << "an unset range changes nothing";
  EXPECT_TRUE(clip->m_sizeText.isEmpty() || clip->m_durationText.isEmpty() ||
              clip->m_exportEndTime == CZtTime());

  const CZtTime video[2] = {At(10, 0, 0), At(10, 4, 59)};
  const CZtTime audio[2] = {At(10, 0, 2), At(10, 5, 0)};
  Progress(item, nullptr, video);
  EXPECT_EQ(clip->m_exportStartTime, video[0]);
  EXPECT_EQ(clip->m_exportEndTime, video[1]);
  EXPECT_EQ(clip->m_status, EXPORT_STATUS_EXPORTING);
  // With both sides given, the clip runs from the earlier start, 10:00:00 of the video, to the
  // later end, 10:05:00 of the audio.
  Progress(item, audio, video);
  EXPECT_EQ(clip->m_exportStartTime, At(10, 0, 0));
  EXPECT_EQ(clip->m_exportEndTime, At(10, 5, 0));
  // With audio alone the start moves forward to 10:00:02. The range is taken anew from each event
  // and not widened from the previous one.
  Progress(item, audio, nullptr);
  EXPECT_EQ(clip->m_exportStartTime, At(10, 0, 2));

  // Once logged, the size is the file's own.
  zttest::TempDir dir("live-size");
  // A real file of 2048 bytes, so the size shown can be told from an estimate made from the
  // event's bit rate. The directory object must live until the last check.
  clip->m_filePath = QString::fromStdString(dir.Write("live.avi", std::string(2048, 'x')));
  m_manager->StopLiveExport(item);
  // The log queue now holds the item, which keeps the pointer valid for the late progress event
  // below.
  ASSERT_TRUE(m_manager->LogQueue()->Contains(item));
  Progress(item, audio, video);
  QString real;
  m_manager->BytesToSizeString(2048, real);
  EXPECT_EQ(clip->m_sizeText, real);
}

TEST_F(LiveExportControlTest, StopsEndRecordingAndTellTheAskerOnlyWhenItDidNotStop) {
  ASSERT_EQ(m_manager->StartLiveExport(Camera(0), &m_tile), EXPORT_STATUS_SUCCESSFUL);
  ASSERT_EQ(m_manager->StartLiveExport(Camera(1), &m_tile), EXPORT_STATUS_SUCCESSFUL);
  CPlaylistItem* first = Live(0);
  CPlaylistItem* second = Live(1);
  g_told.clear();

  livetest::Receiver stranger;
  // No item has this object as its asker, so nothing leaves the queue and no exporter is called.
  m_manager->StopLiveExport(&stranger);
  EXPECT_EQ(m_manager->LiveQueue()->Size(), 2);
  EXPECT_TRUE(g_told.isEmpty());

  // Both exports were asked for by this tile, but one call stops only the first match; the second
  // stays live for the cancel below.
  m_manager->StopLiveExport(static_cast<QObject*>(&m_tile));
  livetest::Settle();
  EXPECT_EQ(first->GetFirstClip()->m_status, EXPORT_STATUS_SUCCESSFUL);
  EXPECT_TRUE(m_manager->LogQueue()->Contains(first));
  EXPECT_TRUE(
      g_told.contains(QStringLiteral("1 Stop 0 %1").arg(CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE)));
  EXPECT_TRUE(m_tile.events.isEmpty()) << "the object that asked is not told";

  // A cancel stops the recording when the item is finished, and tells the asker.
  g_told.clear();
  m_manager->CancelLiveExport(second);
  livetest::Settle();
  EXPECT_EQ(second->GetFirstClip()->m_status, EXPORT_STATUS_CANCELED);
  // Compares the whole list: the cancel stops exporter 2 once and leaves the already finished
  // exporter 1 alone.
  EXPECT_EQ(g_told,
            QStringList{QStringLiteral("2 Stop 0 %1").arg(CExportUpdateEvent::EXPORT_UPDATE_TYPE_FAILED)});
  // The asker is told only of a failure; that it was a cancel can be seen just in the clip's
  // status.
  EXPECT_EQ(m_tile.events,
            QStringList{QStringLiteral("1958 %1 null").arg(CExportUpdateEvent::EXPORT_UPDATE_TYPE_FAILED)});
  EXPECT_EQ(m_manager->LiveQueue()->Size(), 0);
}

TEST_F(LiveExportControlTest, TheExportersEndEventsAndCancelAll) {
  ASSERT_EQ(m_manager->StartLiveExport(Camera(0), &m_tile), EXPORT_STATUS_SUCCESSFUL);
  CPlaylistItem* item = Live(0);
  // Posted in the way an exporter reports its own end. The manager keeps the exact reason in the
  // clip's status and passes the plain FAILED type on to the tile.
  auto* end = new CExportUpdateEvent();
  end->m_type = CExportUpdateEvent::EXPORT_UPDATE_TYPE_FILE_OPEN_FAILED;
  end->m_pPlaylistItem = item;
  QCoreApplication::postEvent(m_manager, end);
  livetest::Settle();
  EXPECT_EQ(item->GetFirstClip()->m_status, EXPORT_STATUS_FAILED_FILE_ERROR);
  EXPECT_EQ(m_tile.events,
            QStringList{QStringLiteral("1958 %1 null").arg(CExportUpdateEvent::EXPORT_UPDATE_TYPE_FAILED)});

  // Raised from 2 so that three can run at once. The item that ended above has left the live queue
  // and no longer counts, and its camera can be used again.
  CDataStore::Instance()->GetPreferences()->SetMaxLiveExport(3);
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(m_manager->StartLiveExport(Camera(i), nullptr), EXPORT_STATUS_SUCCESSFUL);
  // The cast holds because the factory set in SetUp makes only this type.
  static_cast<ScriptedLiveExporter*>(Live(1)->m_pLiveExporter)->converting = true;
  CPlaylistItem* converting = Live(1);
  // An exporter that is converting is passed over, so of the three items the middle one remains
  // and moves to index 0.
  m_manager->CancelAllLiveExports();
  ASSERT_EQ(m_manager->LiveQueue()->Size(), 1);
  EXPECT_EQ(Live(0), converting);
  // Cleared so that the CancelAllLiveExports in TearDown can end this item as well, before the
  // manager is released.
  static_cast<ScriptedLiveExporter*>(converting->m_pLiveExporter)->converting = false;
}

}  // namespace
