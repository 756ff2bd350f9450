// VideoWidgetSync.cpp: synchronised playback of tiles in a shared sync group.
// Not built yet: each operation does nothing and answers its failure value.
#include "VideoWidget.h"

bool CVideoWidget::Sync(int /*nGroup*/, int /*nFlags*/) { return false; }
bool CVideoWidget::UnSync(int /*nFlags*/) { return false; }
bool CVideoWidget::IsSynced() { return false; }
bool CVideoWidget::IsSynced(AVPLAYER::MEDIA_TYPE /*type*/) { return false; }
void CVideoWidget::RestoreSyncPlayState() {}
void CVideoWidget::StartSyncPlaybackTimer() {}
void CVideoWidget::InitSyncPlayback() {}
void CVideoWidget::StopSyncPlayback(bool /*bRestart*/) {}
bool CVideoWidget::StartSyncPlaybackStream() { return false; }
bool CVideoWidget::IsSyncPlaybackConnectAllowed() { return false; }
bool CVideoWidget::IsSyncPlaybackPlayAllowed() { return false; }
float CVideoWidget::GetSyncPlaybackSpeed() { return 0.0F; }
void CVideoWidget::UpdateSyncPlaybackExportResolution() {}
bool CVideoWidget::IsSyncPlaybackRunning() { return false; }

// The group steps playback control calls, until synchronised playback is built: the tile's own
// group from the player, made on first use, and nothing joined or left.
void CVideoWidget::_Sync(RK_BOOL /*bIsPrimary*/, RK_BOOL /*bRestorePlayState*/) {}
void CVideoWidget::_UnSync(RK_BOOL /*bRestoreState*/) {}
void CVideoWidget::_Freeze(RK_UINT16 /*freezeFlag*/, RK_UINT16 /*syncFlags*/) {}
void CVideoWidget::_PauseSyncGroup(RK_BOOL bSetSpeed) {
  CZtAutoRef<IAVStream> controller(_GetSyncGroupMediaController(), 0);
  if (controller.IsEmpty() == 0) controller->Pause(bSetSpeed);
}
IAVStream* CVideoWidget::_GetSyncGroupMediaController() {
  if (_pAVSyncGroup.IsEmpty() != 0) {
    IAVPlayer* player = _GetAVPlayer();
    if (player == nullptr) return nullptr;
    _pAVSyncGroup = player->CreateSyncGroup();
    player->Release(-1);
  }
  if (_pAVSyncGroup.IsEmpty() != 0) return nullptr;
  void* controller = nullptr;
  if (_pAVSyncGroup->QueryInterface(AVPLAYER::kMediaControllerIid, &controller) == 0) return nullptr;
  return static_cast<IAVStream*>(controller);
}
