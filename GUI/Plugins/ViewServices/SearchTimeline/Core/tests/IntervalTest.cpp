// IntervalTest.cpp: recorded intervals: their relations, their insertion into a chain and the segments
// that neighbours form at each level.
#include "System/Interval.h"
#include "System/OnlineDeviceObj.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

const QDateTime kBase = QDateTime(QDate(2026, 12, 28), QTime(8, 0), Qt::UTC);

/// Intervals of one test, deleted with it, made from second offsets to kBase.
class Pool {
 public:
  CInterval* Make(qint64 from, qint64 to, MEDIA::DELETION_PRIORITY priority = MEDIA::MEDIUM) {
    QDateTime start = kBase.addSecs(from);
    QDateTime end = kBase.addSecs(to);
    m_all.push_back(std::make_unique<CInterval>(start, end));
    m_all.back()->SetDeletionPriority(priority);
    return m_all.back().get();
  }
  /// Adds `i` to the chain of `head` as the model does; the head afterwards.
  static CInterval* Add(CInterval* head, CInterval* i) {
    i->AddNext(head);
    return i->GetAddHead() ? i : head;
  }

 private:
  std::vector<std::unique_ptr<CInterval>> m_all;
};

std::vector<CInterval*> Chain(CInterval* head) {
  std::vector<CInterval*> out;
  for (CInterval* i = head; i != nullptr; i = i->Next()) out.push_back(i);
  return out;
}

qint64 Off(const QDateTime& t) { return kBase.secsTo(t); }

TEST(IntervalRelationTest, EachRelationAndItsNegationOverEveryPair) {
  Pool pool;
  CInterval* a = pool.Make(100, 200);
  const struct {
    qint64 from, to;
    RELATION expected;  // of a to b
  } cases[] = {
      {200, 300, RELATION_IS_BEFORE}, {250, 300, RELATION_IS_BEFORE},    {150, 300, RELATION_ENDS_DURING},
      {150, 180, RELATION_COVERS},    {150, 200, RELATION_COVERS},       {100, 150, RELATION_COVERS},
      {100, 200, RELATION_MATCHES},   {100, 300, RELATION_IS_DURING},    {50, 300, RELATION_IS_DURING},
      {50, 200, RELATION_IS_DURING},  {50, 150, RELATION_STARTS_DURING}, {0, 100, RELATION_IS_AFTER},
      {0, 50, RELATION_IS_AFTER},
  };
  std::vector<CInterval*> all = {a};
  for (const auto& c : cases) {
    CInterval* b = pool.Make(c.from, c.to);
    all.push_back(b);
    EXPECT_EQ(a->TimeRelation(b), c.expected) << c.from << ".." << c.to;
  }
  for (CInterval* x : all) {
    EXPECT_EQ(x->TimeRelation(x), RELATION_MATCHES);
    for (CInterval* y : all)
      EXPECT_EQ(x->TimeRelation(y), -y->TimeRelation(x))
          << Off(x->GetStartTimeUTC()) << " " << Off(y->GetStartTimeUTC());
  }
}

TEST(IntervalChainTest, ShortDuplicateAndInnerIntervalsStayOutOfTheChain) {
  Pool pool;
  // One second is never linked, not even into an empty chain; two seconds are.
  CInterval* one = pool.Make(0, 1);
  one->AddNext(nullptr);
  EXPECT_FALSE(one->GetAddHead());
  CInterval* two = pool.Make(0, 2);
  two->AddNext(nullptr);
  EXPECT_TRUE(two->GetAddHead());
  // An end equal to the start (delivered by the query) is no chain member either.
  CInterval* zero = pool.Make(5, 5);
  zero->AddNext(two);
  EXPECT_FALSE(zero->GetAddHead());

  CInterval* head = pool.Make(100, 200);
  head = Pool::Add(nullptr, head);
  head = Pool::Add(head, pool.Make(300, 400));
  CInterval* same = pool.Make(100, 200);
  same->AddNext(head);
  EXPECT_FALSE(same->GetAddHead());
  CInterval* inner = pool.Make(320, 380);
  inner->AddNext(head);
  EXPECT_FALSE(inner->GetAddHead());
  EXPECT_EQ(Chain(head).size(), 2u);
}

