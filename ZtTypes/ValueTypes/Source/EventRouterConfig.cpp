// EventRouterConfig.cpp: an event router's tier level and its XML form.
#include "System/EventRouterConfig.h"

#include "EventReportingXml.h"
#include "System/ZtQueryInterface.h"

namespace ERX = EVENT_REPORTING_XML;

EventRouterConfig::EventRouterConfig() : m_tierLevel(0) {}

EventRouterConfig::~EventRouterConfig() {}

E_RESULT EventRouterConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void EventRouterConfig::Clear() { m_tierLevel = 0; }
void EventRouterConfig::Clone(EventRouterConfig& other) { other.m_tierLevel = m_tierLevel; }
void EventRouterConfig::SetTierLevel(int level) { m_tierLevel = level; }
int EventRouterConfig::GetTierLevel() { return m_tierLevel; }

int EventRouterConfig::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

int EventRouterConfig::FromStr(const char* rootName, std::string& text) {
  return ERX::FromStr(rootName, text, *this);
}

RK_BOOL EventRouterConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL EventRouterConfig::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, EventRouterConfig& config) {
  TYPES_XML::Append(element, "tierLevel", TYPES_XML::Signed(config.m_tierLevel));
  return element;
}

XMLElement& operator>>(XMLElement& element, EventRouterConfig& config) {
  config.Clear();
  std::string text;
  if (ERX::ElementText(element, "tierLevel", text)) config.m_tierLevel = ERX::Signed(text);
  return element;
}
