// SmStoreThreadTest.cpp: the store's reader pool and its readers beside the writer, across threads.
#include "System/SmStore.h"

#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Holds threads inside Read and Write at chosen points, with promises as gates, to show how the
// store's connections behave side by side. One test fills the pool of two and checks that a third
// reader waits; the other commits a write in the middle of a read. CountSettings gives -1 if no
// row comes back, so a failure is not taken for an empty table.
std::int64_t CountSettings(sm::SmConnection& db) {
  sm::SmStatement s(db, "SELECT count(*) FROM settings;");
  return s.Step() ? s.Int(0) : -1;
}

TEST(SmStoreThreadTest, ReadersBeyondThePoolWaitForAFreeConnection) {
  zttest::TempDir dir("smpool");
  sm::SmStore store(dir.Path(), 2);
  std::promise<void> release;
  // Shared, because both holders wait on the one promise.
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> inside{0};
  auto holder = [&] {
    store.Read([&](sm::SmConnection&) {
      ++inside;
      released.wait();
    });
  };
  std::thread a(holder);
  std::thread b(holder);
  // Waits up to about a second (500 times 2 ms) until both connections are taken; a third reader
  // started earlier could get one of them.
  for (int i = 0; i < 500 && inside.load() < 2; ++i) {
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_EQ(inside.load(), 2);
  std::atomic<bool> thirdDone{false};
  std::thread c([&] { store.Read([&](sm::SmConnection&) { thirdDone = true; }); });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(thirdDone.load());  // a third connection beyond the bound would have run at once
  release.set_value();
  a.join();
  b.join();
  c.join();
  EXPECT_TRUE(thirdDone.load());
}

TEST(SmStoreThreadTest, AReaderKeepsItsStateWhileTheWriterCommits) {
  zttest::TempDir dir("smpool");
  sm::SmStore store(dir.Path(), 2);
  std::promise<void> readerIn;
  std::promise<void> written;
  std::shared_future<void> writtenDone = written.get_future().share();
  // Needs a thread of its own: a deferred task would not start before get(), and the wait on
  // readerIn would not end.
  auto reader = std::async(std::launch::async, [&] {
    return store.Read([&](sm::SmConnection& db) {
      // Counted before the signal, as a WAL read fixes its snapshot at its first query. The second
      // count then still gives 0 after the commit, and a new Read gives 1.
      const auto before = CountSettings(db);
      readerIn.set_value();
      writtenDone.wait();
      return std::make_pair(before, CountSettings(db));
    });
  });
  readerIn.get_future().wait();
  // The write is not held up by the open read (WAL).
  store.Write([](sm::SmConnection& db) {
    sm::SmStatement(db, "INSERT INTO settings(name, value) VALUES('n', 'v');").Run();
  });
  written.set_value();
  const auto seen = reader.get();
  EXPECT_EQ(seen.first, 0);
  EXPECT_EQ(seen.second, 0);
  EXPECT_EQ(store.Read(CountSettings), 1);
}

}  // namespace
