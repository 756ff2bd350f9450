// SmAttrExpr.cpp: attribute expressions of permissions evaluated on an access check's attributes.
#include "System/SmAttrExpr.h"

#include "System/DmdAttr.h"
#include "System/DmdPerm.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"

#include <algorithm>

namespace sm {

bool SmAttrExprHolds(const std::string& expression, const std::vector<SmAttribute>& attributes) {
  try {
    XMLDocument doc;
    doc.CreateFromString(expression.c_str());
    XMLElement root;
    if (doc.GetFirstElement(root) == 0) return false;
    CDmdAttrExpr expr;
    if (expr.FromXML(root) == 0 || expr.GetTermCount() == 0) return false;
    // Every term is decided here: a result the stored form carries counts for nothing.
    for (unsigned i = 0; i < expr.GetTermCount(); ++i) {
      auto* term = expr.GetTerm(i);
      const CDmdAttr* value = term != nullptr ? term->GetTpTerm() : nullptr;
      if (value == nullptr) return false;
      const bool present =
          std::any_of(attributes.begin(), attributes.end(), [value](const SmAttribute& attribute) {
            return attribute.first == value->GetName() && attribute.second == value->GetValue();
          });
      term->SetResult(present ? ZT_LOGIC_EXPR::LER_TRUE : ZT_LOGIC_EXPR::LER_FALSE);
    }
    // An operand naming no term, or no operator before its own, makes the
    // expression malformed, even where the rest would decide it.
    for (unsigned i = 0; i < expr.GetOpCount(); ++i) {
      const auto* op = expr.GetOp(i);
      for (unsigned k = 0; k < op->GetTermCount(); ++k) {
        const ZT_LOGIC_EXPR::LE_TERM_INDEX index = op->GetTermIndex(k);
        const bool term = index > 0 && static_cast<unsigned>(index) <= expr.GetTermCount();
        const bool earlier = index < 0 && static_cast<unsigned>(~index) < i;
        if (!term && !earlier) return false;
      }
    }
    return expr.EvalResult() == ZT_LOGIC_EXPR::LER_TRUE;
  } catch (...) {
    // An expression that cannot be read grants nothing.
    return false;
  }
}

}  // namespace sm
