// ZtMutexLockFarm.h: a pool of recursive locks lent out by key, and its scoped lock.
#ifndef ZT_SYSTEM_ZTMUTEXLOCKFARM_H
#define ZT_SYSTEM_ZTMUTEXLOCKFARM_H

#include "System/ZtMutexLockFarmLock.h"

#include <pthread.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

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
/// of a lock it holds touches nothing shared.
///
/// Threads locking different keys share no lock: each lock carries its own
/// state word (lent or not, and its waiters), which lenders, waiters and the
/// last unlock change by compare-and-swap, and the free keys sit in several
/// lists, one preferred by each thread, so that a thread lends and gives back
/// on a list of its own. A thread that finds its list empty takes the oldest
/// key of another list before the pool grows. Only growing takes the farm's
/// lock.
template <class K>
class CZtMutexLockFarm {
 public:
  static constexpr K UNLOCKED = 0;

  CZtMutexLockFarm() : m_chunks(), m_slotCount(0) { pthread_mutex_init(&m_farmLock, nullptr); }

  ~CZtMutexLockFarm() {
    pthread_mutex_lock(&m_farmLock);
    const size_t count = m_slotCount.load(std::memory_order_relaxed);
    for (size_t index = 0; index < count; ++index) {
      Slot& slot = SlotAt(index);
      // A lock still lent may still be held: its mutex is not destroyed.
      if (Phase(slot.state.load(std::memory_order_acquire)) == kFree) slot.~Slot();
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
    for (;;) {
      const K value = LoadKey(key);
      if (value == UNLOCKED) {
        const int lent = Lend(key);
        if (lent >= 0) return lent != 0;
        continue;  // another thread lent the field a lock first
      }
      index = static_cast<size_t>(value) - 1;
      if (index >= m_slotCount.load(std::memory_order_acquire)) return false;
      Slot& slot = SlotAt(index);
      if (slot.lock.IsOwner()) return Relock(slot.lock);
      // The state, then the field once more: when the state is unchanged at
      // the compare-and-swap (or at the second read), both held at the
      // moment the field was read again, as if read together under a lock.
      // Every lending counts the generation on, so an equal state is the
      // same lending.
      uint64_t state = slot.state.load(std::memory_order_acquire);
      if (LoadKey(key) != value) continue;
      const unsigned phase = Phase(state);
      if (phase == kLending || phase == kClosing) {
        // A lender or the last unlock is half-way; it finishes without waiting.
        sched_yield();
        continue;
      }
      if (phase == kFree || wait == 0) {
        // A given-back lock, or a lock the caller may not wait for.
        if (slot.state.load(std::memory_order_acquire) != state) continue;
        return false;
      }
      // Counted in as a waiter, so the owner's last Unlock keeps the key
      // assigned until this thread has the lock. Only the holder of the mutex
      // counts itself off.
      if (!slot.state.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel,
                                            std::memory_order_relaxed))
        continue;
      slot.lock.Lock();
      slot.state.fetch_sub(1, std::memory_order_acq_rel);
      slot.lock.DeltaOwnerLocks(1);
      return true;
    }
  }

  /// Releases one level of the caller's lock; a free or invalid key or a
  /// lock owned by another thread changes nothing.
  void Unlock(K& key) {
    size_t index = 0;
    Slot* slot = HeldSlot(key, index);
    // Levels above the last are the owner's alone.
    if (slot == nullptr || slot->lock.DeltaOwnerLocks(-1) > 0) return;
    uint64_t state = slot->state.load(std::memory_order_acquire);
    for (;;) {
      if (Waiters(state) > 0) {
        // A waiter takes the lock over and the key stays assigned. Nobody
        // counts a waiter off while this thread holds the mutex, so the
        // count stays above 0.
        slot->lock.Unlock();
        return;
      }
      // Closed, no thread can count itself in any more.
      if (slot->state.compare_exchange_weak(state, WithPhase(state, kClosing), std::memory_order_acq_rel,
                                            std::memory_order_acquire))
        break;
    }
    slot->lock.Unlock();
    StoreKey(key, UNLOCKED);
    // The next key this lock serves gets a new mutex: one mutex serving a
    // map now and a node later would look to a lock-order checker such as
    // ThreadSanitizer like two opposite orders of the same pair.
    slot->lock.Renew();
    slot->state.store(WithPhase(state, kFree), std::memory_order_release);
    PushFree(index, false);
  }

