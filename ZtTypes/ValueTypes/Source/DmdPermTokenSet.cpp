// DmdPermTokenSet.cpp: the token set record.
#include "System/DmdPermTokenSet.h"

#include "System/XML.h"
#include "TypesXml.h"

CDmdPermTokenSet::CDmdPermTokenSet() : m_dbId(0) { Clear(); }

CDmdPermTokenSet::CDmdPermTokenSet(const CDmdPermTokenSet& other) : CDmdBase(), m_dbId(0) {
  Clear();
  operator=(other);
}

CDmdPermTokenSet::~CDmdPermTokenSet() {}

CDmdPermTokenSet& CDmdPermTokenSet::operator=(const CDmdPermTokenSet& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_dbId = other.m_dbId;
    m_name = other.m_name;
  }
  return *this;
}

CDmdPermTokenSet& CDmdPermTokenSet::Clone(const CDmdPermTokenSet& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    m_dbId = other.m_dbId;
    m_name = other.m_name.c_str();
  }
  return *this;
}

void CDmdPermTokenSet::SetDbId(int id) { m_dbId = id; }
int CDmdPermTokenSet::GetDbId() const { return m_dbId; }
void CDmdPermTokenSet::SetName(const std::string& name) { m_name = name; }
const std::string& CDmdPermTokenSet::GetName() const { return m_name; }

void CDmdPermTokenSet::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdPermTokenSet::ClearThis() {
  m_dbId = 0;
  m_name.clear();
}

RK_BOOL CDmdPermTokenSet::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  TYPES_XML::AppendIdAndName(element, m_dbId, m_name);
  return 1;
}

RK_BOOL CDmdPermTokenSet::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  return TYPES_XML::ReadFields(element, {{"dbId", m_dbId}, {"name", m_name}}) ? 1 : 0;
}
