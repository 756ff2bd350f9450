// ScheduleEntryTest.cpp: recording-schedule entries and recording schedules: the fields always written,
// entry numbers and schedule types read, shared events and outputs, pages, and the file form.
#include "System/EventEntry.h"
#include "System/PageHeader.h"
#include "System/RecordSchedule.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleVideoOutput.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "XmlOutline.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using vttest::New;
using vttest::Outline;

namespace {

// An output whose own writer fails, as one that runs out of memory would.
class BrokenOutput : public ScheduleVideoOutput {
 public:
  // Answers 0 without touching the element, so the failure reaches the caller only through this
  // result.
  RK_BOOL ToXML(XMLElement&) override { return 0; }
};

// Stands in for a whole entry that cannot be written. A schedule holding one must fail its own
// write.
class BrokenEntry : public ScheduleEntry {
 public:
  RK_BOOL ToXML(XMLElement&) override { return 0; }
};

// The returned entry carries the one reference made by new, and it belongs to the caller. AddEntry
// takes a reference of its own, so callers release theirs with Release(-1) straight after adding.
ScheduleEntry* NewEntry(const char* group, unsigned int number) {
  ScheduleEntry* entry = new ScheduleEntry();
  entry->SetEntryGroup(group);
  entry->SetEntryNumber(number);
  return entry;
}

// A file that cannot be opened gives an empty text rather than an error, so a comparison with
// known contents still fails if the file is gone.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(ScheduleEntryTest, WritesNumberAndTypeAlwaysAndListsWhenHeld) {
  New<ScheduleEntry> entry;
  // A fresh entry writes just these two fields. Empty texts and lists leave no element at all.
  EXPECT_EQ(Outline(*entry), "entryNumber=0 scheduleType=Regular");
  entry->AddDayOfWeek("Monday");
  // The same day is added twice on purpose: the list drops no duplicates, and two day elements are
  // expected below.
  entry->AddDayOfWeek("Monday");
  entry->AddMonth("May");
  entry->SetScheduleType(ScheduleEntry::Redundant);
  entry->SetDailyStartTime("08:00:00");
  // The daily start time was set last but comes out before the lists, because the writer fixes the
  // order of the elements. The list of days of the month is empty and so is missing.
  EXPECT_EQ(Outline(*entry),
            "entryNumber=0 scheduleType=Redundant dailyStartTime=08:00:00 daysOfWeek(day=Monday day=Monday) "
            "months(month=May)");
}

// Each date and time text goes out under its own name, written when it alone is set, and is read
// from that name into its own field; a round trip through the same writer and reader would not tell
// two of them apart.
TEST(ScheduleEntryTest, EachDateAndTimeTextHasItsOwnElement) {
  using Set = void (ScheduleEntry::*)(const char*);
  using Get = std::string (ScheduleEntry::*)() const;
  // Each row ties an element name to its setter and getter through member pointers, so one loop
  // can check a field against all the others.
  const struct {
    const char* name;
    Set set;
    Get get;
  } kTexts[] = {{"startDate", &ScheduleEntry::SetStartDate, &ScheduleEntry::GetStartDate},
                {"endDate", &ScheduleEntry::SetEndDate, &ScheduleEntry::GetEndDate},
                {"dailyStartTime", &ScheduleEntry::SetDailyStartTime, &ScheduleEntry::GetDailyStartTime},
                {"dailyEndTime", &ScheduleEntry::SetDailyEndTime, &ScheduleEntry::GetDailyEndTime}};
  for (const auto& t : kTexts) {
    SCOPED_TRACE(t.name);
    New<ScheduleEntry> entry;
    ((*entry).*t.set)("2009-04-01T00:00:00");
    EXPECT_EQ(Outline(*entry),
              std::string("entryNumber=0 scheduleType=Regular ") + t.name + "=2009-04-01T00:00:00");
    New<ScheduleEntry> read;
    // The text is taken as it stands: a bare time of day is accepted even for startDate, without a
    // check of its format.
    EXPECT_EQ(vttest::Read(*read, std::string("<") + t.name + ">18:30:00</" + t.name + ">"), 1);
    // Both references point into kTexts, so equal addresses mean the row just read. Its getter
    // must give the text and the other three must stay empty, which shows up a name read into a
    // wrong or second field.
    for (const auto& other : kTexts)
      EXPECT_EQ(((*read).*other.get)(), &other == &t ? "18:30:00" : "") << other.name;
  }
  // The setters run in the reverse of the written order, so a writer that followed the order of
  // the calls would give d, c, b, a.
  New<ScheduleEntry> all;
  all->SetDailyEndTime("d");
  all->SetDailyStartTime("c");
  all->SetEndDate("b");
  all->SetStartDate("a");
  EXPECT_EQ(Outline(*all),
            "entryNumber=0 scheduleType=Regular startDate=a endDate=b dailyStartTime=c dailyEndTime=d");
}

