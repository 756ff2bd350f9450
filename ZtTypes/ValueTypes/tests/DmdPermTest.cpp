// DmdPermTest.cpp: permissions and the XML form and copies of their attribute expressions.
#include "System/DmdPerm.h"

#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;

namespace {

// The XML text a permission writes under "perm".
std::string Text(CDmdPerm& p) {
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "perm", nullptr);
  doc.AppendElement(root);
  p.ToXML(root);
  std::string text;
  text << root;
  std::string compact;
  for (char c : text)
    if (c != '\r' && c != '\n') compact += c;
  return compact;
}

std::string Term(const char* name, const char* value, const char* result = nullptr) {
  std::string t = "<term>";
  if (result != nullptr) t += std::string("<result>") + result + "</result>";
  return t + "<tpTerm><name>" + name + "</name><value>" + value + "</value></tpTerm></term>";
}

}  // namespace

TEST(CDmdPermTest, NewPermissionWritesAnEmptyExpressionAndReadsBack) {
  New<CDmdPerm> p;
  EXPECT_EQ(vttest::Written(*p), std::vector<std::string>{"attrExpr="});
  New<CDmdPerm> back;
  back->SetDbId(4);
  EXPECT_EQ(vttest::Read(*back, "<attrExpr/>"), 1);
  EXPECT_EQ(back->GetDbId(), 0);
  EXPECT_EQ(back->GetPriority(), 2147483647);
  EXPECT_EQ(back->GetAttrExpr().IsEmpty(), 1);
}

TEST(CDmdPermTest, WritesItsFieldsInOrder) {
  New<CDmdPerm> p;
  p->SetDbId(5);
  p->SetRoleDbId(2);
  p->SetTokenSetDbId(9);
  p->SetPriority(1);
  CDmdAttr udn;
  udn.SetName("SYS_PERM_DeviceUdn");
  udn.SetValue("uuid:cam-1");
  p->GetAttrExpr().TermStore(udn);
  EXPECT_EQ(
      Text(*p),
      "<perm><dbId>5</dbId><roleDbId>2</roleDbId><tokenSetDbId>9</tokenSetDbId><attrExpr><terms><term>"
      "<tpTerm><name>SYS_PERM_DeviceUdn</name><value>uuid:cam-1</value></tpTerm></term></terms></attrExpr>"
      "<priority>1</priority></perm>");
  p->SetPriority(2147483647);
  EXPECT_EQ(vttest::Written(*p).back().substr(0, 9), "attrExpr=");
}

