// RkDiagStatesQueryTest.cpp: entries by context, matching by GUID and by id, copies and the XML form of the
// states query.
#include "System/RkDiagStatesQuery.h"

#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "System/RkDiagFan.h"
#include "System/RkDiagTemperature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using diagtest::Loaded;
using diagtest::Written;

const CRkGuid kTemp = CRkDiagTemperature::Guid();
const CRkGuid kFan = CRkDiagFan::Guid();

TEST(CRkDiagStatesQueryTest, EmptyQueryMatchesEverythingAnEntryOnlyItsContext) {
  Loaded<CRkDiagStatesQuery> q;
  EXPECT_EQ(q->GetObjId(), 0);
  EXPECT_EQ(q->Matched(20140, "any"), 1);
  EXPECT_EQ(q->Matched(kTemp, nullptr), 1);
  q->Add(20140, "board");
  EXPECT_EQ(q->Matched(20140, "board"), 1);
  EXPECT_EQ(q->Matched(20050, "board"), 0);
  EXPECT_EQ(q->Matched(20140, "other"), 0);
  EXPECT_EQ(q->Matched(20140, nullptr), 0);
  // A GUID is never looked up among ids, nor an id among GUIDs.
  EXPECT_EQ(q->Matched(kTemp, "board"), 0);
  q->Add(kFan, "fans");
  EXPECT_EQ(q->Matched(kFan, "fans"), 1);
  EXPECT_EQ(q->Matched(20050, "fans"), 0);
  // Null and empty contexts are one.
  q->Add(kTemp, nullptr);
  EXPECT_EQ(q->Matched(kTemp, ""), 1);
}

TEST(CRkDiagStatesQueryTest, ZeroKeysWidenAndRemove) {
  Loaded<CRkDiagStatesQuery> q;
  q->Add(20140, "c");
  q->Add(kFan, "c");
  EXPECT_EQ(q->Exists(0, "c"), 1);
  EXPECT_EQ(q->Exists(CRkGuid(), "c"), 1);
  EXPECT_EQ(q->Exists(0, "d"), 0);
  q->Add(0, "c");  // every diagnostic of "c", keys dropped
  EXPECT_EQ(q->Exists(20140, "c"), 0);
  EXPECT_EQ(q->Exists(kFan, "c"), 0);
  EXPECT_EQ(q->Matched(20220, "c"), 1);
  q->Add(20140, "c");
  q->Add(CRkGuid(), "c");
  EXPECT_EQ(q->Exists(20140, "c"), 0);

  // Deleting the last key leaves an entry that matches all of its context.
  q->Add(20140, "c");
  q->Del(20140, "c");
  EXPECT_EQ(q->Exists(0, "c"), 1);
  EXPECT_EQ(q->Matched(20060, "c"), 1);
  q->Del(0, "c");
  EXPECT_EQ(q->Exists(0, "c"), 0);
  q->Add(kFan, "g");
  q->Del(CRkGuid(), "g");
  EXPECT_EQ(q->Exists(CRkGuid(), "g"), 0);
  q->Del(20140, "missing");  // nothing to do
}

TEST(CRkDiagStatesQueryTest, IdsOutsideTheTableAreRefusedWithoutAnyChange) {
  Loaded<CRkDiagStatesQuery> q;
  for (int id : {20145, 20230, -20140, 1}) {
    SCOPED_TRACE(id);
    const zttest::Fault f = zttest::FaultFrom([&] { q->Add(id, "new"); });
    EXPECT_EQ(diagtest::Describe(f), "-1 0x03007541 System/MsgRkDiagnostics");
    ASSERT_NE(f.cause, nullptr);
    EXPECT_EQ(diagtest::Describe(*f.cause),
              "-7 0x23007530 System/MsgSystemGen [diagId] [CRkDiagStatesQueryNode::Add()]");
  }
  EXPECT_EQ(q->Exists(0, "new"), 0);
  EXPECT_EQ(q->Matched(20140, "x"), 1);  // still no entry at all
  q->Add(20140, "old");
  EXPECT_THROW(q->Add(20145, "old"), CRkException);
  EXPECT_EQ(q->Exists(20140, "old"), 1);
  EXPECT_EQ(q->Matched(20050, "old"), 0);
}

