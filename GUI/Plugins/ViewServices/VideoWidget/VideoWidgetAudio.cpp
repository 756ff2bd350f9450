// VideoWidgetAudio.cpp: the tile's audio output. Not built yet: each operation does nothing and
// answers its failure value.
#include "VideoWidget.h"

bool CVideoWidget::InitAudio(DeviceAgent* /*agent*/) { return false; }
void CVideoWidget::SetAudioEnabled(bool /*bEnabled*/) {}
void CVideoWidget::InitAudioTimerSlot() {}
