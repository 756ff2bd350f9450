// MainViewPending.cpp: the main view's operations whose behaviour is not built yet: camera
// selection, remote-UI commands, monitor configuration, layouts of wall monitors,
// colours, number entry. Each answers as an operation that could not
// act (false, none, nothing done), so that callers take their failure paths. The few built here are
// the ones the key routing and streaming rely on.
#include "DUIMainWindowPlugin.h"
#include "MainViewInternal.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MainViewNeighbours.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QMutexLocker>

// Layouts, channels and volume.
void CDUIMainWindowPlugin::ReloadModes() {}
bool CDUIMainWindowPlugin::SetLayout(int /*nLayout*/, int /*nChannel*/) { return false; }
bool CDUIMainWindowPlugin::SetActiveChannel(int /*nChannel*/, QString /*monitorUID*/) { return false; }
bool CDUIMainWindowPlugin::GetActiveChannel(int& /*nChannel*/, QString /*monitorUID*/) { return false; }
bool CDUIMainWindowPlugin::GetMonitorLayout(int& /*nLayout*/) { return false; }
bool CDUIMainWindowPlugin::GetActiveChannel(int /*boardNum*/, int& /*nChannel*/) { return false; }
bool CDUIMainWindowPlugin::SetActiveChannel(int /*boardNum*/, int /*nChannel*/, bool /*bFocus*/,
                                            bool /*bRemote*/) {
  return false;
}
int CDUIMainWindowPlugin::GetChannelCount(int /*boardNum*/) { return 0; }
bool CDUIMainWindowPlugin::GetMonitorLayout(int /*boardNum*/, int& /*nLayout*/) { return false; }
bool CDUIMainWindowPlugin::SetMonitorLayout(int /*boardNum*/, int /*nLayout*/, bool /*bRemote*/) {
  return false;
}
bool CDUIMainWindowPlugin::GetMonitorConfiguration(QString /*monitorUID*/, bool /*bGotoPrimaryOnFailure*/) {
  return false;
}
bool CDUIMainWindowPlugin::GetVolume(int& /*nVolume*/) { return false; }
bool CDUIMainWindowPlugin::SetVolume(int /*nVolume*/, bool /*bFromUpnp*/) { return false; }

// Frames.
void CDUIMainWindowPlugin::AdjustFontSize(int /*nBoardNum*/, int /*nLayout*/, int /*nEnlarged*/) {}

FRAME_COLOR_MODE CDUIMainWindowPlugin::GetFrameColorMode() {
  QMutexLocker lock(&m_mainWindowMutex);
  auto* tile = static_cast<CVideoWidget*>(CDataStore::Instance()->GetCurrentMediaWidget());
  if (tile == nullptr) return FRAME_COLOR_MODE_NOT_SELECTED;
  const int index = CurrentWallIndex();
  FRAME_COLOR_MODE& stored = m_MonitorConfig[index].frameColorMode;
  if (tile->IsRecording()) {
    stored = FRAME_COLOR_MODE_RECORDING;
  } else {
    stored = stored == FRAME_COLOR_MODE_RECORDING ? FRAME_COLOR_MODE_SELECTED : tile->GetFrameColorMode();
  }
  return stored;
}

bool CDUIMainWindowPlugin::SetActiveBorderColor(FRAME_COLOR_MODE frameColorMode) {
  if (m_nNavCurrIndex < 0 || m_nNavCurrIndex > 1) return false;
  auto* tile = static_cast<CVideoWidget*>(CDataStore::Instance()->GetCurrentMediaWidget());
  if (tile != nullptr && CDataStore::Instance()->GetCurrentBoard() == m_nNavCurrIndex &&
      frameColorMode == FRAME_COLOR_MODE_SELECTED) {
    tile->SetActiveFrameColor(m_RemoteUIConfig[m_nNavCurrIndex].m_nActiveBorderColor);
  }
  return true;
}

