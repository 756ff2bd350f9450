// MemoryManager.cpp: slabs, pools and the memory manager with its ceiling, waits and recycled buffers.
#include "MemoryManager.h"

#include "Buffer.h"
#include "FrameworkInternal.h"
#include "RkCore/RkUuid.h"

#include <cstring>
#include <exception>
#include <new>
#include <utility>

namespace MPF {

namespace {

// Every public operation holds the manager's lock through one of these. When the
// operation leaves the manager ready to go (released by its owner, nothing out), the
// outermost scope deletes it once the lock is given up, so nothing of the manager is
// touched after its deletion and no lock of its own is held while it is destroyed.
}  // namespace

class ManagerScope {
 public:
  explicit ManagerScope(MemoryManager* manager) : m_manager(manager) { m_manager->m_lock.lock(); }
  ~ManagerScope() {
    bool destroy = false;
    if (m_manager->m_destroyReady && m_manager->m_lock.Depth() == 1) {
      m_manager->m_destroyReady = false;
      destroy = true;
    }
    m_manager->m_lock.unlock();
    if (destroy) delete m_manager;
  }
  ManagerScope(const ManagerScope&) = delete;
  ManagerScope& operator=(const ManagerScope&) = delete;

 private:
  MemoryManager* m_manager;
};

int SizeClass(unsigned n) {
  if (n == 0) return -1;
  const int high = 31 - __builtin_clz(n);
  if ((n & (n - 1)) == 0) return high;
  return high == 31 ? -1 : high + 1;
}

// ---- Per-thread block caches ------------------------------------------------------

// Each manager's caches are named by an id that no later manager reuses, so a thread
// never takes a cache of a destroyed manager for one made at the same address.
static std::atomic<uint64_t> g_nextManagerId{1};

// The bytes of one block size that a thread's cache keeps at most; blocks of a whole
// slab are never cached, as each is a slab another pool may want.
constexpr unsigned kCacheBytes = 2u << 20;
constexpr unsigned kCacheBlocks = 64;

// One thread's blocks for one manager, a list per block size exponent linked through
// the blocks. The owner thread enters it with `busy` set and leaves when `stealing`
// is set; a thief holding the manager's lock sets `stealing` and waits for `busy` to
// clear. Both sides store, then load the other's flag, in one total order, so never
// both go in.
struct BlockCache {
  std::atomic<int> busy{0};
  std::atomic<int> stealing{0};
  void* heads[32] = {};
  unsigned counts[32] = {};
  uint64_t managerId = 0;
  MemoryManager* manager = nullptr;
  std::shared_ptr<BlockCacheRegistry> registry;

  bool Enter() {
    busy.store(1, std::memory_order_seq_cst);
    if (stealing.load(std::memory_order_seq_cst) == 0) return true;
    busy.store(0, std::memory_order_release);
    return false;
  }
  void Leave() { busy.store(0, std::memory_order_release); }
  // By a thief, or by the owner at its exit; the lists go to `heads`.
  void TakeAll(void* (&taken)[32]) {
    for (int k = 0; k < 32; ++k) {
      taken[k] = heads[k];
      heads[k] = nullptr;
      counts[k] = 0;
    }
  }
};

// The caches of one manager, for the thieves; it outlives the manager while a thread
// still has a cache for it.
struct BlockCacheRegistry {
  std::mutex lock;
  std::vector<BlockCache*> caches;
  bool managerGone = false;
};

// The last cache this thread used, checked first.
static thread_local uint64_t t_lastManagerId = 0;
static thread_local BlockCache* t_lastCache = nullptr;
// Set once this thread's caches have gone back at its exit: later frees go to the pools.
static thread_local bool t_cachesRetired = false;

// Every cache of this thread; at its exit each one's blocks go back to their manager.
struct LocalBlockCaches {
  std::vector<std::unique_ptr<BlockCache>> caches;

  ~LocalBlockCaches() {
    t_cachesRetired = true;
    t_lastManagerId = 0;
    t_lastCache = nullptr;
    for (std::unique_ptr<BlockCache>& cache : caches) Retire(*cache);
  }
  static bool Gone(BlockCache& cache) {
    std::lock_guard<std::mutex> guard(cache.registry->lock);
    return cache.registry->managerGone;
  }
  static void Retire(BlockCache& cache) {
    void* taken[32];
    // A thief holds the manager's lock for a short while only and never waits for this
    // thread, so the wait for it is short.
    while (!cache.Enter()) std::this_thread::yield();
    cache.TakeAll(taken);
    cache.Leave();
    // A block still cached keeps its slab held, so its manager cannot have gone.
    for (int k = 0; k < 32; ++k) {
      if (taken[k]) cache.manager->_ReturnBlocks(k, taken[k]);
    }
    std::lock_guard<std::mutex> guard(cache.registry->lock);
    if (cache.registry->managerGone) return;
    auto& list = cache.registry->caches;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (*it != &cache) continue;
      list.erase(it);
      break;
    }
  }
};

