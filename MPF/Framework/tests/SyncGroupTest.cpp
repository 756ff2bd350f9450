// SyncGroupTest.cpp: the sync group's media time against a clock the test moves, its correction, its members
// and their slaves, its errors, and slaves reading the time while the group drives its pipelines.
#include "SyncGroup.h"

#include "FrameworkTestSupport.h"
#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/RkAutoRef.h"
#include "ObjectFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using FrameworkTest::Raised;

namespace {

// The clock counts in units of 100 nanoseconds, ten million to the second.
const uint64_t kSecond = 10000000;

// Takes over the reference that a new object starts with, without adding one. Use it on the result
// of new; on a pointer that someone else owns it would release a reference too many.
template <class T>
RkAutoRef<T> Owned(T* object) {
  return RkAutoRef<T>(object, 0);
}

// A reference clock whose time the test sets.
class TestClock : public MPF_SDK::BaseObject, public MPF::IReferenceClock {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  unsigned long long GetTime() override { return now.load(); }
  MPF::ITimer* CreateTimer() override { return nullptr; }
  // Atomic because slave threads read it through the group while the test advances it. It starts
  // at 1000 seconds, not zero, so a group that used the clock's absolute time instead of
  // differences would give visibly wrong results.
  std::atomic<unsigned long long> now{1000 * kSecond};
};

// A media object that paces on the group.
class TestSlave : public MPF_SDK::BaseObject, public MPF::ISyncSlave {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  // The group gets the pipeline's objects as plain IRkUnknown pointers, so answering ISyncSlave
  // here is what lets it recognise a slave.
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (out && RK_CORE::RkUuid(iid) == MPF::ISyncSlave::Uuid()) {
      AddRef();
      *out = static_cast<MPF::ISyncSlave*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  // Holds a reference on the group until LeaveSyncGroup, so a test that adds a pipeline with a
  // slave has to remove it again for the group to be freed.
  void JoinSyncGroup(MPF::ISyncGroup* group) override { m_group.RawPtrAssign(group, 1); }
  void LeaveSyncGroup() override { m_group.RawPtrRelease(); }
  MPF::ISyncGroup* Group() { return m_group.RawPtr(); }

 private:
  RkAutoRef<MPF::ISyncGroup> m_group;
};

// A pipeline that records the control calls it receives, holding the objects it is given.
class TestPipeline : public MPF_SDK::BaseObject,
                     public MPF::IPipeline,
                     public MPF::IMediaControl,
                     public MPF::IMediaConfig {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  // The group is given an IPipeline and has to query for the control interface before it can drive
  // it. The single AddRef below serves the three local answers; the base call counts for itself.
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    const RK_CORE::RkUuid id(iid);
    if (out && id == MPF::IPipeline::Uuid()) {
      *out = static_cast<MPF::IPipeline*>(this);
    } else if (out && id == MPF::IMediaControl::Uuid()) {
      *out = static_cast<MPF::IMediaControl*>(this);
    } else if (out && id == MPF::IMediaConfig::Uuid()) {
      *out = static_cast<MPF::IMediaConfig*>(this);
    } else {
      return BaseObject::QueryInterface(iid, out);
    }
    AddRef();
    return 1;
  }
  _RK_UUID GetClassId() override { return MPF::kClsIdPipeline; }

