// QtCleanup.cpp: deferred deletions flushed on the GUI thread.
#include "System/QtCleanup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

void CQtCleanup::QtCleanup() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) return;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
