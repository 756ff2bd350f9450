// VideoWidgetSync.cpp: tiles played together. Every tile's stream is a member of a sync group of
// the player: ordinarily the tile's own group, which keeps its video and audio on one clock; while
// the console's synchronised playback runs ("VSrvSyncPlaybackPlugin") and the tile is in that mode,
// the player's sync-playback group, shared by every such tile. Commands go to the group's media
// controller, which applies them to every member. The plug-in decides whether a tile may connect
// and play and at what common speed; without it a tile plays on its own.
#include "VideoWidget.h"

#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/SyncPlaybackPlugin.h"

#include <cmath>

namespace {

constexpr const char* kSyncPlaybackPlugin = "VSrvSyncPlaybackPlugin";
/// The interval the sync-playback plug-in's timer is started with.
constexpr int kSyncPlaybackTimerMs = 1000;
/// "No sync group can be had" of the system's message catalogue.
constexpr RK_UINT32 kMsgNoSyncGroup = 50361650U;
constexpr E_RESULT kNoSyncGroupCode = -9;

/// The plug-in with one reference for the scope, or none when it is not catalogued.
CZtAutoRef<CVSrvSyncPlaybackPlugin> SyncPlaybackPlugin() {
  CVSrvSyncPlaybackPlugin* plugin = nullptr;
  CFactory::Instance()->GetPlugin(kSyncPlaybackPlugin, &plugin);
  return CZtAutoRef<CVSrvSyncPlaybackPlugin>(plugin, 0);
}

/// The plug-in when it exists and its playback runs; none otherwise.
CZtAutoRef<CVSrvSyncPlaybackPlugin> RunningSyncPlaybackPlugin() {
  CZtAutoRef<CVSrvSyncPlaybackPlugin> plugin = SyncPlaybackPlugin();
  if (!plugin.IsEmpty() && !plugin->IsSyncPlaybackRunning()) plugin.Clear();
  return plugin;
}

}  // namespace

// ---- The tile's group and its controller ----

IAVSyncGroup* CVideoWidget::_GetSyncGroup() {
  try {
    if (IsSyncPlaybackRunning()) {
      CZtAutoRef<IAVPlayer> player(_GetAVPlayer(), 0);
      return player.IsEmpty() ? nullptr : player->GetSyncGroup(AVPLAYER::kSyncPlayback);
    }
    return _GetLocalSyncGroup();
  } catch (const CRkException&) {
    // No group: the tile's commands go nowhere and its stream plays on its own.
    return nullptr;
  }
}

IAVSyncGroup* CVideoWidget::_GetLocalSyncGroup() {
  if (_pAVSyncGroup.IsEmpty()) {
    CZtAutoRef<IAVPlayer> player(_GetAVPlayer(), 0);
    if (!player.IsEmpty()) _pAVSyncGroup = player->CreateSyncGroup();
  }
  if (_pAVSyncGroup.IsEmpty())
    RkThrow<kMsgNoSyncGroup>(kNoSyncGroupCode, "System/MsgSystemGen", __LINE__, "VideoWidgetSync");
  _pAVSyncGroup->AddRef(1);
  return _pAVSyncGroup.Raw();
}

IAVStream* CVideoWidget::_GetSyncGroupMediaController() {
  CZtAutoRef<IAVSyncGroup> group(_GetSyncGroup(), 0);
  if (group.IsEmpty()) return nullptr;
  void* controller = nullptr;
  if (group->QueryInterface(AVPLAYER::kMediaControllerIid, &controller) != 1) return nullptr;
  return static_cast<IAVStream*>(controller);
}

void CVideoWidget::_PauseSyncGroup(RK_BOOL bSetSpeed) {
  try {
    CZtAutoRef<IAVStream> controller(_GetSyncGroupMediaController(), 0);
    if (!controller.IsEmpty()) controller->Pause(bSetSpeed);
  } catch (const CRkException&) {
    // A group that cannot pause keeps playing; the tile's state says paused either way.
  }
}

void CVideoWidget::_StopSyncGroup() {
  try {
    CZtAutoRef<IAVStream> controller(_GetSyncGroupMediaController(), 0);
    if (!controller.IsEmpty()) controller->Stop();
  } catch (const CRkException&) {
    // The members stop with their own streams.
  }
}

