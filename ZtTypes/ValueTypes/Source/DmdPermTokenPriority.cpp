// DmdPermTokenPriority.cpp: a token with the priority a user holds it with.
#include "System/DmdPermTokenPriority.h"

#include "System/XML.h"
#include "TypesXml.h"

CDmdPermTokenPriority::CDmdPermTokenPriority() : m_priority(-1) { Clear(); }

CDmdPermTokenPriority::CDmdPermTokenPriority(const CDmdPermTokenPriority& other)
    : CDmdPermToken(), m_priority(-1) {
  Clear();
  operator=(other);
}

CDmdPermTokenPriority::~CDmdPermTokenPriority() {}

CDmdPermTokenPriority& CDmdPermTokenPriority::operator=(const CDmdPermTokenPriority& other) {
  if (this != &other) {
    CDmdPermToken::operator=(other);
    m_priority = other.m_priority;
  }
  return *this;
}

CDmdPermTokenPriority& CDmdPermTokenPriority::Clone(const CDmdPermTokenPriority& other) {
  if (this != &other) {
    CDmdPermToken::Clone(other);
    m_priority = other.m_priority;
  }
  return *this;
}

void CDmdPermTokenPriority::SetPriority(int priority) { m_priority = priority; }
int CDmdPermTokenPriority::GetPriority() const { return m_priority; }

void CDmdPermTokenPriority::Clear() {
  CDmdPermToken::Clear();
  ClearThis();
}

void CDmdPermTokenPriority::ClearThis() { m_priority = -1; }

RK_BOOL CDmdPermTokenPriority::ToXmlAux(XMLElement& element) {
  if (CDmdPermToken::ToXmlAux(element) == 0) return 0;
  if (m_priority >= 0) TYPES_XML::Append(element, "priority", TYPES_XML::Signed(m_priority));
  return 1;
}

RK_BOOL CDmdPermTokenPriority::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdPermToken::FromXmlAux(element) == 0) return 0;
  XMLElement child;
  for (int more = element.GetFirstElement(child); more != 0;) {
    if (TYPES_XML::Name(child) == "priority") {
      unsigned int value = 0;
      if (StrToNum(child.GetElementValue(), value) == 0) return 0;
      m_priority = static_cast<int>(value);
      return 1;
    }
    more = element.GetNextElement(child, child);
  }
  return 1;
}
