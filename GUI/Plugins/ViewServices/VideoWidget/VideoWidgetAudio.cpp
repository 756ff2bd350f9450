// VideoWidgetAudio.cpp: the tile's audio output. Not built yet: each operation does nothing and
// answers its failure value.
#include "VideoWidget.h"

namespace {
// What waiting for the audio answers when it is still connecting at the end.
constexpr int kAudioStillConnecting = 400;
}  // namespace

bool CVideoWidget::InitAudio(DeviceAgent* /*agent*/) { return false; }
bool CVideoWidget::CreateAudioStream() { return false; }
int CVideoWidget::WaitForAudioToConnect(int /*milliseconds*/) { return kAudioStillConnecting; }
QString CVideoWidget::GetAudioSessionId() { return QString(); }
bool CVideoWidget::IsAudioConnecting() { return false; }
bool CVideoWidget::IsAudioConnected() { return false; }
void CVideoWidget::SetAudioEnabled(bool /*bEnabled*/) {}
void CVideoWidget::InitAudioTimerSlot() {}