void CVideoWidget::_FrameFwdSyncGroup() {
  try {
    CZtAutoRef<IAVStream> controller(_GetSyncGroupMediaController(), 0);
    if (!controller.IsEmpty()) controller->FrameAdvance();
  } catch (const CRkException&) {
    // The step is lost; the picture stays where it was.
  }
}

void CVideoWidget::_FrameRevSyncGroup() {
  try {
    CZtAutoRef<IAVStream> controller(_GetSyncGroupMediaController(), 0);
    if (!controller.IsEmpty()) controller->FrameReverse();
  } catch (const CRkException&) {
    // The step is lost; the picture stays where it was.
  }
}

// ---- Joining and leaving ----

bool CVideoWidget::Sync(int nGroup, int nFlags) { return _Sync(nGroup != 0 ? 1 : 0, nFlags != 0 ? 1 : 0); }

bool CVideoWidget::_Sync(RK_BOOL bIsPrimary, RK_BOOL bRestorePlayState) {
  try {
    return IsSyncPlaybackRunning() ? _SyncSyncPlayback(bIsPrimary, bRestorePlayState)
                                   : _SyncShared(bIsPrimary, bRestorePlayState);
  } catch (const CRkException&) {
    // The stream plays on outside the group.
    return false;
  }
}

bool CVideoWidget::_SyncShared(RK_BOOL bIsPrimary, RK_BOOL bRestorePlayState) {
  if (m_pAVStream.IsEmpty()) return false;
  CZtAutoRef<IAVSyncGroup> group(_GetSyncGroup(), 0);
  if (group.IsEmpty()) return false;
  if (m_pAVStream->HasPipelineType(AVPLAYER::VIDEO)) {
    CZtAutoRef<IAVStreamParams> params(m_pAVStream->GetAVStreamParams(), 0);
    if (!params.IsEmpty()) params->SetLastSpeed(std::fabs(m_VWMetaData.GetLastPlaySpeed()));
  }
  // Audio keeps pace with the video only at normal speed or paused, and only the current tile is
  // heard.
  RK_UINT16 flags = AVPLAYER::kPipelineVideo;
  const float speed = std::fabs(GetLastPlaySpeed());
  if (IsCurrent() && (speed == 1.0F || speed == 0.0F)) flags = AVPLAYER::kPipelineBoth;
  const RK_BOOL joined = group->Join(m_pAVStream.Raw(), 1, bIsPrimary, flags, 0);
  if (joined == 0 && bRestorePlayState != 0) group->RestoreState();
  return joined != 0;
}

bool CVideoWidget::_SyncSyncPlayback(RK_BOOL bIsPrimary, RK_BOOL bRestorePlayState) {
  CZtAutoRef<IAVSyncGroup> group(_GetSyncGroup(), 0);
  if (group.IsEmpty() || m_pAVStream.IsEmpty()) return false;
  RK_BOOL bRestore = 0;
  if (bRestorePlayState != 0) {
    // A stream whose video and audio are both in already has the group's state.
    const bool whollySynced = IsSynced(AVPLAYER::VIDEO) && IsSynced(AVPLAYER::AUDIO);
    bRestore = IsSyncPlaybackPlayAllowed() && !whollySynced ? 1 : 0;
  } else {
    _PauseSyncGroup(0);
  }
  RK_UINT16 flags = AVPLAYER::kPipelineVideo;
  if (IsCurrent()) {
    const float speed = GetSyncPlaybackSpeed();
    if (speed == 1.0F) {
      flags = AVPLAYER::kPipelineBoth;
    } else {
      // Sound at another speed than normal is noise: the audio stays out and silent.
      SetLastPlaySpeed(speed);
      if (m_pAVStream->HasPipelineType(AVPLAYER::AUDIO)) m_pAVStream->Freeze(AVPLAYER::kPipelineAudio);
    }
  }
  const RK_BOOL joined = group->Join(m_pAVStream.Raw(), bRestore, bIsPrimary, flags, 1);
  if (joined == 0 && bRestore != 0) group->RestoreState();
  return joined != 0;
}

