// ScriptActionTest.cpp: script arguments, actions and action lists: equal arguments kept once, reading that
// keeps duplicates, deleting by id, pages, and the list's paging fields.
#include "System/ScriptAction.h"
#include "System/ScriptActionList.h"
#include "System/ScriptArgument.h"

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

ScriptAction* NewAction(int id, const char* name) {
  ScriptAction* action = new ScriptAction();
  action->SetId(id);
  action->SetName(name);
  return action;
}

void Add(ScriptActionList& list, int id, const char* name) {
  ScriptAction* action = NewAction(id, name);
  EXPECT_EQ(list.AddAction(action), 1);
  action->Release(-1);
}

std::vector<int> Ids(ScriptActionList& list) {
  std::vector<int> ids;
  for (int i = 0; i < list.GetNumberOfActions(); ++i) {
    ScriptAction* action = list.GetAction(i);
    ids.push_back(action->GetId());
    action->Release(-1);
  }
  return ids;
}

class BrokenAction : public ScriptAction {
 public:
  RK_BOOL ToXML(XMLElement&) override { return 0; }
};

}  // namespace

TEST(ScriptArgumentTest, WritesEveryFieldAndTheTextFormDoesNotClear) {
  New<ScriptArgument> argument;
  EXPECT_EQ(Outline(*argument), "name id=0 value");
  argument->SetValue("v");
  const struct {
    const char* id;
    int value;
  } kIds[] = {{"", 0}, {"12x", 0}, {"2147483648", 0}, {" -4", -4}};
  for (const auto& c : kIds) {
    SCOPED_TRACE(c.id);
    std::string text = std::string("<argument><name>n</name><id>") + c.id + "</id></argument>";
    text >> *argument;
    EXPECT_EQ(argument->GetId(), c.value);
    EXPECT_EQ(argument->GetValue(), "v");
  }
  EXPECT_EQ(vttest::Read(*argument, "<name>n</name>"), 1);
  EXPECT_EQ(argument->GetValue(), "");
}

TEST(ScriptActionTest, KeepsOneOfEqualArgumentsAndReadsDuplicates) {
  New<ScriptAction> action;
  action->AddArgument("speed", 1, nullptr);
  action->AddArgument("speed", 1, "");
  action->AddArgument("speed", 2, "");
  action->AddArgument("Speed", 1, "");
  EXPECT_EQ(action->GetNumberOfArguments(), 3);
  New<ScriptArgument> probe;
  probe->SetName("Speed");
  probe->SetId(1);
  int at = -5;
  EXPECT_TRUE(action->isArgumentPresent(*probe, &at));
  EXPECT_EQ(at, 2);
  probe->SetId(9);
  EXPECT_FALSE(action->isArgumentPresent(*probe, &at));
  EXPECT_EQ(at, 2);
  for (int index : {3, -1}) {
    vttest::ExpectInvalidArg([&] { action->GetArgument(index); }, "index", "ScriptAction::GetArgument",
                             "ScriptAction");
  }

  New<ScriptAction> read;
  ASSERT_EQ(vttest::Read(*read,
                         "<name>pan</name><id>4</id><arguments><argument><name>a</name><id>1</id></argument>"
                         "<argument><name>a</name><id>1</id></argument></arguments>"),
            1);
  EXPECT_EQ(read->GetNumberOfArguments(), 2);
  // Of two equal arguments the lower position is reported.
  ScriptArgument* second = read->GetArgument(1);
  EXPECT_TRUE(read->isArgumentPresent(*second, &at));
  second->Release(-1);
  EXPECT_EQ(at, 0);
}

TEST(ScriptActionTest, OwnNameAndIdComeBeforeTheArguments) {
  New<ScriptAction> action;
  ASSERT_EQ(
      vttest::Read(*action,
                   "<arguments><argument><name>arg</name><id>1</id></argument></arguments><name>act</name>"
                   "<id>7</id>"),
      1);
  EXPECT_EQ(action->GetName(), "act");
  EXPECT_EQ(action->GetId(), 7);
  // Missing ones are the first argument's.
  ASSERT_EQ(vttest::Read(*action, "<arguments><argument><name>arg</name><id>1</id></argument></arguments>"),
            1);
  EXPECT_EQ(action->GetName(), "arg");
  EXPECT_EQ(action->GetId(), 1);
  New<ScriptAction> empty;
  EXPECT_EQ(Outline(*empty), "name id=0 arguments");
}