TEST(ScheduleEntryTest, ReadsEntryNumbersAsStrtoulDoes) {
  // Leading blanks and a plus sign are skipped, and reading stops at the first character that is
  // no digit. -5 wraps to 4294967296 - 5 = 4294967291, while 99999999999 is capped at 4294967295.
  // Cutting it to 32 bits would give 1215752191 instead.
  const struct {
    const char* text;
    unsigned int number;
  } kCases[] = {{"12abc", 12},
                {"abc", 0},
                {"  +7", 7},
                {"-5", 4294967291u},
                {"3000000000", 3000000000u},
                {"99999999999", 4294967295u}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    New<ScheduleEntry> entry;
    // A text without digits is no failure: "abc" gives the number 0 and the read still answers 1.
    EXPECT_EQ(vttest::Read(*entry, std::string("<entryNumber>") + c.text + "</entryNumber>"), 1);
    EXPECT_EQ(entry->GetEntryNumber(), c.number);
  }
}

// An unknown type text ends the read: what comes before it is read, the
// rest stays cleared, and the read reports the failure.
TEST(ScheduleEntryTest, UnknownTypeStopsTheRead) {
  New<ScheduleEntry> entry;
  // The old date proves that the read clears the entry first. The read ends before it reaches
  // startDate, so only that clearing can remove "old".
  entry->SetStartDate("old");
  EXPECT_EQ(vttest::Read(
                *entry,
                "<entryGroup>g</entryGroup><entryNumber>4</entryNumber><scheduleType>regular</scheduleType>"
                "<startDate>2009-01-01T00:00:00</startDate>"),
            0);
  EXPECT_EQ(entry->GetEntryGroup(), "g");
  EXPECT_EQ(entry->GetEntryNumber(), 4u);
  EXPECT_EQ(entry->GetStartDate(), "");
  // Type names are matched with their case, so "regular" is not "Regular". Called directly, the
  // conversion raises an invalid-argument error where the read above answered 0.
  vttest::ExpectInvalidArg([] { ScheduleEntry::ScheduleTypeFromXmlValue("regular"); }, "value",
                           "ScheduleEntry::ScheduleTypeFromXmlValue", "ScheduleEntry");
  // The casts make values outside the enumeration, one above it and one below it in the next
  // check. A test against an upper limit alone would let -1 through.
  vttest::ExpectInvalidArg(
      [] { ScheduleEntry::ScheduleTypeToXmlValue(static_cast<ScheduleEntry::SCHEDULE_TYPE>(2)); }, "value",
      "ScheduleEntry::ScheduleTypeToXmlValue", "ScheduleEntry");
  vttest::ExpectInvalidArg([&] { entry->SetScheduleType(static_cast<ScheduleEntry::SCHEDULE_TYPE>(-1)); },
                           "value", "ScheduleEntry::SetScheduleType", "ScheduleEntry");
  EXPECT_EQ(ScheduleEntry::ScheduleTypeFromXmlValue("Redundant"), ScheduleEntry::Redundant);
}

TEST(ScheduleEntryTest, NullTextsFailWithoutChangingTheList) {
  New<ScheduleEntry> entry;
  entry->AddDayOfWeek("Sun");
  // The exception is caught by hand because its result code is checked too. ADD_FAILURE covers the
  // case where nothing is thrown.
  try {
    entry->AddDayOfWeek(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -6);
  }
  EXPECT_EQ(entry->GetDaysOfWeek()->GetLength(), 1);
}

