// RkDiagStatesTest.cpp: take-outs, put-backs and reports of the state store, fed with the real diagnostic
// classes through the loader.
#include "System/RkDiagStates.h"

#include "DiagLoaded.h"
#include "DiagStoreSupport.h"
#include "System/RkDiagFan.h"
#include "System/RkDiagFans.h"
#include "System/RkDiagHardDrives.h"
#include "System/RkDiagInputStreams.h"
#include "System/RkDiagObjIdToGuidMap.h"
#include "System/RkDiagPowerOutput12v.h"
#include "System/RkDiagPowerSupply.h"
#include "System/RkDiagShutdown.h"
#include "System/RkDiagTemperature.h"
#include "ZtTesting/LogCapture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using diagtest::CheckIn;
using diagtest::Listed;
using diagtest::Loaded;
using diagtest::NewStore;
using diagtest::RecordingReporter;

// Each string is one report, written as the context, the message code and its arguments, or one
// listed context. Comparing whole vectors therefore checks number and order as well as content.
typedef std::vector<std::string> Lines;

// Puts a fresh store and a recording reporter behind each test. The members are destroyed in
// reverse order, so the reporter goes before the store, which keeps only a bare pointer to it.
class RkDiagStatesTest : public zttest::LibMapFixture {
 protected:
  void SetUp() override {
    zttest::LibMapFixture::SetUp();
    store->RegCallback(&reporter);
  }
  // Must run before the members are destroyed, or the store would be left pointing at a dead
  // reporter. One test has already unregistered by then, so a second call has to be harmless.
  void TearDown() override { store->UnregCallback(); }

  CZtAutoRef<CRkDiagStates> store = NewStore();
  RecordingReporter reporter;
};

TEST_F(RkDiagStatesTest, StoreFedNothingListsNothing) {
  EXPECT_EQ(store->GetIter(), nullptr);
  for (int id = 20030; id <= 20220; id += 10) EXPECT_EQ(store->Exists(id, ""), 0) << id;
  CRkDiagStateCom com;
  EXPECT_EQ(store->GetForPeek(CRkDiagTemperature::Guid(), "cpu", com.m_core), 0);
  EXPECT_EQ(com.m_core.mode, 0);
  EXPECT_EQ(store->GetIter(), nullptr);  // a peek never creates
  EXPECT_EQ(reporter.Count(), 0u);
}

// The rows depend on each other: every check-in is judged against what the rows before it left in
// the store. Moving or dropping a row changes what the later ones should report.
TEST_F(RkDiagStatesTest, TemperatureChangesAreReportedAsItsRulesSay) {
  Loaded<CRkDiagTemperature> t;
  t->SetContext("cpu");
  t->SetRange(10, 60);
  t->SetWarningRange(5);
  const struct {
    int cur;
    int margin;
    const char* report;  // null: none
  } kSteps[] = {{20, 5, nullptr},
                {30, 5, nullptr},
                {58, 5, nullptr},  // a warning limit crossed alone
                {70, 5, "cpu: 0x2300791A [70] [60]"},
                {71, 5, nullptr},
                {30, 5, "cpu: 0x11007954 [30]"},
                {30, 6, "cpu: 0x11007954 [30]"}};
  // With the range 10 to 60, the reading 70 leaves it and is reported with the limit 60. 71 is
  // still outside and stays silent, and 30 is reported as the return. The last row keeps the
  // reading 30 and changes only the margin, from 5 to 6, which is enough for another report.
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.cur);
    t->SetWarningRange(s.margin);
    t->SetCur(s.cur);
    CheckIn(*store, *t);
    // Take also empties the recorder. The row for 71 relies on this, since it expects no lines
    // right after the report for 70.
    EXPECT_EQ(reporter.Take(), s.report != nullptr ? Lines{s.report} : Lines{});
  }
  EXPECT_EQ(store->Exists(20140, "cpu"), 1);
  EXPECT_EQ(store->Exists(CRkDiagTemperature::Guid(), "gpu"), 0);
}

