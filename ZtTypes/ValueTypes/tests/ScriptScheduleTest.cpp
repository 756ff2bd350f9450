// ScriptScheduleTest.cpp: scripting-schedule entries and schedules: what clearing keeps, events emptied
// for every holder, deleting by id, pages, and the schedule's own paging fields before a script list's.
#include "System/EventEntry.h"
#include "System/ScriptList.h"
#include "System/ScriptListObj.h"
#include "System/ScriptSchedule.h"
#include "System/ScriptScheduleEntry.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "XmlOutline.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;
using vttest::Outline;

namespace {

void AddEntry(ScriptSchedule& schedule, const char* id) {
  ScriptScheduleEntry* entry = new ScriptScheduleEntry();
  entry->SetEntryId(id);
  schedule.AddEntry(entry);
  entry->Release(-1);
}

std::vector<std::string> Ids(ScriptSchedule& schedule) {
  std::vector<std::string> ids;
  for (int i = 0; i < schedule.GetNumberOfEntries(); ++i) {
    ScriptScheduleEntry* entry = schedule.GetEntry(i);
    ids.push_back(entry->GetEntryId());
    entry->Release(-1);
  }
  return ids;
}

class BrokenEntry : public ScriptScheduleEntry {
 public:
  RK_BOOL ToXML(XMLElement&) override { return 0; }
};

class BrokenList : public ScriptList {
 public:
  RK_BOOL ToXML(XMLElement&) override { return 0; }
};

}  // namespace

TEST(ScriptScheduleEntryTest, WritesIdsAlwaysAndTheRestWhenSet) {
  New<ScriptScheduleEntry> entry;
  EXPECT_EQ(Outline(*entry), "entryId userId=0");
  entry->AddDayOfWeek("Mon");
  entry->AddDayOfWeek("Mon");
  entry->SetEndDate("2009-12-31");
  New<ScriptList> scripts;
  ScriptListObj* script = new ScriptListObj();
  script->SetName("boot.sh");
  scripts->AddScript(script);
  script->Release(-1);
  entry->SetScriptList(scripts.p);
  EXPECT_EQ(Outline(*entry),
            "entryId userId=0 endDate=2009-12-31 daysOfWeek(day=Mon day=Mon) "
            "scriptList(scripts(script(name=boot.sh "
            "description id=0 owner=0)) maxEntries=10)");
  std::string text;
  text << *entry;
  EXPECT_EQ(text.rfind("<scriptScheduleEntry>", 0), 0u);
  New<ScriptScheduleEntry> read;
  text >> *read;
  EXPECT_EQ(Outline(*read), Outline(*entry));
}

// Each date and time text under its own name, alone when only it is set, read back into its own
// field: the round trip above would pass with two of them swapped in both the writer and the reader.
TEST(ScriptScheduleEntryTest, EachDateAndTimeTextHasItsOwnElement) {
  using Set = void (ScriptScheduleEntry::*)(const char*);
  using Get = std::string (ScriptScheduleEntry::*)() const;
  const struct {
    const char* name;
    Set set;
    Get get;
  } kTexts[] = {
      {"startDate", &ScriptScheduleEntry::SetStartDate, &ScriptScheduleEntry::GetStartDate},
      {"endDate", &ScriptScheduleEntry::SetEndDate, &ScriptScheduleEntry::GetEndDate},
      {"dailyStartTime", &ScriptScheduleEntry::SetDailyStartTime, &ScriptScheduleEntry::GetDailyStartTime},
      {"dailyEndTime", &ScriptScheduleEntry::SetDailyEndTime, &ScriptScheduleEntry::GetDailyEndTime}};
  for (const auto& t : kTexts) {
    SCOPED_TRACE(t.name);
    New<ScriptScheduleEntry> entry;
    ((*entry).*t.set)("2009-12-31");
    EXPECT_EQ(Outline(*entry), std::string("entryId userId=0 ") + t.name + "=2009-12-31");
    New<ScriptScheduleEntry> read;
    EXPECT_EQ(vttest::Read(*read, std::string("<") + t.name + ">06:15:00</" + t.name + ">"), 1);
    for (const auto& other : kTexts)
      EXPECT_EQ(((*read).*other.get)(), &other == &t ? "06:15:00" : "") << other.name;
  }
}

// A nested script list that fails to write fails the entry's write, and so
// the schedule's: a peer never takes a part for the whole.
TEST(ScriptScheduleEntryTest, ANestedListThatFailsToWriteFailsTheWrite) {
  New<ScriptSchedule> schedule;
  ScriptScheduleEntry* entry = new ScriptScheduleEntry();
  BrokenList* scripts = new BrokenList();
  entry->SetScriptList(scripts);
  scripts->Release(-1);
  schedule->AddEntry(entry);
  int result = 1;
  Outline(*entry, {}, &result);
  EXPECT_EQ(result, 0);
  entry->Release(-1);
  std::string text = "old";
  EXPECT_EQ(schedule->ToStr("scriptSchedule", text), 0);
  EXPECT_EQ(text, "old");
}

