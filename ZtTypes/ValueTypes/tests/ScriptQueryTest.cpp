// ScriptQueryTest.cpp: the script query: fields written when set or selected, marks read by presence, what
// clearing and assignment keep.
#include "System/ScriptQuery.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <string>

using vttest::New;

namespace {

std::string Form(ScriptQuery& query) { return vttest::Outline(query, {"select"}); }

}  // namespace

TEST(ScriptQueryTest, WritesFieldsWhenSetOrSelected) {
  New<ScriptQuery> query;
  EXPECT_EQ(Form(*query), "nextEntry=0 maxEntries=10");
  query->SetSelected("executing", true);
  query->SetSelected("name", true);
  query->SetId(5);
  query->SetOwner(-2);
  query->SetQueryId("q");
  EXPECT_EQ(Form(*query),
            "name[select=true] id=5 executing[select=true]=0 queryId=q nextEntry=0 maxEntries=10");
  query->SetSelected("owner", true);
  query->SetSelected("name", false);
  EXPECT_EQ(Form(*query),
            "id=5 owner[select=true]=-2 executing[select=true]=0 queryId=q nextEntry=0 maxEntries=10");
  EXPECT_FALSE(query->IsSelected("never"));
  EXPECT_FALSE(query->IsSelected("name"));
  query->SetSelected("*", true);
  EXPECT_FALSE(query->IsSelected("description"));
  EXPECT_EQ(query->ToString().rfind("<scriptQuery select=\"true\">", 0), 0u);
}

TEST(ScriptQueryTest, ReadsMarksByPresenceAndKeepsTheQueryId) {
  New<ScriptQuery> query;
  query->SetQueryId("kept");
  query->SetName("gone");
  ASSERT_EQ(vttest::Read(*query,
                         "<name select=\"false\">n</name><id>7x</id><executing select=\"\">1</executing>"
                         "<maxEntries>-3</maxEntries>"),
            1);
  EXPECT_EQ(query->GetName(), "n");
  EXPECT_TRUE(query->IsSelected("name"));
  EXPECT_TRUE(query->IsSelected("executing"));
  EXPECT_FALSE(query->IsSelected("id"));
  EXPECT_EQ(query->GetId(), 0);
  EXPECT_EQ(query->GetExecuting(), 1);
  EXPECT_EQ(query->GetMaxEntries(), 0u);
  EXPECT_EQ(query->GetQueryId(), "kept");
  // The whole-query mark: the writer's "select" and "selected" both count.
  for (const char* root : {"<scriptQuery select=\"true\"/>", "<scriptQuery selected=\"x\"/>"}) {
    SCOPED_TRACE(root);
    New<ScriptQuery> read;
    std::string text = root;
    text >> *read;
    EXPECT_TRUE(read->IsSelected("*"));
  }
}

// Reading clears first: a query read without paging fields asks for the
// first page at the default size, under the query id it had.
TEST(ScriptQueryTest, ReadingStartsThePageOver) {
  New<ScriptQuery> query;
  query->SetQueryId("kept");
  query->SetNextEntry(4);
  query->SetMaxEntries(5);
  ASSERT_EQ(vttest::Read(*query, "<name>n</name>"), 1);
  EXPECT_EQ(query->GetNextEntry(), 0u);
  EXPECT_EQ(query->GetMaxEntries(), 10u);
  EXPECT_EQ(query->GetQueryId(), "kept");
}

TEST(ScriptQueryTest, ReadsBackWhatItWrote) {
  New<ScriptQuery> query;
  query->SetSelected("*", true);
  query->SetSelected("description", true);
  query->SetName("boot");
  query->SetOwner(4);
  query->SetNextEntry(20);
  std::string text;
  text << *query;
  New<ScriptQuery> read;
  text >> *read;
  EXPECT_EQ(Form(*read), Form(*query));
  EXPECT_TRUE(read->IsSelected("*"));
}

TEST(ScriptQueryTest, AssignmentTakesPagingAndSelectionsOnly) {
  New<ScriptQuery> source;
  source->SetSelected("name", true);
  source->SetName("n");
  source->SetNextEntry(20);
  source->SetMaxEntries(5);
  source->SetQueryId("theirs");
  New<ScriptQuery> target;
  target->SetQueryId("mine");
  target->SetId(9);
  *target = *source;
  EXPECT_TRUE(target->IsSelected("name"));
  EXPECT_EQ(target->GetNextEntry(), 20u);
  EXPECT_EQ(target->GetMaxEntries(), 5u);
  EXPECT_EQ(target->GetName(), "");
  EXPECT_EQ(target->GetId(), 0);
  EXPECT_EQ(target->GetQueryId(), "mine");
  *target = *target;
  EXPECT_EQ(target->GetNextEntry(), 20u);
}
