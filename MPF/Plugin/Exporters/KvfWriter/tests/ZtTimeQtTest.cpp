// ZtTimeQtTest.cpp: the time value's Qt conversions, and its UTC text against the one the console
// writes into stream sessions.
#include "KvfWriter/ZtTime.h"
#include "System/ZtIsoText.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include <climits>

TEST(KvfZtTimeQtTest, UtcTextIsTheConsolesSessionText) {
  const long kSeconds[] = {0, 951782400, 1700000000, INT_MAX};
  for (long seconds : kSeconds) {
    SCOPED_TRACE(seconds);
    CZtTime t(seconds);
    std::string ours;
    t.GetUTC(ours);
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    EXPECT_EQ(QString::fromStdString(ours), ZtIsoText(utc));
  }
}

TEST(KvfZtTimeQtTest, ConvertsFromAndToQDateTime) {
  const QDateTime dt = QDateTime::fromMSecsSinceEpoch(1700000000123LL, Qt::UTC);
  CZtTime t(dt);
  EXPECT_EQ(t.GetTimeSeconds(), 1700000000);
  int s = 0, ms = 0;
  t.GetTimeSecondsMilliseconds(s, ms);
  EXPECT_EQ(ms, 123);
  QDateTime back;
  t.GetQDateTime(back);
  EXPECT_EQ(back.toMSecsSinceEpoch(), 1700000000123LL);
  // Beyond the 32-bit seconds the value stays zero rather than wrap.
  const CZtTime far(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(INT_MAX) + 10, Qt::UTC));
  EXPECT_EQ(far.GetTimeSeconds(), 0);
  const CZtTime invalid{QDateTime()};
  EXPECT_EQ(invalid.GetTimeSeconds(), 0);
  QString text;
  CZtTime zero;
  zero.ToString(text, ZTTIME_STRING_FORMAT_UNKNOWN);
  EXPECT_TRUE(text.isEmpty());
  zero.ToString(text, ZTTIME_STRING_FORMAT_DATE_YEAR_MONTH_DAY);
  std::string plain;
  zero.ToString(plain, ZTTIME_STRING_FORMAT_DATE_YEAR_MONTH_DAY);
  EXPECT_EQ(text.toStdString(), plain);
}
