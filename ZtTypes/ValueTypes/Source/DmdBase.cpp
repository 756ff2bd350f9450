// DmdBase.cpp: the record base: flags, interface queries, text form and the number reader.
#include "System/DmdBase.h"

#include "System/XML.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

CDmdBase::CDmdBase() : m_flags(0) { Clear(); }

CDmdBase::CDmdBase(const CDmdBase& other)
    : Zentorr<DynamicRef<MultiLock> >(other), IXMLSerializable(other), m_flags(0) {
  Clear();
  operator=(other);
}

CDmdBase::~CDmdBase() {}

E_RESULT CDmdBase::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return -9;
  if (iid.IsEmpty()) return -7;
  if (iid.IsEqual(IXMLSerializable::Guid())) {
    *out = static_cast<IXMLSerializable*>(this);
    return 1;
  }
  return Zentorr<DynamicRef<MultiLock> >::QueryInterface(iid, out);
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
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  // Read as 64 bits and clamp, so that the range is the signed 32-bit one
  // whatever the width of long.
  const long long value = std::strtoll(begin, &end, 10);
  if (end == begin) return 0;
  if (end != begin + text.size()) return 0;
  // strtoll accepts no digits after a lone sign: end == begin then.
  long long clamped = value;
  if (clamped > INT_MAX) clamped = INT_MAX;
  if (clamped < INT_MIN) clamped = INT_MIN;
  out = static_cast<unsigned int>(static_cast<int>(clamped));
  return 1;
}

void CDmdBase::AppendChild(XMLElement& element, const char* name, const char* text) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement child;
  child.Create(doc, name, text);
  element.AppendElement(child);
}