bool CDUIMainWindowPlugin::HighLightOff(int nBoardNum) {
  IZtMediaWidget* tile = nullptr;
  if (nBoardNum >= 0 && nBoardNum <= 1 && nBoardNum < m_nNumLocalMonitors) {
    tile = GetVideoWidget(nBoardNum, m_MonitorWall[nBoardNum].nVW);
  }
  if (tile == nullptr) tile = CDataStore::Instance()->GetCurrentMediaWidget();
  if (tile != nullptr) tile->Highlight(false);
  return true;
}

// Monitor configuration and resets. A reset that is not built reports failure, so that its flag
// file stays for a start that can carry it out.
bool CDUIMainWindowPlugin::ResetConfiguration() { return false; }
bool CDUIMainWindowPlugin::RestoreFactoryDefaults() { return false; }
bool CDUIMainWindowPlugin::ResetConfiguration(int /*boardNum*/) { return false; }
bool CDUIMainWindowPlugin::GetMonitorConfiguration(int /*boardNum*/, MonitorConfig* /*config*/) {
  return false;
}
bool CDUIMainWindowPlugin::SetMonitorConfiguration(int /*boardNum*/, MonitorConfig* /*config*/) {
  return false;
}
bool CDUIMainWindowPlugin::GetChannelConfiguration(int /*boardNum*/, MonitorChannelConfig* /*config*/) {
  return false;
}
bool CDUIMainWindowPlugin::SetChannelConfiguration(int /*boardNum*/, MonitorChannelConfig* /*config*/) {
  return false;
}
bool CDUIMainWindowPlugin::SetRemoteUIMonitorConfiguration(int /*boardNum*/, MonitorChannelConfig* /*config*/,
                                                           bool /*bRelease*/) {
  return false;
}
bool CDUIMainWindowPlugin::SetRemoteUIMonitorConfig(int /*boardNum*/, CWorkspaceData* /*pData*/) {
  return false;
}
void CDUIMainWindowPlugin::InitVWRemoteUIMonitorConfig(int /*boardNum*/) {}
void CDUIMainWindowPlugin::SaveRemoteMonitorConfig(int /*boardNum*/) {}
void CDUIMainWindowPlugin::LoadRemoteMonitorConfig(int /*boardNum*/) {}

// Remote-UI commands.
void CDUIMainWindowPlugin::PostUpnpEvent(CRemoteUiMonitor* /*pEvent*/) {}
void CDUIMainWindowPlugin::customEvent(QEvent* e) { QObject::customEvent(e); }
bool CDUIMainWindowPlugin::Identify(int /*boardNum*/, std::string /*displayName*/) { return false; }
void CDUIMainWindowPlugin::ClearAlertText(CVideoWidget* /*pVW*/) {}
void CDUIMainWindowPlugin::RemoteUiFrameRev(CVideoWidget* /*pVW*/) {}
void CDUIMainWindowPlugin::RemoteUiFrameFwd(CVideoWidget* /*pVW*/) {}
void CDUIMainWindowPlugin::RemoteUiSeek(CVideoWidget* /*pVW*/, QString /*strSeekTime*/) {}
void CDUIMainWindowPlugin::RemoteUiReverse(CVideoWidget* /*pVW*/, float /*nSpeed*/) {}
void CDUIMainWindowPlugin::RemoteUiPause(CVideoWidget* /*pVW*/) {}
void CDUIMainWindowPlugin::RemoteUiPlay(CVideoWidget* /*pVW*/, float /*nSpeed*/) {}
void CDUIMainWindowPlugin::RemoteUiSeekEvent(CVideoWidget* /*pVW*/, bool /*bNextEvent*/) {}
void CDUIMainWindowPlugin::RemoteUiShiftZoom(CVideoWidget* /*pVW*/, QString /*x*/, QString /*y*/) {}
void CDUIMainWindowPlugin::RemoteUiZoom(CVideoWidget* /*pVW*/, QString /*zoomDirection*/) {}
