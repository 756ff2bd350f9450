// RkDiagHardDrivesTest.cpp: the drive and fan lists (their tables, transitions, texts, XML) and the
// single fan.
#include "System/RkDiagHardDrives.h"

#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "System/RkDiagFan.h"
#include "System/RkDiagFans.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using diagtest::Loaded;
using diagtest::MsgOf;
using diagtest::Written;

// What the state store does at a check-in: the stored state judges the
// update, takes it, and is told when it was reported.
template <class T>
int CheckIn(T& stored, T& update) {
  const int needed = stored.ReportNeeded(update);
  stored.Assign(update);
  if (needed) stored.OnReported();
  return needed;
}

// Sets element 0 of `list` to the state pair (cur, prev) that a change from
// `prev` to `cur` leaves; a prev of `unset` with cur `unset` stays unset.
template <class T, class E>
void SetPair(T& list, E prev, E cur) {
  list.SetState(0, prev);
  if (cur != prev) list.SetState(0, cur);
}

// The published tables: row = state changed from, column = state changed to.
const char* const kDriveReports[] = {"0111111", "1011011", "1101111", "1110011",
                                     "1010011", "1111101", "1111111"};
const char* const kDriveAlarms = "1010001";
const char* const kFanReports[] = {"011", "101", "110"};
const char* const kFanAlarms = "011";

TEST(CRkDiagHardDrivesTest, ReportAndAlarmTablesAreThePublishedOnes) {
  for (int from = 0; from < 7; ++from) {
    for (int to = 0; to < 7; ++to) {
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
      Loaded<CRkDiagHardDrives> stored, update;
      // A stored drive in 6 that is not unset: it held another state first.
      SetPair(*stored, from == 6 ? RK_DIAG::HD_STATE_0 : RK_DIAG::HD_STATE(from), RK_DIAG::HD_STATE(from));
      update->Assign(*stored);
      update->SetState(0, RK_DIAG::HD_STATE(to));
      EXPECT_EQ(stored->ReportNeeded(*update), kDriveReports[from][to] - '0');
    }
    EXPECT_EQ(Loaded<CRkDiagHardDrives>()->HdInAlarm(RK_DIAG::HD_STATE(from)), kDriveAlarms[from] - '0');
  }
}

TEST(CRkDiagHardDrivesTest, FanTablesAreThePublishedOnes) {
  for (int from = 0; from < 3; ++from) {
    for (int to = 0; to < 3; ++to) {
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
      Loaded<CRkDiagFans> stored, update;
      SetPair(*stored, from == 2 ? RK_DIAG::FAN_STATE_0 : RK_DIAG::FAN_STATE(from), RK_DIAG::FAN_STATE(from));
      update->Assign(*stored);
      update->SetState(0, RK_DIAG::FAN_STATE(to));
      EXPECT_EQ(stored->ReportNeeded(*update), kFanReports[from][to] - '0');
    }
    Loaded<CRkDiagFans> one;
    one->SetState(0, RK_DIAG::FAN_STATE(from));
    EXPECT_EQ(one->InAlarm(), kFanAlarms[from] - '0');
    EXPECT_EQ(one->FanInAlarm(RK_DIAG::FAN_STATE(from)), kFanAlarms[from] - '0');
  }
}