static thread_local LocalBlockCaches t_caches;

// ---- MemorySlab -------------------------------------------------------------------

MemorySlab::MemorySlab() : BaseObject("MPF::MemorySlab") {}

MemorySlab::~MemorySlab() {
  if (m_memory) operator delete[](m_memory, std::align_val_t(m_slabSize));
}

int MemorySlab::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_FW_THROW(F_NULL_POINTER, "Null pointer passed to QueryInterface");
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID MemorySlab::GetClassId() { return kClsIdMemorySlab; }

bool MemorySlab::Initialize(unsigned size) {
  const int c = SizeClass(size);
  if (c < 0) return false;
  if (m_memory) operator delete[](m_memory, std::align_val_t(m_slabSize));
  m_slabSize = 1u << c;
  m_memory =
      static_cast<unsigned char*>(operator new[](m_slabSize, std::align_val_t(m_slabSize), std::nothrow));
  m_freeHead = nullptr;
  m_uncut = nullptr;
  m_cutEnd = nullptr;
  m_freeCount = 0;
  m_blockSize = 0;
  return m_memory != nullptr;
}

bool MemorySlab::SetBlockSize(unsigned blockSize) {
  const int c = SizeClass(blockSize);
  if (c < 0 || !m_memory) return false;
  const unsigned size = 1u << c;
  if (size < sizeof(void*) || size > m_slabSize) return false;
  // A wholly free slab already cut for this size keeps its list, so that the blocks
  // already touched go out again before the untouched end.
  if (size == m_blockSize && IsSlabFree()) return true;
  m_blockSize = size;
  const unsigned count = m_slabSize / size;
  m_freeHead = nullptr;
  m_uncut = m_memory;
  m_cutEnd = m_memory + static_cast<size_t>(count) * size;
  m_freeCount = count;
  return true;
}

void* MemorySlab::GetFreeBlock() {
  if (void* block = m_freeHead) {
    std::memcpy(&m_freeHead, block, sizeof m_freeHead);
    --m_freeCount;
    return block;
  }
  if (m_uncut == nullptr || m_uncut >= m_cutEnd) return nullptr;
  void* block = m_uncut;
  m_uncut += m_blockSize;
  --m_freeCount;
  return block;
}

void MemorySlab::ReturnBlockToSlab(void* block) {
  std::memcpy(block, &m_freeHead, sizeof m_freeHead);
  m_freeHead = block;
  ++m_freeCount;
}

bool MemorySlab::IsBlockFromSlab(const void* block) const {
  const auto at = reinterpret_cast<uintptr_t>(block);
  const auto start = reinterpret_cast<uintptr_t>(m_memory);
  return m_memory && at >= start && at < start + m_slabSize;
}

// ---- MemoryPool -------------------------------------------------------------------

MemoryPool::MemoryPool() : BaseObject("MPF::MemoryPool") {}

MemoryPool::~MemoryPool() = default;

int MemoryPool::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_FW_THROW(F_NULL_POINTER, "Null pointer passed to QueryInterface");
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID MemoryPool::GetClassId() { return kClsIdMemoryPool; }

void MemoryPool::Initialize(MemoryManager* manager, unsigned blockSize) {
  // A free block holds the link to the next one.
  if (blockSize < sizeof(void*)) {
    MPF_FW_THROW(F_INVALID_ARGUMENT, "MemoryPool::Initialize: 'blockSize' cannot be less than %d.",
                 static_cast<int>(sizeof(void*)));
  }
  const int c = SizeClass(blockSize);
  if (c < 0) {
    MPF_FW_THROW(F_INVALID_ARGUMENT,
                 "MemoryPool::Initialize: Failed to round the block size up to the nearest power of 2.");
  }
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_manager = manager;
  m_blockSize = 1u << c;
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO, "[INFO] MemoryPool Created. BlockSize = %d\n",
                      static_cast<int>(m_blockSize));
}

void* MemoryPool::TakeFreeBlock() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (RkAutoRef<MemorySlab>& slab : m_slabs) {
    if (void* block = slab->GetFreeBlock()) {
      if (slab.RawPtr() == m_spare) m_spare = nullptr;
      return block;
    }
  }
  return nullptr;
}

void* MemoryPool::AllocateBlock(unsigned timeout) {
  if (void* block = TakeFreeBlock()) return block;
  // Asked without the pool's lock: the manager may wait for memory, and other threads
  // must be able to give blocks back to this pool meanwhile.
  RkAutoRef<MemorySlab> slab = m_manager->_AllocateSlab(timeout);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (!slab->SetBlockSize(m_blockSize)) {
    m_manager->_FreeSlab(slab);
    MPF_FW_THROW_CRITICAL(F_MEM_ALLOCATION, "Failed to set the block size for a slab in MemoryPool %d.",
                          static_cast<int>(m_blockSize));
  }
  void* block = slab->GetFreeBlock();
  try {
    m_slabs.push_back(slab);
  } catch (const std::exception& e) {
    slab->ReturnBlockToSlab(block);
    m_manager->_FreeSlab(slab);
    MPF_FW_THROW_CRITICAL(F_STL_EXCEPTION,
                          "A STL exception was thrown while adding the slab to the list. ex.what = %s",
                          e.what());
  }
  if (m_mapped) m_manager->_MapSlab(*slab, SizeClass(m_blockSize));
  return block;
}

