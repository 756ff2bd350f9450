// MkGmTimeTest.cpp: mkgmtime against glibc's timegm, and the fields it refuses to normalise.
#include "ApiCommon/MkGmTime.h"

#include <gtest/gtest.h>

#include <random>

namespace {

tm Fields(int year, int month, int day, int hour, int minute, int second) {
  tm t = {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

}  // namespace

TEST(MkGmTimeTest, AgreesWithTimegmOverTheWholeRange) {
  const tm kDates[] = {
      Fields(1970, 1, 1, 0, 0, 0),      Fields(1969, 12, 31, 23, 59, 59), Fields(2000, 2, 29, 12, 0, 0),
      Fields(1900, 3, 1, 0, 0, 0),      Fields(1901, 12, 13, 20, 45, 52), Fields(2038, 1, 19, 3, 14, 8),
      Fields(2100, 12, 31, 23, 59, 59), Fields(9999, 12, 31, 23, 59, 59), Fields(-4712, 1, 1, 12, 0, 0),
      Fields(2011, 3, 4, 5, 6, 7),      Fields(2016, 12, 31, 23, 59, 60)};
  for (tm date : kDates) {
    tm copy = date;
    EXPECT_EQ(mkgmtime(&date), timegm(&copy)) << 1900 + date.tm_year << "-" << date.tm_mon + 1;
  }
  EXPECT_EQ(mkgmtime(nullptr), -1);

  // Every broken-down time glibc produces converts back to its second.
  std::mt19937_64 random(27);  // NOLINT(cert-msc32-c,cert-msc51-cpp): a fixed seed repeats a failure
  std::uniform_int_distribution<long long> seconds(-(1LL << 40), 1LL << 40);
  for (int i = 0; i < 20000; ++i) {
    const time_t t = static_cast<time_t>(seconds(random));
    tm fields;
    ASSERT_NE(gmtime_r(&t, &fields), nullptr);
    fields.tm_wday = 5;  // weekday, day of year and DST flag play no part
    fields.tm_yday = 300;
    fields.tm_isdst = 1;
    ASSERT_EQ(mkgmtime(&fields), t);
  }
}

TEST(MkGmTimeTest, FieldsOutsideTheirRangeGiveMinusOne) {
  const tm kBad[] = {Fields(2011, 4, 31, 0, 0, 0), Fields(2011, 2, 29, 0, 0, 0), Fields(1900, 2, 29, 0, 0, 0),
                     Fields(2011, 1, 32, 0, 0, 0), Fields(2011, 1, 0, 0, 0, 0),  Fields(2011, 13, 1, 0, 0, 0),
                     Fields(2011, 0, 1, 0, 0, 0),  Fields(2011, 1, 1, 24, 0, 0), Fields(2011, 1, 1, -1, 0, 0),
                     Fields(2011, 1, 1, 0, 60, 0), Fields(2011, 1, 1, 0, -1, 0)};
  for (tm date : kBad) {
    EXPECT_EQ(mkgmtime(&date), -1) << 1900 + date.tm_year << "-" << date.tm_mon + 1 << "-" << date.tm_mday
                                   << " " << date.tm_hour << ":" << date.tm_min;
  }
  // The last valid value of each field still converts.
  tm edges[] = {Fields(2011, 4, 30, 0, 0, 0), Fields(2012, 2, 29, 0, 0, 0), Fields(2011, 12, 31, 23, 59, 0)};
  for (tm date : edges) {
    tm copy = date;
    EXPECT_EQ(mkgmtime(&date), timegm(&copy));
  }
}
