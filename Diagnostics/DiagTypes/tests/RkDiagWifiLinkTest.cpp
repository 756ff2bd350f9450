// RkDiagWifiLinkTest.cpp: the per-radio signal strength and link margin: entries, alarm changes,
// report rule, list operations and the "radios" form.
#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "System/IRkDiagThresholds.h"
#include "System/RkDiagFan.h"
#include "System/RkDiagWifiLinkMargin.h"
#include "System/RkDiagWifiRssi.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

namespace {

using diagtest::FaultText;
using diagtest::Loaded;
using diagtest::MsgOf;
using diagtest::Read;
using diagtest::Written;

// Every ordered comparison with NaN is false and NaN is unequal even to itself. A NaN value is
// therefore not below a minimum, and two NaN minimums count as different.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One step on radio 0: a minimum or a value, and the entry afterwards.
struct Step {
  char what;  // 'm' the minimum, 'v' the value
  double number;
  int alarm, changed;
};

// Takes the value setter as an argument because the two classes name theirs differently, while
// SetMin is common to both. With a single radio, the entry, the diagnostic and its alarm interface
// must agree after each step.
template <class D, class Set>
void RunSteps(const std::vector<Step>& steps, Set setValue) {
  Loaded<D> d;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(1, s.what) + std::to_string(s.number));
    if (s.what == 'm') {
      d->SetMin(0, s.number);
    } else {
      setValue(*d, s.number);
    }
    EXPECT_EQ(d->Get(0)->InAlarm(), s.alarm);
    EXPECT_EQ(d->InAlarm(), s.alarm);
    EXPECT_EQ(d->DaInAlarm(), s.alarm);
    EXPECT_EQ(d->AlarmStateChanged(0), s.changed != 0);
  }
}

// A change is noted when a value moves the alarm state after an earlier value. The first value
// sets the alarm without a change, and moving the minimum alters the state but not the mark.
TEST(CRkDiagWifiRssiTest, AlarmChangesFollowOnlyLaterValues) {
  auto set = [](CRkDiagWifiRssi& d, double v) { d.SetRssi(0, v); };
  RunSteps<CRkDiagWifiRssi>({{'m', -70, 0, 0}, {'v', -80, 1, 0}, {'v', -80, 1, 0}, {'v', -60, 0, 1}}, set);
  // The value comes first here. Without a minimum -80 is no alarm; the minimum -70 then raises it
  // and -90 ends it, both without a change.
  RunSteps<CRkDiagWifiRssi>({{'v', -80, 0, 0}, {'m', -70, 1, 0}, {'v', -75, 1, 0}, {'m', -90, 0, 0}}, set);
  // The alarm needs a value strictly below the minimum: -70 against -70 is none, -70.5 is one. NaN
  // ends the alarm and counts as a change.
  RunSteps<CRkDiagWifiRssi>({{'m', -70, 0, 0}, {'v', -70, 0, 0}, {'v', -70.5, 1, 1}, {'v', kNaN, 0, 1}}, set);
  auto margin = [](CRkDiagWifiLinkMargin& d, double v) { d.SetMargin(0, v); };
  // The margin follows the same rule. The last step, from 15 to 20, stays out of the alarm and so
  // takes back the change noted one step before.
  RunSteps<CRkDiagWifiLinkMargin>({{'m', 10, 0, 0}, {'v', 5, 1, 0}, {'v', 15, 0, 1}, {'v', 20, 0, 0}},
                                  margin);
}

