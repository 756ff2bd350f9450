// VideoWidgetDevice.cpp: device and audio device binding, device changes and release.
#include "AudioOutputMedia.h"
#include "VideoWidget.h"
#include "VideoWidgetDeviceKinds.h"

#include "GuiStreamControlAg.h"
#include "GuiVideoOutputAg.h"

#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/DeviceEvents.h"
#include "System/MediaEvents.h"
#include "System/MsgStack.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/ZentorrLoader.h"

#include <QDebug>

#include <memory>
#include <string>

using tile_device::IsCamera;
using tile_device::IsDisabledCamera;
using tile_device::IsRecorder;

bool CVideoWidget::ReleaseDevice(bool /*bForce*/) {
  QMutexLocker lock(&m_deviceMutex);
  {
    QMutexLocker overlay(&m_MutexOverlay);
    GetOverlays()->HideConnectingMsg();
  }
  m_ReconfigureUpdatedFlags = 0;
  if (m_pAudioOutputMedia != nullptr) m_pAudioOutputMedia->Stop();
  StopStreaming();
  m_VWMetaData.SetPlaybackMode(false);
  m_VWMetaData.SetConnected(false);
  // Only the device object goes: the remembered UDN stays for the device's return.
  IZtMediaWidget::SetDevice(nullptr);
  if (CanBeCurrentMediaWidget() && !GetCameraViewerState())
    CDataStore::Instance()->GetMRUList()->UpdateMRUList();
  CleanUp();
  return true;
}

bool CVideoWidget::InitDevice(bool bForce) {
  QMutexLocker lock(&m_deviceMutex);
  if (m_bRestoreVWMetaData == 0) {
    // The signed field: a device switch being completed keeps its direction.
    m_VWMetaData.SetLastPlaySpeed(1.0F);
    DigitalZoomReset();
  }
  InitSyncPlayback();

  const VIDEO_STATE state = GetVideoState();
  const bool shown =
      state == VIDEO_STATE_PAUSED || state == VIDEO_STATE_PLAYING || state == VIDEO_STATE_EXP_PAUSED;
  if (!IsConnected() || !shown) {
    if (GetDevice() == nullptr && !GetUdn().isEmpty()) {
      std::unique_ptr<COnlineDeviceObj> copy;
      {
        CDataStore* store = CDataStore::Instance();
        QMutexLocker listLock(store->GetOnlineListMutex());
        COnlineDeviceObj* online = store->FindOnlineDevice(GetUdn());
        if (online != nullptr) copy.reset(online->Clone());
      }
      if (copy && copy->GetState() == ONLINE && IsCamera(copy.get()) &&
          GetVideoMode() != MODE_PLAYBACK_SYNC) {
        IZtMediaWidget::SetNewDevice(copy.get(), false);
        SetAudioDevice(GetDevice());
      }
    }
    if (GetDevice() != nullptr && IsActive()) {
      CleanUpConnectFailedDevice();
      {
        QMutexLocker overlay(&m_MutexOverlay);
        GetOverlays()->SetConnectingMsg(m_strConnectingMsg, QString());
      }
      m_VWPTZHandler.InitVideoWidgetPTZFlag(GetDevice());
      CanBeCurrentMediaWidget();
      CheckMode();
      SetOverlay();
      InitNetVideo(nullptr);
    } else if (m_pConnectFailedDeviceCopy == nullptr) {
      QMutexLocker overlay(&m_MutexOverlay);
      GetOverlays()->HideConnectingMsg();
    }
    InitAgents();
    InitBackground();
    if (m_pAVStream.IsEmpty() || !m_pAVStream->HasPipelineType(AVPLAYER::AUDIO)) InitAudio(nullptr);
  } else {
    if (state == VIDEO_STATE_EXP_PAUSED) {
      m_VWMetaData.SetLastPlaySpeed(0.0F);
      QMutexLocker overlay(&m_MutexOverlay);
      GetOverlays()->SetRecordingLabels(CVW_Overlays::PLAYBACK_ICON, 0);
    }
    if (!m_pAVStream.IsEmpty() && (bForce || state != VIDEO_STATE_EXP_PAUSED)) {
      if (GetPlaybackMode() || IsSyncPlaybackRunning()) {
        float forward = 1.0F;
        float reverse = 0.0F;
        if (IsSyncPlaybackRunning()) {
          const float speed = GetSyncPlaybackSpeed();
          if (speed < 0) {
            reverse = -speed;
          } else {
            forward = speed;
          }
        }
        QMutexLocker overlay(&m_MutexOverlay);
        if (reverse > 0) {
          m_VWMetaData.SetLastPlaySpeed(-reverse);
          GetOverlays()->SetRecordingLabels(CVW_Overlays::REWIND_ICON, -reverse);
          m_pAVStream->Reverse(reverse);
        } else {
          const float s = forward == 0 ? 1.0F : forward;
          m_VWMetaData.SetLastPlaySpeed(s);
          GetOverlays()->SetRecordingLabels(CVW_Overlays::PLAYBACK_ICON, s);
          m_pAVStream->Play(s);
        }
      } else {
        m_pAVStream->Play(1.0F);
        QMutexLocker overlay(&m_MutexOverlay);
        GetOverlays()->SetRecordingLabels(CVW_Overlays::NONE, 0);
      }
      SetVideoState(VIDEO_STATE_PLAYING);
      SetOverlay();
    } else if (state == VIDEO_STATE_EXP_PAUSED) {
      SetOverlay();
      QMutexLocker overlay(&m_MutexOverlay);
      GetOverlays()->SetRecordingLabels(CVW_Overlays::PAUSE_ICON, 0);
    } else {
      SetOverlay();
    }
    if ((m_pAVStream.IsEmpty() || !m_pAVStream->HasPipelineType(AVPLAYER::AUDIO)) &&
        IsSyncPlaybackConnectAllowed()) {
      InitAudio(nullptr);
    }
  }

  if (GetVideoMode() == MODE_LIVE && m_pSrvVideoOutput == nullptr) CreateSrvVideoOutput();
  m_pDeviceAgent.Clear();
  COnlineDeviceObj* device = GetDevice();
  if (device != nullptr && !IsRecorder(device)) SetUdn(device->GetUdn(), true);
  return true;
}
bool CVideoWidget::DisconnectDevice() { return false; }
bool CVideoWidget::RestartDevice() { return false; }
bool CVideoWidget::dropHasAccess(COnlineDeviceObj* device) { return HasLiveVideoAccess(device); }

