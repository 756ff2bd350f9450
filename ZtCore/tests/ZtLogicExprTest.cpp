// ZtLogicExprTest.cpp: logic expressions: operator nodes, sorted terms, copies, the XML form and token
// filters.
#include "System/ZtLogicExpr.h"

#include "System/DmdPermTokenUtil.h"

#include "ZtTesting/Exception.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZT_LOGIC_EXPR;

namespace {

/// A name/value term ordered by name, then value, compared as unsigned bytes.
class AttrVal : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  AttrVal() {}
  // The base is built afresh instead of copied, so the new object starts with its own reference
  // count. Val depends on this constructor, since it returns terms by value.
  AttrVal(const AttrVal& other)
      : Zentorr<DynamicRef<MultiLock>>(), IXMLSerializable(), name(other.name), value(other.value) {}
  // Copies name and value and leaves the reference count of the target alone, because its holders
  // do not change.
  AttrVal& operator=(const AttrVal& other) {
    name = other.name;
    value = other.value;
    return *this;
  }
  AttrVal& Clone(const AttrVal& other) { return operator=(other); }
  // A strict order: for equal terms it returns 0 both ways round, so two terms are equal when
  // neither is less. The value decides only when the names match.
  RK_BOOL LeIsLessThan(const AttrVal& other) const {
    const int c = name.compare(other.name);
    return c < 0 || (c == 0 && value.compare(other.value) < 0) ? 1 : 0;
  }
  // The name "unwritable" fails before anything is appended, so the element stays untouched. An
  // empty value is passed as null and still produces an empty value element.
  RK_BOOL ToXML(XMLElement& element) override {
    if (name == "unwritable") return 0;
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement n;
    n.Create(doc, "name", name.c_str());
    element.AppendElement(n);
    XMLElement v;
    v.Create(doc, "value", value.empty() ? nullptr : value.c_str());
    element.AppendElement(v);
    return 1;
  }
  // The name is required and the value optional. A missing value sets the field to empty, so a
  // reused term does not keep its old one.
  RK_BOOL FromXML(XMLElement& element) override {
    XMLElement n;
    if (element.GetElementByNameIdx("name", 0, n) == 0) return 0;
    name = n.GetElementValue();
    XMLElement v;
    value = element.GetElementByNameIdx("value", 0, v) != 0 ? v.GetElementValue() : "";
    return 1;
  }

  std::string name;
  std::string value;
};

/// Term allocator of the tests; `failNext` makes the next New fail.
struct TestAlloc {
  typedef AttrVal ObjType;
  // Terms handed out by New and not yet given to Delete. It is static, so it covers the allocators
  // of all expressions in a test.
  static int live;
  static bool failNext;
  AttrVal* New() {
    // The flag is cleared before the throw, so exactly one New fails, and live is not raised for a
    // term that was not created.
    if (failNext) {
      failNext = false;
      RkThrowAllocFailed(1, "AttrVal", __LINE__, "tests/ZtLogicExprTest");
    }
    ++live;
    return new AttrVal();
  }
  // Null is ignored and not counted. The term is released rather than deleted because it is
  // reference counted.
  void Delete(AttrVal* p) {
    if (p == nullptr) return;
    --live;
    p->Release(-1);
  }
};
int TestAlloc::live = 0;
bool TestAlloc::failNext = false;

typedef CZtLogicExpr<AttrVal, TestAlloc> Expr;

AttrVal Val(const char* name, const char* value = "") {
  AttrVal v;
  v.name = name;
  v.value = value;
  return v;
}

// Lists terms in stored order. GetTerm counts from 0, while operators name the same terms from 1.
std::vector<std::string> TermNames(const Expr& e) {
  std::vector<std::string> names;
  for (unsigned i = 0; i < e.GetTermCount(); ++i) names.push_back(e.GetTerm(i)->GetTpTerm()->name);
  return names;
}

