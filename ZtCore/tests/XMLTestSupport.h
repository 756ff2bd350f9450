// XMLTestSupport.h: the exception reader, small trees and XML readers shared by the tests of XML forms.
#ifndef ZT_TESTS_XMLTESTSUPPORT_H
#define ZT_TESTS_XMLTESTSUPPORT_H

#include "ExceptionTestSupport.h"
#include "System/XML.h"

#include <string>
#include <vector>

/// What a test compares of a framework exception.
typedef zttest::Fault XmlFault;

inline XmlFault XmlFaultOf(const CRkException& e) { return zttest::FaultOf(e); }

/// Runs `body`, which must throw a CRkException, and returns what it carried.
template <typename F>
XmlFault XmlFaultFrom(F&& body) {
  try {
    body();
  } catch (const CRkException& e) {
    return XmlFaultOf(e);
  }
  XmlFault none;
  none.code = 999;  // nothing was thrown
  return none;
}

/// A parsed document and its root element; every test works on its own tree.
struct Tree {
  XMLDocument doc;
  XMLElement root;
  explicit Tree(const char* xml) {
    doc.CreateFromString(xml);
    doc.GetFirstElement(root);
  }
};

/// The text form the stream operator writes of a node.
inline std::string Print(XMLObject& object) {
  std::string text;
  text << object;
  return text;
}

/// Parses `xml` and reads its root element into `object` through FromXML.
template <typename T>
int ReadXml(const std::string& xml, T& object) {
  Tree tree(xml.c_str());
  return object.FromXML(tree.root);
}

/// Names of the element's child elements, in order.
inline std::vector<std::string> ChildNames(XMLElement& element) {
  std::vector<std::string> names;
  XMLElement child, next;
  for (int has = element.GetFirstElement(child); has;) {
    names.push_back(child.GetLocalName());
    has = element.GetNextElement(child, next);
    if (has) child = next;
  }
  return names;
}

#endif
