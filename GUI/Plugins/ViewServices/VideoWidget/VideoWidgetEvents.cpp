// VideoWidgetEvents.cpp: the tile's posted-event dispatch. Everything that reaches a tile from
// other threads, plug-ins and the player comes through customEvent on the GUI thread.
#include "VideoWidget.h"
#include "VideoWidgetDeviceKinds.h"

#include "AudioOutputMedia.h"
#include "VideoWidgetMessages.h"
#include "ZtRender.h"

#include "System/GuiVideoOutputStream.h"

#include "System/AVPlayerEvents.h"
#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/Factory.h"
#include "System/MediaEvents.h"
#include "System/MsgStack.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"

#include <QTimer>

#include <iostream>

namespace {

// Takes the events posted to the tile and turns them into changes of device, stream, labels and
// picture. customEvent offers each event to the companions, then DispatchOwnEvent picks one branch
// by type number and casts the event to the class that goes with it. The handlers share the
// device, the remembered UDN, the reconnect timer and the last frame time. An offline event
// releases the device but can leave its UDN behind, and a later device list update uses that UDN
// to take the device back. Handlers that replace or release the device under m_deviceMutex rely on
// it being recursive.
constexpr int kKeyPress = 6;
constexpr int kOverlayRenderer = 1889;
constexpr int kVidOutQuery = 1900;
constexpr int kVidOutConnect = 1901;
constexpr int kPlaybackSpeedChanged = 1939;
// These two are message ids compared with CAppEvent::GetMessageId, not event types, so they may
// not be used as case labels in DispatchOwnEvent.
constexpr int kMsgUpdateViews = 1003;
constexpr int kMsgReleaseDevice = 1004;

}  // namespace

void CVideoWidget::customEvent(QEvent* e) {
  // While the program is not reported as running, the event is dropped before a companion or the
  // device is touched.
  if (!CUtility::IsRunning()) return;
  try {
    // The companions see every event first; the tile's own table follows whatever they did.
    m_VWPTZHandler.customEventHandler(e);
    GetOverlays()->customEventHandler(e);
    m_VWExport.HandleEvent(e);
    DispatchOwnEvent(e);
  } catch (...) {
    // Qt does not support exceptions that leave an event handler, so they end here. A throw in a
    // companion also skips the steps after it, DispatchOwnEvent included, for that one event.
    std::cout << "CVideoWidget::customEvent() caught exception" << std::endl;
  }
}

// The type number alone decides the static_cast, with no run-time check: a new event class needs a
// number of its own, or a handler reads the wrong object. Types without a case are ignored.
void CVideoWidget::DispatchOwnEvent(QEvent* e) {
  const int type = static_cast<int>(e->type());
  switch (type) {
    case kKeyPress:
      HandleKeyPressEvent(e);
      break;
    case kOverlayRenderer:
      if (IZtRender* renderer = CreateRendererForOverlays()) {
        renderer->customEvent(e);
        // Gives up the reference that CreateRendererForOverlays handed out for this one event.
        renderer->Release(-1);
      }
      break;
    case ZtDeviceEvent::kDeviceOffline:
      OnDeviceOfflineEvent(static_cast<CDeviceOffline*>(e));
      break;
    case kVidOutQuery:
      VideoQueryCallback(e);
      break;
    case kVidOutConnect:
      VideoConnectCallback(e);
      break;
    case ZtGuiEvent::kJogShuttle:
      // Offers the event to the digital zoom first, under the device lock.
      KBOneAxisHandler(e);
      break;
    case ZtGuiEvent::kJoystick: {
      // The zoom is given the device pointer, so the lock is held through the call and the device
      // cannot be released by another thread that takes it meanwhile.
      QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
      m_VWDZoom.HandleEvent(e, GetDevice());
      break;
    }
    case ZtDeviceEvent::kDeviceModified:
      DeviceModifiedHandler(e);
      break;
    case ZtGuiEvent::kActionFailed:
      OnActionFailedEvent(static_cast<CActionFailed*>(e));
      break;
    case kPlaybackSpeedChanged:
      PlaybackSpeedChangeEvent(e);
      break;
    case ZtGuiEvent::kDeviceListUpdated:
      OnDeviceListUpdatedEvent(static_cast<CDeviceListUpdated*>(e));
      break;
    case ZtGuiEvent::kRemoteUiMonitor:
      HandleRemoteUIMonitorEvent(e);
      break;
    case VideoTileEvent::kGenericMsg:
      OnGenericMsg(static_cast<CGenericMsg*>(e));
      break;
    case ZtGuiEvent::kStreamPositionUpdate:
      OnStreamPositionEvent(static_cast<StreamPositionUpdate*>(e));
      break;
    case ZtGuiEvent::kStreamRestartRequest:
      OnStreamRestartEvent();
      break;
    case VideoTileEvent::kDeviceSwitch:
      OnDeviceSwitchEvent(static_cast<CDeviceSwitchEvent*>(e));
      break;
    case ZtGuiEvent::kMPFDateTime:
      // Frame times that arrive while the record reports no connection are dropped, so they change
      // neither the label nor m_lastFrameTime.
      if (m_VWMetaData.IsConnected()) OnFrameTimeEvent(static_cast<GUIMPFDateTime*>(e)->m_time);
      break;
    case ZtGuiEvent::kMPFStreamInfoUpdate:
      _ReconfigureAVStream(static_cast<GUIMPFStreamInfoUpdate*>(e));
      break;
    case ZtGuiEvent::kAppMessage: {
      // One lock covers both messages, and ids other than these two do nothing.
      QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
      const int id = static_cast<CAppEvent*>(e)->GetMessageId();
      if (id == kMsgUpdateViews)
        UpdateViewsEvent(e);
      else if (id == kMsgReleaseDevice)
        ReleaseDevice(false);
      break;
    }
    default:
      break;
  }
}

