// MrSwLockTest.cpp: sharing, exclusion, preference modes and recursion of CMrSwLock.
#include "System/MrSwLock.h"

#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

unsigned short Readers(const CMrSwLock& lock) {
  unsigned short n = 0;
  lock.GetReaderCounts(&n, nullptr);
  return n;
}
unsigned short WaitingReaders(const CMrSwLock& lock) {
  unsigned short n = 0;
  lock.GetReaderCounts(nullptr, &n);
  return n;
}
unsigned short WaitingWriters(const CMrSwLock& lock) {
  unsigned short n = 0;
  lock.GetWriterCounts(nullptr, &n);
  return n;
}
bool Writing(const CMrSwLock& lock) {
  int w = 0;
  lock.GetWriterCounts(&w, nullptr);
  return w == 1;
}

// A thread that takes the lock, reports it, and leaves when released.
class Holder {
 public:
  Holder(CMrSwLock& lock, bool write) : m_lock(lock), m_write(write), m_thread([this] { Run(); }) {}
  ~Holder() {
    Leave();
    m_thread.join();
  }
  bool In() const { return m_in.load(); }
  void Leave() { m_leave = true; }
  bool WaitOut() {
    return WaitUntil([&] { return m_out.load(); });
  }

 private:
  void Run() {
    m_write ? m_lock.LockWrite() : m_lock.LockRead();
    m_in = true;
    WaitUntil([&] { return m_leave.load(); });
    m_write ? m_lock.UnlockWrite() : m_lock.UnlockRead();
    m_out = true;
  }
  CMrSwLock& m_lock;
  bool m_write;
  std::atomic<bool> m_in{false}, m_leave{false}, m_out{false};
  std::thread m_thread;
};

TEST(CMrSwLockTest, ReadersShareTheLock) {
  CMrSwLock lock(1, 10);
  Holder other(lock, false);
  ASSERT_TRUE(WaitUntil([&] { return other.In(); }));
  EXPECT_EQ(lock.LockRead(), 2);
  EXPECT_EQ(Readers(lock), 2);
  EXPECT_TRUE(lock.OwnReadOnlyLock());
  EXPECT_FALSE(lock.OwnWriteLock());
  EXPECT_EQ(lock.UnlockRead(), 2);
}

TEST(CMrSwLockTest, RecursiveReaderCountsOnceAndReleasesFully) {
  CMrSwLock lock(1, 10);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lock.LockRead(), 1);
  EXPECT_EQ(Readers(lock), 1);
  Holder writer(lock, true);
  ASSERT_TRUE(WaitUntil([&] { return WaitingWriters(lock) == 1; }));
  lock.UnlockRead();
  lock.UnlockRead();
  EXPECT_FALSE(writer.In());
  lock.UnlockRead();
  ASSERT_TRUE(WaitUntil([&] { return writer.In(); }));
  EXPECT_FALSE(lock.OwnReadLock());
}

TEST(CMrSwLockTest, WritersPreferredQueueNewReadersBehindWaitingWriter) {
  CMrSwLock lock(1, 10);
  lock.LockRead();
  Holder writer(lock, true);
  ASSERT_TRUE(WaitUntil([&] { return WaitingWriters(lock) == 1; }));
  Holder reader1(lock, false);
  Holder reader2(lock, false);
  ASSERT_TRUE(WaitUntil([&] { return WaitingReaders(lock) == 2; }));
  lock.UnlockRead();
  ASSERT_TRUE(WaitUntil([&] { return writer.In(); }));
  EXPECT_TRUE(lock.OwnWriteLock());  // true in every thread while any thread writes
  EXPECT_FALSE(lock.OwnReadLock());
  EXPECT_FALSE(reader1.In());
  writer.Leave();
  ASSERT_TRUE(WaitUntil([&] { return reader1.In() && reader2.In(); }));
  EXPECT_EQ(Readers(lock), 2);
}

TEST(CMrSwLockTest, ReadersPreferredLetNewReadersPastWaitingWriter) {
  CMrSwLock lock(2, 10);
  lock.LockRead();
  Holder writer(lock, true);
  ASSERT_TRUE(WaitUntil([&] { return WaitingWriters(lock) == 1; }));
  Holder reader(lock, false);
  ASSERT_TRUE(WaitUntil([&] { return reader.In(); }));
  EXPECT_EQ(Readers(lock), 2);
  lock.UnlockRead();
  EXPECT_FALSE(writer.In());
  reader.Leave();
  ASSERT_TRUE(reader.WaitOut());
  ASSERT_TRUE(WaitUntil([&] { return writer.In(); }));
}

TEST(CMrSwLockTest, WriterReadRequestsAreWriteLevels) {
  CMrSwLock lock(1, 10);
  EXPECT_EQ(lock.LockWrite(), 1);
  EXPECT_EQ(lock.LockRead(), 0);
  EXPECT_TRUE(lock.OwnReadLock());
  EXPECT_FALSE(lock.OwnReadOnlyLock());
  EXPECT_EQ(lock.UnlockRead(), 0);
  EXPECT_TRUE(lock.OwnWriteLock());
  EXPECT_EQ(Readers(lock), 0);
  EXPECT_EQ(lock.UnlockWrite(), 0);
  EXPECT_FALSE(lock.OwnWriteLock());
}

TEST(CMrSwLockTest, ReleasingAnUnheldLockChangesNothing) {
  CMrSwLock lock(1, 10);
  Holder reader(lock, false);
  ASSERT_TRUE(WaitUntil([&] { return reader.In(); }));
  lock.UnlockRead();
  lock.UnlockWrite();
  EXPECT_EQ(Readers(lock), 1);
  EXPECT_FALSE(lock.OwnReadLock());
}

TEST(CMrSwLockTest, PreferenceModeIsSwappedAndReturned) {
  CMrSwLock lock(1, 10);
  EXPECT_EQ(lock.SetPreferenceMode(2), 1);
  EXPECT_EQ(lock.GetPreferenceMode(), 2);
  CMrSwLockImpl impl(2);
  EXPECT_EQ(impl.LockWrite(), 1);
  EXPECT_TRUE(impl.OwnWriteLock());
  EXPECT_EQ(impl.UnlockWrite(), 0);
}

TEST(CMrSwLockTest, WritersExcludeEveryoneUnderLoad) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    CMrSwLock lock(mode, 10);
    std::atomic<int> readers{0}, writers{0}, faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < 300; ++i) {
          if ((i + t) % 3 == 0) {
            lock.LockWrite();
            if (++writers != 1 || readers.load() != 0) ++faults;
            --writers;
            lock.UnlockWrite();
          } else {
            lock.LockRead();
            lock.LockRead();  // re-entry never waits
            ++readers;
            if (writers.load() != 0) ++faults;
            --readers;
            lock.UnlockRead();
            lock.UnlockRead();
          }
        }
      });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(Readers(lock), 0);
    EXPECT_FALSE(Writing(lock));
  }
}

}  // namespace
