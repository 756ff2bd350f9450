// VideoWidgetRender.cpp: the render surface, the paused picture, stills, overlays and painting.
// Not built yet: each operation does nothing and answers its failure value; painting and resizing
// stay the engine base's.
#include "VideoWidget.h"

void CVideoWidget::CreatePausedPixmap(bool /*bLive*/) {}
void CVideoWidget::DestroyPausedPixmap() {}
void CVideoWidget::RemovePausedPixmap() {}
void CVideoWidget::SetPausedPixmap() {}
void CVideoWidget::SetPausedPixmap(QPixmap& /*pixmap*/) {}
void CVideoWidget::ResizePausedPixmap() {}
bool CVideoWidget::GetPausedPixmap(QPixmap& /*pixmap*/) { return false; }
SNAPSHOT_STATUS CVideoWidget::CaptureStill() { return SNAPSHOT_UNKNOWN_ERROR; }
void CVideoWidget::SetDisplayMotion(bool /*bDisplay*/) {}
void CVideoWidget::InitBackground() {}
void CVideoWidget::SetScaleImage(int /*bScale*/) {}
void CVideoWidget::SetShowOverlays(bool /*bShow*/) {}
void CVideoWidget::SetMotionDeviceOverlay(CMotionDeviceOverlay& /*overlay*/) {}
void CVideoWidget::SetQuellmarkDeviceOverlay(ZtPtrList<CQuellmarkRegionInfo>* /*regions*/, int /*nCurRegion*/,
                                             bool /*bShowAllRegions*/) {}
void CVideoWidget::SetQuellmarkDeviceObjectSizeOverlay(ZtPtrList<CQuellmarkObjectSize>* /*sizes*/) {}
void CVideoWidget::SetVideoWidgetCursor() {}
void CVideoWidget::SetShowMotion(bool /*bShow*/) {}
void CVideoWidget::SetShowAnalytics(bool /*bShow*/) {}
void CVideoWidget::SetShowAnalyticsTracking(bool /*bShow*/) {}
QString CVideoWidget::GetCurrentFrameTimeString() { return IZtMediaWidget::GetCurrentFrameTimeString(); }
QDateTime CVideoWidget::GetCurrentFrameTime() { return QDateTime(); }
bool CVideoWidget::GetRenderFrameTime(QDateTime& /*frameTime*/) { return false; }
bool CVideoWidget::GetRenderFrameTime(CZtTime& /*frameTime*/) { return false; }
bool CVideoWidget::GetRenderFrameTimeLocal(CZtTime& /*frameTime*/) { return false; }
IZtRender* CVideoWidget::GetRenderer() { return nullptr; }
void CVideoWidget::paintEvent(QPaintEvent* e) { IZtMediaWidget::paintEvent(e); }
void CVideoWidget::resizeEvent(QResizeEvent* e) { IZtMediaWidget::resizeEvent(e); }
void CVideoWidget::SetZoom(double* /*left*/, double* /*top*/, double* /*right*/, double* /*bottom*/) {}
void CVideoWidget::SetOverlayPassThrough(bool /*bPassThrough*/) {}
bool CVideoWidget::CreateRendererForOverlays() { return false; }
void CVideoWidget::RepaintLastFrame() {}
void CVideoWidget::GetOverlayRenderSize(int& width, int& height) {
  width = 0;
  height = 0;
}
void CVideoWidget::resizeEventHandler() {}
void CVideoWidget::hide() { QLabel::hide(); }
void CVideoWidget::show() { QLabel::show(); }
void CVideoWidget::UpdateAfterResizeEvent() {}
void CVideoWidget::StartResizeEventTimer(int /*milliseconds*/, int /*shots*/) {}
void CVideoWidget::UpdatePausePixmapAfterResizeEvent() {}
