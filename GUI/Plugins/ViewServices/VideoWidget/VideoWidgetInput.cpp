// VideoWidgetInput.cpp: keys, mouse, wheel and focus of the tile, its polarity menu and the green
// border's end. Not built yet: input goes to the widget's own handling.
#include "VideoWidget.h"

void CVideoWidget::keyPressEvent(QKeyEvent* e) { QLabel::keyPressEvent(e); }
void CVideoWidget::keyReleaseEvent(QKeyEvent* e) { QLabel::keyReleaseEvent(e); }
void CVideoWidget::mousePressEvent(QMouseEvent* e) { QLabel::mousePressEvent(e); }
void CVideoWidget::mouseDoubleClickEvent(QMouseEvent* e) { QLabel::mouseDoubleClickEvent(e); }
void CVideoWidget::mouseMoveEvent(QMouseEvent* e) { QLabel::mouseMoveEvent(e); }
void CVideoWidget::mouseReleaseEvent(QMouseEvent* e) { QLabel::mouseReleaseEvent(e); }
void CVideoWidget::focusOutEvent(QFocusEvent* e) { QLabel::focusOutEvent(e); }
void CVideoWidget::focusInEvent(QFocusEvent* e) { QLabel::focusInEvent(e); }
void CVideoWidget::wheelEvent(QWheelEvent* e) { QLabel::wheelEvent(e); }
void CVideoWidget::setAcceptDrops(bool bAccept) { QLabel::setAcceptDrops(bAccept); }
bool CVideoWidget::HandleKeyEvents(QKeyEvent* /*e*/) { return false; }
void* CVideoWidget::GetWorkspaceDataForVW() { return nullptr; }
void CVideoWidget::AddPolarityContextMenu() {}
void CVideoWidget::GreenBorderTimeOut() {}
void CVideoWidget::SelectWhiteHotPolarity() {}
void CVideoWidget::SelectBlackHotPolarity() {}
void CVideoWidget::SelectRainbowPolarity() {}