/// The name each operand of operator `op` refers to ("op" for operators).
std::vector<std::string> OperandNames(const Expr& e, unsigned op) {
  std::vector<std::string> names;
  const CZtLogicExprOp* node = e.GetOp(op);
  for (unsigned i = 0; i < node->GetTermCount(); ++i) {
    // A positive index names a term, counted from 1, and a negative one an operator, with -1 for
    // the first. Index 0 refers to nothing and would show up as "?".
    const LE_TERM_INDEX index = node->GetTermIndex(i);
    const auto* term = e.TermIndexGetTerm(index);
    names.push_back(term != nullptr ? term->GetTpTerm()->name : (index < 0 ? "op" : "?"));
  }
  return names;
}

class CZtLogicExprTest : public ::testing::Test {
 protected:
  // Runs after the test body, when its local expressions are gone, so a term lost by a copy, a
  // clear or a refused read shows up here.
  void TearDown() override { EXPECT_EQ(TestAlloc::live, 0) << "every term value is given back"; }
};

}  // namespace

TEST(CZtLogicExprOpTest, ValidityHelpers) {
  // The second argument says whether the undefined result -1 counts as valid; 0 and 1 do not
  // depend on it.
  EXPECT_EQ(LeIsValidResult(-1, 0), 0);
  EXPECT_EQ(LeIsValidResult(-1, 1), 1);
  EXPECT_EQ(LeIsValidResult(2, 1), 0);
  EXPECT_EQ(LeIsValidResult(0, 0), 1);
  const struct {
    int type, allow, valid;
  } kCases[] = {{4, 0, 0}, {4, 1, 1}, {-1, 1, 0}, {5, 1, 0}, {0, 0, 1}, {3, 0, 1}};
  // Type 4 is the one a new node has before it becomes a real operator, so it passes only when the
  // caller allows it. Types -1 and 5 fail even then.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(CZtLogicExprOp::IsValidOpType(c.type, c.allow), c.valid);
  }
}

TEST(CZtLogicExprOpTest, ResultOperandsAndAdjustment) {
  CZtLogicExprOp op;
  // A result outside the valid range is stored as undefined.
  op.SetResult(7);
  EXPECT_EQ(op.GetResult(), LER_UNDEF);
  LE_TERM_MAP stack = {5, -1, 7};
  // Takes the last two entries off the stack and keeps their order, so {5, -1, 7} leaves {5} and
  // the node holds {-1, 7}. Reading one past the end then gives 0, which is no valid reference.
  EXPECT_EQ(op.AddTerms(2, stack), 1);
  EXPECT_EQ(op.GetTermIndices(), (LE_TERM_MAP{-1, 7}));
  EXPECT_EQ(stack, (LE_TERM_MAP{5}));
  EXPECT_EQ(op.GetTermIndex(2), 0);

  LE_TERM_MAP three = {3};
  // Asking for more than the stack holds takes what is there. The new operands replace the earlier
  // ones instead of being added to them.
  EXPECT_EQ(op.AddTerms(5, three), 1);
  EXPECT_EQ(op.GetTermIndices(), (LE_TERM_MAP{3}));
  EXPECT_TRUE(three.empty());
  LE_TERM_MAP some = {1};
  // A count of 0 fails and still empties the node's operands.
  EXPECT_EQ(op.AddTerms(0, some), 0);
  EXPECT_EQ(op.GetTermCount(), 0u);
  EXPECT_EQ(op.AddTerms(2, three), 0);

  LE_TERM_MAP operands = {1, 2, 3, -1};
  op.AddTerms(4, operands);
  // Makes room for a new term at number 2: references from 2 upwards move up by one, while 1 and
  // the operator reference -1 stay, giving {1, 3, 4, -1}.
  op.AdjustTermsMap(2);
  EXPECT_EQ(op.GetTermIndices(), (LE_TERM_MAP{1, 3, 4, -1}));
}

TEST(CZtLogicExprOpTest, NewNodeRoundTripsThroughXml) {
  CZtLogicExprOp op;
  zttest::Tree d("<op/>");
  EXPECT_EQ(op.ToXML(d.root), 1);
  // No result element is written, because the result is undefined.
  EXPECT_EQ(zttest::PrintFlat(d.root), "<op><type>4</type><terms></terms></op>");
  CZtLogicExprOp back;
  // Sets a known result first, so that finding it undefined afterwards proves the reader resets
  // it.
  back.SetResult(1);
  EXPECT_EQ(back.FromXML(d.root), 1);
  EXPECT_EQ(back.GetType(), CZtLogicExprOp::OT_INVALID);
  EXPECT_EQ(back.GetResult(), LER_UNDEF);
  EXPECT_EQ(back.GetTermCount(), 0u);
}

