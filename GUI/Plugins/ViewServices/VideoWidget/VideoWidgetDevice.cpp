// VideoWidgetDevice.cpp: device and audio device binding, device changes and release.
#include "AudioOutputMedia.h"
#include "VideoWidget.h"
#include "VideoQualityFields.h"
#include "VideoWidgetDeviceKinds.h"
#include "ZtRender.h"

#include "System/AVPlayer.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/InfoBar.h"
#include "System/MediaWorkspace.h"
#include "System/DeviceAgent.h"
#include "System/DeviceEvents.h"
#include "System/GuiVideoOutputStream.h"
#include "System/MediaEvents.h"
#include "System/MRUList.h"
#include "System/MsgLogger.h"
#include "System/MsgStack.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/VideoQuality.h"
#include "System/ZOIList.h"
#include "System/Utility.h"
#include "System/VideoOutputAgent.h"
#include "System/ZentorrLoader.h"

#include <QCoreApplication>

#include <QDebug>

#include <memory>
#include <string>

using tile_device::IsCamera;
using tile_device::IsDisabledCamera;
using tile_device::IsRecorder;

bool CVideoWidget::ReleaseDevice(bool bRestartSyncPlayback) {
  QMutexLocker lock(&m_deviceMutex);
  {
    QMutexLocker overlay(&m_MutexOverlay);
    GetOverlays()->HideConnectingMsg();
    if (m_bRestoreVWMetaData == 0) GetOverlays()->ClearAlertText();
  }
  if (m_bRestoreVWMetaData == 0) {
    DigitalZoomReset();
    m_VWMenu.ReleaseDevice();
    m_VWExport.ReleaseDevice();
  }
  DestroyPausedPixmap();
  m_ReconfigureUpdatedFlags = 0;
  if (m_pAudioOutputMedia != nullptr) m_pAudioOutputMedia->Stop();
  StopStreaming();
  m_VWMetaData.SetPlaybackMode(false);
  m_VWMetaData.SetConnected(false);
  DropDeviceObject();
  StopSyncPlayback(bRestartSyncPlayback);
  CleanUp();
  if (!GetDestructorFlag()) {
    CDataStore* store = CDataStore::Instance();
    const bool selected = CanBeCurrentMediaWidget() && store->GetCurrentMediaWidget() == this && IsCurrent();
    if (!selected) {
      Highlight(false);
    } else if (GetFrameColorMode() != FRAME_COLOR_MODE_NOT_SELECTED) {
      Highlight(true);
    }
    update();
  }
  m_VWMetaData.SetPauseLiveVideo(0);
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
        // Through the tile's play rules, not the stream's own play: a stream frozen while the tile
        // was hidden plays again only by rejoining its group.
        if (reverse > 0) {
          m_VWMetaData.SetLastPlaySpeed(-reverse);
          {
            QMutexLocker overlay(&m_MutexOverlay);
            GetOverlays()->SetRecordingLabels(CVW_Overlays::REWIND_ICON, -reverse);
          }
          _Reverse(reverse);
        } else {
          const float s = forward == 0 ? 1.0F : forward;
          m_VWMetaData.SetLastPlaySpeed(s);
          {
            QMutexLocker overlay(&m_MutexOverlay);
            GetOverlays()->SetRecordingLabels(CVW_Overlays::PLAYBACK_ICON, s);
          }
          _Play(s, false);
        }
      } else {
        _Play(1.0F, false);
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
bool CVideoWidget::DisconnectDevice() {
  QMutexLocker lock(&m_deviceMutex);
  if (m_pAudioOutputMedia != nullptr) m_pAudioOutputMedia->Stop();
  StopStreaming();
  CleanUp();
  m_VWMetaData.SetConnected(false);
  m_VWMetaData.SetPlaybackMode(false);
  m_VWMetaData.SetPauseLiveVideo(0);
  return true;
}

bool CVideoWidget::RestartDevice() {
  QMutexLocker lock(&m_deviceMutex);
  try {
    DigitalZoomReset();
    const VIDEO_STATE state = GetVideoState();
    m_VWMetaData.SetPauseLiveVideo(0);
    const float lastSpeed = m_VWMetaData.GetLastPlaySpeed();
    m_VWMetaData.SetLastPlaySpeed(1.0F);
    CreatePausedPixmap(false);
    HideRenderSurface();

    if (GetDevice() == nullptr) {
      // The camera the tile could not show is offered again as the tile's device.
      if (m_pConnectFailedDeviceCopy != nullptr) {
        COnlineDeviceObj* copy = m_pConnectFailedDeviceCopy;
        m_pConnectFailedDeviceCopy = nullptr;
        SetNewDevice(copy, false);
        delete copy;
      }
      return false;
    }
    if (!IsConnected() || m_pAVStream.IsEmpty()) return false;

    if (GetPlaybackMode() || IsSyncPlaybackRunning()) {
      CZtAutoRef<StreamParameters> params(GetDevice()->GetStreamParameters(), 0);
      m_VWMetaData.SetIFrameOnly(!PlayFullRate(params.Raw()));
      if (state == VIDEO_STATE_PAUSED) {
        float speed = IsSyncPlaybackRunning() ? GetSyncPlaybackSpeed() : 1.0F;
        if (speed < 0.0F) {
          // The signed field: the tile's reverse paths keep the direction in it.
          m_VWMetaData.SetLastPlaySpeed(speed);
          Reverse(-speed);
        } else {
          if (speed == 0.0F) speed = 1.0F;
          m_VWMetaData.SetLastPlaySpeed(speed);
          {
            QMutexLocker overlay(&m_MutexOverlay);
            GetOverlays()->SetRecordingLabels(CVW_Overlays::PLAYBACK_ICON, speed);
          }
          Play(speed);
        }
      } else {
        m_VWMetaData.SetLastPlaySpeed(lastSpeed);
      }
    } else {
      const bool zoiIndicators = m_VWMetaData.GetShowZoiIndicators();
      if (!isHidden())
        CDataStore::Instance()->GetZOIList()->SetZoiTearOffWindowVisibility(GetDevice()->GetUdn(), this);
      if (m_pAudioOutputMedia != nullptr) m_pAudioOutputMedia->Stop();
      StopStreaming();
      m_VWMetaData.SetShowZoiIndicators(zoiIndicators);
      SetVideoState(state);
      // The device agent outlives the agents released below: the rebuild reuses it.
      m_pDeviceAgent.Clear();
      if (m_pVideoOutAg != nullptr) m_pDeviceAgent.RawPtrAssign(m_pVideoOutAg->GetDeviceAgentPtr(), 1);
      RebuildFromDeviceAgent();
    }

    if (state == VIDEO_STATE_EXP_PAUSED) {
      {
        QMutexLocker overlay(&m_MutexOverlay);
        GetOverlays()->SetRecordingLabels(CVW_Overlays::PAUSE_ICON, 0);
      }
      SetVideoState(VIDEO_STATE_EXP_PAUSED);
    }
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

bool CVideoWidget::dropHasAccess(COnlineDeviceObj* device) {
  if (device == nullptr) return false;
  if (!IsRecorder(device)) return HasLiveVideoAccess(device);
  // A recorder is checked as a camera is, with the recorder's own video-output right; the
  // recorder still enforces the right on its side. Without a login or a device manager the store
  // answers no.
  const QString udn = device->GetUdn();
  const QString type = device->GetDeviceType().section(QLatin1Char(':'), 3, 3);
  if (udn.isEmpty() || type.isEmpty()) return false;
  const QString token =
      QStringLiteral("urn:schemas-varno-com#action#") + type + QStringLiteral("#VideoOutput#Connect");
  return CDataStore::Instance()->CheckAccess(token, QString::fromLatin1(kDeviceUdnAttribute), udn);
}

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

void CVideoWidget::AudioDeviceChanged(COnlineDeviceObj* pAudioDevice) {
  QMutexLocker lock(&m_deviceMutex);
  if (m_pAudioDevice != nullptr) {
    try {
      if (m_pAudioOutputMedia != nullptr) m_pAudioOutputMedia->Stop();
      if (!m_pAVStream.IsEmpty()) m_pAVStream->DisconnectAudioPipeline();
    } catch (...) {
      // The old audio is being unbound anyway.
    }
    delete m_pAudioDevice;
    m_pAudioDevice = nullptr;
  }
  COnlineDeviceObj* device = GetDevice();
  if (pAudioDevice == nullptr || device == nullptr) return;

  if (GetPlaybackMode()) {
    try {
      if (!IsCamera(pAudioDevice)) return;
      CDataStore* store = CDataStore::Instance();
      QMutexLocker listLock(store->GetOnlineListMutex());
      COnlineDeviceObj* recorder = store->FindOnlineDevice(pAudioDevice->GetNVRUdn());
      if (recorder == nullptr) return;
      CZtAutoRef<StreamParameters> videoParams(device->GetStreamParameters(), 0);
      CZtAutoRef<StreamSession> videoSession;
      if (!videoParams.IsEmpty()) videoSession = videoParams->GetStreamSession();
      if (videoSession.IsEmpty()) return;
      Zentorr<DynamicRef<MultiLock>>* object = nullptr;
      ZentorrLoader::LoadClass(StreamParameters::Guid(), &object, 1);
      CZtAutoRef<StreamParameters> audioParams(static_cast<StreamParameters*>(object), 0);
      if (audioParams.IsEmpty()) return;
      CZtAutoRef<StreamSession> audioSession(audioParams->GetStreamSession(), 0);
      if (audioSession.IsEmpty()) return;
      std::string sourceUdn;
      std::string serviceId;
      videoSession->GetSourceURI(sourceUdn, serviceId);
      audioSession->SetStartTime(videoSession->GetStartTime().c_str());
      audioSession->SetEndTime(videoSession->GetEndTime().c_str());
      audioSession->SetSourceURI(pAudioDevice->GetUdn().toUtf8().constData(), serviceId.c_str());
      audioParams->SetStreamSession(audioSession.Raw());
      m_pAudioDevice = recorder->Clone();
      m_pAudioDevice->SetStreamParameters(audioParams.Raw());
    } catch (...) {
      // Recorded audio that cannot be set up leaves the tile without audio.
      delete m_pAudioDevice;
      m_pAudioDevice = nullptr;
      return;
    }
  } else {
    m_pAudioDevice = pAudioDevice->Clone();
  }
  if (m_pAudioOutputMedia != nullptr && m_VWMetaData.IsAudioEnabled() != 0)
    m_pAudioOutputMedia->Init(m_pAudioDevice, this, device,
                              m_pVideoOutAg != nullptr ? m_pVideoOutAg->GetDeviceAgentPtr() : nullptr);
}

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
      StartTakenBackDevice();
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
    // Both names travel: the bound object then shows what the news showed.
    for (const char* attribute : {tile_device::kFriendlyNameAttribute, tile_device::kGivenNameAttribute}) {
      const QString key = QString::fromLatin1(attribute);
      current->AddAttribute(key, d->GetAttribute(key));
    }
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
    StartTakenBackDevice();
  }
}

void CVideoWidget::StartTakenBackDevice() {
  QMutexLocker lock(&m_deviceMutex);
  // Nothing else starts a shown tile that takes its camera back (a tile restored before the device
  // list came, a camera back online): it would stay black until the next layout change.
  if (GetDevice() != nullptr && IsActive() && !QLabel::isHidden()) InitDevice(false);
}

void CVideoWidget::SetCurrent(bool bCurrent) {
  QMutexLocker lock(&m_deviceMutex);
  try {
    IZtMediaWidget::SetCurrent(bCurrent);
    if (CanBeCurrentMediaWidget() && !GetCameraViewerState())
      CDataStore::Instance()->GetMRUList()->UpdateMRUList();
    if (bCurrent) {
      const bool syncPlayback = IsSyncPlaybackRunning();
      if (syncPlayback && GetDevice() == nullptr) {
        CZtAutoRef<IAVSyncGroup> group(_GetSyncGroup(), 0);
        if (!group.IsEmpty() && !group->IsPlaying()) {
          RestoreSyncPlayState();
          return;
        }
      }
      if (m_pAudioOutputMedia != nullptr && m_VWMetaData.IsAudioEnabled() != 0 &&
          HasAudioAccess(m_pAudioDevice) && IsActive()) {
        if (!m_pAVStream.IsEmpty()) {
          // A tile with its audio pipeline plays its audio already, once its audio object holds a
          // device; without the pipeline the audio object starts streaming from the device it
          // holds, or is started for the tile's audio device.
          const bool held = m_pAudioOutputMedia->GetDevice() != nullptr;
          if (m_pAVStream->HasPipelineType(AVPLAYER::AUDIO)) {
            if (!held) InitAudio(nullptr);
          } else if (held) {
            m_pAudioOutputMedia->StartStreaming();
          } else {
            InitAudio(nullptr);
          }
        } else if (!syncPlayback) {
          m_pAudioOutputMedia->Init(m_pAudioDevice, this, GetDevice(),
                                    m_pVideoOutAg != nullptr ? m_pVideoOutAg->GetDeviceAgentPtr() : nullptr);
        }
        if (!m_pAVStream.IsEmpty() || (syncPlayback && GetSyncPlaybackSpeed() == 1.0F && !IsMasterWidget())) {
          m_SetCurrentTimer->setSingleShot(true);
          m_SetCurrentTimer->start(SetCurrentDelayMs());
        }
      }
    } else {
      DigitalZoomReset();
      if (!m_pAVStream.IsEmpty()) {
        m_SetCurrentTimer->stop();
        // The audio follows the current tile: this one's leaves its group, the video stays.
        _UnSync(IsSyncPlaybackRunning() ? 0 : 1);
      }
    }
    RepaintLastFrame();
  } catch (...) {
    // Becoming current or not is only the tile's look and sound; the tile carries on.
  }
}

void CVideoWidget::SetCanBeCurrentMediaWidget(int bCanBe) {
  IZtMediaWidget::SetCanBeCurrentMediaWidget(bCanBe);
  // No tile of this module has a playback control bar: InitVideoPlayback makes none.
  if (CanBeCurrentMediaWidget() && m_pVideoPlaybackControl == nullptr) InitVideoPlayback();
}
void CVideoWidget::AddSlaveWidget(IZtMediaWidget* slave) {
  if (slave != nullptr) IZtMediaWidget::AddSlaveWidget(slave);
}
void CVideoWidget::SetVideoMode(VIDEO_MODE mode) {
  IZtMediaWidget::SetVideoMode(mode);
  InitBackground();
  // CheckMode calls this holding m_MutexOverlay, which is not recursive: the overlays are the GUI
  // thread's anyway.
  GetOverlays()->HideConnectingMsg();
  if (IsConnected()) InitVideoPlayback();
}
void CVideoWidget::SetWaitForVBlank(int bWait) { IZtMediaWidget::SetWaitForVBlank(bWait); }
void CVideoWidget::DeviceOnline(COnlineDeviceObj* /*device*/) {}

void CVideoWidget::DeviceOffline(COnlineDeviceObj* pDevice, bool /*bRemoved*/) {
  QMutexLocker lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  if (device == nullptr || pDevice == nullptr || device->GetUdn() != pDevice->GetUdn()) return;
  // The event carries its own copy of the UDN: the notified object may be gone when it is handled.
  QCoreApplication::postEvent(static_cast<QLabel*>(this),
                              new CDeviceOffline(QString(pDevice->GetUdn()), QString()));
}

void CVideoWidget::DeviceModified(COnlineDeviceObj* pDevice, ZT_MODIFIED_STATE state) {
  QMutexLocker lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  if (device == nullptr || pDevice == nullptr || device->GetUdn() != pDevice->GetUdn()) return;
  if (state == MODIFIED_STATE_DM) {
    if (pDevice->GetDeviceState() == ONLINE) {
      DeviceOnline(pDevice);
    } else {
      DeviceOffline(pDevice, false);
    }
    return;
  }
  QCoreApplication::postEvent(static_cast<QLabel*>(this), new CDeviceModified(pDevice, state));
}

void CVideoWidget::CleanUp() {
  if (m_pOverlayRender != nullptr) {
    m_pOverlayRender->Release(-1);
    m_pOverlayRender = nullptr;
  }
  // A tile the operator paused keeps its last picture on the renderer.
  if (GetVideoState() != VIDEO_STATE_EXP_PAUSED) {
    {
      QMutexLocker<QMutex> render(&m_renderMutex);
      if (m_pRender != nullptr) {
        m_pRender->Release(-1);
        m_pRender = nullptr;
      }
    }
    m_VWDZoom.CleanUp();
  }
  // The agents go with the device: a device bound again queries and connects afresh.
  ReleaseAgents();
  ReleaseStreamControl(m_pNVRStreamAg);
  if (m_pNVRVideoOutAg != nullptr && !m_pPlaybackStream.IsEmpty()) {
    try {
      m_pNVRVideoOutAg->Disconnect(m_pPlaybackStream->GetSessionId().c_str());
    } catch (const CRkException&) {
      // The recorder ends a session nobody refreshes.
    }
  }
  ReleaseVideoOutput(m_pNVRVideoOutAg);
  m_pPlaybackStream.Clear();
  m_pNVRDevice = nullptr;
  m_bSyncSyncPlaybackProgressFlag = false;
}

void CVideoWidget::CleanUpConnectFailedDevice() {
  delete m_pConnectFailedDeviceCopy;
  m_pConnectFailedDeviceCopy = nullptr;
}

void CVideoWidget::ReleaseAgents() {
  ReleaseStreamControl(m_pStreamAg);
  m_VWMenu.ReleaseAgents();
  m_VWPTZHandler.ReleaseAgents();
  if (m_pVideoOutAg != nullptr) {
    {
      QMutexLocker<QMutex> count(&m_VOAgMutex);
      if (m_nVOAgCount > 0) --m_nVOAgCount;
      if (CUtility::GetAppState() == APP_STATES_CLOSING) {
        // The console is closing: the output agents' shared session refresh stops with it. Asked of
        // the output agents' base, which the tile links: the video agent's own class is its plug-in's.
        CZtAutoRef<MediaOutputAgent> service(m_pVideoOutAg->GetAgent(), 0);
        if (!service.IsEmpty()) service->CleanUp();
      }
      m_pVideoOutAg->ClearControlAsync();
      // A reply still on its way belongs to the transaction that ends here: the tile drops it.
      QMutexLocker<QRecursiveMutex> id(&m_asyncIdMutex);
      m_asyncId = ZtMediaEvents::NextTransactionId(m_asyncId);
    }
    ReleaseVideoOutput(m_pVideoOutAg);
  }
  if (m_pSrvVideoOutput != nullptr) {
    reinterpret_cast<IZtPlugin*>(m_pSrvVideoOutput)->Release(-1);
    m_pSrvVideoOutput = nullptr;
  }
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

void CVideoWidget::SetAsFocusVideo(bool bFocus) {
  SetFrameColorMode(bFocus ? FRAME_COLOR_MODE_PTZ : FRAME_COLOR_MODE_SELECTED, false);
}

void* CVideoWidget::GetWorkspaceDataForVW() {
  CMediaWorkspace* workspace = nullptr;
  CWorkspaceData* data = nullptr;
  try {
    CFactory::Instance()->GetPlugin("MediaWorkspace", &workspace);
    if (workspace != nullptr) data = workspace->GetWorkspaceDataForVW(static_cast<QLabel*>(this));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    data = nullptr;
  }
  if (workspace != nullptr) workspace->Release(-1);
  return data;
}

void CVideoWidget::hideStatusBar() {
  LMXInfoBar::close(m_InfoBar);
  m_InfoBar = LMXInfoBar::INVALID_INFO_BAR_ID;
}

void CVideoWidget::ForceUpdateLiveExportDone() {
  // A live export that ended takes the selected colour back even over a higher one.
  SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, true);
}

void CVideoWidget::ResetFrameColor() {
  QMutexLocker lock(&m_deviceMutex);
  QMutexLocker overlay(&m_MutexOverlay);
  if (GetDevice() == nullptr) return;
  if (GetPlaybackMode()) {
    SetFrameColorMode(FRAME_COLOR_MODE_PLAYBACK, false);
    CVW_Overlays::PLAYBACK_ICON_TYPE icon = CVW_Overlays::PLAYBACK_ICON;
    switch (GetVideoState()) {
      case VIDEO_STATE_REVERSE:
        icon = CVW_Overlays::REWIND_ICON;
        break;
      case VIDEO_STATE_FASTFWD:
        icon = CVW_Overlays::FASTFOWARD_ICON;
        break;
      case VIDEO_STATE_EXP_PAUSED:
        icon = CVW_Overlays::PAUSE_ICON;
        break;
      default:
        break;
    }
    GetOverlays()->SetRecordingLabels(icon, m_VWMetaData.GetLastPlaySpeed());
    return;
  }
  if (CanBeCurrentMediaWidget() && CDataStore::Instance()->GetCurrentMediaWidget() == this && IsCurrent() &&
      GetFrameColorMode() != FRAME_COLOR_MODE_NOT_SELECTED)
    SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, false);
}

void CVideoWidget::SetChannelPriority(bool /*bPriority*/) {}

bool CVideoWidget::IsHighPriority() {
  // Boards outside the table have no priority channel.
  if (m_nBoardNumber < 0 || m_nBoardNumber >= 4) return false;
  return m_nChannel == nPriorityChannel[m_nBoardNumber];
}
void CVideoWidget::SetAsPriorityChannel(bool /*bPriority*/) {}

QString CVideoWidget::DeviceDisplayLabel(COnlineDeviceObj* device) {
  return tile_device::FriendlyName(device);
}
