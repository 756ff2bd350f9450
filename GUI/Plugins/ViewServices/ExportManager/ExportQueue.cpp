// ExportQueue.cpp: the export manager's queues: preparing a job's clips from their cameras' stream
// sessions, and the ordered, bounded list.
#include "ExportQueue.h"

#include "ExportManagerCalls.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkThrow.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <QMutexLocker>

namespace {

constexpr const char* kThrower = "Source/ExportQueue";

// Both parts zero stands for "no time given"; ClampExportTimeRange zeroes a time to mark the range
// as void.
bool IsUnset(const CZtTime& t) {
  int seconds = 0;
  int nanoseconds = 0;
  t.GetTimeSecondsNanoseconds(seconds, nanoseconds);
  return seconds == 0 && nanoseconds == 0;
}

// A video start whose fraction of a second has fewer than three digits, padded on the left.
std::string PadFraction(std::string text) {
  // The zeros go in front, so the digits end up as a count of thousandths: "07.45" becomes
  // "07.045" and "07.5" becomes "07.005". A text without a dot, or with three or more digits after
  // it, comes back unchanged.
  const std::string::size_type dot = text.find('.');
  if (dot == std::string::npos) return text;
  const std::string fraction = text.substr(dot + 1);
  if (fraction.size() >= 3) return text;
  return text.substr(0, dot + 1) + std::string(3 - fraction.size(), '0') + fraction;
}

}  // namespace

CExportQueue::~CExportQueue() {
  // The list holds plain pointers, so the items have to be deleted one by one. Each is taken out
  // before its delete, so the list never holds a dead pointer.
  QMutexLocker<QRecursiveMutex> lock(&m_queueMutex);
  while (!m_Playlist.isEmpty()) delete m_Playlist.takeFirst();
}

// A lower limit removes nothing by itself; AddToQueue applies it at the next insertion.
void CExportQueue::SetMaxSize(RK_INT32 maxSize) {
  QMutexLocker<QRecursiveMutex> lock(&m_queueMutex);
  if (maxSize != 0) m_maxSize = maxSize;
}

RK_INT32 CExportQueue::Size() {
  QMutexLocker<QRecursiveMutex> lock(&m_queueMutex);
  return static_cast<RK_INT32>(m_Playlist.size());
}

CPlaylistItem* CExportQueue::FirstItem() {
  QMutexLocker<QRecursiveMutex> lock(&m_queueMutex);
  return m_Playlist.isEmpty() ? nullptr : m_Playlist.first();
}

// The copy lets a caller walk the items while entries are removed from the queue; the items
// themselves still belong to the queue.
QList<CPlaylistItem*> CExportQueue::Items() {
  QMutexLocker<QRecursiveMutex> lock(&m_queueMutex);
  return m_Playlist;
}

// Compares the pointer and never reads through it, so it can be asked about an item that may
// already be deleted, as the live progress handler does.
bool CExportQueue::Contains(CPlaylistItem* item) {
  if (item == nullptr || Size() == 0) return false;
  QMutexLocker<QRecursiveMutex> lock(&m_queueMutex);
  return m_Playlist.contains(item);
}

CPlaylistItem* CExportQueue::FindMsgObject(QObject* pMsgObject) {
  if (pMsgObject == nullptr || Size() == 0) return nullptr;
  QMutexLocker<QRecursiveMutex> lock(&m_queueMutex);
  for (CPlaylistItem* item : m_Playlist)
    if (item != nullptr && item->m_pMsgObject == pMsgObject) return item;
  return nullptr;
}

// Add calls this inside its try block, so a queue without a manager fails there with a log entry
// and false instead of an exception.
CExportManager* CExportQueue::GetExportManager() {
  if (m_pExportManager == nullptr)
    RkThrow<MSG_ERROR_NO_EXPORT_MANAGER_1>(-1, kMsgGUIGen, __LINE__, kThrower, "m_pExportManager");
  return m_pExportManager;
}