TEST(CZtLogicExprOpTest, ReaderRefusesBadOperandsAndResults) {
  const struct {
    const char* xml;
    RK_BOOL ok;
  } kCases[] = {
      {"<op><type>0</type><terms><term>0</term></terms></op>", 0},
      {"<op><type>0</type><result>2</result></op>", 0},
      {"<op/>", 0},
      {"<op><type>0</type><terms><term>-3</term><term>2</term></terms><result>1</result></op>", 1},
      {"<op><type>5</type></op>", 0},
      {"<op><type>x</type></op>", 0},
  };
  // Operand 0 is refused because it names nothing. The operands -3 and 2 pass although no
  // expression stands behind this node: the reader checks their form, not whether their targets
  // exist.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    zttest::Tree d(c.xml);
    CZtLogicExprOp op;
    EXPECT_EQ(op.FromXML(d.root), c.ok);
  }
}

TEST_F(CZtLogicExprTest, TermStoreMergesEqualValuesAndRenumbers) {
  Expr* e = new Expr();
  EXPECT_EQ(e->TermStore(Val("m")), 1);
  EXPECT_EQ(e->TermStore(Val("t")), 2);
  // Storing an equal value again returns the number of the existing term and adds nothing.
  EXPECT_EQ(e->TermStore(Val("m")), 1);
  EXPECT_EQ(e->GetTermCount(), 2u);
  // Operators and the construction stack name terms 1 and 2.
  zttest::Tree d(
      "<e><ops><op><type>0</type><terms><term>1</term><term>2</term><term>-1</term></terms></op></ops></e>");
  XMLElement opsElem;
  d.root.GetFirstElement(opsElem);
  // Reads the operators alone, so the terms stored above stay and the operands 1 and 2 refer to
  // them.
  e->FromXMLOps(opsElem);
  ASSERT_EQ(e->GetOpCount(), 1u);

  // "a" sorts first, so "m" moves from 1 to 2 and "t" from 2 to 3. The operands must follow, or
  // the operator would silently refer to other terms; the operator reference -1 is not a term
  // number and stays.
  EXPECT_EQ(e->TermStore(Val("a")), 1) << "a value below all others is number 1";
  EXPECT_EQ(e->GetOp(0)->GetTermIndices(), (LE_TERM_MAP{2, 3, -1}));
  EXPECT_EQ(OperandNames(*e, 0), (std::vector<std::string>{"m", "t", "op"}));
  EXPECT_EQ(TermNames(*e), (std::vector<std::string>{"a", "m", "t"}));
  // A value that sorts last takes the next free number, so no operand changes.
  EXPECT_EQ(e->TermStore(Val("z")), 4);
  EXPECT_EQ(e->GetOp(0)->GetTermIndices(), (LE_TERM_MAP{2, 3, -1}));
  e->Release(-1);
}

TEST_F(CZtLogicExprTest, OrderComparesBytesUnsigned) {
  Expr e;
  // The first byte, C3, would be negative as a signed char and sort before "B". Compared unsigned
  // it comes after the ASCII letters.
  e.TermStore(Val("\xC3\xA9"));
  e.TermStore(Val("a"));
  e.TermStore(Val("B"));
  EXPECT_EQ(TermNames(e), (std::vector<std::string>{"B", "a", "\xC3\xA9"}));
}

