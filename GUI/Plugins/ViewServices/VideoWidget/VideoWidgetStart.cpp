// VideoWidgetStart.cpp: from a bound camera to flowing video: the stream chosen from the camera's
// catalog, the granted stream adopted, the stream started, and the stored stream kept in step
// with what the pipeline reports.
#include "AudioOutputMedia.h"
#include "VidOutEvents.h"
#include "VideoWidget.h"
#include "VideoQualityFields.h"
#include "VideoWidgetDeviceKinds.h"

#include "System/AVPlayerEvents.h"
#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/Utility.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QCursor>
#include <QDataStream>
#include <QTimer>

#include <cmath>
#include <string>

using tile_device::IsRecorder;

namespace {

// The delay before a reported change of the stream is applied, so that a burst of reports is
// applied once.
constexpr int kReconfigureDelayMs = 150;
// The reported height of 1080-line streams coded in 16-line blocks.
constexpr RK_UINT32 kCodedFullHdHeight = 1088;
constexpr RK_UINT32 kFullHdHeight = 1080;
// What the recorded flags say was changed.
constexpr RK_UINT16 kChangedSize = 0x03;
constexpr RK_UINT16 kChangedFormat = 0x04;
constexpr RK_UINT16 kChangedBitRate = 0x20;
// The fallback's I-frame setting of a high stream: one I-frame every 4 seconds.
constexpr unsigned kFallbackSecondsPerIFrame = 4;

/// One preferred quality as the tile reads it.
struct Preference {
  QString format;
  double maxFrameRate;
  unsigned maxWidth;
  unsigned maxHeight;
  int maxVideoSize;  // -1: any
  int iFrameMode;    // 0: all frames
  unsigned secondsPerIFrame;
};

Preference Read(const CZtVideoQuality& q) {
  return Preference{q.GetFormat(),
                    static_cast<double>(VideoTileQuality::MaxFrameRate(q)),
                    static_cast<unsigned>(VideoTileQuality::MaxWidth(q)),
                    static_cast<unsigned>(VideoTileQuality::MaxHeight(q)),
                    VideoTileQuality::MaxSizeCode(q),
                    VideoTileQuality::IFrameMode(q),
                    static_cast<unsigned>(VideoTileQuality::SecsPerIFrame(q))};
}

/// Whether the stream's quality fits the preference; the size-code limit only where asked.
bool Fits(const Preference& p, VideoQuality* q, bool checkSizeCode) {
  if (QString::fromStdString(q->GetMediaFormat()) != p.format) return false;
  if (q->GetFrameRate() > p.maxFrameRate) return false;
  if (q->GetResolutionWidth() > p.maxWidth || q->GetResolutionHeight() > p.maxHeight) return false;
  return !checkSizeCode || p.maxVideoSize == -1 || static_cast<int>(q->GetVideoSize()) <= p.maxVideoSize;
}

void SetSessionIFrameOnly(StreamParameters* stream, int mode, unsigned seconds) {
  CZtAutoRef<StreamSession> session(stream->GetStreamSession(), 0);
  if (!session.IsEmpty()) session->SetIFrameOnly(mode, seconds);
}

QString MediaFormat(StreamParameters* stream) {
  if (stream == nullptr) return QString();
  CZtAutoRef<VideoQuality> quality(stream->GetVideoQuality(), 0);
  return quality.IsEmpty() ? QString() : QString::fromStdString(quality->GetMediaFormat());
}

}  // namespace

bool CVideoWidget::IsCurrentTransaction(RK_UINT32 transactionId) {
  QMutexLocker lock(&m_asyncIdMutex);
  return transactionId == m_asyncId;
}