  void AddObject(MPF::IMediaObject*, const std::string*) override {}
  void RemoveObject(MPF::IMediaObject*, unsigned int) override {}
  // Returns a new collection each time, with a reference the caller must release; the query keeps
  // it alive beyond the local holder.
  MPF::ICollection<RK_BASE::IRkUnknown>* GetObjects() override {
    RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> objects(
        new MPF_SDK::Collection<RK_BASE::IRkUnknown>(), 0);
    for (auto& object : m_objects) objects->Add(object.RawPtr());
    void* out = nullptr;
    objects->QueryInterface(MPF::ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
    return static_cast<MPF::ICollection<RK_BASE::IRkUnknown>*>(out);
  }
  MPF::IMediaObject* FindObjectByName(const std::string&) override { return nullptr; }
  void Connect(MPF::ILink*, MPF::ILink*) override {}
  void Disconnect(MPF::ILink*) override {}
  void SetDefaultSyncSource() override {}

  void Run(float rate) override { Record("Run " + std::to_string(rate).substr(0, 3)); }
  void Pause() override { Record("Pause"); }
  void Stop() override { Record("Stop"); }
  void Flush() override { Record("Flush"); }
  MPF::_OBJECT_STATE GetState() override { return MPF::OBJSTATE_STOPPED; }
  void SetSyncSource(MPF::IReferenceClock* clock) override { m_clock.RawPtrAssign(clock, 1); }
  // Copies the holder and detaches the copy, so the caller receives a reference of its own while
  // the pipeline keeps its clock.
  MPF::IReferenceClock* GetSyncSource() override { return RkAutoRef<MPF::IReferenceClock>(m_clock).Detach(); }

  void Hold(RK_BASE::IRkUnknown* object) { m_objects.emplace_back(object, 1); }
  // Returns a copy and keeps the log, so the list covers the pipeline's whole life up to this
  // call.
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }
  MPF::IReferenceClock* Clock() { return m_clock.RawPtr(); }

 private:
  void Record(const std::string& call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(call);
  }
  std::mutex m_mutex;
  std::vector<std::string> m_calls;
  std::vector<RkAutoRef<RK_BASE::IRkUnknown>> m_objects;
  RkAutoRef<MPF::IReferenceClock> m_clock;
};

class SyncGroupTest : public ::testing::Test {
 protected:
  // Sets the clock but no initial time. Tests that run the group must set one first, and the error
  // test relies on its absence.
  void SetUp() override { m_group->SetSyncSource(m_clock.RawPtr()); }

  // Reading is a step of its own in the correction tests: a correction is applied over the
  // interval since the previous reading, so an added or dropped Read changes the later numbers.
  std::pair<unsigned, unsigned> Read() {
    unsigned seconds = 0;
    unsigned microseconds = 0;
    m_group->GetSyncTime(&seconds, &microseconds);
    return {seconds, microseconds};
  }
  // Takes a non-negative number of seconds, since the product is converted to an unsigned count:
  // 0.01 becomes 100000 ticks.
  void Advance(double seconds) { m_clock->now += static_cast<uint64_t>(seconds * kSecond); }

