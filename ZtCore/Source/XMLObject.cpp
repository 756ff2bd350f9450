// XMLObject.cpp: the common handle on a DOM node, its navigation and child edits.
#include "System/XMLObject.h"

#include "System/ZtResult.h"
#include "UpnpSdkPrintXml.h"
#include "XMLGuard.h"

#include "ixml.h"

#include <new>

using ZtXml::Dec;
using ZtXml::Guarded;
using ZtXml::kMsgXml;

namespace {

const char* const kSrc = "Source/XMLObject";

std::string Text(const char* value) { return value == nullptr ? std::string() : std::string(value); }

// Raises the framework code of a refused DOM call with the DOM result as text.
template <RK_UINT32 Msg>
void CheckDom(int rc, unsigned line) {
  if (rc != IXML_SUCCESS) {
    RkThrow<Msg>(XMLObject::MapDOMResult(rc), kMsgXml, line, kSrc, Dec(rc).c_str());
  }
}

}  // namespace

XMLObject::XMLObject() : m_ref(nullptr), m_node(nullptr), m_kind(KIND_OBJECT), m_allocated(0) {}

XMLObject::XMLObject(RK_UINT32 kind) : m_ref(nullptr), m_node(nullptr), m_kind(kind), m_allocated(0) {}

XMLObject::XMLObject(const XMLObject& other) : XMLObject(KIND_OBJECT, other) {}

XMLObject::XMLObject(RK_UINT32 kind, const XMLObject& other)
    : Zentorr<StaticRef<MultiLock>>(), m_ref(nullptr), m_node(nullptr), m_kind(kind), m_allocated(0) {
  // A handle of another kind would be refused by operator=, and sharing can
  // fail for want of memory; a constructor must not throw, so the copy just
  // stays empty.
  if (other.m_kind != m_kind) return;
  try {
    Share(other);
  } catch (...) {
  }
}

XMLObject::~XMLObject() { Free(); }

XMLObject& XMLObject::operator=(const XMLObject& other) {
  if (this == &other) return *this;
  if (m_kind != other.m_kind) {
    // The one failure of the handles that is raised without a throw point.
    throw RkMakeException<0x23007530>(ZT_RESULT::kInvalidArgument, ZtXml::kMsgGen, 0, nullptr, "obj",
                                      "XMLObject::operator=()");
  }
  Share(other);
  return *this;
}

namespace {

// What the last reference to a node does: a holder decides for all its
// handles, a handle alone on its node frees it when it owns it.
void Drop(XMLReference* ref, IXML_Node* node, int allocated) {
  if (ref != nullptr) {
    ref->Release(-1);
  } else if (node != nullptr && allocated == 1) {
    ixmlNode_free(node);
  }
}

}  // namespace

XMLReference* XMLObject::SharedHolder() const {
  XMLReference* ref = m_ref.load(std::memory_order_acquire);
  if (ref != nullptr) return ref;
  XMLReference* made = new (std::nothrow) XMLReference();
  if (made == nullptr) {
    RkThrowAllocFailed(sizeof(XMLReference), "XMLReference", __LINE__, kSrc);
  }
  made->SetDOMObject(m_node);
  made->SetAllocated(m_allocated);
  if (m_ref.compare_exchange_strong(ref, made, std::memory_order_acq_rel, std::memory_order_acquire)) {
    return made;
  }
  // Another copy of this handle made the holder first.
  made->SetAllocated(0);
  made->Release(-1);
  return ref;
}

void XMLObject::Share(const XMLObject& other) {
  // Nothing changes before the shared holder exists.
  XMLReference* ref = other.m_node == nullptr ? nullptr : other.SharedHolder();
  if (ref != nullptr) ref->AddRef(1);
  XMLReference* oldRef = m_ref.load(std::memory_order_relaxed);
  IXML_Node* oldNode = m_node;
  const int oldAllocated = m_allocated;
  m_ref.store(ref, std::memory_order_relaxed);
  m_node = other.m_node;
  m_allocated = 0;
  Drop(oldRef, oldNode, oldAllocated);
}

