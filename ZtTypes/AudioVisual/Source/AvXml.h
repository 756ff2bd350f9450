// AvXml.h: the XML steps that the audio-visual types share (internal).
#ifndef ZT_AVTYPES_AVXML_H
#define ZT_AVTYPES_AVXML_H

#include "System/XML.h"
#include "TypesXml.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace AV_XML {

/// `value` as printf's %g writes it: six significant digits, no trailing
/// zeros.
inline std::string GeneralNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%g", value);
  return text;
}

/// The text of the first element `name` below `element` into `out`; false
/// when there is none.
inline bool FindText(XMLElement& element, const char* name, std::string& out) {
  XMLElement child;
  if (!TYPES_XML::FindFirst(element, name, child)) return false;
  out = child.GetElementValue();
  return true;
}

/// The leading signed decimal of the first element `name` below `element`,
/// read as strtol reads it and clamped to the signed 32-bit range whatever
/// the width of long; false when there is no such element.
inline bool FindNumber(XMLElement& element, const char* name, int& out) {
  std::string text;
  if (!FindText(element, name, text)) return false;
  out = TYPES_XML::LenientNumber(text.c_str());
  return true;
}

/// Every element `name` strictly below `element`, in document order.
inline std::vector<XMLElement> Below(XMLElement& element, const char* name) {
  std::vector<XMLElement> found;
  XMLObjectList list;
  if (element.GetElementsByName(name, list) != 0) {
    const unsigned count = list.GetLength();
    for (unsigned i = 0; i < count; ++i) {
      XMLElement item;
      if (list.GetItem(i, item) != 0) found.push_back(item);
    }
  }
  return found;
}

/// The first child node of `element` that is not a text of white space
/// alone, so that pretty-printed input reads as compact input does; false
/// when there is none.
inline bool FirstSignificantChild(XMLElement& element, XMLObject& out) {
  XMLObject child;
  for (int more = element.GetFirstChild(child); more != 0; more = element.GetNextChild(child, child)) {
    if (child.GetObjectType() == 3) {
      const std::string text = child.GetObjectValue();
      if (text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    }
    out = child;
    return true;
  }
  return false;
}

/// strtod of the text, unchecked: no digits read as 0.
inline double Double(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

/// Splits `text` at its last "/"; false, both parts untouched, when it has
/// none.
inline bool SplitAtLastSlash(const std::string& text, std::string& head, std::string& tail) {
  const std::string::size_type slash = text.rfind('/');
  if (slash == std::string::npos) return false;
  head = text.substr(0, slash);
  tail = text.substr(slash + 1);
  return true;
}

/// Adds the attribute `name` with `value` to `element`.
inline void SetAttribute(XMLElement& element, const char* name, const std::string& value) {
  XMLAttribute attribute;
  attribute.Create(element, name, value.c_str());
  element.AddAttribute(attribute);
}

/// The value of attribute `name` into `out`; false when there is none.
inline bool Attribute(XMLElement& element, const char* name, std::string& out) {
  XMLAttribute attribute;
  if (element.GetAttributeByName(name, attribute) == 0) return false;
  out = attribute.GetAttributeValue();
  return true;
}

/// A new child `name` (no text) of `element`'s document, not yet appended.
inline XMLElement NewChild(XMLElement& element, const char* name, const char* text = nullptr) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement child;
  child.Create(doc, name, text);
  return child;
}

/// Big-endian stores and loads of the binary forms.
inline void PutU32(unsigned char* at, unsigned int value) {
  at[0] = static_cast<unsigned char>(value >> 24);
  at[1] = static_cast<unsigned char>(value >> 16);
  at[2] = static_cast<unsigned char>(value >> 8);
  at[3] = static_cast<unsigned char>(value);
}

inline unsigned int GetU32(const unsigned char* at) {
  return (static_cast<unsigned int>(at[0]) << 24) | (static_cast<unsigned int>(at[1]) << 16) |
         (static_cast<unsigned int>(at[2]) << 8) | static_cast<unsigned int>(at[3]);
}

}  // namespace AV_XML

#endif