TEST(ScriptActionListTest, NewListWritesItsPagingFieldsAlways) {
  New<ScriptActionList> list;
  EXPECT_EQ(Outline(*list), "actions nextEntry=0 maxEntries=10 totalEntries=0");
  list->SetQueryId("q", 300);
  list->SetResultURI("uri:r");
  EXPECT_EQ(Outline(*list, {"timeout"}),
            "actions queryId[timeout=300]=q nextEntry=0 maxEntries=10 totalEntries=0 resultURI=uri:r");
  vttest::ExpectInvalidArg([&] { list->SetQueryId(nullptr, 1); }, "queryId", "ScriptActionList::SetQueryId",
                           "ScriptActionList");
  vttest::ExpectInvalidArg([&] { list->SetResultURI(nullptr); }, "resultURI",
                           "ScriptActionList::SetResultURI", "ScriptActionList");
}

TEST(ScriptActionListTest, DeletesTheFirstOfAnIdAndEmptiesIt) {
  New<ScriptActionList> list;
  Add(*list, 1, "a");
  Add(*list, 2, "b");
  Add(*list, 2, "c");
  ScriptAction* held = list->GetActionById(2);
  EXPECT_EQ(held->GetName(), "b");
  held->AddArgument("x", 1, "y");
  list->DeleteAction(2);
  list->DeleteAction(42);
  EXPECT_EQ(Ids(*list), (std::vector<int>{1, 2}));
  EXPECT_EQ(held->GetName(), "");
  EXPECT_EQ(held->GetId(), 0);
  EXPECT_EQ(held->GetNumberOfArguments(), 0);
  held->Release(-1);
  EXPECT_EQ(list->AddAction(nullptr), -1);
  for (int index : {2, -1}) {
    vttest::ExpectInvalidArg([&] { list->GetAction(index); }, "index", "ScriptActionList::GetAction",
                             "ScriptActionList");
  }
  vttest::ExpectInvalidArg([&] { list->GetActionById(42); }, "42", "ScriptActionList::GetActionById",
                           "ScriptActionList");
}

TEST(ScriptActionListTest, SubListsShareActionsAndStopAtTheTotal) {
  New<ScriptActionList> list;
  for (int i = 0; i < 8; ++i) Add(*list, i, "a");
  list->SetTotalEntries(8);
  const struct {
    unsigned int first, count;
    std::vector<int> ids;
    unsigned int next;
  } kCases[] = {{5, 10, {5, 6, 7}, 0}, {0, 5, {0, 1, 2, 3, 4}, 5}, {9, 2, {}, 0}, {0xFFFFFFF0u, 0x20, {}, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.first));
    New<ScriptActionList> page;
    page->SetResultURI("kept?");
    list->GetSubList(page.p, c.first, c.count);
    EXPECT_EQ(Ids(*page), c.ids);
    EXPECT_EQ(page->GetNextEntry(), c.next);
    EXPECT_EQ(page->GetMaxEntries(), c.count);
    EXPECT_EQ(page->GetTotalEntries(), 8u);
    EXPECT_EQ(page->GetResultURI(), "");
  }
  New<ScriptActionList> page;
  list->GetSubList(page.p, 3, 1);
  ScriptAction* a = page->GetAction(0);
  ScriptAction* b = list->GetAction(3);
  EXPECT_EQ(a, b);
  a->Release(-1);
  b->Release(-1);
}

TEST(ScriptActionListTest, ReaderKeepsMissingPagingFields) {
  New<ScriptActionList> list;
  list->SetQueryId("old", 300);
  list->SetResultURI("uri:old");
  list->SetNextEntry(4);
  ASSERT_EQ(vttest::Read(*list,
                         "<actions><action><id>3</id></action></actions><queryId>new</queryId>"
                         "<nextEntry>-1</nextEntry>"),
            1);
  EXPECT_EQ(Ids(*list), std::vector<int>{3});
  std::string id;
  unsigned int timeout = 0;
  list->GetQueryId(id, &timeout);
  EXPECT_EQ(id + "/" + std::to_string(timeout), "new/300");
  EXPECT_EQ(list->GetNextEntry(), 0u);
  EXPECT_EQ(list->GetResultURI(), "uri:old");
}

TEST(ScriptActionListTest, FileFormReadsBackAndAFailedActionFailsTheWrite) {
  zttest::TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string path = dir.Path("actions.xml");
  New<ScriptActionList> list;
  ScriptAction* action = NewAction(1, "pan");
  action->AddArgument("speed", 2, "5");
  list->AddAction(action);
  action->Release(-1);
  ASSERT_EQ(list->ToFile(path.c_str(), "scriptActionList"), 1);
  New<ScriptActionList> read;
  EXPECT_EQ(read->FromFile(path.c_str(), "missing"), 0);
  EXPECT_EQ(read->FromFile(path.c_str(), "scriptActionList"), 1);
  EXPECT_EQ(Outline(*read), Outline(*list));

  BrokenAction* broken = new BrokenAction();
  list->AddAction(broken);
  broken->Release(-1);
  std::string text = "old";
  EXPECT_EQ(list->ToStr("scriptActionList", text), 0);
  EXPECT_EQ(text, "old");
}