TEST(ScheduleEntryTest, EventAndOutputsAreSharedAndTheEventIsEmptiedForAll) {
  New<ScheduleEntry> a;
  New<EventEntry> event;
  event->SetEventURI("uuid:cam/alarm");
  New<ScheduleVideoOutput> output;
  // The entry takes its own reference to the event and to the output, and answers 1. The test's
  // holders keep theirs.
  EXPECT_EQ(a->SetScheduleEvent(event.p), 1);
  EXPECT_EQ(a->AddScheduleVideoOutput(output.p), 1);
  a->AddMonth("Jan");

  New<ScheduleEntry> b;
  *b = *a;
  // The getter hands out a reference that the caller must release. A forgotten release here would
  // spoil the count checked at the end.
  EventEntry* shared = b->GetScheduleEvent();
  EXPECT_EQ(shared, event.p);
  shared->Release(-1);
  ScheduleVideoOutput* first = b->GetScheduleVideoOutput(0);
  EXPECT_EQ(first, output.p);
  first->Release(-1);
  // An index past the end gives null and no exception, so there is nothing to release.
  EXPECT_EQ(b->GetScheduleVideoOutput(1), nullptr);
  EXPECT_EQ(b->GetMonths()->GetItem(0), "Jan");

  // Clearing the copy empties the one event object both entries hold.
  b->ClearEntry();
  EventEntry* held = a->GetScheduleEvent();
  ASSERT_EQ(held, event.p);
  held->Release(-1);
  EXPECT_EQ(event->GetEventURI(), "");
  // The entries share the output object but not the list that holds it: clearing b's list leaves
  // a's with its one output.
  EXPECT_EQ(b->GetNumberOfScheduleVideoOutputs(), 0u);
  EXPECT_EQ(a->GetNumberOfScheduleVideoOutputs(), 1u);

  // Giving no event releases the held one without emptying it.
  event->SetEventURI("uuid:cam/motion");
  EXPECT_EQ(a->SetScheduleEvent(nullptr), -1);
  EXPECT_EQ(a->GetScheduleEvent(), nullptr);
  EXPECT_EQ(event->GetEventURI(), "uuid:cam/motion");
  // AddRef(0) adds nothing and answers the current count. The 1 is the test's own reference, so
  // ClearEntry made b let go of the event after emptying it, and the null made a let go too.
  EXPECT_EQ(event->AddRef(0), 1);
}

TEST(ScheduleEntryTest, TextFormReadsBackTheWholeEntry) {
  New<ScheduleEntry> entry;
  entry->SetEntryGroup("weekday");
  entry->SetEntryNumber(3);
  entry->SetStartDate("2009-03-01T00:00:00");
  entry->SetEndDate("2009-04-01T00:00:00");
  entry->SetDailyEndTime("18:00:00");
  entry->AddDayOfMonth("15");
  New<EventEntry> event;
  event->SetEventURI("uuid:cam/alarm");
  entry->SetScheduleEvent(event.p);
  New<ScheduleVideoOutput> output;
  output->SetOutputURI("cam", "*");
  entry->AddScheduleVideoOutput(output.p);
  std::string text;
  text << *entry;
  // rfind with position 0 can match only at the start, so this checks that the text begins with
  // its own root element.
  EXPECT_EQ(text.rfind("<scheduleEntry>", 0), 0u);
  New<ScheduleEntry> read;
  text >> *read;
  EXPECT_EQ(Outline(*read), Outline(*entry));
  // Equal outlines would not reveal an event that both sides left out, so its presence is checked
  // separately.
  EXPECT_NE(Outline(*read).find("scheduleEvent(zone=0 eventURI=uuid:cam/alarm propertySet)"),
            std::string::npos);
}

