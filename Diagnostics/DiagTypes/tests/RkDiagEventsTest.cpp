// RkDiagEventsTest.cpp: the configuration button, the driver-failure and data-loss events and the
// storage-full flag.
#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "System/IRkDiagThresholds.h"
#include "System/RkDiagConfigButton.h"
#include "System/RkDiagDataLoss.h"
#include "System/RkDiagDriverFailure.h"
#include "System/RkDiagFan.h"
#include "System/RkDiagStorageFull.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using diagtest::FaultText;
using diagtest::Loaded;
using diagtest::MsgOf;
using diagtest::Read;
using diagtest::Written;

TEST(CRkDiagConfigButtonTest, NewButtonIsClearedAndWritesBothStates) {
  Loaded<CRkDiagConfigButton> b;
  EXPECT_EQ(b->GetState(), 3);
  EXPECT_EQ(b->GetPrevState(), 3);
  EXPECT_EQ(Written(*b), (std::vector<std::string>{"objGuid=394af82c-2b05-4df8-b2a6-2caed9ad4fae",
                                                   "objId=20180", "current=3", "previous=3"}));
}

TEST(CRkDiagConfigButtonTest, StateMovesOnlyOnAChangeAndEveryStateIsAnAlarm) {
  Loaded<CRkDiagConfigButton> b;
  const struct {
    int set, cur, prev;
    const char* msg;
  } kSteps[] = {{1, 1, 3, "0x03007946"}, {1, 1, 3, "0x03007946"}, {2, 2, 1, "0x03007947"},
                {0, 0, 2, "0x03007945"}, {3, 3, 0, "0x03007948"}, {7, 7, 3, "0x00000000"}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.set);
    b->SetState(static_cast<RK_DIAG::BUTTON_STATE>(s.set));
    EXPECT_EQ(b->GetState(), s.cur);
    EXPECT_EQ(b->GetPrevState(), s.prev);
    EXPECT_EQ(MsgOf(*b), s.msg);
    EXPECT_EQ(b->InAlarm(), 1);
    EXPECT_EQ(b->DaInAlarm(), 1);
  }
}

TEST(CRkDiagConfigButtonTest, EveryUpdateIsReportedWithoutAClassCheck) {
  Loaded<CRkDiagConfigButton> stored, same;
  Loaded<CRkDiagFan> fan;
  EXPECT_EQ(stored->ReportNeeded(*same), 1);
  EXPECT_EQ(stored->ReportNeeded(*fan), 1);
}

