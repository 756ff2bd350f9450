// MemoryManager.h: the framework's pooled memory: slabs cut into equal blocks, pools by block size, and the
// manager that holds them, its ceiling and the recycled buffer objects.
#ifndef MPF_FRAMEWORK_SOURCE_MEMORYMANAGER_H
#define MPF_FRAMEWORK_SOURCE_MEMORYMANAGER_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IMemoryAllocator.h"
#include "MPF/SDK/IMemoryManager.h"
#include "MPF/SDK/RkAutoRef.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace MPF {

class Buffer;
class MemoryManager;
struct BlockCache;
struct BlockCacheRegistry;
struct LocalBlockCaches;

inline constexpr _RK_UUID kClsIdMemoryManager = MPF_SDK::MakeUuid("787A6E40-E11D-436E-8D59-11474F9410EB");
// The object factory reports this same class id.
inline constexpr _RK_UUID kClsIdMemoryPool = MPF_SDK::MakeUuid("80FBE2BE-D938-4C71-8681-64D8CA9119DB");
inline constexpr _RK_UUID kClsIdMemorySlab = MPF_SDK::MakeUuid("17321B88-34FD-48AC-A5B0-0330790DF7C7");

/// The exponent of the smallest power of two at or above `n`, or -1 when there is none
/// (n = 0, or above 2^31).
int SizeClass(unsigned n);

/// A wait without a time limit, in milliseconds.
constexpr unsigned kWaitForever = 0xFFFFFFFFu;

/// One region cut into equal blocks; the free list lives inside the free blocks (a
/// block's first pointer-sized bytes link to the next free one). Blocks never handed out
/// since the last cut are not on the list: they are taken from the region's uncut end in
/// address order, after the list is empty, so that a cut touches no page of the region.
/// Not guarded: its pool's and manager's locks serialise it.
class MemorySlab : public MPF_SDK::BaseObject {
 public:
  MemorySlab();
  ~MemorySlab() override;

  /// A null `out` raises -2 "Null pointer passed to QueryInterface".
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  /// Allocates the region, `size` rounded up to a power of two and aligned to that size
  /// (so that a block's slab is found from its address alone); false when it cannot.
  bool Initialize(unsigned size);
  uintptr_t GetStart() const { return reinterpret_cast<uintptr_t>(m_memory); }
  /// Cuts the whole region again into blocks of `blockSize` (rounded up), handed out in
  /// address order; false when not even one block fits or the size is below a pointer.
  bool SetBlockSize(unsigned blockSize);
  void* GetFreeBlock();
  void ReturnBlockToSlab(void* block);
  bool IsBlockFromSlab(const void* block) const;
  unsigned GetFreeBlockCount() const { return m_freeCount; }
  unsigned GetBlockPerSlabCount() const { return m_blockSize ? m_slabSize / m_blockSize : 0; }
  bool IsSlabFree() const { return m_freeCount == GetBlockPerSlabCount(); }

 private:
  unsigned char* m_memory = nullptr;
  void* m_freeHead = nullptr;
  // The first block of the uncut end, and the end of the last whole block.
  unsigned char* m_uncut = nullptr;
  unsigned char* m_cutEnd = nullptr;
  // Blocks on the list and in the uncut end.
  unsigned m_freeCount = 0;
  unsigned m_blockSize = 0;
  unsigned m_slabSize = 0;
};

/// The slabs that serve one block size. Entered only through the manager with the
/// manager's lock held.
class MemoryPool : public MPF_SDK::BaseObject {
 public:
  MemoryPool();
  ~MemoryPool() override;

