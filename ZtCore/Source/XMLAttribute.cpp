// XMLAttribute.cpp: attribute handles and the creation of unattached attributes.
#include "System/XMLAttribute.h"

#include "System/XMLElement.h"
#include "System/ZtResult.h"
#include "XMLGuard.h"

#include "ixml.h"

using ZtXml::Dec;
using ZtXml::Guarded;
using ZtXml::kMsgXml;

namespace {

// Creates attribute nodes that are made by an element's document but not yet attached to the
// element, and reads or changes their text through the base handle. Both Create overloads take the
// same path: null names are refused, OwnerDocument finds the document, ixml makes the node, and
// BindNew binds it, takes ownership and sets the optional value. XMLElement::AddAttribute later
// attaches the node and takes that ownership away from the handle.
const char* const kSrc = "Source/XMLAttribute";

// Create accepts a null value, yet the message parameters are texts, so the word NULL is shown
// there.
const char* OrNull(const char* value) { return value == nullptr ? "NULL" : value; }

// The owner document of the element's node; an element handle without a node
// fails in this binding with -9.
IXML_Document* OwnerDocument(XMLElement& element) {
  // This temporary handle is not marked as owner, so its end leaves the document alone.
  XMLObject document;
  document.SetDOMObject(reinterpret_cast<IXML_Node*>(ixmlNode_getOwnerDocument(element.GetDOMObject())));
  return reinterpret_cast<IXML_Document*>(document.GetDOMObject());
}

}  // namespace

XMLAttribute::XMLAttribute() : XMLObject(KIND_ATTRIBUTE) {}

XMLAttribute::XMLAttribute(const XMLAttribute& other) : XMLObject(KIND_ATTRIBUTE, other) {}

XMLAttribute::~XMLAttribute() { Free(); }

XMLAttribute& XMLAttribute::operator=(const XMLAttribute& other) {
  XMLObject::operator=(other);
  return *this;
}

namespace {

// Binds a freshly made attribute; the node is owned from the start so that a
// failure to set its value cannot leak it.
void BindNew(XMLAttribute& self, IXML_Attr* attr, const char* value) {
  // Until SetAllocated(1) the handle does not own the node, so a refused binding has to free it
  // here; a later failure in SetObjectValue leaves that to the handle.
  try {
    self.SetDOMObject(reinterpret_cast<IXML_Node*>(attr));
  } catch (...) {
    ixmlAttr_free(attr);
    throw;
  }
  self.SetAllocated(1);
  if (value != nullptr) self.SetObjectValue(value);
}

}  // namespace

void XMLAttribute::Create(XMLElement& element, const char* name, const char* value) {
  // Checked ahead of Guarded, which also receives the name as a message parameter.
  if (name == nullptr) RkThrowNullArg("localName", "XMLAttribute::Create()", __LINE__, kSrc);
  Guarded<0x23007D01>(
      [&] {
        IXML_Document* doc = OwnerDocument(element);
        IXML_Attr* attr = nullptr;
        const int rc = ixmlDocument_createAttributeEx(doc, name, &attr);
        if (rc != IXML_SUCCESS) {
          RkThrow<0x33007D00>(MapDOMResult(rc), kMsgXml, __LINE__, kSrc, name, OrNull(value),
                              Dec(rc).c_str());
        }
        BindNew(*this, attr, value);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc, name, OrNull(value));
}

void XMLAttribute::Create(XMLElement& element, const char* namespaceURI, const char* qualifiedName,
                          const char* value) {
  if (namespaceURI == nullptr) {
    RkThrowNullArg("namespaceURI", "XMLAttribute::Create()", __LINE__, kSrc);
  }
  if (qualifiedName == nullptr) RkThrowNullArg("localName", "XMLAttribute::Create()", __LINE__, kSrc);
  Guarded<0x33007D03>(
      [&] {
        IXML_Document* doc = OwnerDocument(element);
        IXML_Attr* attr = nullptr;
        const int rc = ixmlDocument_createAttributeNSEx(doc, namespaceURI, qualifiedName, &attr);
        if (rc != IXML_SUCCESS) {
          RkThrow<0x43007D02>(MapDOMResult(rc), kMsgXml, __LINE__, kSrc, namespaceURI, qualifiedName,
                              OrNull(value), Dec(rc).c_str());
        }
        BindNew(*this, attr, value);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc, namespaceURI, qualifiedName, OrNull(value));
}

std::string XMLAttribute::GetAttributeValue() { return GetObjectValue(); }

void XMLAttribute::SetAttributeValue(const char* value) { SetObjectValue(value); }