void CVideoWidget::VideoQueryCallback(QEvent* e) {
  // The event holds the catalog's reference and gives it back when it is deleted: every return
  // below releases it.
  auto* reply = static_cast<CVidOutQuery*>(e);
  QMutexLocker lock(&m_deviceMutex);
  if (!IsCurrentTransaction(reply->m_transactionId) || IsConnected()) return;
  COnlineDeviceObj* device = GetDevice();
  StreamCatalog* catalog = reply->m_pCatalog;
  if (device == nullptr || catalog == nullptr) return;
  try {
    const unsigned entries = catalog->GetNumberOfEntries();
    if (entries == 0) {
      ReleaseDevice(false);
      GetOverlays()->SetConnectingMsg(m_strConnectFailedMsg, QString());
      return;
    }
    StreamParameters* raw = nullptr;
    catalog->GetEntry(0, &raw);
    CZtAutoRef<StreamParameters> high(raw, 0);
    CZtAutoRef<StreamParameters> low;
    if (entries >= 2) {
      raw = nullptr;
      catalog->GetEntry(1, &raw);
      low = raw;
    }

    // The first preference the stream fits sets its I-frame setting and makes it the device's.
    auto choose = [this, device](StreamParameters* stream) {
      if (stream == nullptr) return false;
      CZtAutoRef<VideoQuality> quality(stream->GetVideoQuality(), 0);
      if (quality.IsEmpty()) return false;
      for (int i = 0; GetPrefVideoQualityAt(i) != nullptr; ++i) {
        const Preference p = Read(*GetPrefVideoQualityAt(i));
        if (!Fits(p, quality.Raw(), true)) continue;
        SetSessionIFrameOnly(stream, p.iFrameMode, p.secondsPerIFrame);
        m_VWMetaData.SetIFrameOnly(p.iFrameMode != 0);
        device->SetStreamParameters(stream);
        return true;
      }
      return false;
    };

    bool chosen = choose(high.Raw());
    CZtAutoRef<StreamParameters> stored(device->GetStreamParameters(), 0);
    if (stored.IsEmpty() || !chosen) chosen = choose(low.Raw()) || chosen;

    if (!chosen) {
      // A tile that may be current shows what the operator asked for, unless the camera cannot be
      // configured to it (no stream configuration, and not the model that always can).
      const bool fallbackAllowed =
          !CanBeCurrentMediaWidget() ||
          (!tile_device::OffersService(device, tile_device::kStreamConfigurationService) &&
           tile_device::ModelName(device) != QLatin1String("GDA3100"));
      if (fallbackAllowed) {
        const QString lowFormat = MediaFormat(low.Raw());
        CZtAutoRef<VideoQuality> highQuality;
        if (!high.IsEmpty()) highQuality = high->GetVideoQuality();
        if (!low.IsEmpty() && !lowFormat.isEmpty() && lowFormat != QLatin1String("JPEG")) {
          SetSessionIFrameOnly(low.Raw(), 1, 0);
          m_VWMetaData.SetIFrameOnly(true);
          device->SetStreamParameters(low.Raw());
          chosen = true;
        } else if (!highQuality.IsEmpty()) {
          SetSessionIFrameOnly(high.Raw(), 1, kFallbackSecondsPerIFrame);
          m_VWMetaData.SetIFrameOnly(true);
          device->SetStreamParameters(high.Raw());
          chosen = true;
        }
      }
    }

    if (chosen) {
      ConnectToDevice();
      return;
    }
    // Kept so that the operator can still be offered the camera the tile could not show.
    CleanUpConnectFailedDevice();
    m_pConnectFailedDeviceCopy = device->Clone();
    ReleaseDevice(false);
    GetOverlays()->SetConnectingMsg(m_strConnectStreamToLargeMsg, m_strConnectStreamToLargeBriefMsg);
  } catch (const CRkException& ex) {
    ReleaseDevice(false);
    GetOverlays()->SetConnectingMsg(m_strConnectFailedMsg, QString());
    CMsgLogger::Instance()->LogException(ex, 1);
  }
}

