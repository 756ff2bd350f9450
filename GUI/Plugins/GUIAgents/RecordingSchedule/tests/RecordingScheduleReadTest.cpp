// RecordingScheduleReadTest.cpp: recorder entries in UTC become schedule items in local time, by
// the bias alone, and reach the receiver named by the last query; the host's own zone plays no part.
#include "GuiRecordingScheduleAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "RecordingScheduleRoad.h"
#include "RecordingScheduleRoadFixture.h"
#include "System/AlarmStates.h"
#include "System/DataStore.h"
#include "System/EventProperty.h"
#include "System/GuiAgentHelpers.h"
#include "System/EventEntry.h"
#include "System/Factory.h"
#include "System/RecordSchedule.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleItem.h"
#include "System/ScheduleVideoOutput.h"
#include "System/StringList.h"
#include "System/Utility.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <vector>

namespace {

using rsroad::Road;

// Cuts at the commas and drops empty parts, so an empty text gives an empty list. In the test that
// means no Add call at all for that field, and an expected list that equals an empty one.
QStringList List(const char* text) {
  return QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// A recorder entry in UTC and the date-time entry it reads as in local time.
struct ReadCase {
  // Shown by SCOPED_TRACE when a case fails.
  const char* name;
  // Minutes to take from UTC to get local time: 300 turns 05:00 UTC into 00:00 local, and -120
  // turns 23:00 UTC into 01:00 of the next day.
  int bias;
  // An empty start and end stand for an entry without daily times; its dates are then not moved by
  // the bias.
  const char* start;
  const char* end;
  const char* startDate;
  // Empty when the entry has no end date.
  const char* endDate;
  // Lists as comma-separated texts.
  const char* days;
  // A "_" may stand before a day, as in "_1,15"; the days read back come without it.
  const char* daysOfMonth;
  const char* months;
  // Empty for an entry that covers the whole local day as well as for one without daily times.
  const char* localStart;
  const char* localStop;
  const char* localStartDate;
  // Stays empty whenever endDate is empty, even if the stop falls on the next day.
  const char* localStopDate;
  const char* localDays;
  const char* localDaysOfMonth;
  // Differs from months only where the shift in days also crosses a month, as in "previous day",
  // where January and June become December and May.
  const char* localMonths;
};

// The table is built on the first call and lives until the process ends, so the reference stays
// valid. The fields are positional: a new case has to give them in the order in which ReadCase
// declares them.
const std::vector<ReadCase>& ReadCases() {
  static const std::vector<ReadCase> cases = {
      {"same day", 300, "05:00:00", "06:00:00", "2010-03-01T00:00:00", "2010-03-31T23:59:59", "Monday", "",
       "", "00:00:00", "01:00:00", "2010-03-01", "2010-03-31", "Monday", "", ""},
      // The local start falls on the day before: days, days of the month and every month move back.
      {"previous day", 180, "02:00:00", "04:00:00", "2010-03-02T00:00:00", "", "Monday,Sunday", "_1,15",
       "January,June", "23:00:00", "01:00:00", "2010-03-01", "", "Sunday,Saturday", "31,14", "December,May"},
      // With one month selected, day 1 of March moved back is the last day of February (28 days).
      {"one month back", 180, "02:00:00", "04:00:00", "2010-03-02T00:00:00", "", "", "1", "March", "23:00:00",
       "01:00:00", "2010-03-01", "", "", "28", "February"},
      // Local = UTC + 2 h: 23:00 UTC is 01:00 of the next day; 31 wraps to 1 and the months move on.
      {"next day", -120, "23:00:00", "23:30:00", "2010-04-29T00:00:00", "", "Friday,Saturday", "31",
       "March,July", "01:00:00", "01:30:00", "2010-04-30", "", "Saturday,Sunday", "1", "April,August"},
      // April has no 31st: day 30 moved on is the first of May.
      {"one month on", -120, "23:00:00", "23:30:00", "2010-04-29T00:00:00", "", "", "30", "April", "01:00:00",
       "01:30:00", "2010-04-30", "", "", "1", "May"},
      // Two months selected: no correction, day 30 moved on stays 31 and the months stay.
      {"two months on", -120, "23:00:00", "23:30:00", "2010-04-29T00:00:00", "", "", "30", "April,June",
       "01:00:00", "01:30:00", "2010-04-30", "", "", "31", "April,June"},
      // 00:00 to 23:59 local once the seconds are cleared is a whole day: no times. The stop before
      // the start converts on the next day, but the model gets no stop date.
      {"all day", 300, "05:00:00", "04:59:59", "2010-03-01T00:00:00", "", "Monday", "", "", "", "",
       "2010-03-01", "", "Monday", "", ""},
      {"one minute short of all day", 300, "05:00:00", "04:58:59", "2010-03-01T00:00:00", "", "", "", "",
       "00:00:00", "23:58:00", "2010-03-01", "", "", "", ""},
      {"no end, past midnight", 0, "22:00:00", "02:00:00", "2010-03-01T00:00:00", "", "", "", "", "22:00:00",
       "02:00:00", "2010-03-01", "", "", "", ""},
      // Without daily times the recorder's dates stay as they are; "_" goes from the days.
      {"no daily times", 300, "", "", "2010-03-01", "2010-03-31", "Monday", "_5", "May", "", "", "2010-03-01",
       "2010-03-31", "Monday", "5", "May"},
      {"no start date", 300, "", "", "", "", "", "", "", "", "", "1987-06-01T00:00:00", "", "", "", ""},
  };
  return cases;
}

// Runs the agent's reading side directly, without a recorder. The bias and the receiver's items
// belong to the whole process, so the fixture puts the first back and empties the second.
class RecordingScheduleReadTest : public rsroad::RoadAgentTest {
 protected:
  void SetUp() override {
    RoadAgentTest::SetUp();
    // Without the agent there is nothing to prepare. The base class decides whether it could be
    // had.
    if (!AgentTaken()) return;
    m_bias = CDataStore::Instance()->GetBias();
    // Items and boxes left by an earlier suite would otherwise be counted in the first check of
    // this one.
    Road::TakeItems();
    Road::TakeBoxes();
  }
  void TearDown() override {
    // The bias is put back before the base class tears down, so that a later suite doesn't convert
    // with the last value set here.
    CDataStore::Instance()->SetBias(m_bias);
    RoadAgentTest::TearDown();
  }

  // Makes "AdminPlugin" (or `receiver`) the receiver, as a query does, without any entry read.
  void UseReceiver(const char* receiver) {
    // The query fails because no such recorder exists, so its result is ignored. What stays behind
    // is the receiver's name, which OnQueryScheduleAsync then delivers to.
    m_agent->QueryEntireSchedule(QString(), QStringLiteral("uuid:no-such-recorder"), QLatin1String(receiver));
  }

  // The daily times are chosen so that a bias of 300 gives 08:00 to 17:00 local on the same day,
  // the 59 seconds being cleared. The number 7 is what the tests look for in the recorder entry
  // read back. The caller takes over the new object and puts it into a Held.
  static ScheduleEntry* NewEntry(const char* group) {
    auto* entry = new ScheduleEntry();
    entry->SetEntryGroup(group);
    entry->SetEntryNumber(7);
    entry->SetStartDate("2010-03-01T00:00:00");
    entry->SetDailyStartTime("13:00:00");
    entry->SetDailyEndTime("22:00:59");
    return entry;
  }
  // Each output gets the same duration, pre-alarm and script, so the tests can tell which fields
  // are carried over for a single camera and which for "*". No camera name is set here.
  static void AddOutput(ScheduleEntry* entry, const QString& uid, const char* location) {
    zttest::Held<ScheduleVideoOutput> output(new ScheduleVideoOutput());
    output->SetOutputURI(uid.toLatin1().constData(), "*");
    output->SetLocation(location);
    output->SetDuration(30);
    output->SetPreAlarm(5);
    output->SetScript("run.sh");
    entry->AddScheduleVideoOutput(output.ptr);
  }
  // The property is a plain text, not alarm states, so it names no alarm input and the alarm
  // entries read from such events have the index -1.
  static void SetEvent(ScheduleEntry* entry, const QString& uid, const char* serviceId, const char* name) {
    zttest::Held<EventEntry> event(new EventEntry());
    event->SetEventURI(uid.toLatin1().constData(), serviceId);
    event->SetFriendlyName(name);
    event->AddProperty("alarmState", "1", "=");
    entry->SetScheduleEvent(event.ptr);
  }

  int m_bias = 0;
};

// Calls the conversion itself, so no receiver is needed. The table covers the normal shifts, and
// the separate checks after it cover the stop date and the whole-day test, which the items don't
// show.
TEST_F(RecordingScheduleReadTest, ReadsDatesTimesAndDaysInLocalTimeByTheBias) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    // Has to come before GetDateTimeInfo, which converts with the bias in force at the call.
    CDataStore::Instance()->SetBias(c.bias);
    // A new entry for each case, because the days and months are added and would pile up on a
    // shared one.
    zttest::Held<ScheduleEntry> entry(new ScheduleEntry());
    entry->SetEntryGroup("Week");
    entry->SetEntryNumber(12);
    entry->SetStartDate(c.startDate);
    entry->SetEndDate(c.endDate);
    entry->SetDailyStartTime(c.start);
    entry->SetDailyEndTime(c.end);
    // Days are added one by one in the order of the text. The expected lists are compared in order
    // too: "Monday,Sunday" moved back must read "Sunday,Saturday".
    for (const QString& d : List(c.days)) entry->AddDayOfWeek(d.toLatin1().constData());
    for (const QString& d : List(c.daysOfMonth)) entry->AddDayOfMonth(d.toLatin1().constData());
    for (const QString& m : List(c.months)) entry->AddMonth(m.toLatin1().constData());

    // The caller owns the returned entry. The recorder's UDN is passed in because the schedule
    // entry itself doesn't carry it.
    std::unique_ptr<CScheduleEntry> local(m_agent->GetDateTimeInfo(QStringLiteral("uuid:nvr"), entry.ptr));
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetStartTime(), QLatin1String(c.localStart));
    // The stop goes through the same shift as the start: 04:59:59 UTC with a bias of 300 becomes
    // 23:59 local once its seconds are cleared.
    EXPECT_EQ(local->GetStopTime(), QLatin1String(c.localStop));
    EXPECT_EQ(local->GetStartDate(), QLatin1String(c.localStartDate));
    EXPECT_EQ(local->GetStopDate(), QLatin1String(c.localStopDate));
    EXPECT_EQ(local->GetDaysOfWeek(), List(c.localDays));
    EXPECT_EQ(local->GetDaysOfMonth(), List(c.localDaysOfMonth));
    EXPECT_EQ(local->GetMonths(), List(c.localMonths));
    // The entry read below is fetched by index, so the count must hold first.
    ASSERT_EQ(local->GetNumNVREntries(), 1);
    EXPECT_EQ(local->GetNVREntry(0)->GetUID(), QLatin1String("uuid:nvr"));
    // The entry number passes through unchanged; it ties the local entry to the one on the
    // recorder.
    EXPECT_EQ(local->GetNVREntry(0)->GetEntryNum(), 12U);
    // No event was set on the entry, so it counts as continuous recording.
    EXPECT_FALSE(local->GetNVREntry(0)->IsEventEntry());
  }

  // An entry without end date whose stop is before its start converts its stop on the next day.
  CDataStore::Instance()->SetBias(0);
  QString startTime;
  QString stopTime;
  QString startDate;
  QString stopDate;
  // With a bias of 0 only the wrap past midnight can move the date: 22:00 on 31 March to 02:00
  // stops on 1 April, across the end of the month. The table's "no end, past midnight" case shows
  // that the model still leaves its stop date empty.
  EXPECT_EQ(m_agent->GetConvertedDateTimeInfo(QStringLiteral("22:00:00"), QStringLiteral("02:00:00"),
                                              QStringLiteral("2010-03-31T00:00:00"), QString(), startTime,
                                              stopTime, startDate, stopDate),
            0);
  EXPECT_EQ(startDate, QLatin1String("2010-03-31"));
  EXPECT_EQ(stopDate, QLatin1String("2010-04-01"));
  // With the bias still 0, 00:00:00 to 23:59:59 is already the local whole day.
  zttest::Held<ScheduleEntry> allDay(new ScheduleEntry());
  allDay->SetStartDate("2010-03-01T00:00:00");
  allDay->SetDailyStartTime("00:00:00");
  allDay->SetDailyEndTime("23:59:59");
  EXPECT_TRUE(m_agent->IsAllDaySchedule(QString(), allDay.ptr));
  // One minute less is enough to lose the whole day, since only the seconds are ignored.
  allDay->SetDailyEndTime("23:58:59");
  EXPECT_FALSE(m_agent->IsAllDaySchedule(QString(), allDay.ptr));
  // A missing end time is not taken as the end of the day.
  allDay->SetDailyEndTime("");
  EXPECT_FALSE(m_agent->IsAllDaySchedule(QString(), allDay.ptr));
}