void CVideoWidget::SetAudioDevice(COnlineDeviceObj* device) {
  QMutexLocker lock(&m_deviceMutex);
  if (m_pAudioDevice != nullptr) {
    if (m_pAudioOutputMedia != nullptr) m_pAudioOutputMedia->Stop();
    if (!m_pAVStream.IsEmpty()) {
      try {
        m_pAVStream->DisconnectAudioPipeline();
      } catch (const CRkException&) {
        // The audio is being unbound anyway: a pipeline that cannot be taken apart is left to the
        // stream's own end.
      }
    }
    delete m_pAudioDevice;
    m_pAudioDevice = nullptr;
  }
  if (device == nullptr || GetDevice() == nullptr) return;

  CDataStore* store = CDataStore::Instance();
  const bool viaRecorder = IsRecorder(device);
  COnlineDeviceObj* source = device;
  std::string videoServiceId;
  CZtAutoRef<StreamParameters> videoParams(device->GetStreamParameters(), 0);
  CZtAutoRef<StreamSession> videoSession;
  if (!videoParams.IsEmpty()) videoSession = videoParams->GetStreamSession();
  if (viaRecorder) {
    if (videoSession.IsEmpty()) return;
    std::string sourceUdn;
    videoSession->GetSourceURI(sourceUdn, videoServiceId);
    source = store->FindOnlineDevice(QString::fromStdString(sourceUdn));
    if (source == nullptr) return;
  }
  if (!IsCamera(source)) return;

  COnlineDeviceObj* audio = source;
  const QStringList associated = tile_device::AssociatedAudioUdns(source);
  if (!associated.isEmpty()) {
    COnlineDeviceObj* found = store->FindOnlineDevice(associated.first());
    if (found != nullptr) {
      audio = found;
    } else {
      qDebug("Error:  Associated audio was not found");
    }
  }

  if (!viaRecorder) {
    m_pAudioDevice = audio->Clone();
    return;
  }
  COnlineDeviceObj* audioRecorder =
      audio != source && IsCamera(audio) ? store->FindOnlineDevice(audio->GetNVRUdn()) : nullptr;
  if (audioRecorder != nullptr && audioRecorder->GetState() == ONLINE) {
    // The recorded audio of a separate device: a session over the video's time range, in
    // parameters made by the framework's loader as every other stream's.
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ZentorrLoader::LoadClass(StreamParameters::Guid(), &object, 1);
    CZtAutoRef<StreamParameters> audioParams(static_cast<StreamParameters*>(object), 0);
    if (audioParams.IsEmpty()) return;
    CZtAutoRef<StreamSession> audioSession(audioParams->GetStreamSession(), 0);
    if (!audioSession.IsEmpty()) {
      audioSession->SetStartTime(videoSession->GetStartTime().c_str());
      audioSession->SetEndTime(videoSession->GetEndTime().c_str());
      audioSession->SetSourceURI(audio->GetUdn().toUtf8().constData(), videoServiceId.c_str());
      audioParams->SetStreamSession(audioSession.Raw());
    }
    m_pAudioDevice = audioRecorder->Clone();
    m_pAudioDevice->SetStreamParameters(audioParams.Raw());
  } else {
    m_pAudioDevice = device->Clone();
  }
}

