// ZtMutexLockFarm.h: a pool of recursive locks lent out by key, and its scoped lock.
#ifndef ZT_SYSTEM_ZTMUTEXLOCKFARM_H
#define ZT_SYSTEM_ZTMUTEXLOCKFARM_H

#include "System/ZtMutexLockFarmLock.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <limits>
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
///
/// Each key serves with the same lock for the farm's life, and freed keys are
/// lent again oldest first. Once the pool is big enough, lending and taking
/// back allocate nothing, and a thread locking or unlocking one more level
/// of a lock it holds doesn't take the farm's lock at all.
template <class K>
class CZtMutexLockFarm {
 public:
  static constexpr K UNLOCKED = 0;

  CZtMutexLockFarm() : m_chunks(), m_slotCount(0), m_freeHead(0), m_freeCount(0) {
    pthread_mutex_init(&m_farmLock, nullptr);
  }

  ~CZtMutexLockFarm() {
    pthread_mutex_lock(&m_farmLock);
    const size_t count = m_slotCount.load(std::memory_order_relaxed);
    for (size_t index = 0; index < count; ++index) {
      Slot& slot = SlotAt(index);
      // A lock still lent may still be held: its mutex is not destroyed.
      if (!slot.lent) slot.~Slot();
    }
    for (size_t chunk = 0; chunk < kChunks; ++chunk) {
      ::operator delete(m_chunks[chunk], std::align_val_t(alignof(Slot)));
      m_chunks[chunk] = nullptr;
    }
    m_slotCount.store(0, std::memory_order_relaxed);
    pthread_mutex_unlock(&m_farmLock);
    pthread_mutex_destroy(&m_farmLock);
  }

  CZtMutexLockFarm(const CZtMutexLockFarm&) = delete;
  CZtMutexLockFarm& operator=(const CZtMutexLockFarm&) = delete;

  /// Locks the key field's lock; true when the caller holds it afterwards.
  /// With `wait` 0 a lock that the caller doesn't own is not taken.
  bool Lock(K& key, int wait) {
    size_t index = 0;
    Slot* held = HeldSlot(key, index);
    if (held != nullptr) return Relock(held->lock);
    pthread_mutex_lock(&m_farmLock);
    CZtMutexLockFarmLock* waitFor = nullptr;
    const bool result = LockLocked(key, wait, waitFor);
    pthread_mutex_unlock(&m_farmLock);
    if (waitFor == nullptr) return result;
    // Registered as a waiter under the farm's lock, so the owner's last
    // Unlock keeps the key assigned until this thread has the lock. Only the
    // holder of the mutex counts itself off: no farm lock is needed for it.
    waitFor->Lock();
    waitFor->DeltaWaiters(-1);
    waitFor->DeltaOwnerLocks(1);
    return true;
  }

  /// Releases one level of the caller's lock; a free or invalid key or a
  /// lock owned by another thread changes nothing.
  void Unlock(K& key) {
    size_t index = 0;
    Slot* slot = HeldSlot(key, index);
    // Levels above the last are the owner's alone: no farm lock needed.
    if (slot == nullptr || slot->lock.DeltaOwnerLocks(-1) > 0) return;
    pthread_mutex_lock(&m_farmLock);
    if (slot->lock.DeltaWaiters(0) > 0) {
      // A waiter takes the lock over and the key stays assigned. Nobody
      // counts a waiter off while this thread holds the mutex, so the count
      // stays above 0, and waking the waiter needs no farm lock.
      pthread_mutex_unlock(&m_farmLock);
      slot->lock.Unlock();
      return;
    }
    slot->lock.Unlock();
    StoreKey(key, UNLOCKED);
    slot->lent = false;
    // The next key this lock serves gets a new mutex: one mutex serving a
    // map now and a node later would look to a lock-order checker such as
    // ThreadSanitizer like two opposite orders of the same pair.
    slot->lock.Renew();
    PushFree(index);
    pthread_mutex_unlock(&m_farmLock);
  }

  /// Grows the pool by one lock and one key; false (nothing changed) when
  /// the lock can't be created.
  bool AllocLock() {
    pthread_mutex_lock(&m_farmLock);
    const bool result = AllocLockLocked();
    pthread_mutex_unlock(&m_farmLock);
    return result;
  }

  /// The key field's value, read under the farm's lock: for a user that
  /// shares one key field between threads and must see whether it is free
  /// again, since `Unlock` may write it from another thread at any time.
  K Read(const K& key) {
    pthread_mutex_lock(&m_farmLock);
    const K value = LoadKey(key);
    pthread_mutex_unlock(&m_farmLock);
    return value;
  }

  /// Grows the pool until it has at least `count` keys.
  bool Reserve(unsigned short count) {
    pthread_mutex_lock(&m_farmLock);
    bool result = true;
    while (result && m_slotCount.load(std::memory_order_relaxed) < count) result = AllocLockLocked();
    pthread_mutex_unlock(&m_farmLock);
    return result;
  }

 private:
  // One key's place: its lock, which serves that key only, and whether it is
  // lent. Apart, so that threads on neighbouring keys share no cache line.
  struct alignas(64) Slot {
    Slot() : lent(false) {}
    CZtMutexLockFarmLock lock;
    bool lent;
  };

