// ZentorrTest.cpp: counted and uncounted objects, interface queries, CZtAutoRef and CZtMemRef.
#include "System/Zentorr.h"

#include "System/XMLSerializable.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMemRef.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Counted;
typedef Zentorr<StaticRef<MultiLock>> Uncounted;

// What the object saw at the moment it was deleted.
struct DeleteLog {
  int deletes = 0;
  int destructs = 0;
  RK_UINT16 marker1 = 0;
  RK_UINT16 marker2 = 0;
  bool mutexFree = false;
};

class CountedObj : public Counted {
 public:
  explicit CountedObj(DeleteLog* log) : m_log(log) {}
  ~CountedObj() override { ++m_log->destructs; }

  // Records the markers and whether the count's mutex is already unlocked
  // when the last release destroys the object.
  void Delete() override {
    ++m_log->deletes;
    m_log->marker1 = r.marker1;
    m_log->marker2 = r.marker2;
    m_log->mutexFree = pthread_mutex_trylock(&r.l.lock) == 0;
    if (m_log->mutexFree) pthread_mutex_unlock(&r.l.lock);
    Counted::Delete();
  }

  RK_INT32 Refs() {
    r.l.Lock();
    const RK_INT32 n = r.refs;
    r.l.UnLock();
    return n;
  }

 private:
  DeleteLog* m_log;
};

// A value type: IXMLSerializable is a secondary base, so its face lives at
// another address than the object's IZentorr face.
class ValueObj : public Counted, public IXMLSerializable {
 public:
  using Counted::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(IXMLSerializable::Guid())) {
      *out = static_cast<IXMLSerializable*>(this);
      return 1;
    }
    return Counted::QueryInterface(iid, out);
  }
  RK_BOOL ToXML(XMLElement&) override { return 1; }
  RK_BOOL FromXML(XMLElement&) override { return 1; }
};

class UncountedObj : public Uncounted {
 public:
  UncountedObj() = default;
  explicit UncountedObj(DeleteLog* log) : m_log(log) {}
  ~UncountedObj() override {
    if (m_log != nullptr) ++m_log->destructs;
  }

 private:
  DeleteLog* m_log = nullptr;
};

}  // namespace

TEST(ZentorrTest, CountsReferencesAndDestroysOnLastRelease) {
  DeleteLog log;
  CountedObj* obj = new CountedObj(&log);
  EXPECT_EQ(obj->AddRef(1), 2);
  EXPECT_EQ(obj->AddRef(0), 2);
  EXPECT_EQ(obj->Release(-1), 1);
  EXPECT_EQ(log.deletes, 0);
  EXPECT_EQ(obj->Release(-1), 0);
  EXPECT_EQ(log.deletes, 1);
  EXPECT_EQ(log.destructs, 1);
}

TEST(ZentorrTest, ReleaseBelowZeroDestroysOnceWithDeadMarkersAfterUnlocking) {
  DeleteLog log;
  CountedObj* obj = new CountedObj(&log);
  EXPECT_EQ(obj->Release(-5), 0);
  EXPECT_EQ(log.deletes, 1);
  EXPECT_EQ(log.destructs, 1);
  EXPECT_EQ(log.marker1, 0x2244);
  EXPECT_EQ(log.marker2, 0x6688);
  EXPECT_TRUE(log.mutexFree);
}

TEST(ZentorrTest, CopyStartsWithFreshCountAndAssignmentKeepsTargetCount) {
  DeleteLog log;
  CountedObj* a = new CountedObj(&log);
  a->AddRef(2);
  CountedObj* b = new CountedObj(*a);
  EXPECT_EQ(b->AddRef(0), 1);
  *b = *a;
  EXPECT_EQ(b->AddRef(0), 1);
  EXPECT_EQ(a->Release(-3), 0);
  EXPECT_EQ(b->Release(-1), 0);
  EXPECT_EQ(log.destructs, 2);
}