void CVideoWidget::AudioDeviceChanged(COnlineDeviceObj* /*device*/) {}

void CVideoWidget::SetNewDevice(COnlineDeviceObj* device, bool bSetOverlays) {
  QMutexLocker lock(&m_deviceMutex);
  // A camera the administrator switched off is never shown, and the operator is not told why.
  if (IsDisabledCamera(device)) return;
  IZtMediaWidget::SetNewDevice(device, false);
  if (!bSetOverlays || device == nullptr) return;
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  if (params.IsEmpty()) return;
  const QString alert = QString::fromUtf8(params->GetAlertText().c_str());
  const QString name = QString::fromUtf8(params->GetDisplayName().c_str());
  QMutexLocker overlay(&m_MutexOverlay);
  if (!alert.isEmpty()) GetOverlays()->SetAlertText(alert);
  if (!name.isEmpty()) GetOverlays()->SetCameraLabel(name);
}

void CVideoWidget::DeviceModifiedHandler(QEvent* e) {
  auto* modified = static_cast<CDeviceModified*>(e);
  COnlineDeviceObj* d = modified != nullptr ? modified->m_pDevice : nullptr;
  if (d == nullptr) return;
  QMutexLocker lock(&m_deviceMutex);
  COnlineDeviceObj* current = GetDevice();
  if (current == nullptr) {
    if (d->GetUdn() == GetUdn() && d->GetState() == ONLINE && dropHasAccess(d) && IsCamera(d)) {
      SetNewDevice(d, false);
    }
    return;
  }
  if (current->GetUdn() != d->GetUdn()) return;
  if (IsDisabledCamera(d)) {
    ReleaseDevice(false);
  } else if (d->GetURLBase() != current->GetURLBase()) {
    SetNewDevice(d, false);
  } else if (tile_device::FriendlyName(d) != tile_device::FriendlyName(current)) {
    const QString name = tile_device::FriendlyName(d);
    current->AddAttribute(QString::fromLatin1(tile_device::kFriendlyNameAttribute), name);
    QMutexLocker overlay(&m_MutexOverlay);
    GetOverlays()->SetCameraLabel(name);
  } else if (m_pAudioOutputMedia != nullptr && !m_pAVStream.IsEmpty()) {
    const bool hasAudioPipeline = m_pAVStream->HasPipelineType(AVPLAYER::AUDIO);
    const bool offersAudio = tile_device::OffersAudioOutput(d);
    if (hasAudioPipeline != offersAudio) SetNewDevice(d, false);
  }
}