bool MemoryPool::FreeBlock(void* block) {
  if (!block) return true;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (auto it = m_slabs.begin(); it != m_slabs.end(); ++it) {
    if (!(*it)->IsBlockFromSlab(block)) continue;
    (*it)->ReturnBlockToSlab(block);
    if ((*it)->IsSlabFree()) {
      if (!m_spare) {
        m_spare = it->RawPtr();
        return true;
      }
      RkAutoRef<MemorySlab> slab = std::move(*it);
      m_slabs.erase(it);
      Unmap(*slab);
      m_manager->_FreeSlab(std::move(slab));
    }
    return true;
  }
  return false;
}

RkAutoRef<MemorySlab> MemoryPool::TakeSpareSlab() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (auto it = m_slabs.begin(); m_spare && it != m_slabs.end(); ++it) {
    if (it->RawPtr() != m_spare) continue;
    RkAutoRef<MemorySlab> slab = std::move(*it);
    m_slabs.erase(it);
    m_spare = nullptr;
    Unmap(*slab);
    return slab;
  }
  return RkAutoRef<MemorySlab>();
}

unsigned MemoryPool::GetBlockSize() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (m_blockSize == 0) MPF_FW_THROW(F_NOT_INITIALIZED, "The memory pool has not been initialized.");
  return m_blockSize;
}

bool MemoryPool::IsBlockFromPool(const void* block) {
  if (!block) MPF_FW_THROW(F_NULL_POINTER, "The block pointer is NULL.");
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (const RkAutoRef<MemorySlab>& slab : m_slabs) {
    if (slab->IsBlockFromSlab(block)) return true;
  }
  return false;
}

unsigned MemoryPool::ReleaseSlabs() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  const auto count = static_cast<unsigned>(m_slabs.size());
  for (const RkAutoRef<MemorySlab>& slab : m_slabs) Unmap(*slab);
  m_slabs.clear();
  m_spare = nullptr;
  return count;
}

void MemoryPool::Unmap(const MemorySlab& slab) {
  if (m_mapped) m_manager->_UnmapSlab(slab);
}

// ---- InUseAverage -----------------------------------------------------------------

void InUseAverage::AddSample(int value) {
  if (m_samples.empty()) return;
  if (m_count == m_samples.size()) {
    m_sum -= m_samples[m_next];
  } else {
    ++m_count;
  }
  m_samples[m_next] = value;
  m_sum += value;
  m_next = (m_next + 1) % static_cast<unsigned>(m_samples.size());
}

unsigned InUseAverage::GetAverage(double& average) const {
  average = m_count ? static_cast<double>(m_sum) / m_count : 0.0;
  return m_count;
}

void InUseAverage::Clear() {
  m_next = 0;
  m_count = 0;
  m_sum = 0;
}

// ---- ManagerLock ------------------------------------------------------------------

void ManagerLock::lock() {
  const std::thread::id self = std::this_thread::get_id();
  // Only this thread ever stores its own id, so a relaxed read that sees it is exact.
  if (m_owner.load(std::memory_order_relaxed) == self) {
    ++m_depth;
    return;
  }
  m_mutex.lock();
  m_owner.store(self, std::memory_order_relaxed);
  m_depth = 1;
}

void ManagerLock::unlock() {
  if (--m_depth == 0) {
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_mutex.unlock();
  }
}

int ManagerLock::Depth() const {
  return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id() ? m_depth : 0;
}

bool ManagerLock::Wait(std::condition_variable& condition,
                       const std::chrono::steady_clock::time_point* deadline) {
  const std::thread::id self = std::this_thread::get_id();
  const int depth = m_depth;
  m_depth = 0;
  m_owner.store(std::thread::id(), std::memory_order_relaxed);
  std::unique_lock<std::mutex> held(m_mutex, std::adopt_lock);
  bool inTime = true;
  if (deadline) {
    // One wait: the caller looks at the memory again and decides whether to wait more.
    inTime = condition.wait_until(held, *deadline) ==  // NOLINT(bugprone-spuriously-wake-up-functions)
             std::cv_status::no_timeout;
  } else {
    condition.wait(held);  // NOLINT(bugprone-spuriously-wake-up-functions): the caller loops
  }
  held.release();
  m_owner.store(self, std::memory_order_relaxed);
  m_depth = depth;
  return inTime;
}

// ---- MemoryManager ----------------------------------------------------------------

