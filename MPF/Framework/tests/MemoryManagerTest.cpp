// MemoryManagerTest.cpp: size classes, the pool table, block allocation and return, the ceiling, buffer
// recycling and trimming, and the manager's life after its owner lets go.
#include "MemoryManager.h"

#include "Buffer.h"
#include "FrameworkTestSupport.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/RkAutoRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using FrameworkTest::Raised;
using MPF::MemoryManager;

namespace {

const unsigned kSlab = 0x1000000;
const unsigned kPools[] = {0x100, 0x400, 0x4000, 0x10000, 0x40000, 0x100000, 0x400000, 0x1000000};

// The manager as the framework configures it; released by the fixture.
class MemoryManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_manager = new MemoryManager(kSlab);
    for (unsigned size : kPools) m_manager->CreateMemoryPool(size);
  }
  void TearDown() override {
    if (m_manager) m_manager->Release();
  }
  MemoryManager* m_manager = nullptr;
};

TEST(SizeClassTest, HighestBitPlusOneWhenALowerBitIsSet) {
  const struct {
    unsigned size;
    int expected;
  } kCases[] = {{0, -1},           {1, 0},           {2, 1}, {3, 2}, {256, 8}, {257, 9}, {0x80000000u, 31},
                {0x80000001u, -1}, {0xFFFFFFFFu, -1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(MPF::SizeClass(c.size), c.expected);
  }
}

TEST_F(MemoryManagerTest, AllocateServesTheSizeClassPool) {
  const struct {
    unsigned size;
    unsigned block;
  } kCases[] = {{1, 256}, {256, 256}, {257, 1024}, {1025, 16384}, {0x4001, 0x10000}, {0x1000000, 0x1000000}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    unsigned block = 0;
    void* p = m_manager->Allocate(c.size, 0, &block);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(block, c.block);
    m_manager->Free(p, c.size);
  }
}

TEST_F(MemoryManagerTest, AllocateRefusesSizesNoPoolServes) {
  const struct {
    unsigned size;
    const char* message;
  } kCases[] = {
      {0, "MemoryManager::Allocate: Cannot allocate 0 bytes."},
      {0x1000001, "MemoryManager::Allocate: No memory pool available to satisfy request size 16777217."},
      {0x80000001u,
       "MemoryManager::Allocate: Cannot allocate a buffer of size 2147483649. Too large for the address "
       "space."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    const RK_BASE::RkException e = Raised([&] { m_manager->Allocate(c.size, 0, nullptr); });
    EXPECT_EQ(e.GetErrorId(), MPF::F_MEM_ALLOCATION);
    EXPECT_STREQ(e.GetMsg(), c.message);
  }
  EXPECT_EQ(m_manager->GetCurrentMemUsage(), 0u);
}

TEST_F(MemoryManagerTest, BlocksAreCutInAddressOrderAndReusedLastInFirstOut) {
  unsigned char* first = static_cast<unsigned char*>(m_manager->Allocate(256, 0, nullptr));
  unsigned char* second = static_cast<unsigned char*>(m_manager->Allocate(256, 0, nullptr));
  EXPECT_EQ(second, first + 256);
  m_manager->Free(second, 256);
  EXPECT_EQ(m_manager->Allocate(256, 0, nullptr), second);
  m_manager->Free(first, 256);
  m_manager->Free(second, 256);
}

TEST(MemorySlabTest, ACutWritesNothingAndHandsEveryBlockOutOnceInAddressOrder) {
  RkAutoRef<MPF::MemorySlab> slab(new MPF::MemorySlab(), 0);
  ASSERT_TRUE(slab->Initialize(4096));
  unsigned char* start = reinterpret_cast<unsigned char*>(slab->GetStart());
  std::memset(start, 0xA5, 4096);
  ASSERT_TRUE(slab->SetBlockSize(256));
  // No page of the region is written until its blocks go out.
  EXPECT_EQ(std::count(start, start + 4096, 0xA5), 4096);
  ASSERT_EQ(slab->GetBlockPerSlabCount(), 16u);
  std::vector<void*> out;
  for (unsigned i = 0; i < 16; ++i) {
    out.push_back(slab->GetFreeBlock());
    EXPECT_EQ(out.back(), start + 256 * i);
    EXPECT_EQ(slab->GetFreeBlockCount(), 15 - i);
  }
  EXPECT_EQ(slab->GetFreeBlock(), nullptr);
  // A returned block goes out again before any other; the list and the uncut end count alike.
  slab->ReturnBlockToSlab(out[3]);
  EXPECT_EQ(slab->GetFreeBlockCount(), 1u);
  EXPECT_EQ(slab->GetFreeBlock(), out[3]);
  EXPECT_EQ(slab->GetFreeBlock(), nullptr);
  for (void* block : out) slab->ReturnBlockToSlab(block);
  EXPECT_TRUE(slab->IsSlabFree());
  // Cut again for another size, the whole region is served from its start once more.
  ASSERT_TRUE(slab->SetBlockSize(1024));
  EXPECT_EQ(slab->GetFreeBlockCount(), 4u);
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(slab->GetFreeBlock(), start + 1024 * i);
  EXPECT_EQ(slab->GetFreeBlock(), nullptr);
}

TEST_F(MemoryManagerTest, FreeFindsThePoolByAddress) {
  void* block = m_manager->Allocate(300, 0, nullptr);  // from the 1 KiB pool
  // Size 0, and a size whose pool does not hold the block, both search by address.
  m_manager->Free(block, 0);
  block = m_manager->Allocate(300, 0, nullptr);
  m_manager->Free(block, 100);
  m_manager->Free(nullptr, 256);
  // Every block is back: the slabs are free, still counted until FreeUnusedMemory.
  EXPECT_EQ(m_manager->GetCurrentMemUsage(), kSlab);
  m_manager->FreeUnusedMemory();
  EXPECT_EQ(m_manager->GetCurrentMemUsage(), 0u);
}

TEST_F(MemoryManagerTest, FreeRefusesForeignBlocksAndInvalidSizes) {
  int local = 0;
  RK_BASE::RkException e = Raised([&] { m_manager->Free(&local, 256); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_INVALID_ARGUMENT);
  EXPECT_STREQ(e.GetMsg(), "MemoryManager::Free: No memory pool can be found for size 256.");
  // The first byte past a slab is no block of it; the slab's last block is.
  unsigned char* first = static_cast<unsigned char*>(m_manager->Allocate(256, 0, nullptr));
  e = Raised([&] { m_manager->Free(first + kSlab, 256); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_INVALID_ARGUMENT);
  std::vector<void*> blocks;
  for (unsigned i = 1; i < kSlab / 256; ++i) blocks.push_back(m_manager->Allocate(256, 0, nullptr));
  ASSERT_EQ(blocks.back(), first + kSlab - 256);
  for (void* b : blocks) m_manager->Free(b, 256);
  m_manager->Free(first, 256);
  void* block = m_manager->Allocate(10, 0, nullptr);
  e = Raised([&] { m_manager->Free(block, 0x80000001u); });
  EXPECT_STREQ(e.GetMsg(), "MemoryManager::Free: Invalid size argument. size = 2147483649.");
  m_manager->Free(block, 10);
}

TEST_F(MemoryManagerTest, AFreeSlabServesAnotherPoolWithoutMoreMemory) {
  void* small = m_manager->Allocate(1, 0, nullptr);
  m_manager->Free(small, 1);
  EXPECT_EQ(m_manager->GetCurrentMemUsage(), kSlab);
  void* large = m_manager->Allocate(0x400000, 0, nullptr);
  EXPECT_EQ(m_manager->GetCurrentMemUsage(), kSlab);
  m_manager->Free(large, 0x400000);
}

// A block freed goes to the thread's cache; the ceiling still counts every slab exactly:
// a slab that only cached blocks hold serves the next request at the ceiling, and the
// one after that is refused.
TEST_F(MemoryManagerTest, TheCeilingTakesBackWhatACacheHolds) {
  m_manager->SetMaxMemUsage(2 * kSlab);
  void* whole = m_manager->Allocate(kSlab, 0, nullptr);
  void* small = m_manager->Allocate(256, 0, nullptr);
  m_manager->Free(small, 256);
  EXPECT_GT(m_manager->GetCachedBlockCount(), 0u);
  EXPECT_EQ(m_manager->GetCurrentMemUsage(), 2 * kSlab);
  void* second = m_manager->Allocate(0x400000, 0, nullptr);
  // The small blocks went back; the cache now holds one more block of the new slab.
  EXPECT_EQ(m_manager->GetCachedBlockCount(), 1u);
  EXPECT_EQ(m_manager->GetCurrentMemUsage(), 2 * kSlab);
  const RK_BASE::RkException e = Raised([&] { m_manager->Allocate(1, 0, nullptr); });
  EXPECT_STREQ(e.GetMsg(),
               "MemoryManager::_AllocateSlab: Out of memory. Maximum memory usage limit reached.");
  m_manager->Free(second, 0);
  m_manager->Free(whole, 0);
}

// A thread's cache keeps at most 2 MiB of one block size, and no more than 64 blocks;
// a full cache gives its older half back. Blocks of a whole slab are never cached.
TEST_F(MemoryManagerTest, ACacheKeepsABoundedNumberOfBlocks) {
  const struct {
    unsigned size;
    size_t cap;
  } kCases[] = {{256, 64}, {0x40000, 8}, {0x100000, 2}, {0x400000, 1}, {kSlab, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    std::vector<void*> blocks;
    for (size_t i = 0; i <= c.cap; ++i) blocks.push_back(m_manager->Allocate(c.size, 0, nullptr));
    // Whatever the allocations put in the cache goes back to the pool.
    m_manager->FreeUnusedMemory();
    ASSERT_EQ(m_manager->GetCachedBlockCount(), 0u);
    for (size_t i = 0; i < c.cap; ++i) m_manager->Free(blocks[i], c.size);
    EXPECT_EQ(m_manager->GetCachedBlockCount(), c.cap);
    m_manager->Free(blocks[c.cap], c.size);
    EXPECT_EQ(m_manager->GetCachedBlockCount(), c.cap ? c.cap / 2 + 1 : 0);
    m_manager->FreeUnusedMemory();
    EXPECT_EQ(m_manager->GetCurrentMemUsage(), 0u);
  }
}

// A pool whose blocks come and go one at a time keeps the one slab that became wholly
// free for its next block; any further wholly free slab goes back to the manager.
TEST(MemoryPoolTest, KeepsOneWhollyFreeSlabAndGivesBackTheRest) {
  auto* manager = new MemoryManager(kSlab);
  RkAutoRef<MPF::MemoryPool> pool(new MPF::MemoryPool(), 0);
  pool->Initialize(manager, kSlab);  // one block per slab
  void* a = pool->AllocateBlock(0);
  void* b = pool->AllocateBlock(0);
  pool->FreeBlock(a);
  EXPECT_TRUE(pool->IsBlockFromPool(a));
  pool->FreeBlock(b);
  EXPECT_FALSE(pool->IsBlockFromPool(b));
  // The spare serves the next block, the slab given back the one after.
  EXPECT_EQ(pool->AllocateBlock(0), a);
  EXPECT_EQ(pool->AllocateBlock(0), b);
  EXPECT_EQ(manager->GetCurrentMemUsage(), 2 * kSlab);
  pool->FreeBlock(b);
  pool->FreeBlock(a);
  RkAutoRef<MPF::MemorySlab> spare = pool->TakeSpareSlab();
  ASSERT_TRUE(spare);
  EXPECT_FALSE(pool->IsBlockFromPool(b));
  EXPECT_FALSE(pool->TakeSpareSlab());
  manager->_FreeSlab(std::move(spare));
  // Nothing is out: the last release destroys the manager (the leak check confirms it).
  EXPECT_EQ(manager->Release(), 0);
}

TEST_F(MemoryManagerTest, CeilingRefusesTheNextSlabWithoutWaiting) {
  m_manager->SetMaxMemUsage(2 * kSlab);
  void* a = m_manager->Allocate(kSlab, 0, nullptr);
  void* b = m_manager->Allocate(kSlab, 0, nullptr);
  const RK_BASE::RkException e = Raised([&] { m_manager->Allocate(1, 0, nullptr); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_MEM_ALLOCATION);
  EXPECT_STREQ(e.GetMsg(),
               "MemoryManager::_AllocateSlab: Out of memory. Maximum memory usage limit reached.");
  // A limit below the usage takes nothing away; one slab more than the usage fits again.
  m_manager->SetMaxMemUsage(kSlab);
  EXPECT_EQ(m_manager->GetCurrentMemUsage(), 2 * kSlab);
  EXPECT_THROW(m_manager->Allocate(1, 0, nullptr), RK_BASE::RkException);
  m_manager->SetMaxMemUsage(3 * kSlab);
  void* c = m_manager->Allocate(1, 0, nullptr);
  EXPECT_EQ(m_manager->GetCurrentMemUsage(), 3 * kSlab);
  for (void* p : {a, b, c}) m_manager->Free(p, 0);
  EXPECT_EQ(Raised([&] { m_manager->SetMaxMemUsage(0); }).GetErrorId(), MPF::F_INVALID_ARGUMENT);
  EXPECT_EQ(m_manager->GetMaxMemUsage(), 3 * kSlab);
}

TEST_F(MemoryManagerTest, PoolBlockSizesAreRoundedAndCheckedAgainstThePointerSize) {
  const RK_BASE::RkException e = Raised([&] { m_manager->CreateMemoryPool(sizeof(void*) - 1); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_INVALID_ARGUMENT);
  EXPECT_EQ(std::string(e.GetMsg()),
            "MemoryPool::Initialize: 'blockSize' cannot be less than " + std::to_string(sizeof(void*)) + ".");
  m_manager->CreateMemoryPool(sizeof(void*));
  m_manager->CreateMemoryPool(100);
  unsigned block = 0;
  void* p = m_manager->Allocate(100, 0, &block);
  EXPECT_EQ(block, 128u);
  m_manager->Free(p, 100);
  p = m_manager->Allocate(3, 0, &block);
  EXPECT_EQ(block, sizeof(void*));
  m_manager->Free(p, 3);
}

TEST_F(MemoryManagerTest, ANewPoolOfTheSameSizeTakesOverEveryEntry) {
  void* old = m_manager->Allocate(600, 0, nullptr);
  m_manager->CreateMemoryPool(0x400);
  // The old pool left the table with its last entry, so nothing holds the block now.
  EXPECT_EQ(Raised([&] { m_manager->Free(old, 600); }).GetErrorId(), MPF::F_INVALID_ARGUMENT);
  unsigned block = 0;
  void* fresh = m_manager->Allocate(513, 0, &block);
  EXPECT_EQ(block, 0x400u);
  m_manager->Free(fresh, 513);
}

TEST(MemoryManagerTableTest, CreationOrderDoesNotMatter) {
  MemoryManager* forward = new MemoryManager(kSlab);
  MemoryManager* backward = new MemoryManager(kSlab);
  for (unsigned size : kPools) forward->CreateMemoryPool(size);
  for (int i = 7; i >= 0; --i) backward->CreateMemoryPool(kPools[i]);
  for (int bit = 0; bit <= 24; ++bit) {
    SCOPED_TRACE(bit);
    unsigned a = 0;
    unsigned b = 0;
    void* pa = forward->Allocate(1u << bit, 0, &a);
    void* pb = backward->Allocate(1u << bit, 0, &b);
    EXPECT_EQ(a, b);
    forward->Free(pa, 0);
    backward->Free(pb, 0);
  }
  forward->Release();
  backward->Release();
}

TEST_F(MemoryManagerTest, AFailedBufferRequestKeepsTheCountAndTheObject) {
  EXPECT_THROW(m_manager->GetBuffer(0x1000001, 0), RK_BASE::RkException);
  EXPECT_EQ(m_manager->GetBuffersInUse(), 0);
  EXPECT_EQ(m_manager->GetRecycledCount(), 1u);
  RkAutoRef<MPF::IBuffer> buffer = m_manager->GetBuffer(100, 0);
  EXPECT_EQ(m_manager->GetRecycledCount(), 0u);
  EXPECT_EQ(m_manager->GetBuffersInUse(), 1);
  buffer.RawPtrRelease();
  EXPECT_EQ(m_manager->GetBuffersInUse(), 0);
  EXPECT_EQ(m_manager->GetRecycledCount(), 1u);
}

TEST_F(MemoryManagerTest, BuffersAreReusedLastReturnedFirst) {
  RkAutoRef<MPF::IBuffer> a = m_manager->GetBuffer(10, 0);
  RkAutoRef<MPF::IBuffer> b = m_manager->GetBuffer(10, 0);
  MPF::IBuffer* second = b.RawPtr();
  a.RawPtrRelease();
  b.RawPtrRelease();
  RkAutoRef<MPF::IBuffer> again = m_manager->GetBuffer(10, 0);
  EXPECT_EQ(again.RawPtr(), second);
}

// Trimming needs 1000 samples and more than 250 recycled objects beyond 1.5 times the
// average in use.
TEST_F(MemoryManagerTest, TrimmingKeepsOneAndAHalfTimesTheAverage) {
  const struct {
    size_t recycled;
    size_t remaining;
  } kCases[] = {{300, 15}, {265, 265}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.recycled);
    m_manager->FreeUnusedMemory();
    m_manager->GetInUseAverage().Clear();
    std::vector<RkAutoRef<MPF::IBuffer>> held;
    for (size_t i = 0; i < c.recycled; ++i) held.push_back(m_manager->GetBuffer(10, 0));
    held.clear();
    // Fewer than 1000 samples so far: nothing was trimmed.
    EXPECT_EQ(m_manager->GetRecycledCount(), c.recycled);
    RkAutoRef<MPF::IBuffer> one = m_manager->GetBuffer(10, 0);
    m_manager->GetInUseAverage().Clear();
    for (int i = 0; i < 1000; ++i) m_manager->GetInUseAverage().AddSample(10);
    one.RawPtrRelease();
    EXPECT_EQ(m_manager->GetRecycledCount(), c.remaining);
  }
}

TEST(InUseAverageTest, KeepsTheMeanOfTheWindow) {
  MPF::InUseAverage average(3);
  double mean = -1;
  EXPECT_EQ(average.GetAverage(mean), 0u);
  EXPECT_EQ(mean, 0.0);
  for (int v : {1, 2, 3, 4}) average.AddSample(v);
  EXPECT_EQ(average.GetAverage(mean), 3u);
  EXPECT_DOUBLE_EQ(mean, 3.0);
}

TEST(MemoryManagerLifetimeTest, OutlivesItsOwnerWhileABufferIsOut) {
  auto* manager = new MemoryManager(kSlab);
  for (unsigned size : kPools) manager->CreateMemoryPool(size);
  RkAutoRef<MPF::IBuffer> buffer = manager->GetBuffer(1000, 0);
  // The buffer holds references of its own; the owner's goes first.
  EXPECT_GT(manager->Release(), 0);
  buffer->Map()[999] = 1;
  buffer->SetDataLength(1000);
  // The last return destroys the manager (the leak check confirms it).
  buffer.RawPtrRelease();
}

TEST(MemoryManagerLifetimeTest, TheLastBlockBackDestroysAManagerItsOwnerLeft) {
  auto* manager = new MemoryManager(kSlab);
  for (unsigned size : kPools) manager->CreateMemoryPool(size);
  void* block = manager->Allocate(256, 0, nullptr);
  EXPECT_EQ(manager->Release(), 0);
  // The pool's spare slab goes too, and the manager with it (the leak check confirms it).
  manager->Free(block, 256);
}

TEST(MemoryManagerLifetimeTest, QueryInterfaceHandsOutBothFaces) {
  auto* manager = new MemoryManager(kSlab);
  EXPECT_EQ(manager->QueryInterface(MPF::IMemoryAllocator::Uuid(), nullptr), 0);
  void* out = nullptr;
  ASSERT_EQ(manager->QueryInterface(MPF::IMemoryAllocator::Uuid(), &out), 1);
  EXPECT_EQ(out, static_cast<MPF::IMemoryAllocator*>(manager));
  static_cast<MPF::IMemoryAllocator*>(out)->Release();
  EXPECT_EQ(manager->QueryInterface(MPF::IBuffer::Uuid(), &out), 0);
  EXPECT_EQ(manager->Release(), 0);
}

}  // namespace
