// AlgorithmModes.cpp: the analytics modes of a device and their XML form.
#include "System/AlgorithmModes.h"

#include "AvXml.h"
#include "System/ZtQueryInterface.h"

namespace {
bool Usable(const AlgorithmModes::AlgorithmMode& mode) {
  return !mode.type.empty() && !mode.userName.empty();
}
}  // namespace

AlgorithmModes::AlgorithmModes() {}
AlgorithmModes::~AlgorithmModes() {}

E_RESULT AlgorithmModes::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void AlgorithmModes::Clear() { m_modes.clear(); }
int AlgorithmModes::GetSize() const { return static_cast<int>(m_modes.size()); }

void AlgorithmModes::AddMode(const AlgorithmMode& mode) {
  if (!Usable(mode)) return;
  for (const AlgorithmMode& held : m_modes)
    if (held.type == mode.type) return;
  m_modes.push_back(mode);
}

void AlgorithmModes::AddMode(const std::string& type, const std::string& uiFile, const std::string& userName,
                             const std::string& presentationURL) {
  AddMode(AlgorithmMode{type, uiFile, userName, presentationURL});
}

AlgorithmModes::AlgorithmMode AlgorithmModes::GetMode(unsigned int index) const {
  if (index >= static_cast<unsigned int>(GetSize())) return AlgorithmMode();
  return m_modes[index];
}

AlgorithmModes::AlgorithmMode AlgorithmModes::GetMode(const std::string& type) {
  for (const AlgorithmMode& held : m_modes)
    if (held.type == type) return held;
  return AlgorithmMode();
}

int AlgorithmModes::GetMode(unsigned int index, std::string& type, std::string& uiFile, std::string& userName,
                            std::string& presentationURL) const {
  const AlgorithmMode mode = GetMode(index);
  if (!Usable(mode)) return 0;
  type = mode.type;
  uiFile = mode.uiFile;
  userName = mode.userName;
  presentationURL = mode.presentationURL;
  return 1;
}

std::string AlgorithmModes::GetUiFile(const std::string& type) {
  const AlgorithmMode mode = GetMode(type);
  return Usable(mode) ? mode.uiFile : std::string();
}

std::string AlgorithmModes::GetFriendlyName(const std::string& type) {
  const AlgorithmMode mode = GetMode(type);
  return Usable(mode) ? mode.userName : std::string();
}

std::string AlgorithmModes::GetPresentationURL(const std::string& type) {
  const AlgorithmMode mode = GetMode(type);
  return Usable(mode) ? mode.presentationURL : std::string();
}

RK_BOOL AlgorithmModes::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL AlgorithmModes::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

int AlgorithmModes::ToStr(const char* root, std::string& text) const {
  return TYPES_XML::ToStr(root, *this, text);
}

XMLElement& operator<<(XMLElement& element, const AlgorithmModes& modes) {
  for (int i = 0; i < modes.GetSize(); ++i) {
    const AlgorithmModes::AlgorithmMode mode = modes.GetMode(static_cast<unsigned int>(i));
    if (mode.type.empty() || mode.userName.empty()) continue;
    XMLElement item = AV_XML::NewChild(element, VIDEO_ANALYTICS::XML_TAG_MODE);
    TYPES_XML::Append(item, VIDEO_ANALYTICS::XML_TAG_TYPE, mode.type);
    TYPES_XML::Append(item, VIDEO_ANALYTICS::XML_TAG_UI_FILE, mode.uiFile);
    TYPES_XML::Append(item, VIDEO_ANALYTICS::XML_TAG_USER_NAME, mode.userName);
    TYPES_XML::Append(item, VIDEO_ANALYTICS::XML_TAG_PRESENTATION_URL, mode.presentationURL);
    element.AppendElement(item);
  }
  return element;
}

const XMLElement& operator>>(const XMLElement& element, AlgorithmModes& modes) {
  modes.Clear();
  XMLElement root(element);
  for (XMLElement& item : AV_XML::Below(root, VIDEO_ANALYTICS::XML_TAG_MODE)) {
    std::string type;
    if (!AV_XML::FindText(item, VIDEO_ANALYTICS::XML_TAG_TYPE, type)) continue;
    std::string uiFile, userName, url;
    AV_XML::FindText(item, VIDEO_ANALYTICS::XML_TAG_UI_FILE, uiFile);
    AV_XML::FindText(item, VIDEO_ANALYTICS::XML_TAG_USER_NAME, userName);
    AV_XML::FindText(item, VIDEO_ANALYTICS::XML_TAG_PRESENTATION_URL, url);
    modes.AddMode(type, uiFile, userName, url);
  }
  return element;
}
