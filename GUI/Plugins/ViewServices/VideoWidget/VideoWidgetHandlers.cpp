// VideoWidgetHandlers.cpp: the whole handlers the dispatch hands events to, of key and joystick
// input and playback. Not built yet: each does nothing.
#include "VideoWidget.h"

void CVideoWidget::HandleKeyPressEvent(QEvent* /*e*/) {}
void CVideoWidget::KBOneAxisHandler(QEvent* /*e*/) {}
void CVideoWidget::PlaybackSpeedChangeEvent(QEvent* /*e*/) {}
void CVideoWidget::HandleRemoteUIMonitorEvent(QEvent* /*e*/) {}
void CVideoWidget::_VcrClickedHandler(QEvent* /*e*/) {}