bool CVideoWidget::UnSync(int nFlags) {
  if (m_pAVStream.IsEmpty() || !IsSynced(AVPLAYER::AUDIO)) return false;
  _PauseSyncGroup(0);
  CZtAutoRef<IAVSyncGroup> group(_GetSyncGroup(), 0);
  if (group.IsEmpty()) return false;
  return group->Leave(m_pAVStream.Raw(), nFlags != 0 ? 1 : 0, AVPLAYER::kPipelineBoth, 0, 0) != 0;
}

void CVideoWidget::_UnSync(RK_BOOL bRestoreState) {
  try {
    if (IsSyncPlaybackRunning())
      _UnSyncSyncPlayback(bRestoreState);
    else
      _UnSyncShared(bRestoreState);
  } catch (const CRkException&) {
    // The audio stays with the group; the next join or leave tries again.
  }
}

void CVideoWidget::_UnSyncShared(RK_BOOL bRestoreState) {
  if (m_pAVStream.IsEmpty() || !IsSynced(AVPLAYER::AUDIO)) return;
  CZtAutoRef<IAVSyncGroup> group(_GetSyncGroup(), 0);
  if (group.IsEmpty()) return;
  const RK_BOOL left =
      group->Leave(m_pAVStream.Raw(), bRestoreState, AVPLAYER::kPipelineAudio, AVPLAYER::kPipelineAudio, 0);
  if (left == 0 && bRestoreState != 0) group->RestoreState();
}

void CVideoWidget::_UnSyncSyncPlayback(RK_BOOL bRestoreState) {
  if (m_pAVStream.IsEmpty() || !IsSynced(AVPLAYER::AUDIO)) return;
  _PauseSyncGroup(0);
  CZtAutoRef<IAVSyncGroup> group(_GetSyncGroup(), 0);
  if (group.IsEmpty()) return;
  group->Leave(m_pAVStream.Raw(), bRestoreState, AVPLAYER::kPipelineAudio, AVPLAYER::kPipelineAudio, 1);
}

void CVideoWidget::_Freeze(RK_UINT16 freezeFlag, RK_UINT16 syncFlags) {
  if (m_pAVStream.IsEmpty()) return;
  try {
    if (IsSynced() || IsSyncPlaybackRunning()) {
      CZtAutoRef<IAVSyncGroup> group(_GetSyncGroup(), 0);
      // The group is not stopped first: the player's stop ends every member's pipelines, and a
      // frozen tile must play again when it is shown (its stream rejoins), as must the other
      // members meanwhile. Leaving with both pipelines frozen holds this stream alone.
      if (!group.IsEmpty()) group->Leave(m_pAVStream.Raw(), 0, syncFlags, AVPLAYER::kPipelineBoth, 0);
    } else {
      m_pAVStream->Freeze(freezeFlag);
    }
    m_VWWorkspaceHandler.DecStreamCount(GetPlaybackMode() ? kStreamRecorded : kStreamLive);
  } catch (const CRkException&) {
    // The stream keeps playing; the tile treats it as stopped.
  }
}

void CVideoWidget::_RemoveStreamFromSyncGroup() {
  if (!IsSyncPlaybackRunning() || m_pAVStream.IsEmpty()) return;
  CZtAutoRef<IAVSyncGroup> group(_GetSyncGroup(), 0);
  if (!group.IsEmpty()) group->RemoveStreamFromCollection(m_pAVStream.Raw());
}

void CVideoWidget::_DisconnectSyncGroup() {
  if (m_pAVStream.IsEmpty()) return;
  try {
    m_pAVStream->Disconnect();
  } catch (const CRkException&) {
    // The pipelines go with the stream's last reference.
  }
}

bool CVideoWidget::IsSynced() {
  if (m_pAVStream.IsEmpty()) return false;
  try {
    return m_pAVStream->IsSynced();
  } catch (const CRkException&) {
    return false;
  }
}

bool CVideoWidget::IsSynced(AVPLAYER::MEDIA_TYPE type) {
  if (m_pAVStream.IsEmpty()) return false;
  try {
    return m_pAVStream->IsSynced(type);
  } catch (const CRkException&) {
    return false;
  }
}

