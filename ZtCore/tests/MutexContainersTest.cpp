// MutexContainersTest.cpp: the mutex wrapper, the scoped locks and the mutex-guarded containers.
#include "System/MutexFixedMap.h"
#include "System/MutexMap.h"
#include "System/MutexPriorityQueue.h"
#include "System/MutexVector.h"
#include "System/ZtMutex.h"

#include "System/RkException.h"
#include "System/RkText.h"
#include "System/ZtAutoRef.h"
#include "System/Zentorr.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// Whether another thread can take `mutex` right now.
bool FreeForOtherThreads(pthread_mutex_t* mutex) {
  // The probe has to run on a new thread: a recursive mutex lets its owner lock it again, so a try
  // from the calling thread could succeed while the mutex is held. The launch policy forces that
  // thread, and get() waits for its answer.
  return std::async(std::launch::async,
                    [mutex] {
                      if (pthread_mutex_trylock(mutex) != 0) return false;
                      // Undoes the successful try on the same thread, so that the probe leaves the
                      // mutex as it found it.
                      pthread_mutex_unlock(mutex);
                      return true;
                    })
      .get();
}

// Holds `mutex` on another thread until the returned promise is set.
struct HeldElsewhere {
  // Returns only once the new thread has reported that it owns the mutex, so a test can rely on
  // the mutex being held from the next statement on. The thread uses this object's promise through
  // `this`, so the object must stay where it is.
  explicit HeldElsewhere(pthread_mutex_t* mutex) {
    std::future<void> isLocked = m_locked.get_future();
    // A shared future can be copied into the lambda by value, which gives the thread its own
    // handle on the release signal.
    std::shared_future<void> release = m_release.get_future().share();
    m_thread = std::thread([this, mutex, release] {
      pthread_mutex_lock(mutex);
      m_locked.set_value();
      release.wait();
      pthread_mutex_unlock(mutex);
    });
    isLocked.wait();
  }
  ~HeldElsewhere() {
    // The signal must come before the join: the thread waits for it while holding the mutex, so
    // joining first would block for good.
    m_release.set_value();
    m_thread.join();
  }
  std::promise<void> m_locked;
  std::promise<void> m_release;
  std::thread m_thread;
};

// A plain copy of what a CRkException carried, so that a test can compare the details after the
// catch block has ended.
struct Thrown {
  E_RESULT code = 0;
  unsigned int msgId = 0;
  std::vector<std::string> params;
  std::string file;
  unsigned int line = 0;
};

// Runs `op` and turns its CRkException into values. If nothing is thrown, the failure is recorded
// without ending the test, and the caller gets the defaults, such as code 0. Exceptions of other
// types pass through to the test framework.
Thrown Catch(const std::function<void()>& op) {
  Thrown t;
  try {
    op();
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    t.code = e.GetEResult();
    t.file = zttest::ThrowFileOf(e);
    t.line = e.GetThrowLine();
    t.msgId = zttest::MsgIdOf(e);
    t.params = zttest::ParamsOf(e);
  }
  return t;
}

// A counted object for maps of CZtAutoRef values.
class Counted : public Zentorr<DynamicRef<MultiLock>> {
 public:
  // Adding 0 reports the current count and leaves it unchanged.
  RK_INT32 Refs() { return AddRef(0); }
};

// Collects the keys in the order the map's iterators give them, so comparing the result with a
// list checks the order as well as the content. It takes no lock itself; the tests call it while
// no other thread uses the map.
template <class K, class V>
std::vector<K> KeysOf(MutexMap<K, V>& map) {
  std::vector<K> keys;
  for (auto it = map.First(); it != map.Last(); ++it) keys.push_back(it->first);
  return keys;
}

std::vector<int> ItemsOf(MutexVector<int>& v) { return std::vector<int>(v.First(), v.Last()); }

