// VideoWidgetForwarding.cpp: the operations the tile hands to its companions and state record.
#include "VideoWidget.h"
#include "ZtRender.h"

#include "System/OnlineDeviceObj.h"
#include "System/VideoPlaybackControl.h"

#include <QCursor>

#include <cmath>

// Gives callers one surface on the tile for work done by its zoom, PTZ, zone, export, menu and
// workspace companions, and for the settings held in m_VWMetaData. Most calls pass straight
// through, so the rules of an operation live in the companion. The exceptions add something: a
// sign dropped, a null pointer answered with a default, or a lock on m_deviceMutex around the
// device and stream. The playback bar and the overlay renderer may be absent, and the forwards
// that use them directly test for that first.
void CVideoWidget::DigitalZoomMode() { m_VWDZoom.DigitalZoomMode(); }
void CVideoWidget::DigitalZoomReset() { m_VWDZoom.DigitalZoomReset(); }
void CVideoWidget::DigitalZoomIn() { m_VWDZoom.DigitalZoomIn(); }
void CVideoWidget::DigitalZoomOut() { m_VWDZoom.DigitalZoomOut(); }
void CVideoWidget::DigitalZoomPanLeft() { m_VWDZoom.DigitalZoomPanLeft(); }
void CVideoWidget::DigitalZoomPanRight() { m_VWDZoom.DigitalZoomPanRight(); }
void CVideoWidget::DigitalZoomPanUp() { m_VWDZoom.DigitalZoomPanUp(); }
void CVideoWidget::DigitalZoomPanDown() { m_VWDZoom.DigitalZoomPanDown(); }
bool CVideoWidget::GetDigitalZoomMode() { return m_VWDZoom.m_bDigitalZoomMode; }

// Covers the marks drawn over the picture, the zone indicators and the picture-in-picture, while
// SetVideoCtrlVisibility covers the controls.
void CVideoWidget::SetVWOverlayVisibility(bool bVisible) {
  m_VWZOI.SetZOIIndicatorVisibility(bVisible);
  m_VWDZoom.SetPIPVisibility(bVisible);
}
void CVideoWidget::SetVideoCtrlVisibility(bool bVisible) {
  // The bar pointer is passed on without a test here, and it is null while the tile has no bar.
  m_VWDZoom.SetDigitalZoomVisibility(bVisible, m_pVideoPlaybackControl);
  m_VWZOI.SetZOIVisibility(bVisible, m_pVideoPlaybackControl);
}
void CVideoWidget::AddWorkspaceContextMenus(ZtPopupMenu* menu) { m_VWWorkspaceHandler.AddContextMenus(menu); }
void CVideoWidget::ExitExtendedViewSlot() { m_VWWorkspaceHandler.ExitExtendedViewSlot(); }

