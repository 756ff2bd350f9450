// DmdQueryStr.cpp: the query text record with its two marks.
#include "System/DmdQueryStr.h"

#include "System/XML.h"

CDmdQueryStr::CDmdQueryStr() : m_isRegExpr(0), m_notMatch(0) { Clear(); }

CDmdQueryStr::CDmdQueryStr(const CDmdQueryStr& other) : CDmdStr(), m_isRegExpr(0), m_notMatch(0) {
  Clear();
  operator=(other);
}

CDmdQueryStr::~CDmdQueryStr() {}

CDmdQueryStr& CDmdQueryStr::operator=(const CDmdQueryStr& other) {
  if (this != &other) {
    CDmdStr::operator=(other);
    m_isRegExpr = other.m_isRegExpr;
    m_notMatch = other.m_notMatch;
  }
  return *this;
}

CDmdQueryStr& CDmdQueryStr::Clone(const CDmdQueryStr& other) {
  if (this != &other) {
    CDmdStr::Clone(other);
    m_isRegExpr = other.m_isRegExpr;
    m_notMatch = other.m_notMatch;
  }
  return *this;
}

void CDmdQueryStr::SetIsRegExpr(int value) { m_isRegExpr = value; }
int CDmdQueryStr::IsRegExpr() const { return m_isRegExpr; }
void CDmdQueryStr::SetNotMatch(int value) { m_notMatch = value; }
int CDmdQueryStr::GetNotMatch() const { return m_notMatch; }

void CDmdQueryStr::Clear() {
  CDmdStr::Clear();
  ClearThis();
}

void CDmdQueryStr::ClearThis() {
  m_isRegExpr = 0;
  m_notMatch = 0;
}

RK_BOOL CDmdQueryStr::ToXmlAux(XMLElement& element) {
  if (CDmdStr::ToXmlAux(element) == 0) return 0;
  if (m_isRegExpr != 0) AppendChild(element, "isRegExpr", nullptr);
  if (m_notMatch != 0) AppendChild(element, "notMatch", nullptr);
  return 1;
}

RK_BOOL CDmdQueryStr::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdStr::FromXmlAux(element) == 0) return 0;
  // Presence marks: any such child counts, whatever its text.
  XMLElement child;
  for (int more = element.GetFirstElement(child); more != 0;) {
    const std::string name = child.GetLocalName();
    if (name == "isRegExpr") m_isRegExpr = 1;
    if (name == "notMatch") m_notMatch = 1;
    more = element.GetNextElement(child, child);
  }
  return 1;
}