// Reacts only if the offline device is the one on this tile. The kind is read and the UDN stored
// before ReleaseDevice, because the device pointer may not be used after it.
// OnDeviceListUpdatedEvent later looks the camera up by that UDN.
void CVideoWidget::OnDeviceOfflineEvent(CDeviceOffline* e) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  if (device == nullptr || device->GetUdn() != e->m_strUdn) return;
  // A recorder is not taken back when it returns: its cameras are.
  if (!tile_device::IsRecorder(device)) SetUdn(e->m_strUdn, true);
  ReleaseDevice(false);
}

void CVideoWidget::OnActionFailedEvent(CActionFailed* e) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  // Copies are made only while the reconnect timer runs; without it the earlier copies stay as
  // they are.
  if (device != nullptr && m_ReconnectTimer != nullptr && m_ReconnectTimer->isActive()) {
    // Fresh copies for the reconnect, taken while the objects are still the store's.
    _CleanUpReconnectDeviceCopy();
    m_pReconnectVideoDeviceCopy = device->Clone();
    if (m_pAudioDevice != nullptr) m_pReconnectAudioDeviceCopy = m_pAudioDevice->Clone();
  }
  // Only Query and Connect failures are matched by transaction id. With m_asyncId at 7, a Connect
  // failure carrying 6 returns here, and one carrying 7 goes on to release the device. Failures of
  // other actions go on without the comparison.
  const bool connecting =
      e->m_strActionName == QLatin1String("Query") || e->m_strActionName == QLatin1String("Connect");
  if (connecting) {
    QMutexLocker<QRecursiveMutex> idLock(&m_asyncIdMutex);
    // A late failure of an earlier connection leaves the present one alone.
    if (e->m_transactionId != m_asyncId) return;
  }
  ReleaseDevice(false);
  GetOverlays()->SetConnectingMsg(m_strConnectFailedMsg, QString());
}

// The tile owns both clones. Setting the pointers to null after the delete lets this run
// repeatedly, before new clones are taken or when there are none.
void CVideoWidget::_CleanUpReconnectDeviceCopy() {
  delete m_pReconnectVideoDeviceCopy;
  m_pReconnectVideoDeviceCopy = nullptr;
  delete m_pReconnectAudioDeviceCopy;
  m_pReconnectAudioDeviceCopy = nullptr;
}

void CVideoWidget::OnDeviceListUpdatedEvent(CDeviceListUpdated* e) {
  if (e->m_type != ZT_ALL_TYPES && e->m_type != ZT_CAMERA_TYPE) return;
  // Only an empty tile that still remembers a UDN is a candidate, so a list update never replaces
  // a device already shown.
  if (GetDevice() != nullptr || GetUdn().isEmpty()) return;
  COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(GetUdn());
  // The null test must come first, as the others read the device. A device that is not online, not
  // accessible or not a camera leaves the UDN in place, so a later update can try again.
  if (device == nullptr || device->GetDeviceState() != ONLINE || !dropHasAccess(device) ||
      !tile_device::IsCamera(device))
    return;
  SetNewDevice(device, false);
  StartTakenBackDevice();
}

