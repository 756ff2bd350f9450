// RecordingScheduleWriteTest.cpp: the GUI schedule model written into schedule entries: local dates
// and times made UTC with the console's bias (never the host's zone), the days, days of the month
// and months shifted with the start's day, the triggering event of an event entry and the
// recording output of a camera.
#include "GuiRecordingScheduleAg.h"
#include "RecordingScheduleRoad.h"
#include "RecordingScheduleRoadFixture.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleItem.h"
#include "System/ScheduleVideoOutput.h"
#include "System/StringList.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPlugin.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <string>

using zttest::Held;

namespace {

// "a,b" as a list; "" as the empty one.
QStringList List(const char* commaSeparated) {
  const QString text = QLatin1String(commaSeparated);
  // Splitting an empty QString gives a list of one empty string, so "" is answered apart;
  // otherwise a row that expects no days could not equal an entry that has none.
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

// A null list and a list of length zero both come out as an empty QStringList, which is what
// List("") gives, so the comparisons below need not tell the two apart. Item order is kept.
QStringList Items(StringList* list) {
  QStringList items;
  if (list == nullptr) return items;
  for (int i = 0; i < list->GetLength(); ++i)
    items.append(QString::fromStdString(list->GetItem(static_cast<unsigned int>(i))));
  return items;
}

// The caller owns the returned entry. Texts go in unparsed, so an empty date or time reaches the
// agent as empty: that is how the cases ask for an open end or for whole days.
CScheduleEntry* DateTime(const char* startDate, const char* stopDate, const char* startTime,
                         const char* stopTime, const QStringList& days, const QStringList& daysOfMonth,
                         const QStringList& months) {
  auto* dt = new CScheduleEntry();
  dt->SetStartDate(QLatin1String(startDate));
  dt->SetStopDate(QLatin1String(stopDate));
  dt->SetStartTime(QLatin1String(startTime));
  dt->SetStopTime(QLatin1String(stopTime));
  for (const QString& d : days) dt->AddDayOfWeek(d);
  for (const QString& d : daysOfMonth) dt->AddDayOfMonth(d);
  for (const QString& m : months) dt->AddMonth(m);
  return dt;
}

// The daylight-saving transitions the time conversions fetch stay with the engine until its
// shut-down clean-up, which this process runs once at its end.
class EngineTextsCleanUp : public ::testing::Environment {
 public:
  void TearDown() override { CUtility::CleanUpStrings(); }
};
// The variable exists only so that its initializer runs and registers the environment before the
// tests start. GoogleTest takes ownership of the object and deletes it, so it must not be deleted
// here.
[[maybe_unused]] const ::testing::Environment* const kEngineTextsCleanUp =
    ::testing::AddGlobalTestEnvironment(new EngineTextsCleanUp());

// The bias the console is set to for one case, and the one it had before.
class BiasSet {
 public:
  // The old bias is read in the initializer list, before the body overwrites it.
  explicit BiasSet(int bias) : m_old(CDataStore::Instance()->GetBias()) {
    CDataStore::Instance()->SetBias(bias);
  }
  // Runs also when a failed ASSERT leaves the test early, so the changed bias cannot leak into
  // later tests.
  ~BiasSet() { CDataStore::Instance()->SetBias(m_old); }
  // A copy would put the old bias back a second time, possibly over a newer one.
  BiasSet(const BiasSet&) = delete;
  BiasSet& operator=(const BiasSet&) = delete;

 private:
  int m_old;
};

class RecordingScheduleWriteTest : public rsroad::RoadAgentTest {
 protected:
  CGuiRecordingScheduleAg* Agent() const { return m_agent; }
};

TEST_F(RecordingScheduleWriteTest, DatesAndTimesBecomeUtcWithTheirDaysShifted) {
  const struct {
    const char* what;
    // Minutes added to local time to reach UTC: 300 turns 08:00 into 13:00, and -60 turns local
    // midnight into 23:00 of the day before.
    int bias;
    const char* startDate;
    const char* stopDate;
    const char* startTime;
    const char* stopTime;
    const char* days;
    // Days and months move together when the start changes its day: with bias 300, 22:00 becomes
    // 03:00 of the next day, so 31 March becomes 1 April. One month shift serves the whole list:
    // "15,31" in "January,March" becomes "16,1" in "February,April".
    const char* daysOfMonth;
    const char* months;
    const char* dailyStart;
    // The stop minute counts to its last second: 17:00 plus 300 minutes gives 22:00:59. A stop
    // equal to the start stays one moment, 15:00:00 for both. Without times the day runs from
    // 00:00:00 to 23:59:59 before the shift.
    const char* dailyEnd;
    const char* start;
    // Follows the stop's own shift, not the start's: a whole day ending 2010-03-31 with bias 300
    // ends at 04:59:59 on 2010-04-01. Dates get a T part only in rows that give times.
    const char* end;
    const char* wantDays;
    const char* wantDaysOfMonth;
    const char* wantMonths;
  } kCases[] = {
      {"a range within the UTC day", 300, "2010-03-01", "2010-03-31", "08:00", "17:00", "Monday", "15",
       "March", "13:00:00", "22:00:59", "2010-03-01T00:00:00", "2010-03-31T23:59:59", "Monday", "15",
       "March"},
      {"a range whose start crosses midnight", 300, "2010-03-01", "", "22:00", "23:30", "Monday", "31",
       "March", "03:00:00", "04:30:59", "2010-03-02T00:00:00", "", "Tuesday", "1", "April"},
      {"one month shift moves every month", 300, "2010-03-01", "", "23:00:00", "23:45:00", "Saturday,Sunday",
       "15,31", "January,March", "04:00:00", "04:45:59", "2010-03-02T00:00:00", "", "Sunday,Monday", "16,1",
       "February,April"},
      {"whole days west of UTC end on the next UTC day", 300, "2010-03-01", "2010-03-31", "", "", "Sunday",
       "1", "June", "05:00:00", "04:59:59", "2010-03-01", "2010-04-01", "Sunday", "1", "June"},
      {"whole days east of UTC start on the day before", -60, "2010-03-01", "2010-03-31", "", "", "Sunday",
       "1", "January,June", "23:00:00", "22:59:59", "2010-02-28", "2010-03-31", "Saturday", "31",
       "December,May"},
      {"a day that its month lacks moves to the month before", -60, "2010-03-01", "", "", "", "", "1",
       "March", "23:00:00", "22:59:59", "2010-02-28", "", "", "28", "February"},
      {"start equal to stop keeps one moment", 300, "2010-03-01", "", "10:00", "10:00", "", "", "",
       "15:00:00", "15:00:00", "2010-03-01T00:00:00", "", "", "", ""},
      {"a stop time before the start is the next UTC day's", -120, "2010-03-01", "2010-03-05", "01:00",
       "00:30", "Monday", "", "", "23:00:00", "22:30:59", "2010-02-28T00:00:00", "2010-03-04T23:59:59",
       "Sunday", "", ""},
      {"years past 2037 are not converted", 300, "2040-01-01", "", "", "", "", "", "", "00:00:00", "23:59:59",
       "2040-01-01", "", "", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Has to be set before SaveDateTimeInfo converts; it ends with the row, so the next one starts
    // from the original bias.
    const BiasSet bias(c.bias);
    std::unique_ptr<CScheduleEntry> dt(DateTime(c.startDate, c.stopDate, c.startTime, c.stopTime,
                                                List(c.days), List(c.daysOfMonth), List(c.months)));
    Held<ScheduleEntry> entry(new ScheduleEntry());
    ASSERT_TRUE(Agent()->SaveDateTimeInfo(entry.ptr, dt.get()));
    EXPECT_EQ(entry->GetDailyStartTime(), c.dailyStart);
    EXPECT_EQ(entry->GetDailyEndTime(), c.dailyEnd);
    EXPECT_EQ(entry->GetStartDate(), c.start);
    EXPECT_EQ(entry->GetEndDate(), c.end);
    // List equality includes order, so "Saturday,Sunday" has to come back as "Sunday,Monday", each
    // day shifted in its place.
    EXPECT_EQ(Items(entry->GetDaysOfWeek()), List(c.wantDays));
    EXPECT_EQ(Items(entry->GetDaysOfMonth()), List(c.wantDaysOfMonth));
    EXPECT_EQ(Items(entry->GetMonths()), List(c.wantMonths));
  }
}

TEST_F(RecordingScheduleWriteTest, CameraOutputCarriesItsRecordingSettings) {
  const struct {
    const char* uid;
    const char* location;
    const char* group;
    const char* wantLocation;
    // A location takes precedence: with "Hall/Gate" set, the group is expected empty, and "Group
    // A" is kept only where the location is empty.
    const char* wantGroup;
  } kCases[] = {
      {"uuid:cam-1", "Hall/Gate", "Group A", "Hall/Gate", ""},
      {"uuid:cam-2", "", "Group A", "", "Group A"},
      {"*", "", "", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.uid);
    CCameraEntry camera;
    camera.SetUID(QLatin1String(c.uid));
    camera.SetLocation(QLatin1String(c.location));
    camera.SetGroup(QLatin1String(c.group));
    camera.SetPreAlarm(QStringLiteral("5"));
    // Text that is no number is expected to end as 0 without making the save fail.
    camera.SetDuration(QStringLiteral("not a number"));
    // The two escaped bytes are one UTF-8 character, so a script written in another encoding would
    // differ in the comparison below.
    camera.SetScript(QString::fromUtf8("T\xc3\xbcr"));
    Held<ScheduleEntry> entry(new ScheduleEntry());
    ASSERT_TRUE(Agent()->SaveCameraProperties(entry.ptr, &camera, MEDIA::HIGH));
    // Stops the test here if there is no output, since the next line reads the one at index 0.
    ASSERT_EQ(entry->GetNumberOfScheduleVideoOutputs(), 1u);
    CZtAutoRef<ScheduleVideoOutput> output(entry->GetScheduleVideoOutput(0), 0);
    std::string uid;
    std::string service;
    output->GetOutputURI(uid, service);
    EXPECT_EQ(uid, c.uid);
    EXPECT_EQ(service, "*");
    EXPECT_EQ(output->GetLocation(), c.wantLocation);
    EXPECT_EQ(output->GetGroup(), c.wantGroup);
    EXPECT_EQ(output->GetPreAlarm(), 5u);
    EXPECT_EQ(output->GetDuration(), 0u);
    EXPECT_EQ(output->GetScript(), QString::fromUtf8("T\xc3\xbcr").toUtf8().toStdString());
    EXPECT_EQ(output->GetDeletionPriority(), MEDIA::HIGH);
  }
}

TEST_F(RecordingScheduleWriteTest, CleanUpEmptiesAndReleasesAndAnswersFalse) {
  EXPECT_FALSE(Agent()->CleanUpScheduleEntry(nullptr));
  // Held by a plain pointer because the clean-up gives back the creating reference itself; a Held
  // would release it again.
  auto* entry = new ScheduleEntry();
  CCameraEntry camera;
  camera.SetUID(QStringLiteral("*"));
  ASSERT_TRUE(Agent()->SaveCameraProperties(entry, &camera, MEDIA::LOW));
  // This extra reference keeps the entry alive through the clean-up, so its outputs can still be
  // counted afterwards.
  entry->AddRef(1);
  EXPECT_FALSE(Agent()->CleanUpScheduleEntry(entry));
  EXPECT_EQ(entry->GetNumberOfScheduleVideoOutputs(), 0u);
  // Gives back the test's own reference; the entry must not be used after this.
  entry->Release(-1);
}

}  // namespace
