// DmdRole.cpp: the role record.
#include "System/DmdRole.h"

#include "System/XML.h"
#include "TypesXml.h"

namespace {
const int kNoPriority = 2147483647;
}

CDmdRole::CDmdRole() : m_dbId(0), m_priority(kNoPriority) { Clear(); }

CDmdRole::CDmdRole(const CDmdRole& other) : CDmdBase(), m_dbId(0), m_priority(kNoPriority) {
  Clear();
  operator=(other);
}

CDmdRole::~CDmdRole() {}

CDmdRole& CDmdRole::operator=(const CDmdRole& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_dbId = other.m_dbId;
    m_name = other.m_name;
    m_priority = other.m_priority;
  }
  return *this;
}

CDmdRole& CDmdRole::Clone(const CDmdRole& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    m_dbId = other.m_dbId;
    m_name = other.m_name;
    m_priority = other.m_priority;
  }
  return *this;
}

void CDmdRole::SetDbId(int id) { m_dbId = id; }
int CDmdRole::GetDbId() const { return m_dbId; }
void CDmdRole::SetName(const std::string& name) { m_name = name; }
const std::string& CDmdRole::GetName() const { return m_name; }

void CDmdRole::SetPriority(int priority) {
  if (priority >= 0) m_priority = priority;
}

int CDmdRole::GetPriority() const { return m_priority; }

void CDmdRole::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdRole::ClearThis() {
  m_dbId = 0;
  m_name.clear();
  m_priority = kNoPriority;
}

RK_BOOL CDmdRole::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  TYPES_XML::AppendIdAndName(element, m_dbId, m_name);
  if (m_priority != kNoPriority) TYPES_XML::Append(element, "priority", TYPES_XML::Signed(m_priority));
  return 1;
}

RK_BOOL CDmdRole::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  // A negative priority is stored as read and then fails the read.
  const bool read = TYPES_XML::ReadFields(
      element,
      {{"dbId", m_dbId}, {"name", m_name}, {"priority", m_priority, TYPES_XML::Field::kRefuseNegative}});
  return read ? 1 : 0;
}