  /// Grows the pool by one lock and one key; false (nothing changed) when
  /// the lock can't be created.
  bool AllocLock() {
    pthread_mutex_lock(&m_farmLock);
    size_t index = 0;
    const bool result = AllocLockLocked(index);
    pthread_mutex_unlock(&m_farmLock);
    if (result) PushFree(index, false);
    return result;
  }

  /// The key field's value: for a user that shares one key field between
  /// threads and must see whether it is free again, since `Unlock` may write
  /// it from another thread at any time. A thread that saw another's Unlock
  /// end reads what that Unlock wrote.
  K Read(const K& key) { return LoadKey(key); }

  /// Grows the pool until it has at least `count` keys.
  bool Reserve(unsigned short count) {
    bool result = true;
    while (result) {
      pthread_mutex_lock(&m_farmLock);
      size_t index = 0;
      const bool grow = m_slotCount.load(std::memory_order_relaxed) < count;
      if (grow) result = AllocLockLocked(index);
      pthread_mutex_unlock(&m_farmLock);
      if (!grow) break;
      if (result) PushFree(index, false);
    }
    return result;
  }

 private:
  // A lock's state word: its waiters in the low 16 bits, its phase above
  // them and the count of its lendings in the rest.
  static constexpr unsigned kFree = 0;     // in a free list, or being put there
  static constexpr unsigned kLending = 1;  // taken from a list, the key field not yet written
  static constexpr unsigned kLent = 2;     // serving a key field
  static constexpr unsigned kClosing = 3;  // the last unlock is giving it back
  static constexpr unsigned kPhaseShift = 16;
  static constexpr unsigned kGenerationShift = 18;
  static unsigned Phase(uint64_t state) { return static_cast<unsigned>(state >> kPhaseShift) & 3u; }
  static unsigned Waiters(uint64_t state) { return static_cast<unsigned>(state & 0xFFFFu); }
  static uint64_t WithPhase(uint64_t state, unsigned phase) {
    return (state & ~(uint64_t{3} << kPhaseShift)) | (uint64_t{phase} << kPhaseShift);
  }

  // One key's place: its lock, which serves that key only, its state word
  // and its link in a free list. Apart, so that threads on neighbouring keys
  // share no cache line.
  struct alignas(64) Slot {
    Slot() : state(0), next(kNone) {}
    CZtMutexLockFarmLock lock;
    std::atomic<uint64_t> state;
    size_t next;  // under the lock of the free list that holds the slot
  };

  // A list of free keys, oldest first, linked through the slots. Its lock is
  // held for a few stores only, and almost always by the one thread whose
  // list it is: a spin lock, given up to the scheduler after a while.
  struct alignas(64) FreeList {
    FreeList() : busy(false), head(kNone), tail(kNone), count(0) {}
    void Lock() {
      for (unsigned spins = 0; busy.exchange(true, std::memory_order_acquire);) {
        while (busy.load(std::memory_order_relaxed))
          if (++spins > 100) sched_yield();
      }
    }
    void Unlock() { busy.store(false, std::memory_order_release); }
    std::atomic<bool> busy;
    size_t head;
    size_t tail;
    std::atomic<size_t> count;  // also read without the lock, to pass over an empty list
  };

  static constexpr size_t kNone = std::numeric_limits<size_t>::max();
  static constexpr size_t kLists = 16;

  // Slots live in chunks of 8, 16, 32, ... that never move, so that a
  // thread can find its own lock while the pool grows. Keys go up to the
  // largest K, and no chunk's size in bytes overflows.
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

  static K LoadKey(const K& key) { return __atomic_load_n(&key, __ATOMIC_ACQUIRE); }
  static void StoreKey(K& key, K value) { __atomic_store_n(&key, value, __ATOMIC_RELEASE); }

  // The free list a thread prefers, the same for its life; threads are
  // spread over the lists in the order they first use a farm.
  static size_t HomeList() { return ZtLockFarmThreadSeq() % kLists; }