TEST_F(CZtLogicExprTest, ClearFlags) {
  zttest::Tree d(
      "<e><terms><term><result>1</result><tpTerm><name>a</name></tpTerm></term></terms>"
      "<ops><op><type>3</type><terms><term>1</term></terms><result>0</result></op></ops></e>");
  const struct {
    RK_UINT32 flags;
    unsigned terms, ops;
    LE_RESULT termResult, opResult;
  } kCases[] = {
      {CLR_RESULTS_ONLY | CLR_LEAVE_TERMS, 1, 1, LER_UNDEF, LER_UNDEF},
      {CLR_RESULTS_ONLY, 1, 1, LER_UNDEF, LER_UNDEF},
      {CLR_LEAVE_TERM_RESULTS, 1, 0, LER_TRUE, LER_UNDEF},
      {CLR_LEAVE_TERMS, 1, 0, LER_UNDEF, LER_UNDEF},
      {0, 0, 0, LER_UNDEF, LER_UNDEF},
  };
  // CLR_RESULTS_ONLY takes precedence: terms and operators stay and just lose their results, even
  // with CLR_LEAVE_TERMS added. Without it the operators go, and the other flags decide whether
  // the terms stay and whether they keep their results. With no flag set nothing is left.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.flags);
    Expr e;
    ASSERT_EQ(e.FromXML(d.root), 1);
    e.Clear(c.flags);
    EXPECT_EQ(e.GetTermCount(), c.terms);
    EXPECT_EQ(e.GetOpCount(), c.ops);
    if (c.terms != 0) {
      EXPECT_EQ(e.GetTerm(0)->GetResult(), c.termResult);
    }
    if (c.ops != 0) {
      EXPECT_EQ(e.GetOp(0)->GetResult(), c.opResult);
    }
  }
}

TEST_F(CZtLogicExprTest, WriterAndReaderAgreeInAnyChildOrder) {
  Expr e;
  zttest::Tree d(
      "<attrExpr><ops><op><type>1</type><terms><term>1</term><term>2</term></terms></op></ops>"
      "<junk/><terms><term><tpTerm><name>a</name><value>1</value></tpTerm></term>"
      "<term><result>0</result><tpTerm><name>b</name></tpTerm></term></terms></attrExpr>");
  // The operators come first here and name terms that have not been read yet, so their operands
  // cannot be checked against the terms at that point. The unknown junk element is skipped.
  ASSERT_EQ(e.FromXML(d.root), 1);
  zttest::Tree out("<attrExpr/>");
  // The writer puts terms before operators whatever the order was on reading. A false result is
  // written as 0, while an undefined one is left out.
  EXPECT_EQ(e.ToXML(out.root), 1);
  EXPECT_EQ(zttest::PrintFlat(out.root),
            "<attrExpr><terms><term><tpTerm><name>a</name><value>1</value></tpTerm></term>"
            "<term><result>0</result><tpTerm><name>b</name><value></value></tpTerm></term></terms>"
            "<ops><op><type>1</type><terms><term>1</term><term>2</term></terms></op></ops></attrExpr>");
  Expr back;
  ASSERT_EQ(back.FromXML(out.root), 1);
  zttest::Tree again("<attrExpr/>");
  back.ToXML(again.root);
  EXPECT_EQ(zttest::PrintFlat(again.root), zttest::PrintFlat(out.root));

  Expr empty;
  zttest::Tree none("<attrExpr/>");
  EXPECT_EQ(empty.ToXML(none.root), 1);
  EXPECT_EQ(zttest::PrintFlat(none.root), "<attrExpr></attrExpr>");
  // Reading an element without children succeeds and drops the contents that back had before.
  EXPECT_EQ(back.FromXML(none.root), 1);
  EXPECT_EQ(back.IsEmpty(), 1);
}

TEST_F(CZtLogicExprTest, TermReaderRules) {
  const struct {
    const char* term;
    RK_BOOL ok;
    LE_RESULT result;
  } kCases[] = {
      {"<term><result></result><tpTerm><name>a</name></tpTerm></term>", 1, LER_FALSE},
      {"<term><result> 1</result><tpTerm><name>a</name></tpTerm></term>", 1, LER_TRUE},
      {"<term><result>-1</result><tpTerm><name>a</name></tpTerm></term>", 1, LER_UNDEF},
      {"<term><result>1x</result><tpTerm><name>a</name></tpTerm></term>", 0, 0},
      {"<term><result>2</result><tpTerm><name>a</name></tpTerm></term>", 0, 0},
      {"<term><result>1</result></term>", 0, 0},
      {"<term><tpTerm/></term>", 0, 0},
      {"<term/>", 0, 0},
  };
  // An empty result element reads as false, not as undefined, and a leading blank is accepted
  // while trailing characters are not. The tpTerm without a name fails through AttrVal::FromXML.
  // For the refused rows the fixture also checks that half-read terms are given back.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.term);
    const std::string xml = std::string("<e><terms>") + c.term + "</terms></e>";
    zttest::Tree d(xml.c_str());
    Expr e;
    EXPECT_EQ(e.FromXML(d.root), c.ok);
    if (c.ok) {
      EXPECT_EQ(e.GetTerm(0)->GetResult(), c.result);
    }
  }
}

