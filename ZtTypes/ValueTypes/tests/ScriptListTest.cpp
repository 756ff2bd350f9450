// ScriptListTest.cpp: script summaries and script lists: replacing by name, pids, pages, the paging fields
// written only when set, strict numbers, and the list's own paging fields before a nested list's.
#include "System/ScriptList.h"
#include "System/ScriptListObj.h"

#include "System/ScriptActionList.h"
#include "System/ScriptSchedule.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;
using vttest::Outline;

namespace {

ScriptListObj* NewScript(const char* name, int id) {
  ScriptListObj* script = new ScriptListObj();
  script->SetName(name);
  script->SetScriptId(id);
  return script;
}

void Add(ScriptList& list, const char* name, int id) {
  ScriptListObj* script = NewScript(name, id);
  EXPECT_EQ(list.AddScript(script), 1);
  script->Release(-1);
}

std::vector<int> Ids(ScriptList& list) {
  std::vector<int> ids;
  for (int i = 0; i < list.GetNumberOfScripts(); ++i) {
    ScriptListObj* script = list.GetScript(i);
    ids.push_back(script->GetScriptId());
    script->Release(-1);
  }
  return ids;
}

std::vector<int> Pids(ScriptListObj& script) {
  std::vector<int> pids;
  for (int i = 0; i < script.GetNumberOfPids(); ++i) pids.push_back(script.GetPid(i));
  return pids;
}

}  // namespace

TEST(ScriptListObjTest, WritesItsFieldsAlwaysAndPidsWhenHeld) {
  New<ScriptListObj> script;
  EXPECT_EQ(Outline(*script), "name description id=0 owner=0");
  script->AddPid(5);
  script->AddPid(5);
  script->AddPid(-7);
  script->DeletePid(99);
  EXPECT_EQ(Outline(*script), "name description id=0 owner=0 pids(pid=5 pid=-7)");
  vttest::ExpectInvalidArg([&] { script->GetPid(2); }, "index", "ScriptListObj::GetPid", "ScriptListObj");
  vttest::ExpectInvalidArg([&] { script->GetPid(-1); }, "index", "ScriptListObj::GetPid", "ScriptListObj");
}

TEST(ScriptListObjTest, ReaderAppendsPidsRepeatsIncludedAndReadsNumbersStrictly) {
  New<ScriptListObj> script;
  script->SetName("old");
  EXPECT_EQ(vttest::Read(*script,
                         "<id>12x</id><owner> -3</owner><pids><pid>5</pid><pid>5</pid><pid>7</pid></pids>"),
            1);
  EXPECT_EQ(script->GetName(), "");
  EXPECT_EQ(script->GetScriptId(), 0);
  EXPECT_EQ(script->GetOwner(), -3);
  EXPECT_EQ(Pids(*script), (std::vector<int>{5, 5, 7}));
  // The text form does not clear: the pids read are appended.
  std::string text = "<script><name>s</name><pids><pid>8</pid></pids></script>";
  text >> *script;
  EXPECT_EQ(script->GetName(), "s");
  EXPECT_EQ(Pids(*script), (std::vector<int>{5, 5, 7, 8}));
}

TEST(ScriptListTest, NewListWritesItsEmptyScriptsAndPageSize) {
  New<ScriptList> list;
  EXPECT_EQ(Outline(*list), "scripts maxEntries=10");
  list->SetQueryId("q", 30);
  list->SetTotalEntries(4);
  list->SetMaxPatterns(2);
  EXPECT_EQ(Outline(*list, {"timeout"}),
            "scripts queryId[timeout=30]=q maxEntries=10 totalEntries=4 maxPatterns=2");
  vttest::ExpectInvalidArg([&] { list->SetQueryId(nullptr, 0); }, "queryId", "ScriptList::SetQueryId",
                           "ScriptList");
  vttest::ExpectInvalidArg([&] { list->SetResultURI(nullptr); }, "resultURI", "ScriptList::SetResultURI",
                           "ScriptList");
}

TEST(ScriptListTest, AddScriptReplacesTheFirstOfTheNameAndEmptiesIt) {
  New<ScriptList> list;
  Add(*list, "a", 1);
  Add(*list, "b", 2);
  ScriptListObj* first = list->GetScript("a");
  ASSERT_NE(first, nullptr);
  Add(*list, "a", 3);
  EXPECT_EQ(Ids(*list), (std::vector<int>{2, 3}));
  EXPECT_EQ(first->GetName(), "");
  EXPECT_EQ(first->GetScriptId(), 0);
  first->Release(-1);
  // The summary held, given again, moves to the end and keeps what it says.
  ScriptListObj* b = list->GetScript("b");
  EXPECT_EQ(list->AddScript(b), 1);
  EXPECT_EQ(b->GetScriptId(), 2);
  b->Release(-1);
  EXPECT_EQ(Ids(*list), (std::vector<int>{3, 2}));
  EXPECT_EQ(list->AddScript(nullptr), -1);

  list->AddPid("a", 11);
  list->AddPid("zz", 12);
  ScriptListObj* a = list->GetScript("a");
  EXPECT_EQ(Pids(*a), std::vector<int>{11});
  list->DeletePid("a", 11);
  EXPECT_EQ(a->GetNumberOfPids(), 0);
  list->DeleteScript("a");
  EXPECT_EQ(a->GetScriptId(), 0);
  a->Release(-1);
  EXPECT_EQ(list->GetScript("a"), nullptr);
  vttest::ExpectInvalidArg([&] { list->GetScript(1); }, "index", "ScriptList::GetScript", "ScriptList");
  vttest::ExpectInvalidArg([&] { list->GetScript(-1); }, "index", "ScriptList::GetScript", "ScriptList");
}