  Slot& SlotAt(size_t index) const {
    const size_t chunk = ChunkOf(index);
    return m_chunks[chunk][index - ChunkStart(chunk)];
  }

  // The slot of the key when the calling thread holds its lock, else null.
  // A key field naming a lock that the caller holds is written by nobody
  // else, and a slot, once counted, stays in place.
  Slot* HeldSlot(const K& key, size_t& index) const {
    const K value = __atomic_load_n(&key, __ATOMIC_RELAXED);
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

  // Lends a free lock to the free field `key` and locks it: 1 when held, 0
  // when no lock could be had, -1 when another thread wrote the field first.
  int Lend(K& key) {
    size_t index = 0;
    if (!PopFree(index)) {
      pthread_mutex_lock(&m_farmLock);
      const bool grown = AllocLockLocked(index);
      pthread_mutex_unlock(&m_farmLock);
      if (!grown) return 0;
    }
    Slot& slot = SlotAt(index);
    const uint64_t lending =
        WithPhase(slot.state.load(std::memory_order_relaxed) + (uint64_t{1} << kGenerationShift), kLending);
    slot.state.store(lending, std::memory_order_relaxed);
    K expected = UNLOCKED;
    if (!__atomic_compare_exchange_n(&key, &expected, static_cast<K>(index + 1), false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE)) {
      // Nobody counts in on a lock that is lending: it goes back in front.
      slot.state.store(WithPhase(lending, kFree), std::memory_order_release);
      PushFree(index, true);
      return -1;
    }
    // A spare lock is never held, so trying is enough.
    if (!slot.lock.TryLock()) slot.lock.Lock();
    slot.lock.DeltaOwnerLocks(1);
    slot.state.store(WithPhase(lending, kLent), std::memory_order_release);
    return 1;
  }

  // The oldest key of the caller's list, else of the first other list that
  // has one; false when every list is empty.
  bool PopFree(size_t& index) {
    const size_t home = HomeList();
    for (size_t step = 0; step < kLists; ++step) {
      FreeList& list = m_lists[(home + step) % kLists];
      if (list.count.load(std::memory_order_acquire) == 0) continue;
      list.Lock();
      const bool found = list.head != kNone;
      if (found) {
        index = list.head;
        list.head = SlotAt(index).next;
        if (list.head == kNone) list.tail = kNone;
        list.count.store(list.count.load(std::memory_order_relaxed) - 1, std::memory_order_release);
      }
      list.Unlock();
      if (found) return true;
    }
    return false;
  }

  // Onto the caller's list: at the back, or in front for a key that goes
  // back unused.
  void PushFree(size_t index, bool front) {
    FreeList& list = m_lists[HomeList()];
    Slot& slot = SlotAt(index);
    list.Lock();
    if (front) {
      slot.next = list.head;
      list.head = index;
      if (list.tail == kNone) list.tail = index;
    } else {
      slot.next = kNone;
      if (list.tail != kNone) SlotAt(list.tail).next = index;
      list.tail = index;
      if (list.head == kNone) list.head = index;
    }
    list.count.store(list.count.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    list.Unlock();
  }

  // Under the farm's lock: makes the next slot, which is in no list yet.
  bool AllocLockLocked(size_t& index) {
    index = m_slotCount.load(std::memory_order_relaxed);
    if (index >= kMaxSlots) return false;
    const size_t chunk = ChunkOf(index);
    if (m_chunks[chunk] == nullptr) {
      const size_t size = ChunkStart(chunk + 1) - ChunkStart(chunk);
      m_chunks[chunk] = static_cast<Slot*>(
          ::operator new(size * sizeof(Slot), std::align_val_t(alignof(Slot)), std::nothrow));
      if (m_chunks[chunk] == nullptr) return false;
    }
    new (&SlotAt(index)) Slot();
    // Published last: a thread that sees the count finds the slot made.
    m_slotCount.store(index + 1, std::memory_order_release);
    return true;
  }

  pthread_mutex_t m_farmLock;  // growing only
  Slot* m_chunks[kChunks];
  std::atomic<size_t> m_slotCount;
  FreeList m_lists[kLists];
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