TEST_F(RkDiagStatesTest, DriveFanPowerAndStreamChangesAreReportedAsTheirTablesSay) {
  Loaded<CRkDiagHardDrives> hd;
  hd->SetContext("disks");
  hd->SetState(0, RK_DIAG::HD_STATE_1);
  hd->SetState(1, RK_DIAG::HD_STATE_1);
  CheckIn(*store, *hd);
  EXPECT_EQ(reporter.Take(), Lines{});
  hd->SetState(0, RK_DIAG::HD_STATE_4);  // 1 to 4: not reported
  CheckIn(*store, *hd);
  EXPECT_EQ(reporter.Take(), Lines{});
  hd->SetState(0, RK_DIAG::HD_STATE_0);
  CheckIn(*store, *hd);
  EXPECT_EQ(reporter.Take(), Lines{"disks: 0x0300791D"});
  // The count is the only change since the last check-in, so it alone causes this report, although
  // the code is still that of drive 0.
  hd->SetCount(3);
  CheckIn(*store, *hd);
  EXPECT_EQ(reporter.Take(), Lines{"disks: 0x0300791D"});  // drive 0 outranks the new, unset one

  Loaded<CRkDiagFans> fans;
  fans->SetContext("fans");
  fans->SetState(0, RK_DIAG::FAN_STATE_0);
  // Nothing is taken between the two fan check-ins. The single line expected below thus also shows
  // that the first one was silent.
  CheckIn(*store, *fans);
  fans->SetState(0, RK_DIAG::FAN_STATE_1);
  CheckIn(*store, *fans);
  EXPECT_EQ(reporter.Take(), Lines{"fans: 0x0300794A"});

  Loaded<CRkDiagFan> fan;
  fan->SetContext("fan");
  CheckIn(*store, *fan);
  fan->SetInAlarm(1);
  CheckIn(*store, *fan);
  EXPECT_EQ(reporter.Take(), Lines{"fan: 0x03007921"});

  Loaded<CRkDiagPowerOutput12v> out;
  out->SetContext("12v");
  out->SetVolts(12);
  CheckIn(*store, *out);
  out->SetVolts(11);  // a reading alone
  CheckIn(*store, *out);
  EXPECT_EQ(reporter.Take(), Lines{});
  // The reading 11 was stored silently by the check-in before. The alarm is what triggers the
  // report, and the report then carries that reading as its argument.
  out->SetInAlarm(1);
  CheckIn(*store, *out);
  EXPECT_EQ(reporter.Take(), Lines{"12v: 0x13007927 [11]"});

  Loaded<CRkDiagPowerSupply> supply;
  supply->SetContext("psu");
  supply->SetInAlarm(1);
  CheckIn(*store, *supply);  // the first value is stored unreported
  // The end of the alarm is reported although its start was not. The stored state took the alarm
  // over at the first check-in, so going from 1 to 0 counts as a change.
  supply->SetInAlarm(0);
  CheckIn(*store, *supply);
  EXPECT_EQ(reporter.Take(), Lines{"psu: 0x01007928"});

  Loaded<CRkDiagInputStreams> streams;
  streams->SetContext("inputs");
  streams->SetState(streams->Get("cam", MEDIA::VIDEO), RK_DIAG::INPUT_STREAM_STATE_0);
  CheckIn(*store, *streams);
  streams->SetState(streams->GetExisting("cam", MEDIA::VIDEO), RK_DIAG::INPUT_STREAM_STATE_2);
  CheckIn(*store, *streams);
  EXPECT_EQ(reporter.Take(), Lines{});
  streams->SetState(streams->Get("mic", MEDIA::AUDIO), RK_DIAG::INPUT_STREAM_STATE_1);
  CheckIn(*store, *streams);
  EXPECT_EQ(reporter.Take(), Lines{"inputs: 0x0300792B"});
  // Removing a stream is a change worth a report too, even though the stream left, mic, has not
  // changed.
  streams->Delete("cam", MEDIA::VIDEO);
  CheckIn(*store, *streams);
  EXPECT_EQ(reporter.Take(), Lines{"inputs: 0x0300792B"});

  // Listed by class GUID: 1e8f..., 26f0..., 31e4..., 73b2..., 77fb..., 8dda...
  EXPECT_EQ(Listed(*store), (Lines{"12v", "psu", "fans", "inputs", "fan", "disks"}));
  EXPECT_FALSE(reporter.Overlapped());
}