// A peer must not take a shortened list for the whole one.
TEST(ScheduleEntryTest, AnOutputThatFailsToWriteFailsTheWrite) {
  New<ScheduleEntry> entry;
  New<ScheduleVideoOutput> good;
  New<BrokenOutput> broken;
  // The good output goes first, so the failure comes when one output has already been written. The
  // list begun for it must not stay in the form.
  entry->AddScheduleVideoOutput(good.p);
  entry->AddScheduleVideoOutput(broken.p);
  // It starts as 1, so a result that is not filled in fails the check for 0.
  int result = 1;
  const std::string form = vttest::Outline(*entry, {}, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(form.find("scheduleVideoOutputs"), std::string::npos);
}

TEST(RecordScheduleTest, WritesHeaderFirstAndEntriesAlways) {
  New<RecordSchedule> schedule;
  EXPECT_EQ(Outline(*schedule), "pageHeader scheduleEntries");
  schedule->SetDeviceUDN("uuid:nvr");
  schedule->SetQueryId("q", 30);
  ScheduleEntry* entry = NewEntry("g", 1);
  EXPECT_EQ(schedule->AddEntry(entry), 1);
  entry->Release(-1);
  // Naming "ttl" makes the outline show that attribute in brackets. The header stays in front
  // although the device was set before the query id.
  EXPECT_EQ(Outline(*schedule, {"ttl"}),
            "pageHeader(queryId[ttl=30]=q) deviceUDN=uuid:nvr scheduleEntries(scheduleEntry(entryGroup=g "
            "entryNumber=1 scheduleType=Regular))");
  std::string text;
  text << *schedule;
  EXPECT_EQ(text.rfind("<recordSchedule>", 0), 0u);
}

TEST(RecordScheduleTest, ReadsOnlyItsOwnRootAndKeepsTheDeviceUdn) {
  const std::string body =
      "<pageHeader><nextEntry>4</nextEntry></pageHeader><scheduleEntries><scheduleEntry><entryNumber>9"
      "</entryNumber></scheduleEntry></scheduleEntries>";
  New<RecordSchedule> schedule;
  schedule->SetDeviceUDN("uuid:old");
  // Neither a different name nor the right name with a prefix counts as the schedule's own root.
  // Both reads answer 1 and take nothing, so the result alone does not tell a caller that entries
  // were read.
  for (const char* root : {"schedule", "ns:recordSchedule"}) {
    SCOPED_TRACE(root);
    zttest::Tree tree(("<" + std::string(root) + " xmlns:ns=\"urn:x\">" + body + "</" + root + ">").c_str());
    EXPECT_EQ(schedule->FromXML(tree.root), 1);
    EXPECT_EQ(schedule->GetNumberOfEntries(), 0);
  }
  zttest::Tree tree(("<recordSchedule>" + body + "</recordSchedule>").c_str());
  EXPECT_EQ(schedule->FromXML(tree.root), 1);
  // The body has no device element, and the read leaves the earlier UDN in place. A reader that
  // cleared every field first would lose it.
  EXPECT_EQ(schedule->GetDeviceUDN(), "uuid:old");
  EXPECT_EQ(schedule->GetNextEntry(), 4u);
  ASSERT_EQ(schedule->GetNumberOfEntries(), 1);
  ScheduleEntry* read = schedule->GetEntry(0);
  EXPECT_EQ(read->GetEntryNumber(), 9u);
  read->Release(-1);
  // Indexes on both sides of the range give null.
  EXPECT_EQ(schedule->GetEntry(1), nullptr);
  EXPECT_EQ(schedule->GetEntry(-1), nullptr);
}

TEST(RecordScheduleTest, DeletesEveryEntryOfANumberOrGroup) {
  New<RecordSchedule> schedule;
  const struct {
    const char* group;
    unsigned int number;
  } kEntries[] = {{"A", 1}, {"A", 2}, {"B", 3}, {"A", 4}};
  for (const auto& e : kEntries) {
    ScheduleEntry* entry = NewEntry(e.group, e.number);
    schedule->AddEntry(entry);
    entry->Release(-1);
  }
  // The answer is the number of entries left, not the number removed. No entry has number 7, so
  // all 4 stay, and the group "a" does not match "A".
  EXPECT_EQ(schedule->DeleteEntry(7), 4);
  EXPECT_EQ(schedule->DeleteEntryGroup("a"), 4);
  // Entries 1, 2 and 4 go and B remains. The first two are neighbours, so a loop that steps on
  // after removing one would skip the second.
  EXPECT_EQ(schedule->DeleteEntryGroup("A"), 1);
  ScheduleEntry* left = schedule->GetEntry(0);
  EXPECT_EQ(left->GetEntryGroup(), "B");
  left->Release(-1);
  EXPECT_EQ(schedule->DeleteEntry(3), 0);
}

TEST(RecordScheduleTest, PagesShareEntriesAndStopAtTheTotal) {
  New<RecordSchedule> schedule;
  schedule->SetDeviceUDN("uuid:nvr");
  schedule->SetQueryId("q", 5);
  // Each entry's number equals its index in the schedule. The loop over the page relies on this to
  // find the original.
  for (unsigned int n = 0; n < 3; ++n) {
    ScheduleEntry* entry = NewEntry("g", n);
    schedule->AddEntry(entry);
    entry->Release(-1);
  }
  // The next entry is first + count while that is below the total, otherwise 0. So 1 + 1 = 2 is
  // below 3 and gives 2, but 2 + 2 = 4 gives 0. The total is a set number, not the count held:
  // with 25 and three entries, 0 + 10 gives 10. In the last case a wrapped sum would give 1.
  const struct {
    unsigned int first, count, total;
    std::vector<unsigned int> numbers;
    unsigned int next;
  } kCases[] = {
      {2, 2, 3, {2}, 0},
      {0, 10, 3, {0, 1, 2}, 0},
      {0, 10, 25, {0, 1, 2}, 10},
      {1, 1, 3, {1}, 2},
      // first + count passes 32 bits: the sum must not wrap below the total.
      {0xFFFFFFFFu, 2, 5, {}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.count));
    schedule->SetTotalEntries(c.total);
    New<RecordSchedule> page;
    // The page starts with an old result URI. The schedule has none yet, so filling the page must
    // empty it.
    page->SetResultURI("kept");
    schedule->GetSubCatalog(page.p, c.first, c.count);
    EXPECT_EQ(page->GetDeviceUDN(), "uuid:nvr");
    EXPECT_EQ(page->GetTotalEntries(), c.total);
    EXPECT_EQ(page->GetNextEntry(), c.next);
    EXPECT_EQ(page->GetResultURI(), "");
    std::string id;
    unsigned int ttl = 0;
    page->GetQueryId(id, &ttl);
    EXPECT_EQ(id + "/" + std::to_string(ttl), "q/5");
    std::vector<unsigned int> numbers;
    for (int i = 0; i < page->GetNumberOfEntries(); ++i) {
      ScheduleEntry* entry = page->GetEntry(i);
      ScheduleEntry* original = schedule->GetEntry(static_cast<int>(entry->GetEntryNumber()));
      // The pointers are compared, not the contents: a page holds the same entry objects as the
      // schedule. Both getters added a reference, hence the two releases below.
      EXPECT_EQ(entry, original);
      numbers.push_back(entry->GetEntryNumber());
      entry->Release(-1);
      original->Release(-1);
    }
    EXPECT_EQ(numbers, c.numbers);
  }
  // A set result URI is copied.
  schedule->SetResultURI("uri:r");
  New<RecordSchedule> page;
  schedule->GetSubCatalog(page.p, 0, 1);
  EXPECT_EQ(page->GetResultURI(), "uri:r");
}

