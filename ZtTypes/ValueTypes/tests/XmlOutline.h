// XmlOutline.h: an XML subtree as one line of text, for comparing the nested forms of value types.
#ifndef ZT_VALUETYPES_TESTS_XMLOUTLINE_H
#define ZT_VALUETYPES_TESTS_XMLOUTLINE_H

#include "System/XML.h"
#include "System/XMLSerializable.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace vttest {

/// `element` as "name[a=v b=w]=text(child child)": the attributes named in
/// `attributes` that are present, the text when the first child is text,
/// the child elements in order; each part only when there is one.
inline std::string Outline(XMLElement& element, std::initializer_list<const char*> attributes = {}) {
  std::string out = element.GetLocalName();
  std::string attrs;
  for (const char* name : attributes) {
    XMLAttribute attribute;
    if (element.GetAttributeByName(name, attribute) == 0) continue;
    attrs += (attrs.empty() ? "" : " ") + std::string(name) + "=" + attribute.GetAttributeValue();
  }
  if (!attrs.empty()) out += "[" + attrs + "]";
  const std::string text = element.GetElementValue();
  if (!text.empty()) out += "=" + text;
  std::string children;
  XMLElement child;
  for (int more = element.GetFirstElement(child); more != 0;) {
    if (child.GetLocalName() != "#text")
      children += (children.empty() ? "" : " ") + Outline(child, attributes);
    XMLElement next;
    more = element.GetNextElement(child, next);
    child = next;
  }
  if (!children.empty()) out += "(" + children + ")";
  return out;
}

/// The outlines of what `object` writes into an empty element, joined by
/// blanks; `result` (when given) receives its ToXML result.
inline std::string Outline(IXMLSerializable& object, std::initializer_list<const char*> attributes = {},
                           int* result = nullptr) {
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", nullptr);
  doc.AppendElement(root);
  const int r = object.ToXML(root);
  if (result != nullptr) *result = r;
  const std::string all = Outline(root, attributes);
  // Drop the root's own name and parentheses.
  return all.size() > 3 ? all.substr(2, all.size() - 3) : std::string();
}

}  // namespace vttest

#endif
