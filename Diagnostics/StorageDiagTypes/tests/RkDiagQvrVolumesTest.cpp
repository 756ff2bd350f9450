// RkDiagQvrVolumesTest.cpp: the volumes by handle: ownership, stale handles, alarm, reports, text and XML
// form.
#include "DiagLoaded.h"
#include "DiagStoreSupport.h"
#include "DiagTestSupport.h"
#include "System/RkDiagQvrVolumes.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using diagtest::FaultText;
using diagtest::Loaded;
typedef std::vector<std::string> Lines;

const char kQvr[] = "QvrSys/MsgQvrSysTypes";

RK_DIAG::QVR_VOLUME_STATE S(int s) { return static_cast<RK_DIAG::QVR_VOLUME_STATE>(s); }

class RkDiagQvrVolumesTest : public zttest::LibMapFixture {};

TEST_F(RkDiagQvrVolumesTest, HandlesAreValidOnlyWhileTheirVolumeIsHeld) {
  Loaded<CRkDiagQvrVolumes> v;
  EXPECT_EQ(v->GetObjId(), 20230);
  EXPECT_EQ(diagtest::MsgOf(*v, kQvr), "0x01007538");
  void* h = v->Get("vol");
  // Get makes the volume on its first call and returns the same handle after that, so the count
  // stays 1.
  EXPECT_EQ(v->Get("vol"), h);
  EXPECT_EQ(v->GetCount(), 1u);
  EXPECT_EQ(v->GetState(h), 2);
  EXPECT_EQ(v->InAlarm(), 1);
  // The first state set fills the previous state as well: the call returns the starting 2, but
  // GetPrevState then gives 0.
  EXPECT_EQ(v->SetState(h, S(0)), 2);
  EXPECT_EQ(v->GetPrevState(h), 0);
  EXPECT_EQ(v->InAlarm(), 0);
  // The vector starts with its own address as a marker. GetHandles appends behind it, and "a"
  // comes before "vol" by id although it was added later, which puts h at index 2.
  std::vector<void*> handles{&handles};
  v->Get("a");
  v->GetHandles(handles);
  ASSERT_EQ(handles.size(), 3u);
  EXPECT_EQ(handles[0], &handles);
  EXPECT_EQ(handles[2], h);
  // A handle of another collection or of a deleted volume acts as null.
  Loaded<CRkDiagQvrVolumes> other;
  void* foreign = other->Get("vol");
  std::string id = "x";
  EXPECT_EQ(v->GetId(foreign, id), "");
  EXPECT_EQ(v->SetState(foreign, S(1)), 2);
  EXPECT_EQ(v->Delete(foreign), 0);
  // The volume in the other collection still reads 2, so the SetState and Delete calls made
  // through v did not reach it.
  EXPECT_EQ(other->GetState(foreign), 2);
  EXPECT_EQ(v->Delete(h), 1);
  // After the first Delete the handle points to nothing, so it has to be checked against the
  // volumes held before it is followed. The second call then returns 0 and GetState falls back to
  // 2.
  EXPECT_EQ(v->Delete(h), 0);
  EXPECT_EQ(v->GetState(h), 2);
  EXPECT_EQ(v->SetState(nullptr, S(1)), 2);
  EXPECT_EQ(v->Delete("nothing"), 0);
  EXPECT_EQ(v->Delete("a"), 1);
  // The fault names SetId of the volume, not Get of the collection, and the failed call leaves no
  // volume behind, as the count of 0 shows.
  EXPECT_EQ(FaultText([&] { v->Get(nullptr); }),
            "-7 0x23007530 System/MsgSystemGen [pId] [CRkDiagQvrVolume::SetId]");
  EXPECT_EQ(v->GetCount(), 0u);
}

TEST_F(RkDiagQvrVolumesTest, AlarmAndTextFollowTheTable) {
  // State 1 decides the text before 2: {1, 2} gives 0x03007539, while {0, 2} gives "none". States
  // 3 and -1 raise the alarm but keep the text of a collection without one.
  const struct {
    std::vector<int> states;
    int alarm;
    const char* msg;
  } kCases[] = {
      {{0}, 0, "0x01007538"}, {{1, 2}, 1, "0x03007539"}, {{0, 2}, 1, "none"},
      {{3}, 1, "0x01007538"}, {{-1}, 1, "0x01007538"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.states));
    Loaded<CRkDiagQvrVolumes> v;
    int n = 0;
    for (int s : c.states) v->SetState(v->Get(std::to_string(n++).c_str()), S(s));
    EXPECT_EQ(v->InAlarm(), c.alarm);
    EXPECT_EQ(diagtest::MsgOf(*v, kQvr), c.msg);
  }
  Loaded<CRkDiagQvrVolumes> v;
  // The collection is empty here, so the answer depends on the state passed in and not on the
  // volumes held.
  EXPECT_EQ(v->IsInAlarm(S(3)), 1);
}

