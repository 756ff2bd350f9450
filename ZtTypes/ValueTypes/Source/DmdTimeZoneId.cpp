// DmdTimeZoneId.cpp: the time-zone id record.
#include "System/DmdTimeZoneId.h"

#include "System/XML.h"
#include "TypesXml.h"

CDmdTimeZoneId::CDmdTimeZoneId() : m_type(0) { Clear(); }

CDmdTimeZoneId::CDmdTimeZoneId(const CDmdTimeZoneId& other) : CDmdBase(), m_type(0) {
  Clear();
  operator=(other);
}

CDmdTimeZoneId::~CDmdTimeZoneId() {}

CDmdTimeZoneId& CDmdTimeZoneId::operator=(const CDmdTimeZoneId& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_type = other.m_type;
    m_id = other.m_id.c_str();
  }
  return *this;
}

CDmdTimeZoneId& CDmdTimeZoneId::Clone(const CDmdTimeZoneId& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    m_type = other.m_type;
    m_id = other.m_id.c_str();
  }
  return *this;
}

void CDmdTimeZoneId::SetNameId(const std::string& name) {
  m_type = 1;
  m_id = name.c_str();
}

void CDmdTimeZoneId::SetCoordId(const std::string& coord) {
  m_type = 2;
  m_id = coord.c_str();
}

unsigned int CDmdTimeZoneId::GetType() const { return m_type; }
std::string CDmdTimeZoneId::GetId() const { return m_id; }

void CDmdTimeZoneId::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdTimeZoneId::ClearThis() {
  m_type = 0;
  m_id.clear();
}

RK_BOOL CDmdTimeZoneId::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  if (m_type != 0) AppendChild(element, "type", std::to_string(m_type).c_str());
  if (!m_id.empty()) AppendChild(element, "id", m_id.c_str());
  return 1;
}

RK_BOOL CDmdTimeZoneId::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  return TYPES_XML::ReadFields(element, {{"type", m_type}, {"id", m_id}}) ? 1 : 0;
}
