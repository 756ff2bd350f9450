// ZtMutexLockFarmTest.cpp: keyed locks lent out by CZtMutexLockFarm.
#include "System/ZtMutexLockFarm.h"

#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

typedef CZtMutexLockFarm<unsigned int> Farm;

// Runs `f` on another thread and returns its result.
template <class F>
auto OnOtherThread(F f) {
  decltype(f()) result{};
  std::thread t([&] { result = f(); });
  t.join();
  return result;
}

TEST(CZtMutexLockFarmTest, FreeKeyIsAssignedAndLockIsRecursive) {
  Farm farm;
  unsigned int key = Farm::UNLOCKED;
  EXPECT_TRUE(farm.Lock(key, 0));
  EXPECT_EQ(key, 1u);
  EXPECT_TRUE(farm.Lock(key, 0));
  farm.Unlock(key);
  EXPECT_EQ(key, 1u);
  farm.Unlock(key);
  EXPECT_EQ(key, 0u);
}

TEST(CZtMutexLockFarmTest, OtherThreadFailsWithoutWaitAndBlocksWithWait) {
  Farm farm;
  unsigned int key = 0;
  ASSERT_TRUE(farm.Lock(key, 1));
  ASSERT_TRUE(farm.Lock(key, 1));
  EXPECT_FALSE(OnOtherThread([&] { return farm.Lock(key, 0); }));

  std::atomic<bool> got{false};
  std::atomic<unsigned int> seen{0};
  std::thread waiter([&] {
    got = farm.Lock(key, 1);
    seen = key;
    farm.Unlock(key);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  farm.Unlock(key);
  EXPECT_FALSE(got.load());  // one level is still held
  EXPECT_EQ(key, 1u);
  farm.Unlock(key);
  waiter.join();
  EXPECT_TRUE(got.load());
  EXPECT_EQ(seen.load(), 1u);  // the key stayed assigned through the hand-over
  EXPECT_EQ(key, 0u);
}

TEST(CZtMutexLockFarmTest, FreedKeysAreReusedOldestFirst) {
  Farm farm;
  unsigned int a = 0, b = 0, c = 0, d = 0;
  ASSERT_TRUE(farm.Lock(a, 0));
  ASSERT_TRUE(farm.Lock(b, 0));
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  farm.Unlock(b);
  farm.Unlock(a);
  ASSERT_TRUE(farm.Lock(c, 0));
  ASSERT_TRUE(farm.Lock(d, 0));
  EXPECT_EQ(c, 2u);
  EXPECT_EQ(d, 1u);
  farm.Unlock(c);
  farm.Unlock(d);
  // The pool did not grow: a third object still gets one of the two keys.
  unsigned int e = 0;
  ASSERT_TRUE(farm.Lock(e, 0));
  EXPECT_EQ(e, 2u);
  farm.Unlock(e);
}

TEST(CZtMutexLockFarmTest, InvalidKeysAndForeignUnlocksChangeNothing) {
  Farm farm;
  unsigned int bogus = 5;
  EXPECT_FALSE(farm.Lock(bogus, 1));
  farm.Unlock(bogus);
  EXPECT_EQ(bogus, 5u);

  unsigned int key = 0;
  ASSERT_TRUE(farm.Lock(key, 0));
  std::thread([&] { farm.Unlock(key); }).join();
  EXPECT_EQ(key, 1u);
  EXPECT_FALSE(OnOtherThread([&] { return farm.Lock(key, 0); }));
  farm.Unlock(key);
  EXPECT_EQ(key, 0u);
}

TEST(CZtMutexLockFarmTest, KeyOfAGivenBackSlotIsRefusedAndKept) {
  Farm farm;
  unsigned int a = 0, b = 0;
  ASSERT_TRUE(farm.Lock(a, 0));
  ASSERT_TRUE(farm.Lock(b, 0));
  unsigned int stale = a;  // a copy that outlives the hold
  farm.Unlock(a);
  // Slot 1 is inside the vector but empty: no lock, no change, no new slot.
  EXPECT_FALSE(farm.Lock(stale, 1));
  EXPECT_EQ(stale, 1u);
  farm.Unlock(stale);
  EXPECT_EQ(stale, 1u);
  unsigned int c = 0;
  ASSERT_TRUE(farm.Lock(c, 0));
  EXPECT_EQ(c, 1u);  // the given-back slot is still the next one lent
  farm.Unlock(c);
  farm.Unlock(b);
}

TEST(CZtMutexLockFarmTest, ReadSeesTheKeyThatAnotherThreadGivesBack) {
  Farm farm;
  unsigned int key = 0;
  EXPECT_EQ(farm.Read(key), 0u);
  ASSERT_TRUE(farm.Lock(key, 1));
  std::atomic<bool> locked{false};
  std::atomic<bool> release{false};
  unsigned int shared = 0;
  std::thread holder([&] {
    farm.Lock(shared, 1);
    locked = true;
    while (!release) std::this_thread::yield();
    farm.Unlock(shared);
  });
  while (!locked) std::this_thread::yield();
  EXPECT_EQ(farm.Read(shared), 2u);  // slot 1 is ours, so the holder has 2
  release = true;
  holder.join();
  EXPECT_EQ(farm.Read(shared), 0u);
  EXPECT_EQ(farm.Read(key), 1u);
  farm.Unlock(key);
  EXPECT_EQ(farm.Read(key), 0u);
}

TEST(CZtMutexLockFarmTest, KeysStopAtTheLargestKeyValue) {
  // A 256th key would be stored as 0 in an unsigned char, a lock lent to a
  // field that reads as free: the pool stops at 255.
  CZtMutexLockFarm<unsigned char> farm;
  EXPECT_TRUE(farm.Reserve(255));
  EXPECT_FALSE(farm.AllocLock());
  EXPECT_FALSE(farm.Reserve(256));

  // Every key lent at once, 51 to each of five threads (ThreadSanitizer
  // follows at most 64 locks held by one thread): no key is left.
  std::vector<unsigned char> keys(255, 0);
  std::atomic<int> lent{0};
  std::atomic<int> ready{0};
  std::atomic<bool> release{false};
  std::vector<std::thread> holders;
  for (int t = 0; t < 5; ++t)
    holders.emplace_back([&, t] {
      for (int i = t * 51; i < (t + 1) * 51; ++i) lent += farm.Lock(keys[i], 0) ? 1 : 0;
      ++ready;
      while (!release) std::this_thread::yield();
      for (int i = t * 51; i < (t + 1) * 51; ++i) farm.Unlock(keys[i]);
    });
  while (ready < 5) std::this_thread::yield();
  EXPECT_EQ(lent.load(), 255);
  unsigned char extra = 0;
  EXPECT_FALSE(farm.Lock(extra, 1));
  EXPECT_EQ(extra, 0);
  std::vector<unsigned char> seen(keys);
  std::sort(seen.begin(), seen.end());
  for (int i = 0; i < 255; ++i) EXPECT_EQ(seen[i], i + 1);
  release = true;
  for (std::thread& t : holders) t.join();
  for (int i = 0; i < 255; ++i) EXPECT_EQ(keys[i], 0) << i;
}

TEST(CZtMutexLockFarmTest, DepthStopsAtTheCountersLimit) {
  Farm farm;
  unsigned int key = 0;
  for (int i = 0; i < 65535; ++i) ASSERT_TRUE(farm.Lock(key, 0)) << i;
  // One more level would wrap the 16-bit depth to 0, and the next unlock
  // would let the lock go while 65535 levels are still held.
  EXPECT_FALSE(farm.Lock(key, 1));
  farm.Unlock(key);
  EXPECT_EQ(key, 1u);
  EXPECT_FALSE(OnOtherThread([&] { return farm.Lock(key, 0); }));
  for (int i = 1; i < 65535; ++i) farm.Unlock(key);
  EXPECT_EQ(key, 0u);
}

TEST(CZtMutexLockFarmTest, LocksPassingBetweenKeysMakeNoLockOrder) {
  // Twice: another thread holds the inner key, this one locks the outer key
  // and then waits for the inner one. The second time the freed keys come
  // back the other way round, so each lock serves the other key. That is no
  // inversion, and a lock-order checker must not see one: ThreadSanitizer
  // fails this test when a lock keeps its history across lendings.
  Farm farm;
  for (unsigned int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    unsigned int outer = 0, inner = 0;
    std::atomic<bool> held{false};
    std::atomic<bool> waiting{false};
    std::thread holder([&] {
      farm.Lock(inner, 1);
      held = true;
      while (!waiting) std::this_thread::yield();
      // Long enough for the other thread to block on the lock.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      farm.Unlock(inner);
    });
    while (!held) std::this_thread::yield();
    EXPECT_TRUE(farm.Lock(outer, 1));
    EXPECT_EQ(outer, 2u - round);
    waiting = true;
    EXPECT_TRUE(farm.Lock(inner, 1));
    EXPECT_EQ(inner, 1u + round);
    farm.Unlock(outer);
    farm.Unlock(inner);
    holder.join();
  }
}

TEST(CZtMutexLockFarmTest, ScopedLockUnlocksOnlyWhatItLocked) {
  Farm farm;
  unsigned int key = 0;
  {
    CZtMutexLfAutoLock<unsigned int> scoped(&farm, &key, 0);
    EXPECT_TRUE(scoped.HaveLock());
    EXPECT_EQ(key, 1u);
    std::thread([&] {
      CZtMutexLfAutoLock<unsigned int> failed(&farm, &key, 0);
      EXPECT_FALSE(failed.HaveLock());
    }).join();
    EXPECT_EQ(key, 1u);
  }
  EXPECT_EQ(key, 0u);
  CZtMutexLfAutoLock<unsigned int> none(nullptr, &key, 1);
  EXPECT_FALSE(none.HaveLock());
}

TEST(CZtMutexLockFarmTest, KeyedLockExcludesOtherThreads) {
  Farm farm;
  unsigned int keys[3] = {0, 0, 0};
  int counters[3] = {0, 0, 0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        const int k = (t + i) % 3;
        CZtMutexLfAutoLock<unsigned int> lock(&farm, &keys[k], 1);
        ++counters[k];
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counters[0] + counters[1] + counters[2], 3000);
  EXPECT_EQ(keys[0] + keys[1] + keys[2], 0u);
}

}  // namespace
