// VW_Menu.cpp: a tile's context menu and dialogs. Not built yet: each operation does nothing and answers its
// failure value (false: the event is not consumed).
#include "VW_Menu.h"

bool CVW_Menu::LMX_keyPressEventHandler(QKeyEvent* /*e*/, COnlineDeviceObj* /*device*/) { return false; }
void CVW_Menu::AddContextMenu(QPoint /*globalPos*/, COnlineDeviceObj* /*device*/,
                              CVideoPlaybackControl* /*control*/) {}
void CVW_Menu::AddPolarityContextMenu(ZtPopupMenu* /*menu*/) {}
bool CVW_Menu::InitAgents(COnlineDeviceObj* /*device*/) { return false; }
void CVW_Menu::ReleaseAgents() {}
void CVW_Menu::ReleaseDevice() {}
void CVW_Menu::GoToLiveSlot() {}
void CVW_Menu::ModifyDeviceSettings() {}
void CVW_Menu::JumpToRecordedSlot() {}
void CVW_Menu::DisplayCameraNumberSlot() {}
