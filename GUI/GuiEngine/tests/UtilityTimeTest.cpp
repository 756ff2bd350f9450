// UtilityTimeTest.cpp: conversions between UTC and the installation's local time over a fixture
// transition list (New York's 2010 changes), which must not depend on the computer's own zone: the
// same cases run again under other TZ values.
#include "System/DataStore.h"
#include "System/Utility.h"
#include "TextsFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr long long kSpring2010 = 1268550000;  // 2010-03-14T07:00:00Z, DST begins
constexpr long long kAutumn2010 = 1289109600;  // 2010-11-07T06:00:00Z, DST ends
constexpr long long kSpring2011 = 1299999600;  // 2011-03-13T07:00:00Z

std::vector<std::pair<long long, int>> g_transitions;
int g_fetches = 0;
bool g_failFetch = false;

}  // namespace

// The fixture device manager hands out these transitions.
extern "C" __attribute__((visibility("default"))) int GuiFixtureDstTransition(int index, long long* when,
                                                                              int* offset) {
  if (index == 0) ++g_fetches;
  if (g_failFetch) return -1;
  if (index >= static_cast<int>(g_transitions.size())) return 0;
  *when = g_transitions[static_cast<size_t>(index)].first;
  *offset = g_transitions[static_cast<size_t>(index)].second;
  return 1;
}