TEST(ScriptScheduleEntryTest, SetListsCopyTextsAndKeepTheirTags) {
  New<ScriptScheduleEntry> entry;
  entry->AddDayOfWeek("5");
  StringList days("weekday");
  days.Push("1");
  days.Push("3");
  entry->SetDaysOfWeek(&days);
  days.Push("4");
  EXPECT_EQ(entry->GetDaysOfWeek()->GetLength(), 2);
  EXPECT_EQ(entry->GetDaysOfWeek()->GetItemTag(), "day");
  // A list given its own texts keeps them.
  entry->SetDaysOfWeek(entry->GetDaysOfWeek());
  EXPECT_EQ(entry->GetDaysOfWeek()->GetItem(1), "3");
  try {
    entry->SetMonths(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -6);
  }
}

// The entry empties the event it lets go of, for every holder; it only
// releases its script list.
TEST(ScriptScheduleEntryTest, ReplacingClearingAndDestroyingEmptyTheEvent) {
  New<EventEntry> event;
  New<ScriptList> scripts;
  scripts->SetQueryId("q", 1);
  {
    New<ScriptScheduleEntry> entry;
    entry->SetUserId(12);
    event->SetEventURI("uuid:a/alarm");
    EXPECT_EQ(entry->SetScheduleEvent(event.p), 1);
    EXPECT_EQ(entry->SetScheduleEvent(event.p), 1);  // the event held, given again, stays as it is
    EXPECT_EQ(event->GetEventURI(), "uuid:a/alarm");
    EXPECT_EQ(entry->SetScheduleEvent(nullptr), -1);
    EXPECT_EQ(entry->GetScheduleEvent(), nullptr);
    EXPECT_EQ(event->GetEventURI(), "");

    event->SetEventURI("uuid:a/alarm");
    entry->SetScheduleEvent(event.p);
    entry->SetScriptList(scripts.p);
    entry->ClearEntry();
    EXPECT_EQ(event->GetEventURI(), "");
    EXPECT_EQ(entry->GetUserId(), 12);
    EXPECT_EQ(entry->GetScriptList(), nullptr);
    EXPECT_EQ(scripts->AddRef(0), 1);

    event->SetEventURI("uuid:a/alarm");
    entry->SetScheduleEvent(event.p);
  }
  EXPECT_EQ(event->GetEventURI(), "");
  EXPECT_EQ(event->AddRef(0), 1);
  std::string id;
  unsigned int timeout = 0;
  scripts->GetQueryId(id, &timeout);
  EXPECT_EQ(id, "q");
}

TEST(ScriptScheduleEntryTest, ReaderKeepsTheUserIdUnlessGivenAndReadsItStrictly) {
  New<ScriptScheduleEntry> entry;
  entry->SetUserId(8);
  entry->SetStartDate("old");
  ASSERT_EQ(vttest::Read(*entry, "<entryId>e1</entryId>"), 1);
  EXPECT_EQ(entry->GetUserId(), 8);
  EXPECT_EQ(entry->GetStartDate(), "");
  ASSERT_EQ(vttest::Read(*entry, "<userId>12x</userId>"), 1);
  EXPECT_EQ(entry->GetUserId(), 0);
  EXPECT_EQ(entry->GetEntryId(), "");
  // Assignment shares the event and the script list.
  New<EventEntry> event;
  New<ScriptScheduleEntry> source;
  source->SetScheduleEvent(event.p);
  source->AddMonth("Feb");
  *entry = *source;
  EventEntry* shared = entry->GetScheduleEvent();
  EXPECT_EQ(shared, event.p);
  shared->Release(-1);
  EXPECT_EQ(entry->GetMonths()->GetItem(0), "Feb");
}

TEST(ScriptScheduleTest, WritesEntriesAlwaysAndPagingWhenSet) {
  New<ScriptSchedule> schedule;
  EXPECT_EQ(Outline(*schedule), "scheduleEntries");
  schedule->SetQueryId("q7", 30);
  schedule->SetNextEntry(2);
  AddEntry(*schedule, "a");
  EXPECT_EQ(Outline(*schedule, {"timeout"}),
            "scheduleEntries(scriptScheduleEntry(entryId=a userId=0)) queryId[timeout=30]=q7 nextEntry=2");
  New<ScriptSchedule> read;
  std::string text;
  text << *schedule;
  zttest::Tree written(text.c_str());
  ASSERT_EQ(read->FromXML(written.root), 1);
  std::string id;
  unsigned int timeout = 0;
  read->GetQueryId(id, &timeout);
  EXPECT_EQ(id + "/" + std::to_string(timeout), "q7/30");
  EXPECT_EQ(Ids(*read), std::vector<std::string>{"a"});
}

