// DateTimeTest.cpp: the date-time value: its texts, parsing, offsets and failures.
#include "System/DateTime.h"

#include "ZtTesting/Exception.h"
#include "System/RkException.h"

#include <gtest/gtest.h>

#include <sys/time.h>

using ZENTORR::DateTime;

namespace {

// 2009-06-01T12:30:05 UTC.
const time_t kJune2009 = 1243859405;

DateTime::TIME_INFO Info(time_t time, RK_UINT32 micro, RK_INT16 zone, RK_INT16 dst) {
  DateTime::TIME_INFO info = {};
  info.time = time;
  info.microtm = micro;
  info.timezone = zone;
  info.dstflag = dst;
  return info;
}

struct Holder {
  DateTime* p = new DateTime();
  ~Holder() { p->Release(-1); }
};

}  // namespace

TEST(DateTimeTest, NewObjectHoldsThePresentAndCopiesRenderAlike) {
  timeval before = {};
  gettimeofday(&before, nullptr);
  Holder a;
  timeval after = {};
  gettimeofday(&after, nullptr);
  DateTime::TIME_INFO info = {};
  a.p->GetValue(&info);
  EXPECT_GE(info.time, before.tv_sec);
  EXPECT_LE(info.time, after.tv_sec);
  EXPECT_LT(info.microtm, 1000000u);
  // The source offset is the process's own offset at that instant.
  tm local = {};
  localtime_r(&info.time, &local);
  EXPECT_EQ(a.p->GetSourceOffsetMinutes(), -static_cast<int>(local.tm_gmtoff / 60));

  Holder b;
  b.p->SetValue(&info);
  EXPECT_EQ(a.p->GetValueAsUTCString(), b.p->GetValueAsUTCString());
  EXPECT_EQ(a.p->GetValueAsSourceTimeString(), b.p->GetValueAsSourceTimeString());
  EXPECT_EQ(a.p->ObjGuid().ToStr(), "cbfed5a3-8df2-4ba7-b767-cf64708fa524");
  EXPECT_EQ(a.p->GetObjId(), 0);
}

TEST(DateTimeTest, NullRecords) {
  Holder d;
  DateTime::TIME_INFO info = Info(kJune2009, 42000, 0, 0);
  d.p->SetValue(&info);
  d.p->GetValue(nullptr);
  try {
    d.p->SetValue(nullptr);
    FAIL() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -7);
    const zttest::Message m = zttest::CatalogueMessageOf(e);
    EXPECT_EQ(m.msg, 0x23007530u);
    EXPECT_EQ(m.mfi, "System/MsgSystemGen");
    EXPECT_EQ(m.params, (std::vector<std::string>{"dateTime", "DateTime::SetValue"}));
    EXPECT_EQ(e.GetThrowLine(), 73u);
    EXPECT_STREQ(e.GetThrowSrcFile(), "DateTime");
  }
  EXPECT_EQ(d.p->GetValueAsUTCString(), "2009-06-01T12:30:05.042");
}

TEST(DateTimeTest, RendersUTCText) {
  const struct {
    time_t time;
    RK_UINT32 micro;
    const char* text;
  } kCases[] = {
      {0, 0, "1970-01-01T00:00:00.000"},
      {0, 999999, "1970-01-01T00:00:00.999"},
      {0, 1000000, ""},
      {kJune2009, 42000, "2009-06-01T12:30:05.042"},
      // 64-bit instants stay right past 2038.
      {4102444799, 0, "2099-12-31T23:59:59.000"},
  };
  Holder d;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    DateTime::TIME_INFO info = Info(c.time, c.micro, 300, 60);
    d.p->SetValue(&info);
    EXPECT_EQ(d.p->GetValueAsUTCString(), c.text);
  }
}

TEST(DateTimeTest, ParsesUTCText) {
  const struct {
    const char* text;
    time_t time;
    RK_UINT32 micro;
  } kCases[] = {
      {"2009-06-01T12:30:05.042", kJune2009, 42000},    {"2009-06-01T12:30:05", kJune2009, 0},
      {"2009-06-01 12:30:05.5", kJune2009, 500000},     {"2009-06-01T14:30:05.042+02:00", kJune2009, 42000},
      {"2009-06-01T10:30:05.042-02", kJune2009, 42000}, {"2099-12-31T23:59:59", 4102444799, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Holder d;
    DateTime::TIME_INFO info = Info(1, 2, 300, 60);
    d.p->SetValue(&info);
    EXPECT_NE(d.p->SetValueFromUTCString(c.text), 0);
    d.p->GetValue(&info);
    EXPECT_EQ(info.time, c.time);
    EXPECT_EQ(info.microtm, c.micro);
    EXPECT_EQ(info.timezone, 0);
    EXPECT_EQ(info.dstflag, 0);
  }
}

TEST(DateTimeTest, RefusedTextKeepsTheValue) {
  Holder d;
  DateTime::TIME_INFO info = Info(kJune2009, 42000, 300, 60);
  d.p->SetValue(&info);
  for (const char* text : {"2009-06-01T12:30:05Z", "", "2009-13-01T12:30:05", "1969-12-31T23:59:59"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(d.p->SetValueFromUTCString(text), 0);
    DateTime::TIME_INFO now = {};
    d.p->GetValue(&now);
    EXPECT_EQ(now.time, kJune2009);
    EXPECT_EQ(now.microtm, 42000u);
    EXPECT_EQ(now.timezone, 300);
    EXPECT_EQ(now.dstflag, 60);
  }
}

TEST(DateTimeTest, SourceOffset) {
  Holder d;
  DateTime::TIME_INFO info = Info(kJune2009, 42000, 300, 60);
  d.p->SetValue(&info);
  EXPECT_EQ(d.p->GetSourceOffsetMinutes(), 240);
  EXPECT_EQ(d.p->GetValueAsSourceTimeString(), "2009-06-01T08:30:05.042-04:00");
  tm source = {};
  int micro = 0;
  EXPECT_EQ(d.p->GetSourceTime(&source, &micro), 1);
  EXPECT_EQ(source.tm_hour, 8);
  EXPECT_EQ(source.tm_min, 30);
  EXPECT_EQ(micro, 42000);
  tm utc = {};
  EXPECT_EQ(d.p->GetUTCTime(&utc), 1);
  EXPECT_EQ(utc.tm_hour, 12);
  EXPECT_EQ(utc.tm_year, 109);
  EXPECT_EQ(d.p->SourceTimeToFormatString("%H:%M"), "08:30");
  EXPECT_EQ(d.p->UTCTimeToFormatString("%H:%M"), "12:30");

  info = Info(kJune2009, 0, -60, 0);
  d.p->SetValue(&info);
  EXPECT_EQ(d.p->GetValueAsSourceTimeString(), "2009-06-01T13:30:05.000+01:00");
  EXPECT_EQ(d.p->UTCTimeToFormatString("%H:%M"), "12:30");
  info = Info(kJune2009, 0, 0, 0);
  d.p->SetValue(&info);
  EXPECT_EQ(d.p->GetValueAsSourceTimeString(), "2009-06-01T12:30:05.000+00:00");
}

TEST(DateTimeTest, LocalTimeFollowsTheProcessZone) {
  Holder d;
  DateTime::TIME_INFO info = Info(kJune2009, 0, 300, 60);
  d.p->SetValue(&info);
  tm local = {};
  localtime_r(&info.time, &local);
  char expected[32];
  strftime(expected, sizeof(expected), "%Y-%m-%d %H:%M", &local);
  EXPECT_EQ(d.p->LocalTimeToFormatString("%Y-%m-%d %H:%M"), expected);
}
