// VWCompanions.cpp: the tile's helpers. Not built yet: each operation does nothing and answers its
// failure value (false: the event is not consumed).
#include "VWCompanions.h"

bool CVW_DigitalZoom::HandleEvent(QEvent* /*e*/, COnlineDeviceObj* /*device*/) { return false; }
bool CVW_DigitalZoom::HandleMouseMoveEvent(QMouseEvent* /*e*/, COnlineDeviceObj* /*device*/) { return false; }
bool CVW_DigitalZoom::HandleKeyPressEvent(QKeyEvent* /*e*/, COnlineDeviceObj* /*device*/) { return false; }
void CVW_DigitalZoom::resizeEventHandler() {}
void CVW_DigitalZoom::DestroyPausePixmap() {}
void CVW_DigitalZoom::DigitalZoomMode() {}
void CVW_DigitalZoom::DigitalZoomReset() {}
void CVW_DigitalZoom::DigitalZoomIn() {}
void CVW_DigitalZoom::DigitalZoomOut() {}
void CVW_DigitalZoom::DigitalZoomPanLeft() {}
void CVW_DigitalZoom::DigitalZoomPanRight() {}
void CVW_DigitalZoom::DigitalZoomPanUp() {}
void CVW_DigitalZoom::DigitalZoomPanDown() {}
void CVW_DigitalZoom::SetPIPVisibility(bool /*visible*/) {}
void CVW_DigitalZoom::SetDigitalZoomVisibility(bool /*visible*/, CVideoPlaybackControl* /*control*/) {}
void CVW_DigitalZoom::StopStreaming() {}
void CVW_DigitalZoom::CleanUp() {}

bool CVW_PTZMode::HandleMousePressEvent(QMouseEvent* /*e*/, int /*width*/, int /*height*/,
                                        CGuiPositioningCtrlAg* /*ptz*/) {
  return false;
}
bool CVW_PTZMode::HandleMouseMoveEvent(QMouseEvent* /*e*/, int /*width*/, int /*height*/) { return false; }
bool CVW_PTZMode::HandleMouseReleaseEvent(QMouseEvent* /*e*/, COnlineDeviceObj* /*device*/, int /*width*/,
                                          int /*height*/, CGuiPositioningCtrlAg* /*ptz*/) {
  return false;
}
bool CVW_PTZMode::SetPTZCursor() { return false; }
ZtPopupMenu* CVW_PTZMode::GetPTZMenu() { return nullptr; }

void CVW_PTZHandler::InitVideoWidgetPTZFlag(COnlineDeviceObj* /*device*/) {}
void CVW_PTZHandler::InitPTZHandler() {}
bool CVW_PTZHandler::InitAgents(COnlineDeviceObj* /*device*/) { return false; }
void CVW_PTZHandler::ReleaseAgents() {}
bool CVW_PTZHandler::mousePressEventHandler(QMouseEvent* /*e*/) { return false; }
bool CVW_PTZHandler::keyPressEventHandler(QKeyEvent* /*e*/, COnlineDeviceObj* /*device*/) { return false; }
bool CVW_PTZHandler::wheelEventHandler(QWheelEvent* /*e*/, COnlineDeviceObj* /*device*/) { return false; }
void CVW_PTZHandler::focusOutEventHandler(QFocusEvent* /*e*/) {}
void CVW_PTZHandler::SetPanTiltFromScreen(int /*x*/, int /*y*/, COnlineDeviceObj* /*device*/) {}
void CVW_PTZHandler::StopPTZ() {}
void CVW_PTZHandler::Iris(int /*value*/, COnlineDeviceObj* /*device*/) {}
void CVW_PTZHandler::Focus(int /*value*/, COnlineDeviceObj* /*device*/) {}
void CVW_PTZHandler::SetCameraAutoIris(bool /*on*/, COnlineDeviceObj* /*device*/) {}
void CVW_PTZHandler::SetCameraAutoFocus(bool /*on*/, COnlineDeviceObj* /*device*/) {}
bool CVW_PTZHandler::HandleEvent(QEvent* /*e*/) { return false; }

int CVW_WorkspaceHandler::GetStreamCount(STREAM_TYPE /*type*/) { return 0; }
// No workspace count is kept yet, so no limit can be reached.
bool CVW_WorkspaceHandler::HitMaxStreamCount(STREAM_TYPE /*type*/) { return false; }
void CVW_WorkspaceHandler::IncStreamCount(STREAM_TYPE /*type*/) {}
void CVW_WorkspaceHandler::DecStreamCount(STREAM_TYPE /*type*/) {}
void CVW_WorkspaceHandler::AddContextMenus(ZtPopupMenu* /*menu*/) {}
void CVW_WorkspaceHandler::ExitExtendedViewSlot() {}

bool CVW_Menu::LMX_keyPressEventHandler(QKeyEvent* /*e*/, COnlineDeviceObj* /*device*/) { return false; }
void CVW_Menu::AddContextMenu(QPoint /*globalPos*/, COnlineDeviceObj* /*device*/,
                              CVideoPlaybackControl* /*control*/) {}
void CVW_Menu::AddPolarityContextMenu(ZtPopupMenu* /*menu*/) {}
bool CVW_Menu::AddZOIContextMenu() { return false; }
bool CVW_Menu::InitAgents(COnlineDeviceObj* /*device*/) { return false; }
void CVW_Menu::ReleaseAgents() {}
void CVW_Menu::ReleaseDevice() {}
void CVW_Menu::GoToLiveSlot() {}
void CVW_Menu::ModifyDeviceSettings() {}
void CVW_Menu::JumpToRecordedSlot() {}
void CVW_Menu::DisplayCameraNumberSlot() {}

void CVW_Export::StopExport(bool /*bForce*/) {}
void CVW_Export::ReleaseDevice() {}
void CVW_Export::record(bool /*bOn*/) {}
bool CVW_Export::StartManualRecord() { return false; }
void CVW_Export::StopManualRecord() {}
bool CVW_Export::StartRecord() { return false; }
bool CVW_Export::StopRecord() { return false; }
void CVW_Export::DrawTextOnSnapshot(QImage* /*image*/) {}
bool CVW_Export::HandleEvent(QEvent* /*e*/) { return false; }

bool CVW_ZOI::mouseReleaseEventHandler(QMouseEvent* /*e*/) { return false; }
void CVW_ZOI::resizeEventHandler() {}
void CVW_ZOI::StopStreaming() {}
void CVW_ZOI::SetZOIZoom(CVW_Zone* /*zone*/) {}
void CVW_ZOI::ExitZOIMode() {}
void CVW_ZOI::SetZoiIndicatorsVisibilty(bool /*visible*/) {}
void CVW_ZOI::SetZOIIndicatorVisibility(bool /*visible*/) {}
void CVW_ZOI::SetZOIVisibility(bool /*visible*/, CVideoPlaybackControl* /*control*/) {}
