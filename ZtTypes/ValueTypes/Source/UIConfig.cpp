// UIConfig.cpp: the user-interface language and its XML and file forms.
#include "System/UIConfig.h"

#include "System/ZtQueryInterface.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "TypesXml.h"

namespace {
const char* const kSrc = "Source/UIConfig";
}  // namespace

UIConfig::UIConfig() { Clear(); }

UIConfig::~UIConfig() {}

E_RESULT UIConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void UIConfig::SetLanguage(const char* language) {
  if (language == nullptr) RkThrowInvalidArg("language", "UIConfig::SetLanguage", __LINE__, kSrc);
  m_language = language;
}

std::string UIConfig::GetLanguage() { return m_language; }

void UIConfig::Clear() { m_language.clear(); }

int UIConfig::ToFile(const char* path, const char* root) { return TYPES_XML::ToFile(path, root, *this); }

int UIConfig::FromFile(const char* path, const char* root) { return TYPES_XML::FromFile(path, root, *this); }

int UIConfig::ToStr(const char* root, std::string& out) { return TYPES_XML::ToStr(root, *this, out); }

RK_BOOL UIConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL UIConfig::FromXML(XMLElement& element) {
  try {
    Clear();
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

XMLElement& operator<<(XMLElement& element, UIConfig& config) {
  TYPES_XML::Append(element, "language", config.m_language);
  return element;
}

XMLElement& operator>>(XMLElement& element, UIConfig& config) {
  XMLElement found;
  if (TYPES_XML::Lookup(element, "language", found)) config.m_language = found.GetElementValue();
  return element;
}