TEST_F(RkDiagQvrVolumesTest, ReportDecisionAndStoreReports) {
  Loaded<CRkDiagQvrVolumes> mine;
  Loaded<CRkDiagQvrVolumes> theirs;
  mine->Get("never set");
  // A volume missing from the argument asks for a report even if its state was never set. A volume
  // new in the argument does so in state 1 but not in state 0.
  EXPECT_EQ(mine->ReportNeeded(*theirs), 1);
  theirs->Get("never set");
  EXPECT_EQ(mine->ReportNeeded(*theirs), 0);
  theirs->SetState(theirs->Get("new"), S(0));
  EXPECT_EQ(mine->ReportNeeded(*theirs), 0);
  theirs->SetState(theirs->Get("new"), S(1));
  EXPECT_EQ(mine->ReportNeeded(*theirs), 1);

  CZtAutoRef<CRkDiagStates> store = diagtest::NewStore();
  diagtest::RecordingReporter reporter(kQvr);
  store->RegCallback(&reporter);
  Loaded<CRkDiagQvrVolumes> v;
  v->SetContext("nvr");
  void* h = v->Get("v1");
  // A null report means that none is expected. The first check-in, in state 0, stays silent; after
  // that each change of state is reported with the context "nvr" in front.
  const struct {
    int state;
    const char* report;
  } kSteps[] = {{0, nullptr}, {1, "nvr: 0x03007539"}, {2, "nvr: none"}, {0, "nvr: 0x01007538"}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.state);
    v->SetState(h, S(s.state));
    diagtest::CheckIn(*store, *v);
    EXPECT_EQ(reporter.Take(), s.report != nullptr ? Lines{s.report} : Lines{});
  }
  // The store was given the address of a local that dies before it, so the callback is taken out
  // here.
  store->UnregCallback();
}

TEST_F(RkDiagQvrVolumesTest, XmlCarriesTheIdAsAChildAndTheFirstOfAnIdWins) {
  Loaded<CRkDiagQvrVolumes> v;
  v->Get("9");
  v->SetState(v->Get("10"), S(1));
  // Volume "9" was never set and is written with its id alone, which keeps that fact through a
  // round trip. Volume "10" was set once, so both its states are 1.
  EXPECT_EQ(v->ToStr("r"),
            "<r>\r\n<objGuid>dc5798f0-7139-4ac5-b25b-6a5bfb18f70b</objGuid>\r\n<entries>\r\n<entry>\r\n"
            "<id>10</id>\r\n<stateCur>1</stateCur>\r\n<statePrev>1</statePrev>\r\n</entry>\r\n<entry>\r\n"
            "<id>9</id>\r\n</entry>\r\n</entries>\r\n</r>\r\n");
  Loaded<CRkDiagQvrVolumes> back;
  ASSERT_EQ(diagtest::RoundTrip(*v, *back), 1);
  EXPECT_EQ(*back == *v, 1);
  Loaded<CRkDiagQvrVolumes> copy;
  copy->Assign(*v);
  EXPECT_EQ(*copy == *v, 1);
  // Unlike the entries of CRkDiagMvss, a repeated id is no error here: the second one is passed
  // over. A malformed number fails the read but keeps the volumes finished before it, so "a"
  // remains and "b" does not.
  const struct {
    const char* what;
    const char* entries;
    int result;
    unsigned int count;
    int state;
  } kCases[] = {
      {"first of an id wins",
       "<entry><id>a</id><stateCur>1</stateCur></entry><entry><id>a</id><stateCur>0</stateCur></entry>", 1, 1,
       1},
      {"letter keeps the volumes before",
       "<entry><id>a</id><stateCur>0</stateCur></entry><entry><id>b</id><statePrev>1q</statePrev></entry>", 0,
       1, 0},
      {"no id is the empty id", "<entry><stateCur>0</stateCur></entry>", 1, 1, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Loaded<CRkDiagQvrVolumes> r;
    EXPECT_EQ(
        diagtest::Read(*r, std::string("<r><context>c</context><entries>") + c.entries + "</entries></r>"),
        c.result);
    EXPECT_EQ(r->GetCount(), c.count);
    // The last case holds a volume with an empty id and no "a"; the expected 2 is what GetState
    // answers for a handle that is not held, not the 0 that was read.
    void* a = r->GetExisting("a");
    EXPECT_EQ(r->GetState(a), c.state);
  }
}

}  // namespace
