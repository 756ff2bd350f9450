// VW_WorkspaceHandler.cpp: the tile's workspace link. Not built yet: no workspace is reached, so
// no count is kept and no limit can be reached.
#include "VW_WorkspaceHandler.h"

CVW_WorkspaceHandler::CVW_WorkspaceHandler() = default;
CVW_WorkspaceHandler::~CVW_WorkspaceHandler() = default;
void CVW_WorkspaceHandler::ShowFullScreen(COnlineDeviceObj* /*device*/) {}
bool CVW_WorkspaceHandler::AddContextMenus(ZtPopupMenu* /*menu*/) { return false; }
void CVW_WorkspaceHandler::AddMoveToWorkspaceMenus(ZtPopupMenu* /*menu*/) {}
QObject* CVW_WorkspaceHandler::GetVideoWidgetTearOffTabParent() { return nullptr; }
void CVW_WorkspaceHandler::MoveToNextWorkspace() {}
void CVW_WorkspaceHandler::MoveToPreviousWorkspace() {}
bool CVW_WorkspaceHandler::ExitExtendedViewSlot() { return false; }
bool CVW_WorkspaceHandler::HitMaxStreamCount(STREAM_TYPE /*type*/) { return false; }
unsigned int CVW_WorkspaceHandler::GetStreamCount(STREAM_TYPE /*type*/) { return 0; }
unsigned int CVW_WorkspaceHandler::IncStreamCount(STREAM_TYPE /*type*/) { return 0; }
unsigned int CVW_WorkspaceHandler::DecStreamCount(STREAM_TYPE /*type*/) { return 0; }
