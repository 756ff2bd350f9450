// EventReportingXml.h: the reading steps the event reporting and routing types share (internal).
#ifndef ZT_VALUETYPES_EVENTREPORTINGXML_H
#define ZT_VALUETYPES_EVENTREPORTINGXML_H

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "TypesXml.h"

#include <string>

namespace EVENT_REPORTING_XML {

/// A text up to its first NUL.
inline std::string Text(const std::string& text) { return std::string(text.c_str()); }

/// The leading signed number of a text as strtol reads it, clamped to 32 bits.
inline int Signed(const std::string& text) { return TYPES_XML::LenientNumber(Text(text).c_str()); }

/// The leading number as a 32-bit strtoul reads it: a minus sign wraps.
inline unsigned int Unsigned(const std::string& text) { return SCHED_XML::LenientUnsigned(Text(text)); }

/// The text of the first element `name` of the subtree (the element itself
/// counting); false when there is none.
inline bool ElementText(XMLElement& element, const char* name, std::string& out) {
  XMLElement found;
  if (!TYPES_XML::Lookup(element, name, found)) return false;
  out = found.GetElementValue();
  return true;
}

/// The value of attribute `name` of `element`; false when it is absent.
inline bool AttributeText(XMLElement& element, const char* name, std::string& out) {
  XMLAttribute attribute;
  if (element.GetAttributeByName(name, attribute) == 0) return false;
  out = attribute.GetAttributeValue();
  return true;
}

/// Reads `object` from the first element `root` of `text`; 0, the object
/// unchanged, when there is none or the text does not parse.
template <class T>
int FromStr(const char* root, const std::string& text, T& object) {
  try {
    int found = 0;
    SCHED_XML::ReadText(
        text, root,
        [&](XMLElement& element) {
          found = 1;
          element >> object;
        },
        [] {});
    return found;
  } catch (...) {
    return 0;
  }
}

}  // namespace EVENT_REPORTING_XML

#endif