MemoryManager::MemoryManager(unsigned slabSize)
    : m_id(g_nextManagerId.fetch_add(1, std::memory_order_relaxed)),
      m_registry(std::make_shared<BlockCacheRegistry>()) {
  const int c = SizeClass(slabSize);
  m_slabSize = c < 0 ? 0x80000000u : 1u << c;
  for (std::atomic<int>& e : m_entryExponent) e.store(-1, std::memory_order_relaxed);
  for (std::atomic<uintptr_t>& e : m_slabMap) e.store(0, std::memory_order_relaxed);
  // An entry keeps the exponent plus one in the low bits of the slab's start.
  if (m_slabSize >= 64) m_slabShift = SizeClass(m_slabSize);
  for (int k = 0; k < 32; ++k) {
    const uint64_t block = uint64_t{1} << k;
    if (block < sizeof(void*) || block >= m_slabSize) continue;
    const uint64_t fit = kCacheBytes / block;
    m_cacheCap[k] = static_cast<unsigned>(fit < 1 ? 1 : fit > kCacheBlocks ? kCacheBlocks : fit);
  }
}

MemoryManager::~MemoryManager() {
  {
    std::lock_guard<ManagerLock> guard(m_lock);
    try {
      _DestroyRecycledBuffers();
    } catch (const RK_BASE::RkException&) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_NOTICE,
                          "[NOTICE] An exception was thrown while destroying the MemoryManager.\n");
    }
    m_freeSlabs.clear();
    for (int i = 31; i >= 0; --i) m_pools[i].RawPtrRelease();
  }
  // The caches were emptied at the owner's release; the threads' own records of them
  // stay until the threads end.
  std::lock_guard<std::mutex> guard(m_registry->lock);
  m_registry->managerGone = true;
  m_registry->caches.clear();
}

int MemoryManager::AddRef() {
  std::lock_guard<std::mutex> guard(m_countLock);
  return ++m_refCount;
}

int MemoryManager::Release() {
  int count;
  {
    std::lock_guard<std::mutex> guard(m_countLock);
    count = --m_refCount;
  }
  if (count == 0) {
    ManagerScope scope(this);
    _DestroyRecycledBuffers();
    m_releasedByOwner = 1;
    // From now on every block goes straight back, so that the last one destroys the
    // manager; what the caches hold goes back first.
    m_bypassCaches.fetch_add(1, std::memory_order_seq_cst);
    _FlushCaches();
    // Spare slabs would keep the manager alive with nothing out.
    _ReclaimSpareSlabs(true);
    _CheckDestroy();
  }
  return count;
}

int MemoryManager::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) return 0;
  const RK_CORE::RkUuid id(iid);
  if (id == RK_BASE::IRkUnknown::Uuid() || id == IMemoryManager::Uuid()) {
    AddRef();
    *out = static_cast<IMemoryManager*>(this);
    return 1;
  }
  if (id == IMemoryAllocator::Uuid()) {
    AddRef();
    *out = static_cast<IMemoryAllocator*>(this);
    return 1;
  }
  return 0;
}

_RK_UUID MemoryManager::GetClassId() { return kClsIdMemoryManager; }

void MemoryManager::SetMaxMemUsage(unsigned size) {
  if (size == 0) MPF_FW_THROW(F_INVALID_ARGUMENT, "SetMaxMemUsage: The 'size' cannot be 0.");
  ManagerScope scope(this);
  m_limit = size;
}

unsigned MemoryManager::GetMaxMemUsage() {
  ManagerScope scope(this);
  return m_limit;
}

unsigned MemoryManager::GetCurrentMemUsage() {
  ManagerScope scope(this);
  return m_usage;
}

void MemoryManager::FreeUnusedMemory() {
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO,
                      "[INFO] MemoryManager::FreeUnusedMemory: Attempting to release unused memory.\n");
  ManagerScope scope(this);
  _DestroyRecycledBuffers();
  _FlushCaches();
  _ReclaimSpareSlabs(true);
  m_usage -= static_cast<unsigned>(m_freeSlabs.size()) * m_slabSize;
  m_freeSlabs.clear();
}

void* MemoryManager::Allocate(unsigned size, unsigned timeout, unsigned* blockSize) {
  if (size == 0) MPF_FW_THROW_CRITICAL(F_MEM_ALLOCATION, "MemoryManager::Allocate: Cannot allocate 0 bytes.");
  const int c = SizeClass(size);
  BlockCache* cache = nullptr;
  if (c >= 0) {
    if (void* block = _AllocateFromCache(c, blockSize)) return block;
    const int k = m_entryExponent[c].load(std::memory_order_acquire);
    if (k >= 0 && m_cacheCap[k]) cache = _LocalCache();
  }
  return _AllocateLocked(size, timeout, blockSize, cache);
}

