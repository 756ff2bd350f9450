// VW_PTZMode.cpp: the PTZ mouse modes. Not built yet: nothing is consumed.
#include "VW_PTZMode.h"

CVW_PTZMode::CVW_PTZMode() = default;
CVW_PTZMode::~CVW_PTZMode() = default;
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
void CVW_PTZMode::PTZClickAndDragSlot() {}
void CVW_PTZMode::PTZCenterToMouseSlot() {}
void CVW_PTZMode::PTZResizeToBoxSlot() {}
