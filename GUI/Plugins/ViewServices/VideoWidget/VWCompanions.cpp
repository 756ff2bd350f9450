// VWCompanions.cpp: the tile's helpers. Not built yet: each operation does nothing and answers its
// failure value (false: the event is not consumed).
#include "VWCompanions.h"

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
