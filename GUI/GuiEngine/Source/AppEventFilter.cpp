// AppEventFilter.cpp: the application's event filter.
#include "System/AppEventFilter.h"

bool AppEventFilter::eventFilter(QObject* watched, QEvent* event) {
  return QObject::eventFilter(watched, event);
}
