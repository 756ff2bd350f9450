// ThreadCleanup.cpp: finished threads deleted on the GUI thread.
#include "System/ThreadCleanup.h"

#include "System/GuiThreadPost.h"

#include <QCoreApplication>

#include <condition_variable>
#include <vector>

/// Opened by a thread's own exit. Qt's last steps of a QThread (the wake-up of its waiters, under
/// Qt's own lock) end before the thread's thread_local objects are destroyed, so whatever waits
/// for the latch comes after them in an order the race checker sees too.
class ZtThreadExit {
 public:
  void Open() {
    std::lock_guard<std::mutex> held(m_lock);
    m_open = true;
    m_opened.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> held(m_lock);
    m_opened.wait(held, [this] { return m_open; });
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_opened;
  bool m_open = false;
};

namespace {

struct ExitLatches {
  std::vector<std::shared_ptr<ZtThreadExit>> latches;
  ExitLatches() = default;
  ExitLatches(const ExitLatches&) = delete;
  ExitLatches& operator=(const ExitLatches&) = delete;
  ~ExitLatches() {
    for (const std::shared_ptr<ZtThreadExit>& latch : latches) latch->Open();
  }
};

thread_local ExitLatches t_exitLatches;

/// A latch the calling thread opens as it exits.
std::shared_ptr<ZtThreadExit> OpenedAtThisThreadsExit() {
  auto latch = std::make_shared<ZtThreadExit>();
  t_exitLatches.latches.push_back(latch);
  return latch;
}

}  // namespace

CThreadCleanup* CThreadCleanup::Instance() {
  static CThreadCleanup* cleanup =
      new CThreadCleanup();  // NOLINT(cppcoreguidelines-owning-memory): process-wide
  return cleanup;
}

void CThreadCleanup::DeleteThread(QThread* thread) {
  if (thread == nullptr) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // A thread handing itself over is deleted once it has exited, not only once Qt calls it finished.
  std::shared_ptr<ZtThreadExit> exited;
  if (QThread::currentThread() == thread) exited = OpenedAtThisThreadsExit();
  // The thread object belongs to the GUI thread, and the thread calls in from its last steps: the
  // GUI thread waits the moment until it has wholly finished, then deletes it.
  PostToGuiThread(app, [thread, exited] {
    if (exited) exited->Wait();
    thread->wait();
    delete thread;
  });
}

CZtThread::CZtThread(QObject* parent) : QThread(parent) {
  // Told on the new thread itself, before its run.
  connect(
      this, &QThread::started, this,
      [this] {
        std::shared_ptr<ZtThreadExit> exit = OpenedAtThisThreadsExit();
        std::lock_guard<std::mutex> held(m_exitLock);
        m_exit = std::move(exit);
      },
      Qt::DirectConnection);
}

CZtThread::~CZtThread() {
  // A thread still running is left to QThread's own destructor, as for any QThread; the thread
  // itself would wait for its own exit.
  if (!isFinished() || QThread::currentThread() == this) return;
  std::shared_ptr<ZtThreadExit> exit;
  {
    std::lock_guard<std::mutex> held(m_exitLock);
    exit = m_exit;
  }
  if (exit) exit->Wait();
}
