// ScheduleModelTest.cpp: the GUI's schedule model owns what it is given, gives null past either end,
// hands objects back with Take without deleting them, and copies deeply.
#include "System/ScheduleItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Counts the camera entries alive, to see who deletes them.
int g_alive = 0;
// Each constructor adds one and the destructor takes one away, so g_alive is the number of these
// objects that exist right now. The model deletes through CCameraEntry pointers; the count follows
// because the base destructor is virtual.
class CountedCamera : public CCameraEntry {
 public:
  CountedCamera() { ++g_alive; }
  // A copy is a further object that will be destroyed on its own, so it has to count too, or its
  // end would push the count below the true number.
  CountedCamera(const CountedCamera& other) : CCameraEntry(other) { ++g_alive; }
  // Assignment neither makes nor ends an object, so the count stays as it is.
  CountedCamera& operator=(const CountedCamera&) = default;
  ~CountedCamera() override { --g_alive; }
};

// The live count is followed through each way an entry can leave a list: 4 added, 3 after a
// remove, still 3 after a take, 2 once the test deletes the taken one, and 0 when the item itself
// ends.
TEST(ScheduleModelTest, OwningListsDeleteOnRemoveClearAndEndButNotOnTake) {
  g_alive = 0;
  {
    // The item lives in an inner block so that its destructor has run before the count is checked
    // after the block.
    CScheduleItem item(QStringLiteral("Night"), QStringLiteral("0"), ScheduleEntry::Redundant);
    for (int i = 0; i < 4; ++i) item.AddCameraEntry(new CountedCamera());
    item.AddCameraEntry(nullptr);  // not listed
    ASSERT_EQ(item.GetNumCameraEntries(), 4);
    EXPECT_EQ(g_alive, 4);

    // Index 3 is the last of four entries. The same index on the next call is already past the
    // end, because only three are left.
    EXPECT_TRUE(item.RemoveCameraEntry(3));
    EXPECT_EQ(g_alive, 3);
    EXPECT_FALSE(item.RemoveCameraEntry(3));  // past the end: nothing deleted
    EXPECT_FALSE(item.RemoveCameraEntry(-1));
    EXPECT_EQ(g_alive, 3);

    // Take shortens the list from 3 to 2 but leaves the object alive, which is why the two numbers
    // checked below differ.
    CCameraEntry* taken = item.TakeCameraEntry(0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(item.GetNumCameraEntries(), 2);
    EXPECT_EQ(g_alive, 3);  // the caller's now
    // The item no longer knows this entry, so without this delete the count after the block would
    // be 1.
    delete taken;
    EXPECT_EQ(g_alive, 2);
    // Two entries are left at 0 and 1, so 2 is the first index past the end.
    EXPECT_EQ(item.TakeCameraEntry(2), nullptr);
    EXPECT_EQ(item.TakeCameraEntry(-1), nullptr);
  }
  EXPECT_EQ(g_alive, 0);  // the item's end deleted the rest

  CEventEntry event;
  event.AddCameraEntry(new CountedCamera());
  event.AddCameraEntry(new CountedCamera());
  // The event is still in scope at the checks below, so a count of 0 is the work of the clearing
  // and not of the destructor.
  event.ClearAllEntries();
  EXPECT_EQ(event.GetNumCameraEntries(), 0);
  EXPECT_EQ(g_alive, 0);
}

// Every list gets exactly one entry, which makes 0 the one valid index and lets one table check
// all the getters at 0, 1 and -1.
TEST(ScheduleModelTest, GettersGiveNullPastEitherEnd) {
  CScheduleItem item(QStringLiteral("Day"), QStringLiteral("7"));
  item.AddDateTimeEntry(new CScheduleEntry());
  item.AddCameraEntry(new CCameraEntry());
  item.AddEventEntry(new CEventEntry());
  // The pointer is borrowed: the item goes on owning the entry, and the test fills it in place.
  CScheduleEntry* dt = item.GetDateTimeEntry(0);
  ASSERT_NE(dt, nullptr);
  dt->AddNVREntry(new CNVREntry(QStringLiteral("uuid:nvr"), 5, false));
  dt->AddDayOfWeek(QStringLiteral("Monday"));
  dt->AddDayOfMonth(QStringLiteral("31"));
  dt->AddMonth(QStringLiteral("March"));
  CEventEntry* ev = item.GetEventEntry(0);
  ASSERT_NE(ev, nullptr);
  ev->AddAlarmEntry(
      new CAlarmEntry(QStringLiteral("uuid:a"), QString(), QString(), QString(), QString(), -1, false));
  ev->AddCameraEntry(new CCameraEntry());
  ev->AddNVREntry(new CNVREntry(QStringLiteral("uuid:nvr"), 6, true));

  // Each getter: its count, and what it gives at count and at -1.
  const struct {
    const char* what;
    int count;
    // Pointer getters and string getters are brought to one yes-or-no form; for strings, a null
    // QString takes the place of a null pointer. The counts are read while the table is built, so
    // all entries must have been added before it.
    std::function<bool(int)> present;
  } kCases[] = {
      {"date-time", item.GetNumDateTimeEntries(), [&](int i) { return item.GetDateTimeEntry(i) != nullptr; }},
      {"camera", item.GetNumCameraEntries(), [&](int i) { return item.GetCameraEntry(i) != nullptr; }},
      {"event", item.GetNumEventEntries(), [&](int i) { return item.GetEventEntry(i) != nullptr; }},
      {"dt recorder", dt->GetNumNVREntries(), [&](int i) { return dt->GetNVREntry(i) != nullptr; }},
      {"day of week", dt->GetNumDaysOfWeek(), [&](int i) { return !dt->GetDayOfWeek(i).isNull(); }},
      {"day of month", dt->GetNumDaysOfMonth(), [&](int i) { return !dt->GetDayOfMonth(i).isNull(); }},
      {"month", dt->GetNumMonths(), [&](int i) { return !dt->GetMonth(i).isNull(); }},
      {"alarm", ev->GetNumAlarmEntries(), [&](int i) { return ev->GetAlarmEntry(i) != nullptr; }},
      {"event camera", ev->GetNumCameraEntries(), [&](int i) { return ev->GetCameraEntry(i) != nullptr; }},
      {"event recorder", ev->GetNumNVREntries(), [&](int i) { return ev->GetNVREntry(i) != nullptr; }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.count, 1);
    EXPECT_TRUE(c.present(0));
    EXPECT_FALSE(c.present(1));
    EXPECT_FALSE(c.present(-1));
  }
}

TEST(ScheduleModelTest, ConstructorsKeepTheirValues) {
  const CAlarmEntry alarm(QStringLiteral("uuid:cam"), QStringLiteral("Door"), QStringLiteral("Hall"),
                          QStringLiteral("cam.png"), QStringLiteral("Camera"), 3, true);
  EXPECT_EQ(alarm.GetUID(), QStringLiteral("uuid:cam"));
  EXPECT_EQ(alarm.GetName(), QStringLiteral("Door"));
  EXPECT_EQ(alarm.GetLocation(), QStringLiteral("Hall"));
  EXPECT_EQ(alarm.GetPixmap(), QStringLiteral("cam.png"));
  EXPECT_EQ(alarm.GetType(), QStringLiteral("Camera"));
  EXPECT_EQ(alarm.GetIndex(), 3);
  EXPECT_TRUE(alarm.IsCameraMotionService());

  // The largest 32-bit unsigned number shows that the entry number is not cut to the signed range.
  CNVREntry nvr(QStringLiteral("uuid:nvr"), 0xFFFFFFFFu, true);
  EXPECT_EQ(nvr.GetEntryNum(), 0xFFFFFFFFu);
  EXPECT_TRUE(nvr.IsEventEntry());
  nvr.SetEntryNum(12);
  EXPECT_EQ(nvr.GetEntryNum(), 12u);

  const CScheduleItem item(QStringLiteral("Wochenende \u00e4"), QStringLiteral("0"),
                           ScheduleEntry::Redundant);
  EXPECT_EQ(item.GetName(), QStringLiteral("Wochenende \u00e4"));
  EXPECT_EQ(item.GetScheduleType(), ScheduleEntry::Redundant);
  // Without the third argument the schedule type is Regular.
  EXPECT_EQ(CScheduleItem(QString(), QString()).GetScheduleType(), ScheduleEntry::Regular);
  const CScheduleEntry dt;
  EXPECT_FALSE(dt.GetDeleteFlag());
  EXPECT_TRUE(dt.GetStartDate().isEmpty());
}

// Copy construction and assignment are both checked, down to the entries nested inside a date-time
// or event entry.
TEST(ScheduleModelTest, ACopyIsDeepAndIndependent) {
  CScheduleItem item(QStringLiteral("Copy"), QStringLiteral("0"));
  auto* dt = new CScheduleEntry();
  dt->SetStartTime(QStringLiteral("08:00"));
  dt->AddNVREntry(new CNVREntry(QStringLiteral("uuid:a"), 1, false));
  item.AddDateTimeEntry(dt);
  auto* ev = new CEventEntry();
  ev->AddCameraEntry(new CCameraEntry());
  item.AddEventEntry(ev);

  CScheduleItem copy(item);
  ASSERT_EQ(copy.GetNumDateTimeEntries(), 1);
  // Different addresses at both levels show that the lists were not copied as bare pointers, which
  // would have two owners delete the same entries.
  EXPECT_NE(copy.GetDateTimeEntry(0), dt);
  EXPECT_NE(copy.GetDateTimeEntry(0)->GetNVREntry(0), dt->GetNVREntry(0));
  EXPECT_NE(copy.GetEventEntry(0)->GetCameraEntry(0), ev->GetCameraEntry(0));
  // Writing 9 into the copy's recorder entry must leave the original's 1 alone.
  copy.GetDateTimeEntry(0)->GetNVREntry(0)->SetEntryNum(9);
  EXPECT_EQ(dt->GetNVREntry(0)->GetEntryNum(), 1u);

  CScheduleItem assigned(QStringLiteral("Other"), QStringLiteral("1"));
  // The target gets a camera that the source does not have, so the count of 0 after the assignment
  // shows that old entries are dropped and not merged.
  assigned.AddCameraEntry(new CCameraEntry());
  assigned = item;
  EXPECT_EQ(assigned.GetName(), QStringLiteral("Copy"));
  EXPECT_EQ(assigned.GetNumCameraEntries(), 0);
  EXPECT_EQ(assigned.GetDateTimeEntry(0)->GetStartTime(), QStringLiteral("08:00"));
  // Source and target are the same object here. An assignment that emptied its lists before
  // copying would leave 0 date-time entries instead of 1.
  const CScheduleItem& same = assigned;
  assigned = same;  // a self-assignment keeps everything
  EXPECT_EQ(assigned.GetNumDateTimeEntries(), 1);
}

}  // namespace