TEST_F(CZtLogicExprTest, ExpressionWithOperatorsButNoTermsIsEmpty) {
  zttest::Tree d("<e><ops><op><type>3</type><terms><term>-1</term></terms></op></ops></e>");
  Expr e;
  ASSERT_EQ(e.FromXML(d.root), 1);
  // Emptiness depends on the terms alone; the operator that was read does not count.
  EXPECT_EQ(e.IsEmpty(), 1);
  // Operator references run downwards from -1, so -1 is GetOp(0) and -2 lies past the end here. A
  // reference without a target gives null.
  EXPECT_EQ(e.TermIndexGetOp(-1), e.GetOp(0));
  EXPECT_EQ(e.TermIndexGetOp(-2), nullptr);
  EXPECT_EQ(e.TermIndexGetTerm(1), nullptr);
  EXPECT_EQ(e.TermIndexGetTerm(0), nullptr);
}

TEST_F(CZtLogicExprTest, CopiesKeepValuesOperatorsAndResetTermResults) {
  zttest::Tree d(
      "<e><terms><term><result>1</result><tpTerm><name>a</name></tpTerm></term>"
      "<term><result>0</result><tpTerm><name>b</name></tpTerm></term></terms>"
      "<ops><op><type>0</type><terms><term>1</term><term>2</term></terms><result>1</result></op></ops></e>");
  Expr source;
  ASSERT_EQ(source.FromXML(d.root), 1);
  Expr assigned;
  assigned = source;
  Expr cloned;
  cloned.Clone(source);
  Expr constructed(source);
  // Assignment, Clone and the copy constructor must agree: term results start undefined again,
  // while the operator keeps its result and operands.
  for (Expr* copy : {&assigned, &cloned, &constructed}) {
    EXPECT_EQ(TermNames(*copy), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(copy->GetTerm(0)->GetResult(), LER_UNDEF);
    EXPECT_EQ(copy->GetTerm(1)->GetResult(), LER_UNDEF);
    ASSERT_EQ(copy->GetOpCount(), 1u);
    EXPECT_EQ(copy->GetOp(0)->GetResult(), LER_TRUE);
    EXPECT_EQ(copy->GetOp(0)->GetTermIndices(), (LE_TERM_MAP{1, 2}));
  }
  // The term values are copied, not shared, so changing a term of the clone does not reach the
  // source.
  EXPECT_NE(cloned.GetTerm(0)->GetTpTerm(), source.GetTerm(0)->GetTpTerm());
}

TEST_F(CZtLogicExprTest, CopyOfUnsortedExpressionKeepsItsMeaning) {
  // Terms read out of order and repeated: "z" (1), "a" (2), "z" again (3).
  zttest::Tree d(
      "<e><terms><term><tpTerm><name>z</name></tpTerm></term><term><tpTerm><name>a</name></tpTerm></term>"
      "<term><tpTerm><name>z</name></tpTerm></term></terms>"
      "<ops><op><type>0</type><terms><term>1</term><term>2</term></terms></op>"
      "<op><type>1</type><terms><term>3</term><term>-1</term></terms></op></ops></e>");
  Expr source;
  ASSERT_EQ(source.FromXML(d.root), 1);
  EXPECT_EQ(TermNames(source), (std::vector<std::string>{"z", "a", "z"}))
      << "the reader keeps document order";
  Expr assigned;
  assigned = source;
  Expr cloned;
  cloned.Clone(source);
  // Copying sorts the terms and merges the two "z", so "a" becomes 1 and "z" becomes 2. Operands
  // {1, 2} must turn into {2, 1} and {3, -1} into {2, -1}; copying the numbers unchanged would
  // swap the operands of the first operator and leave the second with a reference to nothing.
  for (Expr* copy : {&assigned, &cloned}) {
    EXPECT_EQ(TermNames(*copy), (std::vector<std::string>{"a", "z"}));
    EXPECT_EQ(OperandNames(*copy, 0), (std::vector<std::string>{"z", "a"}));
    EXPECT_EQ(OperandNames(*copy, 1), (std::vector<std::string>{"z", "op"}));
  }
}

TEST_F(CZtLogicExprTest, TermCreationFailureIsAnAllocationError) {
  Expr e;
  TestAlloc::failNext = true;
  const zttest::Fault f = zttest::FaultFrom([&] { e.TermStore(Val("a")); });
  EXPECT_EQ(f.code, -5);
  EXPECT_EQ(f.msg, 0x23007533u);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[1], "ZT_LOGIC_EXPR_TYPE::TermAlloc()");
  // The error raised by the allocator is replaced by one naming TermAlloc, not attached as its
  // cause.
  EXPECT_EQ(f.cause, nullptr);
  zttest::Tree d("<e><terms><term><tpTerm><name>a</name></tpTerm></term></terms></e>");
  // The flag was used up by the failure above and has to be set again. FromXML reports the same
  // failure by returning 0 instead of throwing.
  TestAlloc::failNext = true;
  EXPECT_EQ(e.FromXML(d.root), 0);
}