TEST(IntervalChainTest, ACoveringIntervalBecomesTheHeadAndOwnsWhatItSwallowed) {
  Pool pool;
  CInterval* first = pool.Make(100, 200);
  CInterval* second = pool.Make(300, 400);
  // Beyond the widest gap: its own segment at every level.
  CInterval* later = pool.Make(300000, 300100);
  CInterval* head = Pool::Add(Pool::Add(Pool::Add(nullptr, first), second), later);
  CInterval* big = pool.Make(50, 500);
  head = Pool::Add(head, big);
  EXPECT_EQ(head, big);
  EXPECT_EQ(Chain(head), (std::vector<CInterval*>{big, later}));
  for (CInterval* swallowed : {first, second})
    for (int level = 0; level < 5; ++level) EXPECT_EQ(swallowed->SegLevelOwner(level), big) << level;
  // Overlapping the next one only: linked before it, nothing swallowed.
  CInterval* overlap = pool.Make(299000, 300050);
  head = Pool::Add(head, overlap);
  EXPECT_FALSE(overlap->GetAddHead());
  EXPECT_EQ(Chain(head), (std::vector<CInterval*>{big, overlap, later}));
  // Covering the rest: P keeps the head, the swallowed ones are owned by the newcomer.
  CInterval* middle = pool.Make(298000, 300200);
  head = Pool::Add(head, middle);
  EXPECT_FALSE(middle->GetAddHead());
  EXPECT_EQ(Chain(head), (std::vector<CInterval*>{big, middle}));
  EXPECT_EQ(later->SegLevelOwner(0), middle);
  EXPECT_EQ(overlap->SegLevelOwner(0), middle);
}

TEST(IntervalChainTest, RandomInsertionsKeepTheChainOrderedWithNothingInsideAnother) {
  std::mt19937 random(115);  // NOLINT(cert-msc32-c,cert-msc51-cpp): a fixed seed repeats a failure
  for (int round = 0; round < 20; ++round) {
    Pool pool;
    CInterval* head = nullptr;
    for (int i = 0; i < 60; ++i) {
      const qint64 from = static_cast<qint64>(random() % 20000);
      head = Pool::Add(head, pool.Make(from, from + 2 + static_cast<qint64>(random() % 900)));
    }
    const std::vector<CInterval*> chain = Chain(head);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.front()->Prev(), nullptr);
    for (std::size_t i = 1; i < chain.size(); ++i) {
      EXPECT_EQ(chain[i]->Prev(), chain[i - 1]);
      EXPECT_LT(chain[i - 1]->GetStartTimeUTC(), chain[i]->GetStartTimeUTC());
      EXPECT_LT(chain[i - 1]->GetEndTimeUTC(), chain[i]->GetEndTimeUTC()) << "one inside another";
    }
  }
}

// Gap and priority decide from which level two neighbours share a segment.
TEST(IntervalSegmentTest, NeighboursJoinFromTheFirstLevelTheirGapAndPriorityAllow) {
  const struct {
    qint64 gap;
    MEDIA::DELETION_PRIORITY second;
    int firstShared;  // 5: never
  } cases[] = {
      {-30, MEDIA::MEDIUM, 0},    {0, MEDIA::MEDIUM, 0},    {1, MEDIA::MEDIUM, 1},
      {2, MEDIA::MEDIUM, 2},      {60, MEDIA::MEDIUM, 2},   {61, MEDIA::MEDIUM, 3},
      {3600, MEDIA::MEDIUM, 3},   {3601, MEDIA::MEDIUM, 4}, {216000, MEDIA::MEDIUM, 4},
      {216001, MEDIA::MEDIUM, 5}, {0, MEDIA::LOCK, 5},      {60, MEDIA::LOCK, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.gap) + " " + std::to_string(c.second));
    Pool pool;
    CInterval* a = pool.Make(0, 100);
    CInterval* b = pool.Make(100 + c.gap, 200 + c.gap, c.second);
    CInterval* head = Pool::Add(Pool::Add(nullptr, b), a);
    ASSERT_EQ(head, a);
    ASSERT_EQ(Chain(head), (std::vector<CInterval*>{a, b}));
    for (int level = 0; level < 5; ++level) {
      const bool shared = level >= c.firstShared;
      EXPECT_EQ(a->SegLevelOwner(level), shared ? b : a) << level;
      EXPECT_EQ(b->SegStartInterval(level), shared ? a : b) << level;
      EXPECT_EQ(a->SegStopTime(level), shared ? b->GetEndTimeUTC() : a->GetEndTimeUTC()) << level;
    }
  }
}

