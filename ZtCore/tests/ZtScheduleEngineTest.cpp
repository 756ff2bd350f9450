// ZtScheduleEngineTest.cpp: the schedule engine on a virtual clock (store reads by the hour, items started
// and ended at the turn of the minute) and on the real clock (signals given while it is busy).
#include "System/ZtScheduleEngine.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtScheduleItem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::pair<std::string, std::string> Window;

// Seconds since 1970 of a UTC text "YYYY-MM-DDThh:mm:ss".
long At(const char* text) {
  tm broken = {};
  strptime(text, "%Y-%m-%dT%H:%M:%S", &broken);
  return static_cast<long>(timegm(&broken));
}

ZentorrFactory* TypesFactory() { return ZentorrLoader::LoadFactory("libZtValueTypes.so", 1); }

ZtScheduleItem* NewItem(const char* id, const char* start, const char* end, const char* uri = "") {
  ZtScheduleItem* item = new ZtScheduleItem(id, start, end);
  item->eventURI = uri;
  return item;
}

// The engine on a virtual clock: time moves only when the test sets it, and
// each wait ends when the clock reaches its deadline or the engine is
// signalled. The test changes the engine only while its thread waits.
class ClockedEngine : public ZtScheduleEngine {
 public:
  explicit ClockedEngine(long now) : m_now(now) {}
  ~ClockedEngine() override { StopAndJoin(); }

  unsigned long Passes() {
    std::lock_guard<std::mutex> lock(m_state);
    return m_passes;
  }
  /// True when the thread has finished `count` passes within five seconds.
  bool AwaitPasses(unsigned long count) {
    std::unique_lock<std::mutex> lock(m_state);
    return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_passes >= count; });
  }
  /// One pass at the present virtual time.
  bool Pass() {
    const unsigned long next = Passes() + 1;
    WakeUp();
    return AwaitPasses(next);
  }
  /// Moves the clock to `time`, at or past the pending turn of the minute,
  /// and waits for the pass that follows.
  bool RunTo(const char* time) {
    const unsigned long next = Passes() + 1;
    m_now.store(At(time));
    return AwaitPasses(next);
  }
  void SetNow(const char* time) { m_now.store(At(time)); }

 protected:
  long CurTime() override { return m_now.load(); }

  void WaitForNextPass(long deadline) override {
    {
      std::lock_guard<std::mutex> lock(m_state);
      ++m_passes;
    }
    m_changed.notify_all();
    while (!StopRequested() && !TakeWakeUp()) {
      if (m_now.load() >= deadline) return;
      timespec slice = {};
      clock_gettime(CLOCK_REALTIME, &slice);
      slice.tv_nsec += 2 * 1000 * 1000;
      if (slice.tv_nsec >= 1000 * 1000 * 1000) {
        slice.tv_nsec -= 1000 * 1000 * 1000;
        ++slice.tv_sec;
      }
      CondWait(&slice);
    }
  }

 private:
  std::atomic<long> m_now;
  std::mutex m_state;
  std::condition_variable m_changed;
  unsigned long m_passes = 0;
};

// A store that answers every read with the same items and records the
// windows asked for; it can hold a read until the test lets it go.
class FakeStore : public IZtScheduleDb {
 public:
  void Returns(const char* id, const char* start, const char* end, const char* uri = "") {
    std::lock_guard<std::mutex> lock(m_lock);
    m_items.push_back({id, start, end, uri});
  }
  std::vector<Window> Reads() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_reads;
  }
  void HoldReads() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_hold = true;
  }
  /// True when a read is being held within five seconds.
  bool AwaitHeldRead() {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_holding; });
  }
  bool AwaitReads(std::size_t count) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_reads.size() >= count; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_hold = false;
    m_changed.notify_all();
  }

  int ReadScheduleItems(std::string from, std::string to, IZtScheduleItemList* out) override {
    std::unique_lock<std::mutex> lock(m_lock);
    m_reads.push_back(Window(from, to));
    for (const auto& i : m_items) {
      CZtAutoRef<ZtScheduleItem> item(NewItem(i.id, i.start, i.end, i.uri), 0);
      out->AddEntry(item.Raw());
    }
    m_holding = m_hold;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return !m_hold; });
    m_holding = false;
    return 1;
  }

 private:
  struct Item {
    const char* id;
    const char* start;
    const char* end;
    const char* uri;
  };
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<Item> m_items;
  std::vector<Window> m_reads;
  bool m_hold = false;
  bool m_holding = false;
};