TEST_F(CZtLogicExprTest, TypesLibraryAllocatorWrapsTheLoaderFailure) {
  // An object id that no value types library knows (or no library at all).
  CLeTypesLibAlloc<987654, AttrVal> alloc;
  const zttest::Fault f = zttest::FaultFrom([&] { alloc.New(); });
  EXPECT_EQ(f.code, -5);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[1], "CLeTypesLibAlloc<TpTerm>::New()");
  // Here the loader's own error is kept as the cause, unlike the term creation failure in the
  // previous test.
  EXPECT_NE(f.cause, nullptr);
}

TEST(PermTokenCreateFilterTest, BuildsAnchoredFilters) {
  // The parts are joined with # and anchored at both ends, so the filter has to match a whole
  // token. PT_ANY_FIELD becomes a pattern for one non-empty field that cannot run across a #. The
  // list ends with a null cast to a pointer type, because a plain 0 would be passed as an int in a
  // variable argument list.
  EXPECT_EQ(PermTokenCreateFilter("a", PT_ANY_FIELD, "b", static_cast<const char*>(nullptr)),
            "^urn:a#[^#]+#b$");
  EXPECT_EQ(PermTokenCreateFilter("x", static_cast<const char*>(nullptr)), "^urn:x$");
  EXPECT_EQ(PermTokenCreateFilter(PT_NS_VARNO, PT_TYPE_ACTION, "Camera", "Lens-1", "Iris_2",
                                  static_cast<const char*>(nullptr)),
            "^urn:schemas-varno-com#action#Camera#Lens-1#Iris_2$");
}

TEST(PermTokenCreateFilterTest, EscapesRegularExpressionCharacters) {
  EXPECT_EQ(PermTokenCreateFilter("d.e", static_cast<const char*>(nullptr)), "^urn:d\\.e$");
  // A part spelled ".*" is matched literally; a wildcard field has to be asked for with
  // PT_ANY_FIELD.
  EXPECT_EQ(PermTokenCreateFilter("ns", ".*", "a|b(c)[d]{1}+?^$\\", static_cast<const char*>(nullptr)),
            "^urn:ns#\\.\\*#a\\|b\\(c\\)\\[d\\]\\{1\\}\\+\\?\\^\\$\\\\$");
}

TEST(PermTokenCreateFilterTest, TenFurtherPartsAreTheMost) {
  const char* p = "p";
  const std::string ten =
      PermTokenCreateFilter("f", p, p, p, p, p, p, p, p, p, p, static_cast<const char*>(nullptr));
  EXPECT_EQ(ten, "^urn:f#p#p#p#p#p#p#p#p#p#p$");
  // The first part does not count towards the limit, so eleven parts in total still fit and the
  // twelfth throws, with the limit 10 as the message parameter. The reported throw line is
  // compared as well, so a change to it fails here.
  const zttest::Fault f = zttest::FaultFrom([&] {
    PermTokenCreateFilter("f", p, p, p, p, p, p, p, p, p, p, p, static_cast<const char*>(nullptr));
  });
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.catalogue, "System/MsgDmdTypes");
  EXPECT_EQ(f.msg, 0x13007535u);
  EXPECT_EQ(f.params, (std::vector<std::string>{"10"}));
  EXPECT_EQ(f.throwLine, 95u);
}