TEST(CRkDiagHardDrivesTest, GrowingByIndexAndReadingPastTheEnd) {
  Loaded<CRkDiagHardDrives> hd;
  hd->SetCount(2);
  EXPECT_EQ(hd->GetState(5), RK_DIAG::HD_STATE_UNSET);
  EXPECT_EQ(hd->GetPrevState(5), RK_DIAG::HD_STATE_UNSET);
  EXPECT_EQ(hd->GetCount(), 2u);
  EXPECT_EQ(hd->SetState(5, RK_DIAG::HD_STATE_1), RK_DIAG::HD_STATE_UNSET);
  EXPECT_EQ(hd->GetCount(), 6u);
  for (unsigned int i = 2; i < 5; ++i) {
    EXPECT_EQ(hd->GetState(i), RK_DIAG::HD_STATE_UNSET);
    EXPECT_EQ(hd->GetPrevState(i), RK_DIAG::HD_STATE_UNSET);
  }
  EXPECT_EQ(hd->GetState(5), RK_DIAG::HD_STATE_1);
  EXPECT_EQ(hd->GetPrevState(5), RK_DIAG::HD_STATE_1);
  EXPECT_EQ(hd->SetState(5, RK_DIAG::HD_STATE_3), RK_DIAG::HD_STATE_1);
  EXPECT_EQ(hd->DhdGetState(5), RK_DIAG::HD_STATE_3);
  EXPECT_EQ(hd->DhdGetPrevState(5), RK_DIAG::HD_STATE_1);
  EXPECT_EQ(hd->DhdGetCount(), 6u);
  // Just past the end reads as unset, not as the state left behind there.
  hd->SetState(2, RK_DIAG::HD_STATE_4);
  hd->SetCount(2);
  EXPECT_EQ(hd->GetState(2), RK_DIAG::HD_STATE_UNSET);
  EXPECT_EQ(hd->GetPrevState(2), RK_DIAG::HD_STATE_UNSET);
  hd->SetCount(1);
  EXPECT_EQ(hd->GetCount(), 1u);
  // The last index would need one element more than a count can hold.
  EXPECT_EQ(diagtest::FaultText([&] { hd->SetState(UINT_MAX, RK_DIAG::HD_STATE_0); }),
            "-5 0x13007537 System/MsgRkDiagnostics [4294967296]");
  EXPECT_EQ(hd->GetCount(), 1u);
}

TEST(CRkDiagHardDrivesTest, PreviousStateKeepsTheLastReportedOne) {
  Loaded<CRkDiagHardDrives> stored, update;
  stored->SetState(0, RK_DIAG::HD_STATE_1);
  update->Assign(*stored);
  update->SetState(0, RK_DIAG::HD_STATE_4);
  EXPECT_EQ(CheckIn(*stored, *update), 0);  // 1 to 4 is not reported
  EXPECT_EQ(stored->GetState(0), RK_DIAG::HD_STATE_4);
  EXPECT_EQ(stored->GetPrevState(0), RK_DIAG::HD_STATE_1);
  update->Assign(*stored);
  update->SetState(0, RK_DIAG::HD_STATE_0);
  EXPECT_EQ(CheckIn(*stored, *update), 1);
  // Reported: the stored drive rolled forward.
  EXPECT_EQ(stored->GetState(0), RK_DIAG::HD_STATE_0);
  EXPECT_EQ(stored->GetPrevState(0), RK_DIAG::HD_STATE_0);
}

TEST(CRkDiagHardDrivesTest, UnsetDrivesNeverReportButCountChangesDo) {
  Loaded<CRkDiagHardDrives> stored, update;
  stored->SetCount(2);
  EXPECT_EQ(stored->InAlarm(), 1);  // unset drives are alarms
  update->SetState(0, RK_DIAG::HD_STATE_0);
  update->SetState(1, RK_DIAG::HD_STATE_0);
  EXPECT_EQ(stored->ReportNeeded(*update), 0);
  update->SetCount(3);
  EXPECT_EQ(stored->ReportNeeded(*update), 1);

  // A set drive going back to 6 is reported once, then is unset again.
  Loaded<CRkDiagHardDrives> disk, change;
  disk->SetState(0, RK_DIAG::HD_STATE_1);
  change->Assign(*disk);
  change->SetState(0, RK_DIAG::HD_STATE_UNSET);
  EXPECT_EQ(CheckIn(*disk, *change), 1);
  EXPECT_EQ(disk->GetPrevState(0), RK_DIAG::HD_STATE_UNSET);
  change->Assign(*disk);
  change->SetState(0, RK_DIAG::HD_STATE_0);
  EXPECT_EQ(CheckIn(*disk, *change), 0);
}