// Records what the engine tells, as "id+" for a start and "id-" for an end;
// with an engine it also asks it about the item while it is told.
class Recorder : public IZtScheduleAction {
 public:
  explicit Recorder(ZtScheduleEngine* engine = nullptr) : m_engine(engine) {}
  std::vector<std::string> Told() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_told;
  }
  int DoScheduleAction(ZtScheduleItem* item) override {
    const bool asked = m_engine != nullptr && m_engine->ItemIsActive(item->id);
    std::lock_guard<std::mutex> lock(m_lock);
    m_told.push_back(item->id + (item->transition == 0 ? "+" : "-") + (asked ? "?" : ""));
    return 1;
  }

 private:
  ZtScheduleEngine* m_engine;
  std::mutex m_lock;
  std::vector<std::string> m_told;
};

std::string Dump(ZtScheduleEngine& engine) {
  testing::internal::CaptureStdout();
  engine.DumpItemsToConsole();
  return testing::internal::GetCapturedStdout();
}

struct EngineFixture {
  explicit EngineFixture(const char* now) : engine(At(now)) {
    CZtAutoRef<ZentorrFactory> factory(TypesFactory(), 0);
    engine.Initialize(factory.Raw());
    engine.SetScheduleDbInterface(&store);
    engine.SetScheduleActionInterface(&recorder);
  }
  FakeStore store;
  Recorder recorder;
  ClockedEngine engine;
};

}  // namespace

// The store is read at once up to the end of the hour; items start and end
// at the turns of the minute that reach their times.
TEST(ZtScheduleEngineTest, StoreItemsStartAndEndAtTheTurnOfTheMinute) {
  EngineFixture f("2009-03-01T12:34:10");
  f.store.Returns("a", "2009-03-01T12:35:00", "2009-03-01T12:37:00", "uuid:cam/alarm");
  f.store.Returns("b", "2009-03-01T12:30:00", "2009-03-01T12:40:00", "uuid:cam/alarm");
  ASSERT_EQ(f.engine.Start(), 0);
  ASSERT_TRUE(f.engine.AwaitPasses(1));
  EXPECT_EQ(f.store.Reads(), (std::vector<Window>{{"", "2009-03-01T12:59:59"}}));
  EXPECT_EQ(f.engine.GetLastReadEndTime(), "2009-03-01T12:59:59");
  EXPECT_EQ(f.recorder.Told(), std::vector<std::string>{"b+"});
  EXPECT_TRUE(f.engine.ItemIsActive("b"));
  EXPECT_FALSE(f.engine.ItemIsActive("a"));

  ASSERT_TRUE(f.engine.RunTo("2009-03-01T12:35:00"));
  EXPECT_EQ(f.recorder.Told(), (std::vector<std::string>{"b+", "a+"}));
  CZtAutoRef<ZtScheduleItemCatalog> active(new ZtScheduleItemCatalog(), 0);
  f.engine.GetActiveItems("uuid:cam/alarm", active.Raw());
  EXPECT_EQ(active->GetNumberOfEntries(), 2u);
  active->ClearEntries();
  f.engine.GetActiveItems("uuid:cam/other", active.Raw());
  EXPECT_EQ(active->GetNumberOfEntries(), 0u);

  ASSERT_TRUE(f.engine.RunTo("2009-03-01T12:36:00"));
  ASSERT_TRUE(f.engine.RunTo("2009-03-01T12:37:00"));
  EXPECT_EQ(f.recorder.Told(), (std::vector<std::string>{"b+", "a+", "a-"}));
  EXPECT_EQ(f.engine.FindScheduleItem("a"), nullptr);
  ZtScheduleItem* b = f.engine.FindScheduleItem("b");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->active);
  b->Release(-1);
  EXPECT_EQ(f.store.Reads().size(), 1u);
}

// At the turn of each hour the store is asked for that hour; an item it
// returns again while active keeps its place.
TEST(ZtScheduleEngineTest, HourlyReadsAskForTheHourThatStarts) {
  EngineFixture f("2009-03-01T12:59:30");
  f.store.Returns("x", "2009-03-01T13:10:00", "2009-03-01T15:00:00");
  ASSERT_EQ(f.engine.Start(), 0);
  ASSERT_TRUE(f.engine.AwaitPasses(1));
  ASSERT_TRUE(f.engine.RunTo("2009-03-01T13:00:00"));
  f.engine.SetNow("2009-03-01T13:00:30");
  ASSERT_TRUE(f.engine.Pass());  // within a minute of the last read: none
  ASSERT_TRUE(f.engine.RunTo("2009-03-01T13:01:00"));
  ASSERT_TRUE(f.engine.RunTo("2009-03-01T14:00:00"));
  EXPECT_EQ(f.store.Reads(), (std::vector<Window>{{"", "2009-03-01T12:59:59"},
                                                  {"2009-03-01T13:00:00", "2009-03-01T13:59:59"},
                                                  {"2009-03-01T14:00:00", "2009-03-01T14:59:59"}}));
  EXPECT_EQ(Dump(f.engine),
            "\n1 ENTRIES IN THE SCHEDULE DATABASE:\n\nx\n  2009-03-01T13:10:00\n  2009-03-01T15:00:00\n");
  EXPECT_EQ(f.recorder.Told(), std::vector<std::string>{"x+"});
}

