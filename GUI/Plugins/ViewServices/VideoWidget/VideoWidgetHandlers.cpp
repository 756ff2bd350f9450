// VideoWidgetHandlers.cpp: the whole handlers the dispatch hands events to, of key and joystick
// input and playback. Not built yet: each does nothing.
#include "VideoWidget.h"
#include "ZtRender.h"

#include "System/RemoteUiMonitor.h"

void CVideoWidget::HandleKeyPressEvent(QEvent* /*e*/) {}
void CVideoWidget::KBOneAxisHandler(QEvent* /*e*/) {}
void CVideoWidget::PlaybackSpeedChangeEvent(QEvent* /*e*/) {}
void CVideoWidget::HandleRemoteUIMonitorEvent(QEvent* e) {
  auto* monitor = static_cast<CRemoteUiMonitor*>(e);
  if (monitor == nullptr || monitor->GetAction() != CRemoteUiMonitor::ZT_REMOTEUI_UPDATEOVERLAYS) return;
  if (m_pOverlayRender == nullptr) return;
  m_pOverlayRender->UpdateOverlays();
  // A still picture is not drawn again by the stream: the renderer draws it with the new overlays.
  const VIDEO_STATE state = GetVideoState();
  if (state == VIDEO_STATE_PAUSED || state == VIDEO_STATE_EXP_PAUSED) m_pOverlayRender->Redraw();
}
void CVideoWidget::_VcrClickedHandler(QEvent* /*e*/) {}