TEST_F(RkDiagStatesTest, EveryShutdownIsReportedAndNoneIsStoredVisibly) {
  Loaded<CRkDiagShutdown> s;
  s->SetContext("device");
  s->SetMode(RK_DIAG::SHUTDOWN_MODE_2);
  // The second check-in is identical to the first and still has to be reported, whereas an
  // unchanged fan is silent. The state is instantaneous, so the store keeps a node for it but
  // hides that node from Exists, peeks and listings.
  CheckIn(*store, *s);
  CheckIn(*store, *s);
  EXPECT_EQ(reporter.Take(), (Lines{"device: 0x01007936", "device: 0x01007936"}));
  EXPECT_EQ(store->Exists(20070, "device"), 0);
  EXPECT_EQ(store->GetIter(), nullptr);
  CRkDiagStateCom com;
  EXPECT_EQ(store->GetForPeek(CRkDiagShutdown::Guid(), "device", com.m_core), 0);
  EXPECT_EQ(com.m_core.mode, 0);
  // The peek left the node free: a delete from this thread removes it.
  store->Delete(20070, "device");
}

TEST_F(RkDiagStatesTest, ReportsCarryTheNewStateThenTheStoredOneRollsForward) {
  Loaded<CRkDiagHardDrives> hd;
  hd->SetState(0, RK_DIAG::HD_STATE_1);
  CheckIn(*store, *hd);
  store->UnregCallback();  // OnReported runs without a reporter too
  hd->SetState(0, RK_DIAG::HD_STATE_2);
  CheckIn(*store, *hd);
  CRkDiagStateCom com;
  ASSERT_EQ(store->GetForPeek(CRkDiagHardDrives::Guid(), nullptr, com.m_core), 1);
  const IRkDiagHardDrives* peeked = static_cast<CRkDiagHardDrives*>(com.m_core.diag);
  EXPECT_EQ(peeked->DhdGetState(0), RK_DIAG::HD_STATE_2);
  // The previous state equals the current one only because the stored state got OnReported after
  // taking over HD_STATE_2. The count below stays 0, which shows that this step does not depend on
  // a reporter being registered.
  EXPECT_EQ(peeked->DhdGetPrevState(0), RK_DIAG::HD_STATE_2);
  store->PutBack(com.m_core);
  EXPECT_EQ(reporter.Count(), 0u);
}

TEST_F(RkDiagStatesTest, PeekedChangesVanishConfiguredChangesActSilently) {
  Loaded<CRkDiagFan> fan;
  fan->SetContext("f");
  CheckIn(*store, *fan);
  CRkDiagStateCom com;
  ASSERT_EQ(store->GetForPeek(CRkDiagFan::Guid(), "f", com.m_core), 1);
  EXPECT_EQ(com.m_core.mode, 3);
  // This writes to the node's working copy only. Putting back a peek drops the copy, so the next
  // peek starts from the stored state and reads 0 again.
  static_cast<CRkDiagFan*>(com.m_core.diag)->SetInAlarm(1);
  store->PutBack(com.m_core);
  EXPECT_EQ(com.m_core.mode, 0);
  store->PutBack(com.m_core);  // a second put-back does nothing
  ASSERT_EQ(store->GetForPeek(CRkDiagFan::Guid(), "f", com.m_core), 1);
  EXPECT_EQ(static_cast<CRkDiagFan*>(com.m_core.diag)->InAlarm(), 0);

  // A take-out first puts back what the core holds.
  store->GetForCfg(CRkDiagFan::Guid(), "f", com.m_core);
  EXPECT_EQ(com.m_core.mode, 1);
  // In configure mode the core points at the stored object itself, so the alarm is set at once and
  // the put-back has nothing to judge or report.
  static_cast<CRkDiagFan*>(com.m_core.diag)->SetInAlarm(1);
  store->PutBack(com.m_core);
  ASSERT_EQ(store->GetForPeek(CRkDiagFan::Guid(), "f", com.m_core), 1);
  EXPECT_EQ(static_cast<CRkDiagFan*>(com.m_core.diag)->InAlarm(), 1);
  store->PutBack(com.m_core);
  EXPECT_EQ(reporter.Count(), 0u);

  // An unchanged update copy reports nothing.
  store->GetForUpdate(CRkDiagFan::Guid(), "f", com.m_core);
  store->PutBack(com.m_core);
  EXPECT_EQ(reporter.Count(), 0u);
}

