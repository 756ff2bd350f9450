// ZtIsoTextTest.cpp: the date-time text written into the console's files.
#include "System/ZtIsoText.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

// The rows show that the clock reading is written unconverted: 03:04:05 in UTC and 03:04:05 at an
// offset give the same text.
TEST(ZtIsoTextTest, WritesTheStoredForm) {
  const struct {
    const char* what;
    QDateTime dt;
    const char* text;
  } kCases[] = {
      {"local time", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)), "2024-02-29T23:59:58"},
      {"UTC: no zone suffix", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC), "2024-01-02T03:04:05"},
      {"offset: no offset suffix", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone(3600)),
       "2024-01-02T03:04:05"},
      {"milliseconds dropped", QDateTime(QDate(2037, 12, 31), QTime(23, 59, 59, 999)), "2037-12-31T23:59:59"},
      {"small year padded", QDateTime(QDate(999, 1, 1), QTime(0, 0)), "0999-01-01T00:00:00"},
      {"invalid", QDateTime(), ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ZtIsoText(c.dt), QString::fromLatin1(c.text));
  }
}

TEST(ZtIsoTextTest, ReadsOnlyTheStoredForm) {
  // The expected value is built without a zone, hence in local time. Date-times compare as
  // instants, so reading the text as UTC would fail here wherever local time differs from UTC on
  // that date.
  EXPECT_EQ(ZtFromIsoText(QStringLiteral("1975-01-01T00:00:00")), QDateTime(QDate(1975, 1, 1), QTime(0, 0)));
  // Among these, a trailing "Z", a space in place of the "T" and a month 13 are each enough to
  // make the result invalid.
  for (const char* bad : {"1975-01-01T00:00:00Z", "1975-01-01 00:00:00", "1975-13-01T00:00:00", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ZtFromIsoText(QString::fromLatin1(bad)).isValid());
  }
}

}  // namespace
