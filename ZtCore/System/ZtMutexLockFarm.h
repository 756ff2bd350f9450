// ZtMutexLockFarm.h: a pool of recursive locks lent out by key, and its scoped lock.
#ifndef ZT_SYSTEM_ZTMUTEXLOCKFARM_H
#define ZT_SYSTEM_ZTMUTEXLOCKFARM_H

#include "System/ZtMutexLockFarmLock.h"

#include <pthread.h>

#include <deque>
#include <list>
#include <new>
#include <vector>

/// Lends locks out by key so that many objects can each be locked on their
/// own without owning a mutex. Every guarded object carries one key field, 0
/// (`UNLOCKED`) while nobody holds its lock; the first `Lock` takes a lock
/// from the pool and writes its key (1-based) into the field, other threads
/// locking the same field wait on that lock, and the last `Unlock` with no
/// waiter gives the lock back and sets the field to 0. A lock is recursive
/// for its owner. The pool grows one lock at a time and never shrinks; a
/// failed growth makes `Lock` answer false. Key fields are read and written
/// only through the farm. The farm is destroyed only when no key is assigned.
template <class K>
class CZtMutexLockFarm {
 public:
  static constexpr K UNLOCKED = 0;

  CZtMutexLockFarm() { pthread_mutex_init(&m_farmLock, nullptr); }

  ~CZtMutexLockFarm() {
    pthread_mutex_lock(&m_farmLock);
    for (CZtMutexLockFarmLock* lock : m_unusedLocks) delete lock;
    m_unusedLocks.clear();
    pthread_mutex_unlock(&m_farmLock);
    pthread_mutex_destroy(&m_farmLock);
  }

  CZtMutexLockFarm(const CZtMutexLockFarm&) = delete;
  CZtMutexLockFarm& operator=(const CZtMutexLockFarm&) = delete;

  /// Locks the key field's lock; true when the caller holds it afterwards.
  /// With `wait` 0 a lock that the caller doesn't own is not taken.
  bool Lock(K& key, int wait) {
    pthread_mutex_lock(&m_farmLock);
    bool result = LockLocked(key, wait);
    pthread_mutex_unlock(&m_farmLock);
    return result;
  }

  /// Releases one level of the caller's lock; a free or invalid key or a
  /// lock owned by another thread changes nothing.
  void Unlock(K& key) {
    pthread_mutex_lock(&m_farmLock);
    CZtMutexLockFarmLock* lock = LockOf(key);
    if (lock != nullptr && lock->IsOwner() && lock->DeltaOwnerLocks(-1) == 0) {
      lock->Unlock();
      // With waiters the key stays assigned until one of them has the lock.
      if (lock->DeltaWaiters(0) == 0) {
        const size_t slot = static_cast<size_t>(key) - 1;
        key = UNLOCKED;
        m_keys[slot] = nullptr;
        m_unusedLocks.push_back(lock);
        m_unusedKeys.push_back(slot);
      }
    }
    pthread_mutex_unlock(&m_farmLock);
  }

  /// Grows the pool by one lock and one key; false (nothing changed) when
  /// the lock can't be created.
  bool AllocLock() {
    pthread_mutex_lock(&m_farmLock);
    bool result = AllocLockLocked();
    pthread_mutex_unlock(&m_farmLock);
    return result;
  }

  /// The key field's value, read under the farm's lock: for a user that
  /// shares one key field between threads and must see whether it is free
  /// again, since `Unlock` may write it from another thread at any time.
  K Read(const K& key) {
    pthread_mutex_lock(&m_farmLock);
    const K value = key;
    pthread_mutex_unlock(&m_farmLock);
    return value;
  }

  /// Grows the pool until it has at least `count` keys.
  bool Reserve(unsigned short count) {
    pthread_mutex_lock(&m_farmLock);
    bool result = true;
    while (result && m_keys.size() < count) result = AllocLockLocked();
    pthread_mutex_unlock(&m_farmLock);
    return result;
  }

