// MemoryThreadingTest.cpp: many threads allocating, freeing and passing buffers, and waits for memory that
// end by a return or by their deadline.
#include "MemoryManager.h"

#include "FrameworkTestSupport.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/RkAutoRef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using FrameworkTest::Raised;

namespace {

const unsigned kSlab = 0x1000000;
const unsigned kPools[] = {0x100, 0x400, 0x4000, 0x10000, 0x40000, 0x100000, 0x400000, 0x1000000};

MPF::MemoryManager* NewManager() {
  auto* manager = new MPF::MemoryManager(kSlab);
  for (unsigned size : kPools) manager->CreateMemoryPool(size);
  return manager;
}

TEST(MemoryThreadingTest, SixteenThreadsAllocateFreeAndShareBuffers) {
  MPF::MemoryManager* manager = NewManager();
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([manager, t] {
      const unsigned sizes[] = {100, 1500, 20000, 65536};
      for (int i = 0; i < 200; ++i) {
        const unsigned size = sizes[(i + t) % 4];
        auto* block = static_cast<unsigned char*>(manager->Allocate(size, MPF::kWaitForever, nullptr));
        std::memset(block, t, size);
        RkAutoRef<MPF::IBuffer> buffer = manager->GetBuffer(size, MPF::kWaitForever);
        buffer->LockForWriting();
        std::memset(buffer->Map(), t, size);
        buffer->SetDataLength(size);
        buffer->Unlock();
        // A second holder on another thread's count, as a pipeline passes buffers on.
        RkAutoRef<MPF::IBuffer> shared = buffer;
        buffer.RawPtrRelease();
        EXPECT_EQ(shared->Map()[size - 1], static_cast<unsigned char>(t));
        EXPECT_EQ(block[size - 1], static_cast<unsigned char>(t));
        manager->Free(block, (i % 2) ? size : 0);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(manager->GetBuffersInUse(), 0);
  manager->Release();
}

TEST(MemoryThreadingTest, AWaitEndsWhenMemoryComesBack) {
  MPF::MemoryManager* manager = NewManager();
  // A buffer takes blocks of two pools (its object and data, its store).
  manager->SetMaxMemUsage(2 * kSlab);
  void* held[] = {manager->Allocate(kSlab, 0, nullptr), manager->Allocate(kSlab, 0, nullptr)};
  std::thread freer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (void* block : held) manager->Free(block, kSlab);
  });
  // The caller's GetBuffer holds the manager lock several levels deep while it waits.
  RkAutoRef<MPF::IBuffer> buffer = manager->GetBuffer(10, 5000);
  EXPECT_TRUE(buffer);
  freer.join();
  buffer.RawPtrRelease();
  manager->Release();
}

TEST(MemoryThreadingTest, AWaitEndsWhenASlabThatAPoolWouldKeepComesBack) {
  MPF::MemoryManager* manager = NewManager();
  manager->SetMaxMemUsage(kSlab);
  void* held = manager->Allocate(kSlab, 0, nullptr);
  std::thread freer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    manager->Free(held, kSlab);
  });
  // Another pool's request: the slab freed becomes its pool's spare, and the waiter takes it.
  void* block = manager->Allocate(256, 5000, nullptr);
  EXPECT_NE(block, nullptr);
  freer.join();
  manager->Free(block, 256);
  manager->Release();
}

TEST(MemoryThreadingTest, AWaitEndsAtItsDeadline) {
  MPF::MemoryManager* manager = NewManager();
  manager->SetMaxMemUsage(kSlab);
  void* held = manager->Allocate(kSlab, 0, nullptr);
  const auto start = std::chrono::steady_clock::now();
  const RK_BASE::RkException e = Raised([&] { manager->Allocate(1, 300, nullptr); });
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_STREQ(e.GetMsg(),
               "MemoryManager::_AllocateSlab: Out of memory timeout. Maximum memory usage limit reached.");
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
  // Another thread could use the manager meanwhile: the wait held none of its locks.
  std::thread other([&] { EXPECT_EQ(manager->GetCurrentMemUsage(), kSlab); });
  other.join();
  manager->Free(held, 0);
  manager->Release();
}