void* MemoryManager::_AllocateLocked(unsigned size, unsigned timeout, unsigned* blockSize,
                                     BlockCache* cache) {
  ManagerScope scope(this);
  const int c = SizeClass(size);
  if (c < 0) {
    MPF_FW_THROW_CRITICAL(
        F_MEM_ALLOCATION,
        "MemoryManager::Allocate: Cannot allocate a buffer of size %u. Too large for the address space.",
        size);
  }
  MemoryPool* pool = m_pools[c].RawPtr();
  if (!pool) {
    MPF_FW_THROW_CRITICAL(F_MEM_ALLOCATION,
                          "MemoryManager::Allocate: No memory pool available to satisfy request size %u.",
                          size);
  }
  void* block = pool->TakeFreeBlock();
  // Held by reference: a wait for memory gives up the lock, and a pool created meanwhile
  // may take this one's table entries.
  RkAutoRef<MemoryPool> held(pool, 1);
  if (!block) block = held->AllocateBlock(timeout);
  const unsigned pooled = held->GetBlockSize();
  if (blockSize) *blockSize = pooled;
  // The cache takes a few more of the blocks the pool has free, none from a new slab.
  // No thief runs while the lock is held, so the cache needs no entering; the pool must
  // still be the one its blocks go back to.
  const int k = SizeClass(pooled);
  if (cache && m_pools[k].RawPtr() == held.RawPtr() && m_bypassCaches.load(std::memory_order_relaxed) == 0) {
    void* taken[kCacheBlocks];
    unsigned n = 0;
    const unsigned want = (m_cacheCap[k] + 1) / 2;
    while (n < want && cache->counts[k] + n < m_cacheCap[k]) {
      void* extra = held->TakeFreeBlock();
      if (!extra) break;
      taken[n++] = extra;
    }
    // The lowest address on top, as the pool would have handed them out.
    while (n > 0) {
      void* extra = taken[--n];
      std::memcpy(extra, &cache->heads[k], sizeof(void*));
      cache->heads[k] = extra;
      ++cache->counts[k];
    }
  }
  return block;
}

void MemoryManager::Free(void* block, unsigned size) {
  if (!block) return;
  if (size == 0 || SizeClass(size) >= 0) {
    if (_FreeToCache(block)) return;
  }
  ManagerScope scope(this);
  // No pool leaves the table while the lock is held, and returning a block never waits.
  MemoryPool* owner = nullptr;
  if (size != 0) {
    const int c = SizeClass(size);
    if (c < 0)
      MPF_FW_THROW(F_INVALID_ARGUMENT, "MemoryManager::Free: Invalid size argument. size = %u.", size);
    MemoryPool* pool = m_pools[c].RawPtr();
    if (pool && pool->FreeBlock(block)) owner = pool;
  }
  // A size of 0, or a size whose pool does not hold the block: find the owner by address.
  MemoryPool* asked = nullptr;
  for (const RkAutoRef<MemoryPool>& entry : m_pools) {
    if (owner) break;
    MemoryPool* pool = entry.RawPtr();
    if (!pool || pool == asked) continue;
    asked = pool;
    if (pool->FreeBlock(block)) owner = pool;
  }
  if (!owner)
    MPF_FW_THROW(F_INVALID_ARGUMENT, "MemoryManager::Free: No memory pool can be found for size %u.", size);
  if (m_releasedByOwner) _ReclaimSpareSlabs(true);
  if (m_waiters) m_memoryReturned.notify_all();
}

RkAutoRef<IBuffer> MemoryManager::GetBuffer(unsigned size, unsigned timeout) {
  ManagerScope scope(this);
  Buffer* buffer = nullptr;
  if (!m_recycled.empty()) {
    buffer = m_recycled.front();
    m_recycled.pop_front();
  } else {
    void* block = Allocate(sizeof(Buffer), timeout, nullptr);
    buffer = new (block) Buffer();
  }
  try {
    buffer->Initialize(this, size, timeout);
  } catch (...) {
    // The object is kept for the next request; the count of buffers in use stays.
    try {
      m_recycled.push_front(buffer);
    } catch (const std::exception& e) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_NOTICE,
                          "[NOTICE] MemoryManager::ReturnBuffer: Failed to add buffer back to the buffer "
                          "pool. ex.what() = %s.\n",
                          e.what());
      _DestroyBuffer(buffer);
    }
    throw;
  }
  ++m_buffersInUse;
  m_inUse.AddSample(m_buffersInUse);
  return RkAutoRef<IBuffer>(static_cast<IBuffer*>(buffer), 0);
}

void MemoryManager::ReturnBuffer(Buffer* buffer) {
  ManagerScope scope(this);
  if (m_releasedByOwner) {
    _DestroyBuffer(buffer);
  } else {
    try {
      m_recycled.push_front(buffer);
    } catch (const std::exception& e) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_NOTICE,
                          "[NOTICE] MemoryManager::ReturnBuffer: Failed to add buffer back to the buffer "
                          "pool. ex.what() = %s.\n",
                          e.what());
      _DestroyBuffer(buffer);
    }
  }
  --m_buffersInUse;
  _PruneExtraBuffersFromPool();
  if (m_waiters) m_memoryReturned.notify_all();
  _CheckDestroy();
}

