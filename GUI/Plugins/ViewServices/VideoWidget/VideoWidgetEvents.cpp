// VideoWidgetEvents.cpp: the tile's posted-event dispatch. Not built yet: events go to the engine
// base, which keeps the overlay texts posted to the tile.
#include "VideoWidget.h"

void CVideoWidget::customEvent(QEvent* e) { IZtMediaWidget::customEvent(e); }
void CVideoWidget::notify(QEvent* /*e*/) {}
bool CVideoWidget::eventFilter(QObject* watched, QEvent* e) { return QLabel::eventFilter(watched, e); }