// One page mixes entries that make an item with entries that don't, so the test also shows that a
// skipped entry doesn't stop those after it.
TEST_F(RecordingScheduleReadTest, DeliversCameraAndEventItemsToTheReceiverOfTheLastQuery) {
  UseReceiver("AdminPlugin");
  // Nothing would be delivered without a receiver, so the rest makes sense only if this holds.
  ASSERT_EQ(m_agent->GetPluginReceiver(), QLatin1String("AdminPlugin"));
  CDataStore::Instance()->SetBias(300);
  zttest::Held<RecordSchedule> page(new RecordSchedule());
  // The page, not the entry, says which recorder it comes from. This UDN comes back as the UID of
  // the recorder entry.
  page->SetDeviceUDN("uuid:nvr-read");

  // Continuous recording of one camera and of every camera of the recorder; a UTF-8 name.
  zttest::Held<ScheduleEntry> cameras(NewEntry("Garage \xC3\x9C"));
  AddOutput(cameras.ptr, Road::CameraUdn(0), "Hall");
  // The location is set on purpose, to show that it is dropped for "*".
  AddOutput(cameras.ptr, QStringLiteral("*"), "Ignored");
  page->AddEntry(cameras.ptr);
  // Without a group an entry is no schedule.
  zttest::Held<ScheduleEntry> nameless(NewEntry(""));
  AddOutput(nameless.ptr, Road::CameraUdn(0), "");
  page->AddEntry(nameless.ptr);
  // A virtual event, and a camera's motion detection.
  zttest::Held<ScheduleEntry> virtualEvent(NewEntry("Virtual"));
  // The event's URI and service id come back joined by a slash, as "VirtualEvents/#12".
  SetEvent(virtualEvent.ptr, QStringLiteral("VirtualEvents"), "#12", "Door open");
  AddOutput(virtualEvent.ptr, Road::CameraUdn(1), "");
  page->AddEntry(virtualEvent.ptr);
  zttest::Held<ScheduleEntry> motion(NewEntry("Motion"));
  // The event comes from camera 1 while the entry records camera 0, so a mix-up of source and
  // recorded camera would show.
  SetEvent(motion.ptr, Road::CameraUdn(1), "urn:varno-com:serviceId:MotionDetection-1", "Motion");
  AddOutput(motion.ptr, Road::CameraUdn(0), "");
  page->AddEntry(motion.ptr);
  // An event without a camera records nothing: no item.
  zttest::Held<ScheduleEntry> noCamera(NewEntry("Empty"));
  SetEvent(noCamera.ptr, QStringLiteral("VirtualEvents"), "#13", "Nothing");
  page->AddEntry(noCamera.ptr);

  // The flag is handed on with each item, which is why motionOnly is checked below.
  m_agent->OnQueryScheduleAsync(page.ptr, true);
  std::vector<rsroad::ReceivedItem> items = Road::TakeItems();
  // Five entries went in; the one without a group and the one without a camera are left out, so
  // three items remain, in the order of the page.
  ASSERT_EQ(items.size(), 3U);

  // A plain pointer into items, which keeps the ownership; it must not be used after items is
  // filled anew.
  CScheduleItem* first = items[0].item.get();
  EXPECT_TRUE(items[0].motionOnly);
  EXPECT_EQ(first->GetName(), QString::fromUtf8("Garage \xC3\x9C"));
  EXPECT_EQ(first->GetUID(), QLatin1String("0"));
  ASSERT_EQ(first->GetNumDateTimeEntries(), 1);
  // 13:00 UTC less 300 minutes.
  EXPECT_EQ(first->GetDateTimeEntry(0)->GetStartTime(), QLatin1String("08:00:00"));
  EXPECT_EQ(first->GetDateTimeEntry(0)->GetStopTime(), QLatin1String("17:00:00"));
  EXPECT_EQ(first->GetDateTimeEntry(0)->GetNVREntry(0)->GetUID(), QLatin1String("uuid:nvr-read"));
  EXPECT_EQ(first->GetDateTimeEntry(0)->GetNVREntry(0)->GetEntryNum(), 7U);
  EXPECT_EQ(first->GetNumEventEntries(), 0);
  ASSERT_EQ(first->GetNumCameraEntries(), 2);
  CCameraEntry* camera = first->GetCameraEntry(0);
  EXPECT_EQ(camera->GetUID(), Road::CameraUdn(0));
  // AddOutput sets no name, so this one must have been looked up by the camera's UDN.
  EXPECT_FALSE(camera->GetName().isEmpty());
  EXPECT_EQ(camera->GetLocation(), QLatin1String("Hall"));
  EXPECT_EQ(camera->GetDuration(), QLatin1String("30"));
  EXPECT_EQ(camera->GetPreAlarm(), QLatin1String("5"));
  EXPECT_EQ(camera->GetScript(), QLatin1String("run.sh"));
  CCameraEntry* all = first->GetCameraEntry(1);
  EXPECT_EQ(all->GetUID(), QLatin1String("*"));
  // "*" is no device, so there is no name to find for it.
  EXPECT_TRUE(all->GetName().isEmpty());
  EXPECT_TRUE(all->GetLocation().isEmpty()) << "only script, duration and pre-alarm for every camera";
  EXPECT_EQ(all->GetDuration(), QLatin1String("30"));

  CScheduleItem* second = items[1].item.get();
  EXPECT_EQ(second->GetName(), QLatin1String("Virtual"));
  // An event's cameras hang on its event entry, not on the item itself, whose own camera list
  // stays empty.
  EXPECT_EQ(second->GetNumCameraEntries(), 0);
  ASSERT_EQ(second->GetNumEventEntries(), 1);
  CEventEntry* event = second->GetEventEntry(0);
  ASSERT_EQ(event->GetNumAlarmEntries(), 1);
  EXPECT_EQ(event->GetAlarmEntry(0)->GetUID(), QLatin1String("VirtualEvents/#12"));
  EXPECT_EQ(event->GetAlarmEntry(0)->GetName(), QLatin1String("Door open"));
  EXPECT_EQ(event->GetAlarmEntry(0)->GetLocation(), CUtility::GetVirtualEventText());
  // No alarm input is named, because the property is the text "1" and not alarm states.
  EXPECT_EQ(event->GetAlarmEntry(0)->GetIndex(), -1);
  EXPECT_TRUE(event->GetAlarmEntry(0)->GetType().isEmpty());
  EXPECT_FALSE(event->GetAlarmEntry(0)->IsCameraMotionService());
  ASSERT_EQ(event->GetNumCameraEntries(), 1);
  EXPECT_EQ(event->GetCameraEntry(0)->GetUID(), Road::CameraUdn(1));
  ASSERT_EQ(event->GetNumNVREntries(), 1);
  // The recorder entry appears under the event as well as under the date and time, and both copies
  // are marked as event entries.
  EXPECT_TRUE(event->GetNVREntry(0)->IsEventEntry());
  EXPECT_TRUE(second->GetDateTimeEntry(0)->GetNVREntry(0)->IsEventEntry());

  CScheduleItem* third = items[2].item.get();
  ASSERT_EQ(third->GetNumEventEntries(), 1);
  CEventEntry* motionEvent = third->GetEventEntry(0);
  ASSERT_EQ(motionEvent->GetNumAlarmEntries(), 1);
  CAlarmEntry* source = motionEvent->GetAlarmEntry(0);
  // The source of the alarm is the camera in the event's URI, not the recorded one.
  EXPECT_EQ(source->GetUID(), Road::CameraUdn(1));
  EXPECT_TRUE(source->IsCameraMotionService());
  EXPECT_EQ(source->GetIndex(), -1);
  // Only the beginning is compared, since more text may follow the motion label.
  EXPECT_TRUE(source->GetLocation().startsWith(CUtility::GetMotionAlarmsText()))
      << source->GetLocation().toStdString();
}