TEST(ZentorrTest, ConcurrentAddRefAndReleaseKeepTheCount) {
  DeleteLog log;
  CountedObj* obj = new CountedObj(&log);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([obj] {
      for (int i = 0; i < 2000; ++i) {
        obj->AddRef(1);
        obj->Release(-1);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(obj->Refs(), 1);
  EXPECT_EQ(log.deletes, 0);
  obj->Release(-1);
  EXPECT_EQ(log.deletes, 1);
}

TEST(ZentorrTest, UncountedObjectIgnoresCounting) {
  DeleteLog log;
  {
    UncountedObj obj(&log);
    EXPECT_EQ(obj.AddRef(1), 0);
    EXPECT_EQ(obj.Release(-1), 0);
    EXPECT_EQ(obj.Release(-5), 0);
    EXPECT_EQ(log.destructs, 0);
  }
  EXPECT_EQ(log.destructs, 1);
}

TEST(ZentorrTest, StaticRefMethodLetsCountedClassLiveOnTheStack) {
  DeleteLog log;
  {
    RefMethod<CountedObj, StaticRef<MultiLock>> key(&log);
    EXPECT_EQ(key.AddRef(1), 0);
    EXPECT_EQ(key.Release(-1), 0);
    EXPECT_EQ(key.Release(-1), 0);
    EXPECT_EQ(log.deletes, 0);
  }
  EXPECT_EQ(log.deletes, 0);
  EXPECT_EQ(log.destructs, 1);
}

TEST(ZentorrTest, DynamicRefMethodCountsAnUncountedClass) {
  DeleteLog log;
  auto* obj = new RefMethod<UncountedObj, DynamicRef<MultiLock>>(&log);
  EXPECT_EQ(obj->AddRef(1), 2);
  EXPECT_EQ(obj->Release(-1), 1);
  EXPECT_EQ(log.destructs, 0);
  EXPECT_EQ(obj->Release(-1), 0);
  EXPECT_EQ(log.destructs, 1);
}

TEST(ZentorrTest, QueryInterfaceByGuid) {
  UncountedObj obj;
  IZentorr* face = &obj;
  int sentinel = 0;
  const CRkGuid empty;

  INTERFACE_ZT out = &sentinel;
  EXPECT_EQ(face->QueryInterface(empty, nullptr), -9);
  EXPECT_EQ(face->QueryInterface(IZentorr::Guid(), nullptr), -9);
  EXPECT_EQ(face->QueryInterface(empty, &out), -7);
  EXPECT_EQ(out, &sentinel);

  EXPECT_EQ(face->QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(&obj));

  out = &sentinel;
  EXPECT_EQ(face->QueryInterface(IXMLSerializable::Guid(), &out), -2);
  EXPECT_EQ(out, nullptr);
}

TEST(ZentorrTest, QueryInterfaceHandsOutTheRequestedBasePart) {
  ValueObj* obj = new ValueObj;
  IZentorr* face = obj;
  INTERFACE_ZT out = nullptr;

  ASSERT_EQ(face->QueryInterface(IXMLSerializable::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(obj));
  EXPECT_NE(out, static_cast<void*>(face));

  out = nullptr;
  ASSERT_EQ(face->QueryInterface(220, &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(obj));

  // Id 10 is answered by the base even where the GUID form is overridden.
  out = nullptr;
  ASSERT_EQ(face->QueryInterface(10, &out), 1);
  EXPECT_EQ(out, face);

  EXPECT_EQ(face->QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(out, face);
  EXPECT_EQ(face->Release(-1), 0);
}

TEST(ZentorrTest, QueryInterfaceByIntegerIdWithoutInterface) {
  ValueObj* obj = new ValueObj;
  IZentorr* face = obj;
  int sentinel = 0;
  // Ids outside the table, and 230, which is in it without an interface.
  for (int id : {0, -10, 11, 15, 1210, 3300, 11040, 230, 20}) {
    SCOPED_TRACE(id);
    INTERFACE_ZT out = &sentinel;
    EXPECT_EQ(face->QueryInterface(id, &out), -2);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(face->QueryInterface(10, nullptr), -9);
  face->Release(-1);
}

TEST(CZtAutoRefTest, AdoptsOrTakesAReference) {
  DeleteLog log;
  { CZtAutoRef<CountedObj> holder(new CountedObj(&log), 0); }
  EXPECT_EQ(log.destructs, 1);

  CountedObj* obj = new CountedObj(&log);
  {
    CZtAutoRef<CountedObj> holder(obj, 1);
    EXPECT_EQ(obj->Refs(), 2);
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is under test.
    CZtAutoRef<CountedObj> copy(holder);
    EXPECT_EQ(obj->Refs(), 3);
  }
  EXPECT_EQ(obj->Refs(), 1);
  obj->Release(-1);
  EXPECT_EQ(log.destructs, 2);

  CZtAutoRef<CountedObj> empty(nullptr, 1);
  EXPECT_EQ(empty.IsEmpty(), 1);
}

TEST(CZtAutoRefTest, AssignmentMovesReferencesCorrectly) {
  DeleteLog logA, logB;
  CZtAutoRef<CountedObj> a(new CountedObj(&logA), 0);
  CZtAutoRef<CountedObj> b(new CountedObj(&logB), 0);

  auto& same = a;  // through a reference: clang warns on "x = x"
  a = same;
  EXPECT_EQ(a->Refs(), 1);

  b = a;  // b's old pointee goes away, a's is shared
  EXPECT_EQ(logB.destructs, 1);
  EXPECT_EQ(a->Refs(), 2);

  b = new CountedObj(&logB);  // adopts
  EXPECT_EQ(a->Refs(), 1);
  EXPECT_EQ(b->Refs(), 1);

  // Re-assigning the held pointer with a new reference must not destroy it.
  b.RawPtrAssign(b.Raw(), 1);
  EXPECT_EQ(logB.destructs, 1);
  EXPECT_EQ(b->Refs(), 1);

  EXPECT_EQ(&b.Clear(), &b);
  EXPECT_EQ(b.IsEmpty(), 1);
  EXPECT_EQ(logB.destructs, 2);

  CountedObj* raw = a.Raw();
  raw->AddRef(1);
  a.RawPtrAssign(nullptr, 1);
  EXPECT_EQ(raw->Refs(), 1);
  EXPECT_EQ(logA.destructs, 0);
  a = raw;
  EXPECT_EQ((*a).Refs(), 1);
}

TEST(CZtMemRefTest, AllocKeepsLargeEnoughBlocksAndZeroesNewOnes) {
  CZtMemRef<RK_UINT32, 0> mem;
  EXPECT_EQ(mem.Alloc(0), nullptr);
  EXPECT_EQ(mem.Ptr(), nullptr);
  EXPECT_EQ(mem.Len(), 0);

  RK_UINT32* five = mem.Alloc(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(mem.Len(), 5);
  EXPECT_EQ(mem.Refs(), 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(five[i], 0u);
    five[i] = 7;
  }

  EXPECT_EQ(mem.Alloc(3), five);
  EXPECT_EQ(mem.Len(), 5);
  EXPECT_EQ(five[4], 7u);

  RK_UINT32* six = mem.Alloc(6);
  ASSERT_NE(six, nullptr);
  EXPECT_EQ(mem.Len(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(six[i], 0u);

  EXPECT_EQ(mem.Alloc(0), nullptr);
  EXPECT_EQ(mem.Ptr(), nullptr);
  EXPECT_EQ(mem.Len(), 0);
}

TEST(CZtMemRefTest, DecRefEmptiesOnlyThisHolder) {
  CZtMemRef<RK_UINT8, 0> first(4);
  ASSERT_NE(first.Ptr(), nullptr);
  first.Ptr()[2] = 9;
  CZtMemRef<RK_UINT8, 0> second(first);
  EXPECT_EQ(second.Ptr(), first.Ptr());
  EXPECT_EQ(first.Refs(), 2);

  EXPECT_EQ(second.DecRef(), 1);
  EXPECT_EQ(second.Ptr(), nullptr);
  EXPECT_EQ(first.Refs(), 1);
  EXPECT_EQ(first.Ptr()[2], 9);

  EXPECT_EQ(second.DecRef(), 0);
  EXPECT_EQ(first.DecRef(), 0);
  EXPECT_EQ(first.Ptr(), nullptr);
}

TEST(CZtMemRefTest, ElementsAreAlignedForTheirType) {
  CZtMemRef<RK_UINT64, 0> words(3);
  CZtMemRef<double, 0> doubles(3);
  CZtMemRef<long double, 0> wide(3);
  ASSERT_NE(words.Ptr(), nullptr);
  ASSERT_NE(doubles.Ptr(), nullptr);
  ASSERT_NE(wide.Ptr(), nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(words.Ptr()) % alignof(RK_UINT64), 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(doubles.Ptr()) % alignof(double), 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.Ptr()) % alignof(long double), 0u);
  words.Ptr()[2] = 0x0102030405060708ull;
  EXPECT_EQ(words.Ptr()[2], 0x0102030405060708ull);
  EXPECT_EQ(words.Len(), 3);
}

namespace {
// An element whose construction fails after a few instances.
struct Fragile {
  static int alive;
  static int budget;
  Fragile() {
    if (budget-- <= 0) throw std::bad_alloc();
    ++alive;
  }
  ~Fragile() { --alive; }
};
int Fragile::alive = 0;
int Fragile::budget = 0;
}  // namespace

TEST(CZtMemRefTest, FailedElementConstructionGivesNullAndKeepsTheHolder) {
  Fragile::budget = 2;
  {
    CZtMemRef<Fragile, 0> mem;
    EXPECT_EQ(mem.Alloc(3), nullptr);
    EXPECT_EQ(mem.Ptr(), nullptr);
    EXPECT_EQ(Fragile::alive, 0);

    Fragile::budget = 2;
    Fragile* two = mem.Alloc(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(Fragile::alive, 2);
    EXPECT_EQ(mem.Alloc(4), nullptr);  // budget spent
    EXPECT_EQ(mem.Ptr(), two);
    EXPECT_EQ(mem.Len(), 2);
  }
  EXPECT_EQ(Fragile::alive, 0);
}
