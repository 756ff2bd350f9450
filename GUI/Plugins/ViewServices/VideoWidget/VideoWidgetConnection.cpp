// VideoWidgetConnection.cpp: from a device to a running stream: the agents and the stream query,
// the player's stream and video pipeline, recorded playback from the camera's recorder, the
// tile's stream preferences, reconfiguration and the wait for the audio.
#include "VideoWidget.h"
#include "VideoWidgetDeviceKinds.h"

#include "AudioOutputMedia.h"
#include "VideoQualityFields.h"
#include "VideoWidgetAsync.h"
#include "VideoWidgetMessages.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiBaseAg.h"
#include "System/GuiStreamControlAg.h"
#include "System/GuiVideoOutputAg.h"
#include "System/GuiVideoOutputStream.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamControlAgent.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/VideoOutputAgent.h"
#include "System/AudioOutputAgent.h"
#include "System/VideoQuality.h"
#include "System/ZentorrLoader.h"

#include <QApplication>
#include <QDebug>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <iostream>

namespace {

// A stream query is answered or fails within this many seconds.
constexpr RK_UINT32 kQueryTimeoutSec = 15;
// How long a failed playback preparation is held before it may be tried again.
constexpr int kPlaybackFailedHoldMs = 1000;
// The steps of the wait for the audio.
constexpr int kAudioPollMs = 100;
// The flags the tile adds before the player rebuilds a stream.
constexpr RK_UINT16 kReconfigureSynced = 0x8000;
// Two bits, 0x4000 and 0x2000. ReconfigureSlot adds both when neither is set, and leaves the flags
// alone when either one is there.
constexpr RK_UINT16 kReconfigureBoth = 0x6000;
// Every preference asks for this frame rate.
constexpr int kPreferredFrameRate = 30;

// Allocates the quality object and hands it over raw: both callers pass it straight to
// AddPrefVideoQuality, and nothing here deletes it.
CZtVideoQuality* NewQuality(const QString& format, int size, bool iFrameOnly, int secsPerIFrame) {
  auto* quality = new CZtVideoQuality();
  quality->SetFormat(format);
  VideoTileQuality::Set(*quality, size, kPreferredFrameRate, iFrameOnly, secsPerIFrame);
  return quality;
}

}  // namespace

// Binds the tile's agents to its device and starts the way to a stream. The first call takes the
// agents from the factory. A later call with a device agent rebinds them and asks again, while one
// without it changes the message alone. An agent the factory does not give is skipped and the
// result is still true; false comes from a CRkException.
bool CVideoWidget::InitNetVideo(DeviceAgent* agent) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  try {
    SetOverlay();
    GetOverlays()->SetConnectingMsg(m_strConnectingMsg, QString());
    if (m_pVideoOutAg == nullptr) {
      m_pVideoOutAg = TakeVideoOutput();
      // Counted only when an agent was really taken. The counter has a mutex of its own, locked
      // here inside m_deviceMutex.
      if (m_pVideoOutAg != nullptr) {
        QMutexLocker<QMutex> count(&m_VOAgMutex);
        ++m_nVOAgCount;
      }
    } else if (agent == nullptr) {
      // Already bound: the message is all a repeated call without a device agent changes.
      return true;
    }
    if (m_pStreamAg == nullptr) m_pStreamAg = TakeStreamControl();

    COnlineDeviceObj* device = GetDevice();
    // Both agents are pointed at the device before anything is asked of them. A null device agent
    // leaves whatever the plug-in already holds.
    if (m_pVideoOutAg != nullptr) {
      m_pVideoOutAg->SetDevice(device);
      if (agent != nullptr) m_pVideoOutAg->SetDeviceAgentPtr(agent);
    }
    if (m_pStreamAg != nullptr) {
      m_pStreamAg->SetDevice(device);
      if (agent != nullptr) m_pStreamAg->SetDeviceAgentPtr(agent);
    }
    // Must come before the query: the handler stamps a reply with the number it holds when the
    // reply arrives. Setting the number also clears the handler's session id and connected mark,
    // so nothing of the former transaction is carried over.
    if (m_pAsyncHandler != nullptr) m_pAsyncHandler->SetAsyncId(AsyncId());

    // Chooses between asking for streams and connecting at once. A tile in neither playback mode
    // queries. A camera in a synchronised tile whose group is not running gives live false but
    // syncLive true, so it queries too. A recorder in a synchronised tile, or a tile in its own
    // playback, has both false and goes to ConnectToDevice when that is allowed.
    const bool syncMode = GetVideoMode() == MODE_PLAYBACK_SYNC;
    const bool live = !GetPlaybackMode() && !syncMode;
    const bool syncLive = syncMode && !IsSyncPlaybackRunning() && !tile_device::IsRecorder(device);
    if (live || syncLive) {
      // A blank query asks for every stream the camera offers.
      if (m_pVideoOutAg != nullptr) m_pVideoOutAg->QueryAsync(nullptr, m_pAsyncHandler, kQueryTimeoutSec);
    } else if (IsSyncPlaybackConnectAllowed()) {
      ConnectToDevice();
    }
    // Done after the query or connect, so that stream control gets the device agent the video
    // output holds by then. It replaces one set further up.
    if (m_pStreamAg != nullptr) SetDeviceAgentPtr(m_pStreamAg);
    return true;
  } catch (CRkException& e) {
    // Gives back what was bound so far, then puts the failure text in place of the connecting text
    // set at the start.
    CMsgLogger::Instance()->LogException(e, 1);
    ReleaseDevice(false);
    GetOverlays()->SetConnectingMsg(m_strConnectFailedMsg, QString());
    return false;
  }
}

