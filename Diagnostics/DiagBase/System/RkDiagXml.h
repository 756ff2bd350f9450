// RkDiagXml.h: the child-element steps that the XML forms of the diagnostics share.
#ifndef DIAG_SYSTEM_RKDIAGXML_H
#define DIAG_SYSTEM_RKDIAGXML_H

#include "System/RkTypes.h"
#include "System/XML.h"

#include <string>

namespace RK_DIAG_XML {

/// Whether a child node is an element: the DOM hands out text, comment and
/// CDATA nodes as children too, under names that begin with "#".
inline bool IsElement(XMLElement& node) {
  const std::string name = node.GetLocalName();
  return !name.empty() && name[0] != '#';
}

/// Walks the child elements of `parent` in document order, other nodes
/// passed over; `visit` answers false to stop. False when `parent` has no
/// child element at all.
template <typename Visit>
bool ForEachElement(XMLElement& parent, Visit visit) {
  bool any = false;
  XMLElement child;
  for (int more = parent.GetFirstElement(child); more != 0;) {
    if (IsElement(child)) {
      any = true;
      if (!visit(child)) return true;
    }
    XMLElement next;
    more = parent.GetNextElement(child, next);
    if (more != 0) child = next;
  }
  return any;
}

/// Appends a new child `name` holding `text` (none when null), created in
/// the parent's document; `child` is bound to it.
inline void Append(XMLElement& parent, const char* name, const char* text, XMLElement& child) {
  XMLDocument doc;
  parent.GetDocument(doc);
  child.Create(doc, name, text);
  parent.AppendElement(child);
}

inline void Append(XMLElement& parent, const char* name, const char* text) {
  XMLElement child;
  Append(parent, name, text, child);
}

inline void Append(XMLElement& parent, const char* name, const std::string& text) {
  Append(parent, name, text.c_str());
}

/// The whole text of `element` as a signed 32-bit decimal number; false,
/// `value` untouched, for trailing text or overflow. An empty text reads as
/// 0, as the framework's number reader has it.
inline bool ReadInt32(XMLElement& element, RK_INT32& value) {
  int status = 1;
  const RK_INT32 read = element.GetElementValueInt32(&status);
  if (status < 0) return false;
  value = read;
  return true;
}

/// As ReadInt32 for an unsigned number; a sign is malformed too.
inline bool ReadUint32(XMLElement& element, RK_UINT32& value) {
  int status = 1;
  const RK_UINT32 read = element.GetElementValueUint32(&status);
  if (status < 0) return false;
  value = read;
  return true;
}

}  // namespace RK_DIAG_XML

#endif