void CVideoWidget::VideoConnectCallback(QEvent* e) {
  auto* reply = static_cast<CVidOutConnect*>(e);
  QMutexLocker lock(&m_deviceMutex);
  // One override cursor replaces the one before, so that the stack stays one deep however often
  // the tile connects.
  QApplication::restoreOverrideCursor();
  QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));

  if (!IsCurrentTransaction(reply->m_transactionId) || IsConnected()) return;
  COnlineDeviceObj* device = GetDevice();
  StreamParameters* granted = reply->m_pStreamParams;
  if (device == nullptr || granted == nullptr) return;

  CZtAutoRef<VideoQuality> quality(granted->GetVideoQuality(), 0);
  if (!quality.IsEmpty()) {
    for (int i = 0; GetPrefVideoQualityAt(i) != nullptr; ++i) {
      const Preference p = Read(*GetPrefVideoQualityAt(i));
      if (!Fits(p, quality.Raw(), false)) continue;
      SetSessionIFrameOnly(granted, p.iFrameMode, p.secondsPerIFrame);
      m_VWMetaData.SetIFrameOnly(p.iFrameMode != 0);
      break;
    }
    // The tile's device object may be a copy: the store's own object learns the grant too.
    CDataStore* store = CDataStore::Instance();
    QMutexLocker listLock(store->GetOnlineListMutex());
    COnlineDeviceObj* online = store->FindOnlineDevice(device->GetUdn());
    if (online != nullptr && online != device) online->SetStreamParameters(granted);
  }
  device->SetStreamParameters(granted);

  {
    QMutexLocker overlay(&m_MutexOverlay);
    GetOverlays()->SetRecordingLabels(CVW_Overlays::NONE, 0);
  }
  StartStreaming(true);
  // Under load only the operator's own tile decodes every frame.
  if (!IsCurrent() && !m_pAVStream.IsEmpty() && CUtility::CheckIsCpuPerformanceHigh())
    SetAvStreamIFrameOnly(true);
  InitVideoPlayback();
  StartSyncPlaybackStream();
  CDataStore::Instance()->GetMRUList()->UpdateMRUList();
}

bool CVideoWidget::StartStreaming(bool bRestore) {
  QMutexLocker streamingLock(&m_startStreamingMutex);
  QMutexLocker lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  bool allowed = false;
  STREAM_TYPE kind = kStreamLive;
  if (device != nullptr) {
    if (IsRecorder(device)) {
      allowed = HasSearchPlaybackAccess(device);
      kind = kStreamRecorded;
      if (m_VWWorkspaceHandler.HitMaxStreamCount(kStreamRecorded) && GetWorkspaceDataForVW() != nullptr) {
        CleanUpPartialConnect(1);
        return false;
      }
    } else {
      allowed = HasLiveVideoAccess(device);
    }
  }

  bool started = false;
  try {
    CheckMode();
    if (!allowed) {
      QMutexLocker overlay(&m_MutexOverlay);
      GetOverlays()->HideConnectingMsg();
      return false;
    }
    if (m_pVideoOutAg != nullptr && m_pStreamAg != nullptr && device != nullptr && !IsConnected()) {
      if (!_CreateAVStream()) {
        FailStreamStart();
        return false;
      }
      {
        QMutexLocker frameTimeLock(&m_frameTimeMutex);
        m_frameTimeUTC = QDateTime();
      }
      m_VWMetaData.SetConnected(true);
      SetOverlay();
      if (m_ReconnectTimer != nullptr && m_ReconnectTimer->isActive()) m_ReconnectTimer->stop();
      StartZones();
      started = true;
      // Counted as soon as it exists, on every path below, since StopStreaming uncounts every
      // stream it ends.
      m_VWWorkspaceHandler.IncStreamCount(kind);
      if (GetVideoState() == VIDEO_STATE_EXP_PAUSED) {
        // The operator paused this tile: it comes back paused.
        if (!m_pAVStream.IsEmpty()) m_pAVStream->Pause(0);
        QMutexLocker overlay(&m_MutexOverlay);
        GetOverlays()->SetRecordingLabels(CVW_Overlays::PAUSE_ICON, 0);
        GetOverlays()->HideConnectingMsg();
        return true;
      }
      m_lastFrameTime = TIME_INFO{0, 0, 0, 0};
      if (m_bRestoreVWMetaData != 0) {
        m_VWMetaData = m_VWMetaDataBackup;
        SetShowAnalytics(m_VWMetaData.GetShowAnalytics());
        SetShowMotion(m_VWMetaData.GetShowMotion());
        // The signed field: a device switch completed in reverse play resumes in reverse.
        const float s = m_VWMetaData.GetLastPlaySpeed();
        QMutexLocker overlay(&m_MutexOverlay);
        if (s >= 0) {
          if (!m_pAVStream.IsEmpty()) m_pAVStream->Play(s);
          SetVideoState(VIDEO_STATE_PLAYING);
          if (s == 1.0F) {
            GetOverlays()->SetRecordingLabels(CVW_Overlays::NONE, 0);
          } else {
            GetOverlays()->SetRecordingLabels(CVW_Overlays::FASTFOWARD_ICON, s);
          }
        } else {
          if (!m_pAVStream.IsEmpty()) m_pAVStream->Reverse(std::fabs(s));
          SetVideoState(VIDEO_STATE_PLAYING);
          GetOverlays()->SetRecordingLabels(CVW_Overlays::REWIND_ICON, s);
        }
        m_bRestoreVWMetaData = 0;
      } else if (bRestore && !IsSyncPlaybackRunning()) {
        // Resume where the stream was when its I-frame setting changed.
        const TIME_INFO saved = m_VWMetaData.GetLastFrameTimeAfterIFrameOnlyChg();
        const float savedSpeed = m_VWMetaData.GetLastPlaySpeedAfterIFrameOnlyChg();
        const TIME_INFO* start = nullptr;
        if (saved.time != 0) {
          m_lastFrameTime = saved;
          m_lastFrameTime.time += savedSpeed < 0 ? -1 : 1;
          const TIME_INFO none{0, 0, 0, 0};
          m_VWMetaData.SetLastFrameTimeAfterIFrameOnlyChg(&none);
          start = &m_lastFrameTime;
        }
        m_VWMetaData.SetLastPlaySpeedAfterIFrameOnlyChg(1.0F);
        if (savedSpeed < 0) {
          if (!m_pAVStream.IsEmpty()) m_pAVStream->Reverse(std::fabs(savedSpeed), 0, start);
        } else {
          if (!m_pAVStream.IsEmpty()) m_pAVStream->Play(1.0F, 0, start);
          SetVideoState(VIDEO_STATE_PLAYING);
          m_VWMetaData.SetLastPlaySpeed(1.0F);
          QMutexLocker overlay(&m_MutexOverlay);
          GetOverlays()->SetRecordingLabels(CVW_Overlays::NONE, 0);
        }
      }
    }
  } catch (const CRkException& ex) {
    CMsgLogger::Instance()->LogException(ex, 1);
  }
  QMutexLocker overlay(&m_MutexOverlay);
  GetOverlays()->HideConnectingMsg();
  return started;
}