bool CExportQueue::ClampExportTimeRange(const CZtTime& exportStartTime, const CZtTime& exportEndTime,
                                        CZtTime& clipStartTime, CZtTime& clipEndTime) {
  // An unset or reversed export range zeroes the clip's start, which skips the cutting below and
  // gives false. Otherwise the overlap remains: export 10 to 20 over clip 5 to 15 gives 10 to 15.
  // Ranges that only touch do not overlap: an export starting at 15 zeroes the clip's start.
  if (IsUnset(exportStartTime) || IsUnset(exportEndTime) || exportStartTime > exportEndTime)
    clipStartTime.SetToZero();
  if (!IsUnset(clipStartTime) && !IsUnset(clipEndTime)) {
    if (exportStartTime > clipStartTime) {
      if (exportStartTime < clipEndTime) {
        clipStartTime = exportStartTime;
      } else {
        clipStartTime.SetToZero();
      }
    }
    // The start is tested again because the step above may have zeroed it. The end is compared
    // with the start already cut: an export from 10 to 10 over a clip from 5 to 15 sets the start
    // to 10, then zeroes the end.
    if (!IsUnset(clipStartTime) && exportEndTime < clipEndTime) {
      if (exportEndTime > clipStartTime) {
        clipEndTime = exportEndTime;
      } else {
        clipEndTime.SetToZero();
      }
    }
  }
  return !IsUnset(clipStartTime) && !IsUnset(clipEndTime);
}

void CExportQueue::CalculateDuration(CExportClips* clip, CZtTime& startTime, CZtTime& endTime) {
  if (clip == nullptr) return;
  // With both media the range spans them: video 10 to 20 and audio 8 to 18 give 8 to 20.
  if (clip->m_bHasVideo && clip->m_bHasAudio) {
    startTime =
        clip->m_audioStartTime < clip->m_videoStartTime ? clip->m_audioStartTime : clip->m_videoStartTime;
    endTime = clip->m_audioEndTime > clip->m_videoEndTime ? clip->m_audioEndTime : clip->m_videoEndTime;
  } else if (clip->m_bHasVideo) {
    startTime = clip->m_videoStartTime;
    endTime = clip->m_videoEndTime;
  } else if (clip->m_bHasAudio) {
    startTime = clip->m_audioStartTime;
    endTime = clip->m_audioEndTime;
  }
}

void CExportQueue::UpdateVideoStreamParameters(CExportClips* clip) { UpdateStreamParameters(clip, true); }
void CExportQueue::UpdateAudioStreamParameters(CExportClips* clip) { UpdateStreamParameters(clip, false); }

// The clip's flag for the medium is cleared early and set again only as the last step, so a return
// in between leaves the medium marked absent and CalculateDuration ignores its old times.
void CExportQueue::UpdateStreamParameters(CExportClips* clip, bool video) {
  if (clip == nullptr) return;
  COnlineDeviceObj* device = clip->GetDevice();
  CZtAutoRef<StreamParameters> params(
      device == nullptr ? nullptr
                        : (video ? device->GetStreamParameters() : device->GetAudioStreamParameters()),
      0);
  (video ? clip->m_bHasVideo : clip->m_bHasAudio) = false;
  if (params.IsEmpty() != 0) return;
  CZtTime start;
  CZtTime end;
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  if (session.IsEmpty() != 0) return;
  const std::string startText = session->GetStartTime();
  start.SetUTC(video ? PadFraction(startText) : startText);
  end.SetUTC(session->GetEndTime());
  if (!ClampExportTimeRange(clip->m_exportStartTime, clip->m_exportEndTime, start, end)) return;
  (video ? clip->m_videoStartTime : clip->m_audioStartTime) = start;
  (video ? clip->m_videoEndTime : clip->m_audioEndTime) = end;
  // The cut range goes back into the session as text, so that the session and the clip hold the
  // same span.
  std::string text;
  start.GetUTC(text);
  session->SetStartTime(text.c_str());
  end.GetUTC(text);
  session->SetEndTime(text.c_str());
  params->SetStreamSession(session.Raw());
  (video ? clip->m_bHasVideo : clip->m_bHasAudio) = true;
}