void CVideoWidget::RestoreSyncPlayState() {
  if (!IsSyncPlaybackRunning() || !IsCurrent()) return;
  CZtAutoRef<IAVStream> controller(_GetSyncGroupMediaController(), 0);
  if (controller.IsEmpty()) return;
  CZtAutoRef<IAVStreamParams> params(controller->GetAVStreamParams(), 0);
  if (params.IsEmpty()) return;
  const float speed = params->GetLastSpeed();
  const AVPLAYER::PLAY_DIRECTION direction = params->GetPlayDirection();
  const TIME_INFO* from = params->GetLastFrameTime();
  if (speed == 0.0F)
    controller->RepaintLastFrame();
  else if (direction == AVPLAYER::kReverse)
    controller->Reverse(speed, 0, from);
  else if (direction == AVPLAYER::kForward)
    controller->Play(speed, 0, from);
}

// ---- The sync-playback plug-in ----

bool CVideoWidget::IsSyncPlaybackRunning() {
  if (GetVideoMode() != MODE_PLAYBACK_SYNC) return false;
  try {
    return !RunningSyncPlaybackPlugin().IsEmpty();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

bool CVideoWidget::IsSyncPlaybackConnectAllowed() {
  if (GetVideoMode() != MODE_PLAYBACK_SYNC) return true;
  try {
    CZtAutoRef<CVSrvSyncPlaybackPlugin> plugin = RunningSyncPlaybackPlugin();
    if (plugin.IsEmpty()) return true;
    // While the I-frame-only setting changes, the tile reconnects on its own account.
    if (m_bUpdatingIFrameOnlyFlag != 0) return true;
    return plugin->IsSyncPlaybackConnectAllowed();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return true;
  }
}

bool CVideoWidget::IsSyncPlaybackPlayAllowed() {
  if (GetVideoMode() != MODE_PLAYBACK_SYNC) return true;
  try {
    CZtAutoRef<CVSrvSyncPlaybackPlugin> plugin = RunningSyncPlaybackPlugin();
    return plugin.IsEmpty() || plugin->IsSyncPlaybackPlayAllowed();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return true;
  }
}

float CVideoWidget::GetSyncPlaybackSpeed() {
  if (GetVideoMode() != MODE_PLAYBACK_SYNC) return 1.0F;
  try {
    CZtAutoRef<CVSrvSyncPlaybackPlugin> plugin = RunningSyncPlaybackPlugin();
    return plugin.IsEmpty() ? 1.0F : plugin->GetSyncPlaybackSpeed();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return 1.0F;
  }
}

void CVideoWidget::InitSyncPlayback() {
  if (GetVideoMode() != MODE_PLAYBACK_SYNC) return;
  try {
    CZtAutoRef<CVSrvSyncPlaybackPlugin> plugin = SyncPlaybackPlugin();
    if (!plugin.IsEmpty()) plugin->StopSyncPlayback(false);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CVideoWidget::StopSyncPlayback(bool bRestart) {
  // The I-frame-only change reconnects the tile itself: the common playback goes on meanwhile.
  if (m_bUpdatingIFrameOnlyFlag != 0) return;
  m_bSyncSyncPlaybackProgressFlag = false;
  if (GetVideoMode() != MODE_PLAYBACK_SYNC) return;
  try {
    CZtAutoRef<CVSrvSyncPlaybackPlugin> plugin = SyncPlaybackPlugin();
    if (!plugin.IsEmpty()) plugin->StopSyncPlayback(bRestart);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

bool CVideoWidget::StartSyncPlaybackStream() {
  try {
    if (!IsSyncPlaybackRunning()) return false;
    CZtAutoRef<CVSrvSyncPlaybackPlugin> plugin = SyncPlaybackPlugin();
    if (plugin.IsEmpty()) return false;
    plugin->StartSyncPlaybackStream(this);
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

void CVideoWidget::StartSyncPlaybackTimer() {
  // Whatever the tile's own mode: the timer is the common playback's.
  try {
    CZtAutoRef<CVSrvSyncPlaybackPlugin> plugin = RunningSyncPlaybackPlugin();
    if (!plugin.IsEmpty()) plugin->StartSyncPlaybackTimer(kSyncPlaybackTimerMs);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CVideoWidget::UpdateSyncPlaybackExportResolution() {
  // An export in synchronised playback keeps the resolution it was started with.
}