// A lockable object for CZtGenAutoLock that can refuse.
struct Lockable {
  // Counts refused requests too, since `locks` goes up before `grant` is returned.
  int Lock(int block) {
    lastBlock = block;
    ++locks;
    return grant;
  }
  int Unlock() {
    ++unlocks;
    // A value other than 0 and 1, which lets a test tell a forwarded result from the 0 the guard
    // answers when it holds nothing.
    return 7;
  }
  int grant = 1;
  int lastBlock = -1;
  int locks = 0;
  int unlocks = 0;
};

}  // namespace

TEST(CZtMutexAutoLockTest, NullMutexHoldsNothing) {
  // The cast picks an overload: the guard accepts both pthread_mutex_t* and ZtMutex*, and a bare
  // nullptr fits either.
  CZtMutexAutoLock lock(static_cast<pthread_mutex_t*>(nullptr), 1);
  EXPECT_EQ(lock.HaveLock(), 0);
  EXPECT_EQ(lock.Unlock(), 0);
  EXPECT_EQ(lock.Lock(static_cast<ZtMutex*>(nullptr), 1), 0);
}

TEST(CZtMutexAutoLockTest, TryLockOnAMutexHeldElsewhereFails) {
  ZtMutex mutex(0);
  {
    HeldElsewhere holder(&mutex.Raw());
    // The 0 asks for a try without waiting. A blocking request would hang here, because the holder
    // lets go only at the end of this scope.
    CZtMutexAutoLock lock(&mutex, 0);
    EXPECT_EQ(lock.HaveLock(), 0);
    EXPECT_EQ(lock.Lock(&mutex, 0), 0);
  }
  // The holder's destructor has released the mutex and joined its thread by now, so this try
  // succeeds without depending on timing.
  CZtMutexAutoLock lock(&mutex, 0);
  EXPECT_EQ(lock.HaveLock(), 1);
}

TEST(CZtMutexAutoLockTest, SecondLockReleasesTheFirstAndScopeReleasesTheLast) {
  ZtMutex a(0);
  ZtMutex b(0);
  {
    CZtMutexAutoLock lock(&a, 1);
    ASSERT_EQ(lock.HaveLock(), 1);
    EXPECT_FALSE(FreeForOtherThreads(&a.Raw()));
    // Reusing a guard that already holds `a` has to give `a` back first; otherwise `a` would stay
    // locked with nobody left to release it. The call also moves from the ZtMutex overload to the
    // one for a raw mutex.
    EXPECT_EQ(lock.Lock(&b.Raw(), 1), 1);
    EXPECT_TRUE(FreeForOtherThreads(&a.Raw()));
    EXPECT_FALSE(FreeForOtherThreads(&b.Raw()));
  }
  EXPECT_TRUE(FreeForOtherThreads(&b.Raw()));
}

TEST(CZtMutexAutoLockTest, RecursiveMutexNestsInOneThread) {
  ZtMutex mutex(1);
  CZtMutexAutoLock outer(&mutex, 1);
  CZtMutexAutoLock inner(&mutex, 0);
  EXPECT_EQ(inner.HaveLock(), 1);
  inner.Unlock();
  // Two levels were taken and one given back, so the mutex is still owned by this thread. It
  // becomes free to others only after the outer guard unlocks as well.
  EXPECT_FALSE(FreeForOtherThreads(&mutex.Raw()));
  outer.Unlock();
  EXPECT_TRUE(FreeForOtherThreads(&mutex.Raw()));
}

TEST(CZtGenAutoLockTest, HoldsOnlyWhatItLocked) {
  Lockable granted;
  {
    CZtGenAutoLock<Lockable> lock(&granted, 0);
    EXPECT_EQ(granted.lastBlock, 0);
    EXPECT_EQ(lock.Unlock(), 7);
    EXPECT_EQ(lock.Unlock(), 0);
  }
  // One unlock in total: the second Unlock call and the guard's destructor both found nothing
  // held.
  EXPECT_EQ(granted.unlocks, 1);

  Lockable refused;
  refused.grant = 0;
  {
    CZtGenAutoLock<Lockable> lock(&refused, 1);
    EXPECT_EQ(lock.Unlock(), 0);
  }
  // A refused Lock leaves the guard empty, so neither its Unlock nor its destructor may reach the
  // object. Releasing a lock that was not granted could free one that belongs to somebody else.
  EXPECT_EQ(refused.unlocks, 0);

  CZtGenAutoLock<Lockable> none(nullptr, 1);
  EXPECT_EQ(none.Unlock(), 0);
}

