// QtPoolThreads.cpp: every thread of Qt's global pool reached once, and left unchecked.
#include "GuiTesting/QtPoolThreads.h"

#include "ZtTesting/ThreadSanitizer.h"

#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#if ZT_TESTING_TSAN
extern "C" void
__tsan_ignore_thread_begin();  // NOLINT(bugprone-reserved-identifier): the checker's own entry
#endif

namespace GuiTestHost {

bool LeaveQtPoolThreadsUnchecked() {
#if ZT_TESTING_TSAN
  static int reached = -1;
  if (reached != -1) return reached == 1;
  QThreadPool* pool = QThreadPool::globalInstance();
  // The pool would end an idle thread after half a minute and start a fresh, checked one later.
  pool->setExpiryTimeout(-1);
  const int threads = pool->maxThreadCount();
  struct Meeting {
    std::mutex lock;
    std::condition_variable changed;
    int arrived = 0;
    int left = 0;
    bool late = false;
  };
  // The tasks may outlive a wait that gave up.
  auto meeting = std::make_shared<Meeting>();
  for (int i = 0; i < threads; ++i) {
    pool->start([meeting, threads] {
      __tsan_ignore_thread_begin();
      std::unique_lock<std::mutex> held(meeting->lock);
      ++meeting->arrived;
      meeting->changed.notify_all();
      // Held until every task has a thread of its own.
      if (!meeting->changed.wait_for(held, std::chrono::seconds(30),
                                     [&] { return meeting->arrived == threads || meeting->late; }))
        meeting->late = true;
      ++meeting->left;
      meeting->changed.notify_all();
    });
  }
  // Not the pool's own wait for its tasks: that ends its threads.
  std::unique_lock<std::mutex> held(meeting->lock);
  const bool all = meeting->changed.wait_for(held, std::chrono::seconds(60), [&] {
    return meeting->left == threads;
  }) && !meeting->late;
  meeting->late = meeting->late || !all;
  reached = all ? 1 : 0;
  return all;
#else
  return true;
#endif
}

}  // namespace GuiTestHost
