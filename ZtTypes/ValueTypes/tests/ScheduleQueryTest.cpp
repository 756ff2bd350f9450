// ScheduleQueryTest.cpp: the recording schedule query: selections written and read, the page header, the
// failure codes of look-alike operations, and its document and text forms.
#include "System/EventEntry.h"
#include "System/PageHeader.h"
#include "System/ScheduleQuery.h"
#include "System/ScheduleVideoOutput.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using vttest::New;

namespace {

// Shows the select and ttl attributes in the outline, so that a selection mark appears as
// [select=true] behind its element.
std::string Form(ScheduleQuery& query) { return vttest::Outline(query, {"select", "ttl"}); }

// Gives the code of the exception, or 1 if the call throws nothing. The codes expected below are
// negative, so the two cannot be confused. Other exception types pass through and fail the test.
int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const CRkException& e) {
    return e.GetEResult();
  }
  return 1;
}

// Takes a whole document with its root, because the reader's answer to the root's name and
// attributes is what matters here.
int ReadRoot(ScheduleQuery& query, const std::string& xml) {
  zttest::Tree tree(xml.c_str());
  return query.FromXML(tree.root);
}

}  // namespace

TEST(ScheduleQueryTest, WritesTheHeaderFirstAndWhatIsSetOrSelected) {
  New<ScheduleQuery> query;
  EXPECT_EQ(Form(*query), "pageHeader");
  query->SetSelected("startDate", true);
  query->SetSelected("daysOfWeek", true);
  // Of two selected but empty fields only the text is written: a list needs at least one item
  // before its element and mark appear.
  EXPECT_EQ(Form(*query), "pageHeader startDate[select=true]");
  query->AddDayOfWeek("Monday");
  query->SetEntryGroup("g");
  EXPECT_EQ(Form(*query),
            "pageHeader entryGroup=g startDate[select=true] daysOfWeek[select=true](day=Monday)");
  // "*" marks the query's own element and nothing else.
  query->SetSelected("*", true);
  // The mark for "*" sits on the root itself and not on a child, so the root is built by hand and
  // its attribute looked up.
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "scheduleQuery", nullptr);
  doc.AppendElement(root);
  ASSERT_EQ(query->ToXML(root), 1);
  EXPECT_TRUE(query->IsSelected("*"));
  EXPECT_FALSE(query->IsSelected("endDate"));
  XMLAttribute mark;
  EXPECT_EQ(root.GetAttributeByName("select", mark), 1);
}

TEST(ScheduleQueryTest, EventOnlyWhenSelectedAndOutputsWhenHeldOrSelected) {
  New<ScheduleQuery> query;
  // A query has an event object from the start, and changes made through this reference show up in
  // what the query writes. Until it is selected the event is left out, even with a URI set.
  EventEntry* event = query->GetScheduleEvent();
  event->SetEventURI("uuid:cam/alarm");
  event->Release(-1);
  EXPECT_EQ(Form(*query), "pageHeader");
  query->SetSelected("scheduleEvent", true);
  query->SetSelected("scheduleVideoOutputs", true);
  EXPECT_EQ(Form(*query),
            "pageHeader scheduleEvent[select=true](zone=0 eventURI=uuid:cam/alarm propertySet) "
            "scheduleVideoOutputs[select=true]");
  New<ScheduleVideoOutput> output;
  EXPECT_EQ(query->AddScheduleVideoOutput(output.p), 1);
  EXPECT_EQ(query->AddScheduleVideoOutput(nullptr), -1);
  EXPECT_EQ(query->GetScheduleVideoOutput(1), nullptr);
  ScheduleVideoOutput* held = query->GetScheduleVideoOutput(0);
  EXPECT_EQ(held, output.p);
  held->Release(-1);
  EXPECT_EQ(query->ClearScheduleVideoOutputs(), 1);
  EXPECT_EQ(query->GetNumberOfScheduleVideoOutputs(), 0u);
}

// Written and read back: the marks of the five texts and of the query's
// own element come back; those of lists, the event and outputs do not.
TEST(ScheduleQueryTest, ReadsBackTheSelectionsOfTheTexts) {
  New<ScheduleQuery> query;
  for (const char* name :
       {"*", "entryGroup", "dailyEndTime", "months", "scheduleEvent", "scheduleVideoOutputs"})
    query->SetSelected(name, true);
  // Gives the months an element to carry their mark. The month itself comes back below, but the
  // mark does not.
  query->AddMonth("Jan");
  query->SetQueryId("q1");
  query->SetMaxEntries(20);
  std::string text;
  text << *query;
  New<ScheduleQuery> read;
  text >> *read;
  for (const char* name : {"*", "entryGroup", "dailyEndTime"}) EXPECT_TRUE(read->IsSelected(name)) << name;
  for (const char* name : {"months", "scheduleEvent", "scheduleVideoOutputs", "startDate"})
    EXPECT_FALSE(read->IsSelected(name)) << name;
  EXPECT_EQ(read->GetMonths()->GetItem(0), "Jan");
  EXPECT_EQ(read->GetQueryId(), "q1");
  EXPECT_EQ(read->GetMaxEntries(), 20u);
  PageHeader* header = read->GetPageHeader();
  // It starts as 9 to show that the getter does write to it: the id "q1" is no number and gives 0.
  unsigned int number = 9;
  header->GetQueryId(&number);
  EXPECT_EQ(number, 0u);
  header->Release(-1);
}

