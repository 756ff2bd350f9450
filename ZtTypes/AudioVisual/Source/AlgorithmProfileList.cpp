// AlgorithmProfileList.cpp: the analytics profiles of a device and their XML form.
#include "System/AlgorithmProfileList.h"

#include "AvXml.h"
#include "System/ZtQueryInterface.h"

#include <cctype>

namespace {

// The id as strtoul reads it, written out for 64-bit builds: leading white
// space, one sign (a minus negates modulo 2^32), digits up to the first
// other character, 4294967295 beyond 32 bits, 0 without digits.
unsigned int LenientUnsigned(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  unsigned long long value = 0;
  bool saturated = false;
  std::size_t digits = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
    value = value * 10 + static_cast<unsigned>(text[at] - '0');
    if (value > 0xFFFFFFFFull) {
      saturated = true;
      value = 0xFFFFFFFFull;
    }
  }
  if (digits == 0) return 0;
  if (saturated) return 0xFFFFFFFFu;
  const unsigned int result = static_cast<unsigned int>(value);
  return negative ? 0u - result : result;
}

}  // namespace

AlgorithmProfileList::AlgorithmProfileList() : m_walk(kNoWalk), m_active(-1) {}
AlgorithmProfileList::~AlgorithmProfileList() {}

E_RESULT AlgorithmProfileList::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

int AlgorithmProfileList::AddProfile(int id, const std::string& name) {
  m_walk = kNoWalk;
  try {
    m_profiles.push_back(Profile{id, name});
    return 1;
  } catch (...) {
    return 0;
  }
}

int AlgorithmProfileList::RemoveProfile(int id) {
  for (auto it = m_profiles.begin(); it != m_profiles.end(); ++it) {
    if (it->id != id) continue;
    m_profiles.erase(it);
    m_walk = kNoWalk;
    if (m_active == id) m_active = -1;
    return 1;
  }
  return 0;
}

int AlgorithmProfileList::SetActiveProfile(int id) {
  // The active value is a profile id everywhere else: an id no profile has
  // would be lost by the XML form.
  if (id != -1) {
    bool held = false;
    for (const Profile& p : m_profiles) held = held || p.id == id;
    if (!held) return 0;
  }
  m_active = id;
  return 1;
}

int AlgorithmProfileList::GetFirstProfile(int& id, std::string& name) {
  if (m_profiles.empty()) return 0;
  m_walk = 0;
  id = m_profiles[0].id;
  name = m_profiles[0].name;
  return 1;
}

int AlgorithmProfileList::GetNextProfile(int& id, std::string& name) {
  if (m_walk == kNoWalk || m_walk + 1 >= m_profiles.size()) {
    m_walk = kNoWalk;
    return 0;
  }
  ++m_walk;
  id = m_profiles[m_walk].id;
  name = m_profiles[m_walk].name;
  return 1;
}

int AlgorithmProfileList::GetActiveProfile() { return m_active; }

void AlgorithmProfileList::Clear() {
  m_profiles.clear();
  m_active = -1;
  m_walk = kNoWalk;
}

RK_BOOL AlgorithmProfileList::ToXML(XMLElement& element) {
  try {
    element << *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL AlgorithmProfileList::FromXML(XMLElement& element) {
  try {
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

int AlgorithmProfileList::ToStr(const char* root, std::string& text) {
  return TYPES_XML::ToStr(root, *this, text);
}

XMLElement& operator<<(XMLElement& element, const AlgorithmProfileList& list) {
  for (const AlgorithmProfileList::Profile& p : list.m_profiles) {
    XMLElement item = AV_XML::NewChild(element, VIDEO_ANALYTICS::XML_TAG_PROFILE, p.name.c_str());
    AV_XML::SetAttribute(item, VIDEO_ANALYTICS::XML_ATTRIB_NAME_PROFILE_ID,
                         std::to_string(static_cast<unsigned int>(p.id)));
    AV_XML::SetAttribute(item, VIDEO_ANALYTICS::XML_ATTRIB_NAME_PROFILE_ACTIVE,
                         p.id == list.m_active ? VIDEO_ANALYTICS::XML_ATTRIB_VALUE_TRUE
                                               : VIDEO_ANALYTICS::XML_ATTRIB_VALUE_FALSE);
    element.AppendElement(item);
  }
  return element;
}

const XMLElement& operator>>(const XMLElement& element, AlgorithmProfileList& list) {
  list.Clear();
  XMLElement root(element);
  for (XMLElement& item : AV_XML::Below(root, VIDEO_ANALYTICS::XML_TAG_PROFILE)) {
    std::string text;
    const int id = AV_XML::Attribute(item, VIDEO_ANALYTICS::XML_ATTRIB_NAME_PROFILE_ID, text)
                       ? static_cast<int>(LenientUnsigned(text))
                       : 0;
    list.AddProfile(id, item.GetElementValue());
    std::string active;
    if (AV_XML::Attribute(item, VIDEO_ANALYTICS::XML_ATTRIB_NAME_PROFILE_ACTIVE, active) &&
        active == VIDEO_ANALYTICS::XML_ATTRIB_VALUE_TRUE)
      list.m_active = id;
  }
  return element;
}