void CVideoWidget::FailStreamStart() {
  QMutexLocker streamingLock(&m_startStreamingMutex);
  QMutexLocker lock(&m_deviceMutex);
  // A stream the player half made was never counted in the workspace: it goes without the
  // teardown of a running one.
  if (!m_pAVStream.IsEmpty()) {
    try {
      m_pAVStream->Stop();
    } catch (...) {
      // Its last reference ends it anyway.
    }
    m_pAVStream.Clear();
  }
  // As a failed connect: the device and the agents go, and a device bound later starts afresh.
  ReleaseDevice(false);
  QMutexLocker overlay(&m_MutexOverlay);
  GetOverlays()->SetConnectingMsg(m_strConnectFailedMsg, QString());
}

bool CVideoWidget::ApplyPreferredIFrameOnly() {
  QMutexLocker lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  if (device == nullptr || m_pVideoOutAg == nullptr) return false;
  if (!GetPlaybackMode() && !IsSyncPlaybackRunning()) return false;
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  if (params.IsEmpty()) return false;
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  if (session.IsEmpty()) return false;
  const int previous = session->GetIFrameOnly();
  bool changed = false;
  bool matched = false;
  CZtAutoRef<VideoQuality> quality(params->GetVideoQuality(), 0);
  for (int i = 0; !quality.IsEmpty() && GetPrefVideoQualityAt(i) != nullptr; ++i) {
    const Preference p = Read(*GetPrefVideoQualityAt(i));
    if (!Fits(p, quality.Raw(), false)) continue;
    session->SetIFrameOnly(p.iFrameMode, p.secondsPerIFrame);
    changed = p.iFrameMode != previous;
    matched = true;
    break;
  }
  if (!matched) {
    session->SetIFrameOnly(1, 0);
    changed = previous != 1;
  }
  device->SetStreamParameters(params.Raw());
  return changed;
}

void CVideoWidget::SetIFrameOnlyFlag() { ApplyPreferredIFrameOnly(); }