void XMLObject::Create() { SetAllocated(1); }

void XMLObject::Free() {
  XMLReference* ref = m_ref.load(std::memory_order_relaxed);
  IXML_Node* node = m_node;
  const int allocated = m_allocated;
  m_ref.store(nullptr, std::memory_order_relaxed);
  m_node = nullptr;
  m_allocated = 0;
  Drop(ref, node, allocated);
}

int XMLObject::IsEmpty() const { return m_node == nullptr ? 1 : 0; }

int XMLObject::GetType() const { return static_cast<int>(m_kind); }

IXML_Node* XMLObject::GetDOMObject() { return m_node; }

void XMLObject::SetDOMObject(IXML_Node* node) {
  Free();
  if (node == nullptr) {
    // The holder refuses a null node, from the throw point callers know.
    XMLReference refused;
    refused.SetDOMObject(node);
  }
  m_node = node;
  m_allocated = 0;
}

void XMLObject::SetAllocated(int allocated) {
  XMLReference* ref = m_ref.load(std::memory_order_relaxed);
  if (ref != nullptr) {
    ref->SetAllocated(allocated);
  } else if (m_node != nullptr) {
    m_allocated = allocated;
  }
}

int XMLObject::SameAs(XMLObject& other) { return GetDOMObject() == other.GetDOMObject() ? 1 : 0; }

unsigned XMLObject::GetStrLen() {
  IXML_Node* node = GetDOMObject();
  return node == nullptr ? 0 : ZtXmlGetStrLen(node);
}

int XMLObject::GetObjectType() {
  return Guarded<0x03007D26>([&] { return static_cast<int>(ixmlNode_getNodeType(GetDOMObject())); },
                             ZT_RESULT::kUnexpected, __LINE__, kSrc);
}

std::string XMLObject::GetObjectValue() {
  return Guarded<0x03007D25>([&] { return Text(ixmlNode_getNodeValue(GetDOMObject())); },
                             ZT_RESULT::kStdException, __LINE__, kSrc);
}

void XMLObject::SetObjectValue(const char* value) {
  if (value == nullptr) RkThrowNullArg("value", "XMLObject::SetObjectValue()", __LINE__, kSrc);
  Guarded<0x03007D28>([&] { CheckDom<0x13007D27>(ixmlNode_setNodeValue(GetDOMObject(), value), __LINE__); },
                      ZT_RESULT::kUnexpected, __LINE__, kSrc);
}

std::string XMLObject::GetNamespaceURI() {
  return Guarded<0x03007D24>([&] { return Text(ixmlNode_getNamespaceURI(GetDOMObject())); },
                             ZT_RESULT::kStdException, __LINE__, kSrc);
}

std::string XMLObject::GetLocalName() {
  // The qualified name: callers recognise elements by their name as written.
  return Guarded<0x03007D23>([&] { return Text(ixmlNode_getNodeName(GetDOMObject())); },
                             ZT_RESULT::kStdException, __LINE__, kSrc);
}

namespace {

int BindIfAny(IXML_Node* node, XMLObject& out) {
  if (node == nullptr) return 0;
  out.SetDOMObject(node);
  return 1;
}

}  // namespace

int XMLObject::GetFirstChild(XMLObject& out) {
  return Guarded<0x03007D32>([&] { return BindIfAny(ixmlNode_getFirstChild(GetDOMObject()), out); },
                             ZT_RESULT::kUnexpected, __LINE__, kSrc);
}

