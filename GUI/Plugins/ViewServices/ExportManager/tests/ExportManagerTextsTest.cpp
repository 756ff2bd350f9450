// ExportManagerTextsTest.cpp: the size and duration texts of the export lists at their unit and
// digit boundaries.
#include "ExportTexts.h"

#include "KvfWriter/ZtTime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only the 59.999 second case passes milliseconds; the other calls leave them at 0.
CZtTime Seconds(int seconds, int milliseconds = 0) {
  CZtTime time;
  time.SetTimeSecondsMilliseconds(seconds, milliseconds);
  return time;
}

TEST(ExportManagerTextsTest, SizesTakeTheLargestUnitReached) {
  const struct {
    RK_UINT64 bytes;
    // The pairs sit on either side of a unit switch. The unit is chosen before rounding, so
    // 1048575 bytes, one short of a megabyte, stays in KB and rounds up to "1024 KB". KB has no
    // decimals, MB one and GB two: 5000000000 / 1073741824 = 4.656, shown as "4.66 GB".
    const char* text;
  } kCases[] = {{0, "0 KB"},
                {1000, "1 KB"},
                {1048575, "1024 KB"},
                {1048576, "1.0 MB"},
                {1073741823, "1024.0 MB"},
                {1073741824, "1.00 GB"},
                {5000000000, "4.66 GB"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.bytes));
    QString text;
    ExportTexts::BytesToSizeString(c.bytes, text);
    EXPECT_EQ(text, QLatin1String(c.text));
  }
}

TEST(ExportManagerTextsTest, DurationsAreHoursMinutesAndSeconds) {
  const struct {
    int seconds;
    int milliseconds;
    // Milliseconds are cut, not rounded, so 59.999 s stays at 59. Hours do not wrap at a day:
    // 360000 s gives "100:00:00". A negative time gives zero.
    const char* text;
  } kCases[] = {{0, 0, "00:00:00"},     {59, 999, "00:00:59"},    {60, 0, "00:01:00"},
                {599, 0, "00:09:59"},   {600, 0, "00:10:00"},     {3599, 0, "00:59:59"},
                {3600, 0, "01:00:00"},  {3725, 0, "01:02:05"},    {35999, 0, "09:59:59"},
                {36000, 0, "10:00:00"}, {360000, 0, "100:00:00"}, {-5, 0, "00:00:00"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.seconds);
    QString text;
    ExportTexts::CreateDurationString(Seconds(c.seconds, c.milliseconds), text);
    EXPECT_EQ(text, QLatin1String(c.text));
  }
  QString text;
  // The two-time overload formats end minus start: 4725 - 1000 = 3725 s, which is 1 h, 2 min and 5
  // s. Equal or reversed times give zero, not a negative text.
  ExportTexts::CreateDurationString(Seconds(1000), Seconds(4725), text);
  EXPECT_EQ(text, QStringLiteral("01:02:05"));
  ExportTexts::CreateDurationString(Seconds(1000), Seconds(1000), text);
  EXPECT_EQ(text, QStringLiteral("00:00:00"));
  ExportTexts::CreateDurationString(Seconds(4725), Seconds(1000), text);
  EXPECT_EQ(text, QStringLiteral("00:00:00"));
}

}  // namespace
