// XMLReference.cpp: the reference-counted holder that decides when a DOM node is freed.
#include "System/XMLObject.h"

#include "System/RkThrow.h"

#include "ixml.h"

namespace {
const char* const kSrc = "Source/XMLReference";
}

XMLReference::XMLReference() : m_allocated(0), m_node(nullptr) {}

XMLReference::~XMLReference() {}

void XMLReference::Delete() {
  if (m_node != nullptr && m_allocated == 1) {
    ixmlNode_free(m_node);
  }
  m_node = nullptr;
  delete this;
}

IXML_Node* XMLReference::GetDOMObject() const { return m_node; }

void XMLReference::SetDOMObject(IXML_Node* node) {
  if (node == nullptr) {
    RkThrowNullArg("object", "XMLReference::SetDOMObject()", __LINE__, kSrc);
  }
  m_node = node;
}

void XMLReference::SetAllocated(int allocated) { m_allocated = allocated; }

int XMLReference::IsAllocated() const { return m_allocated; }