TEST_F(CZtLogicExprTest, TermSortingBeforeStackedOnesRenumbersStackAndOperands) {
  // (z AND m) OR a, pushed in reverse order: each new term sorts before the
  // ones already stacked or taken by an operator.
  Expr e;
  e.Push(Val("z"));
  e.Push(Val("m"));
  // "z" was number 1 when pushed. "m" then took number 1 and moved it to 2, so the stack entry
  // already there had to be raised as well.
  EXPECT_EQ(e.GetTermStack(), (LE_TERM_MAP{2, 1}));
  EXPECT_EQ(e.And(2u), -1);
  // "a" becomes number 1, which turns the operator's operands {2, 1} into {3, 2}.
  e.Push(Val("a"));
  EXPECT_EQ(e.GetTermStack(), (LE_TERM_MAP{-1, 1})) << "the operator on the stack keeps its reference";
  EXPECT_EQ(e.GetOp(0)->GetTermIndices(), (LE_TERM_MAP{3, 2}));
  EXPECT_EQ(e.Or(2u), -2);
  EXPECT_EQ(OperandNames(e, 0), (std::vector<std::string>{"z", "m"}));
  EXPECT_EQ(OperandNames(e, 1), (std::vector<std::string>{"op", "a"}));
  const struct {
    LE_RESULT z, m, a, result;
  } kCases[] = {{1, 1, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 1}, {0, 1, 0, 0}};
  // The rows overwrite the term results without clearing the expression, so EvalResult has to work
  // out both operators again and cannot reuse the results of the row before.
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.z << c.m << c.a);
    e.AssignTermValues(Val("z"), c.z);
    e.AssignTermValues(Val("m"), c.m);
    e.AssignTermValues(Val("a"), c.a);
    EXPECT_EQ(e.EvalResult(), c.result);
  }
}

TEST_F(CZtLogicExprTest, BuildsAndEvaluatesInCode) {
  // (a AND b) OR NOT c
  Expr e;
  // Pushes both terms and combines them at once, leaving the operator's own reference -1 on the
  // stack.
  const LE_TERM_INDEX andOp = e.And(Val("a"), Val("b"));
  EXPECT_EQ(andOp, -1);
  e.Not(Val("c"));
  // Joins the top two stack entries, the AND at -1 and the NOT at -2, into operator -3, which is
  // then the sole entry and the root of the expression.
  EXPECT_EQ(e.Or(2u), -3);
  EXPECT_EQ(e.GetTermStack(), (LE_TERM_MAP{-3}));
  EXPECT_EQ(OperandNames(e, 0), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(OperandNames(e, 1), (std::vector<std::string>{"c"}));
  EXPECT_EQ(e.EvalResult(), LER_UNDEF) << "nothing is known yet";
  const struct {
    LE_RESULT a, b, c, result;
  } kCases[] = {
      {1, 1, 1, 1}, {0, 1, 1, 0}, {0, 1, 0, 1}, {-1, 1, 1, -1}, {0, -1, 1, 0}, {-1, -1, 0, 1},
  };
  // An undefined input matters only while it can still change the outcome. With a undefined, b
  // true and c true the AND is undefined and the NOT false, so the result is undefined. With a
  // false the AND is false whatever b is, and with c false the NOT alone makes the result true.
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.a << c.b << c.c);
    EXPECT_EQ(e.AssignTermValues(Val("a"), c.a), 1);
    e.AssignTermValues(Val("b"), c.b);
    e.AssignTermValues(Val("c"), c.c);
    EXPECT_EQ(e.EvalResult(), c.result);
  }
  // Assigning to a value that is not among the terms returns 0.
  EXPECT_EQ(e.AssignTermValues(Val("zz"), 1), 0);
  Expr none;
  // The 0 returned here cannot be mistaken for a reference, since terms start at 1 and operators
  // at -1.
  EXPECT_EQ(none.Not(), 0) << "an empty stack builds nothing";
  EXPECT_EQ(none.GetOpCount(), 0u);
}
