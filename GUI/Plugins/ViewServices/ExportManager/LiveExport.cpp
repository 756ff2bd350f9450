// LiveExport.cpp: the export manager's live exports: start, progress, stop and the way into the log.
#include "ExportManagerCalls.h"
#include "ExportManagerPlugin.h"
#include "LiveExporter.h"
#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// A live job: its live exporter goes with it. A job that ends in any way other than a successful
// stop (cancelled, failed, or deleted unfinished) stops recording when it is finished or deleted,
// so no recording outlives its item.
class CLivePlaylistItem : public CPlaylistItem {
 public:
  CLivePlaylistItem() = default;
  CLivePlaylistItem(const CLivePlaylistItem&) = delete;
  CLivePlaylistItem& operator=(const CLivePlaylistItem&) = delete;
  ~CLivePlaylistItem() override {
    if (m_pLiveExporter == nullptr) return;
    m_pLiveExporter->SetUpdateMsgObject(nullptr);
    m_pLiveExporter->StopExport(0, CExportUpdateEvent::EXPORT_UPDATE_TYPE_FAILED);
    delete m_pLiveExporter;
    m_pLiveExporter = nullptr;
  }
  // A successful stop has already closed the file: this stop then finds nothing left to end.
  void Finish() override {
    if (m_pLiveExporter != nullptr)
      m_pLiveExporter->StopExport(0, CExportUpdateEvent::EXPORT_UPDATE_TYPE_FAILED);
  }
};

std::function<CLiveExporter*()>& LiveExporterFactory() {
  static std::function<CLiveExporter*()> factory;
  return factory;
}

bool IsSet(const CZtTime& t) {
  int seconds = 0;
  int nanoseconds = 0;
  t.GetTimeSecondsNanoseconds(seconds, nanoseconds);
  return seconds != 0 || nanoseconds != 0;
}

}  // namespace

void CExportManagerPlugin::SetLiveExporterFactory(std::function<CLiveExporter*()> factory) {
  LiveExporterFactory() = std::move(factory);
}

