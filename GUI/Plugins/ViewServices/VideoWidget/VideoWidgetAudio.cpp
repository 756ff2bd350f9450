// VideoWidgetAudio.cpp: the tile's audio output. Not built yet: each operation does nothing and
// answers its failure value.
#include "AudioOutputMedia.h"
#include "VideoWidget.h"

bool CVideoWidget::InitAudio(DeviceAgent* /*agent*/) { return false; }
void CVideoWidget::SetAudioEnabled(bool bEnabled) {
  if ((m_VWMetaData.IsAudioEnabled() != 0) == bEnabled) return;
  m_VWMetaData.SetAudioEnabled(bEnabled ? 1 : 0);
  if (bEnabled) {
    // The current tile's audio starts with its current-tile work.
    if (IsCurrent()) SetCurrent(true);
    return;
  }
  if (m_pAudioOutputMedia != nullptr) m_pAudioOutputMedia->Stop();
  // A tile made without a parent exists only for its sound: without it, nothing is left to show.
  if (objectName() == QLatin1String("VideoWidget")) StopStreaming();
}
void CVideoWidget::InitAudioTimerSlot() {}