// A pass that misses the turn of the hour reads that hour at once, so that
// no hour of the store is skipped.
TEST(ZtScheduleEngineTest, MissedTurnOfTheHourIsReadAtTheNextPass) {
  EngineFixture f("2009-03-01T12:58:10");
  ASSERT_EQ(f.engine.Start(), 0);
  ASSERT_TRUE(f.engine.AwaitPasses(1));
  ASSERT_TRUE(f.engine.RunTo("2009-03-01T12:59:00"));
  // A minute past the missed turn is late enough: read at this very pass.
  ASSERT_TRUE(f.engine.RunTo("2009-03-01T13:01:00"));
  EXPECT_EQ(f.store.Reads().size(), 2u);
  ASSERT_TRUE(f.engine.RunTo("2009-03-01T13:02:00"));
  ASSERT_TRUE(f.engine.RunTo("2009-03-01T14:00:00"));
  EXPECT_EQ(f.store.Reads(), (std::vector<Window>{{"", "2009-03-01T12:59:59"},
                                                  {"2009-03-01T13:00:00", "2009-03-01T13:59:59"},
                                                  {"2009-03-01T14:00:00", "2009-03-01T14:59:59"}}));
}

TEST(ZtScheduleEngineTest, ForcedReadAsksForTheRestOfTheHour) {
  EngineFixture f("2009-03-01T12:20:00");
  ASSERT_EQ(f.engine.Start(), 0);
  ASSERT_TRUE(f.engine.AwaitPasses(1));
  f.engine.SetNow("2009-03-01T12:34:00");
  f.engine.ForceDbRead();
  // Moving the clock may already wake an ordinary pass before the forced
  // read is asked for, so wait for the read itself, not for the next pass.
  for (int i = 0; i < 500 && f.store.Reads().size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(f.store.Reads().size(), 2u);
  ASSERT_TRUE(f.engine.RunTo("2009-03-01T13:00:00"));
  EXPECT_EQ(f.store.Reads(), (std::vector<Window>{{"", "2009-03-01T12:59:59"},
                                                  {"2009-03-01T12:34:00", "2009-03-01T12:59:59"},
                                                  {"2009-03-01T13:00:00", "2009-03-01T13:59:59"}}));
  EXPECT_EQ(f.engine.GetLastReadEndTime(), "2009-03-01T13:59:59");
}

// Without a store only the items given are run; one already over is told
// started and ended in one pass and is gone.
TEST(ZtScheduleEngineTest, ItemsGivenWithoutAStore) {
  ClockedEngine engine(At("2009-03-01T12:34:10"));
  Recorder recorder;
  CZtAutoRef<ZentorrFactory> factory(TypesFactory(), 0);
  engine.Initialize(factory.Raw());
  engine.SetScheduleActionInterface(&recorder);
  EXPECT_EQ(Dump(engine), "\nTHERE ARE NO ENTRIES IN THE SCHEDULE DATABASE\n");
  ASSERT_EQ(engine.Start(), 0);
  ASSERT_TRUE(engine.AwaitPasses(1));
  for (const auto& i : {std::vector<const char*>{"past", "2009-03-01T12:00:00", "2009-03-01T12:10:00"},
                        std::vector<const char*>{"later", "2009-03-01T13:00:00", "2009-03-01T14:00:00"},
                        std::vector<const char*>{"later", "2009-03-01T15:00:00", "2009-03-01T16:00:00"}}) {
    CZtAutoRef<ZtScheduleItem> item(NewItem(i[0], i[1], i[2]), 0);
    engine.AddItem(item.Raw());
  }
  ASSERT_TRUE(engine.Pass());
  EXPECT_EQ(recorder.Told(), (std::vector<std::string>{"past+", "past-"}));
  EXPECT_EQ(engine.GetLastReadEndTime(), "");
  EXPECT_FALSE(engine.ItemIsActive("later"));
  EXPECT_TRUE(engine.DeleteItem("later"));
  ZtScheduleItem* second = engine.FindScheduleItem("later");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->startTimeStr, "2009-03-01T15:00:00");
  second->Release(-1);
  engine.DeleteAllItems();
  EXPECT_FALSE(engine.DeleteItem("later"));
  EXPECT_EQ(engine.GetDateTimeString(At("2009-03-01T12:00:00")), "2009-03-01T12:00:00");
}

