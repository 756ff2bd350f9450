// DmdPerm.cpp: the permission record and its attribute expression's XML form.
#include "System/DmdPerm.h"

#include "System/XML.h"
#include "TypesXml.h"

namespace {
const int kNoPriority = 2147483647;
}

CDmdPerm::CDmdPerm() : m_dbId(0), m_roleDbId(0), m_tokenSetDbId(0), m_priority(kNoPriority) {
  m_attrExpr.Clear(0);
  Clear();
}

CDmdPerm::CDmdPerm(const CDmdPerm& other)
    : CDmdBase(), m_dbId(0), m_roleDbId(0), m_tokenSetDbId(0), m_priority(kNoPriority) {
  m_attrExpr.Clear(0);
  Clear();
  operator=(other);
}

CDmdPerm::~CDmdPerm() {}

CDmdPerm& CDmdPerm::operator=(const CDmdPerm& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_dbId = other.m_dbId;
    m_roleDbId = other.m_roleDbId;
    m_tokenSetDbId = other.m_tokenSetDbId;
    m_priority = other.m_priority;
    m_attrExpr = other.m_attrExpr;
  }
  return *this;
}

CDmdPerm& CDmdPerm::Clone(const CDmdPerm& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    m_dbId = other.m_dbId;
    m_roleDbId = other.m_roleDbId;
    m_tokenSetDbId = other.m_tokenSetDbId;
    m_priority = other.m_priority;
    m_attrExpr.Clone(other.m_attrExpr);
  }
  return *this;
}

void CDmdPerm::SetDbId(int id) { m_dbId = id; }
int CDmdPerm::GetDbId() const { return m_dbId; }
void CDmdPerm::SetRoleDbId(int id) { m_roleDbId = id; }
int CDmdPerm::GetRoleDbId() const { return m_roleDbId; }
void CDmdPerm::SetTokenSetDbId(int id) { m_tokenSetDbId = id; }
int CDmdPerm::GetTokenSetDbId() const { return m_tokenSetDbId; }
CDmdAttrExpr& CDmdPerm::GetAttrExpr() { return m_attrExpr; }
const CDmdAttrExpr& CDmdPerm::GetAttrExpr() const { return m_attrExpr; }
void CDmdPerm::SetPriority(int priority) { m_priority = priority; }
int CDmdPerm::GetPriority() const { return m_priority; }

void CDmdPerm::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdPerm::ClearThis() {
  m_dbId = 0;
  m_roleDbId = 0;
  m_tokenSetDbId = 0;
  m_priority = kNoPriority;
  m_attrExpr.Clear(0);
}

RK_BOOL CDmdPerm::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  if (m_dbId != 0) TYPES_XML::Append(element, "dbId", TYPES_XML::Signed(m_dbId));
  if (m_roleDbId != 0) TYPES_XML::Append(element, "roleDbId", TYPES_XML::Signed(m_roleDbId));
  if (m_tokenSetDbId != 0) TYPES_XML::Append(element, "tokenSetDbId", TYPES_XML::Signed(m_tokenSetDbId));

  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement expr;
  expr.Create(doc, "attrExpr", nullptr);
  RK_BOOL written = 0;
  try {
    const RK_BOOL terms = m_attrExpr.ToXMLTerms(expr);
    const RK_BOOL ops = m_attrExpr.ToXMLOps(expr);
    written = (terms == 1 && ops == 1) ? 1 : 0;
  } catch (...) {
    written = 0;
  }
  // A half-written expression would widen or narrow the permission at the
  // reader: leave it out, and the priority with it.
  if (written == 0) return 0;
  element.AppendElement(expr);
  if (m_priority != kNoPriority) TYPES_XML::Append(element, "priority", TYPES_XML::Signed(m_priority));
  return 1;
}

RK_BOOL CDmdPerm::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  // A permission without any child element is refused.
  XMLElement first;
  if (element.GetFirstElement(first) == 0) return 0;
  const bool read = TYPES_XML::ReadFields(
      element, {{"dbId", m_dbId},
                {"roleDbId", m_roleDbId},
                {"tokenSetDbId", m_tokenSetDbId},
                {"priority", m_priority},
                {"attrExpr", [this](XMLElement& child) { return m_attrExpr.FromXML(child) != 0; }}});
  return read ? 1 : 0;
}
