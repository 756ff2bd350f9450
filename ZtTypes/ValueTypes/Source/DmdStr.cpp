// DmdStr.cpp: the text record.
#include "System/DmdStr.h"

#include "System/XML.h"

CDmdStr::CDmdStr() { Clear(); }

CDmdStr::CDmdStr(const CDmdStr& other) : CDmdBase() {
  Clear();
  operator=(other);
}

CDmdStr::~CDmdStr() {}

CDmdStr& CDmdStr::operator=(const CDmdStr& other) {
  if (this != &other) {
    CDmdBase::operator=(other);
    m_str = other.m_str;
  }
  return *this;
}

CDmdStr& CDmdStr::Clone(const CDmdStr& other) {
  if (this != &other) {
    CDmdBase::Clone(other);
    // A clone takes the text as a C string, up to its first NUL.
    m_str = other.m_str.c_str();
  }
  return *this;
}

void CDmdStr::SetValue(const std::string& text) { m_str = text; }
std::string CDmdStr::GetValue() const { return m_str; }

void CDmdStr::Clear() {
  CDmdBase::Clear();
  ClearThis();
}

void CDmdStr::ClearThis() { m_str.clear(); }

RK_BOOL CDmdStr::ToXmlAux(XMLElement& element) {
  if (CDmdBase::ToXmlAux(element) == 0) return 0;
  if (!m_str.empty()) AppendChild(element, "str", m_str.c_str());
  return 1;
}

RK_BOOL CDmdStr::FromXmlAux(XMLElement& element) {
  ClearThis();
  if (CDmdBase::FromXmlAux(element) == 0) return 0;
  XMLElement child;
  for (int more = element.GetFirstElement(child); more != 0;) {
    if (child.GetLocalName() == "str") {
      m_str = child.GetElementValue();
      return 1;
    }
    more = element.GetNextElement(child, child);
  }
  return 1;
}