void CVideoWidget::SetOverlay() {
  QMutexLocker lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  QMutexLocker overlay(&m_MutexOverlay);
  CVW_Overlays* labels = GetOverlays();
  if (device == nullptr) {
    labels->SetCameraLabel(QString());
    labels->SetDateTimeLabel(QString());
    labels->SetRecordingLabels(CVW_Overlays::NONE, 0);
    labels->ClearAlertText();
    return;
  }
  const bool playback = GetPlaybackMode() || IsSyncPlaybackRunning() ||
                        (GetVideoMode() == MODE_PLAYBACK_SYNC && IsRecorder(device));
  if (playback) {
    m_VWMetaData.SetFrameColorMode(FRAME_COLOR_MODE_PLAYBACK, false);
    labels->SetRecordingLabels(CVW_Overlays::PLAYBACK_ICON, 0);
    CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
    labels->SetCameraLabel(params.IsEmpty() ? QString() : CUtility::GetCameraFriendlyName(params.Raw()));
  } else {
    labels->SetCameraLabel(DeviceDisplayLabel(device));
    if (!m_pausedPixmap.isNull() && !m_strPauseFrameTime.isEmpty())
      labels->SetDateTimeLabel(m_strPauseFrameTime);
  }
}

bool CVideoWidget::SwitchToPlayback(bool bRestore) {
  QMutexLocker lock(&m_deviceMutex);
  if (m_pPlaybackStream.IsEmpty() || m_pNVRVideoOutAg == nullptr || m_pNVRStreamAg == nullptr ||
      m_pNVRDevice == nullptr) {
    return false;
  }
  COnlineDeviceObj* current = GetDevice();
  COnlineDeviceObj* previous = current != nullptr ? current->Clone() : nullptr;
  const bool wasConnected = IsConnected();
  m_VWMetaData.SetConnected(false);

  // The recorder's object as its stream would carry it: written out and read back whole.
  COnlineDeviceObj* recorder = CreateDeviceObjOfClass(m_pNVRDevice->GetClassName());
  bool copied = false;
  if (recorder != nullptr) {
    QByteArray bytes;
    {
      QDataStream out(&bytes, QIODevice::WriteOnly);
      out.setVersion(QDataStream::Qt_4_6);
      m_pNVRDevice->WriteStateToStream(out);
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_6);
    copied = recorder->ReadStateFromStream(in);
  }
  if (copied) {
    recorder->SetStreamParameters(m_pPlaybackStream.Raw());
    IZtMediaWidget::SetNewDevice(recorder, false);
    CheckMode();
  }
  delete recorder;
  recorder = nullptr;

  if (copied && GetPlaybackMode()) {
    if (IsCurrent() && m_pAudioOutputMedia != nullptr) m_pAudioOutputMedia->Stop();
    StopStreaming();
    ReleaseAgents();
    m_pVideoOutAg = m_pNVRVideoOutAg;
    m_pStreamAg = m_pNVRStreamAg;
    m_pNVRVideoOutAg = nullptr;
    m_pNVRStreamAg = nullptr;
    delete previous;
    SetOverlay();
    SetAudioDevice(GetDevice());
    if (m_VWMetaData.GetLastPlaySpeed() == 1.0F) InitAudio(nullptr);
    StartStreaming(bRestore);
    InitVideoPlayback();
    return true;
  }

  // Not a playback after all: the camera comes back as it was.
  IZtMediaWidget::SetNewDevice(previous, false);
  delete previous;
  m_VWMetaData.SetConnected(wasConnected);
  if (m_pVideoPlaybackControl == nullptr) InitVideoPlayback();
  return false;
}

