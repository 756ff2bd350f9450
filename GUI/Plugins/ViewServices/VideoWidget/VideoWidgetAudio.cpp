// VideoWidgetAudio.cpp: the tile's audio output: the current tile's audio object started for the
// audio device, with the camera's own device agent where the audio comes from the camera.
#include "AudioOutputMedia.h"
#include "VideoWidget.h"
#include "VideoWidgetDeviceKinds.h"
#include "VideoWidgetMessages.h"

#include "System/GuiVideoOutputStream.h"

#include <QCoreApplication>

bool CVideoWidget::InitAudio(DeviceAgent* agent) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  // Only the current, active tile plays sound, and only for a user allowed to hear it.
  if (m_pAudioOutputMedia == nullptr || m_VWMetaData.IsAudioEnabled() == 0 || !CanBeCurrentMediaWidget() ||
      !IsCurrent() || !IsActive() || !HasAudioAccess(m_pAudioDevice))
    return false;
  COnlineDeviceObj* device = GetDevice();
  if (agent == nullptr && m_pVideoOutAg != nullptr && device != nullptr && tile_device::IsCamera(device))
    agent = m_pVideoOutAg->GetDeviceAgentPtr();
  return m_pAudioOutputMedia->Init(m_pAudioDevice, this, device, agent) != 0;
}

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

void CVideoWidget::InitAudioTimerSlot() {
  // The audio is started from the tile's own event loop, with the locks of its handler.
  QCoreApplication::postEvent(static_cast<QLabel*>(this), new CGenericMsg(ZT_GENERIC_AUDIO));
}
