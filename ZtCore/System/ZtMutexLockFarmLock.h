// ZtMutexLockFarmLock.h: one lock of a lock farm's pool.
#ifndef ZT_SYSTEM_ZTMUTEXLOCKFARMLOCK_H
#define ZT_SYSTEM_ZTMUTEXLOCKFARMLOCK_H

#include "System/RkTypes.h"
#include "ZtRuntimeExport.h"

#include <pthread.h>

#include <atomic>
#include <cstddef>

// ThreadSanitizer checks the order of locks per mutex: defined while it is
// compiled in (g++ says so with a macro, clang through __has_feature).
#if defined(__SANITIZE_THREAD__)
#define ZT_LOCK_ORDER_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZT_LOCK_ORDER_CHECKED 1
#endif
#endif

/// The calling thread's number among the threads that asked, counted from 0 in the order they first
/// ask, the same for the thread's life. Out of line, so that the thread-local behind it lives once,
/// in the runtime library loaded at start, rather than in every plug-in that instantiates a farm,
/// where each dlopen-ed copy would take a dynamic thread-local block of its own.
ZTRUNTIME_EXPORT size_t ZtLockFarmThreadSeq();

/// One lock of a CZtMutexLockFarm's pool: a plain mutex with its owning
/// thread, the owner's recursion depth and a count of waiters. The count is
/// atomic, for a user that counts itself in before it waits and off once it
/// has the mutex; the farm keeps its waiters in a state word of its own,
/// beside whether the lock is lent. The depth is changed only by the thread
/// that holds the mutex, so the mutex itself guards it.
/// The owner is atomic because any thread asks `IsOwner` without the farm's
/// lock; a thread that finds itself there holds the mutex, since nobody
/// else writes its id.
/// Everything a lock or unlock touches is inline: the farm calls it on every
/// lock and unlock.
class ZTRUNTIME_EXPORT CZtMutexLockFarmLock {
 public:
  CZtMutexLockFarmLock();
  ~CZtMutexLockFarmLock();

  CZtMutexLockFarmLock(const CZtMutexLockFarmLock&) = delete;
  CZtMutexLockFarmLock& operator=(const CZtMutexLockFarmLock&) = delete;

  /// Locks the mutex (blocking), then records the calling thread as owner.
  void Lock() {
    pthread_mutex_lock(&m_lock);
    m_pid.store(pthread_self(), std::memory_order_relaxed);
  }
  /// Locks the mutex only when it is free at once (false otherwise), then
  /// records the owner. For spare locks, which nobody holds.
  bool TryLock() {
    if (pthread_mutex_trylock(&m_lock) != 0) return false;
    m_pid.store(pthread_self(), std::memory_order_relaxed);
    return true;
  }
  /// Clears the owner, then unlocks the mutex.
  void Unlock() {
    m_pid.store(0, std::memory_order_relaxed);
    pthread_mutex_unlock(&m_lock);
  }
  // Relaxed is enough: only the calling thread ever stores its own id here,
  // and it clears it before it unlocks, so reading its id means holding.
  bool IsOwner() const { return pthread_equal(m_pid.load(std::memory_order_relaxed), pthread_self()) != 0; }
  /// Adds `delta` with a floor of 0; the new count (delta 0 reads it).
  RK_UINT16 DeltaOwnerLocks(short delta) { return Delta(m_ownerLocks, delta); }
  RK_UINT16 DeltaWaiters(short delta) {
    RK_UINT16 count = m_waiters.load(std::memory_order_relaxed);
    RK_UINT16 next = count;
    do {
      next = count;
      Delta(next, delta);
    } while (delta != 0 && !m_waiters.compare_exchange_weak(count, next, std::memory_order_relaxed));
    return next;
  }
  /// For a lock that nobody holds or waits for: under ThreadSanitizer,
  /// replaces the mutex by a new one, so that the next key the lock serves
  /// starts without the lock order that the checker saw under the previous
  /// one. Elsewhere the mutex keeps no history and nothing is done.
  void Renew() {
#ifdef ZT_LOCK_ORDER_CHECKED
    pthread_mutex_destroy(&m_lock);
    pthread_mutex_init(&m_lock, nullptr);
#endif
  }

 private:
  static RK_UINT16 Delta(RK_UINT16& count, short delta) {
    int value = static_cast<int>(count) + delta;
    if (value < 0) value = 0;
    count = static_cast<RK_UINT16>(value);
    return count;
  }

  std::atomic<pthread_t> m_pid;
  RK_UINT16 m_ownerLocks;
  std::atomic<RK_UINT16> m_waiters;
  pthread_mutex_t m_lock;
};

#endif
