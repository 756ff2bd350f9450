// DmdXmlUtil.h: small helpers shared by the value types' XML writers and readers (internal).
#ifndef ZT_VALUETYPES_SOURCE_DMDXMLUTIL_H
#define ZT_VALUETYPES_SOURCE_DMDXMLUTIL_H

#include "System/XML.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace DMD_XML {

/// Appends a child `name` with `text` (none when null) to `element`.
inline void Append(XMLElement& element, const char* name, const char* text) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement child;
  child.Create(doc, name, text);
  element.AppendElement(child);
}

inline void Append(XMLElement& element, const char* name, const std::string& text) {
  Append(element, name, text.c_str());
}

/// Signed decimal text of the 32 bits of `value`.
inline std::string Signed(unsigned int value) { return std::to_string(static_cast<int>(value)); }
inline std::string Signed(int value) { return std::to_string(value); }

/// A whole signed decimal ("  -12", "+5") into `out` bit for bit, clamped to
/// the signed 32-bit range; false and `out` untouched when the text has no
/// digits or anything follows the number.
inline bool StrToNum(const std::string& text, unsigned int& out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  if (end == begin || end != begin + text.size()) return false;
  long long clamped = value;
  if (clamped > INT_MAX) clamped = INT_MAX;
  if (clamped < INT_MIN) clamped = INT_MIN;
  out = static_cast<unsigned int>(static_cast<int>(clamped));
  return true;
}

/// The node name of a child, prefix included: readers compare whole names.
inline std::string Name(XMLElement& child) { return child.GetLocalName(); }

}  // namespace DMD_XML

#endif