EXPORT_STATUS CExportManagerPlugin::StartLiveExport(COnlineDeviceObj* pDevice, QObject* pMsgObject) {
  if (m_pLiveQueue == nullptr || pDevice == nullptr) return EXPORT_STATUS_FAILED;
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  if (m_pLiveQueue->Size() >= prefs->GetMaxLiveExport()) return EXPORT_STATUS_FAILED_TOO_MANY_EXPORTS;

  // Without a writer of live files every live export would report success and then fail at the
  // file: it is refused before anything is connected or shown as recording.
  bool canExportLive = false;
  try {
    if (CSrvVideoExport* service = exportmanager::GetVideoExport(); service != nullptr) {
      canExportLive = service->CanExportLive();
      service->Release(-1);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (!canExportLive) {
    QString camera;
    CUtility::GetCameraFriendlyName(pDevice, camera);
    CMsgLogger::Instance()->LogText(
        QStringLiteral("Live export of %1 refused: the video export service cannot write live exports.")
            .arg(camera),
        1);
    return EXPORT_STATUS_FAILED;
  }

  auto* item = new CLivePlaylistItem();
  try {
    item->m_pLiveExporter = LiveExporterFactory() ? LiveExporterFactory()() : new CLiveExporter();
    auto* clip = new CExportClips();
    item->m_clips.append(clip);
    clip->SetDevice(pDevice);
    CUtility::GetCameraFriendlyName(pDevice, clip->m_cameraName);
    clip->m_status = EXPORT_STATUS_INITING;
    item->m_queuedTime.GetTimeOfDay();
    item->m_pLiveExporter->SetUpdateMsgObject(this);
    if (prefs->GetExportFormat() == QLatin1String("FileFormatVarno"))
      CopyOstrelPlayer(prefs->GetExportDirectory());
    if (item->m_pLiveExporter->StartExport(item, pMsgObject) != 0) {
      if (!m_pLiveQueue->Add(item, true, false, false)) {
        StopLiveExportPrivate(item, EXPORT_STATUS_FAILED, 1);
        return EXPORT_STATUS_FAILED;
      }
      // Queueing marks a clip as waiting; a live clip is initing until its first size estimate.
      clip->m_status = EXPORT_STATUS_INITING;
      AddLiveExportItem(item);
      item->m_pMsgObject = pMsgObject;
      return EXPORT_STATUS_SUCCESSFUL;
    }
    StopLiveExportPrivate(item, EXPORT_STATUS_FAILED, 1);
    return EXPORT_STATUS_FAILED;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    if (m_pLiveQueue->Contains(item)) m_pLiveQueue->Remove(item);
    delete item;
    return EXPORT_STATUS_FAILED;
  }
}

void CExportManagerPlugin::LiveExportUpdateHandler(QEvent* event) {
  auto* update = static_cast<CLiveExportUpdateEvent*>(event);
  CPlaylistItem* item = update->m_pPlaylistItem;
  if (item == nullptr) return;
  // A progress may come after its item left the log: only an item still held is looked at.
  const bool live = m_pLiveQueue != nullptr && m_pLiveQueue->Contains(item);
  const bool logged = !live && m_pLogQueue != nullptr && m_pLogQueue->Contains(item);
  if (!live && !logged) return;

  CZtTime start;
  CZtTime end;
  if (update->m_bAudioStartTimeSet && update->m_bVideoStartTimeSet) {
    start = update->m_audioStartTime < update->m_videoStartTime ? update->m_audioStartTime
                                                                : update->m_videoStartTime;
    end = update->m_audioEndTime > update->m_videoEndTime ? update->m_audioEndTime : update->m_videoEndTime;
  } else if (update->m_bAudioStartTimeSet) {
    start = update->m_audioStartTime;
    end = update->m_audioEndTime;
  } else {
    start = update->m_videoStartTime;
    end = update->m_videoEndTime;
  }
  if (!IsSet(start) || !IsSet(end)) return;
  CExportClips* clip = item->GetFirstClip();
  if (clip == nullptr) return;
  clip->m_exportStartTime = start;
  clip->m_exportEndTime = end;
  CreateDurationString(start, end, clip->m_durationText);
  RK_UINT64 size = 0;
  EstimateFileSize(start, end, update->m_videoBitRate, update->m_audioBytesPerSecond, size);
  BytesToSizeString(size, clip->m_sizeText);
  if (clip->m_status == EXPORT_STATUS_INITING && size != 0) clip->m_status = EXPORT_STATUS_EXPORTING;
  if (live) {
    UpdateLiveExportItem(item);
  } else if (!clip->m_filePath.isEmpty()) {
    BytesToSizeString(static_cast<RK_UINT64>(QFileInfo(clip->m_filePath).size()), clip->m_sizeText);
    UpdateLogExportItem(item);
  }
}

void CExportManagerPlugin::ExportLiveUpdateHandler(QEvent* event) {
  auto* update = static_cast<CExportUpdateEvent*>(event);
  switch (update->m_type) {
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE:
      StopLiveExportPrivate(update->m_pPlaylistItem, EXPORT_STATUS_SUCCESSFUL, 0);
      break;
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_FAILED:
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_FILE_WRITE_FAILED:
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_FILE_CLOSE_FAILED:
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_INIT_FAILED:
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_NOTHING_TO_EXPORT:
      StopLiveExportPrivate(update->m_pPlaylistItem, EXPORT_STATUS_FAILED, 0);
      break;
    case CExportUpdateEvent::EXPORT_UPDATE_TYPE_FILE_OPEN_FAILED:
      StopLiveExportPrivate(update->m_pPlaylistItem, EXPORT_STATUS_FAILED_FILE_ERROR, 0);
      break;
    default:
      break;
  }
}

void CExportManagerPlugin::StopLiveExportPrivate(CPlaylistItem* item, EXPORT_STATUS status,
                                                 RK_BOOL bActLikeInList) {
  if (item == nullptr || m_pLiveQueue == nullptr) return;
  const bool inList = m_pLiveQueue->Contains(item);
  if (!inList && bActLikeInList == 0) return;
  if (item->m_pLiveExporter != nullptr) {
    // The file is being converted: it cannot be stopped now; the caller may try again later.
    if (item->m_pLiveExporter->IsConverting()) return;
    CExportClips* clip = item->GetFirstClip();
    if (clip != nullptr) {
      clip->m_status = status;
      if (status == EXPORT_STATUS_SUCCESSFUL) {
        item->m_pLiveExporter->StopExport(0, CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE);
        SaveFileSize(clip);
      }
    } else {
      item->m_pLiveExporter->StopExport(0, CExportUpdateEvent::EXPORT_UPDATE_TYPE_FAILED);
    }
  }
  if (inList) {
    m_pLiveQueue->Remove(item);
    RemoveLiveExportItem(item);
  }
  if (item->m_pMsgObject != nullptr) {
    auto* done = new CExportUpdateEvent();
    done->m_type = status == EXPORT_STATUS_SUCCESSFUL ? CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE
                                                      : CExportUpdateEvent::EXPORT_UPDATE_TYPE_FAILED;
    QCoreApplication::postEvent(item->m_pMsgObject, done);
    item->m_pMsgObject = nullptr;
  }
  AddLog(item);
}

void CExportManagerPlugin::StopLiveExport(CPlaylistItem* item) {
  StopLiveExportPrivate(item, EXPORT_STATUS_SUCCESSFUL, 0);
}

void CExportManagerPlugin::StopLiveExport(QObject* pMsgObject) {
  if (m_pLiveQueue == nullptr) return;
  CPlaylistItem* item = m_pLiveQueue->FindMsgObject(pMsgObject);
  if (item == nullptr) return;
  item->m_pMsgObject = nullptr;
  StopLiveExport(item);
}

void CExportManagerPlugin::CancelLiveExport(CPlaylistItem* item) {
  if (item != nullptr) StopLiveExportPrivate(item, EXPORT_STATUS_CANCELED, 0);
}

void CExportManagerPlugin::CancelAllLiveExports() {
  if (m_pLiveQueue == nullptr) return;
  // Each item once, in start order, over a copy: a converting one stays in the queue.
  const QList<CPlaylistItem*> items = m_pLiveQueue->Items();
  for (CPlaylistItem* item : items) StopLiveExportPrivate(item, EXPORT_STATUS_CANCELED, 0);
}
