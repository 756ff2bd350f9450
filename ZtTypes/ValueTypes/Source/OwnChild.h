// OwnChild.h: the lookup of an object's own fields among the direct children of its element (internal).
#ifndef ZT_VALUETYPES_OWNCHILD_H
#define ZT_VALUETYPES_OWNCHILD_H

#include "System/XML.h"
#include "TypesXml.h"

namespace OWN_CHILD {

/// The direct child `name` of `element` (the last of that name) into `out`.
/// Objects that nest objects of their own kind, or whose operands carry
/// fields of the same names, read their identity this way, so that an outer
/// object never takes an inner one's.
inline bool Find(XMLElement& element, const char* name, XMLElement& out) {
  bool found = false;
  XMLElement child;
  for (int more = element.GetFirstElement(child); more != 0; more = element.GetNextElement(child, child)) {
    if (TYPES_XML::Name(child) == name) {
      out = child;
      found = true;
    }
  }
  return found;
}

}  // namespace OWN_CHILD

#endif