  /// A null `out` raises -2 "Null pointer passed to QueryInterface".
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  /// A size below a pointer, or one that cannot be rounded up, raises -47.
  void Initialize(MemoryManager* manager, unsigned blockSize);
  /// A free block, adding a slab from the manager when none is free (waiting up to
  /// `timeout` ms for one). The pool's own lock is not held while it asks.
  void* AllocateBlock(unsigned timeout);
  /// A free block of the slabs the pool holds, or null when none has one.
  void* TakeFreeBlock();
  /// Returns the block to its slab. The first slab to become wholly free stays with the
  /// pool as its spare, so that a pool whose blocks come and go one at a time does not
  /// move a slab to and from the manager each time; a further wholly free slab goes back
  /// to the manager. False when no slab of this pool holds the block (nothing changes).
  bool FreeBlock(void* block);
  /// Takes the spare slab off the pool (another pool or the ceiling needs it); null
  /// when there is none.
  RkAutoRef<MemorySlab> TakeSpareSlab();
  /// -19 on a pool that was never initialised.
  unsigned GetBlockSize();
  /// A null block raises -2.
  bool IsBlockFromPool(const void* block);
  /// Lets every slab go (the pool has left the table); returns how many it held.
  unsigned ReleaseSlabs();
  /// Enters the pool's slabs in the manager's slab map from now on (the pools of the
  /// manager's table; a pool on its own is not in it).
  void MapSlabs() { m_mapped = true; }

 private:
  void Unmap(const MemorySlab& slab);

  std::recursive_mutex m_lock;
  MemoryManager* m_manager = nullptr;
  unsigned m_blockSize = 0;
  std::list<RkAutoRef<MemorySlab>> m_slabs;
  // The wholly free slab kept in m_slabs, if any.
  MemorySlab* m_spare = nullptr;
  bool m_mapped = false;
};

/// The mean of the last `window` samples of the buffers in use, kept as a running sum so
/// that reading it costs nothing (the manager reads it on every buffer return).
class InUseAverage {
 public:
  explicit InUseAverage(unsigned window) : m_samples(window, 0) {}
  void AddSample(int value);
  /// The number of samples held; the mean goes to `average` (0 when there are none).
  unsigned GetAverage(double& average) const;
  void Clear();

 private:
  std::vector<int> m_samples;
  unsigned m_next = 0;
  unsigned m_count = 0;
  int64_t m_sum = 0;
};

/// The manager's recursive lock, which knows its owner's depth so that a waiter can give
/// up every level at once: the memory waits happen up to three calls deep (GetBuffer,
/// Allocate, slab allocation), and a condition wait over an ordinary recursive mutex
/// would release one level only, leaving the lock held while waiting.
class ManagerLock {
 public:
  void lock();
  void unlock();
  int Depth() const;
  /// Waits on `condition` with every level released, until `deadline` when given;
  /// false when the deadline passed. The caller holds the lock.
  bool Wait(std::condition_variable& condition, const std::chrono::steady_clock::time_point* deadline);

 private:
  std::mutex m_mutex;
  std::atomic<std::thread::id> m_owner{};
  int m_depth = 0;
};

/// The framework's one memory manager (IMemoryManager and IMemoryAllocator). Counted,
/// but it outlives its owner's last reference while buffers or slabs are still out, and
/// goes when the last of them comes back. Any thread may allocate and free.
class MemoryManager : public IMemoryManager, public IMemoryAllocator {
 public:
  /// `slabSize` is rounded up to a power of two; no pool exists yet.
  explicit MemoryManager(unsigned slabSize);

  int AddRef() override;
  int Release() override;
  /// 0 for a null `out`; IRkUnknown and IMemoryManager give the manager,
  /// IMemoryAllocator its allocator face.
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  void SetMaxMemUsage(unsigned size) override;
  unsigned GetMaxMemUsage() override;
  unsigned GetCurrentMemUsage() override;
  void FreeUnusedMemory() override;

  void* Allocate(unsigned size, unsigned timeout, unsigned* blockSize) override;
  void Free(void* block, unsigned size) override;
  RkAutoRef<IBuffer> GetBuffer(unsigned size, unsigned timeout) override;

  /// Enters a new pool for `blockSize` in every table entry it serves best.
  void CreateMemoryPool(unsigned blockSize);
  /// Called by a buffer whose last reference went; recycles or destroys it.
  void ReturnBuffer(Buffer* buffer);