TEST(RecordScheduleTest, ClearingKeepsTheDeviceAndEmptiesTheHeader) {
  New<RecordSchedule> schedule;
  schedule->SetDeviceUDN("uuid:nvr");
  schedule->SetQueryId("q", 5);
  schedule->SetNextEntry(3);
  schedule->ClearEntries();
  // The text starts filled, so a getter that leaves it alone would be noticed. The null shows that
  // a caller may leave out the time to live.
  std::string id = "x";
  schedule->GetQueryId(id, nullptr);
  EXPECT_EQ(id, "");
  EXPECT_EQ(schedule->GetNextEntry(), 0u);
  EXPECT_EQ(schedule->GetDeviceUDN(), "uuid:nvr");

  vttest::ExpectInvalidArg([&] { schedule->SetPageHeader(nullptr); }, "headerPtr",
                           "RecordSchedule::SetPageHeader", "RecordSchedule");
  PageHeader* old = schedule->GetPageHeader();
  PageHeader* header = new PageHeader();
  schedule->SetPageHeader(header);
  schedule->SetPageHeader(header);  // the one held, given again
  // new gives 1 and the schedule adds one, making 2. Setting the same header again must not change
  // that, so releasing the test's own reference leaves 1.
  EXPECT_EQ(header->Release(-1), 1);
  EXPECT_EQ(old->Release(-1), 0);  // only this test held it any more
  EXPECT_EQ(schedule->GetPageHeader(), header);
  header->Release(-1);
}

TEST(RecordScheduleTest, FileFormReadsBackAndAFailedWriteKeepsTheOldFile) {
  zttest::TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string path = dir.Path("schedule.xml");
  New<RecordSchedule> schedule;
  schedule->SetDeviceUDN("uuid:nvr");
  ScheduleEntry* entry = NewEntry("g", 8);
  schedule->AddEntry(entry);
  entry->Release(-1);
  ASSERT_EQ(schedule->ToFile(path.c_str(), "recordSchedule"), 1);
  const std::string written = FileText(path);

  New<RecordSchedule> read;
  // A root name that does not match fails here with 0, whereas FromXML answers 1 for a foreign
  // root.
  EXPECT_EQ(read->FromFile(path.c_str(), "other"), 0);
  EXPECT_EQ(read->FromFile(path.c_str(), "recordSchedule"), 1);
  EXPECT_EQ(Outline(*read), Outline(*schedule));

  // It is added behind a good entry, so the write fails part of the way through. The file on disk
  // must be left alone until the whole form is known to be complete.
  BrokenEntry* broken = new BrokenEntry();
  schedule->AddEntry(broken);
  broken->Release(-1);
  EXPECT_EQ(schedule->ToFile(path.c_str(), "recordSchedule"), 0);
  EXPECT_EQ(FileText(path), written);
}