  RkAutoRef<TestClock> m_clock = Owned(new TestClock());
  RkAutoRef<MPF::SyncGroup> m_group = Owned(new MPF::SyncGroup());
};

using SyncTime = std::pair<unsigned, unsigned>;

TEST_F(SyncGroupTest, StoppedTheTimeStaysAtTheInitialValue) {
  m_group->SetInitialSyncTime(100, 500000);
  EXPECT_EQ(Read(), SyncTime(100, 500000));
  Advance(1);
  EXPECT_EQ(Read(), SyncTime(100, 500000));
}

TEST_F(SyncGroupTest, RunningTheTimeAdvancesWithTheClockScaledByTheRate) {
  const struct {
    float rate;
    SyncTime after;
  } kCases[] = {{1.0F, {102, 500000}}, {2.0F, {104, 500000}}, {0.0F, {102, 500000}}, {0.5F, {101, 500000}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rate);
    // Ends the previous case so that each starts from a stopped group; in the first round it also
    // shows that stopping a group that never ran is accepted.
    m_group->Stop();
    m_group->SetInitialSyncTime(100, 500000);
    m_group->Run(c.rate);
    EXPECT_EQ(Read(), SyncTime(100, 500000));
    Advance(2);
    EXPECT_EQ(Read(), c.after);
  }
}

TEST_F(SyncGroupTest, ACorrectionIsAppliedAtAQuarterOfEachInterval) {
  m_group->SetInitialSyncTime(100, 0);
  m_group->Run(1.0F);
  EXPECT_EQ(Read(), SyncTime(100, 0));
  // Reports that the time should be 100.5 where the group has 100, leaving half a second to
  // correct. One second of running corrects at most a quarter second: 100 + 1 + 0.25 = 101.25,
  // then 101.25 + 1 + 0.25 = 102.5, and after that plain running to 103.5.
  m_group->UpdateSyncTime(100, 500000);
  Advance(1);
  EXPECT_EQ(Read(), SyncTime(101, 250000));
  Advance(1);
  EXPECT_EQ(Read(), SyncTime(102, 500000));
  Advance(1);
  EXPECT_EQ(Read(), SyncTime(103, 500000));
  // Smaller than a quarter of the interval: applied whole.
  m_group->UpdateSyncTime(103, 750000);
  // The group stands at 103.5, so a quarter second is pending, which one interval of a second can
  // take in full: 103.5 + 1 + 0.25 = 104.75.
  Advance(1);
  EXPECT_EQ(Read(), SyncTime(104, 750000));
}

// The limit goes by the length of the interval, not its sign. With one second pending backwards,
// two seconds at rate -1 give 100 - 2 - 0.5 = 97.5, and the next two give 97.5 - 2 - 0.5 = 95.
TEST_F(SyncGroupTest, ABackwardIntervalStillMovesTheCorrectionTowardZero) {
  m_group->SetInitialSyncTime(100, 0);
  m_group->Run(-1.0F);
  Read();
  m_group->UpdateSyncTime(99, 0);  // one second behind
  Advance(2);                      // two seconds backwards, at most half a second corrected
  EXPECT_EQ(Read(), SyncTime(97, 500000));
  Advance(2);
  EXPECT_EQ(Read(), SyncTime(95, 0));
}

TEST_F(SyncGroupTest, APauseNeitherCountsNorKeepsACorrection) {
  m_group->SetInitialSyncTime(10, 0);
  m_group->Run(1.0F);
  Read();
  Advance(1);
  // The group has reached 11 here, so this leaves nine seconds pending, which the pause drops.
  m_group->UpdateSyncTime(20, 0);
  m_group->Pause();
  Advance(5);
  // The second that ran before the pause is kept, 10 + 1 = 11, while the five seconds after it do
  // not count.
  EXPECT_EQ(Read(), SyncTime(11, 0));
  m_group->Run(1.0F);
  Advance(1);
  // Neither the five paused seconds nor the nine pending are added.
  EXPECT_EQ(Read(), SyncTime(12, 0));
  // A new initial time restarts the computation from it, also while running.
  m_group->SetInitialSyncTime(50, 0);
  EXPECT_EQ(Read(), SyncTime(50, 0));
}

TEST_F(SyncGroupTest, RefusesWhatItCannotDo) {
  // This group has neither clock nor initial time, while m_group has a clock and no initial time;
  // between them they reach each precondition separately.
  RkAutoRef<MPF::SyncGroup> bare = Owned(new MPF::SyncGroup());
  unsigned s = 0;
  const struct {
    const char* what;
    std::function<void()> call;
    int errorId;
    const char* message;
  } kCases[] = {
      {"null", [&] { bare->GetSyncTime(nullptr, &s); }, MPF::F_NULL_POINTER,
       "One or more of the pointers passed to GetSyncTime() are NULL."},
      {"no clock", [&] { bare->GetSyncTime(&s, &s); }, MPF::F_NOT_INITIALIZED,
       "No reference clock has been set on the SyncGroup."},
      {"no initial time", [&] { m_group->GetSyncTime(&s, &s); }, MPF::F_NOT_INITIALIZED,
       "The sync time has not been set to an initial value."},
      {"run", [&] { m_group->Run(1.0F); }, MPF::F_NOT_INITIALIZED,
       "The initial sync time must be set before calling Run."},
      {"null clock", [&] { m_group->SetSyncSource(nullptr); }, MPF::F_NULL_POINTER,
       "The reference clock pointer passed to the SyncGroup is NULL."},
      {"null add", [&] { m_group->AddPipeline(nullptr); }, MPF::F_NULL_POINTER,
       "The IPipeline pointer passed to SyncGroup::AddPipeline is NULL."},
      {"null remove", [&] { m_group->RemovePipeline(nullptr); }, MPF::F_NULL_POINTER,
       "The IPipeline pointer passed to SyncGroup::RemovePipeline is NULL."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const RK_BASE::RkException e = Raised(c.call);
    EXPECT_EQ(e.GetErrorId(), c.errorId);
    EXPECT_STREQ(e.GetMsg(), c.message);
  }
  // Without a clock updates are ignored.
  bare->SetInitialSyncTime(1, 0);
  bare->UpdateSyncTime(5, 0);

  // The text contains an address, so it is built at run time. The width of 8 is a minimum; a
  // 64-bit address prints up to 16 digits, which still fits the buffer.
  char expected[96];
  std::snprintf(expected, sizeof expected,
                "The reference clock has not been set on the SyncGroup (0x%08" PRIXPTR ").",
                reinterpret_cast<uintptr_t>(bare.RawPtr()));
  EXPECT_STREQ(Raised([&] { bare->GetSyncSource(); }).GetMsg(), expected);

  RkAutoRef<TestPipeline> stranger = Owned(new TestPipeline());
  std::snprintf(expected, sizeof expected, "Pipeline 0x%08" PRIXPTR " was not found in the SyncGroup.",
                reinterpret_cast<uintptr_t>(static_cast<MPF::IPipeline*>(stranger.RawPtr())));
  const RK_BASE::RkException e = Raised([&] { m_group->RemovePipeline(stranger.RawPtr()); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
  EXPECT_STREQ(e.GetMsg(), expected);
  // The refused pipeline was not sent a Stop or any other control call.
  EXPECT_TRUE(stranger->Calls().empty());
}

// While the group runs, adding, removing and changing the clock each raise F_WRONG_STATE, even
// when the clock is the one already set.
TEST_F(SyncGroupTest, MembershipAndTheClockChangeOnlyWhileNotRunning) {
  RkAutoRef<TestPipeline> member = Owned(new TestPipeline());
  RkAutoRef<TestPipeline> other = Owned(new TestPipeline());
  m_group->AddPipeline(member.RawPtr());
  m_group->SetInitialSyncTime(1, 0);
  m_group->Run(1.0F);
  EXPECT_EQ(Raised([&] { m_group->AddPipeline(other.RawPtr()); }).GetErrorId(), MPF::F_WRONG_STATE);
  EXPECT_EQ(Raised([&] { m_group->RemovePipeline(member.RawPtr()); }).GetErrorId(), MPF::F_WRONG_STATE);
  EXPECT_EQ(Raised([&] { m_group->SetSyncSource(m_clock.RawPtr()); }).GetErrorId(), MPF::F_WRONG_STATE);
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> members(m_group->GetPipelines(), 0);
  // The refused calls changed nothing: the first pipeline is still the one member.
  EXPECT_EQ(members->Count(), 1);
  m_group->Stop();
  // Works now that the group is stopped, which shows that the refusal came from the state and not
  // from the pipeline.
  m_group->RemovePipeline(member.RawPtr());
}

TEST_F(SyncGroupTest, MembersAreDrivenInOrderAndTheirSlavesJoinAndLeave) {
  RkAutoRef<TestPipeline> pipeline = Owned(new TestPipeline());
  RkAutoRef<TestSlave> slave = Owned(new TestSlave());
  RkAutoRef<TestClock> other = Owned(new TestClock());
  pipeline->Hold(static_cast<MPF_SDK::BaseObject*>(slave.RawPtr()));
  // Gives the pipeline a different clock first; otherwise the check after joining could not tell
  // whether the group had replaced it.
  pipeline->SetSyncSource(other.RawPtr());

  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> empty(m_group->GetPipelines(), 0);
  // A group without members returns an empty collection, not null.
  EXPECT_EQ(empty->Count(), 0);
  m_group->AddPipeline(pipeline.RawPtr());
  // The same pipeline may be added twice and then counts as two members.
  m_group->AddPipeline(pipeline.RawPtr());
  // The group's clock replaces the pipeline's own.
  EXPECT_EQ(pipeline->Clock(), static_cast<MPF::IReferenceClock*>(m_clock.RawPtr()));
  EXPECT_EQ(slave->Group(), static_cast<MPF::ISyncGroup*>(m_group.RawPtr()));

  m_group->SetInitialSyncTime(0, 0);
  m_group->Run(2.0F);
  m_group->Pause();
  m_group->Flush();
  EXPECT_EQ(m_group->GetState(), MPF::OBJSTATE_PAUSED);
  m_group->Stop();
  // Each call appears twice because the pipeline is two members, and both get one call before the
  // group passes on the next.
  const std::vector<std::string> expected = {"Run 2.0", "Run 2.0", "Pause", "Pause",
                                             "Flush",   "Flush",   "Stop",  "Stop"};
  EXPECT_EQ(pipeline->Calls(), expected);

  // Taken before the removal and still counting 2 after it: the collection is a copy of the
  // membership at the time of the call.
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> snapshot(m_group->GetPipelines(), 0);
  m_group->RemovePipeline(pipeline.RawPtr());
  EXPECT_EQ(snapshot->Count(), 2);
  // The first removal already makes the slave leave, although the pipeline is still a member once
  // more.
  EXPECT_EQ(slave->Group(), nullptr);
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> left(m_group->GetPipelines(), 0);
  EXPECT_EQ(left->Count(), 1);
  // One call removes one membership, so the second needs its own.
  m_group->RemovePipeline(pipeline.RawPtr());
}

// A group without a clock must not overwrite the pipeline's clock with null when it joins.
TEST_F(SyncGroupTest, APipelineKeepsItsClockWhenTheGroupHasNone) {
  RkAutoRef<MPF::SyncGroup> bare = Owned(new MPF::SyncGroup());
  RkAutoRef<TestPipeline> pipeline = Owned(new TestPipeline());
  pipeline->SetSyncSource(m_clock.RawPtr());
  bare->AddPipeline(pipeline.RawPtr());
  EXPECT_EQ(pipeline->Clock(), static_cast<MPF::IReferenceClock*>(m_clock.RawPtr()));
  bare->RemovePipeline(pipeline.RawPtr());
}

// Four threads read and update the time while this one switches between running and paused 200
// times. It checks that the seconds never go backwards for a reader, and gives a race or deadlock
// in the group a chance to show.
TEST_F(SyncGroupTest, SlavesReadTheTimeWhileTheGroupDrivesItsPipelines) {
  RkAutoRef<TestPipeline> pipeline = Owned(new TestPipeline());
  m_group->AddPipeline(pipeline.RawPtr());
  // Has to come before the threads start: GetSyncTime raises without an initial time, and an
  // exception leaving a thread function ends the process.
  m_group->SetInitialSyncTime(100, 0);
  std::atomic<bool> done{false};
  std::vector<std::thread> slaves;
  for (int i = 0; i < 4; ++i) {
    slaves.emplace_back([&] {
      unsigned last = 0;
      while (!done) {
        unsigned seconds = 0;
        unsigned microseconds = 0;
        m_group->GetSyncTime(&seconds, &microseconds);
        EXPECT_GE(seconds, last);
        last = seconds;
        // Feeds the reading straight back, so updates overlap with the Run and Pause calls of the
        // main thread.
        m_group->UpdateSyncTime(seconds, microseconds);
      }
    });
  }
  for (int i = 0; i < 200; ++i) {
    m_group->Run(1.0F);
    // 200 steps of 0.01 seconds make 2 seconds in all, so the readers see the seconds change while
    // they compare.
    Advance(0.01);
    m_group->Pause();
  }
  done = true;
  // The threads use done and the group by reference, so they must be joined before the test goes
  // on to take things down.
  for (std::thread& slave : slaves) slave.join();
  m_group->Stop();
  m_group->RemovePipeline(pipeline.RawPtr());
}

TEST(ObjectFactorySyncGroupTest, TheFactoryMakesSyncGroups) {
  MPF::ObjectFactory factory;
  // The factory returns a reference that the caller owns; the holder takes it over without adding
  // one, which the count at the end depends on.
  RkAutoRef<RK_BASE::IRkUnknown> object(factory.CreateObject(MPF::kClsIdSyncGroup), 0);
  ASSERT_TRUE(object);
  RkAutoRef<MPF::IObjectInfo> info;
  info.Query(object.RawPtr());
  EXPECT_EQ(info->GetName(), "MPF::SyncGroup");
  EXPECT_EQ(info->GetType().Subclass, MPF::OBJSUBCLS_SYNC_GROUP);
  EXPECT_EQ(FrameworkTest::RefCount(object.RawPtr()), 2);  // the holder's and the info's
}

}  // namespace
