// ZtRecursiveLocker.h: a QMutexLocker for QRecursiveMutex that ThreadSanitizer can follow.
#ifndef ZT_GUIENGINE_ZTRECURSIVELOCKER_H
#define ZT_GUIENGINE_ZTRECURSIVELOCKER_H

#include <QRecursiveMutex>

#if defined(__SANITIZE_THREAD__)
#define ZT_RECURSIVE_LOCKER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZT_RECURSIVE_LOCKER_TSAN 1
#endif
#endif
#ifdef ZT_RECURSIVE_LOCKER_TSAN
extern "C" void __tsan_acquire(void* addr);  // NOLINT(bugprone-reserved-identifier): the checker's own entry
extern "C" void __tsan_release(void* addr);  // NOLINT(bugprone-reserved-identifier): the checker's own entry
#endif

/// Holds a recursive mutex as QMutexLocker does. Qt's mutexes are not instrumented, so under
/// ThreadSanitizer the locker also tells the checker of each hand-over; the GUI engine's shared
/// lists are locked through it. A null mutex is not locked.
class ZtRecursiveLocker {
 public:
  explicit ZtRecursiveLocker(QRecursiveMutex* mutex) : m_mutex(mutex) { relock(); }
  ~ZtRecursiveLocker() {
    if (m_locked) unlock();
  }
  ZtRecursiveLocker(const ZtRecursiveLocker&) = delete;
  ZtRecursiveLocker& operator=(const ZtRecursiveLocker&) = delete;
  void unlock() {
    if (m_mutex == nullptr) return;
#ifdef ZT_RECURSIVE_LOCKER_TSAN
    __tsan_release(m_mutex);
#endif
    m_mutex->unlock();
    m_locked = false;
  }
  void relock() {
    if (m_mutex == nullptr) return;
    m_mutex->lock();
#ifdef ZT_RECURSIVE_LOCKER_TSAN
    __tsan_acquire(m_mutex);
#endif
    m_locked = true;
  }

 private:
  QRecursiveMutex* m_mutex;
  bool m_locked = false;
};

#endif