  /// Called by a pool with the manager's lock held.
  RkAutoRef<MemorySlab> _AllocateSlab(unsigned timeout);
  void _FreeSlab(RkAutoRef<MemorySlab> slab);
  /// The slab map: which pool (by its block size's exponent) holds the slab at an
  /// address, read without a lock by Free. Called by the pools of the table.
  void _MapSlab(const MemorySlab& slab, int exponent);
  void _UnmapSlab(const MemorySlab& slab);

  // Read by the tests.
  int GetBuffersInUse();
  size_t GetRecycledCount();
  InUseAverage& GetInUseAverage() { return m_inUse; }
  /// Blocks that the threads' caches hold.
  size_t GetCachedBlockCount();
  /// Threads waiting for memory.
  int GetWaiterCount() const { return m_waiters.load(std::memory_order_seq_cst); }

 private:
  friend class ManagerScope;
  friend struct LocalBlockCaches;
  ~MemoryManager() override;

  static constexpr unsigned kSlabMapSize = 1024;

  /// This thread's cache of blocks for this manager; null when it cannot be had.
  BlockCache* _LocalCache();
  BlockCache* _MakeLocalCache();
  void* _AllocateFromCache(int sizeClass, unsigned* blockSize);
  bool _FreeToCache(void* block);
  /// The slow path of Allocate; with a cache, also fills it with free blocks that the
  /// pool already has.
  void* _AllocateLocked(unsigned size, unsigned timeout, unsigned* blockSize, BlockCache* cache);
  /// Gives the blocks linked from `head` (null-terminated) back to the pool of block size 2^exponent.
  void _ReturnBlocks(int exponent, void* head);
  /// Takes every thread's cached blocks back into their pools (the manager's lock is
  /// held); true when any came back.
  bool _FlushCaches();
  MemorySlab* _TakeSlab();
  void _DestroyBuffer(Buffer* buffer);
  void _DestroyRecycledBuffers();
  void _PruneExtraBuffersFromPool();
  void _CheckDestroy();
  /// Moves the pools' spare slabs to the free list, or only the first one found.
  void _ReclaimSpareSlabs(bool all);

  int m_refCount = 1;
  std::mutex m_countLock;
  int m_releasedByOwner = 0;
  int m_buffersInUse = 0;
  ManagerLock m_lock;
  unsigned m_limit = 0x40000000u;
  unsigned m_usage = 0;
  RkAutoRef<MemoryPool> m_pools[32];
  std::deque<Buffer*> m_recycled;
  InUseAverage m_inUse{1000};
  unsigned m_slabSize;
  int m_slabsInUse = 0;
  std::list<RkAutoRef<MemorySlab>> m_freeSlabs;
  std::condition_variable m_memoryReturned;
  // Threads waiting on m_memoryReturned; a return wakes no one when there are none.
  // Read without the lock by a free into a cache, which must wake them instead.
  std::atomic<int> m_waiters{0};
  bool m_destroyReady = false;

  // The per-thread caches. A thread frees into and allocates from its own cache without
  // the manager's lock; whoever needs the cached blocks back (a slab about to come from
  // the heap, the ceiling, FreeUnusedMemory, a pool replaced, the owner's release) takes
  // them under the lock, so a cached block is never lost to the ceiling.
  const uint64_t m_id;
  std::shared_ptr<BlockCacheRegistry> m_registry;
  // The exponent of the block size of each table entry's pool, -1 for none.
  std::atomic<int> m_entryExponent[32];
  // The most blocks a thread's cache keeps per block size exponent (0: none).
  unsigned m_cacheCap[32] = {};
  // While above 0, frees go to the pools and not into any cache.
  std::atomic<int> m_bypassCaches{0};
  // Slab start | (exponent + 1) by (start >> shift) modulo the size; 0 when empty.
  int m_slabShift = -1;
  std::atomic<uintptr_t> m_slabMap[kSlabMapSize];
};

}  // namespace MPF

#endif
