// XMLElement.cpp: element handles, lookups, attributes and the typed text values of the XML forms.
#include "System/XMLElement.h"

#include "System/Base64.h"
#include "System/RkStrToNum.h"
#include "System/XMLAttribute.h"
#include "System/XMLDocument.h"
#include "System/XMLObjectList.h"
#include "System/ZtResult.h"
#include "XMLGuard.h"
#include "XMLLookup.h"

#include "UpnpSdkPeerXml.h"
#include "ixml.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

using ZtXml::Dec;
using ZtXml::Guarded;
using ZtXml::kMsgGen;
using ZtXml::kMsgXml;

namespace {

// Works on ixml nodes through a handle that may or may not own its node: the Create methods and
// CreateByXmlStr bind a new node and mark it owned, while GetDocument, GetParent and the attribute
// lookups only point a handle at a node that already exists. Typed and Base64 values pass through
// GetElementValue and SetElementValue, which look at the element's first child and expect text
// there. Failures are thrown, though getters with a status parameter can answer a failed read
// there instead. New elements stay outside the tree until they are appended or inserted.
const char* const kSrc = "Source/XMLElement";

// Used for message parameters only; in the DOM a null value means that no text child is made.
const char* OrNull(const char* value) { return value == nullptr ? "NULL" : value; }

// ixml places the IXML_Node first in its element struct, so one address serves as both. Nothing is
// checked here: the node must really be an element.
IXML_Element* AsElement(IXML_Node* node) { return reinterpret_cast<IXML_Element*>(node); }

// Name of a node for message parameters; never throws.
std::string NameOf(IXML_Node* node) noexcept {
  // Called while another failure is being reported, so running out of memory for the string gives
  // an empty name; an exception leaving a noexcept function would end the program.
  try {
    const char* name = ixmlNode_getNodeName(node);
    return name == nullptr ? std::string() : std::string(name);
  } catch (...) {
    return std::string();
  }
}

// ixml's element search starts with the element itself; the lookups here
// search below it, so a leading match of the element is dropped.
IXML_NodeList* WithoutSelf(IXML_NodeList* list, IXML_Node* self) {
  // Only the head needs a look, since the search visits the element before its descendants. For an
  // item that contains another item, the list is outer, inner; the outer entry goes and the inner
  // one becomes the new head.
  if (list == nullptr || list->nodeItem != self) return list;
  IXML_NodeList* rest = list->next;
  // Cut the head off before freeing it: ixmlNodeList_free follows next and would release the rest
  // of the list too.
  list->next = nullptr;
  ixmlNodeList_free(list);
  return rest;
}

// Declared apart from the definition because GCC does not take this attribute on a definition;
// with it the compiler checks the arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // Large enough for the numbers written in this file: -9223372036854775808 has 20 characters and
  // -1.7976931348623157e+308 has 24. Longer output would be cut at 63 characters without an error,
  // so a new use with wider text needs a bigger buffer.
  char buffer[64];
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return n < 0 ? std::string() : std::string(buffer);
}

// The Base64 buffers count their bytes in 16 bits.
constexpr unsigned kMaxBuffer = 0xFFFF;

}  // namespace

XMLElement::XMLElement() : XMLObject(KIND_ELEMENT) {}

XMLElement::XMLElement(const XMLElement& other) : XMLObject(KIND_ELEMENT, other) {}

XMLElement::~XMLElement() { Free(); }

XMLElement& XMLElement::operator=(const XMLElement& other) {
  XMLObject::operator=(other);
  return *this;
}

// --- creation ------------------------------------------------------------

namespace {

// A fresh element is owned from the start, so that a failure to set its value
// cannot leak it.
void BindNew(XMLElement& self, IXML_Element* element, const char* value) {
  // The free here covers only the time before the handle becomes the owner. Once SetAllocated(1)
  // has run, a throw from SetElementValue leaves the node to the handle, and freeing it here as
  // well would release it twice.
  try {
    self.SetDOMObject(reinterpret_cast<IXML_Node*>(element));
  } catch (...) {
    ixmlElement_free(element);
    throw;
  }
  self.SetAllocated(1);
  if (value != nullptr) self.SetElementValue(value);
}

}  // namespace