void MemoryManager::CreateMemoryPool(unsigned blockSize) {
  RkAutoRef<MemoryPool> pool(new (std::nothrow) MemoryPool(), 0);
  if (!pool) MPF_FW_THROW_CRITICAL(F_MEM_ALLOCATION, "MemoryManager failed to allocate a new pool.");
  pool->Initialize(this, blockSize);
  pool->MapSlabs();
  ManagerScope scope(this);
  // A pool replaced by one of the same size takes its slabs with it: no cache may keep
  // its blocks, nor take any more while the table changes.
  m_bypassCaches.fetch_add(1, std::memory_order_seq_cst);
  struct Resume {
    std::atomic<int>& bypass;
    ~Resume() { bypass.fetch_sub(1, std::memory_order_seq_cst); }
  } resume{m_bypassCaches};
  _FlushCaches();
  const int k = SizeClass(pool->GetBlockSize());
  MemoryPool* previous = m_pools[k].RawPtr();
  // Keeps the previous pool alive until its last entry has been replaced.
  RkAutoRef<MemoryPool> keep(previous, 1);
  m_pools[k] = pool;
  m_entryExponent[k].store(k, std::memory_order_release);
  for (int i = k - 1; i >= 0; --i) {
    if (previous ? m_pools[i].RawPtr() != previous : static_cast<bool>(m_pools[i])) break;
    m_pools[i] = pool;
    m_entryExponent[i].store(k, std::memory_order_release);
  }
  // A pool of the same block size replaced the previous one everywhere: its slabs go
  // with it and no longer count as held.
  if (previous && previous->GetBlockSize() == pool->GetBlockSize()) {
    const unsigned slabs = previous->ReleaseSlabs();
    m_usage -= slabs * m_slabSize;
    m_slabsInUse -= static_cast<int>(slabs);
    _CheckDestroy();
  }
}

MemorySlab* MemoryManager::_TakeSlab() {
  // A pool's spare goes to whichever pool needs a slab before the heap is asked for more,
  // and so does a slab that only the caches' blocks keep from being free.
  if (m_freeSlabs.empty()) _ReclaimSpareSlabs(false);
  if (m_freeSlabs.empty() && _FlushCaches() && m_freeSlabs.empty()) _ReclaimSpareSlabs(false);
  if (!m_freeSlabs.empty()) {
    try {
      RkAutoRef<MemorySlab> slab = std::move(m_freeSlabs.front());
      m_freeSlabs.pop_front();
      return slab.Detach();
    } catch (const std::exception& e) {
      MPF_FW_THROW(F_STL_EXCEPTION,
                   "MemoryManager::_AllocateSlab: A STL exception occurred while popping a slab out of the "
                   "pool. ex.what() = %s.",
                   e.what());
    }
  }
  if (static_cast<uint64_t>(m_usage) + m_slabSize > m_limit) return nullptr;
  RkAutoRef<MemorySlab> slab(new (std::nothrow) MemorySlab(), 0);
  if (!slab) {
    MPF_FW_THROW_CRITICAL(
        F_MEM_ALLOCATION,
        "MemoryManager::_AllocateSlab: Attempting to 'new' a MemorySlab object from the heap returned NULL.");
  }
  if (!slab->Initialize(m_slabSize)) {
    MPF_FW_THROW_CRITICAL(F_MEM_ALLOCATION,
                          "MemoryManager::_AllocateSlab: Failed to 'new' the slab memory from the heap.");
  }
  m_usage += m_slabSize;
  return slab.Detach();
}

RkAutoRef<MemorySlab> MemoryManager::_AllocateSlab(unsigned timeout) {
  std::lock_guard<ManagerLock> guard(m_lock);
  // A monotonic deadline: setting the time of day neither shortens nor lengthens a wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  MemorySlab* slab = _TakeSlab();
  if (!slab) {
    FreeUnusedMemory();
    if (timeout == 0) {
      slab = _TakeSlab();
      if (!slab) {
        MPF_FW_THROW_CRITICAL(
            F_MEM_ALLOCATION,
            "MemoryManager::_AllocateSlab: Out of memory. Maximum memory usage limit reached.");
      }
    } else {
      // Counted as a waiter before the last look, so that a block freed into a cache
      // meanwhile is either seen by that look or freed to its pool with a wake-up.
      struct Waiting {
        std::atomic<int>& waiters;
        explicit Waiting(std::atomic<int>& w) : waiters(w) {
          waiters.fetch_add(1, std::memory_order_seq_cst);
        }
        ~Waiting() { waiters.fetch_sub(1, std::memory_order_seq_cst); }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
      };
      while (true) {
        bool inTime = true;
        {
          Waiting waiting(m_waiters);
          if ((slab = _TakeSlab()) != nullptr) break;
          inTime = m_lock.Wait(m_memoryReturned, timeout == kWaitForever ? nullptr : &deadline);
        }
        if (!inTime) {
          MPF_FW_THROW_CRITICAL(
              F_MEM_ALLOCATION,
              "MemoryManager::_AllocateSlab: Out of memory timeout. Maximum memory usage limit reached.");
        }
        FreeUnusedMemory();
      }
    }
  }
  ++m_slabsInUse;
  return RkAutoRef<MemorySlab>(slab, 0);
}

