// EventReportingConfig.cpp: a device's event reporting settings and their XML form.
#include "System/EventReportingConfig.h"

#include "EventReportingXml.h"
#include "System/ZtQueryInterface.h"

namespace ERX = EVENT_REPORTING_XML;

EventReportingConfig::EventReportingConfig()
    : m_eventQSize(1024), m_searchTimeout(5), m_maxPollInterval(10) {}

EventReportingConfig::~EventReportingConfig() {}

E_RESULT EventReportingConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void EventReportingConfig::Clear() {
  m_eventQSize = 1024;
  m_searchTimeout = 5;
  m_maxPollInterval = 10;
  m_preferedRouter.clear();
  m_ignoredRouter.clear();
}

void EventReportingConfig::Clone(const EventReportingConfig& other) {
  if (this == &other) return;
  m_eventQSize = other.m_eventQSize;
  m_searchTimeout = other.m_searchTimeout;
  m_maxPollInterval = other.m_maxPollInterval;
  m_preferedRouter = other.m_preferedRouter;
  m_ignoredRouter = other.m_ignoredRouter;
}

unsigned int EventReportingConfig::GetEventQSize() { return m_eventQSize; }
void EventReportingConfig::SetEventQSize(unsigned int size) { m_eventQSize = size != 0 ? size : 1024; }
unsigned int EventReportingConfig::GetSearchTimeout() { return m_searchTimeout; }
void EventReportingConfig::SetSearchTimeout(unsigned int timeout) {
  m_searchTimeout = timeout != 0 ? timeout : 5;
}
unsigned int EventReportingConfig::GetMaxPollInterval() { return m_maxPollInterval; }
void EventReportingConfig::SetMaxPollInterval(unsigned int interval) { m_maxPollInterval = interval; }
std::string EventReportingConfig::GetPreferedEventRouter() { return m_preferedRouter; }

void EventReportingConfig::SetPreferedEventRouter(const char* router) {
  m_preferedRouter = router != nullptr ? router : "";
}

std::string EventReportingConfig::GetIgnoredEventRouter() { return m_ignoredRouter; }

void EventReportingConfig::SetIgnoredEventRouter(const char* router) {
  m_ignoredRouter = router != nullptr ? router : "";
}

int EventReportingConfig::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

int EventReportingConfig::FromStr(const char* rootName, std::string& text) {
  return ERX::FromStr(rootName, text, *this);
}

RK_BOOL EventReportingConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL EventReportingConfig::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, EventReportingConfig& config) {
  TYPES_XML::Append(element, "eventQSize", std::to_string(config.m_eventQSize));
  TYPES_XML::Append(element, "searchTimeout", std::to_string(config.m_searchTimeout));
  TYPES_XML::Append(element, "maxPollInterval", std::to_string(config.m_maxPollInterval));
  TYPES_XML::Append(element, "preferedEventRouter", config.m_preferedRouter);
  TYPES_XML::Append(element, "ignoredEventRouter", config.m_ignoredRouter);
  return element;
}

XMLElement& operator>>(XMLElement& element, EventReportingConfig& config) {
  config.Clear();
  // Stored as read: a 0 from a document stays 0, unlike through the setters.
  std::string text;
  if (ERX::ElementText(element, "eventQSize", text)) config.m_eventQSize = ERX::Unsigned(text);
  if (ERX::ElementText(element, "searchTimeout", text)) config.m_searchTimeout = ERX::Unsigned(text);
  if (ERX::ElementText(element, "maxPollInterval", text)) config.m_maxPollInterval = ERX::Unsigned(text);
  if (ERX::ElementText(element, "preferedEventRouter", text)) config.m_preferedRouter = ERX::Text(text);
  if (ERX::ElementText(element, "ignoredEventRouter", text)) config.m_ignoredRouter = ERX::Text(text);
  return element;
}
