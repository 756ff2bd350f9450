// VW_DigitalZoom.cpp: the tile's digital zoom. Not built yet: nothing is consumed.
#include "VW_DigitalZoom.h"

CVW_DigitalZoom::CVW_DigitalZoom() = default;
CVW_DigitalZoom::~CVW_DigitalZoom() = default;
bool CVW_DigitalZoom::HandleEvent(QEvent* /*e*/, COnlineDeviceObj* /*device*/) { return false; }
bool CVW_DigitalZoom::HandleMouseMoveEvent(QMouseEvent* /*e*/, COnlineDeviceObj* /*device*/) { return false; }
bool CVW_DigitalZoom::HandleKeyPressEvent(QKeyEvent* /*e*/, COnlineDeviceObj* /*device*/) { return false; }
bool CVW_DigitalZoom::HandleWheelEvent(QWheelEvent* /*e*/, COnlineDeviceObj* /*device*/) { return false; }
void CVW_DigitalZoom::resizeEventHandler() {}
void CVW_DigitalZoom::DestroyPausePixmap() {}
void CVW_DigitalZoom::SetPIPVisibility(bool /*visible*/) {}
void CVW_DigitalZoom::SetupConnections(CVideoPlaybackControl* /*control*/) {}
void CVW_DigitalZoom::SetDigitalZoomVisibility(bool /*visible*/, CVideoPlaybackControl* /*control*/) {}
void CVW_DigitalZoom::StopStreaming() {}
void CVW_DigitalZoom::CleanUp() {}
void CVW_DigitalZoom::SwitchToPlayback() {}
void CVW_DigitalZoom::DigitalZoomMode() {}
void CVW_DigitalZoom::DigitalZoomReset() {}
void CVW_DigitalZoom::DigitalZoomIn() {}
void CVW_DigitalZoom::DigitalZoomOut() {}
void CVW_DigitalZoom::DigitalZoomPanLeft() {}
void CVW_DigitalZoom::DigitalZoomPanRight() {}
void CVW_DigitalZoom::DigitalZoomPanUp() {}
void CVW_DigitalZoom::DigitalZoomPanDown() {}
