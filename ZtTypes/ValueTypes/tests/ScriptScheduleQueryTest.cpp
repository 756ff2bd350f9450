// ScriptScheduleQueryTest.cpp: the scripting schedule query: what is written when set or selected, what
// clearing and reading keep, the event emptied for its holders, and its own paging fields first.
#include "System/EventEntry.h"
#include "System/ScriptList.h"
#include "System/ScriptScheduleQuery.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <string>

using vttest::New;

namespace {

std::string Form(ScriptScheduleQuery& query) { return vttest::Outline(query, {"select"}); }

int ReadRoot(ScriptScheduleQuery& query, const std::string& xml) {
  zttest::Tree tree(xml.c_str());
  return query.FromXML(tree.root);
}

}  // namespace

TEST(ScriptScheduleQueryTest, WritesPagingAlwaysAndTheRestWhenSetOrSelected) {
  New<ScriptScheduleQuery> query;
  EXPECT_EQ(Form(*query), "nextEntry=0 maxEntries=10");
  query->SetUserId(-3);
  EXPECT_EQ(Form(*query), "userId=-3 nextEntry=0 maxEntries=10");
  query->SetUserId(0);
  query->SetSelected("userId", true);
  EXPECT_EQ(Form(*query), "userId[select=true]=0 nextEntry=0 maxEntries=10");
  // An event or list is written only when both selected and held.
  New<EventEntry> event;
  query->SetScheduleEvent(event.p);
  query->SetSelected("scriptList", true);
  EXPECT_EQ(Form(*query), "userId[select=true]=0 nextEntry=0 maxEntries=10");
  query->SetSelected("scheduleEvent", true);
  EXPECT_EQ(Form(*query),
            "userId[select=true]=0 scheduleEvent[select=true](zone=0 propertySet) nextEntry=0 "
            "maxEntries=10");
  try {
    query->SetSelected(nullptr, true);
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -6);
  }
}

TEST(ScriptScheduleQueryTest, ClearingAndDestroyingEmptyTheHeldEvent) {
  New<EventEntry> event;
  New<ScriptList> scripts;
  {
    New<ScriptScheduleQuery> query;
    event->SetEventURI("uuid:a/alarm");
    query->SetScheduleEvent(event.p);
    // Giving none releases the event without emptying it.
    EXPECT_EQ(query->SetScheduleEvent(nullptr), -1);
    EXPECT_EQ(event->GetEventURI(), "uuid:a/alarm");
    query->SetScheduleEvent(event.p);
    query->SetScriptList(scripts.p);
    query->SetUserId(5);
    query->SetQueryId("q");
    query->SetNextEntry(3);
    query->SetMaxEntries(7);
    query->ClearQuery();
    EXPECT_EQ(event->GetEventURI(), "");
    EXPECT_EQ(query->GetScriptList(), nullptr);
    EXPECT_EQ(query->GetUserId(), 5);
    EXPECT_EQ(query->GetQueryId(), "q");
    EXPECT_EQ(query->GetNextEntry(), 3u);
    EXPECT_EQ(query->GetMaxEntries(), 7u);
    event->SetEventURI("uuid:a/alarm");
    query->SetScheduleEvent(event.p);
  }
  EXPECT_EQ(event->GetEventURI(), "");
  EXPECT_EQ(event->AddRef(0), 1);
  EXPECT_EQ(scripts->AddRef(0), 1);
}

TEST(ScriptScheduleQueryTest, ReadsBackSelectionsAndKeepsMissingPagingFields) {
  New<ScriptScheduleQuery> query;
  for (const char* name : {"*", "userId", "endDate", "daysOfWeek", "scheduleEvent", "scriptList"})
    query->SetSelected(name, true);
  query->AddDayOfWeek("Tue");
  New<EventEntry> event;
  query->SetScheduleEvent(event.p);
  New<ScriptList> scripts;
  query->SetScriptList(scripts.p);
  std::string text;
  text << *query;
  New<ScriptScheduleQuery> read;
  read->SetQueryId("kept");
  read->SetNextEntry(6);
  text >> *read;
  for (const char* name : {"*", "userId", "endDate", "scheduleEvent", "scriptList"})
    EXPECT_TRUE(read->IsSelected(name)) << name;
  EXPECT_FALSE(read->IsSelected("daysOfWeek"));
  EXPECT_EQ(read->GetDaysOfWeek()->GetItem(0), "Tue");
  EXPECT_EQ(read->GetQueryId(), "kept");
  EXPECT_EQ(read->GetNextEntry(), 0u);
  ScriptList* list = read->GetScriptList();
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list, scripts.p);
  list->Release(-1);
}

TEST(ScriptScheduleQueryTest, ReadsOnlyItsOwnRootAndItsOwnPagingFieldsFirst) {
  New<ScriptScheduleQuery> query;
  query->SetStartDate("kept");
  EXPECT_EQ(ReadRoot(*query, "<query><startDate>x</startDate></query>"), 1);
  EXPECT_EQ(query->GetStartDate(), "kept");
  const std::string nested =
      "<scriptList select=\"true\"><scripts/><queryId timeout=\"1\">inner</queryId><nextEntry>4</nextEntry>"
      "<maxEntries>3</maxEntries></scriptList>";
  EXPECT_EQ(ReadRoot(*query, "<scriptScheduleQuery>" + nested +
                                 "<queryId>outer</queryId><nextEntry>8</nextEntry>"
                                 "</scriptScheduleQuery>"),
            1);
  EXPECT_EQ(query->GetQueryId(), "outer");
  EXPECT_EQ(query->GetNextEntry(), 8u);
  // Without its own, the script list's stands in.
  EXPECT_EQ(query->GetMaxEntries(), 3u);
  EXPECT_TRUE(query->IsSelected("scriptList"));
  EXPECT_EQ(query->GetStartDate(), "");
  // Documents: an existing root is written into; reading needs the name.
  XMLDocument doc;
  doc.CreateFromString("<request/>");
  doc << *query;
  XMLElement root;
  ASSERT_NE(doc.GetFirstElement(root), 0);
  EXPECT_EQ(root.GetLocalName(), "request");
  query->SetStartDate("kept");
  doc >> *query;
  EXPECT_EQ(query->GetStartDate(), "kept");
}