// Lets another agent plug-in work through the video output's device agent. One it already has is
// cleared first. Without a video output agent there is nothing to share, and the plug-in keeps its
// own.
void CVideoWidget::SetDeviceAgentPtr(CGuiBaseAg* plugin) {
  if (m_pVideoOutAg == nullptr || plugin == nullptr) return;
  if (plugin->GetDeviceAgentPtr() != nullptr) plugin->ClearAgent();
  plugin->SetDeviceAgentPtr(m_pVideoOutAg->GetDeviceAgentPtr());
}

// The same steps for the stream control interface; InitNetVideo calls this overload.
void CVideoWidget::SetDeviceAgentPtr(IGuiStreamControlAg* agent) {
  if (m_pVideoOutAg == nullptr || agent == nullptr) return;
  if (agent->GetDeviceAgentPtr() != nullptr) agent->ClearAgent();
  agent->SetDeviceAgentPtr(m_pVideoOutAg->GetDeviceAgentPtr());
}

// The factory's reference passes to the caller, who returns it with ReleaseStreamControl. Null
// means there was no plug-in or one of another kind.
IGuiStreamControlAg* CVideoWidget::TakeStreamControl() {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("GuiStreamControlAg");
  IGuiStreamControlAg* agent = AsGuiStreamControl(plugin);
  // The caller sees only null and could not return this reference, so it goes back here.
  if (agent == nullptr && plugin != nullptr) plugin->Release(-1);
  return agent;
}

// Takes the pointer by reference and clears it, so a second call does nothing: dynamic_cast of a
// null pointer gives null.
void CVideoWidget::ReleaseStreamControl(IGuiStreamControlAg*& agent) {
  // The agent is a plug-in of the factory's: the reference goes back through its plug-in part.
  if (auto* plugin = dynamic_cast<IZtPlugin*>(agent)) plugin->Release(-1);
  agent = nullptr;
}

// Works as TakeStreamControl does, paired with ReleaseVideoOutput. Used for the tile's own agent
// and for the separate one that talks to the recorder.
IGuiVideoOutputStream* CVideoWidget::TakeVideoOutput() {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin(STR_VIDEOOUTPUT_AGENT);
  IGuiVideoOutputStream* agent = AsVideoOutputStream(plugin);
  if (agent == nullptr && plugin != nullptr) plugin->Release(-1);
  return agent;
}

void CVideoWidget::ReleaseVideoOutput(IGuiVideoOutputStream*& agent) {
  if (auto* plugin = dynamic_cast<IZtPlugin*>(agent)) plugin->Release(-1);
  agent = nullptr;
}

