// VideoWidgetDevice.cpp: device and audio device binding, device changes and release.
// Not built yet: each operation does nothing and answers its failure value; the state the engine
// base keeps is still kept.
#include "VideoWidget.h"

bool CVideoWidget::ReleaseDevice(bool /*bForce*/) { return false; }
bool CVideoWidget::InitDevice(bool /*bForce*/) { return false; }
bool CVideoWidget::PauseDevice(bool /*bPause*/) { return false; }
bool CVideoWidget::DisconnectDevice() { return false; }
bool CVideoWidget::RestartDevice() { return false; }
bool CVideoWidget::dropHasAccess(COnlineDeviceObj* /*device*/) { return false; }
void CVideoWidget::SetAudioDevice(COnlineDeviceObj* /*device*/) {}
void CVideoWidget::AudioDeviceChanged(COnlineDeviceObj* /*device*/) {}
void CVideoWidget::SetNewDevice(COnlineDeviceObj* /*device*/, bool /*bSetOverlays*/) {}
void CVideoWidget::SetCurrent(bool bCurrent) { IZtMediaWidget::SetCurrent(bCurrent); }
void CVideoWidget::SetCanBeCurrentMediaWidget(int bCanBe) {
  IZtMediaWidget::SetCanBeCurrentMediaWidget(bCanBe);
}
void CVideoWidget::AddSlaveWidget(IZtMediaWidget* slave) { IZtMediaWidget::AddSlaveWidget(slave); }
void CVideoWidget::SetVideoMode(VIDEO_MODE mode) { IZtMediaWidget::SetVideoMode(mode); }
void CVideoWidget::SetWaitForVBlank(int bWait) { IZtMediaWidget::SetWaitForVBlank(bWait); }
void CVideoWidget::DeviceOnline(COnlineDeviceObj* /*device*/) {}
void CVideoWidget::DeviceOffline(COnlineDeviceObj* /*device*/, bool /*bRemoved*/) {}
void CVideoWidget::DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) {}
void CVideoWidget::CleanUp() {}
void CVideoWidget::CleanUpConnectFailedDevice() {}
void CVideoWidget::ReleaseAgents() {}
void CVideoWidget::CheckMode() {}
void CVideoWidget::SetAsFocusVideo(bool /*bFocus*/) {}
void CVideoWidget::ResetFrameColor() {}
void CVideoWidget::SetChannelPriority(bool /*bPriority*/) {}
bool CVideoWidget::IsHighPriority() { return false; }
void CVideoWidget::SetAsPriorityChannel(bool /*bPriority*/) {}
QString CVideoWidget::DeviceDisplayLabel(COnlineDeviceObj* /*device*/) { return QString(); }
