// ThreadCleanup.cpp: finished threads deleted on the GUI thread.
#include "System/ThreadCleanup.h"

#include "System/GuiThreadPost.h"

#include <QCoreApplication>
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
  // The thread object belongs to the GUI thread, and the thread calls in from its last steps: the
  // GUI thread waits the moment until it has wholly finished, then deletes it.
  PostToGuiThread(app, [thread] {
    thread->wait();
    delete thread;
  });
}
