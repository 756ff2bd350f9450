// DmdRole.cpp: the role record.
#include "System/DmdRole.h"

#include "DmdXmlUtil.h"
#include "System/XML.h"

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
  if (m_dbId != 0) DMD_XML::Append(element, "dbId", DMD_XML::Signed(m_dbId));
  if (!m_name.empty()) DMD_XML::Append(element, "name", m_name);
  if (m_priority != kNoPriority) DMD_XML::Append(element, "priority", DMD_XML::Signed(m_priority));
  return 1;
}

RK_BOOL CDmdRole::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  XMLElement child;
  for (int more = element.GetFirstElement(child); more != 0;) {
    const std::string name = DMD_XML::Name(child);
    unsigned int value = 0;
    if (name == "dbId") {
      if (StrToNum(child.GetElementValue(), value) == 0) return 0;
      m_dbId = static_cast<int>(value);
    } else if (name == "name") {
      m_name = child.GetElementValue();
    } else if (name == "priority") {
      if (StrToNum(child.GetElementValue(), value) == 0) return 0;
      m_priority = static_cast<int>(value);
      if (m_priority < 0) return 0;
    }
    more = element.GetNextElement(child, child);
  }
  return 1;
}