// An alarm array's UDN alone doesn't say which input triggers the recording; the number has to
// come from the alarm states in the event's property.
TEST_F(RecordingScheduleReadTest, TakesTheAlarmInputOfAnArrayEventFromItsAlarmStates) {
  UseReceiver("AdminPlugin");
  zttest::Held<RecordSchedule> page(new RecordSchedule());
  page->SetDeviceUDN("uuid:nvr-read");
  zttest::Held<ScheduleEntry> entry(NewEntry("Input 3"));
  zttest::Held<EventEntry> event(new EventEntry());
  event->SetEventURI(Road::AlarmArrayUdn().toLatin1().constData(), "urn:varno-com:serviceId:AlarmArray-1");
  zttest::Held<AlarmStates> states(new AlarmStates());
  // A range of one state that starts at input 3, with that input active. The offset is what the
  // item must report as its index.
  states->SetOffset(3);
  states->SetLength(1);
  states->SetState(3, AlarmStates::ACTIVE);
  zttest::Held<EventProperty> property(new EventProperty());
  property->SetName("alarmStates");
  property->SetComparator("0");
  property->SetValue(states.ptr);
  event->AddProperty(property.ptr);
  entry->SetScheduleEvent(event.ptr);
  AddOutput(entry.ptr, Road::CameraUdn(0), "");
  page->AddEntry(entry.ptr);

  m_agent->OnQueryScheduleAsync(page.ptr, false);
  std::vector<rsroad::ReceivedItem> items = Road::TakeItems();
  ASSERT_EQ(items.size(), 1U);
  ASSERT_EQ(items[0].item->GetNumEventEntries(), 1);
  CEventEntry* received = items[0].item->GetEventEntry(0);
  ASSERT_EQ(received->GetNumAlarmEntries(), 1);
  EXPECT_EQ(received->GetAlarmEntry(0)->GetUID(), Road::AlarmArrayUdn());
  // The offset of the alarm states, unlike the -1 of events whose property is a text.
  EXPECT_EQ(received->GetAlarmEntry(0)->GetIndex(), 3);
  EXPECT_FALSE(received->GetAlarmEntry(0)->IsCameraMotionService());
  EXPECT_NE(received->GetAlarmEntry(0)->GetLocation(), CUtility::GetVirtualEventText())
      << "an array is no virtual event, whatever the type table names";
}

