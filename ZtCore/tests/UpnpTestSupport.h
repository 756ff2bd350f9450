// UpnpTestSupport.h: a small framework value and record helpers for the UPnP message tests.
#ifndef ZT_TESTS_UPNPTESTSUPPORT_H
#define ZT_TESTS_UPNPTESTSUPPORT_H

#include "System/XML.h"
#include "System/XMLSerializable.h"

#include "ixml.h"

#include <string>

/// A framework value with the usual XML form: one child element per field.
/// `failWrite` makes ToXML stop half way and answer 0.
class LensPreset : public IXMLSerializable {
 public:
  int iris = 0;
  std::string label;
  bool failWrite = false;
  int reads = 0;
  std::string seenElement;

  RK_BOOL ToXML(XMLElement& element) override {
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement irisElement;
    irisElement.Create(doc, "iris", nullptr);
    element.AppendElement(irisElement);
    irisElement.SetElementValueInt32(iris);
    if (failWrite) return 0;
    XMLElement labelElement;
    labelElement.Create(doc, "label", nullptr);
    element.AppendElement(labelElement);
    labelElement.SetElementValue(label.c_str());
    return 1;
  }

  RK_BOOL FromXML(XMLElement& element) override {
    ++reads;
    seenElement = element.GetLocalName();
    XMLElement irisElement;
    XMLElement labelElement;
    if (!element.GetElementByNameIdx("iris", 0, irisElement)) return 0;
    if (!element.GetElementByNameIdx("label", 0, labelElement)) return 0;
    iris = irisElement.GetElementValueInt32();
    label = labelElement.GetElementValue();
    return 1;
  }
};

/// A document parsed from text, owned by the caller (ixmlDocument_free).
inline IXML_Document* ParseDoc(const std::string& text) {
  IXML_Document* doc = nullptr;
  if (ixmlParseBufferEx(text.c_str(), &doc) != IXML_SUCCESS) return nullptr;
  return doc;
}

inline std::string PrintDoc(IXML_Document* doc) {
  if (doc == nullptr) return std::string();
  DOMString s = ixmlPrintNode(reinterpret_cast<IXML_Node*>(doc));
  std::string out;
  // ixml ends each element with a line break; the tests compare the markup.
  for (const char* c = s; c != nullptr && *c != '\0'; ++c) {
    if (*c != '\r' && *c != '\n') out += *c;
  }
  ixmlFreeDOMString(s);
  return out;
}

#endif