TEST(CRkDiagHardDrivesTest, StatesOutsideTheEnumerationAreAlarmsAndChanges) {
  const RK_DIAG::HD_STATE kStray = static_cast<RK_DIAG::HD_STATE>(9);
  const RK_DIAG::HD_STATE kNegative = static_cast<RK_DIAG::HD_STATE>(-1);
  Loaded<CRkDiagHardDrives> hd;
  EXPECT_EQ(hd->HdInAlarm(kStray), 1);
  EXPECT_EQ(hd->HdInAlarm(kNegative), 1);
  const struct {
    RK_DIAG::HD_STATE from, to;
    int report;
  } kCases[] = {{RK_DIAG::HD_STATE_1, kStray, 1},
                {kStray, RK_DIAG::HD_STATE_1, 1},
                {kStray, kStray, 0},
                {kNegative, kStray, 1},
                {RK_DIAG::HD_STATE_4, kNegative, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    Loaded<CRkDiagHardDrives> stored, update;
    stored->SetState(0, c.from);
    update->Assign(*stored);
    update->SetState(0, c.to);
    EXPECT_EQ(stored->ReportNeeded(*update), c.report);
  }
  hd->SetState(0, RK_DIAG::HD_STATE_1);
  hd->SetState(1, kStray);
  EXPECT_EQ(hd->InAlarm(), 1);
  EXPECT_EQ(MsgOf(*hd), "0x0100791C");  // the text passes over it
}

TEST(CRkDiagHardDrivesTest, MessagesFollowThePriorities) {
  const struct {
    std::vector<int> states;
    const char* msg;
  } kCases[] = {{{0, 2}, "0x0300791E"},
                {{1, 6}, "0x0300791F"},
                {{0, 6}, "0x0300791D"},
                {{1, 3, 4, 5}, "0x0100791C"},
                {{}, "0x0100791C"}};
  for (const auto& c : kCases) {
    Loaded<CRkDiagHardDrives> hd;
    for (unsigned int i = 0; i < c.states.size(); ++i) hd->SetState(i, RK_DIAG::HD_STATE(c.states[i]));
    EXPECT_EQ(MsgOf(*hd), c.msg);
  }
  const struct {
    std::vector<int> states;
    int alarm;
    const char* msg;
  } kFans[] = {
      {{0, 0}, 0, "0x01007949"}, {{0, 2}, 1, "0x0300794B"}, {{2, 1}, 1, "0x0300794A"}, {{}, 0, "0x01007949"}};
  for (const auto& c : kFans) {
    Loaded<CRkDiagFans> fans;
    for (unsigned int i = 0; i < c.states.size(); ++i) fans->SetState(i, RK_DIAG::FAN_STATE(c.states[i]));
    EXPECT_EQ(fans->InAlarm(), c.alarm);
    EXPECT_EQ(MsgOf(*fans), c.msg);
  }
}

TEST(CRkDiagHardDrivesTest, XmlListsTheDrivesAndReadsEveryStatesElement) {
  Loaded<CRkDiagHardDrives> hd;
  EXPECT_EQ(Written(*hd),
            (std::vector<std::string>{"objGuid=8dda89bd-3c2c-4a35-aad4-1256cb5e1d27", "objId=20060"}));
  Loaded<CRkDiagHardDrives> empty;
  EXPECT_EQ(diagtest::RoundTrip(*hd, *empty), 1);
  EXPECT_EQ(empty->GetCount(), 0u);

  hd->SetState(0, RK_DIAG::HD_STATE_1);
  hd->SetState(0, RK_DIAG::HD_STATE_4);
  hd->SetCount(2);
  EXPECT_EQ(Written(*hd), (std::vector<std::string>{"objGuid=8dda89bd-3c2c-4a35-aad4-1256cb5e1d27",
                                                    "objId=20060", "states", "  state", "    cur=4",
                                                    "    prev=1", "  state", "    cur=6", "    prev=6"}));
  Loaded<CRkDiagHardDrives> back;
  EXPECT_EQ(diagtest::RoundTrip(*hd, *back), 1);
  EXPECT_EQ(*back == *hd, 1);

  // Every "states" adds its drives; a missing number stays unset.
  Loaded<CRkDiagHardDrives> read;
  EXPECT_EQ(diagtest::Read(*read,
                           "<r><states><state><prev>3</prev></state></states><x/>"
                           "<states><bogus/><state><cur>0</cur></state></states></r>"),
            1);
  ASSERT_EQ(read->GetCount(), 2u);
  EXPECT_EQ(read->GetState(0), RK_DIAG::HD_STATE_UNSET);
  EXPECT_EQ(read->GetPrevState(0), RK_DIAG::HD_STATE_3);
  EXPECT_EQ(read->GetState(1), RK_DIAG::HD_STATE_0);
  EXPECT_EQ(read->GetPrevState(1), RK_DIAG::HD_STATE_UNSET);
}

TEST(CRkDiagHardDrivesTest, ListsThatCannotGrowThrowAndStayAsTheyWere) {
  Loaded<CRkDiagHardDrives> hd;
  hd->SetCount(3);
  {
    diagtest::FailAllocation fail(1);
    EXPECT_EQ(diagtest::FaultText([&] { hd->SetCount(1000); }),
              "-5 0x13007537 System/MsgRkDiagnostics [1000]");
    EXPECT_TRUE(fail.Hit());
  }
  EXPECT_EQ(hd->GetCount(), 3u);
  Loaded<CRkDiagFans> fans, target;
  fans->SetCount(5);
  {
    diagtest::FailAllocation fail(1);
    EXPECT_EQ(diagtest::FaultText([&] { target->Assign(*fans); }),
              "-5 0x13007545 System/MsgRkDiagnostics [5]");
    EXPECT_TRUE(fail.Hit());
  }
  EXPECT_EQ(target->GetCount(), 0u);
  {
    diagtest::FailAllocation fail(1);
    EXPECT_EQ(diagtest::FaultText([&] { fans->SetState(9, RK_DIAG::FAN_STATE_0); }),
              "-5 0x13007545 System/MsgRkDiagnostics [10]");
  }
  EXPECT_EQ(fans->GetCount(), 5u);
}

TEST(CRkDiagHardDrivesTest, FacesOfTheLists) {
  Loaded<CRkDiagHardDrives> hd;
  Loaded<CRkDiagFans> fans;
  void* out = nullptr;
  EXPECT_EQ(hd->QueryInterface(IRkDiagHardDrives::Guid(), nullptr), -9);
  ASSERT_EQ(hd->QueryInterface(1150, &out), 1);
  EXPECT_EQ(static_cast<IRkDiagHardDrives*>(out)->DhdGetCount(), 0u);
  ASSERT_EQ(hd->QueryInterface(1140, &out), 1);
  EXPECT_EQ(static_cast<IRkDiagAlarm*>(out)->DaInAlarm(), 0);
  EXPECT_EQ(hd->QueryInterface(IRkDiagFans::Guid(), &out), -20);
  fans->SetState(1, RK_DIAG::FAN_STATE_1);
  ASSERT_EQ(fans->QueryInterface(1180, &out), 1);
  EXPECT_EQ(static_cast<IRkDiagFans*>(out)->DFanGetState(1), RK_DIAG::FAN_STATE_1);
  EXPECT_EQ(static_cast<IRkDiagFans*>(out)->DFanGetState(0), RK_DIAG::FAN_STATE_UNSET);
  EXPECT_EQ(static_cast<IRkDiagFans*>(out)->DFanGetCount(), 2u);
  EXPECT_EQ(fans->QueryInterface(IRkDiagHardDrives::Guid(), &out), -20);
}

TEST(CRkDiagFanTest, FlagTextReportAndXml) {
  Loaded<CRkDiagFan> fan;
  EXPECT_EQ(Written(*fan),
            (std::vector<std::string>{"objGuid=77fbdaa2-740a-42dc-bf53-e0401038853f", "objId=20050"}));
  EXPECT_EQ(MsgOf(*fan), "0x01007920");
  Loaded<CRkDiagFan> alarm;
  alarm->SetInAlarm(1);
  EXPECT_EQ(Written(*alarm).back(), "inAlarm=");
  EXPECT_EQ(MsgOf(*alarm), "0x03007921");
  EXPECT_EQ(fan->ReportNeeded(*alarm), 1);
  EXPECT_EQ(alarm->ReportNeeded(*fan), 1);
  Loaded<CRkDiagFan> same;
  EXPECT_EQ(fan->ReportNeeded(*same), 0);
  // Presence sets the flag to 1 whatever the element holds.
  Loaded<CRkDiagFan> read;
  EXPECT_EQ(diagtest::Read(*read, "<r><inAlarm>0</inAlarm></r>"), 1);
  EXPECT_EQ(read->InAlarm(), 1);
  EXPECT_EQ(diagtest::Read(*read, "<r><context>x</context></r>"), 1);
  EXPECT_EQ(read->InAlarm(), 0);
  void* out = nullptr;
  ASSERT_EQ(alarm->QueryInterface(IRkDiagAlarm::Guid(), &out), 1);
  EXPECT_EQ(static_cast<IRkDiagAlarm*>(out)->DaInAlarm(), 1);
}

}  // namespace