void CVideoWidget::SetFrameColorMode(FRAME_COLOR_MODE mode, bool bForcing) {
  m_VWMetaData.SetFrameColorMode(mode, bForcing);
}
void CVideoWidget::SetActiveFrameColor(unsigned int rgb) { m_VWMetaData.SetActiveFrameColor(rgb); }
void CVideoWidget::SetBorderFrameColorMode(unsigned int rgb) { m_VWMetaData.SetBorderFrameColorMode(rgb); }
void CVideoWidget::SetFrameStyleSize(bool bSelected) { m_VWMetaData.SetFrameStyleSize(bSelected); }
void CVideoWidget::SetRecordingFrameMode() { m_VWMetaData.SetRecordingFrameMode(); }
// Has the same effect as SetFrameStyleSize, as both write the same setting of the record.
void CVideoWidget::Highlight(bool bBorder) { m_VWMetaData.SetFrameStyleSize(bBorder); }
FRAME_COLOR_MODE CVideoWidget::GetFrameColorMode() { return m_VWMetaData.GetFrameColorMode(); }
unsigned int CVideoWidget::GetBorderFrameColorMode() { return m_VWMetaData.GetBorderFrameColorMode(); }
unsigned int CVideoWidget::GetActiveFrameColor() { return m_VWMetaData.GetActiveFrameColor(); }
bool CVideoWidget::GetIFrameOnly() { return m_VWMetaData.GetIFrameOnly(); }
bool CVideoWidget::GetShowAnalyticsTracking() { return m_VWMetaData.GetShowAnalyticsTracking(); }
bool CVideoWidget::GetShowAnalytics() { return m_VWMetaData.GetShowAnalytics(); }
bool CVideoWidget::GetShowMotion() { return m_VWMetaData.GetShowMotion(); }
bool CVideoWidget::GetShowZoiIndicators() { return m_VWMetaData.GetShowZoiIndicators(); }
void CVideoWidget::SetShowZoiIndicators(bool bShow) { m_VWMetaData.SetShowZoiIndicators(bShow); }
void CVideoWidget::SetOverlayMode(bool bOverlay) { m_VWMetaData.SetOverlayMode(bOverlay); }
void CVideoWidget::SetShowMetaDataMode(bool bShow) { m_VWMetaData.SetShowMetaDataMode(bShow); }
VIDEO_STATE CVideoWidget::GetVideoState() { return m_VWMetaData.GetVideoState(); }
void CVideoWidget::SetVideoState(VIDEO_STATE state) { m_VWMetaData.SetVideoState(state); }
void CVideoWidget::SetNextVideoState(VIDEO_STATE state) { m_VWMetaData.SetNextVideoState(state); }
bool CVideoWidget::IsConnected() { return m_VWMetaData.IsConnected(); }
void CVideoWidget::SetLivePlaybackOffset(int seconds) { m_VWMetaData.SetLivePlaybackOffset(seconds); }
bool CVideoWidget::GetPlaybackMode() { return m_VWMetaData.GetPlaybackMode(); }
int CVideoWidget::GetScaleImageMode() { return m_VWMetaData.GetScaleImageMode(); }
bool CVideoWidget::GetDestructorFlag() { return m_VWMetaData.GetDestructorFlag(); }
bool CVideoWidget::GetCameraViewerState() { return m_VWMetaData.GetCameraViewerState(); }
// Any nonzero value counts as true, so 2 and -1 both switch the state on.
void CVideoWidget::SetCameraViewerState(int bState) { m_VWMetaData.SetCameraViewerState(bState != 0); }
// Can be negative: the reverse paths store a signed speed in the record, and OnDeviceSwitchEvent
// tests for that. A speed set through SetLastPlaySpeed reads back without its sign.
float CVideoWidget::GetLastPlaySpeed() { return m_VWMetaData.GetLastPlaySpeed(); }
void CVideoWidget::SetAutoPlaySpeed() { m_VWMetaData.SetAutoPlaySpeed(); }
void CVideoWidget::SetLastPlaySpeed(float speed) {
  // Callers hand in a signed speed and expect it kept without the sign; the tile's own reverse
  // paths write the record's signed field directly.
  m_VWMetaData.SetLastPlaySpeed(std::fabs(speed));
  // The icons get the signed value, so direction still shows. For -4.0 the record holds 4.0 and
  // the icons are set for -4.0.
  SetPlaybackIcons(speed);
}
// Asks the renderer and not the record. Without a renderer the answer is 0, even if
// SetOverlayState has stored another value in the record.
unsigned int CVideoWidget::GetOverlayState() {
  return m_pOverlayRender != nullptr ? m_pOverlayRender->GetOverlayState() : 0U;
}
void CVideoWidget::SetOverlayState(unsigned int state) {
  // The record is written first and in every case, so the state is kept even when there is no
  // renderer to receive it.
  m_VWMetaData.SetOverlayState(state);
  if (m_pOverlayRender != nullptr) m_pOverlayRender->SetOverlayState(state);
}

bool CVideoWidget::GetRecordingFlag() { return m_VWExport.GetRecordingFlag(); }
bool CVideoWidget::GetExportingFlag() { return m_VWExport.GetExportingFlag(); }
void CVideoWidget::record(bool bOn) { m_VWExport.record(bOn); }
bool CVideoWidget::StartManualRecord() { return m_VWExport.StartManualRecord(); }
void CVideoWidget::StopManualRecord() { m_VWExport.StopManualRecord(); }
bool CVideoWidget::StartRecord() { return m_VWExport.StartRecord(); }
bool CVideoWidget::StopRecord() { return m_VWExport.StopRecord(); }
void CVideoWidget::DrawTextOnSnapshot(QImage* image) { m_VWExport.DrawTextOnSnapshot(image); }

