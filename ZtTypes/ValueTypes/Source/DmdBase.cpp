// DmdBase.cpp: the record base: flags, interface queries, text form and the number reader.
#include "System/DmdBase.h"

#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

CDmdBase::CDmdBase() : m_flags(0) { Clear(); }

CDmdBase::CDmdBase(const CDmdBase& other)
    : Zentorr<DynamicRef<MultiLock>>(other), IXMLSerializable(other), m_flags(0) {
  Clear();
  operator=(other);
}

CDmdBase::~CDmdBase() {}

E_RESULT CDmdBase::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

CDmdBase& CDmdBase::operator=(const CDmdBase& other) {
  if (this != &other) m_flags = other.m_flags;
  return *this;
}

CDmdBase& CDmdBase::Clone(const CDmdBase& other) { return operator=(other); }

void CDmdBase::SetFlags(unsigned int bits, unsigned int keep) { m_flags = bits | (m_flags & keep); }

unsigned int CDmdBase::GetFlags() const { return m_flags; }

RK_BOOL CDmdBase::ToXML(XMLElement& element) {
  try {
    return ToXmlAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CDmdBase::FromXML(XMLElement& element) {
  try {
    return FromXmlAux(element);
  } catch (...) {
    return 0;
  }
}

std::string CDmdBase::ToStr(const char* root) {
  if (root == nullptr || *root == '\0') return std::string();
  XMLDocument doc;
  doc.Create();
  XMLElement element;
  element.Create(doc, root, nullptr);
  ToXML(element);
  doc.AppendElement(element);
  std::string text;
  text << doc;
  // Peers have always received the document without its last character.
  if (!text.empty()) text.erase(text.size() - 1);
  return text;
}

void CDmdBase::Clear() { ClearThis(); }

void CDmdBase::ClearThis() { m_flags = 0; }

RK_BOOL CDmdBase::ToXmlAux(XMLElement& element) {
  if (m_flags != 0) AppendChild(element, "flags", std::to_string(m_flags).c_str());
  return 1;
}

RK_BOOL CDmdBase::FromXmlAux(XMLElement& element) {
  m_flags = 0;
  XMLElement child;
  for (int more = element.GetFirstElement(child); more != 0;) {
    if (child.GetLocalName() == "flags") {
      unsigned int value = 0;
      if (StrToNum(child.GetElementValue(), value) == 0) return 0;
      m_flags = value;
      return 1;
    }
    more = element.GetNextElement(child, child);
  }
  return 1;
}

RK_BOOL CDmdBase::StrToNum(const std::string& text, unsigned int& out) const {
  return TYPES_XML::StrToNum(text, out) ? 1 : 0;
}

void CDmdBase::AppendChild(XMLElement& element, const char* name, const char* text) {
  TYPES_XML::Append(element, name, text);
}