void CVideoWidget::OnGenericMsg(CGenericMsg* e) {
  switch (e->m_nAction) {
    case ZT_GENERIC_REPAINT:
      ResizePausedPixmap();
      break;
    case ZT_GENERIC_UPDATEFRAME:
      RepaintLastFrame();
      break;
    case ZT_GENERIC_RECONFIGURE:
      ReconfigureSlot();
      break;
    case ZT_GENERIC_VCR_CLICKED:
      _VcrClickedHandler(e);
      break;
    case ZT_GENERIC_AUDIO: {
      QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
      // Audio is set up only when the output, the video agent and the audio setting are all
      // present; the agent is dereferenced in the call below.
      if (m_pAudioOutputMedia != nullptr && m_pVideoOutAg != nullptr && m_VWMetaData.IsAudioEnabled())
        m_pAudioOutputMedia->Init(m_pAudioDevice, this, GetDevice(), m_pVideoOutAg->GetDeviceAgentPtr());
      break;
    }
    case ZT_GENERIC_QRK2400_ADDED:
    case ZT_GENERIC_QRK2400_REMOVED: {
      // Declared outside the try so that the reference is released below even when one of the
      // keyboard calls throws.
      IAVPlayer* player = nullptr;
      try {
        player = _GetAVPlayer();
        if (player != nullptr) {
          player->RefreshConsoleKeyboard();
          player->OnConsoleKeyboardChanged();
        }
      } catch (...) {
        // The keyboard is the player's business; the tile carries on either way.
      }
      if (player != nullptr) player->Release(-1);
      break;
    }
    default:
      break;
  }
}

// Acts on the ends of a recording, in playback only. Playing at 4.0 and reaching the tail switches
// to live; at 1.0 the tail changes nothing. Playing or reversing into the beginning or end pauses.
// A fast forward that meets the beginning or end matches neither test.
void CVideoWidget::OnStreamPositionEvent(StreamPositionUpdate* e) {
  if (!GetPlaybackMode()) return;
  const VIDEO_STATE state = m_VWMetaData.GetVideoState();
  const float speed = m_VWMetaData.GetLastPlaySpeed();
  const AVPLAYER::STREAM_POS position = e->m_position;
  if ((state == VIDEO_STATE_FASTFWD || state == VIDEO_STATE_PLAYING) &&
      position == AVPLAYER::RESPONSE_TAIL_OF_STREAM && speed > 1.0F) {
    m_VWMenu.GoToLiveSlot();
    return;
  }
  if ((state == VIDEO_STATE_PLAYING || state == VIDEO_STATE_REVERSE) &&
      (position == AVPLAYER::RESPONSE_BGN_OF_STREAM || position == AVPLAYER::RESPONSE_END_OF_STREAM)) {
    Pause();
    try {
      if (!m_pAVStream.IsEmpty()) {
        CZtAutoRef<IAVStreamParams> params(m_pAVStream->GetAVStreamParams(), 0);
        // The stored position is moved off the end after the pause, so the parameters no longer
        // say that the stream stands at its limit.
        AVPLAYER::STREAM_POS middle = AVPLAYER::RESPONSE_MID_OF_STREAM;
        if (!params.IsEmpty()) params->SetStreamPosition(middle);
      }
    } catch (...) {
      // The next position report tells again.
    }
  }
}

void CVideoWidget::OnStreamRestartEvent() {
  // A tile in the VIDEO_STATE_EXP_PAUSED state is left alone: no restart and no reconnect timer.
  if (m_VWMetaData.GetVideoState() == VIDEO_STATE_EXP_PAUSED) return;
  if (GetPlaybackMode() || GetVideoMode() == MODE_PLAYBACK_SYNC) {
    if (!_pAVSyncGroup.IsEmpty()) {
      IAVStream* controller = nullptr;
      // Success is the value 1 here, not 0 as in COM. The interface obtained is a reference of its
      // own and is released after the pause.
      if (_pAVSyncGroup->QueryInterface(AVPLAYER::kMediaControllerIid,
                                        reinterpret_cast<void**>(&controller)) == 1 &&
          controller != nullptr) {
        controller->Pause(0);
        controller->Release(-1);
      }
    }
    // Set before RestartDevice, and also when there is no sync group to pause.
    m_VWMetaData.SetVideoState(VIDEO_STATE_PAUSED);
  }
  RestartDevice();
  // A lost live stream is tried again every period until a stream starts (StartStreaming stops it).
  if (GetVideoMode() == MODE_LIVE && m_ReconnectTimer != nullptr) {
    m_ReconnectTimer->setSingleShot(false);
    m_ReconnectTimer->start(ReconnectIntervalMs());
  }
}

