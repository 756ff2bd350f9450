// VW_PTZHandler.cpp: the PTZ camera input. Not built yet: nothing is sent or consumed.
#include "VW_PTZHandler.h"

CVW_PTZHandler::CVW_PTZHandler() = default;
CVW_PTZHandler::~CVW_PTZHandler() = default;
void CVW_PTZHandler::InitVideoWidgetPTZFlag(COnlineDeviceObj* /*device*/) {}
void CVW_PTZHandler::InitPTZHandler() {}
void CVW_PTZHandler::InitAgents(COnlineDeviceObj* /*device*/) {}
void CVW_PTZHandler::ReleaseAgents() {}
void CVW_PTZHandler::mousePressEventHandler(QMouseEvent* /*e*/) {}
bool CVW_PTZHandler::keyPressEventHandler(QKeyEvent* /*e*/, COnlineDeviceObj* /*device*/) { return false; }
bool CVW_PTZHandler::keyReleaseEventHandler(QKeyEvent* /*e*/, COnlineDeviceObj* /*device*/) { return false; }
bool CVW_PTZHandler::wheelEventHandler(QWheelEvent* /*e*/, COnlineDeviceObj* /*device*/) { return false; }
void CVW_PTZHandler::focusOutEventHandler(QFocusEvent* /*e*/) {}
void CVW_PTZHandler::customEventHandler(QEvent* /*e*/) {}
void CVW_PTZHandler::SetPanTiltFromScreen(int /*xPan*/, int /*yTilt*/, COnlineDeviceObj* /*device*/) {}
void CVW_PTZHandler::SetCameraAutoIris(bool /*on*/, COnlineDeviceObj* /*device*/) {}
void CVW_PTZHandler::SetCameraAutoFocus(bool /*on*/, COnlineDeviceObj* /*device*/) {}
void CVW_PTZHandler::EnablePtz() {}
void CVW_PTZHandler::Focus(int /*nearFarStop*/) {}
void CVW_PTZHandler::Iris(int /*openCloseStop*/) {}
void CVW_PTZHandler::SendPositionMessage() {}
void CVW_PTZHandler::StopPTZ() {}
void CVW_PTZHandler::StopWheelZoom() {}
