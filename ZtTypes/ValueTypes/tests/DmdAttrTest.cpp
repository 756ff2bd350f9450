// DmdAttrTest.cpp: the attribute record, its order, and attribute expressions over it.
#include "System/DmdAttr.h"
#include "System/DmdPerm.h"

#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;

namespace {

CDmdAttr Attr(const std::string& name, const std::string& value, unsigned int flags = 0) {
  CDmdAttr a;
  a.SetName(name);
  a.SetValue(value);
  a.SetFlags(flags, 0);
  return a;
}

}  // namespace

TEST(CDmdAttrTest, MatchComparesNameAndValueOnly) {
  EXPECT_EQ(Attr("a", "1", 0).Match(Attr("a", "1", 4)), 1);
  EXPECT_EQ(Attr("a", "1").Match(Attr("A", "1")), 0);
  EXPECT_EQ(Attr("a", "1").Match(Attr("a", "2")), 0);
}

TEST(CDmdAttrTest, OrdersAsUnsignedBytesByNameThenValue) {
  const struct {
    CDmdAttr a;
    CDmdAttr b;
    int less;
  } kCases[] = {
      {Attr("a", "z"), Attr("b", "a"), 1},
      {Attr("a", "x"), Attr("ab", "a"), 1},
      {Attr("B", "z"), Attr("a", "a"), 1},
      {Attr("a", "a"), Attr("B", "z"), 0},
      // Bytes above 0x7F sort after the ASCII letters.
      {Attr("z", "1"), Attr("\xC3\xA9t\xC3\xA9", "1"), 1},
      {Attr("\xC3\xA9t\xC3\xA9", "1"), Attr("z", "1"), 0},
      {Attr("a", "1"), Attr("a", "2"), 1},
      {Attr("a", "1", 0), Attr("a", "1", 4), 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.a.GetName() + "/" + c.a.GetValue() + " < " + c.b.GetName() + "/" + c.b.GetValue());
    EXPECT_EQ(c.a.LeIsLessThan(c.b), c.less);
    EXPECT_EQ(std::less<CDmdAttr>()(c.a, c.b), c.less != 0);
  }
}

TEST(CDmdAttrTest, WritesAndReadsNameAndValue) {
  New<CDmdAttr> a;
  EXPECT_TRUE(vttest::Written(*a).empty());
  a->SetName("SYS_PERM_DeviceUdn");
  a->SetValue("uuid:1");
  a->SetFlags(5, 0);
  EXPECT_EQ(vttest::Written(*a),
            (std::vector<std::string>{"flags=5", "name=SYS_PERM_DeviceUdn", "value=uuid:1"}));

  const struct {
    const char* xml;
    int result;
    const char* name;
    const char* value;
  } kCases[] = {
      {"<name>a</name><value>1</value><name>b</name>", 1, "b", "1"},
      {"<value>v</value>", 0, "", "v"},
      {"", 0, "", ""},
      {"<name/><value>v</value>", 0, "", "v"},
      {"<name>a</name><other>x</other>", 1, "a", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdAttr> r;
    r->SetValue("old");
    EXPECT_EQ(vttest::Read(*r, c.xml), c.result);
    EXPECT_EQ(r->GetName(), c.name);
    EXPECT_EQ(r->GetValue(), c.value);
  }
}

TEST(CDmdAttrTest, AttributeWithoutNameDoesNotReadBack) {
  New<CDmdAttr> a;
  a->SetValue("v");
  EXPECT_EQ(vttest::Written(*a), std::vector<std::string>{"value=v"});
  New<CDmdAttr> back;
  EXPECT_EQ(vttest::Read(*back, "<value>v</value>"), 0);
}

TEST(CDmdAttrTest, CopiesAndClears) {
  New<CDmdAttr> a;
  *a = Attr("n", "v", 3);
  New<CDmdAttr> b;
  b->Clone(*a.p);
  EXPECT_EQ(b->GetName(), "n");
  EXPECT_EQ(b->GetValue(), "v");
  EXPECT_EQ(b->GetFlags(), 3u);
  *b = *b.p;
  EXPECT_EQ(b->GetName(), "n");
  b->Clear();
  EXPECT_EQ(b->GetName(), "");
  EXPECT_EQ(b->GetFlags(), 0u);
  EXPECT_EQ(a->ObjGuid().ToStr(), "087b00c7-004f-41f5-969c-5a99ea72b1c5");
}

TEST(CDmdAttrExprTest, TermStoreKeepsAttributeOrderAndRenumbersOperators) {
  CDmdAttrExpr e;
  EXPECT_EQ(e.TermStore(Attr("b", "1")), 1);
  New<CDmdPerm> carrier;
  // An operator that names term 1 (b) must follow b when a is put in front.
  ASSERT_EQ(
      vttest::Read(*carrier,
                   "<attrExpr><terms><term><tpTerm><name>b</name><value>1</value></tpTerm></term></terms>"
                   "<ops><op><type>0</type><terms><term>1</term></terms></op></ops></attrExpr>"),
      1);
  CDmdAttrExpr& x = carrier->GetAttrExpr();
  EXPECT_EQ(x.TermStore(Attr("a", "1")), 1);
  EXPECT_EQ(x.GetTermCount(), 2u);
  EXPECT_EQ(x.GetTerm(0)->GetTpTerm()->GetName(), "a");
  EXPECT_EQ(x.GetOp(0)->GetTermIndex(0), 2);
  // An equivalent attribute finds the existing term.
  EXPECT_EQ(x.TermStore(Attr("b", "1", 7)), 2);
  EXPECT_EQ(x.GetTermCount(), 2u);
}
