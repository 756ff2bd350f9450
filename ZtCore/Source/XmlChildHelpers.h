// XmlChildHelpers.h: small helpers for the serialisable classes to build and read child elements.
#ifndef ZT_SOURCE_XMLCHILDHELPERS_H
#define ZT_SOURCE_XMLCHILDHELPERS_H

#include "System/RkTypes.h"
#include "System/XML.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace XmlChild {

/// Appends a new child `name` with the text `value` (none when null) to
/// `parent`, created in the parent's document; `child` is bound to it.
inline void Append(XMLElement& parent, const char* name, const char* value, XMLElement& child) {
  XMLDocument document;
  parent.GetDocument(document);
  child.Create(document, name, value);
  parent.AppendElement(child);
}

inline void Append(XMLElement& parent, const char* name, const char* value) {
  XMLElement child;
  Append(parent, name, value, child);
}

inline void Append(XMLElement& parent, const char* name, const std::string& value) {
  Append(parent, name, value.c_str());
}

/// Walks the child nodes of `element` in document order; `visit` answers
/// false to stop the walk. False when `element` has no child node at all.
template <typename Visit>
bool ForEachChild(XMLElement& element, Visit visit) {
  XMLElement child;
  if (!element.GetFirstElement(child)) return false;
  for (;;) {
    if (!visit(child)) return true;
    XMLElement next;
    if (!element.GetNextElement(child, next)) return true;
    child = next;
  }
}

/// The element's value as a 32-bit number into `value`; false, with `value`
/// unchanged, when the text is no such number.
inline bool ReadInt32Value(XMLElement& element, RK_INT32& value) {
  int status = 1;
  const RK_INT32 read = element.GetElementValueInt32(&status);
  if (status < 0) return false;
  value = read;
  return true;
}

/// As ReadInt32Value, for an unsigned 32-bit number.
inline bool ReadUint32Value(XMLElement& element, RK_UINT32& value) {
  int status = 1;
  const RK_UINT32 read = element.GetElementValueUint32(&status);
  if (status < 0) return false;
  value = read;
  return true;
}

/// Decimal text read as strtol does (leading blanks and a sign, stops at the
/// first other character, no digits give 0), clamped to the 32-bit range as
/// a 32-bit long would be.
inline RK_INT32 ReadInt32(const std::string& text) {
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<RK_INT32>(value);
}

}  // namespace XmlChild

#endif
