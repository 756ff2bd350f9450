// AxisFields.h: the field tables and XML steps shared by the axis limits and axis parameters (internal).
#ifndef ZT_VALUETYPES_AXISFIELDS_H
#define ZT_VALUETYPES_AXISFIELDS_H

#include "System/XML.h"
#include "TypesXml.h"

#include <cstddef>
#include <string>

namespace AXIS_FIELDS {

const int kNotSet = 0x7FFFFFFF;

/// One value: its container ("translation" or "rotation"), its element
/// name, and the object's accessors, called through the virtual table.
template <class T>
struct Field {
  const char* container;
  const char* name;
  int (T::*get)();
  void (T::*set)(int);
};

/// Appends "translation" then "rotation", both always, each holding the set
/// values of its fields in table order.
template <class T, std::size_t N>
void Write(const Field<T> (&fields)[N], XMLElement& element, T& object) {
  XMLDocument doc;
  element.GetDocument(doc);
  for (const char* container : {"translation", "rotation"}) {
    XMLElement group;
    group.Create(doc, container, nullptr);
    for (const Field<T>& field : fields) {
      if (std::string(field.container) != container) continue;
      const int value = (object.*field.get)();
      if (value != kNotSet) TYPES_XML::Append(group, field.name, TYPES_XML::Signed(value));
    }
    element.AppendElement(group);
  }
}

/// Reads each field from its own container only: both containers use the
/// same child names.
template <class T, std::size_t N>
void Read(const Field<T> (&fields)[N], XMLElement& element, T& object) {
  for (const char* container : {"translation", "rotation"}) {
    XMLElement group;
    if (!TYPES_XML::Lookup(element, container, group)) continue;
    for (const Field<T>& field : fields) {
      if (std::string(field.container) != container) continue;
      XMLElement value;
      if (TYPES_XML::FindFirst(group, field.name, value)) (object.*field.set)(TYPES_XML::Int32(value));
    }
  }
}

/// Copies into `target` the values that are set in `source`.
template <class T, std::size_t N>
void CopySet(const Field<T> (&fields)[N], T& source, T& target) {
  for (const Field<T>& field : fields) {
    const int value = (source.*field.get)();
    if (value != kNotSet) (target.*field.set)(value);
  }
}

}  // namespace AXIS_FIELDS

#endif