void MemoryManager::_FreeSlab(RkAutoRef<MemorySlab> slab) {
  std::lock_guard<ManagerLock> guard(m_lock);
  try {
    m_freeSlabs.push_front(std::move(slab));
  } catch (const std::exception& e) {
    MPF_SDK::Log::Write(
        MPF_SDK::LOGLEVEL_NOTICE,
        "[NOTICE] MemoryManager::_FreeSlab: Failed to add slab back to the slab pool. ex.what() = %s.\n",
        e.what());
    return;
  }
  --m_slabsInUse;
  if (m_waiters) m_memoryReturned.notify_all();
  _CheckDestroy();
}

void MemoryManager::_ReclaimSpareSlabs(bool all) {
  MemoryPool* asked = nullptr;
  for (const RkAutoRef<MemoryPool>& entry : m_pools) {
    MemoryPool* pool = entry.RawPtr();
    if (!pool || pool == asked) continue;
    asked = pool;
    RkAutoRef<MemorySlab> slab = pool->TakeSpareSlab();
    if (!slab) continue;
    _FreeSlab(std::move(slab));
    if (!all) return;
  }
}

void MemoryManager::_DestroyBuffer(Buffer* buffer) {
  buffer->~Buffer();
  Free(buffer, sizeof(Buffer));
}

void MemoryManager::_DestroyRecycledBuffers() {
  while (!m_recycled.empty()) {
    Buffer* buffer = m_recycled.front();
    m_recycled.pop_front();
    _DestroyBuffer(buffer);
  }
}

void MemoryManager::_PruneExtraBuffersFromPool() {
  double average = 0;
  if (m_inUse.GetAverage(average) < 1000) return;
  const long keep = static_cast<long>(average * 1.5);
  const long excess = static_cast<long>(m_recycled.size()) - keep;
  if (excess <= 250) return;
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO,
                      "[INFO] MemoryManager: Freeing %d Buffer objects from the pool. Pool size = %d, "
                      "Average buffers in-use = %d.\n",
                      static_cast<int>(excess), static_cast<int>(m_recycled.size()),
                      static_cast<int>(average));
  for (long i = 0; i < excess; ++i) {
    Buffer* buffer = m_recycled.front();
    m_recycled.pop_front();
    _DestroyBuffer(buffer);
  }
}

void MemoryManager::_CheckDestroy() {
  if (m_releasedByOwner && m_buffersInUse == 0 && m_slabsInUse == 0) m_destroyReady = true;
}

BlockCache* MemoryManager::_LocalCache() {
  if (t_lastManagerId == m_id) return t_lastCache;
  return _MakeLocalCache();
}

BlockCache* MemoryManager::_MakeLocalCache() {
  if (t_cachesRetired) return nullptr;
  std::vector<std::unique_ptr<BlockCache>>& mine = t_caches.caches;
  BlockCache* found = nullptr;
  try {
    for (auto it = mine.begin(); it != mine.end();) {
      if ((*it)->managerId == m_id) {
        found = it->get();
        ++it;
      } else if (LocalBlockCaches::Gone(**it)) {
        // Its manager emptied it before it went.
        it = mine.erase(it);
      } else {
        ++it;
      }
    }
    if (!found) {
      auto cache = std::make_unique<BlockCache>();
      cache->managerId = m_id;
      cache->manager = this;
      cache->registry = m_registry;
      mine.push_back(nullptr);
      {
        std::lock_guard<std::mutex> guard(m_registry->lock);
        m_registry->caches.push_back(cache.get());
      }
      found = cache.get();
      mine.back() = std::move(cache);
    }
  } catch (const std::exception&) {
    if (!mine.empty() && !mine.back()) mine.pop_back();
    return nullptr;
  }
  t_lastManagerId = m_id;
  t_lastCache = found;
  return found;
}

void* MemoryManager::_AllocateFromCache(int sizeClass, unsigned* blockSize) {
  const int k = m_entryExponent[sizeClass].load(std::memory_order_acquire);
  if (k < 0 || !m_cacheCap[k]) return nullptr;
  BlockCache* cache = _LocalCache();
  if (!cache || !cache->Enter()) return nullptr;
  void* block = cache->heads[k];
  if (block) {
    std::memcpy(&cache->heads[k], block, sizeof(void*));
    --cache->counts[k];
  }
  cache->Leave();
  if (block && blockSize) *blockSize = 1u << k;
  return block;
}