// Each non-null result carries a reference that the caller gives back with Release(-1), as
// _CreateAVStream and CreateAudioStream do.
IAVPlayer* CVideoWidget::_GetAVPlayer() {
  IAVPlayer* player = nullptr;
  CFactory::Instance()->GetPlugin("AVPlayer", &player);
  return player;
}

// Takes m_ReconfigureMutex first, and _CreateVideoStream then takes m_deviceMutex. Code that needs
// both has to keep this order, or two threads can block each other. Holding the first also keeps
// ReconfigureSlot from rebuilding a stream that is still being put together.
bool CVideoWidget::_CreateAVStream() {
  QMutexLocker<QRecursiveMutex> lock(&m_ReconfigureMutex);
  IAVPlayer* player = nullptr;
  bool made = false;
  try {
    player = _GetAVPlayer();
    if (player != nullptr) {
      // The stream may exist already, because CreateAudioStream makes it when the audio comes
      // first. Video and audio are pipelines of this one stream.
      if (m_pAVStream.IsEmpty()) m_pAVStream = player->CreateAVStream();
      made = _CreateVideoStream(player);
    }
  } catch (...) {
    // The caller treats the tile as not connected.
  }
  // Outside the try block, so the player's reference goes back after an exception as well.
  if (player != nullptr) player->Release(-1);
  return made;
}

// Needs m_pAVStream to be made already. A CRkException ends here as false; any other exception
// passes on to the catch in _CreateAVStream.
bool CVideoWidget::_CreateVideoStream(IAVPlayer* player) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  if (m_pAVStream.IsEmpty()) return false;
  // The references taken for the player's call. The player borrows what it keeps (the tile's agents
  // outlive its stream), so all of them go back on every path.
  CZtAutoRef<VideoOutputAgent> videoOutput;
  CZtAutoRef<StreamControlAgent> streamControl;
  CZtAutoRef<StreamParameters> streamParams;
  CZtAutoRef<IAVStreamParams> params;
  try {
    COnlineDeviceObj* device = GetDevice();
    // Each of the three stays empty when its source is missing, and the player is then given null
    // for it.
    if (m_pVideoOutAg != nullptr) videoOutput.RawPtrAssign(m_pVideoOutAg->GetAgent(), 0);
    if (m_pStreamAg != nullptr) streamControl.RawPtrAssign(m_pStreamAg->GetAgent(), 0);
    if (device != nullptr) streamParams.RawPtrAssign(device->GetStreamParameters(), 0);
    QWidget* surface = _GetSingleSurfaceRenderSurface();
    params.RawPtrAssign(
        player->CreateVideoStreamParams(videoOutput.Raw(), streamControl.Raw(), streamParams.Raw(), device,
                                        surface, static_cast<QLabel*>(this), AVPLAYER::kVideoPipelineId),
        0);
    if (params.IsEmpty()) return false;
    // Recorded only once the player has accepted the surface, so a failed attempt leaves the
    // former one in place.
    m_renderSurface = surface;
    // Stepping backwards has to be known to the parameters before they join the stream on the line
    // after this block.
    if (m_VWMetaData.GetNextVideoState() == VIDEO_STATE_FRAMEREV) {
      params->SetPlayDirection(AVPLAYER::kFrameReverse);
      params->SetLastSpeed(300.0F);
    }
    m_pAVStream->AddAsActive(params.Raw());
    // A new pipeline starts in the tile's place as it is now; the grid may still be settling.
    StartResizeEventTimer(150, 1);
    if (GetVideoMode() == MODE_PLAYBACK_SYNC) params->SetSyncPlaybackMode(1);
    PostAvStreamCreatedMsg(AVPLAYER::VIDEO);
    m_pAVStream->SetShowAnalytics(m_VWMetaData.GetShowAnalytics());
    m_pAVStream->SetShowMotion(m_VWMetaData.GetShowMotion());
    // A tile whose synchronised playback is already running is left out of this call.
    if (!IsSyncPlaybackRunning()) Sync(1, 1);
    return true;
  } catch (CRkException&) {
    // Without the new pipeline the tile is not connected: the caller says so.
    return false;
  }
}

