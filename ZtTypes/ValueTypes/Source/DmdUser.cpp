// DmdUser.cpp: the user record.
#include "System/DmdUser.h"

#include "System/XML.h"
#include "TypesXml.h"

const int CDmdUser::NO_MAX_LOGINS = 2147483647;

CDmdUser::CDmdUser() : m_dbId(0), m_maxLogins(NO_MAX_LOGINS) { Clear(); }

CDmdUser::CDmdUser(const CDmdUser& other) : CDmdBase(), m_dbId(0), m_maxLogins(NO_MAX_LOGINS) {
  Clear();
  operator=(other);
}

CDmdUser::~CDmdUser() {}

CDmdUser& CDmdUser::operator=(const CDmdUser& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_dbId = other.m_dbId;
    m_name = other.m_name;
    m_maxLogins = other.m_maxLogins;
  }
  return *this;
}

CDmdUser& CDmdUser::Clone(const CDmdUser& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    m_dbId = other.m_dbId;
    m_name = other.m_name;
    m_maxLogins = other.m_maxLogins;
  }
  return *this;
}

void CDmdUser::SetDbId(int id) { m_dbId = id; }
int CDmdUser::GetDbId() const { return m_dbId; }
void CDmdUser::SetName(const std::string& name) { m_name = name; }
const std::string& CDmdUser::GetName() const { return m_name; }

void CDmdUser::SetMaxLogins(int maxLogins) {
  if (maxLogins >= 0) m_maxLogins = maxLogins;
}

int CDmdUser::GetMaxLogins() const { return m_maxLogins; }

void CDmdUser::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdUser::ClearThis() {
  m_dbId = 0;
  m_name.clear();
  m_maxLogins = NO_MAX_LOGINS;
}

RK_BOOL CDmdUser::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  TYPES_XML::AppendIdAndName(element, m_dbId, m_name);
  if (m_maxLogins != NO_MAX_LOGINS) TYPES_XML::Append(element, "maxLogins", TYPES_XML::Signed(m_maxLogins));
  return 1;
}

RK_BOOL CDmdUser::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  // Stored as read: the service may hand out values the setter refuses.
  const bool read =
      TYPES_XML::ReadFields(element, {{"dbId", m_dbId}, {"name", m_name}, {"maxLogins", m_maxLogins}});
  return read ? 1 : 0;
}