void CVideoWidget::UpdateViewsEvent(QEvent* e) {
  auto* message = static_cast<CAppEvent*>(e);
  COnlineDeviceObj* d = message != nullptr ? message->GetDevice() : nullptr;
  if (d == nullptr) return;
  QMutexLocker lock(&m_deviceMutex);
  COnlineDeviceObj* current = GetDevice();
  if (current != nullptr) {
    if (current->GetUdn() == d->GetUdn() && d->GetState() != ONLINE) {
      // A recorder is only ever shown for a playback: it is not brought back by its UDN.
      if (!IsRecorder(current)) SetUdn(current->GetUdn(), true);
      ReleaseDevice(false);
    }
    return;
  }
  if (d->GetUdn() == GetUdn() && d->GetState() == ONLINE && dropHasAccess(d) && IsCamera(d)) {
    SetNewDevice(d, false);
    // The current tile's work (audio, menus) follows the device back.
    if (IsCurrent()) SetCurrent(true);
  }
}

void CVideoWidget::SetCurrent(bool bCurrent) { IZtMediaWidget::SetCurrent(bCurrent); }
void CVideoWidget::SetCanBeCurrentMediaWidget(int bCanBe) {
  IZtMediaWidget::SetCanBeCurrentMediaWidget(bCanBe);
}
void CVideoWidget::AddSlaveWidget(IZtMediaWidget* slave) { IZtMediaWidget::AddSlaveWidget(slave); }
void CVideoWidget::SetVideoMode(VIDEO_MODE mode) { IZtMediaWidget::SetVideoMode(mode); }
void CVideoWidget::SetWaitForVBlank(int bWait) { IZtMediaWidget::SetWaitForVBlank(bWait); }
void CVideoWidget::DeviceOnline(COnlineDeviceObj* /*device*/) {}
void CVideoWidget::DeviceOffline(COnlineDeviceObj* /*device*/, bool /*bRemoved*/) {}
void CVideoWidget::DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) {}
void CVideoWidget::CleanUp() {
  // The agents go with the device: a device bound again queries and connects afresh.
  ReleaseAgents();
}

void CVideoWidget::CleanUpConnectFailedDevice() {
  delete m_pConnectFailedDeviceCopy;
  m_pConnectFailedDeviceCopy = nullptr;
}

void CVideoWidget::ReleaseAgents() {
  if (m_pStreamAg != nullptr) {
    m_pStreamAg->Release(-1);
    m_pStreamAg = nullptr;
  }
  if (m_pVideoOutAg == nullptr) return;
  {
    QMutexLocker<QMutex> count(&m_VOAgMutex);
    if (m_nVOAgCount > 0) --m_nVOAgCount;
    m_pVideoOutAg->ClearControlAsync();
    // A reply still on its way belongs to the transaction that ends here: the tile drops it.
    QMutexLocker<QRecursiveMutex> id(&m_asyncIdMutex);
    m_asyncId = ZtMediaEvents::NextTransactionId(m_asyncId);
  }
  m_pVideoOutAg->Release(-1);
  m_pVideoOutAg = nullptr;
}

void CVideoWidget::CheckMode() {
  QMutexLocker lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  if (device == nullptr) return;
  QMutexLocker overlay(&m_MutexOverlay);
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  const std::string start = params.IsEmpty() ? std::string() : params->GetStartTime();
  if (IsSyncPlaybackRunning()) return;
  const bool playback = !start.empty() && start != "NOW";
  m_VWMetaData.SetPlaybackMode(playback);
  SetVideoMode(playback ? MODE_PLAYBACK : MODE_LIVE);
}

void CVideoWidget::SetAsFocusVideo(bool /*bFocus*/) {}
void CVideoWidget::ResetFrameColor() {}
void CVideoWidget::SetChannelPriority(bool /*bPriority*/) {}
bool CVideoWidget::IsHighPriority() { return false; }
void CVideoWidget::SetAsPriorityChannel(bool /*bPriority*/) {}

QString CVideoWidget::DeviceDisplayLabel(COnlineDeviceObj* device) {
  return tile_device::FriendlyName(device);
}