TEST(ScheduleQueryTest, ReaderTakesMarksByPresenceAndOnlyItsOwnRoot) {
  New<ScheduleQuery> query;
  // A foreign root answers 1 and does not even clear the query, so the old group survives. The
  // right root, read next, clears it.
  query->SetEntryGroup("kept");
  EXPECT_EQ(ReadRoot(*query, "<query><entryGroup>x</entryGroup></query>"), 1);
  EXPECT_EQ(query->GetEntryGroup(), "kept");
  // The value of a mark is not looked at: "no" and "false" select as well as "true" does. The root
  // is marked by "selected" here, while the writer uses "select".
  EXPECT_EQ(ReadRoot(*query,
                     "<scheduleQuery selected=\"no\"><startDate select=\"false\">d</startDate>"
                     "<daysOfWeek select=\"true\"><day>Mon</day></daysOfWeek></scheduleQuery>"),
            1);
  EXPECT_EQ(query->GetEntryGroup(), "");
  EXPECT_TRUE(query->IsSelected("*"));
  EXPECT_TRUE(query->IsSelected("startDate"));
  EXPECT_FALSE(query->IsSelected("daysOfWeek"));
  EXPECT_EQ(query->GetStartDate(), "d");
}

TEST(ScheduleQueryTest, LookAlikeOperationsFailWithTheirOwnCodes) {
  New<ScheduleQuery> query;
  // The codes for a null differ between operations that look the same: AddDayOfMonth and
  // SetSelected give -21, the others -6. Moving them onto one shared check would change what
  // callers receive.
  EXPECT_EQ(CodeOf([&] { query->AddDayOfWeek(nullptr); }), -6);
  EXPECT_EQ(CodeOf([&] { query->AddMonth(nullptr); }), -6);
  EXPECT_EQ(CodeOf([&] { query->AddDayOfMonth(nullptr); }), -21);
  EXPECT_EQ(CodeOf([&] { query->SetSelected(nullptr, true); }), -21);
  EXPECT_EQ(CodeOf([&] { query->SetStartDate(nullptr); }), -6);
  vttest::ExpectInvalidArg([&] { query->SetPageHeader(nullptr); }, "headerPtr",
                           "ScheduleQuery::SetPageHeader", "ScheduleQuery");
}

TEST(ScheduleQueryTest, ClearingEmptiesTheEventInPlaceAndTheQueryId) {
  New<ScheduleQuery> query;
  // This reference is kept across the clearing, so that the event can be checked for being emptied
  // and for still being the very object the query holds.
  EventEntry* event = query->GetScheduleEvent();
  event->SetEventURI("uuid:cam/alarm");
  query->SetQueryId("q1");
  query->SetSelected("startDate", true);
  query->ClearQuery();
  EXPECT_EQ(event->GetEventURI(), "");
  EventEntry* same = query->GetScheduleEvent();
  EXPECT_EQ(same, event);
  same->Release(-1);
  event->Release(-1);
  EXPECT_EQ(query->GetQueryId(), "");
  EXPECT_FALSE(query->IsSelected("startDate"));
}

TEST(ScheduleQueryTest, DocumentFormUsesAnExistingRoot) {
  New<ScheduleQuery> query;
  query->SetEntryGroup("g");
  XMLDocument doc;
  // The document already has a root, and the query writes its fields straight into it under the
  // foreign name. Only a document without a root gets a scheduleQuery element, as the last lines
  // show.
  doc.CreateFromString("<request/>");
  doc << *query;
  XMLElement root;
  ASSERT_NE(doc.GetFirstElement(root), 0);
  EXPECT_EQ(root.GetLocalName(), "request");
  EXPECT_EQ(zttest::ChildNames(root), (std::vector<std::string>{"pageHeader", "entryGroup"}));
  // Reading a document without "scheduleQuery" changes nothing.
  New<ScheduleQuery> other;
  other->SetEntryGroup("kept");
  doc >> *other;
  EXPECT_EQ(other->GetEntryGroup(), "kept");
  XMLDocument empty;
  empty.Create();
  empty << *query;
  ASSERT_NE(empty.GetFirstElement(root), 0);
  EXPECT_EQ(root.GetLocalName(), "scheduleQuery");
}