TEST(CRkDiagWifiRssiTest, GrowsOnSettingAndKeepsUnsetRadiosInTheXml) {
  Loaded<CRkDiagWifiRssi> d;
  d->SetContext("ap");
  EXPECT_EQ(d->GetCount(), 0u);
  EXPECT_EQ(d->InAlarm(), 0);
  // With no radios the form has no radios element at all.
  EXPECT_EQ(Written(*d),
            (std::vector<std::string>{"objGuid=e32319dd-2694-4492-a3ba-7a84525bd4df", "context=ap"}));
  d->SetMin(3, 12.3456789);
  // Two values are needed for alarmChanged: 20 is the first and starts out of the alarm, then -71
  // falls below 12.3456789.
  d->SetRssi(3, 20);
  d->SetRssi(3, -71);  // into the alarm
  ASSERT_EQ(d->GetCount(), 4u);
  for (unsigned int i = 0; i < 3; ++i) EXPECT_FALSE(d->IsSet(i));
  EXPECT_TRUE(d->IsSet(3));
  // Unset radios are written as empty elements, because a reader takes the index from the
  // position; without them radio 3 would come back as radio 0.
  EXPECT_EQ(Written(*d),
            (std::vector<std::string>{"objGuid=e32319dd-2694-4492-a3ba-7a84525bd4df", "context=ap", "radios",
                                      "  radio=", "  radio=", "  radio=", "  radio",
                                      "    isSet=", "    rssi=-71", "    min=12.3457", "    alarmChanged="}));
  Loaded<CRkDiagWifiRssi> back;
  ASSERT_EQ(diagtest::RoundTrip(*d, *back), 1);
  EXPECT_EQ(back->GetCount(), 4u);
  EXPECT_FALSE(back->IsSet(2));
  EXPECT_TRUE(back->AlarmStateChanged(3));
  double min = 0;
  ASSERT_TRUE(back->GetMin(3, min));
  // The text carries six significant digits, so the minimum comes back as 12.3457 and not as
  // 12.3456789. The equality that follows still holds because it does not look at minimums.
  EXPECT_EQ(min, 12.3457);
  EXPECT_EQ(*back == *d, 1);

  double value = 5;
  EXPECT_FALSE(d->GetRssi(4, value));
  EXPECT_EQ(value, 5);
  // A present radio answers true with 0 even though no minimum was set; DthGet below tells the
  // difference by returning 0.
  ASSERT_TRUE(d->GetMin(0, value));  // present radio, no minimum
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(d->Get(0)->DthGet(1, nullptr), 0);
  EXPECT_EQ(d->Get(4), nullptr);
  EXPECT_FALSE(d->AlarmStateChanged(4));
  EXPECT_FALSE(d->IsSet(4));
  EXPECT_EQ(MsgOf(*d), "0x01007951");
}

