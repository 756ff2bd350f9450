// DmdDbId.cpp: the database id record.
#include "System/DmdDbId.h"

#include "System/XML.h"

CDmdDbId::CDmdDbId() : m_dbId(0) { Clear(); }

CDmdDbId::CDmdDbId(const CDmdDbId& other) : CDmdBase(), m_dbId(0) {
  Clear();
  operator=(other);
}

CDmdDbId::~CDmdDbId() {}

CDmdDbId& CDmdDbId::operator=(const CDmdDbId& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_dbId = other.m_dbId;
  }
  return *this;
}

CDmdDbId& CDmdDbId::Clone(const CDmdDbId& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    m_dbId = other.m_dbId;
  }
  return *this;
}

void CDmdDbId::SetValue(int id) { m_dbId = id; }
int CDmdDbId::GetValue() const { return m_dbId; }

void CDmdDbId::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdDbId::ClearThis() { m_dbId = 0; }

RK_BOOL CDmdDbId::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  if (m_dbId != 0) AppendChild(element, "dbId", std::to_string(m_dbId).c_str());
  return 1;
}

RK_BOOL CDmdDbId::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  XMLElement child;
  for (int more = element.GetFirstElement(child); more != 0;) {
    if (child.GetLocalName() == "dbId") {
      unsigned int value = 0;
      if (StrToNum(child.GetElementValue(), value) == 0) return 0;
      m_dbId = static_cast<int>(value);
      return 1;
    }
    more = element.GetNextElement(child, child);
  }
  return 1;
}
