// RkDiagTemperatureTest.cpp: range, warning band, alarm, report rules, thresholds and XML of the
// temperature.
#include "System/RkDiagTemperature.h"

#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "System/IRkDiagFans.h"
#include "System/RkDiagFan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using diagtest::Loaded;
using diagtest::MsgOf;
using diagtest::Written;

const std::string kGuid = "objGuid=7448f68a-de77-4ea9-b000-65b63bf54bd5";

TEST(CRkDiagTemperatureTest, FreshSensorHasNoReadingNoAlarmAndNoText) {
  Loaded<CRkDiagTemperature> t;
  EXPECT_EQ(t->GetObjId(), 20140);
  EXPECT_EQ(t->InAlarm(), 0);
  EXPECT_EQ(MsgOf(*t), "none");
  // The 7.0 is a marker: DthGet must overwrite it with 0 even when it answers that no reading
  // exists.
  double value = 7.0;
  EXPECT_EQ(t->DthGet(CRkDiagTemperature::CUR, &value), 0);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(t->DthGet(CRkDiagTemperature::CUR, nullptr), 0);
  // An absent value has no element at all, so an unset sensor writes its identity and nothing
  // else.
  EXPECT_EQ(Written(*t), (std::vector<std::string>{kGuid, "objId=20140"}));
}