TEST(ScriptListTest, SubListsShareSummariesAndStopAtTheTotal) {
  New<ScriptList> list;
  for (int i = 0; i < 25; ++i) Add(*list, ("s" + std::to_string(i)).c_str(), i);
  list->SetQueryId("q", 300);
  const struct {
    unsigned int first, count, total;
    int size, firstId;
    unsigned int next;
  } kCases[] = {
      {0, 10, 25, 10, 0, 10}, {20, 10, 25, 5, 20, 0}, {3, 4, 0, 4, 3, 0}, {0xFFFFFFFFu, 2, 9, 0, -1, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.count));
    list->SetTotalEntries(c.total);
    New<ScriptList> page;
    page->SetMaxPresets(4);
    list->GetSubList(page.p, c.first, c.count);
    EXPECT_EQ(page->GetNumberOfScripts(), c.size);
    EXPECT_EQ(page->GetNextEntry(), c.next);
    EXPECT_EQ(page->GetMaxEntries(), c.count);
    EXPECT_EQ(page->GetMaxPresets(), 0u);
    std::string id;
    unsigned int timeout = 0;
    page->GetQueryId(id, &timeout);
    EXPECT_EQ(id + "/" + std::to_string(timeout), "q/300");
    if (c.size > 0) {
      ScriptListObj* inPage = page->GetScript(0);
      ScriptListObj* inList = list->GetScript(static_cast<int>(c.first));
      EXPECT_EQ(inPage, inList);
      EXPECT_EQ(inPage->GetScriptId(), c.firstId);
      inPage->Release(-1);
      inList->Release(-1);
    }
  }
}

// Of two summaries of one name a page keeps the later; the earlier stays
// as it is in the list the page was cut from.
TEST(ScriptListTest, SubListKeepsTheLaterOfOneNameAndLeavesTheSourceIntact) {
  New<ScriptList> list;
  ASSERT_EQ(vttest::Read(*list,
                         "<scripts><script><name>x</name><id>1</id></script><script><name>x</name><id>2</id>"
                         "</script></scripts>"),
            1);
  New<ScriptList> page;
  list->GetSubList(page.p, 0, 2);
  EXPECT_EQ(Ids(*page), std::vector<int>{2});
  EXPECT_EQ(Ids(*list), (std::vector<int>{1, 2}));
}

TEST(ScriptListTest, ReaderKeepsMissingPagingFieldsAndReadsNumbersStrictly) {
  New<ScriptList> list;
  list->SetNextEntry(5);
  list->SetQueryId("old", 7);
  list->SetResultURI("uri:old");
  Add(*list, "gone", 1);
  list->SetMaxPatterns(3);
  ASSERT_EQ(
      vttest::Read(*list, "<queryId>new</queryId><totalEntries>-1</totalEntries><maxEntries>4 </maxEntries>"),
      1);
  EXPECT_EQ(list->GetNumberOfScripts(), 0);
  EXPECT_EQ(list->GetMaxPatterns(), 0u);
  EXPECT_EQ(list->GetNextEntry(), 5u);
  EXPECT_EQ(list->GetTotalEntries(), 0u);
  EXPECT_EQ(list->GetMaxEntries(), 0u);
  EXPECT_EQ(list->GetResultURI(), "uri:old");
  std::string id;
  unsigned int timeout = 0;
  list->GetQueryId(id, &timeout);
  EXPECT_EQ(id + "/" + std::to_string(timeout), "new/7");
  ASSERT_EQ(vttest::Read(*list, "<queryId timeout=\"abc\">q</queryId>"), 1);
  list->GetQueryId(id, &timeout);
  EXPECT_EQ(timeout, 0u);
}

TEST(ScriptListTest, OwnPagingFieldsComeBeforeANestedListsOnes) {
  New<ScriptList> list;
  ASSERT_EQ(vttest::Read(*list,
                         "<scripts><script><name>s</name><nested><nextEntry>1</nextEntry></nested></script>"
                         "</scripts><nextEntry>9</nextEntry>"),
            1);
  EXPECT_EQ(list->GetNextEntry(), 9u);
  // Without an own one, the nested one stands in.
  ASSERT_EQ(vttest::Read(
                *list, "<scripts><script><nested><totalEntries>3</totalEntries></nested></script></scripts>"),
            1);
  EXPECT_EQ(list->GetTotalEntries(), 3u);
}

TEST(ScriptListTest, TextFormReadsBackTheList) {
  New<ScriptList> list;
  Add(*list, "a", 1);
  list->SetResultURI("uri:r");
  list->SetMaxPresets(6);
  std::string text;
  text << *list;
  EXPECT_EQ(text.rfind("<scriptList>", 0), 0u);
  New<ScriptList> read;
  text >> *read;
  EXPECT_EQ(Outline(*read), Outline(*list));
}

// The script lists answer the query id as the other catalogs do: the timeout
// goes out only where the caller gives a place for it.
template <class List>
void ExpectQueryIdWithOptionalTimeout() {
  New<List> list;
  list->SetQueryId("q", 42);
  std::string id;
  list->GetQueryId(id, nullptr);
  EXPECT_EQ(id, "q");
  unsigned int timeout = 0;
  id.clear();
  list->GetQueryId(id, &timeout);
  EXPECT_EQ(id + "/" + std::to_string(timeout), "q/42");
}

TEST(ScriptListTest, QueryIdTakesANullTimeout) {
  {
    SCOPED_TRACE("ScriptList");
    ExpectQueryIdWithOptionalTimeout<ScriptList>();
  }
  {
    SCOPED_TRACE("ScriptActionList");
    ExpectQueryIdWithOptionalTimeout<ScriptActionList>();
  }
  {
    SCOPED_TRACE("ScriptSchedule");
    ExpectQueryIdWithOptionalTimeout<ScriptSchedule>();
  }
}