  // Slots live in chunks of 8, 16, 32, ... that never move, so that a
  // thread can find its own lock without the farm's lock while the pool
  // grows. Keys go up to the largest K, and no chunk's size in bytes
  // overflows.
  static constexpr size_t kFirstChunk = 8;
  static constexpr size_t kMaxSlots =
      std::min<size_t>(static_cast<size_t>(std::numeric_limits<K>::max()),
                       std::numeric_limits<size_t>::max() / (2 * sizeof(Slot)));
  static constexpr size_t ChunkOf(size_t index) {
    return static_cast<size_t>(std::numeric_limits<unsigned long long>::digits - 1 -
                               __builtin_clzll(static_cast<unsigned long long>(index) + kFirstChunk)) -
           3;
  }
  static constexpr size_t ChunkStart(size_t chunk) { return kFirstChunk * ((size_t{1} << chunk) - 1); }
  static constexpr size_t kChunks = ChunkOf(kMaxSlots - 1) + 1;
  static_assert(kFirstChunk == 8, "ChunkOf takes the first chunk's 3 bits off");

  static K LoadKey(const K& key) { return __atomic_load_n(&key, __ATOMIC_RELAXED); }
  static void StoreKey(K& key, K value) { __atomic_store_n(&key, value, __ATOMIC_RELAXED); }

  Slot& SlotAt(size_t index) const {
    const size_t chunk = ChunkOf(index);
    return m_chunks[chunk][index - ChunkStart(chunk)];
  }

  // The slot of the key when the calling thread holds its lock, else null;
  // without the farm's lock. A key field naming a lock that the caller holds
  // is written by nobody else, and a slot, once counted, stays in place.
  Slot* HeldSlot(const K& key, size_t& index) const {
    const K value = LoadKey(key);
    if (value == UNLOCKED) return nullptr;
    index = static_cast<size_t>(value) - 1;
    if (index >= m_slotCount.load(std::memory_order_acquire)) return nullptr;
    Slot& slot = SlotAt(index);
    return slot.lock.IsOwner() ? &slot : nullptr;
  }

  // One more level for the owner. At the deepest level the counter can hold
  // the lock is refused: one more would wrap the depth to 0, and the next
  // unlock would let the lock go.
  static bool Relock(CZtMutexLockFarmLock& lock) {
    if (lock.DeltaOwnerLocks(0) == std::numeric_limits<RK_UINT16>::max()) return false;
    lock.DeltaOwnerLocks(1);
    return true;
  }

  // Under the farm's lock. A caller that must wait for another thread's
  // lock gets it in `waitFor`, registered as a waiter, and locks it after
  // giving the farm's lock back.
  bool LockLocked(K& key, int wait, CZtMutexLockFarmLock*& waitFor) {
    const K value = LoadKey(key);
    if (value == UNLOCKED) {
      if (m_freeCount == 0 && !AllocLockLocked()) return false;
      const size_t index = PopFree();
      Slot& slot = SlotAt(index);
      slot.lent = true;
      StoreKey(key, static_cast<K>(index + 1));
      // A spare lock is never held, so trying is enough; blocking on it
      // under the farm's lock would invert the lock order of waiters.
      if (!slot.lock.TryLock()) slot.lock.Lock();
      slot.lock.DeltaOwnerLocks(1);
      return true;
    }
    const size_t index = static_cast<size_t>(value) - 1;
    if (index >= m_slotCount.load(std::memory_order_relaxed) || !SlotAt(index).lent) return false;
    CZtMutexLockFarmLock& lock = SlotAt(index).lock;
    if (lock.IsOwner()) return Relock(lock);
    if (wait == 0) return false;
    lock.DeltaWaiters(1);
    waitFor = &lock;
    return true;
  }

  bool AllocLockLocked() {
    const size_t index = m_slotCount.load(std::memory_order_relaxed);
    if (index >= kMaxSlots || !ReserveFree(index + 1)) return false;
    const size_t chunk = ChunkOf(index);
    if (m_chunks[chunk] == nullptr) {
      const size_t size = ChunkStart(chunk + 1) - ChunkStart(chunk);
      m_chunks[chunk] = static_cast<Slot*>(
          ::operator new(size * sizeof(Slot), std::align_val_t(alignof(Slot)), std::nothrow));
      if (m_chunks[chunk] == nullptr) return false;
    }
    new (&SlotAt(index)) Slot();
    PushFree(index);
    // Published last: a thread that sees the count finds the slot made.
    m_slotCount.store(index + 1, std::memory_order_release);
    return true;
  }

  // The free keys are a ring in a vector with room for every slot, so
  // giving a key back never allocates; its size is a power of two.
  bool ReserveFree(size_t slots) {
    if (m_free.size() >= slots) return true;
    try {
      std::vector<size_t> grown(std::max<size_t>(kFirstChunk, 2 * m_free.size()));
      for (size_t i = 0; i < m_freeCount; ++i) grown[i] = m_free[(m_freeHead + i) & (m_free.size() - 1)];
      m_free.swap(grown);
      m_freeHead = 0;
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  void PushFree(size_t index) {
    m_free[(m_freeHead + m_freeCount) & (m_free.size() - 1)] = index;
    ++m_freeCount;
  }

  size_t PopFree() {
    const size_t index = m_free[m_freeHead];
    m_freeHead = (m_freeHead + 1) & (m_free.size() - 1);
    --m_freeCount;
    return index;
  }

  pthread_mutex_t m_farmLock;
  Slot* m_chunks[kChunks];
  std::atomic<size_t> m_slotCount;
  std::vector<size_t> m_free;
  size_t m_freeHead;
  size_t m_freeCount;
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