TEST(ScriptScheduleTest, OwnPagingFieldsComeBeforeAScriptListsOnes) {
  New<ScriptSchedule> schedule;
  schedule->SetQueryId("outer", 1);
  ScriptScheduleEntry* entry = new ScriptScheduleEntry();
  ScriptList* scripts = new ScriptList();
  scripts->SetQueryId("inner", 2);
  scripts->SetTotalEntries(40);
  entry->SetScriptList(scripts);
  scripts->Release(-1);
  schedule->AddEntry(entry);
  entry->Release(-1);
  std::string text;
  text << *schedule;
  zttest::Tree tree(text.c_str());
  New<ScriptSchedule> read;
  ASSERT_EQ(read->FromXML(tree.root), 1);
  std::string id;
  unsigned int timeout = 0;
  read->GetQueryId(id, &timeout);
  EXPECT_EQ(id, "outer");
  // Its own total is 0 and not written: the script list's stands in.
  EXPECT_EQ(read->GetTotalEntries(), 40u);
}

TEST(ScriptScheduleTest, ReadsOnlyAnElementNamedScriptSchedule) {
  New<ScriptSchedule> schedule;
  AddEntry(*schedule, "kept");
  schedule->SetDeviceUDN("uuid:d");
  zttest::Tree other("<schedule><scheduleEntries/></schedule>");
  EXPECT_EQ(schedule->FromXML(other.root), 1);
  EXPECT_EQ(Ids(*schedule), std::vector<std::string>{"kept"});
  zttest::TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string path = dir.Write("s.xml", "<schedule><scheduleEntries/></schedule>");
  EXPECT_EQ(schedule->FromFile(path.c_str(), "schedule"), 1);
  EXPECT_EQ(schedule->FromFile(path.c_str(), "scriptSchedule"), 0);
  EXPECT_EQ(Ids(*schedule), std::vector<std::string>{"kept"});

  BrokenEntry* broken = new BrokenEntry();
  schedule->AddEntry(broken);
  broken->Release(-1);
  EXPECT_EQ(schedule->ToFile(path.c_str(), "scriptSchedule"), 0);
  EXPECT_EQ(schedule->FromFile(path.c_str(), "schedule"), 1);
}

TEST(ScriptScheduleTest, DeleteEntryRemovesEveryMatchWithoutEmptyingIt) {
  New<ScriptSchedule> schedule;
  EXPECT_EQ(schedule->DeleteEntry("a"), 0);
  AddEntry(*schedule, "a");
  AddEntry(*schedule, "a");
  AddEntry(*schedule, "b");
  ScriptScheduleEntry* first = schedule->GetEntry(0);
  EXPECT_EQ(schedule->DeleteEntry("A"), 3);
  EXPECT_EQ(schedule->DeleteEntry("a"), 1);
  EXPECT_EQ(first->GetEntryId(), "a");
  first->Release(-1);
  EXPECT_EQ(Ids(*schedule), std::vector<std::string>{"b"});
  EXPECT_EQ(schedule->GetEntry(-1), nullptr);
  EXPECT_EQ(schedule->GetEntry(1), nullptr);
}

TEST(ScriptScheduleTest, PagesKeepTheirDeviceAndStopAtTheTotal) {
  New<ScriptSchedule> schedule;
  for (const char* id : {"a", "b", "c"}) AddEntry(*schedule, id);
  schedule->SetDeviceUDN("uuid:source");
  schedule->SetTotalEntries(3);
  schedule->SetQueryId("q", 9);
  New<ScriptSchedule> page;
  page->SetDeviceUDN("uuid:page");
  page->SetResultURI("stale");
  schedule->GetSubCatalog(page.p, 2, 5);
  EXPECT_EQ(Ids(*page), std::vector<std::string>{"c"});
  EXPECT_EQ(page->GetNextEntry(), 0u);
  EXPECT_EQ(page->GetDeviceUDN(), "uuid:page");
  EXPECT_EQ(page->GetResultURI(), "");
  schedule->SetTotalEntries(30);
  schedule->GetSubCatalog(page.p, 0, 2);
  EXPECT_EQ(Ids(*page), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(page->GetNextEntry(), 2u);
  schedule->GetSubCatalog(page.p, 0xFFFFFFFFu, 3);
  EXPECT_EQ(page->GetNextEntry(), 0u);
  vttest::ExpectInvalidArg([&] { schedule->SetQueryId(nullptr, 0); }, "queryId", "ScriptSchedule::SetQueryId",
                           "ScriptSchedule");
  vttest::ExpectInvalidArg([&] { schedule->SetResultURI(nullptr); }, "resultURI",
                           "ScriptSchedule::SetResultURI", "ScriptSchedule");
}
