// Xml.cpp: small documents and their printed form for the tests of XML forms.
#include "ZtTesting/Xml.h"

namespace zttest {

Tree::Tree(const char* xml) {
  doc.CreateFromString(xml);
  doc.GetFirstElement(root);
}

std::string Print(XMLObject& object) {
  std::string text;
  text << object;
  return text;
}

std::string PrintFlat(XMLObject& object) {
  std::string flat;
  for (char c : Print(object)) {
    if (c != '\r' && c != '\n') flat += c;
  }
  return flat;
}

std::vector<std::string> ChildNames(XMLElement& element) {
  std::vector<std::string> names;
  XMLElement child, next;
  for (int has = element.GetFirstElement(child); has;) {
    names.push_back(child.GetLocalName());
    has = element.GetNextElement(child, next);
    if (has) child = next;
  }
  return names;
}

E_RESULT XmlObject::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out != nullptr && iid.IsEqual(IXMLSerializable::Guid())) {
    *out = static_cast<IXMLSerializable*>(this);
    return 1;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

}  // namespace zttest