// The handler runs under the items lock: an engine operation it calls
// fails instead of waiting for ever.
TEST(ZtScheduleEngineTest, HandlerCallingTheEngineFailsInsteadOfWaiting) {
  ClockedEngine engine(At("2009-03-01T12:34:10"));
  Recorder recorder(&engine);
  CZtAutoRef<ZentorrFactory> factory(TypesFactory(), 0);
  engine.Initialize(factory.Raw());
  engine.SetScheduleActionInterface(&recorder);
  CZtAutoRef<ZtScheduleItem> item(NewItem("a", "2009-03-01T12:00:00", "2009-03-01T13:00:00"), 0);
  engine.AddItem(item.Raw());
  ASSERT_EQ(engine.Start(), 0);
  ASSERT_TRUE(engine.AwaitPasses(1));
  EXPECT_EQ(recorder.Told(), std::vector<std::string>{"a+"});
  EXPECT_TRUE(engine.ItemIsActive("a"));
}

// Signals given while the thread is busy are kept, on the real clock: a
// forced read follows the pass at once, and a stop ends the thread as soon
// as the pass is over, instead of at the next turn of the minute.
TEST(ZtScheduleEngineTest, ForcedReadDuringAPassFollowsAtOnce) {
  FakeStore store;
  CZtAutoRef<ZentorrFactory> factory(TypesFactory(), 0);
  ZtScheduleEngine engine;
  engine.Initialize(factory.Raw());
  engine.SetScheduleDbInterface(&store);
  store.HoldReads();
  ASSERT_EQ(engine.Start(), 0);
  ASSERT_TRUE(store.AwaitHeldRead());
  engine.ForceDbRead();
  store.Release();
  EXPECT_TRUE(store.AwaitReads(2));
}

TEST(ZtScheduleEngineTest, StopDuringAPassEndsTheThreadAtOnce) {
  CZtAutoRef<ZentorrFactory> factory(TypesFactory(), 0);
  FakeStore store;
  std::chrono::steady_clock::time_point released;
  {
    ZtScheduleEngine engine;
    engine.Initialize(factory.Raw());
    engine.SetScheduleDbInterface(&store);
    store.HoldReads();
    ASSERT_EQ(engine.Start(), 0);
    ASSERT_EQ(engine.Start(), 0);  // a second start makes no second thread
    ASSERT_TRUE(store.AwaitHeldRead());
    engine.Stop();
    released = std::chrono::steady_clock::now();
    store.Release();
    // The destructor joins the thread.
  }
  EXPECT_LT(std::chrono::steady_clock::now() - released, std::chrono::seconds(5));
  EXPECT_EQ(store.Reads().size(), 1u);
}

// Made by a factory that makes another class, the catalogs are refused, whatever GUID that class
// claims; what the factory made is released.
TEST(ZtScheduleEngineTest, InitializeRefusesAFactoryOfAnotherClass) {
  using Object = Zentorr<DynamicRef<MultiLock>>;
  class Impostor : public Object {
   public:
    CRkGuid ObjGuid() const override { return ZtScheduleItemCatalog::Guid(); }
  };
  using Make = Object* (*)();
  class WrongFactory : public ZentorrFactory {
   public:
    explicit WrongFactory(Make make) : m_make(make) {}
    using ZentorrFactory::CreateObject;
    Object* CreateObject(int, Object** out) override {
      *out = m_make();
      return *out;
    }

   private:
    Make m_make;
  };
  const struct {
    const char* name;
    Make make;
  } cases[] = {{"an item", []() -> Object* { return new ZtScheduleItem(); }},
               {"an object claiming the catalog's GUID", []() -> Object* { return new Impostor(); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CZtAutoRef<WrongFactory> factory(new WrongFactory(c.make), 0);
    ZtScheduleEngine engine;
    try {
      engine.Initialize(factory.Raw());
      ADD_FAILURE() << "no exception";
    } catch (const CRkException& e) {
      EXPECT_EQ(e.GetEResult(), -7);
    }
    EXPECT_EQ(factory->AddRef(0), 1);
  }
  ZtScheduleEngine engine;
  try {
    engine.Initialize(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -9);
  }
}