// Updates, peeks and the iteration share one working copy per node, and only a configure take-out
// gives the stored object. A pointer kept beyond its put-back therefore refers to an object that
// the next taker overwrites.
TEST_F(RkDiagStatesTest, EveryTakeOutHandsOutTheSameWorkingCopy) {
  CRkDiagStateCom com;
  store->GetForUpdate(CRkDiagTemperature::Guid(), "cpu", com.m_core);
  CRkDiagnostic* scratch = com.m_core.diag;
  store->GetForCfg(CRkDiagTemperature::Guid(), "cpu", com.m_core);
  CRkDiagnostic* current = com.m_core.diag;
  EXPECT_NE(current, scratch);
  EXPECT_EQ(current->GetContext(), "cpu");  // only the stored state gets it
  // No put-back is written between the take-outs. Each one first returns what the core still
  // holds, so the same node can change mode again and again.
  for (int round = 0; round < 3; ++round) {
    store->GetForUpdate(CRkDiagTemperature::Guid(), "cpu", com.m_core);
    EXPECT_EQ(com.m_core.diag, scratch);
    EXPECT_EQ(store->GetForPeek(CRkDiagTemperature::Guid(), "cpu", com.m_core), 1);
    EXPECT_EQ(com.m_core.diag, scratch);
    store->GetForCfg(CRkDiagTemperature::Guid(), "cpu", com.m_core);
    EXPECT_EQ(com.m_core.diag, current);
  }
  // The state has to go back before GetIter, which takes the map lock exclusive. The lock order
  // puts the map lock before any node lock.
  store->PutBack(com.m_core);
  CZtAutoRef<CRkDiagStatesIter> iter(store->GetIter(), 0);
  ASSERT_FALSE(iter.IsEmpty());
  EXPECT_EQ(iter->GetDiag(), scratch);
}

TEST_F(RkDiagStatesTest, ListingIsOrderedByClassThenContextAndGivesCopies) {
  // Checked in out of order on purpose, so that the sorted listing cannot come from insertion
  // order. With the temperature and the shutdown the store then has six nodes, of which five are
  // listed.
  for (const char* context : {"b", "ab", "abc", ""}) {
    Loaded<CRkDiagFan> fan;
    fan->SetContext(context);
    CheckIn(*store, *fan);
  }
  Loaded<CRkDiagTemperature> t;
  t->SetContext("z");
  CheckIn(*store, *t);
  Loaded<CRkDiagShutdown> s;
  CheckIn(*store, *s);
  // The temperature's GUID orders before the fan's; null and "" are one.
  EXPECT_EQ(Listed(*store), (Lines{"z", "", "ab", "abc", "b"}));
  EXPECT_EQ(store->Exists(CRkDiagFan::Guid(), nullptr), 1);

  CZtAutoRef<CRkDiagStatesIter> iter(store->GetIter(), 0);
  ASSERT_FALSE(iter.IsEmpty());
  static_cast<CRkDiagTemperature*>(iter->GetDiag())->SetCur(1000);  // a copy
  EXPECT_EQ(iter->Next(), 1);
  EXPECT_EQ(iter->GetDiag()->GetContext(), "");
  EXPECT_EQ(iter->First(), 1);
  EXPECT_EQ(iter->GetContext(), "z");
  // The 1000 set above went into the working copy. First copies the stored state afresh, so the
  // reading is 0 again.
  EXPECT_EQ(static_cast<CRkDiagTemperature*>(iter->GetDiag())->GetCur(), 0);
  while (iter->Next()) {
  }
  // Stepping on from the end must keep answering 0. The iterator has no current state now but
  // still holds the map lock.
  EXPECT_EQ(iter->Next(), 0);
  EXPECT_EQ(diagtest::FaultText([&] { iter->GetContext(); }), "-20 0x0300753C System/MsgRkDiagnostics");
  EXPECT_EQ(diagtest::FaultText([&] { iter->GetDiag(); }), "-20 0x0300753C System/MsgRkDiagnostics");
  iter->Clear();
  // Clear made the iterator forget its store, so First and Next answer 0 without touching the map,
  // and the destructor does not unlock a second time.
  EXPECT_EQ(iter->First(), 0);
  EXPECT_EQ(iter->Next(), 0);
}

