// RkDiagThresholdsTest.cpp: packet loss against its maximum, storage time and link speed against their
// minimum.
#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "System/RkDiagFan.h"
#include "System/RkDiagLinkSpeed.h"
#include "System/RkDiagPacketLoss.h"
#include "System/RkDiagStorageTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using diagtest::Loaded;
using diagtest::MsgOf;
using diagtest::Read;
using diagtest::Written;

// The exact comparison in Apply works because the constant is passed through unchanged, never
// calculated.
const double kNoValue = -1e300;  // a Setting's value that is not set
// A NaN differs from kNoValue, so Apply does store it as a set value.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

void Apply(CRkDiagPacketLoss& p, double max, double cur) {
  if (max != kNoValue) p.SetMax(max);
  if (cur != kNoValue) p.SetCur(cur);
}

TEST(CRkDiagPacketLossTest, AlarmComparesTheStoredNumbersAndTextsHaveFourDecimals) {
  // The alarm compares the full doubles, so 0.5001 is above 0.5 although both round to 0.50. A
  // reading without a maximum, or a maximum without a reading, gives no alarm. Comparisons with
  // NaN are false, so a NaN reading gives no alarm either and is printed as nan.
  const struct {
    double max, cur;
    int alarm;
    const char* msg;
  } kCases[] = {
      {0.5, 0.5, 0, "0x1100793B [0.5000]"},
      {0.5, 0.5001, 1, "0x2300793A [0.5001] [0.5000]"},  // equal in hundredths, yet above
      {0.5, 0.4, 0, "0x1100793B [0.4000]"},
      {kNoValue, 99.0, 0, "0x1100793B [99.0000]"},
      {0.5, kNoValue, 0, "none"},
      {0.5, kNaN, 0, "0x1100793B [nan]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.cur);
    Loaded<CRkDiagPacketLoss> p;
    Apply(*p, c.max, c.cur);
    EXPECT_EQ(p->InAlarm(), c.alarm);
    EXPECT_EQ(p->DaInAlarm(), c.alarm);
    EXPECT_EQ(MsgOf(*p), c.msg);
  }
}

TEST(CRkDiagPacketLossTest, ReportsAndComparesInHundredths) {
  // Values are rounded to hundredths before they are compared, not cut off: 0.123 and 0.1249 both
  // become 0.12, but 0.124 and 0.126 become 0.12 and 0.13. Report and equality are separate
  // questions: 0.1 against 0.4 under a maximum of 0.5 is unequal, yet needs no report. In the last
  // case the numbers match, but only one maximum is set, which equality notices and the report
  // rule does not.
  const struct {
    double storedMax, storedCur, max, cur;
    int report, equal;
    const char* why;
  } kCases[] = {
      {0.5, 0.1, 0.5, 0.4, 0, 0, "below the maximum both times"},
      {0.5, 0.4, 0.5, 0.6, 1, 0, "into the alarm"},
      {0.5, 0.6, 0.5, 0.3, 1, 0, "out of the alarm"},
      {1.001, 0.2, 1.004, 0.2, 0, 1, "maxima equal in hundredths"},
      {1.004, 0.2, 1.006, 0.2, 1, 0, "maxima that differ in hundredths"},
      {0.5, 0.123, 0.5, 0.1249, 0, 1, "readings equal in hundredths"},
      {0.5, 0.124, 0.5, 0.126, 0, 0, "readings that differ in hundredths"},
      {kNaN, 0.2, kNaN, 0.2, 1, 0, "a NaN maximum is never equal"},
      {kNoValue, 0.0, 0.0, 0.0, 0, 0, "stored maxima 0 both, set or not"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    Loaded<CRkDiagPacketLoss> stored, update;
    Apply(*stored, c.storedMax, c.storedCur);
    Apply(*update, c.max, c.cur);
    EXPECT_EQ(stored->ReportNeeded(*update), c.report);
    EXPECT_EQ(*stored == *update, c.equal);
    // Inequality must be the exact opposite of equality, for the NaN maximum as well.
    EXPECT_EQ(*stored != *update, 1 - c.equal);
  }
}

TEST(CRkDiagPacketLossTest, ThresholdsAnswerSingleCarriedBits) {
  Loaded<CRkDiagPacketLoss> p;
  p->SetCur(0.25);
  double value = -1;
  // Only the reading is set at this point, so the maximum is refused and the -1 is overwritten
  // with 0.
  EXPECT_EQ(p->DthGet(4, &value), 0);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(p->DthGet(2, nullptr), 1);
  p->SetMax(0.5);
  // With both values set, 2 gives the reading and 4 the maximum. Their sum 6 is refused as a
  // composite, and 1 and 8 have no value in this class.
  const struct {
    unsigned int which;
    int result;
    double value;
  } kCases[] = {{2, 1, 0.25}, {4, 1, 0.5}, {6, 0, 0.0}, {1, 0, 0.0}, {8, 0, 0.0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.which);
    value = -1;
    EXPECT_EQ(p->DthGet(c.which, &value), c.result);
    EXPECT_EQ(value, c.value);
  }
}

TEST(CRkDiagPacketLossTest, XmlWritesMaxBeforeCurWithFourDecimalsAndReadsNumbersInAnyForm) {
  Loaded<CRkDiagPacketLoss> p;
  // The reading is set first on purpose: the order in the XML is fixed and does not follow the
  // order of the calls. Four decimals round 0.123456 to 0.1235, so a value can lose digits when it
  // is written.
  p->SetCur(0.123456);
  p->SetMax(0.5);
  EXPECT_EQ(Written(*p), (std::vector<std::string>{"objGuid=ddfa09d6-64f1-4b39-a7e7-de0c5f7780cc",
                                                   "objId=20080", "max=0.5000", "cur=0.1235"}));
  // The last of two equal elements wins, and an empty element counts as a present 0. A decimal
  // comma, trailing characters or a number too large for a double refuse the whole document: the
  // maximum 1 that stands before 0.5x is not kept. The bits are 2 for the reading and 4 for the
  // maximum, so 6 means both.
  const struct {
    const char* xml;
    int result;
    double max, cur;
    unsigned int bits;
  } kCases[] = {
      {"<r><cur>1e-3</cur></r>", 1, 0, 0.001, 2},
      {"<r><max>2</max><cur>1</cur><cur>3</cur></r>", 1, 2, 3, 6},
      {"<r><max></max></r>", 1, 0, 0, 4},
      {"<r><cur>0,5</cur></r>", 0, 0, 0, 0},
      {"<r><max>1</max><cur>0.5x</cur></r>", 0, 0, 0, 0},
      {"<r><cur>1e999</cur></r>", 0, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    Loaded<CRkDiagPacketLoss> back;
    // The old maximum of 9 must vanish on success and on failure alike; the first case reads only
    // a reading and still ends with a maximum of 0.
    back->SetMax(9);
    EXPECT_EQ(Read(*back, c.xml), c.result);
    EXPECT_EQ(back->GetMax(), c.max);
    EXPECT_EQ(back->GetCur(), c.cur);
    unsigned int bits = 0;
    for (unsigned int bit : {2u, 4u})
      if (back->DthGet(bit, nullptr)) bits |= bit;
    EXPECT_EQ(bits, c.bits);
  }
}

TEST(CRkDiagPacketLossTest, CopiesAndTheThresholdConstructorCarryEverything) {
  CRkDiagPacketLoss withMax(0.5);
  EXPECT_EQ(withMax.DthGet(4, nullptr), 1);
  EXPECT_EQ(withMax.GetMax(), 0.5);
  withMax.SetCur(0.7);
  withMax.SetContext("wan");
  CRkDiagPacketLoss copy(withMax);
  EXPECT_EQ(copy == withMax, 1);
  EXPECT_EQ(copy.InAlarm(), 1);
  Loaded<CRkDiagFan> fan;
  // Fourteen characters cover the code and the message id, so the comparison stops before the rest
  // of the text.
  EXPECT_EQ(diagtest::FaultText([&] { copy.ReportNeeded(*fan); }).substr(0, 14), "-7 0x23007532 ");
  void* out = nullptr;
  ASSERT_EQ(copy.QueryInterface(1130, &out), 1);
  // With several base classes the interface pointer may differ from the object's address, so it is
  // compared with the cast to that interface.
  EXPECT_EQ(out, static_cast<IRkDiagThresholds*>(&copy));
  ASSERT_EQ(copy.QueryInterface(1140, &out), 1);
  EXPECT_EQ(out, static_cast<IRkDiagAlarm*>(&copy));
}

// Storage time and link speed share their rules; each has its identity and texts.
template <class T>
void ExpectMinimumRules(const char* guid, int id, const char* below, const char* reading) {
  Loaded<T> t;
  EXPECT_EQ(t->GetObjId(), id);
  EXPECT_EQ(Written(*t),
            (std::vector<std::string>{std::string("objGuid=") + guid, "objId=" + std::to_string(id)}));
  // A minimum without a reading can neither raise an alarm nor produce a text.
  t->SetMin(7);
  EXPECT_EQ(t->InAlarm(), 0);
  EXPECT_EQ(MsgOf(*t), "none");
  // A reading equal to the minimum is still fine; the alarm starts at 6, strictly below 7.
  t->SetCur(7);
  EXPECT_EQ(t->InAlarm(), 0);
  EXPECT_EQ(MsgOf(*t), std::string(reading) + " [7]");
  t->SetCur(6);
  EXPECT_EQ(t->DaInAlarm(), 1);
  EXPECT_EQ(MsgOf(*t), std::string(below) + " [6] [7]");
  EXPECT_EQ(Written(*t), (std::vector<std::string>{std::string("objGuid=") + guid,
                                                   "objId=" + std::to_string(id), "min=7", "cur=6"}));
  double value = -1;
  // These classes carry a minimum under bit 1 and no maximum, so bit 4 is refused.
  EXPECT_EQ(t->DthGet(4, &value), 0);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(t->DthGet(1, &value), 1);
  EXPECT_EQ(value, 7.0);
  EXPECT_EQ(t->DthGet(3, &value), 0);

  // Reports: a new minimum, set or not, and crossings only.
  const struct {
    unsigned int min, storedCur, cur;
    int report;
  } kCases[] = {{7, 8, 9, 0}, {7, 8, 6, 1}, {7, 6, 8, 1}, {8, 9, 9, 1}, {7, 4294967295u, 0, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.cur);
    Loaded<T> stored, update;
    stored->SetMin(7);
    stored->SetCur(c.storedCur);
    update->SetMin(c.min);
    update->SetCur(c.cur);
    EXPECT_EQ(stored->ReportNeeded(*update), c.report);
  }
  Loaded<T> noMin, zeroMin;
  zeroMin->SetMin(0);
  EXPECT_EQ(noMin->ReportNeeded(*zeroMin), 0);  // the stored numbers, set or not
  EXPECT_EQ(*noMin == *zeroMin, 0);             // but not equal: the bits differ

  // 4294967295 is the largest 32-bit unsigned number, and one more is refused. A negative number
  // is refused too and does not wrap round. Space before the number is accepted, space after it is
  // not.
  const struct {
    const char* xml;
    int result;
    unsigned int min;
  } kReads[] = {{"<r><min>4294967295</min></r>", 1, 4294967295u},
                {"<r><min>-3</min></r>", 0, 0},
                {"<r><min>4294967296</min></r>", 0, 0},
                {"<r><min> 5</min></r>", 1, 5},
                {"<r><min>5 </min></r>", 0, 0}};
  for (const auto& r : kReads) {
    SCOPED_TRACE(r.xml);
    Loaded<T> back;
    back->SetContext("kept?");
    EXPECT_EQ(Read(*back, r.xml), r.result);
    EXPECT_EQ(back->GetMin(), r.min);
    // The minimum is present exactly when the read succeeded, so a refused number does not leave a
    // present 0 behind.
    EXPECT_EQ(back->DthGet(1, nullptr), r.result);
    if (r.result == 0) {
      EXPECT_EQ(back->GetContext(), "");
    }
  }
  T copy(*t);
  EXPECT_EQ(copy == *t, 1);
  // The constructor with a number sets the minimum and marks it present, like SetMin.
  T withMin(12);
  EXPECT_EQ(withMin.GetMin(), 12u);
  EXPECT_EQ(withMin.DthGet(1, nullptr), 1);
}

TEST(CRkDiagStorageTimeTest, MinimumRules) {
  // The text for a reading below the minimum comes before the one for a normal reading; both are
  // plain strings, so the compiler would not notice a swap.
  ExpectMinimumRules<CRkDiagStorageTime>("e08fa1d1-9b30-4e62-bc8b-16cca0f57cb0", 20130, "0x2300793C",
                                         "0x1100793D");
}

TEST(CRkDiagLinkSpeedTest, MinimumRules) {
  ExpectMinimumRules<CRkDiagLinkSpeed>("b9359885-711a-4d71-b908-4bdf8753dbe8", 20200, "0x23007940",
                                       "0x11007941");
}

}  // namespace