bool MemoryManager::_FreeToCache(void* block) {
  if (m_slabShift < 0) return false;
  BlockCache* cache = _LocalCache();
  if (!cache || !cache->Enter()) return false;
  // Looked at inside the cache, so that a thief who set either first finds the block.
  if (m_bypassCaches.load(std::memory_order_seq_cst) || m_waiters.load(std::memory_order_seq_cst)) {
    cache->Leave();
    return false;
  }
  const auto at = reinterpret_cast<uintptr_t>(block);
  const uintptr_t mask = uintptr_t{m_slabSize} - 1;
  const uintptr_t start = at & ~mask;
  const uintptr_t entry =
      m_slabMap[(start >> m_slabShift) & (kSlabMapSize - 1)].load(std::memory_order_acquire);
  const int k = static_cast<int>(entry & mask) - 1;
  // A block of no mapped slab, or not at a block's start, takes the pools' own way.
  if ((entry & ~mask) != start || k < 0 || !m_cacheCap[k] || ((at - start) & ((uintptr_t{1} << k) - 1))) {
    cache->Leave();
    return false;
  }
  void* spill = nullptr;
  if (cache->counts[k] >= m_cacheCap[k]) {
    // The most recently freed half stays; the rest goes back to the pool.
    const unsigned keep = m_cacheCap[k] / 2;
    if (keep == 0) {
      spill = cache->heads[k];
      cache->heads[k] = nullptr;
    } else {
      void* last = cache->heads[k];
      for (unsigned i = 1; i < keep; ++i) std::memcpy(&last, last, sizeof(void*));
      std::memcpy(&spill, last, sizeof(void*));
      void* none = nullptr;
      std::memcpy(last, &none, sizeof(void*));
    }
    cache->counts[k] = keep;
  }
  std::memcpy(block, &cache->heads[k], sizeof(void*));
  cache->heads[k] = block;
  ++cache->counts[k];
  cache->Leave();
  if (spill) _ReturnBlocks(k, spill);
  return true;
}

void MemoryManager::_ReturnBlocks(int exponent, void* head) {
  ManagerScope scope(this);
  MemoryPool* pool = m_pools[exponent].RawPtr();
  while (head) {
    void* next = nullptr;
    std::memcpy(&next, head, sizeof(void*));
    if (pool) pool->FreeBlock(head);
    head = next;
  }
  if (m_releasedByOwner) _ReclaimSpareSlabs(true);
  if (m_waiters.load(std::memory_order_relaxed)) m_memoryReturned.notify_all();
}

bool MemoryManager::_FlushCaches() {
  bool any = false;
  std::lock_guard<std::mutex> guard(m_registry->lock);
  for (BlockCache* cache : m_registry->caches) {
    cache->stealing.store(1, std::memory_order_seq_cst);
    // The owner is inside for a few instructions at most.
    while (cache->busy.load(std::memory_order_seq_cst)) std::this_thread::yield();
    void* taken[32];
    cache->TakeAll(taken);
    cache->stealing.store(0, std::memory_order_release);
    for (int k = 0; k < 32; ++k) {
      if (!taken[k]) continue;
      any = true;
      _ReturnBlocks(k, taken[k]);
    }
  }
  return any;
}

void MemoryManager::_MapSlab(const MemorySlab& slab, int exponent) {
  const uintptr_t mask = uintptr_t{m_slabSize} - 1;
  const uintptr_t start = slab.GetStart();
  if (m_slabShift < 0 || exponent < 0 || (start & mask) != 0) return;
  std::atomic<uintptr_t>& entry = m_slabMap[(start >> m_slabShift) & (kSlabMapSize - 1)];
  // A slot taken by another slab leaves this one unmapped: its blocks take the pools' way.
  uintptr_t empty = 0;
  entry.compare_exchange_strong(empty, start | static_cast<uintptr_t>(exponent + 1),
                                std::memory_order_acq_rel);
}

void MemoryManager::_UnmapSlab(const MemorySlab& slab) {
  if (m_slabShift < 0) return;
  const uintptr_t mask = uintptr_t{m_slabSize} - 1;
  const uintptr_t start = slab.GetStart();
  std::atomic<uintptr_t>& entry = m_slabMap[(start >> m_slabShift) & (kSlabMapSize - 1)];
  uintptr_t seen = entry.load(std::memory_order_acquire);
  if (seen != 0 && (seen & ~mask) == start) entry.compare_exchange_strong(seen, 0, std::memory_order_acq_rel);
}

size_t MemoryManager::GetCachedBlockCount() {
  ManagerScope scope(this);
  size_t count = 0;
  std::lock_guard<std::mutex> guard(m_registry->lock);
  for (BlockCache* cache : m_registry->caches) {
    cache->stealing.store(1, std::memory_order_seq_cst);
    while (cache->busy.load(std::memory_order_seq_cst)) std::this_thread::yield();
    for (unsigned n : cache->counts) count += n;
    cache->stealing.store(0, std::memory_order_release);
  }
  return count;
}

int MemoryManager::GetBuffersInUse() {
  ManagerScope scope(this);
  return m_buffersInUse;
}

size_t MemoryManager::GetRecycledCount() {
  ManagerScope scope(this);
  return m_recycled.size();
}

}  // namespace MPF