// Adds the sound to the stream the video uses, or makes the stream if there is none yet. True
// means the audio pipeline was added; every other way out gives false, including a missing audio
// object, agent or player.
bool CVideoWidget::CreateAudioStream() {
  QMutexLocker<QRecursiveMutex> lock(&m_ReconfigureMutex);
  if (m_pAudioOutputMedia == nullptr) return false;
  IAVPlayer* player = nullptr;
  bool made = false;
  // The references taken for the player's call; the player borrows what it keeps.
  CZtAutoRef<AudioOutputAgent> audioOutput;
  CZtAutoRef<StreamControlAgent> streamControl;
  CZtAutoRef<StreamParameters> streamParams;
  CZtAutoRef<IAVStreamParams> params;
  try {
    player = _GetAVPlayer();
    if (player != nullptr && m_pAVStream.IsEmpty()) m_pAVStream = player->CreateAVStream();
    if (player != nullptr && !m_pAVStream.IsEmpty()) {
      // The agent is chosen by the tile's playback mode, recorded or live. Without one, params
      // stays empty and nothing is added below.
      audioOutput.RawPtrAssign(
          m_pAudioOutputMedia->GetAudioOutputAgent(GetPlaybackMode() ? kStreamRecorded : kStreamLive), 0);
      if (!audioOutput.IsEmpty()) {
        streamControl.RawPtrAssign(m_pAudioOutputMedia->GetStreamControlAgent(), 0);
        streamParams.RawPtrAssign(m_pAudioOutputMedia->GetStreamParams(), 0);
        // The device whose stream was granted (the backup after a fallback): the player takes the
        // sound from its address only.
        COnlineDeviceObj* source = m_pAudioOutputMedia->GetDevice();
        if (source == nullptr) source = m_pAudioDevice;
        params.RawPtrAssign(
            player->CreateAudioStreamParams(audioOutput.Raw(), streamControl.Raw(), streamParams.Raw(),
                                            source, static_cast<QLabel*>(this), AVPLAYER::kAudioPipelineId),
            0);
      }
      if (!params.IsEmpty()) {
        m_pAVStream->Add(params.Raw());
        if (GetVideoMode() == MODE_PLAYBACK_SYNC) params->SetSyncPlaybackMode(1);
        PostAvStreamCreatedMsg(AVPLAYER::AUDIO);
        Sync(0, 1);
        made = true;
      }
    }
  } catch (...) {
    // The tile stays without audio; its video is not affected.
  }
  if (player != nullptr) player->Release(-1);
  return made;
}

// Replaces the tile's list of wanted qualities; clearing first keeps repeated calls from piling up
// entries. High resolution gives four entries: H.264 at VS_CUSTOM, then the fixed sizes from the
// largest down. Otherwise there are three, from VS_CIF up. The I-frame settings go into each
// entry.
void CVideoWidget::InitStreamPreferences(bool bHighResolution, bool bIFrameOnly, int nSecsPerIFrame) {
  using namespace VideoTileQuality;
  ClearPrefVideoQuality();
  if (bHighResolution) {
    AddPrefVideoQuality(NewQuality(QStringLiteral("H.264"), VS_CUSTOM, bIFrameOnly, nSecsPerIFrame));
    for (int size : {VS_FOURCIF, VS_TWOCIF, VS_CIF})
      AddPrefVideoQuality(NewQuality(QString(), size, bIFrameOnly, nSecsPerIFrame));
  } else {
    for (int size : {VS_CIF, VS_TWOCIF, VS_FOURCIF})
      AddPrefVideoQuality(NewQuality(QString(), size, bIFrameOnly, nSecsPerIFrame));
  }
}