int XMLObject::GetLastChild(XMLObject& out) {
  return Guarded<0x03007D33>(
      [&] {
        IXML_Node* node = GetDOMObject();
        // ixmlNode_getLastChild answers the node itself when it has no child.
        if (node == nullptr || node->firstChild == nullptr) return 0;
        return BindIfAny(ixmlNode_getLastChild(node), out);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc);
}

int XMLObject::GetNextChild(XMLObject& ref, XMLObject& out) {
  return Guarded<0x03007D34>([&] { return BindIfAny(ixmlNode_getNextSibling(ref.GetDOMObject()), out); },
                             ZT_RESULT::kUnexpected, __LINE__, kSrc);
}

int XMLObject::GetPreviousChild(XMLObject& ref, XMLObject& out) {
  return Guarded<0x03007D35>([&] { return BindIfAny(ixmlNode_getPreviousSibling(ref.GetDOMObject()), out); },
                             ZT_RESULT::kUnexpected, __LINE__, kSrc);
}

void XMLObject::AppendChild(XMLObject& child) {
  if (child.IsEmpty()) RkThrowInvalidArg("newChild", "XMLObject::AppendChild()", __LINE__, kSrc);
  Guarded<0x03007D2D>(
      [&] {
        CheckDom<0x13007D2C>(ixmlNode_appendChild(GetDOMObject(), child.GetDOMObject()), __LINE__);
        child.SetAllocated(0);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc);
}

void XMLObject::InsertChild(XMLObject& existingChild, XMLObject& newChild) {
  if (existingChild.IsEmpty()) {
    RkThrowInvalidArg("existingChild", "XMLObject::InsertChild()", __LINE__, kSrc);
  }
  if (newChild.IsEmpty()) RkThrowInvalidArg("newChild", "XMLObject::InsertChild()", __LINE__, kSrc);
  Guarded<0x03007D2B>(
      [&] {
        IXML_Node* existing = existingChild.GetDOMObject();
        CheckDom<0x13007D2A>(
            ixmlNode_insertBefore(ixmlNode_getParentNode(existing), newChild.GetDOMObject(), existing),
            __LINE__);
        newChild.SetAllocated(0);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc);
}

void XMLObject::RemoveChild(XMLObject& child) {
  Guarded<0x03007D2F>(
      [&] {
        IXML_Node* removed = nullptr;
        // With a null out-pointer ixml would free the node behind the
        // handle's back.
        CheckDom<0x13007D2E>(ixmlNode_removeChild(GetDOMObject(), child.GetDOMObject(), &removed), __LINE__);
        child.SetAllocated(1);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc);
}

void XMLObject::ReplaceChild(XMLObject& oldChild, XMLObject& newChild) {
  Guarded<0x03007D31>(
      [&] {
        IXML_Node* replaced = nullptr;
        CheckDom<0x13007D30>(ixmlNode_replaceChild(GetDOMObject(), newChild.GetDOMObject(),
                                                   oldChild.GetDOMObject(), &replaced),
                             __LINE__);
        oldChild.SetAllocated(1);
        newChild.SetAllocated(0);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc);
}

int XMLObject::MapDOMResult(int domResult) {
  switch (domResult) {
    case IXML_SUCCESS:
      return ZT_RESULT::kOk;
    case IXML_HIERARCHY_REQUEST_ERR:
      return ZT_RESULT::kDomHierarchy;
    case IXML_WRONG_DOCUMENT_ERR:
      return ZT_RESULT::kWrongDocument;
    case IXML_INVALID_CHARACTER_ERR:
      return ZT_RESULT::kInvalidCharacter;
    case IXML_NO_MODIFICATION_ALLOWED_ERR:
      return ZT_RESULT::kReadOnly;
    case IXML_NOT_FOUND_ERR:
      return ZT_RESULT::kNotFound;
    case IXML_NAMESPACE_ERR:
      return ZT_RESULT::kNamespaceError;
    case IXML_INSUFFICIENT_MEMORY:
      return ZT_RESULT::kAllocFailed;
    case IXML_INVALID_PARAMETER:
      return ZT_RESULT::kInvalidArgument;
    default:
      return ZT_RESULT::kXmlFailure;
  }
}

std::string& operator<<(std::string& text, XMLObject& object) {
  text.clear();
  IXML_Node* node = object.GetDOMObject();
  if (node == nullptr) return text;
  Guarded<0x03007D29>([&] { text = upnpsdk::PrintXmlTree(node); }, ZT_RESULT::kStdException, __LINE__, kSrc);
  return text;
}
