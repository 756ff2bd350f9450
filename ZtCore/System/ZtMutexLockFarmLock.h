// ZtMutexLockFarmLock.h: one lock of a lock farm's pool.
#ifndef ZT_SYSTEM_ZTMUTEXLOCKFARMLOCK_H
#define ZT_SYSTEM_ZTMUTEXLOCKFARMLOCK_H

#include "System/RkTypes.h"
#include "ZtRuntimeExport.h"

#include <pthread.h>

#include <atomic>

/// One lock of a CZtMutexLockFarm's pool: a plain mutex with its owning
/// thread, the owner's recursion depth and the number of waiters. The
/// counters are changed under the farm's lock; the owner is atomic because a
/// waiter writes it right after it got the mutex, outside the farm's lock.
class ZTRUNTIME_EXPORT CZtMutexLockFarmLock {
 public:
  CZtMutexLockFarmLock();
  ~CZtMutexLockFarmLock();

  CZtMutexLockFarmLock(const CZtMutexLockFarmLock&) = delete;
  CZtMutexLockFarmLock& operator=(const CZtMutexLockFarmLock&) = delete;

  /// Locks the mutex (blocking), then records the calling thread as owner.
  void Lock();
  /// Locks the mutex only when it is free at once (false otherwise), then
  /// records the owner. For spare locks, which nobody holds.
  bool TryLock();
  /// Clears the owner, then unlocks the mutex.
  void Unlock();
  bool IsOwner() const;
  /// Adds `delta` with a floor of 0; the new count (delta 0 reads it).
  RK_UINT16 DeltaOwnerLocks(short delta);
  RK_UINT16 DeltaWaiters(short delta);

 private:
  static RK_UINT16 Delta(RK_UINT16& count, short delta);

  std::atomic<pthread_t> m_pid;
  RK_UINT16 m_ownerLocks;
  RK_UINT16 m_waiters;
  pthread_mutex_t m_lock;
};

#endif