TEST(CRkDiagStatesQueryTest, CopiesCarryEveryEntryAndEntriesCompareBothLists) {
  Loaded<CRkDiagStatesQuery> q, copy;
  q->Add(20140, "a");
  q->Add(kFan, "b");
  copy->Add(20050, "z");
  *copy = *q;
  EXPECT_EQ(copy->Exists(0, "z"), 0);
  EXPECT_EQ(copy->Exists(20140, "a"), 1);
  EXPECT_EQ(copy->Exists(kFan, "b"), 1);
  q->Del(20140, "a");  // the copy is independent
  EXPECT_EQ(copy->Exists(20140, "a"), 1);

  CRkDiagStatesQueryNode* one = q->Add(20140, "e");
  CRkDiagStatesQueryNode* two = copy->Add(20150, "e");
  EXPECT_EQ(*one == *two, 0);  // the id lists differ
  two->Del(20150);
  two->Add(20140);
  EXPECT_EQ(*one == *two, 1);
  CZtAutoRef<CRkDiagStatesQueryNode> clone(one->Clone(), 0);
  EXPECT_EQ(*clone == *one, 1);
  EXPECT_EQ(clone->AddRef(0), 1);
}

TEST(CRkDiagStatesQueryTest, WritesSortedAndReadsBackEqual) {
  Loaded<CRkDiagStatesQuery> q;
  EXPECT_EQ(Written(*q), std::vector<std::string>{});
  q->Add(20140, "");
  EXPECT_EQ(Written(*q), (std::vector<std::string>{"entries", "  entry", "    diags", "      diag=20140"}));
  q->Add(20050, "b");
  q->Add(kTemp, "b");
  q->Add(kFan, "b");
  q->Add(20030, "b");
  q->Add(0, "a");
  EXPECT_EQ(Written(*q), (std::vector<std::string>{
                             "entries", "  entry", "    diags", "      diag=20140", "  entry=", "  entry",
                             "    diags", "      diagGuid=" + kTemp.ToStr(), "      diagGuid=" + kFan.ToStr(),
                             "      diag=20030", "      diag=20050"}));
  // The contexts ride on the entries, in ascending order.
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", nullptr);
  doc.AppendElement(root);
  ASSERT_EQ(q->ToXML(root), 1);
  XMLElement entry;
  std::vector<std::string> contexts;
  for (unsigned i = 0; root.GetElementByNameIdx("entry", i, entry); ++i) {
    XMLAttribute context;
    ASSERT_EQ(entry.GetAttributeByName("context", context), 1);
    contexts.push_back(context.GetAttributeValue());
  }
  EXPECT_EQ(contexts, (std::vector<std::string>{"", "a", "b"}));

  Loaded<CRkDiagStatesQuery> back;
  EXPECT_EQ(diagtest::RoundTrip(*q, *back), 1);
  for (const char* c : {"", "a", "b"}) {
    SCOPED_TRACE(c);
    for (int id : {20030, 20050, 20140, 20220}) EXPECT_EQ(back->Matched(id, c), q->Matched(id, c));
    for (const CRkGuid& g : {kTemp, kFan}) EXPECT_EQ(back->Matched(g, c), q->Matched(g, c));
  }
}

TEST(CRkDiagStatesQueryTest, ReadingTakesTheFirstEntriesAndReplacesRepeatedContexts) {
  Loaded<CRkDiagStatesQuery> q;
  EXPECT_EQ(diagtest::Read(*q,
                           "<r><x/><entries>"
                           "<entry context='c'><diags><diag>20140</diag></diags></entry>"
                           "<skip context='d'/>"
                           "<entry context='c'><diags><diag>20050</diag><diagGuid>" +
                               kTemp.ToStr() +
                               "</diagGuid></diags></entry>"
                               "<entry context='all'/>"
                               "</entries><entries><entry context='late'/></entries></r>"),
            1);
  EXPECT_EQ(q->Exists(20140, "c"), 0);
  EXPECT_EQ(q->Exists(20050, "c"), 1);
  EXPECT_EQ(q->Exists(kTemp, "c"), 1);
  EXPECT_EQ(q->Matched(20220, "all"), 1);
  EXPECT_EQ(q->Exists(0, "late"), 0);
  EXPECT_EQ(q->Exists(0, "d"), 0);
  // No "entries" at all: an empty query, read well.
  EXPECT_EQ(diagtest::Read(*q, "<r><other/></r>"), 1);
  EXPECT_EQ(q->Matched(1, "x"), 1);
}

}  // namespace