TEST(CRkDiagConfigButtonTest, ReadingTakesKnownElementsInAnyOrderAndClearsOnAMalformedNumber) {
  const struct {
    const char* xml;
    int result, cur, prev;
  } kCases[] = {
      {"<r/>", 0, 3, 3},
      {"<r><previous>1</previous><x>9</x><current>2</current></r>", 1, 2, 1},
      {"<r><current>1</current><current>0</current></r>", 1, 0, 3},
      {"<r><current></current></r>", 1, 0, 3},
      {"<r><context>c</context><current>two</current></r>", 0, 3, 3},
      {"<r><previous>2147483648</previous></r>", 0, 3, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    Loaded<CRkDiagConfigButton> b;
    b->SetState(RK_DIAG::BUTTON_STATE_1);
    EXPECT_EQ(Read(*b, c.xml), c.result);
    EXPECT_EQ(b->GetState(), c.cur);
    EXPECT_EQ(b->GetPrevState(), c.prev);
    if (c.result == 0) {
      EXPECT_EQ(b->GetContext(), "");
    }
  }
}

TEST(CRkDiagConfigButtonTest, AssignFromAnotherClassThrowsAndLeavesItCleared) {
  Loaded<CRkDiagConfigButton> b;
  b->SetContext("panel");
  b->SetState(RK_DIAG::BUTTON_STATE_0);
  Loaded<CRkDiagFan> fan;
  EXPECT_EQ(FaultText([&] { b->Assign(*fan); }), "-7 0x23007532 System/MsgRkDiagnostics [" +
                                                     CRkDiagFan::Guid().ToStr() + "] [" +
                                                     CRkDiagConfigButton::Guid().ToStr() + "]");
  EXPECT_EQ(b->GetState(), 3);
  EXPECT_EQ(b->GetContext(), "");
  b->SetState(RK_DIAG::BUTTON_STATE_0);
  *b = *fan;  // swallowed
  EXPECT_EQ(b->GetState(), 3);

  Loaded<CRkDiagConfigButton> source;
  source->SetContext("panel");
  source->SetState(RK_DIAG::BUTTON_STATE_2);
  *b = *source;
  EXPECT_EQ(*b == *source, 1);
  CRkDiagConfigButton copy(*source);
  EXPECT_EQ(copy == *source, 1);
  EXPECT_EQ(copy.AddRef(0), 1);
}

TEST(CRkDiagConfigButtonTest, QueryInterfaceServesTheAlarmOnly) {
  Loaded<CRkDiagConfigButton> b;
  void* out = nullptr;
  ASSERT_EQ(b->QueryInterface(IRkDiagAlarm::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IRkDiagAlarm*>(b.get()));
  out = nullptr;
  ASSERT_EQ(b->QueryInterface(1140, &out), 1);
  EXPECT_EQ(out, static_cast<IRkDiagAlarm*>(b.get()));
  EXPECT_EQ(b->QueryInterface(1130, &out), -20);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(b->QueryInterface(IRkDiagAlarm::Guid(), nullptr), -9);
  // The empty GUID leaves the pointer as it was.
  out = b.get();
  EXPECT_EQ(b->QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(out, b.get());
  EXPECT_EQ(b->QueryInterface(IXMLSerializable::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(b.get()));
}

TEST(CRkDiagDriverFailureTest, NameDecidesTextAndElementAndEveryUpdateIsReported) {
  Loaded<CRkDiagDriverFailure> d;
  EXPECT_EQ(MsgOf(*d), "0x03007932");
  EXPECT_EQ(d->IsInstantaneous(), 1);
  d->SetName("nvidia");
  EXPECT_EQ(std::string(d->GetName()), "nvidia");
  EXPECT_EQ(MsgOf(*d), "0x1300794C [nvidia]");
  EXPECT_EQ(Written(*d), (std::vector<std::string>{"objGuid=94b6d2d3-c68e-4b13-974a-08f69f50cb67",
                                                   "objId=20150", "name=nvidia"}));
  Loaded<CRkDiagDriverFailure> same;
  same->SetName("nvidia");
  EXPECT_EQ(d->ReportNeeded(*same), 1);
  EXPECT_EQ(same->ReportNeeded(*d), 1);
  d->SetName(nullptr);
  EXPECT_EQ(std::string(d->GetName()), "");
  EXPECT_EQ(MsgOf(*d), "0x03007932");
  EXPECT_EQ(Written(*d),
            (std::vector<std::string>{"objGuid=94b6d2d3-c68e-4b13-974a-08f69f50cb67", "objId=20150"}));
  d->Clear();
  EXPECT_EQ(d->InAlarm(), 1);
  EXPECT_EQ(d->DaInAlarm(), 1);
}

TEST(CRkDiagDriverFailureTest, ReadingKeepsTheFirstNameAndCopiesCarryIt) {
  Loaded<CRkDiagDriverFailure> d;
  EXPECT_EQ(Read(*d, "<r><other/><name>first</name><name>second</name></r>"), 1);
  EXPECT_EQ(std::string(d->GetName()), "first");
  EXPECT_EQ(Read(*d, "<r/>"), 0);
  EXPECT_EQ(std::string(d->GetName()), "");

  Loaded<CRkDiagDriverFailure> source;
  source->SetContext("card");
  source->SetName("e1000");
  CRkDiagDriverFailure copy(*source);
  EXPECT_EQ(std::string(copy.GetName()), "e1000");
  EXPECT_EQ(copy.GetContext(), "card");
  d->Assign(*source);
  EXPECT_EQ(std::string(d->GetName()), "e1000");
}

TEST(CRkDiagDriverFailureTest, ANameThatCannotBeCopiedThrowsAndLeavesItEmpty) {
  Loaded<CRkDiagDriverFailure> d;
  d->SetName("old");
  const std::string longName(100, 'n');
  std::string fault;
  {
    diagtest::FailAllocation fail(1);
    fault = FaultText([&] { d->SetName(longName.c_str()); });
  }
  EXPECT_EQ(fault, "-5 0x03007546 System/MsgRkDiagnostics");
  EXPECT_EQ(std::string(d->GetName()), "");
}

TEST(CRkDiagDataLossTest, EventWithTheBaseFormAlone) {
  Loaded<CRkDiagDataLoss> d;
  EXPECT_EQ(MsgOf(*d), "0x03007918");
  EXPECT_EQ(d->InAlarm(), 1);
  EXPECT_EQ(d->DaInAlarm(), 1);
  Loaded<CRkDiagDataLoss> same;
  EXPECT_EQ(d->ReportNeeded(*same), 1);
  Loaded<CRkDiagFan> fan;
  EXPECT_EQ(FaultText([&] { d->ReportNeeded(*fan); }).substr(0, 14), "-7 0x23007532 ");
  d->SetContext("disk");
  EXPECT_EQ(Written(*d), (std::vector<std::string>{"objGuid=aa7d9d6d-fd03-4dc6-a033-cf2e0a8fec96",
                                                   "objId=20040", "context=disk"}));
  EXPECT_EQ(Read(*d, "<r><objGuid>aa7d9d6d-fd03-4dc6-a033-cf2e0a8fec96</objGuid></r>"), 1);
  EXPECT_EQ(Read(*d, "<r/>"), 0);
  void* out = nullptr;
  EXPECT_EQ(d->QueryInterface(1140, &out), 1);
  EXPECT_EQ(d->QueryInterface(IRkDiagThresholds::Guid(), &out), -20);
}

TEST(CRkDiagStorageFullTest, FlagIsStoredAsGivenAndWrittenByPresence) {
  Loaded<CRkDiagStorageFull> s;
  EXPECT_EQ(MsgOf(*s), "0x0100793F");
  EXPECT_EQ(Written(*s),
            (std::vector<std::string>{"objGuid=3df223ee-8041-4c1a-be77-2d140e5588aa", "objId=20190"}));
  s->SetInAlarm(5);
  EXPECT_EQ(s->InAlarm(), 5);
  EXPECT_EQ(s->DaInAlarm(), 5);
  EXPECT_EQ(MsgOf(*s), "0x0300793E");
  EXPECT_EQ(Written(*s), (std::vector<std::string>{"objGuid=3df223ee-8041-4c1a-be77-2d140e5588aa",
                                                   "objId=20190", "inAlarm="}));
  Loaded<CRkDiagStorageFull> back;
  EXPECT_EQ(diagtest::RoundTrip(*s, *back), 1);
  EXPECT_EQ(back->InAlarm(), 1);
  for (const char* xml : {"<r><inAlarm>0</inAlarm></r>", "<r><inAlarm>no</inAlarm><inAlarm/></r>"}) {
    SCOPED_TRACE(xml);
    EXPECT_EQ(Read(*back, xml), 1);
    EXPECT_EQ(back->InAlarm(), 1);
  }
  EXPECT_EQ(Read(*back, "<r><x/></r>"), 1);
  EXPECT_EQ(back->InAlarm(), 0);
}

TEST(CRkDiagStorageFullTest, ReportsChangesOfTheStoredFlag) {
  const struct {
    int stored, update, report;
  } kCases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {5, 1, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stored * 10 + c.update);
    Loaded<CRkDiagStorageFull> stored, update;
    stored->SetInAlarm(c.stored);
    update->SetInAlarm(c.update);
    EXPECT_EQ(stored->ReportNeeded(*update), c.report);
    EXPECT_EQ(*stored != *update, c.stored != c.update ? 1 : 0);
  }
  Loaded<CRkDiagStorageFull> stored, update;
  update->SetContext("other");
  EXPECT_EQ(stored->ReportNeeded(*update), 1);
}

}  // namespace
