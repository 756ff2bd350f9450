// ThreadCleanup.cpp: finished threads deleted on the GUI thread.
#include "System/ThreadCleanup.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

CThreadCleanup* CThreadCleanup::Instance() {
  static CThreadCleanup* cleanup =
      new CThreadCleanup();  // NOLINT(cppcoreguidelines-owning-memory): process-wide
  return cleanup;
}

void CThreadCleanup::DeleteThread(QThread* thread) {
  if (thread == nullptr) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // The thread object belongs to the GUI thread: the connection and the deletion are made there,
  // and the deletion waits for `finished` however the two race.
  QMetaObject::invokeMethod(
      app,
      [thread] {
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        if (thread->isFinished()) thread->deleteLater();
      },
      Qt::QueuedConnection);
}