// Uses one page throughout and changes a single condition at a time, so each empty result has one
// cause.
TEST_F(RecordingScheduleReadTest, DeliversNothingForAPageWithoutRecorderOrWithoutReceiver) {
  UseReceiver("AdminPlugin");
  // The device UDN is left out here on purpose and set further down.
  zttest::Held<RecordSchedule> page(new RecordSchedule());
  zttest::Held<ScheduleEntry> entry(NewEntry("Week"));
  AddOutput(entry.ptr, QStringLiteral("*"), "");
  page->AddEntry(entry.ptr);
  m_agent->OnQueryScheduleAsync(page.ptr, false);
  EXPECT_TRUE(Road::TakeItems().empty()) << "a page without the recorder's UDN";

  // A receiver that is not there: the item is dropped, nothing breaks.
  UseReceiver("NoSuchReceiver");
  // From here the page is complete, and only the receiver is wrong.
  page->SetDeviceUDN("uuid:nvr-read");
  m_agent->OnQueryScheduleAsync(page.ptr, false);
  EXPECT_TRUE(Road::TakeItems().empty());
  // The same page now arrives, which shows that the page itself was deliverable and that the wrong
  // receiver was the cause.
  UseReceiver("AdminPlugin");
  m_agent->OnQueryScheduleAsync(page.ptr, false);
  EXPECT_EQ(Road::TakeItems().size(), 1U);
}

}  // namespace

