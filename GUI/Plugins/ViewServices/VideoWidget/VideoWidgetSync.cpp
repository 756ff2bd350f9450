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