// Opens a session on the camera's recorder, starting near the picture now shown. A call turned
// away by the first check simply returns false. A failure after it also sets m_bPlaybackFailed,
// which turns further calls away until PlaybackFailedTimeout clears it.
bool CVideoWidget::PreparePlayback() {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  // The null test has to stand before the state and access tests, which use the device.
  if (m_bPlaybackFailed || device == nullptr || device->GetDeviceState() != ONLINE ||
      !HasSearchPlaybackAccess(device))
    return false;

  bool failed = false;
  try {
    QDateTime start;
    // Starts from the time of the frame on screen, so the recording follows on from what the user
    // sees; the clock serves when there is no valid frame time. The offset is in seconds and may
    // be of either sign: with -10, a frame of 12:00:30 UTC gives 12:00:20 UTC. Both branches leave
    // start in UTC.
    if (GetRenderFrameTime(start) && start.isValid()) {
      start = start.toUTC().addSecs(m_VWMetaData.GetLivePlaybackOffset());
    } else {
      const QDateTime local = CUtility::Now().addSecs(m_VWMetaData.GetLivePlaybackOffset());
      CUtility::ConvertToUTC(local, &start, true);
    }

    // Cleared first, so a recorder found by an earlier call is not used again when this device is
    // no camera or its recorder is not listed. Null then leads to the failure path.
    m_pNVRDevice = nullptr;
    if (tile_device::IsCamera(device))
      m_pNVRDevice = CDataStore::Instance()->FindOnlineDevice(device->GetNVRUdn());
    if (m_pNVRDevice == nullptr) {
      failed = true;
    } else {
      // A session still open on the recorder goes first.
      if (!m_pPlaybackStream.IsEmpty()) {
        // The order matters: Disconnect needs both the agent and the session id, so the agent is
        // released and the stream dropped only afterwards.
        if (m_pNVRVideoOutAg != nullptr)
          m_pNVRVideoOutAg->Disconnect(m_pPlaybackStream->GetSessionId().c_str());
        ReleaseVideoOutput(m_pNVRVideoOutAg);
        m_pPlaybackStream = nullptr;
      }
      // After a session was closed above, the pointer is null and a new agent is taken. The stream
      // control agent was not released there, so an existing one is used again.
      if (m_pNVRVideoOutAg == nullptr) m_pNVRVideoOutAg = TakeVideoOutput();
      if (m_pNVRStreamAg == nullptr) m_pNVRStreamAg = TakeStreamControl();
      // Both agents must point at the recorder before OpenRecorderSession connects through them.
      if (m_pNVRVideoOutAg != nullptr) m_pNVRVideoOutAg->SetDevice(m_pNVRDevice);
      if (m_pNVRStreamAg != nullptr) m_pNVRStreamAg->SetDevice(m_pNVRDevice);
      failed = !OpenRecorderSession(device, start);
    }
  } catch (CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    failed = true;
  }
  if (!failed) return true;

  if (m_pNVRDevice != nullptr)
    qDebug("PreparePlayback failed: %s", qPrintable(m_pNVRDevice->GetUdn()));
  else
    qDebug("PreparePlayback failed: m_pNVRDevice == NULL");
  // Holds off new attempts for kPlaybackFailedHoldMs, so that repeated requests do not strike a
  // recorder that has just failed.
  m_bPlaybackFailed = true;
  if (m_PlaybackFailedTimer != nullptr) {
    m_PlaybackFailedTimer->setSingleShot(true);
    m_PlaybackFailedTimer->start(kPlaybackFailedHoldMs);
  }
  return false;
}