TEST_F(RkDiagStatesTest, NodesOrderGuidsAsNumbersNotAsBytes) {
  // Equal up to the last eight bytes, read as one unsigned 64-bit number:
  // 0x0100... is the larger, though its first byte in memory is the smaller.
  CZtAutoRef<CRkDiagStateNode> low(new CRkDiagStateNode(), 0), high(new CRkDiagStateNode(), 0);
  // The keys are set directly instead of through Init, so no diagnostic class has to be loaded
  // just to compare two nodes.
  low->m_guid = CRkGuid(0x11111111u, 0x2222, 0x3333, 0x00000000000000FFull);
  high->m_guid = CRkGuid(0x11111111u, 0x2222, 0x3333, 0x0100000000000000ull);
  high->m_context = "a";
  EXPECT_TRUE(*low < *high);
  EXPECT_FALSE(*high < *low);
  low->m_guid = high->m_guid;
  low->m_context = "";
  EXPECT_TRUE(*low < *high);  // then the shorter context first
}

TEST_F(RkDiagStatesTest, IdsOutsideTheTableNeitherExistNorDelete) {
  Loaded<CRkDiagFan> fan;
  CheckIn(*store, *fan);
  // These are zero, a number between two table rows, one past the last row and the negative of the
  // fan's own id. The context matches the stored fan, so only the id can make the calls fail.
  for (int id : {0, 20055, 20230, -20050}) {
    EXPECT_EQ(store->Exists(id, ""), 0);
    store->Delete(id, "");
  }
  EXPECT_EQ(store->Exists(20050, nullptr), 1);
  store->Delete(20050, nullptr);
  EXPECT_EQ(store->Exists(20050, nullptr), 0);
}

TEST_F(RkDiagStatesTest, DeleteFromTheHoldingThreadDeletesNothing) {
  CRkDiagStateCom com;
  store->GetForUpdate(CRkDiagFan::Guid(), "held", com.m_core);
  // The core still points at the node. Removing it here would leave the later PutBack working on a
  // node that the store no longer owns.
  store->Delete(CRkDiagFan::Guid(), "held");
  EXPECT_EQ(store->Exists(CRkDiagFan::Guid(), "held"), 1);
  store->PutBack(com.m_core);
  store->Delete(CRkDiagFan::Guid(), "held");
  EXPECT_EQ(store->Exists(CRkDiagFan::Guid(), "held"), 0);
}

TEST_F(RkDiagStatesTest, ClassesWithoutALibraryFailTwiceWrappedAndLeaveNothing) {
  const CRkGuid unknown(0xABCDEF01u, 0x1234, 0x4321, 0x8765432187654321ull);
  for (const CRkGuid& guid : {unknown, CRkGuid()}) {
    SCOPED_TRACE(guid.ToStr());
    CRkDiagStateCom com;
    const zttest::Fault f = zttest::FaultFrom([&] { store->GetForUpdate(guid, "c", com.m_core); });
    EXPECT_EQ(diagtest::Describe(f), "-1 0x03007535 System/MsgRkDiagnostics");
    ASSERT_NE(f.cause, nullptr);
    // The arguments are the node's size and the class GUID. The size is computed, so a change to
    // the node's layout does not break the test.
    EXPECT_EQ(diagtest::Describe(*f.cause), "-1 0x23007533 System/MsgRkDiagnostics [" +
                                                std::to_string(sizeof(CRkDiagStateNode)) + "] [" +
                                                guid.ToStr() + "]");
    EXPECT_NE(f.cause->cause, nullptr);  // the loader's own failure
    EXPECT_EQ(com.m_core.mode, 0);
    EXPECT_EQ(com.m_core.node, nullptr);
  }
  // This has to run on another thread. The locks are owner-recursive, so the thread that left one
  // locked would get through and notice nothing.
  diagtest::OnOtherThreadWithin5s([&] { EXPECT_EQ(store->GetIter(), nullptr); },
                                  "map lock after failed lookups");
}