// Asks the entries themselves for their thresholds and interfaces, then contrasts the signal
// strength entry with the link-margin entry.
TEST(CRkDiagWifiRssiTest, EntryThresholdsAndInterfaces) {
  Loaded<CRkDiagWifiRssi> d;
  d->SetRssi(0, -50);
  d->SetMin(0, -60);
  RK_DIAG_WIFI_RSSI::CRkRadio* radio = d->Get(0);
  const struct {
    unsigned int which;
    int result;
    double value;
  } kCases[] = {{1, 1, -60}, {2, 1, -50}, {3, 0, 0}, {4, 0, 0}, {0, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.which);
    double value = 99;
    EXPECT_EQ(radio->DthGet(c.which, &value), c.result);
    EXPECT_EQ(value, c.value);
  }
  // Starts from a pointer that is not null, so that a call which fails to write its output would
  // be noticed.
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(radio->QueryInterface(IRkDiagThresholds::Guid(), &out), 1);
  // Compares after a cast to the interface, since a base class pointer need not equal the address
  // of the whole object.
  EXPECT_EQ(out, static_cast<IRkDiagThresholds*>(radio));
  EXPECT_EQ(radio->QueryInterface(IRkDiagAlarm::Guid(), &out), 1);
  EXPECT_EQ(static_cast<IRkDiagAlarm*>(out)->DaInAlarm(), 0);
  EXPECT_EQ(radio->QueryInterface(IXMLSerializable::Guid(), &out), 1);
  EXPECT_EQ(radio->QueryInterface(IZentorr::Guid(), &out), 1);
  // The refusals differ: -7 for a default-constructed GUID, -2 for an interface the entry does not
  // have, -9 for a null output pointer. The first two set the output to null.
  EXPECT_EQ(radio->QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(radio->QueryInterface(CRkDiagFan::Guid(), &out), -2);
  EXPECT_EQ(radio->QueryInterface(CRkDiagFan::Guid(), nullptr), -9);

  // The link-margin entry has the operations but answers for neither interface.
  Loaded<CRkDiagWifiLinkMargin> m;
  m->SetMargin(0, 1);
  out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(m->Get(0)->QueryInterface(IRkDiagThresholds::Guid(), &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(m->Get(0)->QueryInterface(IRkDiagAlarm::Guid(), &out), -2);
  // A null output is allowed here; the result alone tells that the threshold exists.
  EXPECT_EQ(m->Get(0)->DthGet(2, nullptr), 1);
  EXPECT_EQ(m->Get(0)->GetObjId(), 0);
  EXPECT_TRUE(m->Get(0)->ObjGuid().IsEmpty());
  // The diagnostic answers its alarm, and not the thresholds.
  EXPECT_EQ(m->QueryInterface(1140, &out), 1);
  EXPECT_EQ(m->QueryInterface(1130, &out), -20);
}

// A radio as a test sets it: minimum (or none), value (or none).
const double kNone = -1e300;

// Sets the minimum before the value, so the alarm is decided by a first value and no change is
// marked. The comparison with kNone lets NaN through as a real minimum.
template <class D, class Set>
void Fill(D& d, unsigned int index, double min, double value, Set setValue) {
  if (min != kNone) d.SetMin(index, min);
  if (value != kNone) setValue(d, index, value);
}

// ReportNeeded looks at the alarm state and the minimums, equality at the values but not the
// minimums. So -50 against -40 with the minimum -70 is unequal but not reported, while the
// minimums -70 and -75 are reported but equal.
TEST(CRkDiagWifiRssiTest, ReportAndEqualityLookAtDifferentThings) {
  auto set = [](CRkDiagWifiRssi& d, unsigned int i, double v) { d.SetRssi(i, v); };
  const struct {
    const char* why;
    double storedMin, storedValue, min, value;
    int report, equal;
  } kCases[] = {
      {"values differ, both out of alarm", -70, -50, -70, -40, 0, 0},
      {"minimums differ only", -70, -50, -75, -50, 1, 1},
      {"a minimum appears", kNone, -50, -70, -50, 1, 1},
      {"into the alarm", -70, -50, -70, -80, 1, 0},
      {"a NaN minimum on both", kNaN, -50, kNaN, -50, 1, 1},
      {"nothing differs", -70, -80, -70, -80, 0, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    Loaded<CRkDiagWifiRssi> stored, update;
    // Uses radio 1, so an unset radio 0 lies in both lists and must not affect either result.
    Fill(*stored, 1, c.storedMin, c.storedValue, set);
    Fill(*update, 1, c.min, c.value, set);
    EXPECT_EQ(stored->ReportNeeded(*update), c.report);
    EXPECT_EQ(*stored == *update, c.equal);
    EXPECT_EQ(*stored != *update, 1 - c.equal);
  }
  Loaded<CRkDiagWifiRssi> empty, one;
  one->SetCount(1);
  EXPECT_EQ(empty->ReportNeeded(*one), 1);  // counts differ
  Loaded<CRkDiagFan> fan;
  // The first 14 characters hold the result and the message id; the rest of the text is left out
  // of the comparison.
  EXPECT_EQ(FaultText([&] { empty->ReportNeeded(*fan); }).substr(0, 14), "-7 0x23007532 ");
}

// Follows one list through deletion, clearing and the ways of copying it, and ends with an
// assignment that fails.
TEST(CRkDiagWifiRssiTest, ListOperationsAndCopies) {
  Loaded<CRkDiagWifiRssi> d;
  d->SetContext("ap");
  d->SetFriendlyContext("Access point");
  for (unsigned int i = 0; i < 3; ++i) d->SetRssi(i, -10.0 * (i + 1));
  d->Delete(5);
  EXPECT_EQ(d->GetCount(), 3u);
  // The values -10, -20 and -30 become -20 and -30: the later radios move down by one.
  d->Delete(0);
  ASSERT_EQ(d->GetCount(), 2u);
  double v = 0;
  EXPECT_TRUE(d->GetRssi(0, v));
  EXPECT_EQ(v, -20);
  EXPECT_TRUE(d->GetRssi(1, v));
  EXPECT_EQ(v, -30);
  d->Clear();
  EXPECT_EQ(d->GetCount(), 0u);
  EXPECT_EQ(d->GetContext(), "ap");
  EXPECT_EQ(d->GetFriendlyContext(), "Access point");

  d->SetRssi(1, -40);
  d->SetMin(1, -30);
  Loaded<CRkDiagWifiRssi> target;
  // Gives the target six radios, more than the source's two, so Assign has to drop the surplus for
  // the lists to be equal.
  target->SetRssi(5, 1);
  target->Assign(*d);
  EXPECT_EQ(*target == *d, 1);
  EXPECT_EQ(target->GetContext(), "ap");
  // Checked on its own, because equality would not notice a lost minimum.
  EXPECT_EQ(target->Get(1)->GetMin(), -30);
  CRkDiagWifiRssi copy(*d);
  EXPECT_EQ(copy == *d, 1);
  CRkDiagnostic* clone = d->Clone();
  EXPECT_EQ(*static_cast<CRkDiagWifiRssi*>(clone) == *d, 1);
  // The clone is not held by a Loaded object, so the test has to give it up itself.
  clone->Release(-1);

  Loaded<CRkDiagFan> fan;
  EXPECT_EQ(FaultText([&] { target->Assign(*fan); }).substr(0, 14), "-7 0x23007532 ");
  // The target is cleared before the wrong type is noticed, so a failed Assign loses the radios.
  EXPECT_EQ(target->GetCount(), 0u);
  EXPECT_EQ(target->GetContext(), "ap");  // its clearing keeps the contexts
  // Shrinking from two radios to one drops the set radio at index 1 and leaves the unset one at
  // index 0.
  d->SetCount(1);
  EXPECT_EQ(d->GetCount(), 1u);
  EXPECT_FALSE(d->IsSet(0));
}

TEST(CRkDiagWifiRssiTest, TheLastIndexAndAnExhaustedHeapLeaveTheListAsItWas) {
  Loaded<CRkDiagWifiRssi> r;
  Loaded<CRkDiagWifiLinkMargin> m;
  r->SetRssi(1, -5);
  m->SetMargin(1, 5);
  // Index 4294967295 needs 4294967296 entries, which an unsigned int cannot count, so the request
  // is refused before the list is touched.
  EXPECT_EQ(FaultText([&] { r->SetRssi(UINT_MAX, 1); }),
            "-5 0x13007547 System/MsgRkDiagnostics [4294967296]");
  EXPECT_EQ(FaultText([&] { r->SetMin(UINT_MAX, 1); }), "-5 0x13007547 System/MsgRkDiagnostics [4294967296]");
  EXPECT_EQ(FaultText([&] { m->SetMargin(UINT_MAX, 1); }),
            "-5 0x13007548 System/MsgRkDiagnostics [4294967296]");
  EXPECT_EQ(r->GetCount(), 2u);
  EXPECT_EQ(m->GetCount(), 2u);
  // The index just below still grows the list: nothing but the last is refused.
  std::string fault;
  {
    // Makes the allocation fail by force, so the outcome does not depend on whether the machine
    // could supply 4294967295 entries.
    diagtest::FailAllocation fail(1);
    fault = FaultText([&] { r->SetRssi(UINT_MAX - 1, 1); });
  }
  EXPECT_EQ(fault, "-5 0x13007547 System/MsgRkDiagnostics [4294967295]");
  ASSERT_EQ(r->GetCount(), 2u);
  double v = 0;
  EXPECT_TRUE(r->GetRssi(1, v));
  EXPECT_EQ(v, -5);
}

// In the rows, text and unknown elements are skipped, a radio outside radios is ignored, and a
// number that is no number or overflows a double, such as 1e999, fails the read. For alarmChanged
// its presence counts, not its text: the one holding 0 still reads as changed.
TEST(CRkDiagWifiRssiTest, ReadingAppendsEveryRadiosAndRestoresTheAlarmChange) {
  const struct {
    const char* xml;
    int result;
    unsigned int count;
    int changed1;
  } kCases[] = {
      {"<r><radios><radio/><radio><rssi>-80</rssi><min>-70</min></radio></radios></r>", 1, 2, 0},
      {"<r><radios><radio><min>-70</min><rssi>-60</rssi><rssi>-80</rssi></radio></radios></r>", 1, 1, 0},
      {"<r><radios><radio/></radios><radios><radio><alarmChanged>0</alarmChanged></radio></radios></r>", 1, 2,
       1},
      {"<r><radios><radio/><radio><rssi>loud</rssi></radio></radios></r>", 0, 0, 0},
      {"<r><radios><radio><min>1e999</min></radio></radios></r>", 0, 0, 0},
      {"<r><radios>text<x/><radio><isSet/></radio></radios></r>", 1, 1, 0},
      {"<r><radio><rssi>1</rssi></radio></r>", 1, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    Loaded<CRkDiagWifiRssi> d;
    // Leaves eight radios in place beforehand, so the counts show that a read starts from an empty
    // list, even when it fails.
    d->SetRssi(7, 1);
    EXPECT_EQ(Read(*d, c.xml), c.result);
    EXPECT_EQ(d->GetCount(), c.count);
    // Asks radio 1. Where a row has just one radio the answer is false for want of an entry, so
    // the second row is examined again below.
    EXPECT_EQ(d->AlarmStateChanged(1), c.changed1 != 0);
  }
  // The second case: the setters flipped the alarm, the document says not.
  Loaded<CRkDiagWifiRssi> d;
  // With the minimum -70, the values -60 and -80 take the radio into the alarm. The alarm stays,
  // but without an alarmChanged element the mark must be off.
  ASSERT_EQ(Read(*d, kCases[1].xml), 1);
  EXPECT_EQ(d->InAlarm(), 1);
  EXPECT_FALSE(d->AlarmStateChanged(0));
  EXPECT_TRUE(d->IsSet(0));
}

}  // namespace