// Builds fresh parameters for the recording and connects with them, leaving the camera's own
// parameters as they are. The caller holds m_deviceMutex and has made sure that m_pNVRDevice is
// not null.
bool CVideoWidget::OpenRecorderSession(COnlineDeviceObj* camera, const QDateTime& startUtc) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  // The loader fills in a pointer of the general base type, hence the cast below. If it stays
  // null, fresh is empty and the attempt fails.
  ZentorrLoader::LoadClass(StreamParameters::Guid(), &object, 1);
  CZtAutoRef<StreamParameters> fresh(static_cast<StreamParameters*>(object), 0);
  if (fresh.IsEmpty()) return false;
  CZtAutoRef<StreamSession> session(fresh->GetStreamSession(), 0);
  CZtAutoRef<VideoQuality> quality(fresh->GetVideoQuality(), 0);
  if (session.IsEmpty() || quality.IsEmpty()) return true;

  session->SetStartTime(startUtc.toString(Qt::ISODate).toUtf8().constData());
  const QString cameraUdn = camera->GetUdn();
  const QString recorderUdn = m_pNVRDevice->GetUdn();
  // Both service ids are looked up through the tile's own agent, not through the recorder's.
  const QString cameraService =
      m_pVideoOutAg != nullptr ? m_pVideoOutAg->GetVideoOutputServiceID(cameraUdn) : QString();
  const QString recorderService =
      m_pVideoOutAg != nullptr ? m_pVideoOutAg->GetVideoOutputServiceID(recorderUdn) : QString();
  // The camera is the source and the recorder the output. The temporary byte arrays live until the
  // end of each call statement, so the pointers into them must not be kept in variables.
  session->SetSourceURI(cameraUdn.toUtf8().constData(), cameraService.toUtf8().constData());
  session->SetOutputURI(recorderUdn.toUtf8().constData(), recorderService.toUtf8().constData());

  CZtAutoRef<StreamParameters> current(camera->GetStreamParameters(), 0);
  if (current.IsEmpty()) return true;
  CZtAutoRef<StreamSession> currentSession(current->GetStreamSession(), 0);
  CZtAutoRef<VideoQuality> currentQuality(current->GetVideoQuality(), 0);
  if (currentSession.IsEmpty() || currentQuality.IsEmpty()) return true;

  // Asks for the recording with the quality and I-frame settings of the camera's present stream.
  quality->SetBitRate(currentQuality->GetBitRate());
  quality->SetMediaFormat(currentQuality->GetMediaFormat().c_str());
  quality->SetFrameRate(currentQuality->GetFrameRate());
  quality->SetVideoSize(currentQuality->GetVideoSize());
  session->SetIFrameOnly(currentSession->GetIFrameOnly(), currentSession->GetSecsPerIFrame());
  // The filled parts are put into the parameters before Connect is given them.
  fresh->SetVideoQuality(quality.Raw());
  fresh->SetStreamSession(session.Raw());
  if (m_pNVRVideoOutAg == nullptr) return false;
  // Kept in the member because the next PreparePlayback needs its session id to close it. An empty
  // result counts as a failure and starts the hold.
  m_pPlaybackStream = m_pNVRVideoOutAg->Connect(fresh.Raw());
  return !m_pPlaybackStream.IsEmpty();
}

void CVideoWidget::PlaybackFailedTimeout() {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  m_bPlaybackFailed = false;
}

// Carries out the rebuild the flags ask for. While the player reports it as pending, the slot
// posts itself a message and keeps the flags; once it is finished they go to 0, which also makes a
// late extra call return at once.
void CVideoWidget::ReconfigureSlot() {
  QMutexLocker<QRecursiveMutex> lock(&m_ReconfigureMutex);
  try {
    if (m_ReconfigureUpdatedFlags == 0 || m_pAVStream.IsEmpty()) return;
    // A reference of the slot's own keeps the stream alive through the rebuild, even if the member
    // is cleared meanwhile.
    CZtAutoRef<IAVStream> stream(m_pAVStream.Raw(), 1);
    // Completes the flags before the player sees them. On a synced tile 0x0001 becomes 0x8001 here
    // and 0xE001 on the next step; on a tile that is not synced, 0x2000 stays 0x2000. Added bits
    // remain for a repeated call, where these steps change nothing.
    if (IsSynced() && (m_ReconfigureUpdatedFlags & kReconfigureSynced) == 0)
      m_ReconfigureUpdatedFlags |= kReconfigureSynced;
    if ((m_ReconfigureUpdatedFlags & kReconfigureBoth) == 0) m_ReconfigureUpdatedFlags |= kReconfigureBoth;
    bool pending = false;
    // In running synchronised playback the group does the rebuild, as the stream is one of several
    // that play together.
    if (IsSyncPlaybackRunning()) {
      if (!_pAVSyncGroup.IsEmpty())
        pending = _pAVSyncGroup->ReconfigureStream(stream.Raw(), m_ReconfigureUpdatedFlags) ==
                  AVPLAYER::kReconfigurePending;
    } else {
      pending = stream->Reconfigure(m_ReconfigureUpdatedFlags) == AVPLAYER::kReconfigurePending;
    }
    if (pending) {
      // The rebuild still runs: ask again once the queue is idle, with the flags as they are.
      QCoreApplication::postEvent(static_cast<QLabel*>(this), new CGenericMsg(ZT_GENERIC_RECONFIGURE),
                                  Qt::LowEventPriority);
    } else {
      // The mutex has been held since the flags were read, so flags set by another thread wait and
      // land after this reset instead of being lost.
      m_ReconfigureUpdatedFlags = 0;
    }
  } catch (...) {
    // The exception must not travel on into Qt's event loop. The flags are not reset, so the next
    // call tries again with them; none is posted from here.
    std::cout << "CVideoWidget::ReconfigureSlot() caught exception" << std::endl;
  }
}

