// DmdAttr.cpp: the attribute record and its byte order.
#include "System/DmdAttr.h"

#include "System/XML.h"
#include "TypesXml.h"

CDmdAttr::CDmdAttr() { Clear(); }

CDmdAttr::CDmdAttr(const CDmdAttr& other) : CDmdBase() {
  Clear();
  operator=(other);
}

CDmdAttr::~CDmdAttr() {}

CDmdAttr& CDmdAttr::operator=(const CDmdAttr& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_name = other.m_name;
    m_value = other.m_value;
  }
  return *this;
}

CDmdAttr& CDmdAttr::Clone(const CDmdAttr& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    m_name = other.m_name;
    m_value = other.m_value;
  }
  return *this;
}

RK_BOOL CDmdAttr::Match(const CDmdAttr& other) const {
  return (m_name == other.m_name && m_value == other.m_value) ? 1 : 0;
}

RK_BOOL CDmdAttr::LeIsLessThan(const CDmdAttr& other) const {
  // std::string compares through char_traits<char>, which orders bytes as
  // unsigned: a name beginning with 0xC3 sorts after the ASCII letters.
  const int byName = m_name.compare(other.m_name);
  if (byName != 0) return byName < 0 ? 1 : 0;
  return m_value.compare(other.m_value) < 0 ? 1 : 0;
}

void CDmdAttr::SetName(const std::string& name) { m_name = name; }
const std::string& CDmdAttr::GetName() const { return m_name; }
void CDmdAttr::SetValue(const std::string& value) { m_value = value; }
const std::string& CDmdAttr::GetValue() const { return m_value; }

void CDmdAttr::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdAttr::ClearThis() {
  m_name.clear();
  m_value.clear();
}

RK_BOOL CDmdAttr::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  if (!m_name.empty()) AppendChild(element, "name", m_name.c_str());
  if (!m_value.empty()) AppendChild(element, "value", m_value.c_str());
  return 1;
}

RK_BOOL CDmdAttr::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  TYPES_XML::ReadFields(element, {{"name", m_name}, {"value", m_value}});
  // An attribute is known by its name: without one it is no attribute.
  return m_name.empty() ? 0 : 1;
}