TEST(CDmdPermTest, ReadsFieldsAndFailsAsItShould) {
  const struct {
    std::string xml;
    int result;
    int dbId;
    int roleDbId;
    int priority;
    unsigned int terms;
  } kCases[] = {
      {"", 0, 0, 0, 2147483647, 0},
      {"<unknown>1</unknown>", 1, 0, 0, 2147483647, 0},
      {"<priority>-3</priority>", 1, 0, 0, -3, 0},
      {"<dbId>5</dbId><roleDbId>12x</roleDbId><priority>1</priority>", 0, 5, 0, 2147483647, 0},
      {"<attrExpr><terms>" + Term("a", "1") + "</terms></attrExpr><attrExpr><terms>" + Term("b", "1") +
           Term("c", "1") + "</terms></attrExpr>",
       1, 0, 0, 2147483647, 2},
      // A term whose attribute has no name does not read.
      {"<attrExpr><terms><term><tpTerm><value>v</value></tpTerm></term></terms></attrExpr>", 0, 0, 0,
       2147483647, 0},
      {"<flags>x</flags><dbId>5</dbId>", 0, 0, 0, 2147483647, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdPerm> r;
    r->SetPriority(8);
    EXPECT_EQ(vttest::Read(*r, c.xml), c.result);
    EXPECT_EQ(r->GetDbId(), c.dbId);
    EXPECT_EQ(r->GetRoleDbId(), c.roleDbId);
    EXPECT_EQ(r->GetPriority(), c.priority);
    EXPECT_EQ(r->GetAttrExpr().GetTermCount(), c.terms);
  }
  New<CDmdPerm> second;
  ASSERT_EQ(
      vttest::Read(*second, "<attrExpr><terms>" + Term("a", "1") + "</terms></attrExpr><attrExpr><terms>" +
                                Term("b", "1") + "</terms></attrExpr>"),
      1);
  EXPECT_EQ(second->GetAttrExpr().GetTerm(0)->GetTpTerm()->GetName(), "b");
}

TEST(CDmdPermTest, SetPriorityTakesAnyValue) {
  New<CDmdPerm> p;
  p->SetPriority(-3);
  EXPECT_EQ(p->GetPriority(), -3);
  EXPECT_EQ(vttest::Written(*p).back(), "priority=-3");
}

TEST(CDmdPermTest, TermResultsReadStrictly) {
  const struct {
    const char* result;
    int ok;
    int read;
  } kCases[] = {
      {"", 1, 0}, {" 1", 1, 1}, {"-1", 1, -1}, {"0", 1, 0}, {"2", 0, 0}, {"1x", 0, 0}, {"abc", 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.result);
    New<CDmdPerm> r;
    EXPECT_EQ(vttest::Read(*r, "<attrExpr><terms>" + Term("a", "1", c.result) + "</terms></attrExpr>"), c.ok);
    if (c.ok != 0) {
      EXPECT_EQ(r->GetAttrExpr().GetTerm(0)->GetResult(), c.read);
    }
  }
  New<CDmdPerm> noValue;
  EXPECT_EQ(vttest::Read(*noValue, "<attrExpr><terms><term><result>1</result></term></terms></attrExpr>"), 0);
}

TEST(CDmdPermTest, ExpressionKeepsDocumentOrderThroughXml) {
  const std::string xml = "<attrExpr><terms>" + Term("b", "1") + Term("a", "1") +
                          "</terms><ops><op><type>1</type><terms><term>1</term><term>2</term></terms>"
                          "<result>1</result></op></ops></attrExpr>";
  New<CDmdPerm> r;
  ASSERT_EQ(vttest::Read(*r, xml), 1);
  EXPECT_EQ(Text(*r), "<perm>" + xml + "</perm>");
}

TEST(CDmdPermTest, CopiesResetTermResultsAndKeepOperatorResults) {
  const std::string xml = "<attrExpr><terms>" + Term("a", "1", "1") + Term("b", "2", "1") +
                          "</terms><ops><op><type>0</type><terms><term>1</term><term>2</term></terms>"
                          "<result>1</result></op></ops></attrExpr><dbId>5</dbId><priority>4</priority>";
  New<CDmdPerm> src;
  ASSERT_EQ(vttest::Read(*src, xml), 1);
  src->SetFlags(6, 0);

  New<CDmdPerm> assigned;
  *assigned = *src.p;
  New<CDmdPerm> cloned;
  cloned->Clone(*src.p);
  CDmdPerm* constructed = new CDmdPerm(*src.p);
  for (CDmdPerm* copy : {assigned.p, cloned.p, constructed}) {
    EXPECT_EQ(copy->GetDbId(), 5);
    EXPECT_EQ(copy->GetPriority(), 4);
    EXPECT_EQ(copy->GetFlags(), 6u);
    const CDmdAttrExpr& e = copy->GetAttrExpr();
    ASSERT_EQ(e.GetTermCount(), 2u);
    EXPECT_EQ(e.GetTerm(0)->GetResult(), -1);
    EXPECT_EQ(e.GetTerm(1)->GetResult(), -1);
    EXPECT_EQ(e.GetOp(0)->GetResult(), 1);
  }
  constructed->Release(-1);
}

TEST(CDmdPermTest, CopyOfAnUnsortedExpressionKeepsItsMeaning) {
  // Read out of order and with a repeat: b is term 1, a term 2, b again term 3.
  // Operator 1 names (b, a), operator 2 names (b).
  const std::string xml = "<attrExpr><terms>" + Term("b", "1") + Term("a", "1") + Term("b", "1") +
                          "</terms><ops><op><type>0</type><terms><term>1</term><term>2</term></terms></op>"
                          "<op><type>1</type><terms><term>3</term></terms></op></ops></attrExpr>";
  New<CDmdPerm> src;
  ASSERT_EQ(vttest::Read(*src, xml), 1);
  New<CDmdPerm> copy;
  *copy = *src.p;
  const CDmdAttrExpr& e = copy->GetAttrExpr();
  ASSERT_EQ(e.GetTermCount(), 2u);
  EXPECT_EQ(e.GetTerm(0)->GetTpTerm()->GetName(), "a");
  EXPECT_EQ(e.GetTerm(1)->GetTpTerm()->GetName(), "b");
  auto nameOf = [&](unsigned int op, unsigned int i) {
    return e.TermIndexGetTerm(e.GetOp(op)->GetTermIndex(i))->GetTpTerm()->GetName();
  };
  EXPECT_EQ(nameOf(0, 0), "b");
  EXPECT_EQ(nameOf(0, 1), "a");
  EXPECT_EQ(nameOf(1, 0), "b");
}

TEST(CDmdPermTest, ClearEmptiesTheExpression) {
  New<CDmdPerm> p;
  CDmdAttr a;
  a.SetName("x");
  p->GetAttrExpr().TermStore(a);
  p->SetRoleDbId(3);
  p->Clear();
  EXPECT_EQ(p->GetAttrExpr().IsEmpty(), 1);
  EXPECT_EQ(p->GetRoleDbId(), 0);
  EXPECT_EQ(p->GetPriority(), 2147483647);
}
