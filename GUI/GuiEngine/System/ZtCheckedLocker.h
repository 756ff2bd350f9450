// ZtCheckedLocker.h: a QMutexLocker that ThreadSanitizer can follow.
#ifndef ZT_GUIENGINE_ZTCHECKEDLOCKER_H
#define ZT_GUIENGINE_ZTCHECKEDLOCKER_H

#include <QMutex>
#include <QRecursiveMutex>

#if defined(__SANITIZE_THREAD__)
#define ZT_CHECKED_LOCKER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZT_CHECKED_LOCKER_TSAN 1
#endif
#endif
#ifdef ZT_CHECKED_LOCKER_TSAN
extern "C" void __tsan_acquire(void* addr);  // NOLINT(bugprone-reserved-identifier): the checker's own entry
extern "C" void __tsan_release(void* addr);  // NOLINT(bugprone-reserved-identifier): the checker's own entry
#endif

/// Holds a mutex (QMutex or QRecursiveMutex) as QMutexLocker does. Qt's mutexes are not
/// instrumented, so under ThreadSanitizer the locker also tells the checker of each hand-over; the
/// GUI engine's shared lists are locked through it. A null mutex is not locked.
template <class Mutex>
class ZtCheckedLocker {
 public:
  explicit ZtCheckedLocker(Mutex* mutex) : m_mutex(mutex) { relock(); }
  ~ZtCheckedLocker() {
    if (m_locked) unlock();
  }
  ZtCheckedLocker(const ZtCheckedLocker&) = delete;
  ZtCheckedLocker& operator=(const ZtCheckedLocker&) = delete;
  void unlock() {
    if (m_mutex == nullptr) return;
#ifdef ZT_CHECKED_LOCKER_TSAN
    __tsan_release(m_mutex);
#endif
    m_mutex->unlock();
    m_locked = false;
  }
  void relock() {
    if (m_mutex == nullptr) return;
    m_mutex->lock();
#ifdef ZT_CHECKED_LOCKER_TSAN
    __tsan_acquire(m_mutex);
#endif
    m_locked = true;
  }

 private:
  Mutex* m_mutex;
  bool m_locked = false;
};

using ZtRecursiveLocker = ZtCheckedLocker<QRecursiveMutex>;

#endif