namespace {

QDateTime Wall(const char* iso) {
  const QString text = QString::fromLatin1(iso);
  return QDateTime(QDate::fromString(text.left(10), Qt::ISODate),
                   QTime::fromString(text.mid(11), Qt::ISODate), Qt::UTC);
}
QString Iso(const QDateTime& dt) {
  return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
}
time_t At(long long t) { return static_cast<time_t>(t); }

class UtilityTimeTest : public TextsFixture {
 protected:
  void SetUp() override {
    TextsFixture::SetUp();
    if (IsSkipped()) return;
    CUtility::CleanUpStrings();
    g_transitions = {{kSpring2010, 60}, {kAutumn2010, 0}, {kSpring2011, 60}};
    g_fetches = 0;
    g_failFetch = false;
    CDataStore::Instance()->SetBias(300);
    CDataStore::Instance()->SetDstOffset(60);
    CDataStore::Instance()->SetTimeZoneLabel(0);
  }
  void TearDown() override {
    if (!m_keepTimeData) CUtility::CleanUpStrings();
    CDataStore::Instance()->SetBias(0);
    CDataStore::Instance()->SetDstOffset(0);
    CDataStore::Instance()->SetTimeZoneLabel(0);
    CDataStore::Instance()->GetPreferences()->SetStyleName(QString());
    TextsFixture::TearDown();
  }
  // Leaves the transitions to the process's end, as a program without the shut-down's clean-up.
  bool m_keepTimeData = false;
};

TEST_F(UtilityTimeTest, DstPeriodsBeginAtTheirChangeTimeAndTheListIsFetchedOnce) {
  EXPECT_FALSE(CUtility::GetDSTFlag(At(kSpring2010 - 1)));
  EXPECT_TRUE(CUtility::GetDSTFlag(At(kSpring2010)));
  EXPECT_TRUE(CUtility::GetDSTFlag(At(kAutumn2010 - 1)));
  EXPECT_FALSE(CUtility::GetDSTFlag(At(kAutumn2010)));
  EXPECT_FALSE(CUtility::GetDSTFlag(At(kSpring2011))) << "at or after the last change: no pair";
  EXPECT_EQ(CUtility::InitGetDSTOffset(), 60);
  EXPECT_EQ(g_fetches, 1);
  // Local wall time is made a moment with the bias only: 02:00 on the spring day is 07:00 UTC.
  EXPECT_FALSE(CUtility::GetDSTFlag(Wall("2010-03-14T01:59:59")));
  EXPECT_TRUE(CUtility::GetDSTFlag(Wall("2010-03-14T02:00:00")));
  EXPECT_TRUE(CUtility::GetDSTFlag(QStringLiteral("2010-07-01T12:00:00")));
  EXPECT_FALSE(CUtility::GetDSTFlag(QStringLiteral("no date")));
}

TEST_F(UtilityTimeTest, WithoutEnoughTransitionsNoDstAndEveryQuestionAsksAgain) {
  g_transitions = {{kSpring2010, 60}};
  EXPECT_FALSE(CUtility::GetDSTFlag(At(kSpring2010 + 10)));
  EXPECT_EQ(CUtility::InitGetDSTOffset(), 60);
  CUtility::CleanUpStrings();
  g_transitions = {{kSpring2010, 0}, {kAutumn2010, 60}};
  EXPECT_EQ(CUtility::InitGetDSTOffset(), 60) << "the first positive offset, wherever it is";
  // A list out of order is walked pair by pair as it stands: the first pair brackets nothing.
  CUtility::CleanUpStrings();
  g_transitions = {{kAutumn2010, 60}, {kSpring2010, 0}, {kSpring2011, 60}};
  EXPECT_FALSE(CUtility::GetDSTFlag(At(kAutumn2010 + 10)));
  EXPECT_FALSE(CUtility::GetDSTFlag(At(kSpring2010 - 10)));
  EXPECT_FALSE(CUtility::GetDSTFlag(At(kSpring2011 + 10)));
  g_transitions = {{kAutumn2010, 0}, {kSpring2010, 60}, {kSpring2011, 0}};
  CUtility::CleanUpStrings();
  EXPECT_TRUE(CUtility::GetDSTFlag(At(kAutumn2010 + 10))) << "the second pair, in order, holds it";
  CUtility::CleanUpStrings();
  g_failFetch = true;
  g_fetches = 0;
  EXPECT_FALSE(CUtility::GetDSTFlag(At(kSpring2010 + 10)));
  EXPECT_EQ(CUtility::InitGetDSTOffset(), 0);
  EXPECT_EQ(g_fetches, 2) << "an empty list is asked for again";
  QDateTime out;
  EXPECT_FALSE(CUtility::ConvertToUTC(Wall("2010-07-01T12:00:00"), &out, true));
  EXPECT_EQ(Iso(out), QStringLiteral("2010-07-01T17:00:00")) << "the bias alone";
}

TEST_F(UtilityTimeTest, ConversionsAcrossTheChanges) {
  struct Case {
    const char* utc;
    const char* local;
  };
  // One minute around each change, and the repeated hour after the autumn change.
  const Case fromUtc[] = {{"2010-03-14T06:59:00", "2010-03-14T01:59:00"},
                          {"2010-03-14T07:01:00", "2010-03-14T03:01:00"},
                          {"2010-11-07T05:59:00", "2010-11-07T01:59:00"},
                          {"2010-11-07T06:01:00", "2010-11-07T01:01:00"},
                          {"2010-01-01T00:30:00", "2009-12-31T19:30:00"}};
  for (const Case& c : fromUtc) {
    QDateTime local;
    CUtility::ConvertFromUTC(Wall(c.utc), &local);
    EXPECT_EQ(Iso(local), QString::fromLatin1(c.local)) << c.utc;
    QString text;
    CUtility::ConvertFromUTC(QString::fromLatin1(c.utc), &text);
    EXPECT_EQ(text, QString::fromLatin1(c.local)) << c.utc;
  }
  QDateTime out;
  EXPECT_TRUE(CUtility::ConvertToUTC(Wall("2010-07-01T12:00:00"), &out, true));
  EXPECT_EQ(Iso(out), QStringLiteral("2010-07-01T16:00:00"));
  EXPECT_TRUE(CUtility::ConvertToUTC(Wall("2010-07-01T12:00:00"), &out, false));
  EXPECT_EQ(Iso(out), QStringLiteral("2010-07-01T17:00:00"));
  EXPECT_FALSE(CUtility::ConvertToUTC(Wall("2010-12-01T12:00:00"), &out, true));
  EXPECT_EQ(Iso(out), QStringLiteral("2010-12-01T17:00:00"));
  // A wall time that the computer's own zone skips (02:30 on the spring day) converts all the same.
  CUtility::ConvertToUTC(Wall("2010-03-14T02:30:00"), &out, true);
  EXPECT_EQ(Iso(out), QStringLiteral("2010-03-14T06:30:00"));
  QString text = QStringLiteral("old");
  CUtility::ConvertToUTC(QStringLiteral("2010-07-01T12:00:00"), &text);
  EXPECT_EQ(text, QStringLiteral("2010-07-01T16:00:00"));
  CUtility::ConvertToUTC(QStringLiteral("12:00 on Monday"), &text);
  EXPECT_EQ(text, QString());
  // A given zone and DST offset, applied always as the video tile asks.
  CUtility::ConvertFromUTC(Wall("2010-12-01T12:00:00"), -60, 60, &out, true);
  EXPECT_EQ(Iso(out), QStringLiteral("2010-12-01T14:00:00"));
  CUtility::ConvertFromUTC(Wall("2010-12-01T12:00:00"), -60, 60, &out, false);
  EXPECT_EQ(Iso(out), QStringLiteral("2010-12-01T13:00:00"));
}

TEST_F(UtilityTimeTest, OnlyTheYears1971To2037AreConverted) {
  const char* outside[] = {"1970-12-31T23:59:59", "2038-01-01T00:00:00"};
  for (const char* in : outside) {
    QDateTime out;
    CUtility::ConvertFromUTC(Wall(in), &out);
    EXPECT_EQ(Iso(out), QString::fromLatin1(in));
    EXPECT_FALSE(CUtility::ConvertToUTC(Wall(in), &out, true));
    EXPECT_EQ(Iso(out), QString::fromLatin1(in));
  }
  const char* inside[] = {"1971-01-01T00:00:00", "2037-12-31T23:00:00"};
  for (const char* in : inside) {
    QDateTime out;
    CUtility::ConvertFromUTC(Wall(in), &out);
    EXPECT_NE(Iso(out), QString::fromLatin1(in)) << in;
  }
  QDateTime out = Wall("2010-01-01T00:00:00");
  CUtility::ConvertFromUTC(QDateTime(), &out);
  EXPECT_FALSE(out.isValid());
  // The moment helpers have no window.
  EXPECT_EQ(CUtility::GetTime_T(QDateTime()), 300 * 60);
  CDataStore::Instance()->SetBias(-60);
  EXPECT_EQ(CUtility::GetTime_T(Wall("1970-01-01T00:00:00")), -3600);
  CDataStore::Instance()->SetBias(300);
  EXPECT_EQ(CUtility::GetTime_T(Wall("2010-07-15T08:00:00")), At(1279198800))
      << "13:00 UTC: wall time + bias, no DST";
}

TEST_F(UtilityTimeTest, DateAndTimeTextsOfSchedules) {
  QString date;
  QString time;
  CUtility::AddTimeZone(QStringLiteral("2010-07-01"), QStringLiteral("21:30:17"), &date, &time, 59, true);
  EXPECT_EQ(date + QLatin1Char('T') + time, QStringLiteral("2010-07-02T01:30:59"));
  CUtility::AddTimeZone(QStringLiteral("2010-07-01"), QStringLiteral("21:30"), &date, &time, 0, false);
  EXPECT_EQ(date + QLatin1Char('T') + time, QStringLiteral("2010-07-02T02:30:00"));
  CUtility::RemoveTimeZone(QStringLiteral("2010-07-02"), QStringLiteral("01:30:45"), &date, &time, true);
  EXPECT_EQ(date + QLatin1Char('T') + time, QStringLiteral("2010-07-01T21:30:00"));
  CUtility::RemoveTimeZone(QStringLiteral("2010-07-02"), QStringLiteral("01:30:45"), &date, &time, false);
  EXPECT_EQ(date + QLatin1Char('T') + time, QStringLiteral("2010-07-01T20:30:00"));
  QTime start(5, 6, 7, 8);
  QTime stop(9, 10, 11, 12);
  CUtility::SetTimeAllDay(start, stop);
  EXPECT_EQ(start, QTime(0, 0, 0, 0));
  EXPECT_EQ(stop, QTime(23, 59, 59, 0));
}

TEST_F(UtilityTimeTest, ZoneLabelsAndTheRepeatedHour) {
  const QString text = QStringLiteral("t");
  EXPECT_EQ(CUtility::AddTimeZoneToStr(Wall("2010-12-01T12:00:00"), text), text) << "switch off";
  CDataStore::Instance()->SetTimeZoneLabel(1);
  EXPECT_EQ(CUtility::AddTimeZoneToStr(QDateTime(), text), text);
  struct Case {
    const char* local;
    short zone;
    short dst;
    bool always;
    const char* label;
  } cases[] = {{"2010-12-01T12:00:00", 300, 60, false, "t (GMT -05:00)"},
               {"2010-07-01T12:00:00", 300, 60, false, "t (GMT -04:00)"},
               {"2010-07-01T12:00:00", -60, 60, false, "t (GMT 02:00)"},
               {"2010-12-01T12:00:00", 0, 60, true, "t (GMT 01:00)"},
               {"2010-12-01T12:00:00", 0, 0, false, "t (GMT 00:00)"},
               {"2010-12-01T12:00:00", 1530, 0, false, "t (GMT -01:30)"}};
  for (const Case& c : cases) {
    EXPECT_EQ(CUtility::AddTimeZoneToStr(Wall(c.local), text, c.zone, c.dst, c.always),
              QString::fromLatin1(c.label))
        << c.local << " " << c.zone;
  }
  EXPECT_TRUE(CUtility::FirstHourDST_UTC(QStringLiteral("2010-11-07T05:30:00")));
  EXPECT_FALSE(CUtility::FirstHourDST_UTC(QStringLiteral("2010-11-07T04:30:00")));
  EXPECT_FALSE(CUtility::FirstHourDST_UTC(QStringLiteral("2010-12-07T05:30:00")));
  EXPECT_FALSE(CUtility::FirstHourDST_UTC(QStringLiteral("garbage")));
}

// A moment as the console shows it: local, in the display formats of the day, with the zone label;
// each pass of the repeated hour with its own zone. Nothing for no moment.
TEST_F(UtilityTimeTest, AMomentReadsLocalInTheDisplayFormatsWithItsZone) {
  CDataStore* store = CDataStore::Instance();
  store->SetTimeZoneLabel(1);
  EXPECT_EQ(CUtility::DateTimeToStr(QDateTime()), QString());
  const struct {
    const char* utc;
    int dateFormat;
    int timeFormat;
    const char* shown;
  } cases[] = {
      {"2010-07-01T16:30:00", 0, 0, "07/01/2010 12:30:00 PM (GMT -04:00)"},
      {"2010-07-01T16:30:00", 1, 1, "01/07/2010 12:30:00 (GMT -04:00)"},
      {"2010-12-01T17:00:05", 1, 1, "01/12/2010 12:00:05 (GMT -05:00)"},
      {"2010-11-07T05:30:00", 0, 0, "11/07/2010 01:30:00 AM (GMT -04:00)"},
      {"2010-11-07T06:30:00", 0, 0, "11/07/2010 01:30:00 AM (GMT -05:00)"},
      // The first minutes of DST: an hour back would be the hour that does not exist.
      {"2010-03-14T07:30:00", 0, 0, "03/14/2010 03:30:00 AM (GMT -04:00)"},
  };
  for (const auto& c : cases) {
    store->SetDateFormat(c.dateFormat);
    store->SetTimeFormat(c.timeFormat);
    EXPECT_EQ(CUtility::DateTimeToStr(Wall(c.utc)), QString::fromLatin1(c.shown)) << c.utc;
  }
  store->SetDateFormat(-1);
  store->SetTimeFormat(-1);
}

TEST_F(UtilityTimeTest, InvalidDatesShowTheCriticalBoxEachTime) {
  Labels("<INVALID_DATE text='Bad date'/>");
  EXPECT_TRUE(CUtility::CheckForValidDate(QDate(2010, 2, 28)));
  EXPECT_TRUE(GuiTestHost::TakeEvents().isEmpty());
  EXPECT_FALSE(CUtility::CheckForValidDate(QDate()));
  EXPECT_FALSE(CUtility::CheckForValidDate(QDate(2010, 2, 30)));
  EXPECT_EQ(GuiTestHost::TakeEvents(), QStringList({QStringLiteral("lmxbox:1|-|Ostrel|Bad date|400,0,0"),
                                                    QStringLiteral("lmxbox:1|-|Ostrel|Bad date|400,0,0")}));
}

TEST_F(UtilityTimeTest, SpeedTextsByStyle) {
  struct Case {
    bool forward;
    float speed;
    const char* other;
    const char* dui;
  } cases[] = {{true, 4.0F, ">> 4x", "4x"},  {true, 0.5F, ">> 1/2x", "1/2x"},
               {true, -2.0F, "<< 2x", "2x"}, {false, 0.3F, "<< 1/3x", "1/3x"},
               {true, 1.0F, "", ""},         {false, -1.0F, "", "1x"},
               {false, 1.0F, "", "1x"},      {true, 0.0F, "||", ""},
               {false, 2.7F, "<< 2x", "2x"}, {true, -0.25F, "<< 1/4x", "1/4x"}};
  for (const Case& c : cases) {
    QString text = QStringLiteral("old");
    CDataStore::Instance()->GetPreferences()->SetStyleName(QStringLiteral("Plastique"));
    CUtility::GetSpeedString(c.forward, c.speed, text);
    EXPECT_EQ(text, QString::fromLatin1(c.other)) << c.forward << " " << c.speed;
    CDataStore::Instance()->GetPreferences()->SetStyleName(QStringLiteral("DUI Style"));
    CUtility::GetSpeedString(c.forward, c.speed, text);
    EXPECT_EQ(text, QString::fromLatin1(c.dui)) << c.forward << " " << c.speed;
  }
}

// Each transition is the list's alone: a missing release leaks and a second one frees twice, which
// the sanitizer build reports.
TEST_F(UtilityTimeTest, CleanUpReleasesTheTransitionsAndTheNextQuestionFetchesAgain) {
  EXPECT_TRUE(CUtility::GetDSTFlag(At(kSpring2010)));
  EXPECT_EQ(g_fetches, 1);
  CUtility::CleanUpStrings();
  CUtility::CleanUpStrings();
  g_transitions = {{kSpring2010, 0}, {kAutumn2010, 60}, {kSpring2011, 0}};
  EXPECT_TRUE(CUtility::GetDSTFlag(At(kAutumn2010))) << "fetched anew after the clean-up";
  EXPECT_EQ(g_fetches, 2);
}

// A second fetch stands in for the first, so the answers follow the new list alone.
TEST_F(UtilityTimeTest, AFetchReplacesTheTransitionsItHeld) {
  EXPECT_TRUE(CUtility::GetDSTFlag(At(kSpring2010)));
  g_transitions = {{kSpring2010, 0}, {kAutumn2010, 60}, {kSpring2011, 0}};
  CUtility::GetDSTTransitionTimes();
  EXPECT_EQ(g_fetches, 2);
  EXPECT_FALSE(CUtility::GetDSTFlag(At(kSpring2010)));
  EXPECT_TRUE(CUtility::GetDSTFlag(At(kAutumn2010)));
}

// The rows' own formatter gives Qt's text for each of the operator's formats, at every hour (12-hour
// clocks at midnight and noon) and at the years' edges, and leaves any other format to Qt.
TEST_F(UtilityTimeTest, DisplayTextsAreQtsForEveryFormat) {
  QStringList formats;
  for (int date = 0; date < 3; ++date) {
    for (int time = 0; time < 2; ++time)
      formats << CDataStore::DateDisplayFormat(date) + QLatin1Char(' ') + CDataStore::TimeDisplayFormat(time);
  }
  formats << QStringLiteral("yyyy-MM-dd HH:mm:ss") << QStringLiteral("hh.mm ap, dd.MM.yyyy")
          << QStringLiteral("HH:mm AP") << QStringLiteral("ddd d MMM yyyy h:m:s a")
          << QStringLiteral("yyyy-MM-ddTHH:mm:ss") << QStringLiteral("'at' hh:mm")
          << QStringLiteral("hh:mm:ss.zzz") << QStringLiteral("yy/M/d") << QString() << QStringLiteral("--");
  std::vector<QDateTime> times;
  for (int hour = 0; hour < 24; ++hour)
    times.emplace_back(QDate(2010, 3, 14), QTime(hour, hour == 0 ? 0 : 59, hour == 12 ? 0 : 7, 450), Qt::UTC);
  for (const QDate day :
       {QDate(999, 12, 31), QDate(1000, 1, 1), QDate(2012, 2, 29), QDate(9999, 12, 31), QDate(1, 1, 1)})
    times.emplace_back(day, QTime(23, 59, 59), Qt::UTC);
  times.emplace_back();
  for (const QString& format : formats) {
    // Twice each: the second round reads the format it kept.
    for (int round = 0; round < 2; ++round) {
      for (const QDateTime& dt : times) {
        EXPECT_EQ(CUtility::DateTimeText(dt, format), dt.toString(format))
            << format.toStdString() << " " << dt.toString(Qt::ISODateWithMs).toStdString();
      }
    }
  }
}

// The process ends with the transitions still held: the sanitizer build reports any of them that
// the engine does not give back by itself.
TEST_F(UtilityTimeTest, TransitionsStillHeldAtTheEndAreGivenBack) {
  EXPECT_TRUE(CUtility::GetDSTFlag(At(kSpring2010)));
  m_keepTimeData = true;
}

}  // namespace