TEST_F(RkDiagStatesTest, ExhaustedMemoryFailsCleanlyAtEveryStep) {
  Loaded<CRkDiagTemperature> t;
  t->SetContext(std::string(64, 'c').c_str());  // beyond the short-string buffer
  t->SetRange(0, 1);
  int failures = 0;
  // Round nth makes the nth allocation fail, so each round gets one step further than the last.
  // The loop ends at the first round in which no allocation failed.
  for (std::size_t nth = 1; nth < 200; ++nth) {
    CRkDiagStateCom com;
    bool hit = false;
    try {
      // Lives inside the try block, so unwinding ends the injected failure before the handler and
      // the check on the other thread need memory.
      diagtest::FailAllocation fail(nth);
      store->GetForUpdate(t->ObjGuid(), t->GetContext().c_str(), com.m_core);
      if (com.m_core.mode != 0) com.m_core.diag->Assign(*t);
      store->PutBack(com.m_core);
      hit = fail.Hit();
    } catch (const CRkException& e) {
      ++failures;
      hit = true;
      EXPECT_LT(e.GetEResult(), 0);
    }
    // Whatever failed, no lock stays held: another thread gets through.
    diagtest::OnOtherThreadWithin5s([&] { store->Exists(20140, "x"); }, "locks after a failed allocation");
    if (!hit) break;
  }
  // Guards against a loop that stops at once because no failure was injected, which would
  // otherwise pass without testing anything.
  EXPECT_GT(failures, 3);
  CheckIn(*store, *t);
  EXPECT_EQ(Listed(*store), Lines{t->GetContext()});
}

TEST_F(RkDiagStatesTest, CoreOfAnotherStoreGoesBackToItsOwnStore) {
  CZtAutoRef<CRkDiagStates> other = NewStore();
  CRkDiagStateCom com;
  other->GetForUpdate(CRkDiagFan::Guid(), "x", com.m_core);
  static_cast<CRkDiagFan*>(com.m_core.diag)->SetInAlarm(1);
  // The core names its own store, and the put-back has to follow that, because the node's lock
  // handle has a meaning only in the farm that lent it.
  store->PutBack(com.m_core);  // handed to `other`, whose farm lent the lock
  EXPECT_EQ(com.m_core.mode, 0);
  EXPECT_EQ(store->Exists(CRkDiagFan::Guid(), "x"), 0);
  diagtest::OnOtherThreadWithin5s(
      [&] {
        CRkDiagStateCom peek;
        ASSERT_EQ(other->GetForPeek(CRkDiagFan::Guid(), "x", peek.m_core), 1);
        EXPECT_EQ(static_cast<CRkDiagFan*>(peek.m_core.diag)->InAlarm(), 1);
      },
      "the other store's node");
}

// Users of the store alone find the id table in it: its own copy, not one it
// would reach through libDiagBase, and with libDiagBase's rows.
TEST(RkDiagStatesExportTest, StoreExportsTheIdTableOfTheDiagnosticsBase) {
  typedef CRkGuid (*Map)(int);
  // dlsym needs the name as the Itanium C++ ABI encodes it: 20 is the length of the function's
  // name and the final i stands for its int parameter.
  const char* const kSymbol = "_Z20RkDiagObjIdToGuidMapi";
  // RTLD_NOLOAD gives a handle only when the library is already in the process, so the test looks
  // at the copies in use. Each handle adds a reference, which dlclose gives back without unloading
  // the library.
  void* store = dlopen("libDiagStateStore.so", RTLD_LAZY | RTLD_NOLOAD);
  void* base = dlopen("libDiagBase.so", RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(store, nullptr);
  ASSERT_NE(base, nullptr);
  void* storeCopy = dlsym(store, kSymbol);
  void* baseCopy = dlsym(base, kSymbol);
  dlclose(store);
  dlclose(base);
  ASSERT_NE(storeCopy, nullptr);
  ASSERT_NE(baseCopy, nullptr);
  Dl_info where{};
  // A look-up through a handle also searches the library's dependencies, so finding the symbol
  // does not prove whose it is. dladdr tells which library the address belongs to.
  ASSERT_NE(dladdr(storeCopy, &where), 0);
  EXPECT_NE(std::string(where.dli_fname).find("libDiagStateStore.so"), std::string::npos) << where.dli_fname;
  const Map fromStore = reinterpret_cast<Map>(storeCopy);
  const Map fromBase = reinterpret_cast<Map>(baseCopy);
  for (int id = 20020; id <= 20230; ++id) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(fromStore(id).IsEqual(fromBase(id)));
  }
  // Two tables that are both empty would pass the comparison above, so the first and last rows
  // must also hold a GUID.
  EXPECT_FALSE(fromStore(20030).IsEmpty());
  EXPECT_FALSE(fromStore(20220).IsEmpty());
}

}  // namespace
