// ValueTypesTestSupport.h: helpers of the value types tests: reading records from XML text.
#ifndef ZT_VALUETYPES_TESTS_SUPPORT_H
#define ZT_VALUETYPES_TESTS_SUPPORT_H

#include "System/XML.h"
#include "System/XMLSerializable.h"

#include <string>
#include <vector>

namespace vttest {

/// `FromXML` of `object` on the root of "<r>" + children + "</r>".
inline int Read(IXMLSerializable& object, const std::string& children) {
  XMLDocument doc;
  doc.CreateFromString(("<r>" + children + "</r>").c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  return object.FromXML(root);
}

/// The children `object` writes, as "name=text" in order.
inline std::vector<std::string> Written(IXMLSerializable& object, int* result = nullptr) {
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", nullptr);
  doc.AppendElement(root);
  const int r = object.ToXML(root);
  if (result != nullptr) *result = r;
  std::vector<std::string> out;
  XMLElement child;
  for (int more = root.GetFirstElement(child); more != 0;) {
    out.push_back(child.GetLocalName() + "=" + child.GetElementValue());
    XMLElement next;
    more = root.GetNextElement(child, next);
    child = next;
  }
  return out;
}

/// Holds a new T with its creation reference.
template <class T>
struct New {
  T* p = new T();
  ~New() { p->Release(-1); }
  T* operator->() { return p; }
  T& operator*() { return *p; }
};

}  // namespace vttest

#endif
