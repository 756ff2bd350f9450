// SmAttrExprTest.cpp: permissions' attribute expressions evaluated on an access check's attributes, well
// formed and malformed.
#include "System/SmAttrExpr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A term "name" = "value", with a stored result when `result` is not empty.
std::string Term(const std::string& name, const std::string& value, const std::string& result = "") {
  // The result element is put before tpTerm and only when one is given, so an empty result can't
  // be written through this helper. Nothing is escaped: a name or value holding markup would
  // change the XML itself.
  return "<term>" + (result.empty() ? std::string() : "<result>" + result + "</result>") + "<tpTerm><name>" +
         name + "</name><value>" + value + "</value></tpTerm></term>";
}

// An operator of `type` (0 and, 1 or, 2 xor, 3 not) over `operands`.
std::string Op(int type, const std::vector<int>& operands) {
  std::string text = "<op><type>" + std::to_string(type) + "</type><terms>";
  // A positive operand is a term's position counted from 1, a negative one an operator's position
  // counted the same way: -1 is the first operator. Zero names nothing, and the cases below expect
  // it to be refused.
  for (int operand : operands) text += "<term>" + std::to_string(operand) + "</term>";
  return text + "</terms></op>";
}

// An empty argument leaves out its whole element, so Expr("") gives an attrExpr with no term list,
// not one with an empty list.
std::string Expr(const std::string& terms, const std::string& ops = "") {
  return "<attrExpr>" + (terms.empty() ? std::string() : "<terms>" + terms + "</terms>") +
         (ops.empty() ? std::string() : "<ops>" + ops + "</ops>") + "</attrExpr>";
}

TEST(SmAttrExprTest, ExpressionsHoldOnlyWhereTheyAreTrueAndMalformedOnesNever) {
  const std::string cam = Term("SYS_PERM_DeviceUdn", "uuid:cam");
  const std::string hall = Term("SYS_PERM_Location", "hall");
  const std::vector<sm::SmAttribute> camInHall = {{"SYS_PERM_DeviceUdn", "uuid:cam"},
                                                  {"SYS_PERM_Location", "hall"}};
  // Only the location differs from camInHall: the cam term is true here and the hall term false.
  // That splits the operators: their "and" is false, their "or" true, and a "not" over hall true.
  const std::vector<sm::SmAttribute> camElsewhere = {{"SYS_PERM_DeviceUdn", "uuid:cam"},
                                                     {"SYS_PERM_Location", "roof"}};
  const std::vector<sm::SmAttribute> none;
  struct Case {
    const char* what;
    std::string expression;
    const std::vector<sm::SmAttribute>& attributes;
    bool holds;
  };
  // The malformed rows mostly use attributes under which a lenient evaluation would come out true.
  // With operands {1, 3}, term 1 already holds, so an "or" that stopped there would grant; the row
  // expects false. The "not" over two operands runs on no attributes for the same reason, as
  // negating either false term would give true. In the nested row the first operator is false and
  // the second negates it, so the last operator gives the result.
  const Case cases[] = {
      {"one term present", Expr(cam), camInHall, true},
      {"one term absent", Expr(cam), none, false},
      {"a name matches but not its value", Expr(hall), camElsewhere, false},
      {"a stored true result counts for nothing", Expr(Term("SYS_PERM_Group", "g", "1")), camInHall, false},
      {"and of both", Expr(cam + hall, Op(0, {1, 2})), camInHall, true},
      {"and with one false", Expr(cam + hall, Op(0, {1, 2})), camElsewhere, false},
      {"or with one true", Expr(cam + hall, Op(1, {1, 2})), camElsewhere, true},
      {"or of none", Expr(cam + hall, Op(1, {1, 2})), none, false},
      {"xor of both", Expr(cam + hall, Op(2, {1, 2})), camInHall, false},
      {"not of an absent term", Expr(hall, Op(3, {1})), camElsewhere, true},
      {"not of an and, nested", Expr(cam + hall, Op(0, {1, 2}) + Op(3, {-1})), camElsewhere, true},
      // Malformed: fail closed.
      {"not XML", "<attrExpr><terms>", camInHall, false},
      {"no term at all", Expr(""), camInHall, false},
      {"two terms and no operator", Expr(cam + hall), camInHall, false},
      {"a term without a name", Expr("<term><tpTerm><value>x</value></tpTerm></term>"), camInHall, false},
      {"an operand past the last term", Expr(cam + hall, Op(1, {1, 3})), camInHall, false},
      {"an operand of term zero", Expr(cam + hall, Op(1, {0, 2})), camInHall, false},
      {"an operand of the last term", Expr(cam + hall, Op(1, {2})), camInHall, true},
      {"an operand naming its own operator", Expr(cam, Op(1, {1}) + Op(1, {1, -2})), camInHall, false},
      {"an operand naming the operator before", Expr(cam, Op(1, {1}) + Op(1, {-1})), camInHall, true},
      {"an operator type out of range", Expr(cam, Op(4, {1})), camInHall, false},
      {"a not over two operands", Expr(cam + hall, Op(3, {1, 2})), none, false},
      {"an operator over nothing", Expr(cam, "<op><type>1</type></op>"), camInHall, false},
  };
  for (const Case& c : cases) EXPECT_EQ(sm::SmAttrExprHolds(c.expression, c.attributes), c.holds) << c.what;
}

}  // namespace
