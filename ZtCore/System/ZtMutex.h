// ZtMutex.h: the POSIX mutex wrapper and the scoped locks of the framework.
#ifndef ZT_SYSTEM_ZTMUTEX_H
#define ZT_SYSTEM_ZTMUTEX_H

#include "System/RkTypes.h"
#include "ZtRuntimeExport.h"

#include <pthread.h>

/// A POSIX mutex owned by its holder: recursive, or plain (the static default
/// initializer: not recursive, process-private). A plain mutex must not be
/// locked twice by one thread. Creation failures are not reported.
class ZTRUNTIME_EXPORT ZtMutex {
 public:
  explicit ZtMutex(RK_BOOL recursive = 0);
  ~ZtMutex();

  ZtMutex(const ZtMutex&) = delete;
  ZtMutex& operator=(const ZtMutex&) = delete;

  pthread_mutex_t& Raw() { return mutex; }
  /// Initialises `raw` as a recursive, process-private mutex; for owners
  /// that keep a bare pthread_mutex_t. Failures are not reported.
  static void InitRecursive(pthread_mutex_t& raw);

  pthread_mutex_t mutex;
};

/// Scoped lock over a POSIX mutex: holds at most one mutex and unlocks it when
/// it is destroyed. Used by one thread, on the stack. A failed lock leaves it
/// holding nothing (Lock answers 0, HaveLock 0).
class ZTRUNTIME_EXPORT CZtMutexAutoLock {
 public:
  CZtMutexAutoLock();
  /// Locks `mutex` (waiting when `block` is non-zero, trying once when 0) and
  /// holds it when that succeeded; a null `mutex` holds nothing.
  explicit CZtMutexAutoLock(pthread_mutex_t* mutex, RK_BOOL block = 1);
  explicit CZtMutexAutoLock(ZtMutex* mutex, RK_BOOL block = 1);
  ~CZtMutexAutoLock();

  CZtMutexAutoLock(const CZtMutexAutoLock&) = delete;
  CZtMutexAutoLock& operator=(const CZtMutexAutoLock&) = delete;

  /// Releases a mutex already held, then locks `mutex`: 1 when it is now
  /// held, 0 when not (null mutex, busy with block 0, or a lock error).
  RK_BOOL Lock(pthread_mutex_t* mutex, RK_BOOL block = 1);
  RK_BOOL Lock(ZtMutex* mutex, RK_BOOL block = 1);
  /// Unlocks and forgets the held mutex: the result of pthread_mutex_unlock,
  /// 0 when nothing was held.
  int Unlock();
  RK_BOOL HaveLock() const { return m_pLock != nullptr ? 1 : 0; }
  pthread_mutex_t*& Raw() { return m_pLock; }
  /// Forgets the held mutex without unlocking it.
  void Clear() { m_pLock = nullptr; }

 private:
  pthread_mutex_t* m_pLock;
};

/// Scoped lock over any object with `int Lock(int block)` (non-zero on
/// success) and `int Unlock()`. Used by one thread, on the stack.
template <typename T>
class CZtGenAutoLock {
 public:
  explicit CZtGenAutoLock(const T* object, int block = 1) : m_pObj(nullptr) {
    // The lock state is not part of the object's value, so locking a
    // read-only object is allowed.
    T* obj = const_cast<T*>(object);
    if (obj != nullptr && obj->Lock(block) != 0) m_pObj = obj;
  }
  ~CZtGenAutoLock() { Unlock(); }

  CZtGenAutoLock(const CZtGenAutoLock&) = delete;
  CZtGenAutoLock& operator=(const CZtGenAutoLock&) = delete;

  /// The object's Unlock() result, 0 when nothing was held.
  int Unlock() {
    if (m_pObj == nullptr) return 0;
    T* obj = m_pObj;
    m_pObj = nullptr;
    return obj->Unlock();
  }
  RK_BOOL HaveLock() const { return m_pObj != nullptr ? 1 : 0; }

 private:
  T* m_pObj;
};

#endif