namespace {

// The input an event names: alarm states of one state or more name theirs, alarm states without a
// state are another value, and a text or no property names nothing.
TEST(AlarmInputOfTest, NamesTheOffsetOfAlarmStatesOfAtLeastOneState) {
  // kNoValue is a property with a name but no value; kNoProperty is an event without any property.
  enum Value { kNoProperty, kNoValue, kText, kStates };
  const struct {
    const char* what;
    Value value;
    // Used for kStates only.
    int length;
    int index;
    // True when the event does carry alarm states but they name no input, which sets it apart from
    // an event without such states.
    bool other;
  } cases[] = {
      {"no property", kNoProperty, 0, -1, false},
      {"no value", kNoValue, 0, -1, false},
      {"a text", kText, 0, -1, false},
      {"no state", kStates, 0, -1, true},
      {"one state", kStates, 1, 3, false},
      {"two states", kStates, 2, 3, false},
  };
  // AlarmInputOf is static and works on the event alone, so no agent or fixture is needed here.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zttest::Held<EventEntry> event(new EventEntry());
    if (c.value == kText) event->AddProperty("alarmState", "1", "=");
    // kNoProperty reaches neither branch, so its event stays bare.
    if (c.value == kNoValue || c.value == kStates) {
      zttest::Held<EventProperty> property(new EventProperty());
      property->SetName("alarmStates");
      zttest::Held<AlarmStates> states(new AlarmStates());
      // For kNoValue the states are made but not handed over, so the property keeps its name
      // without a value.
      if (c.value == kStates) {
        states->SetOffset(3);
        // A length of 0 must win over the offset of 3: the index is then -1 and other is true.
        // With length 2 the index is still 3, the first input of the range.
        states->SetLength(c.length);
        property->SetValue(states.ptr);
      }
      event->AddProperty(property.ptr);
    }
    const ZtGuiAgentBase::NamedAlarmInput input = ZtGuiAgentBase::AlarmInputOf(event.ptr);
    EXPECT_EQ(input.index, c.index);
    EXPECT_EQ(input.other, c.other);
  }
}

}  // namespace
