// IxmlHelpers.cpp: reading, printing, copying and escaping on ixml trees.
#include "IxmlHelpers.h"

#include "UpnpSdkPrintXml.h"

#include <cstring>

namespace upnpsdk {

const char* LocalName(IXML_Node* node) {
  if (!node) return "";
  const char* local = ixmlNode_getLocalName(node);
  if (local) return local;
  const char* name = ixmlNode_getNodeName(node);
  if (!name) return "";
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}

std::string NodeText(IXML_Node* node) {
  std::string text;
  for (IXML_Node* c = node ? ixmlNode_getFirstChild(node) : nullptr; c; c = ixmlNode_getNextSibling(c)) {
    if (ixmlNode_getNodeType(c) == eTEXT_NODE || ixmlNode_getNodeType(c) == eCDATA_SECTION_NODE) {
      const char* v = ixmlNode_getNodeValue(c);
      if (v) text += v;
    }
  }
  return text;
}

std::string ChildText(IXML_Node* parent, const char* localName) {
  for (IXML_Node* c = parent ? ixmlNode_getFirstChild(parent) : nullptr; c; c = ixmlNode_getNextSibling(c)) {
    if (ixmlNode_getNodeType(c) == eELEMENT_NODE && std::strcmp(LocalName(c), localName) == 0) {
      return NodeText(c);
    }
  }
  return std::string();
}

std::string PrintNode(IXML_Node* node) { return PrintXmlText(node); }

IXML_Document* DocumentFromNode(IXML_Node* node) {
  IXML_Document* doc = nullptr;
  if (ixmlDocument_createDocumentEx(&doc) != IXML_SUCCESS) return nullptr;
  IXML_Node* copy = nullptr;
  if (ixmlDocument_importNode(doc, node, 1, &copy) != IXML_SUCCESS ||
      ixmlNode_appendChild(reinterpret_cast<IXML_Node*>(doc), copy) != IXML_SUCCESS) {
    if (copy) ixmlNode_free(copy);
    ixmlDocument_free(doc);
    return nullptr;
  }
  // A prefix declared on an ancestor must travel with the copy.
  const char* prefix = ixmlNode_getPrefix(node);
  const char* ns = ixmlNode_getNamespaceURI(node);
  if (ixmlNode_getNodeType(copy) == eELEMENT_NODE && ns && *ns) {
    std::string attr = prefix && *prefix ? std::string("xmlns:") + prefix : "xmlns";
    IXML_Element* el = reinterpret_cast<IXML_Element*>(copy);
    if (!ixmlElement_getAttribute(el, attr.c_str())) ixmlElement_setAttribute(el, attr.c_str(), ns);
  }
  return doc;
}

std::string XmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Control characters are not allowed in XML 1.0 at all.
        out += (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') ? '?' : c;
    }
  }
  return out;
}

}  // namespace upnpsdk
