// RecordedExport.cpp: the recorded exports, one clip at a time: starts through the video export
// service, progress from the status updater, the watchdog, the end of each clip, the clean-up of
// what a failed export left, the log of finished items and the system-log messages.
#include "ExportManagerCalls.h"
#include "ExportManagerPlugin.h"
#include "MediaExporter/OstrelExporter.h"
#include "System/AppFile.h"
#include "System/DataStore.h"
#include "System/FileDialogHelper.h"
#include "System/GuiMessages.h"
#include "System/GuiTestScript.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkThrow.h"
#include "System/StreamParameters.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimerEvent>

#include <algorithm>

namespace {

constexpr const char* kThrower = "Source/RecordedExport";

// The override cursor while the flow works, restored however the step ends.
class WaitCursor {
 public:
  WaitCursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
      QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
      m_shown = false;
  }
  ~WaitCursor() {
    if (m_shown) QApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool m_shown = true;
};

void PostToSelf(QObject* self, CExportManagerUpdate::EM_UPDATE_TYPE type, CPlaylistItem* item = nullptr) {
  auto* event = new CExportManagerUpdate();
  event->m_type = type;
  event->m_pPlaylistItem = item;
  QCoreApplication::postEvent(self, event);
}

void PostUpdate(QObject* receiver, RK_UINT32 clipGeneration, CExportUpdateEvent::EXPORT_UPDATE_TYPE type,
                RK_INT32 percent = 0) {
  auto* event = new CExportUpdateEvent();
  event->m_type = type;
  event->m_percentDone = percent;
  event->m_clipGeneration = clipGeneration;
  QCoreApplication::postEvent(receiver, event);
}

// Test builds may shorten the watchdog: the script's line "export-watchdog-ms <n>". A product
// build keeps the period it computes.
int WatchdogOverride() {
#ifdef ZT_EXPORT_TEST_HOOKS
  for (const QStringList& line : CGuiTestScript::Lines("export-watchdog-ms")) {
    bool ok = false;
    const int ms = line.value(0).toInt(&ok);
    if (ok && ms > 0) return ms;
  }
#endif
  return 0;
}

std::string Latin(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace

CExportStatusUpdater::CExportStatusUpdater(CExportManager* pExportManager,
                                           VarnoAPI::OstrelExporter* pExporter, RK_UINT32 clipGeneration)
    : m_pExporter(pExporter), m_pExportManager(pExportManager), m_clipGeneration(clipGeneration) {
  start(QThread::InheritPriority);
}

CExportStatusUpdater::~CExportStatusUpdater() {
  Stop();
  wait();
}

void CExportStatusUpdater::run() {
  if (m_pExporter == nullptr || m_pExportManager == nullptr) return;
  QObject* manager = m_pExportManager;
  int last = 0;
  while (!m_bStop.load()) {
    QThread::usleep(100000);
    if (m_bStop.load()) return;
    const int status = m_pExporter->PollStatus(60);
    if (status == -1) break;
    if (status != last) {
      PostUpdate(manager, m_clipGeneration, CExportUpdateEvent::EXPORT_UPDATE_TYPE_PERCENT_DONE, status);
      if (status >= 100) break;
    }
    last = status;
  }
  if (m_bStop.load()) return;
  PostUpdate(manager, m_clipGeneration,
             m_pExporter->GetErrorCode() == 0 ? CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE
                                              : CExportUpdateEvent::EXPORT_UPDATE_TYPE_FAILED);
}

int CExportManagerPlugin::WatchdogTimeout(const CZtTime& start, const CZtTime& end) {
  const int hours = (end.GetTimeSeconds() - start.GetTimeSeconds()) / 3600;
  return (hours + 1) * 60000;
}

void CExportManagerPlugin::StartRecordedExport(CPlaylistItem* item) {
  if (item == nullptr || m_pRecordedQueue == nullptr) return;
  if (!m_pRecordedQueue->Add(item, true, false, false)) {
    CMsgLogger::Instance()->LogText(QStringLiteral("A recorded export could not be queued."), 1);
    delete item;
    return;
  }
  AddRecExportItem(item);
  PostToSelf(this, CExportManagerUpdate::EM_UPDATE_TYPE_RECORDED_EXPORT_ADDED);
}

void CExportManagerPlugin::ExportManagerUpdateHandler(QEvent* event) {
  auto* update = static_cast<CExportManagerUpdate*>(event);
  switch (update->m_type) {
    case CExportManagerUpdate::EM_UPDATE_TYPE_RECORDED_EXPORT_ADDED:
      StartNextRecordedExport();
      break;
    case CExportManagerUpdate::EM_UPDATE_TYPE_RECORDED_EXPORT_CANCEL: {
      WaitCursor cursor;
      StopRecordedExport(update->m_pPlaylistItem, true, EXPORT_STATUS_CANCELED, 0);
      break;
    }
    case CExportManagerUpdate::EM_UPDATE_TYPE_RECORDED_EXPORT_CANCEL_ALL: {
      WaitCursor cursor;
      while (m_pRecordedQueue != nullptr && m_pRecordedQueue->FirstItem() != nullptr)
        StopRecordedExport(m_pRecordedQueue->FirstItem(), true, EXPORT_STATUS_CANCELED, 0);
      break;
    }
    default:
      break;
  }
}

void CExportManagerPlugin::StartNextRecordedExport() {
  if (m_bExporting != 0 || m_pRecordedQueue == nullptr) return;
  WaitCursor cursor;
  GetNextPlaylistItem();
  CPlaylistItem* item = m_pCurPlaylistExporting;
  CExportClips* clip = m_pCurExportClipExporting;
  if (item == nullptr || clip == nullptr) return;
  bool started = false;
  if (!clip->m_bHasVideo && !clip->m_bHasAudio) {
    StopRecordedExport(item, true, EXPORT_STATUS_NOTHING_TO_EXPORT, 0);
  } else {
    try {
      if (m_pVideoExport.IsEmpty() != 0) m_pVideoExport = exportmanager::GetVideoExport();
      if (m_pVideoExport.IsEmpty() != 0) {
        StopRecordedExport(item, true, EXPORT_STATUS_FAILED, 0);
      } else {
        m_pVideoExport->SetAbortMsgObject(this);
        COnlineDeviceObj* device = clip->GetDevice();
        CZtAutoRef<StreamParameters> video(
            device != nullptr && clip->m_bHasVideo ? device->GetStreamParameters() : nullptr, 0);
        CZtAutoRef<StreamParameters> audio(
            device != nullptr && clip->m_bHasAudio ? device->GetAudioStreamParameters() : nullptr, 0);
        SetExporter();
        const std::string urlBase = device != nullptr ? Latin(device->GetURLBase()) : std::string();
        QString path = clip->m_filePath;
        QString format = item->m_exportFormat;
        QString waterMark = clip->m_waterMark;
        const E_RESULT result = m_pVideoExport->StartExport(
            &path, video.Raw(), audio.Raw(), urlBase, &format, clip->m_cameraNameLoc, clip->m_dateTimeLoc,
            clip->m_waterMarkLoc, &waterMark, clip->m_cameraNameFontColor, clip->m_dateTimeFontColor,
            clip->m_waterMarkFontColor, 0, item->m_bPlaylist ? 0 : 1, 0);
        if (result == 1) {
          started = true;
          // Where the file lies: measured and removed from this path only.
          clip->m_finalFilePath = path;
          clip->m_status = EXPORT_STATUS_EXPORTING;
          LogStatusMessage(clip);
          UpdateRecExportItem(item, clip);
          m_bExporting = 1;
          StopExportUpdater();
          m_nTimeout = WatchdogTimeout(clip->m_exportStartTime, clip->m_exportEndTime);
          if (const int shortened = WatchdogOverride(); shortened > 0) m_nTimeout = shortened;
          ResetTimerId();
          m_nTimerId = startTimer(m_nTimeout);
          NextClipGeneration();
          m_pExportStatusUpdater = new CExportStatusUpdater(this, m_pExporter, m_nClipGeneration);
        } else {
          StopRecordedExport(item, true, result == 0 ? EXPORT_STATUS_FAILED_FILE_ERROR : EXPORT_STATUS_FAILED,
                             0);
        }
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      StopRecordedExport(item, true, EXPORT_STATUS_FAILED, 0);
      started = false;
    }
  }
  if (!started) PostToSelf(this, CExportManagerUpdate::EM_UPDATE_TYPE_RECORDED_EXPORT_ADDED);
}

void CExportManagerPlugin::GetNextPlaylistItem() {
  while (m_pCurPlaylistExporting != nullptr) {
    CPlaylistItem* item = m_pCurPlaylistExporting;
    const qsizetype at = item->m_clips.indexOf(m_pCurExportClipExporting);
    if (at >= 0 && at + 1 < item->m_clips.size()) {
      m_pCurExportClipExporting = item->m_clips.at(at + 1);
      return;
    }
    if (at < 0 && !item->m_clips.isEmpty()) {
      m_pCurExportClipExporting = item->m_clips.first();
      return;
    }
    if (WasPlaylistSuccessful(item)) {
      CreatePlaylistFile(item);
    } else {
      CleanupFiles(item);
    }
    MovePlaylistToLog(item);
  }
  m_pCurPlaylistExporting = m_pRecordedQueue != nullptr ? m_pRecordedQueue->FirstItem() : nullptr;
  if (m_pCurPlaylistExporting != nullptr) m_pCurExportClipExporting = m_pCurPlaylistExporting->GetFirstClip();
}

bool CExportManagerPlugin::WasPlaylistSuccessful(CPlaylistItem* item) {
  if (item == nullptr) return true;
  return std::all_of(item->m_clips.begin(), item->m_clips.end(), [](const CExportClips* clip) {
    return clip == nullptr || clip->m_status == EXPORT_STATUS_SUCCESSFUL;
  });
}

void CExportManagerPlugin::ExportRecordedUpdateHandler(QEvent* event) {
  auto* update = static_cast<CExportUpdateEvent*>(event);
  // The poller's and the watchdog's events of a clip that has ended may still be queued behind the
  // event that ended it: they belong to that clip, never to the one running now.
  if (update->m_clipGeneration != 0 && update->m_clipGeneration != m_nClipGeneration) return;
  CPlaylistItem* first = m_pRecordedQueue != nullptr ? m_pRecordedQueue->FirstItem() : nullptr;
  switch (update->m_type) {
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_PERCENT_DONE:
      if (m_bExporting == 0 || m_pCurExportClipExporting == nullptr) break;
      m_pCurExportClipExporting->m_percentDone = update->m_percentDone;
      UpdateRecExportItem(m_pCurPlaylistExporting, m_pCurExportClipExporting);
      ResetTimerId();
      m_nTimerId = startTimer(m_nTimeout);
      break;
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE:
      StopRecordedExport(first, false, EXPORT_STATUS_SUCCESSFUL, 0);
      StartNextRecordedExport();
      break;
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_FAILED:
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_FILE_WRITE_FAILED:
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_FILE_CLOSE_FAILED:
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_INIT_FAILED:
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_NOTHING_TO_EXPORT:
      StopRecordedExport(first, true, EXPORT_STATUS_FAILED, 0);
      StartNextRecordedExport();
      break;
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_FILE_OPEN_FAILED:
      StopRecordedExport(first, true, EXPORT_STATUS_FAILED_FILE_ERROR, 0);
      StartNextRecordedExport();
      break;
    default:
      break;
  }
}

void CExportManagerPlugin::timerEvent(QTimerEvent* /*event*/) {
  ResetTimerId();
  if (m_bExporting != 0) PostUpdate(this, m_nClipGeneration, CExportUpdateEvent::EXPORT_UPDATE_TYPE_FAILED);
}

void CExportManagerPlugin::NextClipGeneration() {
  // 0 marks events whose poster knows no clip.
  if (++m_nClipGeneration == 0) m_nClipGeneration = 1;
}

void CExportManagerPlugin::ResetTimerId() {
  if (m_nTimerId == 0) return;
  killTimer(m_nTimerId);
  m_nTimerId = 0;
}

void CExportManagerPlugin::StopExportUpdater() {
  if (m_pExportStatusUpdater == nullptr) return;
  // Deleting a running thread aborts the process: it is stopped and waited for first.
  m_pExportStatusUpdater->Stop();
  m_pExportStatusUpdater->wait();
  delete m_pExportStatusUpdater;
  m_pExportStatusUpdater = nullptr;
}

void CExportManagerPlugin::UpdateClipStatus(CPlaylistItem* item, bool bMovePlaylistToLog,
                                            EXPORT_STATUS status) {
  if (item == m_pCurPlaylistExporting && m_pCurExportClipExporting != nullptr) {
    m_pCurExportClipExporting->m_sizeText = QStringLiteral("");
    m_pCurExportClipExporting->m_status = status;
    if (!bMovePlaylistToLog) return;
    const qsizetype at = item->m_clips.indexOf(m_pCurExportClipExporting);
    for (qsizetype i = std::max<qsizetype>(at, 0); i < item->m_clips.size(); ++i)
      if (CExportClips* clip = item->m_clips.at(i)) clip->m_status = status;
    return;
  }
  if (!bMovePlaylistToLog || item == nullptr) return;
  for (CExportClips* clip : item->m_clips)
    if (clip != nullptr) clip->m_status = status;
}

void CExportManagerPlugin::StopRecordedExport(CPlaylistItem* item, bool bMovePlaylistToLog,
                                              EXPORT_STATUS status, RK_BOOL bActLikeInList) {
  if (m_pRecordedQueue == nullptr || item == nullptr) return;
  if (!m_pRecordedQueue->Contains(item) && bActLikeInList == 0) return;
  UpdateClipStatus(item, bMovePlaylistToLog, status);
  if (item == m_pCurPlaylistExporting) {
    if (m_pVideoExport.IsEmpty() == 0) {
      // The clip's end is decided here: what the service posts about it while it stops (a file
      // it could not remove) would be handled once the next clip runs, and fail that one.
      m_pVideoExport->SetAbortMsgObject(nullptr);
      if (status == EXPORT_STATUS_SUCCESSFUL) {
        m_pVideoExport->StopExport(0, nullptr);
        SaveFileSize(m_pCurExportClipExporting);
      } else {
        m_pVideoExport->AbortExport();
        CleanupFiles(m_pCurPlaylistExporting);
      }
      m_pVideoExport.Clear();
    }
    m_bExporting = 0;
    ResetTimerId();
    NextClipGeneration();
  } else if (status != EXPORT_STATUS_SUCCESSFUL) {
    CleanupFiles(item);
  }
  if (bMovePlaylistToLog) MovePlaylistToLog(item);
}

void CExportManagerPlugin::CancelRecordedExport(CPlaylistItem* item) {
  if (item == nullptr || m_pRecordedQueue == nullptr) return;
  PostToSelf(this, CExportManagerUpdate::EM_UPDATE_TYPE_RECORDED_EXPORT_CANCEL, item);
}

void CExportManagerPlugin::CancelAllRecordedExports(RK_BOOL bSendMsg) {
  if (m_pRecordedQueue == nullptr) return;
  if (bSendMsg != 0) {
    PostToSelf(this, CExportManagerUpdate::EM_UPDATE_TYPE_RECORDED_EXPORT_CANCEL_ALL);
    return;
  }
  while (CPlaylistItem* first = m_pRecordedQueue->FirstItem())
    StopRecordedExport(first, true, EXPORT_STATUS_CANCELED, 0);
}

void CExportManagerPlugin::MovePlaylistToLog(CPlaylistItem* item) {
  if (item == nullptr) return;
  if (item == m_pCurPlaylistExporting) {
    m_pCurPlaylistExporting = nullptr;
    m_pCurExportClipExporting = nullptr;
  }
  if (m_pRecordedQueue != nullptr && m_pRecordedQueue->Contains(item)) m_pRecordedQueue->Remove(item);
  RemoveRecExportItem(item);
  AddLog(item);
}

void CExportManagerPlugin::AddLog(CPlaylistItem* item) {
  if (item == nullptr) return;
  item->Finish();
  item->m_finishedTime.GetTimeOfDay();
  for (CExportClips* clip : item->m_clips) {
    if (clip == nullptr) continue;
    if (clip->m_status != EXPORT_STATUS_SUCCESSFUL) clip->ClearFileInfo();
    LogStatusMessage(clip);
  }
  if (m_pLogQueue == nullptr) {
    delete item;
    return;
  }
  CPlaylistItem* evicted = nullptr;
  if (!m_pLogQueue->Add(item, false, true, false, &evicted)) {
    CMsgLogger::Instance()->LogText(QStringLiteral("A finished export could not be logged."), 1);
    delete item;
    return;
  }
  UpdateTreeWidgetItem(item);
  if (evicted != nullptr) {
    RemoveLogExportItem(evicted);
    delete evicted;
  }
}

// A clip exported or cancelled is the operator's own doing, logged as information beside the log-in:
// the error level is kept for the clips that failed.
void CExportManagerPlugin::LogStatusMessage(CExportClips* clip) {
  if (clip == nullptr) return;
  CMsgLogger* logger = CMsgLogger::Instance();
  switch (clip->m_status) {
    case EXPORT_STATUS_SUCCESSFUL: {
      const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserName().toUtf8();
      const QByteArray camera = clip->m_cameraName.toUtf8();
      COnlineDeviceObj* device = clip->GetDevice();
      const QByteArray udn = device != nullptr ? device->GetUdn().toLatin1() : QByteArray();
      std::string start;
      std::string end;
      clip->m_exportStartTime.ToString(start, ZTTIME_STRING_FORMAT_12_HOUR_TIME_DATE, 0, 1);
      clip->m_exportEndTime.ToString(end, ZTTIME_STRING_FORMAT_12_HOUR_TIME_DATE, 0, 1);
      const QByteArray duration = clip->m_durationText.toLatin1();
      logger->LogException(RkMakeException<MSG_INFO_EXPORT_SUCCESSFUL_6>(
                               1, kMsgGUIGen, __LINE__, kThrower, user.constData(), camera.constData(),
                               udn.constData(), start.c_str(), end.c_str(), duration.constData()),
                           0);
      break;
    }
    case EXPORT_STATUS_FAILED:
      logger->LogException(RkMakeException<MSG_ERROR_EXPORT_FAILED_0>(-1, kMsgGUIGen, __LINE__, kThrower), 1);
      ShowExportFailedLater();
      break;
    case EXPORT_STATUS_FAILED_FILE_ERROR:
      ShowExportFailedLater();
      logger->LogException(RkMakeException<MSG_ERROR_EXPORT_FAILED_0>(-1, kMsgGUIGen, __LINE__, kThrower), 1);
      break;
    case EXPORT_STATUS_CANCELED:
      logger->LogException(RkMakeException<MSG_INFO_EXPORT_CANCELED_0>(1, kMsgGUIGen, __LINE__, kThrower), 0);
      break;
    default:
      break;
  }
}

namespace {

// The notice that a failed clip's box is due, posted by the manager to itself.
class ExportFailedNotice : public QEvent {
 public:
  ExportFailedNotice() : QEvent(Type()) {}
  static QEvent::Type Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
};

}  // namespace

void CExportManagerPlugin::ShowExportFailedLater() {
  // A modal box runs an event loop: shown from inside a stop or the log's update, it would let
  // the posted export events run in the middle of them.
  QCoreApplication::postEvent(this, new ExportFailedNotice());
}

bool CExportManagerPlugin::event(QEvent* event) {
  if (event == nullptr || event->type() != ExportFailedNotice::Type()) return QObject::event(event);
  ZtMessageBox::critical(nullptr, QStringLiteral("Ostrel"), m_strExportFailedTr, QMessageBox::Ok, 0, 0);
  return true;
}

void CExportManagerPlugin::CleanupFiles(CPlaylistItem* item) {
  if (item == nullptr) return;
  const QString dir = item->m_exportDir;
  // A dialog's request names no directory: its file is the service's to remove on abort.
  if (dir.isEmpty()) return;
  if (item->m_bPlaylist) {
    CUtility::DeleteAllFilesInDir(dir + QStringLiteral("/"));
    CUtility::DeleteAllFilesInDir(dir + QStringLiteral("/Data/"));
    QDir here;
    here.rmdir(dir + QStringLiteral("/Data/"));
    here.rmdir(dir + QStringLiteral("/"));
    item->m_sizeText = QStringLiteral("");
    return;
  }
  // The export's own file and its side files, by the path the service gave it: never another file
  // whose base name happens to match.
  for (CExportClips* clip : item->m_clips) {
    if (clip == nullptr || clip->m_finalFilePath.isEmpty()) continue;
    const QString path = clip->m_finalFilePath;
    QFile::remove(path);
    for (const char* side : {"_adat", "_ifof", "_afof"}) QFile::remove(path + QLatin1String(side));
  }
}

void CExportManagerPlugin::SaveFileSize(CExportClips* clip) {
  if (clip == nullptr) return;
  try {
    CAppFile file;
    const QString path = clip->m_finalFilePath.isEmpty() ? clip->m_filePath : clip->m_finalFilePath;
    if (file.Open(path, 33)) {
      const qint64 length = file.Length();
      file.Close();
      BytesToSizeString(static_cast<RK_UINT64>(length), clip->m_sizeText);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