TEST(MutexMapTest, WalksInKeyOrder) {
  MutexMap<std::string, int> map;
  map.SetKeyValue("b", 2);
  map.SetKeyValue("a", 1);
  EXPECT_EQ(map.Size(), 2u);
  EXPECT_EQ(KeysOf(map), (std::vector<std::string>{"a", "b"}));
  map.SetKeyValue("a", 10);
  EXPECT_EQ(map.Size(), 2u);
  EXPECT_EQ(map["a"], 10);
  map.GetKeyValueByRef("b") = 20;
  EXPECT_EQ(map.GetKeyValue("b"), 20);
  // Removing an absent key is allowed and changes nothing, unlike reading one, which throws.
  map.RemoveKey("zz");
  map.RemoveKey("a");
  EXPECT_EQ(KeysOf(map), (std::vector<std::string>{"b"}));
  map.Clear();
  EXPECT_EQ(map.Size(), 0u);
}

TEST(MutexMapTest, AbsentKeyThrowsAndInsertsNothing) {
  MutexMap<std::string, int> map;
  map.SetKeyValue("present", 1);
  // GetKeyValue and operator[] are expected to report the same throw line, while GetKeyValueByRef
  // has its own. Code that shifts these reported lines needs the numbers here changed too.
  const struct {
    const char* what;
    std::function<void()> op;
    unsigned line;
  } kCases[] = {
      {"GetKeyValue", [&] { map.GetKeyValue("absent"); }, 126},
      {"operator[]", [&] { map["absent"]; }, 126},
      {"GetKeyValueByRef", [&] { map.GetKeyValueByRef("absent"); }, 155},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const Thrown t = Catch(c.op);
    EXPECT_EQ(t.code, -7);
    EXPECT_EQ(t.msgId, 0x23007530u);
    EXPECT_EQ(t.params, (std::vector<std::string>{"key", "MutexMap"}));
    EXPECT_EQ(t.file, "MutexMap");
    EXPECT_EQ(t.line, c.line);
    // Unlike std::map, operator[] must not add a default entry for a missing key; the size stays 1
    // after each case.
    EXPECT_EQ(map.Size(), 1u);
  }
  // The 99 shows that HasKey leaves the output alone when the key is missing, so a caller can
  // preset a default.
  int value = 99;
  EXPECT_EQ(map.HasKey("absent", value), 0);
  EXPECT_EQ(value, 99);
  EXPECT_EQ(map.HasKey("present", value), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(map.HasKey("absent"), 0);
}

TEST(MutexMapTest, ReplacingAnAutoRefValueMovesOneReference) {
  Counted* first = new Counted;
  Counted* second = new Counted;
  {
    MutexMap<int, CZtAutoRef<Counted>> map;
    map.SetKeyValue(1, CZtAutoRef<Counted>(first, 1));
    // Two references: the creator's and the one held by the map's value. The temporary passed in
    // has already given back its own.
    EXPECT_EQ(first->Refs(), 2);
    map.SetKeyValue(1, CZtAutoRef<Counted>(second, 1));
    EXPECT_EQ(map.Size(), 1u);
    // Replacing the value dropped the map's reference to the old object, leaving the creator's.
    // Without that release the object would leak.
    EXPECT_EQ(first->Refs(), 1);
    EXPECT_EQ(second->Refs(), 2);
  }
  EXPECT_EQ(second->Refs(), 1);
  first->Release(-1);
  second->Release(-1);
}

TEST(MutexMapTest, CopiesShareNothing) {
  MutexMap<int, int> map;
  map.SetKeyValue(1, 1);
  MutexMap<int, int> copy(map);
  copy.SetKeyValue(2, 2);
  EXPECT_EQ(map.Size(), 1u);
  EXPECT_NE(copy.GetLock(), map.GetLock());

  MutexMap<int, int> assigned;
  assigned.SetKeyValue(9, 9);
  assigned = copy;
  // Assignment replaces the content instead of merging it: key 9 is gone.
  EXPECT_EQ(KeysOf(assigned), (std::vector<int>{1, 2}));
  auto& same = assigned;  // through a reference: clang warns on "x = x"
  assigned = same;
  EXPECT_EQ(assigned.Size(), 2u);
}

TEST(MutexMapTest, LockIsRecursiveAndFreedAfterMatchingUnlocks) {
  MutexMap<int, int> map;
  map.Lock();
  {
    // A try on a mutex this thread already holds succeeds only because the map's mutex is
    // recursive. The end of the scope gives back just this level.
    CZtMutexAutoLock again(map.GetLock(), 0);
    EXPECT_EQ(again.HaveLock(), 1);
  }
  map.Lock();
  map.Unlock();
  EXPECT_FALSE(FreeForOtherThreads(map.GetLock()));
  map.Unlock();
  EXPECT_TRUE(FreeForOtherThreads(map.GetLock()));
}

TEST(MutexMapTest, SharersKeepItConsistentThroughGetLock) {
  MutexMap<int, int> map;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&map] {
      for (int i = 0; i < 500; ++i) {
        // One guard covers both the read and the write. If they were locked separately, two
        // threads could read the same value and one increment would be lost.
        CZtMutexAutoLock lock(map.GetLock(), 1);
        int value = 0;
        // In the very first round the key is absent, so `value` keeps its 0 and the count starts
        // at 1.
        map.HasKey(0, value);
        map.SetKeyValue(0, value + 1);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // 4 threads times 500 increments; a lost update would leave a smaller number.
  EXPECT_EQ(map.GetKeyValue(0), 2000);
}

TEST(MutexFixedMapTest, NewKeyAtTheLimitDropsTheSmallest) {
  MutexFixedMap<std::string, int> map;
  EXPECT_EQ(map.GetSize(), 32u);
  // Room for any int: at -O1 the compiler does not see the loop's bound.
  char key[16];
  for (int i = 0; i <= 32; ++i) {
    // The zero padding makes text order equal to number order, so k00 is the smallest key. The
    // loop stores 33 keys against a limit of 32, and k32 pushes k00 out.
    std::snprintf(key, sizeof(key), "k%02d", i);
    map.SetKeyValue(key, i);
  }
  EXPECT_EQ(map.Size(), 32u);
  EXPECT_EQ(map.HasKey("k00"), 0);
  EXPECT_EQ(map.HasKey("k32"), 1);

  // An update at the limit must not cost an unrelated entry.
  map.SetKeyValue("k10", 100);
  EXPECT_EQ(map.Size(), 32u);
  EXPECT_EQ(map.HasKey("k01"), 1);
  EXPECT_EQ(map.GetKeyValue("k10"), 100);

  // A new key that is itself the smallest stays; the old smallest goes.
  map.SetKeyValue("a", -1);
  EXPECT_EQ(map.Size(), 32u);
  EXPECT_EQ(map.HasKey("a"), 1);
  EXPECT_EQ(map.HasKey("k01"), 0);
}

TEST(MutexFixedMapTest, SizeIsSetAndKeptByCopies) {
  MutexFixedMap<int, int> map;
  map.SetSize(2);
  for (int i = 0; i < 5; ++i) map.SetKeyValue(i, i);
  // With a limit of 2, storing 2 drops 0, storing 3 drops 1 and storing 4 drops 2.
  EXPECT_EQ(KeysOf(map), (std::vector<int>{3, 4}));

  MutexFixedMap<int, int> copy(map);
  EXPECT_EQ(copy.GetSize(), 2u);
  copy.SetKeyValue(9, 9);
  // The copy started with 3 and 4 and took over the limit, so adding 9 drops 3.
  EXPECT_EQ(KeysOf(copy), (std::vector<int>{4, 9}));

  const Thrown t = Catch([&] { map.SetSize(0); });
  EXPECT_EQ(t.code, -7);
  EXPECT_EQ(t.msgId, 0x23007530u);
  EXPECT_EQ(t.params, (std::vector<std::string>{"size", "MrSwFixedMap"}));
  EXPECT_EQ(t.file, "MutexFixedMap");
  EXPECT_EQ(t.line, 56u);
  // The rejected size leaves the previous limit in force.
  EXPECT_EQ(map.GetSize(), 2u);
}

TEST(MutexVectorTest, PopFrontRemovesEveryEqualElement) {
  MutexVector<int> v;
  for (int x : {1, 2, 1, 3}) v.Push(x);
  // Removal goes by value, not by position: taking the front 1 from {1, 2, 1, 3} also removes the
  // later 1. Code using this as a queue must not expect equal elements to come out one by one.
  EXPECT_EQ(v.PopFront(), 1);
  EXPECT_EQ(ItemsOf(v), (std::vector<int>{2, 3}));
  v.Remove(3);
  EXPECT_EQ(ItemsOf(v), (std::vector<int>{2}));
  v.Remove(42);
  EXPECT_EQ(v.Size(), 1u);
  EXPECT_EQ(v.Pop(), 2);
  EXPECT_EQ(v.Empty(), 1);
}

TEST(MutexVectorTest, ReversesAndAnswersQueries) {
  MutexVector<int> v;
  for (int x : {1, 2, 3}) v.Push(x);
  v.Reverse();
  EXPECT_EQ(ItemsOf(v), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(v[0], 3);
  EXPECT_EQ(v.HasValue(2), 1);
  EXPECT_EQ(v.HasValue(5), 0);
  EXPECT_EQ(v.Empty(), 0);

  MutexVector<int> copy(v);
  copy.Clear();
  EXPECT_EQ(v.Size(), 3u);
  EXPECT_NE(copy.GetLock(), v.GetLock());
}

TEST(MutexVectorTest, MissingElementsThrowInsteadOfReadingOutOfBounds) {
  MutexVector<int> v;
  v.Push(1);
  // The operations share one vector and depend on their order: index 1 is past the single element,
  // the first Pop then takes that element so that the second one fails, and PopFront finds the
  // vector empty.
  for (const auto& op : std::vector<std::function<void()>>{[&] { v[1]; },
                                                           [&] {
                                                             v.Pop();
                                                             v.Pop();
                                                           },
                                                           [&] { v.PopFront(); }}) {
    EXPECT_EQ(Catch(op).code, -7);
  }
  EXPECT_EQ(v.Empty(), 1);
}

TEST(MutexPriorityQueueTest, GreatestIsOnTop) {
  MutexPriorityQueue<int> q;
  for (int x : {3, 7, 5}) q.Push(x);
  EXPECT_EQ(q.Size(), 3u);
  EXPECT_EQ(q.Top(), 7);
  EXPECT_EQ(q.Pop(), 7);
  EXPECT_EQ(q.Top(), 5);

  // As with std::priority_queue, the comparator puts the element that orders last on top, so
  // std::greater yields the smallest first.
  MutexPriorityQueue<int, std::greater<int>> smallestFirst;
  for (int x : {3, 7, 5}) smallestFirst.Push(x);
  EXPECT_EQ(smallestFirst.Pop(), 3);
}

TEST(MutexPriorityQueueTest, EmptyQueueThrowsAndLockIsRecursive) {
  MutexPriorityQueue<int> q;
  EXPECT_EQ(q.Empty(), 1);
  EXPECT_EQ(Catch([&] { q.Top(); }).code, -7);
  EXPECT_EQ(Catch([&] { q.Pop(); }).code, -7);

  q.Lock();
  q.Lock();
  q.Unlock();
  // Locked twice and unlocked once, the queue still belongs to this thread.
  EXPECT_FALSE(FreeForOtherThreads(q.GetLock()));
  q.Unlock();
  EXPECT_TRUE(FreeForOtherThreads(q.GetLock()));
}
