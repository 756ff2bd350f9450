// Xml.h: small documents, their printed form and a counted object with an XML face, for the tests of XML
// forms.
#ifndef ZTTESTING_XML_H
#define ZTTESTING_XML_H

#include "System/XML.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"

#include <string>
#include <vector>

namespace zttest {

/// A document parsed from text and its root element; every test works on its own tree.
struct Tree {
  explicit Tree(const char* xml);
  XMLDocument doc;
  XMLElement root;
};

/// The text form the stream operator writes of a node.
std::string Print(XMLObject& object);

/// The text form of a node without its line breaks, for comparing markup.
std::string PrintFlat(XMLObject& object);

/// Names of the element's child elements, in order.
std::vector<std::string> ChildNames(XMLElement& element);

/// Parses `xml` and reads its root element into `object` through FromXML.
template <typename T>
int ReadXml(const std::string& xml, T& object) {
  Tree tree(xml.c_str());
  return object.FromXML(tree.root);
}

/// A counted object that hands out its IXMLSerializable face through
/// QueryInterface, as the framework's value types do; subclasses write and
/// read their fields.
class XmlObject : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
};

}  // namespace zttest

#endif
