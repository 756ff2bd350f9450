// MonitorConfig.cpp: how one monitor presents video, its lists of layouts and resolutions, and its XML form.
#include "System/MonitorConfig.h"

#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/MonitorConfig";

}  // namespace

MonitorConfig::MonitorConfig() { MonitorConfig::Clear(); }

MonitorConfig::~MonitorConfig() {}

E_RESULT MonitorConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void MonitorConfig::SetDisplayType(MONITOR_CONFIGURATION::DISPLAY_TYPE type) { m_displayType = type; }
MONITOR_CONFIGURATION::DISPLAY_TYPE MonitorConfig::GetDisplayType() { return m_displayType; }
void MonitorConfig::SetBorderColor(unsigned int color) { m_borderColor = color; }
unsigned int MonitorConfig::GetBorderColor() { return m_borderColor; }
void MonitorConfig::SetActiveBorderColor(unsigned int color) { m_activeBorderColor = color; }
unsigned int MonitorConfig::GetActiveBorderColor() { return m_activeBorderColor; }
void MonitorConfig::SetTextColor(unsigned int color) { m_textColor = color; }
unsigned int MonitorConfig::GetTextColor() { return m_textColor; }
void MonitorConfig::SetTextBackgroundColor(unsigned int color) { m_textBackgroundColor = color; }
unsigned int MonitorConfig::GetTextBackgroundColor() { return m_textBackgroundColor; }
void MonitorConfig::SetAlertTextColor(unsigned int color) { m_alertTextColor = color; }
unsigned int MonitorConfig::GetAlertTextColor() { return m_alertTextColor; }
void MonitorConfig::SetAlertTextBackgroundColor(unsigned int color) { m_alertTextBackgroundColor = color; }
unsigned int MonitorConfig::GetAlertTextBackgroundColor() { return m_alertTextBackgroundColor; }
void MonitorConfig::SetAlertTextBlinkFrequency(unsigned int frequency) {
  m_alertTextBlinkFrequency = frequency;
}
unsigned int MonitorConfig::GetAlertTextBlinkFrequency() { return m_alertTextBlinkFrequency; }
void MonitorConfig::SetTimeDisplayMode(MONITOR_CONFIGURATION::TIME_DISPLAY_MODE mode) {
  m_timeDisplayMode = mode;
}
MONITOR_CONFIGURATION::TIME_DISPLAY_MODE MonitorConfig::GetTimeDisplayMode() { return m_timeDisplayMode; }
void MonitorConfig::SetZoomIndicator(int shown) { m_zoomIndicator = shown; }
int MonitorConfig::GetZoomIndicator() { return m_zoomIndicator; }
void MonitorConfig::SetStatusIndicator(int shown) { m_statusIndicator = shown; }
int MonitorConfig::GetStatusIndicator() { return m_statusIndicator; }
void MonitorConfig::SetAudioEnable(int enabled) { m_audioEnable = enabled; }
int MonitorConfig::GetAudioEnable() { return m_audioEnable; }

void MonitorConfig::AddResolution(std::string resolution) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_resolutions.push_back(std::move(resolution)); });
}

std::string MonitorConfig::GetResolution(unsigned int index) {
  if (index >= m_resolutions.size())
    RkThrowInvalidArg("index", "MonitorConfig::GetResolution", __LINE__, kSrc);
  return RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { return std::string(m_resolutions[index]); });
}

unsigned int MonitorConfig::GetNumberOfResolutions() {
  return static_cast<unsigned int>(m_resolutions.size());
}

void MonitorConfig::AddLayout(MONITOR_CONFIGURATION::LAYOUT layout) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_layouts.push_back(layout); });
}

MONITOR_CONFIGURATION::LAYOUT MonitorConfig::GetLayout(unsigned int index) {
  if (index >= m_layouts.size()) RkThrowInvalidArg("index", "MonitorConfig::GetLayout", __LINE__, kSrc);
  return m_layouts[index];
}

unsigned int MonitorConfig::GetNumberOfLayouts() { return static_cast<unsigned int>(m_layouts.size()); }

void MonitorConfig::Clear() {
  m_displayType = MONITOR_CONFIGURATION::DISPLAY_TYPE_DEFAULT;
  m_borderColor = 0xFFFFFFu;
  m_activeBorderColor = 0x00FF00u;
  m_textColor = 0xFFFFFFu;
  m_textBackgroundColor = 0x50000000u;
  m_alertTextColor = 0xFF0000u;
  m_alertTextBackgroundColor = 0xFFFFFFu;
  m_alertTextBlinkFrequency = 8;
  m_timeDisplayMode = MONITOR_CONFIGURATION::TIME_DISPLAY_MODE_DEFAULT;
  m_zoomIndicator = 0;
  m_statusIndicator = 0;
  m_audioEnable = 0;
  m_layouts.clear();
  m_resolutions.clear();
}

