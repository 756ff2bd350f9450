// VideoWidgetPlayback.cpp: playback control, seeks and the jog shuttle.
// Not built yet: each operation does nothing and answers its failure value.
#include "VideoWidget.h"

void CVideoWidget::Reverse(float /*speed*/) {}
void CVideoWidget::Play(float /*speed*/) {}
void CVideoWidget::PlayFaster() {}
void CVideoWidget::PlaySlower() {}
void CVideoWidget::Pause(bool /*bGoToPlayback*/) {}
void CVideoWidget::FrameFwd() {}
void CVideoWidget::FrameRev() {}
void CVideoWidget::Seek(const QString& /*startTime*/) {}
void CVideoWidget::SeekPreviousEvent() {}
void CVideoWidget::SeekNextEvent() {}
bool CVideoWidget::MarkVideo(const QDateTime& /*frameTime*/) { return false; }
bool CVideoWidget::MarkVideo(TIME_INFO* /*frameTime*/) { return false; }
void CVideoWidget::UserSeek(int /*hourOffset*/, int /*minOffset*/) {}
void CVideoWidget::SeekAndPlay(QString* /*startTime*/) {}
void CVideoWidget::PlayExtendedView() {}
void CVideoWidget::PlayAudioOnly() {}
void CVideoWidget::StopDevices() {}
void CVideoWidget::ShuttleUpdateTimeout() {}
void CVideoWidget::ShuttleUpdate(int /*spos*/) {}
void CVideoWidget::SeekAndPlayTimeout() {}
void CVideoWidget::SeekAndPlayTimer(time_t /*seekTime*/, int /*attempts*/, int /*timeoutMs*/) {}
void CVideoWidget::SetPlaybackIcons(float /*speed*/) {}
void CVideoWidget::SetTivoButtons() {}
void CVideoWidget::ForceUpdateLiveExportDone() {}
bool CVideoWidget::CanDigitalZoom() { return false; }