TEST(CRkDiagTemperatureTest, AlarmAndTextFollowTheRangeStrictlyThenTheWarningBand) {
  Loaded<CRkDiagTemperature> t;
  t->SetRange(10, 60);
  t->SetWarningRange(5);
  // The margin moves both limits inwards: 10 + 5 = 15 and 60 - 5 = 55.
  EXPECT_EQ(t->GetMinWarning(), 15);
  EXPECT_EQ(t->GetMaxWarning(), 55);
  EXPECT_EQ(t->IsWarningRangeSet(), 1);
  // Both comparisons are strict. 10 and 60 sit on the range limits and raise no alarm, while 9 and
  // 61 do; 15 and 55 sit on the warning limits and still read as normal, while 14 is a warning.
  // The second bracket of a text is the limit that was passed: [14] [15] for the lower warning,
  // [61] [60] for the upper alarm.
  const struct {
    int cur;
    int alarm;
    const char* msg;
  } kCases[] = {
      {9, 1, "0x23007919 [9] [10]"},   {10, 0, "0x21007957 [10] [15]"},   {14, 0, "0x21007957 [14] [15]"},
      {15, 0, "0x11007954 [15]"},      {55, 0, "0x11007954 [55]"},        {60, 0, "0x21007958 [60] [55]"},
      {61, 1, "0x2300791A [61] [60]"}, {-40, 1, "0x23007919 [-40] [10]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.cur);
    // One object takes all the readings in turn, so alarm and text must follow the latest reading
    // alone; the last step goes straight from above the maximum to below the minimum.
    t->SetCur(c.cur);
    EXPECT_EQ(t->InAlarm(), c.alarm);
    EXPECT_EQ(t->DaInAlarm(), c.alarm);
    EXPECT_EQ(MsgOf(*t), c.msg);
  }
  // Without a range the reading alone is never an alarm.
  Loaded<CRkDiagTemperature> bare;
  bare->SetCur(1000);
  EXPECT_EQ(bare->InAlarm(), 0);
  EXPECT_EQ(MsgOf(*bare), "0x11007954 [1000]");
}

TEST(CRkDiagTemperatureTest, WarningRangeWithoutLimitsStillMarksBothWarnings) {
  Loaded<CRkDiagTemperature> t;
  // SetRange is not called here, so the margin has no limits to start from. The warning limit then
  // counts as present with the value 0, and only the result of DthGet tells a present 0 from an
  // absent one.
  t->SetWarningRange(5);
  EXPECT_EQ(t->IsWarningRangeSet(), 1);
  double value = 1.0;
  EXPECT_EQ(t->DthGet(CRkDiagTemperature::MAX_WARNING, &value), 1);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(t->DthGet(CRkDiagTemperature::MIN, &value), 0);
}

TEST(CRkDiagTemperatureTest, ThresholdsAnswerSingleBitsOnly) {
  Loaded<CRkDiagTemperature> t;
  t->SetRange(10, 60);
  t->SetWarningRange(5);
  t->SetCur(33);
  // Each value has one bit: 1 minimum, 2 reading, 4 maximum, 8 upper warning (60 - 5), 16 lower
  // warning (10 + 5). When a value is asked for, a combination such as 3, an unknown bit such as
  // 32 and an index of 0 all give result 0 and value 0.
  const struct {
    unsigned int which;
    int result;
    double value;
  } kCases[] = {{1, 1, 10},  {2, 1, 33}, {4, 1, 60}, {8, 1, 55},
                {16, 1, 15}, {3, 0, 0},  {32, 0, 0}, {0, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.which);
    // Starting from -1 on each pass shows that the refused indexes write 0 and do not leave the
    // output alone.
    double value = -1;
    EXPECT_EQ(t->DthGet(c.which, &value), c.result);
    EXPECT_EQ(value, c.value);
  }
  // A null pointer asks for presence: a composite index sharing a bit is present.
  EXPECT_EQ(t->DthGet(3, nullptr), 1);
  EXPECT_EQ(t->DthGet(32, nullptr), 0);
  Loaded<CRkDiagTemperature> onlyMin;
  onlyMin->SetRange(1, 2);
  EXPECT_EQ(onlyMin->DthGet(1, nullptr), 1);
  double value = -1;
  // Bit 1 of the index 3 is present here, but a composite index cannot name one value, so it is
  // refused as soon as a value is wanted.
  EXPECT_EQ(onlyMin->DthGet(3, &value), 0);
  EXPECT_EQ(value, 0.0);
}

// A temperature as a test sets it: a range (or none), a warning margin (or
// none) and a reading (or none).
struct Setting {
  // When this is false, min and max are ignored.
  bool range;
  int min, max;
  int margin;  // -1: no warning band
  int cur;     // kNoReading: none
};
// This marks a missing reading, so no case can use -1000 as a real temperature.
const int kNoReading = -1000;

// Calls only the setters whose values are given, which leaves the other values absent and not
// merely zero. The range goes in before the margin, because the warning limits are worked out from
// it.
void Apply(CRkDiagTemperature& t, const Setting& s) {
  if (s.range) t.SetRange(s.min, s.max);
  if (s.margin >= 0) t.SetWarningRange(s.margin);
  if (s.cur != kNoReading) t.SetCur(s.cur);
}

TEST(CRkDiagTemperatureTest, ReportsLimitChangesAndAlarmChangesOnly) {
  // A report needs a changed limit or a changed alarm state. 58 is above the warning limit 55 but
  // not above 60, so it is silent; a margin of 6 moves the warning limits to 16 and 54, so it
  // reports. In the last case the absent limits count as 0 and equal the given ones, and a reading
  // of 0 in a range of 0 to 0 is no alarm.
  const struct {
    Setting stored, update;
    int report;
    const char* why;
  } kCases[] = {
      {{true, 10, 60, 5, 20}, {true, 10, 60, 5, 30}, 0, "inside the range"},
      {{true, 10, 60, 5, 30}, {true, 10, 60, 5, 70}, 1, "into the alarm"},
      {{true, 10, 60, 5, 70}, {true, 10, 60, 5, 30}, 1, "out of the alarm"},
      {{true, 10, 60, 5, 30}, {true, 10, 60, 5, 58}, 0, "across a warning limit only"},
      {{true, 10, 60, 5, 30}, {true, 10, 60, 6, 30}, 1, "a new warning margin"},
      {{true, 10, 60, 5, 30}, {true, 10, 61, 5, 30}, 1, "a new maximum"},
      {{true, 10, 60, 5, kNoReading}, {true, 10, 60, 5, 30}, 0, "a first reading inside the range"},
      {{false, 0, 0, -1, 30}, {true, 0, 0, -1, 0}, 0, "equal stored limits, present or not"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    Loaded<CRkDiagTemperature> stored, update;
    Apply(*stored, c.stored);
    Apply(*update, c.update);
    // The stored object is asked and the update is the argument.
    EXPECT_EQ(stored->ReportNeeded(*update), c.report);
  }
}

TEST(CRkDiagTemperatureTest, XmlWritesPresentValuesInOrderAndReadsThemBack) {
  Loaded<CRkDiagTemperature> t;
  t->SetContext("cpu");
  t->SetRange(-10, 60);
  t->SetWarningRange(5);
  t->SetCur(42);
  // The margin of 5 is not written itself; only the limits made from it are, -10 + 5 = -5 and 60 -
  // 5 = 55.
  EXPECT_EQ(Written(*t), (std::vector<std::string>{kGuid, "objId=20140", "context=cpu", "min=-10", "max=60",
                                                   "minWarning=-5", "maxWarning=55", "cur=42"}));
  Loaded<CRkDiagTemperature> back;
  EXPECT_EQ(diagtest::RoundTrip(*t, *back), 1);
  EXPECT_EQ(*back == *t, 1);

  // A reading alone comes back alone: only its presence bit is set.
  Loaded<CRkDiagTemperature> cur;
  // The unknown element is skipped and does not make the read fail.
  EXPECT_EQ(diagtest::Read(*cur, "<r><cur>7</cur><other>x</other></r>"), 1);
  EXPECT_EQ(cur->DthGet(2, nullptr), 1);
  for (unsigned int bit : {1u, 4u, 8u, 16u}) EXPECT_EQ(cur->DthGet(bit, nullptr), 0);
}

TEST(CRkDiagTemperatureTest, ClassMismatchThrowsAndClearsButOperatorAssignSwallowsIt) {
  Loaded<CRkDiagTemperature> t;
  t->SetContext("cpu");
  t->SetRange(1, 2);
  Loaded<CRkDiagFan> fan;
  // The text names the GUID of the object passed in first, then that of the class that was
  // expected.
  const std::string expected = "-7 0x23007532 System/MsgRkDiagnostics [" + CRkDiagFan::Guid().ToStr() +
                               "] [" + CRkDiagTemperature::Guid().ToStr() + "]";
  EXPECT_EQ(diagtest::FaultText([&] { t->Assign(*fan); }), expected);
  // The failed assignment has already emptied the target, so the old context and range are lost
  // with it.
  EXPECT_EQ(t->GetContext(), "");
  EXPECT_EQ(t->DthGet(1, nullptr), 0);
  EXPECT_EQ(diagtest::FaultText([&] { t->ReportNeeded(*fan); }), expected);

  // The range has to be set again, since the failed Assign cleared it; otherwise the check after
  // the next assignment would prove nothing.
  t->SetRange(1, 2);
  CRkDiagnostic& base = *t;
  // Assigning through the base reference lets a fan meet a temperature. No exception comes out, so
  // the cleared target is the only sign of the mismatch.
  base = *fan;
  EXPECT_EQ(t->DthGet(1, nullptr), 0);

  // Copies of a temperature carry every value.
  Loaded<CRkDiagTemperature> source;
  source->SetRange(3, 4);
  source->SetCur(5);
  *t = *source;
  EXPECT_EQ(*t == *source, 1);
  EXPECT_EQ(*t != *source, 0);
}

TEST(CRkDiagTemperatureTest, QueryInterfaceServesThresholdsAndAlarm) {
  Loaded<CRkDiagTemperature> t;
  t->SetRange(0, 10);
  t->SetCur(11);
  void* out = nullptr;
  EXPECT_EQ(t->QueryInterface(IRkDiagThresholds::Guid(), nullptr), -9);
  // The thresholds interface is reached by the number 1130 here, while other calls in this test
  // pass a GUID.
  ASSERT_EQ(t->QueryInterface(1130, &out), 1);
  double value = 0;
  // The void pointer must be cast to the very interface that was asked for; a cast to another base
  // could point at the wrong part of the object.
  EXPECT_EQ(static_cast<IRkDiagThresholds*>(out)->DthGet(2, &value), 1);
  EXPECT_EQ(value, 11.0);
  ASSERT_EQ(t->QueryInterface(IRkDiagAlarm::Guid(), &out), 1);
  EXPECT_EQ(static_cast<IRkDiagAlarm*>(out)->DaInAlarm(), 1);
  EXPECT_EQ(t->QueryInterface(IRkDiagFans::Guid(), &out), -20);
  // The pointer still held the alarm interface from the call before, so null here shows that a
  // refused query resets it.
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(t->QueryInterface(IXMLSerializable::Guid(), &out), 1);
}

}  // namespace