 private:
  CZtMutexLockFarmLock* LockOf(const K& key) const {
    if (key == UNLOCKED || static_cast<size_t>(key) > m_keys.size()) return nullptr;
    return m_keys[static_cast<size_t>(key) - 1];
  }

  bool LockLocked(K& key, int wait) {
    if (key == UNLOCKED) {
      if (m_unusedKeys.empty() && !AllocLockLocked()) return false;
      const size_t slot = m_unusedKeys.front();
      m_unusedKeys.pop_front();
      CZtMutexLockFarmLock* lock = m_unusedLocks.front();
      m_unusedLocks.pop_front();
      m_keys[slot] = lock;
      key = static_cast<K>(slot + 1);
      // A spare lock is never held, so trying is enough; blocking on it
      // under the farm's lock would invert the lock order of waiters.
      if (!lock->TryLock()) lock->Lock();
      lock->DeltaOwnerLocks(1);
      return true;
    }
    CZtMutexLockFarmLock* lock = LockOf(key);
    if (lock == nullptr) return false;
    if (lock->IsOwner()) {
      lock->DeltaOwnerLocks(1);
      return true;
    }
    if (wait == 0) return false;
    // Registered before blocking, so the owner's Unlock keeps the key
    // assigned until this thread has the lock.
    lock->DeltaWaiters(1);
    pthread_mutex_unlock(&m_farmLock);
    lock->Lock();
    pthread_mutex_lock(&m_farmLock);
    lock->DeltaWaiters(-1);
    lock->DeltaOwnerLocks(1);
    return true;
  }

  bool AllocLockLocked() {
    CZtMutexLockFarmLock* lock = new (std::nothrow) CZtMutexLockFarmLock();
    if (lock == nullptr) return false;
    try {
      m_keys.push_back(nullptr);
      try {
        m_unusedKeys.push_back(m_keys.size() - 1);
        try {
          m_unusedLocks.push_back(lock);
        } catch (...) {
          m_unusedKeys.pop_back();
          throw;
        }
      } catch (...) {
        m_keys.pop_back();
        throw;
      }
    } catch (...) {
      delete lock;
      return false;
    }
    return true;
  }

  pthread_mutex_t m_farmLock;
  std::vector<CZtMutexLockFarmLock*> m_keys;
  std::deque<size_t> m_unusedKeys;
  std::list<CZtMutexLockFarmLock*> m_unusedLocks;
};

/// Scoped lock on one key field of a farm; unlocks in its destructor only
/// what it locked.
template <class K>
class CZtMutexLfAutoLock {
 public:
  CZtMutexLfAutoLock() : m_pLockFarm(nullptr), m_pKey(nullptr) {}
  CZtMutexLfAutoLock(CZtMutexLockFarm<K>* farm, K* key, int wait) : m_pLockFarm(nullptr), m_pKey(nullptr) {
    Lock(farm, key, wait);
  }
  ~CZtMutexLfAutoLock() { Unlock(); }

  CZtMutexLfAutoLock(const CZtMutexLfAutoLock&) = delete;
  CZtMutexLfAutoLock& operator=(const CZtMutexLfAutoLock&) = delete;

  /// Releases what it holds, then locks `key` of `farm`; true when held.
  bool Lock(CZtMutexLockFarm<K>* farm, K* key, int wait) {
    Unlock();
    if (farm == nullptr || key == nullptr || !farm->Lock(*key, wait)) return false;
    m_pLockFarm = farm;
    m_pKey = key;
    return true;
  }

  void Unlock() {
    if (m_pLockFarm != nullptr) m_pLockFarm->Unlock(*m_pKey);
    Clear();
  }

  bool HaveLock() const { return m_pLockFarm != nullptr; }
  /// Forgets the held lock without unlocking it.
  void Clear() {
    m_pLockFarm = nullptr;
    m_pKey = nullptr;
  }

 private:
  CZtMutexLockFarm<K>* m_pLockFarm;
  K* m_pKey;
};

#endif