/// The first interval of the chain whose level segment does not end before `t`, the long way.
CInterval* FirstNotEndingBefore(CInterval* head, int level, const QDateTime& t) {
  for (CInterval* i = head; i != nullptr; i = i->Next())
    if (!(i->SegStopTime(level) < t)) return i;
  return nullptr;
}

TEST(IntervalSegmentTest, TheCoarseToFineScanFindsTheFirstSegmentNotEndingBeforeATime) {
  // Locked and unlocked recordings alternate with gaps from seconds to days.
  Pool pool;
  CInterval* head = nullptr;
  std::vector<CInterval*> made;
  const qint64 gaps[] = {0, 1, 30, 61, 7200, 300000, 5, 0, 4000, 250000, 2, 59};
  qint64 at = 0;
  for (int i = 0; i < 24; ++i) {
    const MEDIA::DELETION_PRIORITY priority = (i / 3) % 2 == 0 ? MEDIA::MEDIUM : MEDIA::LOCK;
    CInterval* interval = pool.Make(at, at + 100, priority);
    made.push_back(interval);
    at += 100 + gaps[i % 12];
  }
  // Added out of order, as recorders answer.
  for (std::size_t i = 0; i < made.size(); i += 2) head = Pool::Add(head, made[i]);
  for (std::size_t i = 1; i < made.size(); i += 2) head = Pool::Add(head, made[i]);
  ASSERT_EQ(Chain(head).size(), made.size());
  for (int level = 0; level < 5; ++level) {
    for (qint64 t = -100; t <= at + 100; t += 37) {
      const QDateTime when = kBase.addSecs(t);
      CInterval* expected = FirstNotEndingBefore(head, level, when);
      CInterval* found = head->FirstSegLevelOwner(level, when);
      if (expected == nullptr) {
        EXPECT_EQ(found, nullptr) << level << " " << t;
        continue;
      }
      ASSERT_NE(found, nullptr) << level << " " << t;
      EXPECT_EQ(found->SegLevelOwner(level), expected->SegLevelOwner(level)) << level << " " << t;
    }
  }
  EXPECT_EQ(head->FirstSegLevelOwner(0, kBase.addSecs(at + 1)), nullptr) << "after the whole chain";
}

/// A recorder's device object that counts its deletions.
class CountedDevice : public COnlineNVRDeviceObj {
 public:
  explicit CountedDevice(int* deleted)
      : COnlineNVRDeviceObj(QStringLiteral("uuid:r"), QString(), {}, {}), m_deleted(deleted) {}
  ~CountedDevice() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

TEST(IntervalDeviceTest, TheIntervalDeletesItsDeviceCopyOnce) {
  int deleted = 0;
  {
    Pool pool;
    CInterval* interval = pool.Make(0, 10);
    interval->SetDevice(new CountedDevice(&deleted));
    interval->SetDevice(interval->GetDevice());
    EXPECT_EQ(deleted, 0);
    interval->SetDevice(new CountedDevice(&deleted));
    EXPECT_EQ(deleted, 1) << "the replaced copy goes";
  }
  EXPECT_EQ(deleted, 2);
}

}  // namespace