int MonitorConfig::ToStr(const char* root, std::string& out) { return TYPES_XML::ToStr(root, *this, out); }

RK_BOOL MonitorConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL MonitorConfig::FromXML(XMLElement& element) {
  try {
    Clear();
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

XMLElement& operator<<(XMLElement& element, MonitorConfig& config) {
  using TYPES_XML::Append;
  using TYPES_XML::Signed;
  Append(element, "displayType", Signed(config.m_displayType));
  Append(element, "borderColor", std::to_string(config.m_borderColor));
  Append(element, "activeBorderColor", std::to_string(config.m_activeBorderColor));
  Append(element, "textColor", std::to_string(config.m_textColor));
  Append(element, "textBackgroundColor", std::to_string(config.m_textBackgroundColor));
  Append(element, "alertTextColor", std::to_string(config.m_alertTextColor));
  Append(element, "alertTextBackgroundColor", std::to_string(config.m_alertTextBackgroundColor));
  Append(element, "alertTextBlinkFrequency", std::to_string(config.m_alertTextBlinkFrequency));
  Append(element, "timeDisplayMode", Signed(config.m_timeDisplayMode));
  Append(element, "zoomIndicator", Signed(config.m_zoomIndicator));
  Append(element, "statusIndicator", Signed(config.m_statusIndicator));
  Append(element, "audioEnable", Signed(config.m_audioEnable));
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement layouts;
  layouts.Create(doc, "layouts", nullptr);
  for (MONITOR_CONFIGURATION::LAYOUT layout : config.m_layouts) Append(layouts, "layout", Signed(layout));
  element.AppendElement(layouts);
  XMLElement resolutions;
  resolutions.Create(doc, "resolutions", nullptr);
  for (const std::string& resolution : config.m_resolutions) Append(resolutions, "resolution", resolution);
  element.AppendElement(resolutions);
  return element;
}

XMLElement& operator>>(XMLElement& element, MonitorConfig& config) {
  XMLElement found;
  if (TYPES_XML::Lookup(element, "displayType", found))
    config.m_displayType = static_cast<MONITOR_CONFIGURATION::DISPLAY_TYPE>(TYPES_XML::Int32(found));
  const struct {
    const char* name;
    unsigned int MonitorConfig::*field;
  } kColours[] = {
      {"borderColor", &MonitorConfig::m_borderColor},
      {"activeBorderColor", &MonitorConfig::m_activeBorderColor},
      {"textColor", &MonitorConfig::m_textColor},
      {"textBackgroundColor", &MonitorConfig::m_textBackgroundColor},
      {"alertTextColor", &MonitorConfig::m_alertTextColor},
      {"alertTextBackgroundColor", &MonitorConfig::m_alertTextBackgroundColor},
      {"alertTextBlinkFrequency", &MonitorConfig::m_alertTextBlinkFrequency},
  };
  for (const auto& colour : kColours)
    if (TYPES_XML::Lookup(element, colour.name, found)) config.*colour.field = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "timeDisplayMode", found))
    config.m_timeDisplayMode = static_cast<MONITOR_CONFIGURATION::TIME_DISPLAY_MODE>(TYPES_XML::Int32(found));
  if (TYPES_XML::Lookup(element, "zoomIndicator", found)) config.m_zoomIndicator = TYPES_XML::Flag(found);
  if (TYPES_XML::Lookup(element, "statusIndicator", found)) config.m_statusIndicator = TYPES_XML::Flag(found);
  if (TYPES_XML::Lookup(element, "audioEnable", found)) config.m_audioEnable = TYPES_XML::Flag(found);
  // Entries count only inside the first list element; they are appended
  // through the object's own operations.
  XMLElement list;
  if (TYPES_XML::Lookup(element, "layouts", list))
    for (XMLElement& layout : TYPES_XML::SubtreeElements(list, "layout"))
      config.AddLayout(static_cast<MONITOR_CONFIGURATION::LAYOUT>(TYPES_XML::Int32(layout)));
  if (TYPES_XML::Lookup(element, "resolutions", list))
    for (XMLElement& resolution : TYPES_XML::SubtreeElements(list, "resolution"))
      config.AddResolution(resolution.GetElementValue());
  return element;
}