RK_UINT16 CVideoWidget::ReconfigureFlags() {
  QMutexLocker<QRecursiveMutex> lock(&m_ReconfigureMutex);
  return m_ReconfigureUpdatedFlags;
}

// Replaces the flags rather than adding to them. A caller that wants to add a bit has to read the
// old ones first, and the lock is not held between the two calls.
void CVideoWidget::SetReconfigureFlags(RK_UINT16 flags) {
  QMutexLocker<QRecursiveMutex> lock(&m_ReconfigureMutex);
  m_ReconfigureUpdatedFlags = flags;
}

// Null stands both for a tile without a stream and for a player that threw, so callers must test
// the result.
IAVVideoMediaController* CVideoWidget::GetAVVideoMediaController() {
  try {
    return m_pAVStream.IsEmpty() ? nullptr : m_pAVStream->GetAVVideoMediaController();
  } catch (CRkException&) {
    return nullptr;
  }
}

// Null has the same two meanings as for the video controller.
IAVAudioMediaController* CVideoWidget::GetAVAudioMediaController() {
  try {
    return m_pAVStream.IsEmpty() ? nullptr : m_pAVStream->GetAVAudioMediaController();
  } catch (CRkException&) {
    return nullptr;
  }
}

// The caller is not told whether the value was taken: without a stream it is dropped, and the
// player's exception ends here.
void CVideoWidget::SetMediaObjectParam(AVPLAYER::MEDIA_TYPE type, const char* mediaObjectName,
                                       QString paramName, QString paramValue, int bPauseStreamRequired) {
  if (m_pAVStream.IsEmpty()) return;
  try {
    m_pAVStream->SetMediaObjectParam(type, mediaObjectName, paramName, paramValue, bPauseStreamRequired);
  } catch (CRkException&) {
    // The object keeps its value; the next change sets it again.
  }
}

// Hands the whole map to the stream in one call, instead of one call for each parameter.
void CVideoWidget::SetMediaObjectParams(AVPLAYER::MEDIA_TYPE type, const char* mediaObjectName,
                                        QMap<QString, QString> params, int bPauseStreamRequired) {
  if (m_pAVStream.IsEmpty()) return;
  try {
    m_pAVStream->SetMediaObjectParams(type, mediaObjectName, params, bPauseStreamRequired);
  } catch (CRkException&) {
    // As for one parameter.
  }
}

bool CVideoWidget::IsAudioConnected() {
  return m_pAudioOutputMedia != nullptr && m_pAudioOutputMedia->IsConnected();
}

bool CVideoWidget::IsAudioConnecting() {
  return m_pAudioOutputMedia != nullptr && m_pAudioOutputMedia->IsConnecting();
}

// Blocks the calling thread in steps of 100 ms and returns the time waited, or 0 if there was
// nothing to wait for. The limit is rounded up: 250 gives (250 + 99) / 100 = 3 steps. If
// connecting ends by the second step the result is 200, by the third 300; 400 means it still goes
// on. An end of connecting may also be a failure, which IsAudioConnected tells.
int CVideoWidget::WaitForAudioToConnect(int milliseconds) {
  if (milliseconds <= 0 || m_pAudioOutputMedia == nullptr || !IsAudioConnecting()) return 0;
  const int limit = (milliseconds + kAudioPollMs - 1) / kAudioPollMs;
  int polls = 0;
  while (polls < limit) {
    QThread::msleep(kAudioPollMs);
    ++polls;
    if (!IsAudioConnecting()) return polls * kAudioPollMs;
  }
  // Still connecting at the limit: one step more than was waited tells the caller so.
  return (polls + 1) * kAudioPollMs;
}

QString CVideoWidget::GetAudioSessionId() {
  return m_pAudioOutputMedia != nullptr ? m_pAudioOutputMedia->GetSessionId() : QString();
}