// The element is made by doc but not linked into it, so the caller still has to append it. A null
// value leaves it without children, whereas "" gives it an empty text child.
void XMLElement::Create(XMLDocument& doc, const char* name, const char* value) {
  if (name == nullptr) RkThrowNullArg("localName", "XMLElement::Create()", __LINE__, kSrc);
  Guarded<0x23007D0E>(
      [&] {
        IXML_Element* element = nullptr;
        const int rc = ixmlDocument_createElementEx(reinterpret_cast<IXML_Document*>(doc.GetDOMObject()),
                                                    name, &element);
        if (rc != IXML_SUCCESS) {
          RkThrow<0x33007D0D>(MapDOMResult(rc), kMsgXml, __LINE__, kSrc, name, OrNull(value),
                              Dec(rc).c_str());
        }
        BindNew(*this, element, value);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc, name, OrNull(value));
}

// Follows the plain Create, with the namespace kept on the node. By the DOM's rules "s:Body" gives
// the prefix s and the local name Body, and namespace lookups later compare the local name and the
// URI.
void XMLElement::Create(XMLDocument& doc, const char* namespaceURI, const char* qualifiedName,
                        const char* value) {
  if (namespaceURI == nullptr) RkThrowNullArg("namespaceURI", "XMLElement::Create()", __LINE__, kSrc);
  if (qualifiedName == nullptr) RkThrowNullArg("localName", "XMLElement::Create()", __LINE__, kSrc);
  Guarded<0x33007D10>(
      [&] {
        IXML_Element* element = nullptr;
        const int rc = ixmlDocument_createElementNSEx(reinterpret_cast<IXML_Document*>(doc.GetDOMObject()),
                                                      namespaceURI, qualifiedName, &element);
        if (rc != IXML_SUCCESS) {
          RkThrow<0x43007D0F>(MapDOMResult(rc), kMsgXml, __LINE__, kSrc, namespaceURI, qualifiedName,
                              OrNull(value), Dec(rc).c_str());
        }
        BindNew(*this, element, value);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc, namespaceURI, qualifiedName, OrNull(value));
}

// Parses into a temporary document and imports a copy of its first child, because a DOM node
// belongs to the document that made it and cannot simply be linked into another. On success the
// handle owns the copy, which is still unattached. Blank text, or a parsed document without
// children, returns without an error and leaves the handle as it was, so a caller cannot take a
// normal return as proof of a new element.
void XMLElement::CreateByXmlStr(XMLDocument& document, const char* pXmlStr) {
  if (document.IsEmpty()) {
    RkThrowInvalidArg("document", "XMLElement::CreateByXmlStr()", __LINE__, kSrc);
  }
  if (pXmlStr == nullptr) RkThrowNullArg("pXmlStr", "XMLElement::CreateByXmlStr()", __LINE__, kSrc);

  // The temporary document is freed on every path, before any exception
  // leaves.
  IXML_Document* parsed = nullptr;
  try {
    // Blank text has always given no element, and empty text a bad
    // argument.
    const size_t length = std::strlen(pXmlStr);
    // For a space and a newline both the length and strspn are 2, so the method returns. Empty
    // text would match as well, 0 against 0, and the length test keeps it for the error case
    // below.
    if (length > 0 && std::strspn(pXmlStr, " \t\r\n") == length) return;
    int rc = length == 0 ? IXML_INVALID_PARAMETER : upnpsdk::ParsePeerXml(pXmlStr, length, &parsed);
    if (rc != IXML_SUCCESS) RkThrow<0x03007D43>(MapDOMResult(rc), kMsgXml, __LINE__, kSrc);
    IXML_Node* first = ixmlNode_getFirstChild(reinterpret_cast<IXML_Node*>(parsed));
    if (first == nullptr) {
      ixmlDocument_free(parsed);
      return;
    }
    IXML_Node* imported = nullptr;
    // The 1 asks for a deep copy; with 0 the element would arrive without its children.
    rc = ixmlDocument_importNode(reinterpret_cast<IXML_Document*>(document.GetDOMObject()), first, 1,
                                 &imported);
    if (rc != IXML_SUCCESS) RkThrow<0x03007D44>(MapDOMResult(rc), kMsgXml, __LINE__, kSrc);
    ixmlDocument_free(parsed);
    // Cleared so that the outer handlers do not free the document a second time if binding the
    // copy fails.
    parsed = nullptr;
    try {
      SetDOMObject(imported);
    } catch (...) {
      ixmlNode_free(imported);
      throw;
    }
    SetAllocated(1);
  } catch (const CRkException& cause) {
    // The errors thrown inside the block arrive here too: a parse failure reaches the caller as
    // 0x03007D45 with 0x03007D43 as its cause. Free first, since the throw does not return.
    if (parsed != nullptr) ixmlDocument_free(parsed);
    RkThrowWithCause<0x03007D45>(cause, ZT_RESULT::kWrapped, kMsgXml, __LINE__, kSrc);
  } catch (...) {
    if (parsed != nullptr) ixmlDocument_free(parsed);
    RkThrow<0x03007D45>(ZT_RESULT::kUnexpected, kMsgXml, __LINE__, kSrc);
  }
}

void XMLElement::AppendXmlStr(const char* pXmlStr) {
  try {
    // The fragment is created for this element's own document, so that the new node and its future
    // parent share one owner document; ixml refuses to link nodes of different documents. The
    // local handle owns the node until it is appended, so an earlier failure does not leak it.
    XMLDocument document;
    GetDocument(document);
    XMLElement fragment;
    fragment.CreateByXmlStr(document, pXmlStr);
    AppendElement(fragment);
  } catch (const CRkException& cause) {
    RkThrowWithCause<0x13007D42>(cause, ZT_RESULT::kWrapped, kMsgXml, __LINE__, kSrc,
                                 NameOf(GetDOMObject()).c_str());
  } catch (...) {
    RkThrow<0x13007D42>(ZT_RESULT::kUnexpected, kMsgXml, __LINE__, kSrc, NameOf(GetDOMObject()).c_str());
  }
}

// --- tree ----------------------------------------------------------------

void XMLElement::GetDocument(XMLDocument& doc) {
  try {
    // doc is pointed at the owner document without being marked as its owner: the document still
    // belongs to whoever created it.
    doc.SetDOMObject(reinterpret_cast<IXML_Node*>(ixmlNode_getOwnerDocument(GetDOMObject())));
  } catch (const CRkException&) {
    // Passed on first, or the handler below would cover the specific error with the general
    // 0x13007D17. The other methods with this pair of handlers depend on the same order.
    throw;
  } catch (...) {
    RkThrow<0x13007D17>(ZT_RESULT::kUnexpected, kMsgXml, __LINE__, kSrc, NameOf(GetDOMObject()).c_str());
  }
}

// Succeeds only for a parent that is itself an element. The root's parent is the document node, so
// asking there fails with 0x23007D19, while an unattached element has no parent and fails with
// 0x13007D18. The output handle is changed only after both checks.
void XMLElement::GetParent(XMLElement& parent) {
  try {
    IXML_Node* node = GetDOMObject();
    IXML_Node* up = ixmlNode_getParentNode(node);
    if (up == nullptr)
      RkThrow<0x13007D18>(ZT_RESULT::kDomHierarchy, kMsgXml, __LINE__, kSrc, NameOf(node).c_str());
    const int type = ixmlNode_getNodeType(up);
    if (type != eELEMENT_NODE) {
      RkThrow<0x23007D19>(ZT_RESULT::kDomHierarchy, kMsgXml, __LINE__, kSrc, Dec(type).c_str(),
                          NameOf(node).c_str());
    }
    parent.SetDOMObject(up);
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    RkThrow<0x13007D18>(ZT_RESULT::kUnexpected, kMsgXml, __LINE__, kSrc, NameOf(GetDOMObject()).c_str());
  }
}

int XMLElement::HasSubElements() {
  // Judges by the first child alone: an element that starts with a child element gives 1, one that
  // starts with text gives 0 even when elements follow, and an empty one gives 0.
  IXML_Node* first = ixmlNode_getFirstChild(GetDOMObject());
  return first != nullptr && ixmlNode_getNodeType(first) != eTEXT_NODE ? 1 : 0;
}

int XMLElement::GetFirstElement(XMLElement& out) { return GetFirstChild(out); }

int XMLElement::GetLastElement(XMLElement& out) { return GetLastChild(out); }

int XMLElement::GetNextElement(XMLElement& ref, XMLElement& out) { return GetNextChild(ref, out); }

int XMLElement::GetPreviousElement(XMLElement& ref, XMLElement& out) { return GetPreviousChild(ref, out); }

void XMLElement::AppendElement(XMLElement& child) { AppendChild(child); }

void XMLElement::InsertElement(XMLElement& existingChild, XMLElement& newChild) {
  InsertChild(existingChild, newChild);
}

void XMLElement::RemoveElement(XMLElement& child) { RemoveChild(child); }

// --- lookups -------------------------------------------------------------

int XMLElement::GetElementsByName(const char* name, XMLObjectList& list) {
  if (name == nullptr) RkThrowNullArg("localName", "XMLElement::GetElementsByName()", __LINE__, kSrc);
  return Guarded<0x13007D1A>(
      [&] {
        IXML_Node* self = GetDOMObject();
        // A handle without a node has nothing below it: the answer is 0 and the list is left
        // untouched.
        if (self == nullptr) return 0;
        return ZtXml::TakeNodeList(ZtXml::ElementsBelow(self, name), list);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc, name);
}

int XMLElement::GetElementsByNameNS(const char* namespaceURI, const char* localName, XMLObjectList& list) {
  if (namespaceURI == nullptr) {
    RkThrowNullArg("namespaceURI", "XMLElement::GetElementsByNameNS()", __LINE__, kSrc);
  }
  if (localName == nullptr) {
    RkThrowNullArg("localName", "XMLElement::GetElementsByNameNS()", __LINE__, kSrc);
  }
  return Guarded<0x23007D1B>(
      [&] {
        IXML_Node* self = GetDOMObject();
        if (self == nullptr) return 0;
        // Counts descendants only: for a Body that contains one other Body the result holds just
        // the inner one.
        IXML_NodeList* found =
            WithoutSelf(ixmlElement_getElementsByTagNameNS(AsElement(self), namespaceURI, localName), self);
        return ZtXml::TakeNodeList(found, list);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc, namespaceURI, localName);
}

int XMLElement::GetElementByNameIdx(const char* name, unsigned index, XMLElement& out) {
  return ZtXml::ElementByNameIdx(*this, "XMLElement::GetElementsByNameIdx()", name, index, out, __LINE__,
                                 kSrc);
}

int XMLElement::GetElementByNameNSIdx(const char* namespaceURI, const char* localName, unsigned index,
                                      XMLElement& out) {
  return ZtXml::ElementByNameNSIdx(*this, "XMLElement::GetElementsByNameNSIdx()", namespaceURI, localName,
                                   index, out, __LINE__, kSrc);
}

// --- attributes ----------------------------------------------------------

int XMLElement::HasAttribute(const char* name) {
  if (name == nullptr) RkThrowNullArg("localName", "XMLElement::HasAttribute()", __LINE__, kSrc);
  try {
    IXML_Node* self = GetDOMObject();
    // An empty handle answers like an element that lacks the attribute.
    if (self == nullptr) return 0;
    return ixmlElement_hasAttribute(AsElement(self), name) == 1 ? 1 : 0;
  } catch (...) {
    RkThrow<0x23007D22>(ZT_RESULT::kUnexpected, kMsgXml, __LINE__, kSrc, NameOf(GetDOMObject()).c_str(),
                        name);
  }
}

// On 1 the output handle points at the node inside the tree, which the element still owns, so a
// change through the handle changes the element. On 0 the handle keeps whatever it held before, so
// check the result before using it.
int XMLElement::GetAttributeByName(const char* name, XMLAttribute& attribute) {
  if (name == nullptr) RkThrowNullArg("localName", "XMLElement::GetAttributeByName()", __LINE__, kSrc);
  try {
    IXML_Node* self = GetDOMObject();
    if (self == nullptr) return 0;
    IXML_Attr* attr = ixmlElement_getAttributeNode(AsElement(self), name);
    if (attr == nullptr) return 0;
    attribute.SetDOMObject(reinterpret_cast<IXML_Node*>(attr));
    return 1;
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    RkThrow<0x23007D20>(ZT_RESULT::kUnexpected, kMsgXml, __LINE__, kSrc, name,
                        NameOf(GetDOMObject()).c_str());
  }
}

int XMLElement::GetAttributeByNameNS(const char* namespaceURI, const char* localName,
                                     XMLAttribute& attribute) {
  if (namespaceURI == nullptr) {
    RkThrowNullArg("namespaceURI", "XMLElement::GetAttributeByNameNS()", __LINE__, kSrc);
  }
  if (localName == nullptr) {
    RkThrowNullArg("localName", "XMLElement::GetAttributeByNameNS()", __LINE__, kSrc);
  }
  return Guarded<0x23007D21>(
      [&] {
        IXML_Node* self = GetDOMObject();
        if (self == nullptr) return 0;
        // Matches by URI and local name, so the prefix does not matter: u:id and v:id are the same
        // attribute when both prefixes stand for one URI.
        IXML_Attr* attr = ixmlElement_getAttributeNodeNS(AsElement(self), namespaceURI, localName);
        if (attr == nullptr) return 0;
        attribute.SetDOMObject(reinterpret_cast<IXML_Node*>(attr));
        return 1;
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc, namespaceURI, localName);
}

// Hands the node over to the element. After success the handle still points at it but no longer
// owns it, because the tree will free it; when ixml refuses, for instance because the attribute is
// in use elsewhere, ownership stays as it was.
void XMLElement::AddAttribute(XMLAttribute& attribute) {
  try {
    IXML_Attr* replaced = nullptr;
    const int rc = ixmlElement_setAttributeNode(
        AsElement(GetDOMObject()), reinterpret_cast<IXML_Attr*>(attribute.GetDOMObject()), &replaced);
    if (rc != IXML_SUCCESS) {
      RkThrow<0x23007D1C>(MapDOMResult(rc), kMsgXml, __LINE__, kSrc, NameOf(GetDOMObject()).c_str(),
                          Dec(rc).c_str());
    }
    if (replaced != nullptr) {
      // ixml links the new attribute into its neighbours but not the
      // neighbours into the new attribute, which would drop every
      // attribute after it; the replaced node still knows them.
      IXML_Node* added = attribute.GetDOMObject();
      IXML_Node* gone = reinterpret_cast<IXML_Node*>(replaced);
      // With attributes a, b and c and a new b, the new node takes over a as its previous and c as
      // its next sibling, so a walk from a reaches c again.
      added->prevSibling = gone->prevSibling;
      added->nextSibling = gone->nextSibling;
      // ixml frees a node together with the siblings that follow it, so with the link left in
      // place freeing the old b would also destroy c, which is still in use.
      gone->prevSibling = nullptr;
      gone->nextSibling = nullptr;
      ixmlAttr_free(replaced);
    }
    attribute.SetAllocated(0);
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    RkThrow<0x13007D1D>(ZT_RESULT::kUnexpected, kMsgXml, __LINE__, kSrc, NameOf(GetDOMObject()).c_str());
  }
}

// Takes the attribute out of the element and destroys it, so neither this handle nor another one
// on the same node may be used to reach it afterwards. Read the value before the call if it is
// still needed.
void XMLElement::RemoveAttribute(XMLAttribute& attribute) {
  try {
    IXML_Attr* removed = nullptr;
    const int rc = ixmlElement_removeAttributeNode(
        AsElement(GetDOMObject()), reinterpret_cast<IXML_Attr*>(attribute.GetDOMObject()), &removed);
    if (rc != IXML_SUCCESS) {
      RkThrow<0x23007D1E>(MapDOMResult(rc), kMsgXml, __LINE__, kSrc, NameOf(GetDOMObject()).c_str(),
                          Dec(rc).c_str());
    }
    // The node is freed here; a holder that still thought it owned the
    // node must not free it a second time.
    attribute.SetAllocated(0);
    if (removed != nullptr) ixmlAttr_free(removed);
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    RkThrow<0x13007D1F>(ZT_RESULT::kUnexpected, kMsgXml, __LINE__, kSrc, NameOf(GetDOMObject()).c_str());
  }
}

// --- values --------------------------------------------------------------

std::string XMLElement::GetElementName() {
  return Guarded<0x03007D16>(
      [&] {
        // The DOM's node name is the qualified one, so s:Body comes back with its prefix.
        const char* name = ixmlNode_getNodeName(GetDOMObject());
        return name == nullptr ? std::string() : std::string(name);
      },
      ZT_RESULT::kStdException, __LINE__, kSrc);
}

// Reads the first child only: the text 12 followed by an element and the text 34 gives "12". An
// element without children, or one that starts with a child element, gives an empty string with
// kOk, so the status does not tell a missing text from an empty one. With a status, a failure is
// answered there along with an empty string; without one it is thrown.
std::string XMLElement::GetElementValue(int* status) {
  if (status != nullptr) *status = ZT_RESULT::kOk;
  try {
    IXML_Node* first = ixmlNode_getFirstChild(GetDOMObject());
    if (first == nullptr || ixmlNode_getNodeType(first) != eTEXT_NODE) return std::string();
    const char* value = ixmlNode_getNodeValue(first);
    return value == nullptr ? std::string() : std::string(value);
  } catch (const std::exception&) {
    if (status != nullptr) {
      *status = ZT_RESULT::kStdException;
      return std::string();
    }
    RkThrow<0x03007D16>(ZT_RESULT::kStdException, kMsgXml, __LINE__, kSrc);
  } catch (...) {
    if (status != nullptr) {
      *status = ZT_RESULT::kUnexpected;
      return std::string();
    }
    RkThrow<0x03007D16>(ZT_RESULT::kUnexpected, kMsgXml, __LINE__, kSrc);
  }
}

// The first child decides: with none a text node is made, an existing text is overwritten, and any
// other kind is refused with 0x03007D14, so a value cannot be put on an element that begins with a
// child element.
void XMLElement::SetElementValue(const char* value) {
  if (value == nullptr) RkThrowNullArg("value", "XMLElement::SetElementValue()", __LINE__, kSrc);
  Guarded<0x13007D15>(
      [&] {
        IXML_Node* self = GetDOMObject();
        IXML_Document* doc = ixmlNode_getOwnerDocument(self);
        // Only a document can make the text node. A handle without a node also ends here, as ixml
        // finds no owner document for null.
        if (doc == nullptr)
          RkThrow<0x13007D12>(ZT_RESULT::kDomHierarchy, kMsgXml, __LINE__, kSrc, NameOf(self).c_str());
        XMLObject text;
        IXML_Node* first = ixmlNode_getFirstChild(self);
        if (first == nullptr) {
          IXML_Node* created = nullptr;
          const int rc = ixmlDocument_createTextNodeEx(doc, value, &created);
          if (rc != IXML_SUCCESS) {
            RkThrow<0x13007D13>(MapDOMResult(rc), kMsgXml, __LINE__, kSrc, Dec(rc).c_str());
          }
          try {
            text.SetDOMObject(created);
          } catch (...) {
            ixmlNode_free(created);
            throw;
          }
          // Owned until appended, so a refused append frees it. It
          // already holds the value.
          text.SetAllocated(1);
        } else if (ixmlNode_getNodeType(first) != eTEXT_NODE) {
          RkThrow<0x03007D14>(ZT_RESULT::kDomHierarchy, kMsgXml, __LINE__, kSrc);
        } else {
          // Not marked as owned, unlike the new node above: this one already belongs to the
          // element, and a failure must not free it.
          text.SetDOMObject(first);
          text.SetObjectValue(value);
        }
        // An existing text node is appended again and so moves to the end.
        AppendChild(text);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc, value);
}

// The text goes on as a C string, so a zero byte inside it ends the value: a, zero, b is stored as
// a.
void XMLElement::SetElementValue(const std::string& value) { SetElementValue(value.c_str()); }

// --- typed values --------------------------------------------------------

namespace {

// Typed setters report every failure as 0x03007D48, wrapping a framework
// exception as its cause.
template <typename F>
void TypedSet(F&& body, unsigned line) {
  // The line comes from the caller, because __LINE__ taken here would report the same place for
  // each setter.
  ZtXml::Wrapped<0x03007D48>(body, ZT_RESULT::kWrapped, line, kSrc);
}

}  // namespace

int XMLElement::GetElementValueBool(int* status) {
  const std::string text = GetElementValue(status);
  // Stops before the conversion, which is given the same status and could replace the read error.
  // Without a status a failed read has already thrown.
  if (status != nullptr && *status < 0) return 0;
  return CRkStrToNum::Bool(text, status) ? 1 : 0;
}

// The first argument names both the method and its converter: Int8 yields GetElementValueInt8,
// which returns CRkStrToNum::Int8(text, status). A failed read gives 0, which is also a valid
// value, so callers that pass a status must check it. An empty element is no read failure; its
// empty text goes to the converter.
#define ZT_XML_TYPED_GETTER(Type, Result)                 \
  Result XMLElement::GetElementValue##Type(int* status) { \
    const std::string text = GetElementValue(status);     \
    if (status != nullptr && *status < 0) return 0;       \
    return CRkStrToNum::Type(text, status);               \
  }

ZT_XML_TYPED_GETTER(Int8, RK_INT8)
ZT_XML_TYPED_GETTER(Uint8, RK_UINT8)
ZT_XML_TYPED_GETTER(Int16, RK_INT16)
ZT_XML_TYPED_GETTER(Uint16, RK_UINT16)
ZT_XML_TYPED_GETTER(Int32, RK_INT32)
ZT_XML_TYPED_GETTER(Uint32, RK_UINT32)
ZT_XML_TYPED_GETTER(Int64, RK_INT64)
ZT_XML_TYPED_GETTER(Uint64, RK_UINT64)
ZT_XML_TYPED_GETTER(Float, float)
ZT_XML_TYPED_GETTER(Double, double)

#undef ZT_XML_TYPED_GETTER

void XMLElement::SetElementValueBool(int value) {
  // Any non-zero value is stored as 1, so -5 is written as "1".
  TypedSet([&] { SetElementValue(value != 0 ? "1" : "0"); }, __LINE__);
}

void XMLElement::SetElementValueInt8(RK_INT8 value) {
  TypedSet([&] { SetElementValue(Format("%d", static_cast<int>(value))); }, __LINE__);
}

void XMLElement::SetElementValueUint8(RK_UINT8 value) {
  TypedSet([&] { SetElementValue(Format("%u", static_cast<unsigned>(value))); }, __LINE__);
}

void XMLElement::SetElementValueInt16(RK_INT16 value) {
  TypedSet([&] { SetElementValue(Format("%d", static_cast<int>(value))); }, __LINE__);
}

void XMLElement::SetElementValueUint16(RK_UINT16 value) {
  TypedSet([&] { SetElementValue(Format("%u", static_cast<unsigned>(value))); }, __LINE__);
}

void XMLElement::SetElementValueInt32(RK_INT32 value) {
  TypedSet([&] { SetElementValue(Format("%d", static_cast<int>(value))); }, __LINE__);
}

void XMLElement::SetElementValueUint32(RK_UINT32 value) {
  TypedSet([&] { SetElementValue(Format("%u", static_cast<unsigned>(value))); }, __LINE__);
}

void XMLElement::SetElementValueInt64(RK_INT64 value) {
  // The cast makes the argument match %lld whether the platform builds RK_INT64 on long or on long
  // long.
  TypedSet([&] { SetElementValue(Format("%lld", static_cast<long long>(value))); }, __LINE__);
}

void XMLElement::SetElementValueUint64(RK_UINT64 value) {
  TypedSet([&] { SetElementValue(Format("%llu", static_cast<unsigned long long>(value))); }, __LINE__);
}

void XMLElement::SetElementValueFloat(float value) {
  // Nine decimals make 10 significant digits, and 9 are enough to get the same float back; 1.5
  // becomes 1.500000000e+00.
  TypedSet([&] { SetElementValue(Format("%.9e", static_cast<double>(value))); }, __LINE__);
}

void XMLElement::SetElementValueDouble(double value) {
  // A double needs 17 significant digits to survive the trip through text, hence 16 decimals: 0.1
  // becomes 1.0000000000000001e-01, and a shorter form could read back as a neighbouring value.
  TypedSet([&] { SetElementValue(Format("%.16e", value)); }, __LINE__);
}

// --- Base64 values -------------------------------------------------------

CZtMemRef<char, 0>& XMLElement::GetElementValueBase64(CZtMemRef<char, 0>& out, int* status) {
  const std::string text = GetElementValue(status);
  if (status != nullptr && *status < 0) {
    // Drops the old buffer so that the caller cannot take its content for the value that could not
    // be read.
    out.DecRef();
    return out;
  }
  // Four Base64 characters carry at most three bytes, so a size can be set from the text's length
  // before anything is decoded.
  const int size = Base64::DecodeSize(static_cast<unsigned>(text.size()));
  // A caller's buffer that is large enough is reused as it is, shared or not.
  if (out.Ptr() == nullptr || out.Len() < size) {
    out.DecRef();
    // Sizes above the 16-bit count cannot be held: the same as no memory.
    if (size > 0 && static_cast<unsigned>(size) <= kMaxBuffer) {
      // The size test has to come before this cast: 65537 cut to 16 bits would be 1, and the
      // buffer would be far too small for the decoded data.
      out.AllocWhenEmpty(static_cast<RK_UINT16>(size));
    }
  }
  if (out.Ptr() == nullptr) {
    if (status != nullptr) {
      *status = ZT_RESULT::kAllocFailed;
      return out;
    }
    RkThrow<0x1300753F>(ZT_RESULT::kAllocFailed, kMsgGen, __LINE__, kSrc, Dec(size).c_str());
  }
  unsigned char* buffer = reinterpret_cast<unsigned char*>(out.Ptr());
  int length = out.Len();
  const int rc = Base64::Decode(text.c_str(), static_cast<unsigned>(text.size()), &buffer, &length);
  if (rc != 1) RkThrow<0x13007543>(rc, kMsgGen, __LINE__, kSrc, "Base64::Decode()");
  return out;
}

CZtMemRef<char, 0> XMLElement::GetElementValueBase64(int* status) {
  // Starts from an empty reference, so unlike the overload above it cannot write into a buffer
  // that another holder still uses.
  CZtMemRef<char, 0> out;
  GetElementValueBase64(out, status);
  return out;
}

void XMLElement::SetElementValueBase64(const char* pData, int length) {
  if (pData == nullptr) {
    RkThrowNullArg("pData", "XMLElement::SetElementValueBase64()", __LINE__, kSrc);
  }
  // A negative length means that pData is a terminated text. Binary data needs its real length:
  // the bytes 1, 0, 2 passed with -1 would be encoded as the single byte 1.
  const unsigned n = length < 0 ? static_cast<unsigned>(strlen(pData)) : static_cast<unsigned>(length);
  TypedSet(
      [&] {
        const int size = Base64::EncodeSize(n);
        CZtMemRef<char, 0> buffer;
        // Three bytes become four characters, so 49149 bytes already need 65532 characters, and
        // one byte more needs 65536, which is past the limit. Too much data is reported like a
        // failed allocation, and the element keeps its old value.
        if (size <= 0 || static_cast<unsigned>(size) > kMaxBuffer ||
            buffer.AllocWhenEmpty(static_cast<RK_UINT16>(size)) == nullptr) {
          RkThrowAllocFailed(static_cast<unsigned long>(size), "char[]", __LINE__, kSrc);
        }
        char* text = buffer.Ptr();
        int capacity = buffer.Len();
        const int rc = Base64::Encode(reinterpret_cast<const unsigned char*>(pData), n, &text, &capacity);
        if (rc != 1) {
          RkThrow<0x11007938>(rc, "System/MsgSystemUpnp", __LINE__, kSrc, Dec(n).c_str());
        }
        // Read as a C string, so the value ends at the terminator and not at the buffer's
        // capacity.
        SetElementValue(text);
      },
      __LINE__);
}