bool CVideoWidget::IsPTZModeEnabled() { return m_VWPTZMode.IsPTZModeEnabled(); }
ZtPopupMenu* CVideoWidget::GetPTZMenu() { return m_VWPTZMode.GetPTZMenu(); }
void CVideoWidget::InitPTZHandler() { m_VWPTZHandler.InitPTZHandler(); }
void CVideoWidget::InitVideoWidgetPTZFlag(COnlineDeviceObj* device) {
  m_VWPTZHandler.InitVideoWidgetPTZFlag(device);
}
void CVideoWidget::SetCameraIris(int value) { m_VWPTZHandler.Iris(value); }
void CVideoWidget::SetCameraFocus(int value) { m_VWPTZHandler.Focus(value); }
// Auto iris and auto focus need the device handed over, unlike the plain iris and focus steps
// above; GetDevice can return null when the tile is empty.
void CVideoWidget::SetCameraAutoIris(bool bOn) { m_VWPTZHandler.SetCameraAutoIris(bOn, GetDevice()); }
void CVideoWidget::SetCameraAutoFocus(bool bOn) { m_VWPTZHandler.SetCameraAutoFocus(bOn, GetDevice()); }

bool CVideoWidget::GetZOIMode() { return m_VWZOI.GetZOIMode(); }
// The handler is a member of the tile, so the pointer is never null, must not be deleted and is
// valid only as long as the tile.
CVW_ZOI* CVideoWidget::GetZOISlotHandler() { return &m_VWZOI; }
void CVideoWidget::SetZOIZoom(CVW_Zone* zone) { m_VWZOI.SetZOIZoom(zone); }
void CVideoWidget::ExitZOIMode() { m_VWZOI.ExitZOIMode(); }
void CVideoWidget::SetZoiIndicatorsVisibilty(bool bVisible) { m_VWZOI.SetZoiIndicatorsVisibilty(bVisible); }

void CVideoWidget::ModifyDeviceSettings() { m_VWMenu.ModifyDeviceSettings(); }
void CVideoWidget::DisplayJumpToRecordedDlg() { m_VWMenu.JumpToRecordedSlot(); }
void CVideoWidget::DisplayCameraNumberDlg() { m_VWMenu.DisplayCameraNumberSlot(); }
bool CVideoWidget::AddZOIContextMenu() { return m_VWMenu.AddZOIContextMenu(); }
// Adds to the text already typed and does not replace it: "1" followed by "2" leaves "12".
// Clearing is up to the menu code.
void CVideoWidget::SetKBDInput(QString text) { m_VWMenu.m_strKBDInput += text; }

// The base class name is required: an unqualified call would call this method again without end.
// The same holds for CanBeCurrentMediaWidget below.
COnlineDeviceObj* CVideoWidget::GetDevice() { return IZtMediaWidget::GetDevice(); }
COnlineDeviceObj* CVideoWidget::GetAudioDevice() { return m_pAudioDevice; }
// The tile keeps this pointer as its own member; callers should expect null when no failed device
// is recorded.
COnlineDeviceObj* CVideoWidget::GetConnectFailedDeviceObj() { return m_pConnectFailedDeviceCopy; }
QString CVideoWidget::GetConnectFailedMsg() { return m_strConnectFailedMsg; }
// Returns the brief text kept for a stream that is too large, a separate string from the one
// GetConnectFailedMsg returns and OnActionFailedEvent shows.
QString CVideoWidget::GetConnectFailedBriefMsg() { return m_strConnectStreamToLargeBriefMsg; }
bool CVideoWidget::GetUpdatingIFrameOnlyFlag() { return m_bUpdatingIFrameOnlyFlag != 0; }
bool CVideoWidget::CanBeCurrentMediaWidget() { return IZtMediaWidget::CanBeCurrentMediaWidget(); }
bool CVideoWidget::IsSyncSyncPlaybackInProgress() { return m_bSyncSyncPlaybackProgressFlag; }
void CVideoWidget::SetSyncSyncPlaybackInProgress(bool bInProgress) {
  m_bSyncSyncPlaybackProgressFlag = bInProgress;
}
// Sets an explicit arrow. In Qt this differs from unsetCursor, after which the widget would show
// its parent's cursor.
void CVideoWidget::SetDefaultCursor() { setCursor(QCursor(Qt::ArrowCursor)); }