// A missing service and an exception both count as no; in Add this only leaves the player's size
// out of the total.
bool CExportQueue::IsVarnoFormatWithPlayerSelected(QString strFormat) {
  try {
    CSrvVideoExport* service = exportmanager::GetVideoExport();
    if (service == nullptr) return false;
    CZtAutoRef<CSrvVideoExport> hold(service, 0);
    return service->IsVarnoFormatWithPlayerSelected(strFormat);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// The preparation runs without taking the queue's lock, which AddToQueue holds just for the
// insertion. When false comes back, the item's texts and clips may already be partly rewritten.
bool CExportQueue::Add(CPlaylistItem* item, bool bInitStatus, bool bAddToFront, bool bDeleteRemoved,
                       CPlaylistItem** evicted) {
  if (evicted != nullptr) *evicted = nullptr;
  if (item == nullptr) return false;
  try {
    CExportManager* manager = GetExportManager();
    item->m_queuedTime.GetTimeOfDay();
    CZtTime totalDuration;
    bool first = true;
    RK_UINT64 totalSize = 0;
    for (CExportClips* clip : item->m_clips) {
      if (clip == nullptr) continue;
      // These two calls come first because they set the flags and times that CalculateDuration
      // reads; otherwise values of an earlier preparation would be used.
      UpdateVideoStreamParameters(clip);
      UpdateAudioStreamParameters(clip);
      COnlineDeviceObj* device = clip->GetDevice();
      CZtAutoRef<StreamParameters> audio(device != nullptr ? device->GetAudioStreamParameters() : nullptr, 0);
      CZtAutoRef<StreamParameters> video(device != nullptr ? device->GetStreamParameters() : nullptr, 0);
      CZtTime start;
      CZtTime end;
      CalculateDuration(clip, start, end);
      manager->CreateDurationString(start, end, clip->m_durationText);
      const CZtTime duration = end - start;
      if (first) {
        totalDuration = duration;
        first = false;
      } else {
        totalDuration = totalDuration + duration;
      }
      RK_UINT64 size = 0;
      manager->EstimateFileSize(start, end, video.Raw(), audio.Raw(), size);
      // Without bInitStatus the size texts and the clip status stay as they were, while the
      // durations are still rebuilt.
      if (bInitStatus) manager->BytesToSizeString(size, clip->m_sizeText);
      totalSize += size;
      CUtility::GetCameraFriendlyName(device, clip->m_cameraName);
      if (bInitStatus) clip->m_status = EXPORT_STATUS_WAITING;
      manager->GetExportPluginDisplayName(item->m_exportFormat, item->m_exportFormatDisplayName);
    }
    manager->CreateDurationString(totalDuration, item->m_durationText);
    if (bInitStatus) {
      // The player is counted once per item, however many clips it has.
      if (IsVarnoFormatWithPlayerSelected(item->m_exportFormat)) totalSize += manager->ExportPlayerSize();
      manager->BytesToSizeString(totalSize, item->m_sizeText);
    }
    CPlaylistItem* out = AddToQueue(item, bAddToFront, bDeleteRemoved);
    if (evicted != nullptr) *evicted = out;
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  } catch (...) {
    CMsgLogger::Instance()->LogText(QStringLiteral("An export could not be queued."), 1);
  }
  return false;
}

CPlaylistItem* CExportQueue::AddToQueue(CPlaylistItem* item, bool bAddToFront, bool bDeleteRemoved) {
  QMutexLocker<QRecursiveMutex> lock(&m_queueMutex);
  if (item == nullptr) return nullptr;
  CPlaylistItem* evicted = nullptr;
  // The item pushed out sits at the end opposite the insertion. At most one goes per call: with
  // five items and a limit lowered to three, the list stays at five. Size() locks the mutex a
  // second time here, which works only because it is recursive.
  if (m_maxSize != -1 && Size() >= m_maxSize && !m_Playlist.isEmpty()) {
    evicted = bAddToFront ? m_Playlist.takeLast() : m_Playlist.takeFirst();
    if (bDeleteRemoved) delete evicted;
  }
  if (bAddToFront) {
    m_Playlist.prepend(item);
  } else {
    m_Playlist.append(item);
  }
  // After a deletion asked for, the value only tells that an item went; no caller reads it.
  return evicted;  // NOLINT(clang-analyzer-cplusplus.NewDelete)
}

void CExportQueue::Remove(CPlaylistItem* item) {
  if (item == nullptr) return;
  QMutexLocker<QRecursiveMutex> lock(&m_queueMutex);
  m_Playlist.removeOne(item);
}
