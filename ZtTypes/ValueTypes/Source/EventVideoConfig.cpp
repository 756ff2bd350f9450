// EventVideoConfig.cpp: event-triggered video settings and their XML form.
#include "System/EventVideoConfig.h"

#include "EventReportingXml.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

EventVideoConfig::EventVideoConfig()
    : m_lockTTL(0),
      m_eventKey(0),
      m_bufferSize(0),
      m_preEventPercent(0),
      m_holdInterval(0),
      m_trigger(new EventEntry()) {
  EventVideoConfig::Clear();
}

EventVideoConfig::~EventVideoConfig() { m_trigger->Release(-1); }

E_RESULT EventVideoConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void EventVideoConfig::SetLockTTL(unsigned int ttl) { m_lockTTL = ttl; }
unsigned int EventVideoConfig::GetLockTTL() { return m_lockTTL; }
void EventVideoConfig::SetEventKey(unsigned int key) { m_eventKey = key; }
unsigned int EventVideoConfig::GetEventKey() { return m_eventKey; }
void EventVideoConfig::SetBufferSize(unsigned int size) { m_bufferSize = size; }
unsigned int EventVideoConfig::GetBufferSize() { return m_bufferSize; }
void EventVideoConfig::SetPreEventPercent(unsigned int percent) { m_preEventPercent = percent; }
unsigned int EventVideoConfig::GetPreEventPercent() { return m_preEventPercent; }
void EventVideoConfig::SetHoldInterval(unsigned short interval) { m_holdInterval = interval; }
unsigned short EventVideoConfig::GetHoldInterval() { return m_holdInterval; }

void EventVideoConfig::SetEventEntry(EventEntry* entry) {
  // The trigger is never absent; the new reference comes first, so that
  // setting the held trigger keeps it alive.
  if (entry == nullptr) return;
  entry->AddRef(1);
  m_trigger->Release(-1);
  m_trigger = entry;
}

EventEntry* EventVideoConfig::GetEventEntry() {
  m_trigger->AddRef(1);
  return m_trigger;
}

void EventVideoConfig::Clear() {
  m_lockTTL = 0;
  m_eventKey = 0;
  m_bufferSize = 0;
  m_preEventPercent = 0;
  m_holdInterval = 0;
  m_trigger->Clear();
}

int EventVideoConfig::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

int EventVideoConfig::FromStr(const char* rootName, const std::string& text) {
  return EVENT_REPORTING_XML::FromStr(rootName, text, *this);
}

RK_BOOL EventVideoConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL EventVideoConfig::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, EventVideoConfig& config) {
  TYPES_XML::Append(element, "lockTTL", std::to_string(config.m_lockTTL));
  TYPES_XML::Append(element, "eventKey", std::to_string(config.m_eventKey));
  TYPES_XML::Append(element, "bufferSize", std::to_string(config.m_bufferSize));
  TYPES_XML::Append(element, "preEventPercent", std::to_string(config.m_preEventPercent));
  TYPES_XML::Append(element, "holdInterval", std::to_string(config.m_holdInterval));
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement trigger;
  trigger.Create(doc, "trigger", nullptr);
  config.m_trigger->ToXML(trigger);
  element.AppendElement(trigger);
  return element;
}

XMLElement& operator>>(XMLElement& element, EventVideoConfig& config) {
  XMLElement found;
  if (TYPES_XML::Lookup(element, "lockTTL", found)) config.SetLockTTL(TYPES_XML::Uint32(found));
  if (TYPES_XML::Lookup(element, "eventKey", found)) config.SetEventKey(TYPES_XML::Uint32(found));
  if (TYPES_XML::Lookup(element, "bufferSize", found)) config.SetBufferSize(TYPES_XML::Uint32(found));
  if (TYPES_XML::Lookup(element, "preEventPercent", found))
    config.SetPreEventPercent(TYPES_XML::Uint32(found));
  if (TYPES_XML::Lookup(element, "holdInterval", found))
    config.SetHoldInterval(static_cast<unsigned short>(TYPES_XML::Uint32(found) & 0xFFFFu));
  if (TYPES_XML::Lookup(element, "trigger", found)) config.m_trigger->FromXML(found);
  return element;
}