// The lock keeps the device in place between reading the pointer and asking it for its parameters.
// An empty tile gives null, so callers have to test the result.
StreamParameters* CVideoWidget::GetStreamParams() {
  QMutexLocker lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  return device != nullptr ? device->GetStreamParameters() : nullptr;
}
IAVMPFPipeline* CVideoWidget::GetAVMPFPipelineByMediaType() {
  // Without a stream there is no pipeline to ask for, and the null result tells the caller so.
  // Only the video pipeline is requested, not the audio one.
  if (m_pAVStream.IsEmpty() != 0) return nullptr;
  return m_pAVStream->GetAVMPFPipelineByMediaType(AVPLAYER::VIDEO);
}
// Reads the setting from the running stream, while GetIFrameOnly reads the tile's record, so the
// two can differ. Without a stream the answer is false.
bool CVideoWidget::GetAvStreamIFrameOnly() {
  QMutexLocker lock(&m_deviceMutex);
  return m_pAVStream.IsEmpty() == 0 && m_pAVStream->GetIFrameOnly();
}
void CVideoWidget::SetAvStreamIFrameOnly(bool bIFrameOnly) {
  QMutexLocker lock(&m_deviceMutex);
  // With no stream the value is dropped: nothing here stores it for a stream started later.
  if (m_pAVStream.IsEmpty() == 0) m_pAVStream->SetIFrameOnly(bIFrameOnly);
}
// Does nothing in the tile; connection results are handled through the posted kVidOutConnect
// event.
void CVideoWidget::OnConnectAsync(StreamParameters* /*parameters*/) {}
// Does nothing in the tile; list changes are acted on when the posted kDeviceListUpdated event
// reaches OnDeviceListUpdatedEvent.
void CVideoWidget::DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) {}

// The tile makes no bar of its own; each forward does nothing (and answers 0 or false) until one
// is given.
bool CVideoWidget::IsVideoPlaybackCtrlShown() {
  // In Qt isHidden is not the opposite of isVisible: a bar that was not hidden itself still counts
  // as shown while its parent window is hidden.
  return m_pVideoPlaybackControl != nullptr && !m_pVideoPlaybackControl->isHidden();
}
int CVideoWidget::GetVideoPlaybackCtrlHt() {
  // Zero lets layout code subtract the height without first asking whether a bar exists.
  return m_pVideoPlaybackControl != nullptr ? m_pVideoPlaybackControl->height() : 0;
}
int CVideoWidget::GetVideoPlaybackCtrlWd() {
  return m_pVideoPlaybackControl != nullptr ? m_pVideoPlaybackControl->width() : 0;
}
bool CVideoWidget::GetDigitalButtonGroupVisibility() {
  return m_pVideoPlaybackControl != nullptr && m_pVideoPlaybackControl->GetDigitalZoomButtonsVisible();
}
void CVideoWidget::ToggleDigitalZoom(bool bOn) {
  if (m_pVideoPlaybackControl != nullptr) m_pVideoPlaybackControl->SetDigitalZoomOn(bOn);
}
void CVideoWidget::SetPTZButtonGroupVisibility(bool bVisible) {
  // The bar's setter takes hidden rather than visible, hence the inversion: true here becomes
  // false there.
  if (m_pVideoPlaybackControl != nullptr) m_pVideoPlaybackControl->SetPTZButtonGroupHidden(!bVisible);
}
void CVideoWidget::ForceExportButtonToggle() {
  if (m_pVideoPlaybackControl != nullptr) m_pVideoPlaybackControl->ForceExportButtonToggle();
}
void CVideoWidget::ResetButton(VCR_BUTTON_TYPE button) {
  // The bar takes plain integers, so the numeric values of VCR_BUTTON_TYPE are part of the
  // agreement with it and cannot be renumbered on one side alone.
  if (m_pVideoPlaybackControl != nullptr) m_pVideoPlaybackControl->ResetButton(static_cast<int>(button));
}
void CVideoWidget::StartButton(VCR_BUTTON_TYPE button) {
  if (m_pVideoPlaybackControl != nullptr) m_pVideoPlaybackControl->StartButton(static_cast<int>(button));
}
void CVideoWidget::SetVideoPlaybackControlZOIMode(bool bOn) {
  if (m_pVideoPlaybackControl == nullptr) return;
  // The zone mode and the zone list mode are switched together so that the bar does not show one
  // without the other.
  m_pVideoPlaybackControl->SetZOIMode(bOn);
  m_pVideoPlaybackControl->SetZOIListMode(bOn);
}
void CVideoWidget::SetVideoPlaybackControlZOITotal(QString cameraUid) {
  if (m_pVideoPlaybackControl != nullptr) m_pVideoPlaybackControl->SetZOITotal(cameraUid);
}

// Picks the overload that takes a bool. OnStreamPositionEvent uses this form when a recording
// reaches its beginning or end.
void CVideoWidget::Pause() { Pause(true); }
// Marks the time of the latest frame accepted by OnFrameTimeEvent. The address of the member
// itself is passed, not a copy, so the overload sees the tile's current value.
bool CVideoWidget::MarkVideo() { return MarkVideo(&m_lastFrameTime); }
