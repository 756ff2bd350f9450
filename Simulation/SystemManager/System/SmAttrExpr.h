// SmAttrExpr.h: whether a permission's attribute expression holds on an access check's attributes.
#ifndef ZT_SYSTEMMANAGER_SMATTREXPR_H
#define ZT_SYSTEMMANAGER_SMATTREXPR_H

#include "SmDeviceExport.h"
#include "System/SmUsers.h"

#include <string>
#include <vector>

namespace sm {

/// Reads `expression` (the "attrExpr" form a permission is stored in) and
/// evaluates it: a term holds when `attributes` has an attribute of the
/// term's name with the term's value, whatever result the stored form
/// carries. Only a true result holds: an expression that does not read, a
/// term without a value, no term at all, an operand naming no term or no
/// earlier operator, or an undetermined result do not.
SMDEVICE_EXPORT bool SmAttrExprHolds(const std::string& expression,
                                     const std::vector<SmAttribute>& attributes);

}  // namespace sm

#endif