TEST(MemoryThreadingTest, AWaiterDoesNotBlockOthersFromTheManager) {
  MPF::MemoryManager* manager = NewManager();
  manager->SetMaxMemUsage(kSlab);
  void* held = manager->Allocate(kSlab, 0, nullptr);
  std::thread waiter([&] { EXPECT_THROW(manager->GetBuffer(10, 1000), RK_BASE::RkException); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(manager->GetMaxMemUsage(), kSlab);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  waiter.join();
  manager->Free(held, 0);
  manager->Release();
}

// Polls `done` every millisecond for at most five seconds.
template <class Done>
bool WaitFor(Done done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A block allocated on one thread and freed on another goes to the second thread's
// cache and serves its next request; the thread's end gives its cache back.
TEST(MemoryThreadingTest, ABlockFreedOnAnotherThreadIsReusedThereAndItsEndGivesItBack) {
  MPF::MemoryManager* manager = NewManager();
  void* block = manager->Allocate(1500, 0, nullptr);
  const size_t mine = manager->GetCachedBlockCount();
  std::thread other([&] {
    manager->Free(block, 1500);
    void* again = manager->Allocate(1500, 0, nullptr);
    EXPECT_EQ(again, block);
    manager->Free(again, 0);
    EXPECT_EQ(manager->GetCachedBlockCount(), mine + 1);
  });
  other.join();
  EXPECT_EQ(manager->GetCachedBlockCount(), mine);
  manager->FreeUnusedMemory();
  EXPECT_EQ(manager->GetCurrentMemUsage(), 0u);
  manager->Release();
}

// A free while a thread waits for memory reaches the pool and wakes the waiter, though
// the freeing thread has a cache.
TEST(MemoryThreadingTest, AFreeWhileAThreadWaitsWakesIt) {
  MPF::MemoryManager* manager = NewManager();
  manager->SetMaxMemUsage(kSlab);
  void* held = manager->Allocate(256, 0, nullptr);
  std::thread waiter([&] {
    void* large = nullptr;
    EXPECT_NO_THROW(large = manager->Allocate(0x400000, 5000, nullptr));
    manager->Free(large, 0);
  });
  ASSERT_TRUE(WaitFor([&] { return manager->GetWaiterCount() == 1; }));
  const auto start = std::chrono::steady_clock::now();
  manager->Free(held, 256);
  waiter.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
  manager->Release();
}

// Threads allocating and freeing while another takes their caches back again and
// again: no block is handed out twice, and every one comes back.
TEST(MemoryThreadingTest, CachesTakenBackWhileTheirThreadsUseThem) {
  MPF::MemoryManager* manager = NewManager();
  std::atomic<int> running{8};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([manager, t, &running] {
      const unsigned sizes[] = {100, 1500, 70000, 0x100000};
      for (int i = 0; i < 400; ++i) {
        const unsigned size = sizes[(i + t) % 4];
        auto* a = static_cast<unsigned char*>(manager->Allocate(size, MPF::kWaitForever, nullptr));
        auto* b = static_cast<unsigned char*>(manager->Allocate(size, MPF::kWaitForever, nullptr));
        // Both ends of each block, where two holders of one block would overwrite each other.
        for (unsigned char* p : {a, a + size - 64}) std::memset(p, t, 64);
        for (unsigned char* p : {b, b + size - 64}) std::memset(p, t + 100, 64);
        std::this_thread::yield();
        EXPECT_EQ(a[0], static_cast<unsigned char>(t));
        EXPECT_EQ(a[size - 1], static_cast<unsigned char>(t));
        EXPECT_EQ(b[0], static_cast<unsigned char>(t + 100));
        EXPECT_EQ(b[size - 1], static_cast<unsigned char>(t + 100));
        manager->Free(a, size);
        manager->Free(b, 0);
      }
      --running;
    });
  }
  for (int turn = 0; turn < 2000 && running.load() > 0; ++turn) {
    manager->FreeUnusedMemory();
    manager->GetCachedBlockCount();
    std::this_thread::yield();
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(manager->GetCachedBlockCount(), 0u);
  manager->FreeUnusedMemory();
  EXPECT_EQ(manager->GetCurrentMemUsage(), 0u);
  manager->Release();
}

// A thread whose cache outlives the manager: the owner's release took the cache back,
// and the thread's end leaves the gone manager alone (the leak and address checks see it).
TEST(MemoryThreadingTest, AThreadEndsAfterItsManagerWent) {
  MPF::MemoryManager* manager = NewManager();
  std::atomic<int> step{0};
  std::thread user([&] {
    manager->Free(manager->Allocate(300, 0, nullptr), 300);
    step = 1;
    EXPECT_TRUE(WaitFor([&] { return step.load() == 2; }));
  });
  ASSERT_TRUE(WaitFor([&] { return step.load() == 1; }));
  EXPECT_EQ(manager->Release(), 0);
  step = 2;
  user.join();
}

}  // namespace