void CVideoWidget::_ReconfigureAVStream(GUIMPFStreamInfoUpdate* u) {
  if (u == nullptr) return;
  QMutexLocker lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  if (m_pAVStream.IsEmpty() || device == nullptr) return;
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  if (params.IsEmpty()) return;
  CZtAutoRef<VideoQuality> quality(params->GetVideoQuality(), 0);
  if (quality.IsEmpty()) return;

  const RK_UINT16 before = m_ReconfigureUpdatedFlags;
  const RK_UINT16 flags = u->_flags;
  const RK_UINT32 width = u->_frameWidth;
  const RK_UINT32 height = u->_frameHeight == kCodedFullHdHeight ? kFullHdHeight : u->_frameHeight;

  if (((flags & GUIMPFStreamInfoUpdate::kWidth) != 0 && quality->GetResolutionWidth() != width) ||
      ((flags & GUIMPFStreamInfoUpdate::kHeight) != 0 && quality->GetResolutionHeight() != height)) {
    bool named = false;
    for (int code = VIDEO::_QCIF; code <= VIDEO::_D1 && !named; ++code) {
      for (int tv = VIDEO::NTSC; tv <= VIDEO::PAL && !named; ++tv) {
        if (static_cast<RK_UINT32>(VIDEO::VideoFormatSize[tv][code][0]) == width &&
            static_cast<RK_UINT32>(VIDEO::VideoFormatSize[tv][code][1]) == height) {
          quality->SetTVFormat(static_cast<VIDEO::TV_FORMAT>(tv));
          quality->SetVideoSize(static_cast<VIDEO::VIDEO_SIZE>(code));
          named = true;
        }
      }
    }
    // A size the table does not name is stored as it is: the quality keeps
    // its size code.
    if (!named) quality->SetCustomResolution(width, height);
    m_ReconfigureUpdatedFlags |= kChangedSize;
  }
  if ((flags & GUIMPFStreamInfoUpdate::kFormat) != 0 &&
      QString::fromStdString(quality->GetMediaFormat()) != u->_frameFormat) {
    quality->SetMediaFormat(u->_frameFormat.toUtf8().constData());
    m_ReconfigureUpdatedFlags |= kChangedFormat;
  }
  if ((flags & GUIMPFStreamInfoUpdate::kFrameRate) != 0 && u->_frameRate != 0 &&
      u->_frameRate != quality->GetFrameRate()) {
    quality->SetFrameRate(u->_frameRate);
  }
  if ((flags & GUIMPFStreamInfoUpdate::kPlayoutFrameRate) != 0 && u->_playoutFrameRate != 0) {
    CZtAutoRef<IAVStreamParams> streamParams(m_pAVStream->GetAVStreamParams(), 0);
    if (!streamParams.IsEmpty() && streamParams->GetPlayoutFrameRate() != u->_playoutFrameRate) {
      double rate = u->_playoutFrameRate;
      streamParams->SetPlayoutFrameRate(rate);
    }
  }
  if ((flags & GUIMPFStreamInfoUpdate::kBitRate) != 0 && u->_bitRate != 0 &&
      u->_bitRate != quality->GetBitRate()) {
    // These models report their rate with its overhead: four fifths of it is the video's.
    const QString model = CUtility::GetCameraModelNum(params.Raw()).left(3);
    const bool overhead = model == QLatin1String("TQM") || model == QLatin1String("TQN");
    quality->SetBitRate(overhead ? u->_bitRate * 4 / 5 : u->_bitRate);
    m_ReconfigureUpdatedFlags |= kChangedBitRate;
  }
  device->SetStreamParameters(params.Raw());

  if (m_ReconfigureUpdatedFlags == 0 || m_ReconfigureUpdatedFlags == before) return;
  if (!ApplyPreferredIFrameOnly()) {
    m_ReconfigureTimer->setSingleShot(true);
    m_ReconfigureTimer->start(kReconfigureDelayMs);
    return;
  }
  // A changed I-frame setting needs a new connection: the tile reconnects to the store's object
  // of its device at once, resuming where it was.
  m_ReconfigureTimer->stop();
  m_ReconfigureUpdatedFlags = 0;
  if (m_pVideoOutAg == nullptr) return;
  m_bUpdatingIFrameOnlyFlag = 1;
  m_VWMetaData.SetLastPlaySpeedAfterIFrameOnlyChg(m_VWMetaData.GetLastPlaySpeed());
  m_VWMetaData.SetLastFrameTimeAfterIFrameOnlyChg(&m_lastFrameTime);
  COnlineDeviceObj* copy = nullptr;
  {
    CDataStore* store = CDataStore::Instance();
    QMutexLocker listLock(store->GetOnlineListMutex());
    COnlineDeviceObj* online = store->FindOnlineDevice(device->GetUdn());
    if (online != nullptr) copy = online->Clone();
  }
  if (copy != nullptr) SetNewDevice(copy, false);
  delete copy;
  m_bUpdatingIFrameOnlyFlag = 0;
}