// The handler owns the device carried by the event and deletes it on both paths.
// m_bRestoreVWMetaData is set here and not cleared here, so further switches are dropped until
// other code resets it.
void CVideoWidget::OnDeviceSwitchEvent(CDeviceSwitchEvent* e) {
  COnlineDeviceObj* device = e->m_pDevice;
  if (m_bRestoreVWMetaData) {
    // The previous switch is not done yet: this one is dropped with its object.
    delete device;
    return;
  }
  // The backup is taken before SetNewDevice, while the record still describes the device being
  // left.
  m_VWMetaDataBackup = m_VWMetaData;
  m_bRestoreVWMetaData = 1;
  // The signed speed, kept as the tile's own paths write it: a reverse play starts at the end.
  if (device != nullptr && m_VWMetaData.GetLastPlaySpeed() < 0.0F &&
      (GetPlaybackMode() || GetVideoMode() == MODE_PLAYBACK_SYNC)) {
    CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
    if (!params.IsEmpty()) {
      CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
      if (!session.IsEmpty()) {
        // With a speed of -2.0 and a session from 10:00 to 11:00, the start becomes 11:00, so
        // reverse play has the recording behind it. URL and session id are emptied so the old
        // session is not carried over. This must precede SetNewDevice, which takes the device with
        // these values.
        session->SetTransportURL("");
        session->SetSessionId("");
        session->SetStartTime(session->GetEndTime().c_str());
        params->SetStreamSession(session.Raw());
      }
    }
  }
  SetNewDevice(device, false);
  // The tile keeps its own copy of the device.
  delete device;
}

void CVideoWidget::OnFrameTimeEvent(const TIME_INFO& time) {
  // Compared before m_lastFrameTime is overwritten. At 30 frames a second the label is rebuilt
  // about once a second, while the repaint at the end runs for every frame.
  const bool secondsChanged = time.time != m_lastFrameTime.time;
  m_lastFrameTime = time;
  if (secondsChanged) {
    m_nTimeZone = static_cast<RK_UINT32>(time.timezone);
    m_nDSTOffset = static_cast<RK_UINT32>(time.dstflag);
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(time.time, Qt::UTC);
    {
      // The lock covers just the assignment; the conversion and the label work stay outside it.
      QMutexLocker lock(&m_frameTimeMutex);
      m_frameTimeUTC = utc;
    }
    QDateTime local;
    CUtility::ConvertFromUTC(utc, time.timezone, time.dstflag, &local, true);
    if (local.isValid()) {
      CDataStore* store = CDataStore::Instance();
      // The text is formatted before the shift below, so the shift affects only the time passed to
      // AddTimeZoneToStr and the stored m_frameTimeLocal. A dstflag of 60 moves local back 3600
      // seconds.
      QString text = local.toString(store->GetDateTimeFormat());
      if (CUtility::FirstHourDST_UTC(utc.toString(Qt::ISODate)))
        local = local.addSecs(-60 * static_cast<qint64>(time.dstflag));
      if (store->GetTimeZoneLabel() != 0)
        text = CUtility::AddTimeZoneToStr(local, text, time.timezone, time.dstflag, true);
      m_frameTimeLocal = local;
      GetOverlays()->SetDateTimeLabel(text);
    }
  }
  // The flag works once: the first frame time after it is set removes the paused picture, and
  // later ones skip this.
  if (m_bDestroyPausedPixmap) {
    m_bDestroyPausedPixmap = false;
    DestroyPausedPixmap();
  }
  ExposeRenderSurface();
  update();
}

// Writes the label in the machine's own time zone and Qt's text form, whereas OnFrameTimeEvent
// uses the frame's zone and the store's format. It leaves m_lastFrameTime untouched. The type test
// must stay ahead of the cast.
void CVideoWidget::notify(QEvent* e) {
  // The player posts its frame times; this runs on the GUI thread only.
  if (e == nullptr || static_cast<int>(e->type()) != ZtGuiEvent::kMPFDateTime) return;
  const TIME_INFO& t = static_cast<GUIMPFDateTime*>(e)->m_time;
  GetOverlays()->SetDateTimeLabel(QDateTime::fromSecsSinceEpoch(t.time).toString(Qt::TextDate));
}
