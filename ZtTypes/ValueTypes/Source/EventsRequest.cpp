// EventsRequest.cpp: the poll request of the event-logging service and its XML form.
#include "System/EventsRequest.h"

#include "EventReportingXml.h"
#include "System/ZtQueryInterface.h"

namespace ERX = EVENT_REPORTING_XML;

namespace {

void AddAttribute(XMLElement& element, const char* name, const std::string& value) {
  XMLAttribute attribute;
  attribute.Create(element, name, value.c_str());
  element.AddAttribute(attribute);
}

}  // namespace

EventsRequest::EventsRequest()
    : m_numEvents(0), m_seqNum(0), m_transNum(0), m_priority(0), m_pollInterval(0), m_timerId(0) {}

EventsRequest::~EventsRequest() {}

E_RESULT EventsRequest::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void EventsRequest::Clear() {
  m_numEvents = 0;
  m_seqNum = 0;
  m_transNum = 0;
  m_priority = 0;
  m_pollInterval = 0;
  m_timerId = 0;
  m_sourceUdn.clear();
}

void EventsRequest::Clone(const EventsRequest& other) {
  if (this == &other) return;
  m_numEvents = other.m_numEvents;
  m_seqNum = other.m_seqNum;
  m_transNum = other.m_transNum;
  m_priority = other.m_priority;
  m_pollInterval = other.m_pollInterval;
  m_timerId = other.m_timerId;
  m_sourceUdn = other.m_sourceUdn;
}

void EventsRequest::SetNumberOfEvents(int count) { m_numEvents = count; }
int EventsRequest::GetNumberOfEvents() { return m_numEvents; }
void EventsRequest::SetSequenceNumber(unsigned int sequence) { m_seqNum = sequence; }
unsigned int EventsRequest::GetSequenceNumber() { return m_seqNum; }
void EventsRequest::SetTransactionNumber(unsigned int transaction) { m_transNum = transaction; }
unsigned int EventsRequest::GetTransactionNumber() { return m_transNum; }
void EventsRequest::SetEventPriority(unsigned int priority) { m_priority = priority; }
unsigned int EventsRequest::GetEventPriority() { return m_priority; }
void EventsRequest::SetPollInterval(unsigned int interval) { m_pollInterval = interval; }
unsigned int EventsRequest::GetPollInterval() { return m_pollInterval; }
void EventsRequest::SetTimerId(unsigned int id) { m_timerId = id; }
unsigned int EventsRequest::GetTimerId() { return m_timerId; }
void EventsRequest::SetEventsSourceUdn(const char* udn) { m_sourceUdn = udn != nullptr ? udn : ""; }
std::string EventsRequest::GetEventsSourceUdn() { return m_sourceUdn; }
void EventsRequest::SetDestinationRouterUdn(const char* udn) { m_destinationUdn = udn != nullptr ? udn : ""; }
std::string EventsRequest::GetDestinationRouterUdn() { return m_destinationUdn; }
void EventsRequest::SetDestinationRouterUrl(const char* url) { m_destinationUrl = url != nullptr ? url : ""; }
std::string EventsRequest::GetDestinationRouterUrl() { return m_destinationUrl; }

int EventsRequest::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

int EventsRequest::FromStr(const char* rootName, std::string& text) {
  return ERX::FromStr(rootName, text, *this);
}

RK_BOOL EventsRequest::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL EventsRequest::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, EventsRequest& request) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement params;
  params.Create(doc, "requestParams", nullptr);
  AddAttribute(params, "numEvents", TYPES_XML::Signed(request.m_numEvents));
  AddAttribute(params, "seqNum", std::to_string(request.m_seqNum));
  AddAttribute(params, "transNum", std::to_string(request.m_transNum));
  AddAttribute(params, "eventPriority", std::to_string(request.m_priority));
  AddAttribute(params, "pollFreq", std::to_string(request.m_pollInterval));
  AddAttribute(params, "timerId", std::to_string(request.m_timerId));
  element.AppendElement(params);
  XMLElement destination;
  destination.Create(doc, "destination", nullptr);
  AddAttribute(destination, "udn", request.m_destinationUdn);
  AddAttribute(destination, "url", request.m_destinationUrl);
  element.AppendElement(destination);
  XMLElement source;
  source.Create(doc, "source", nullptr);
  AddAttribute(source, "udn", request.m_sourceUdn);
  element.AppendElement(source);
  return element;
}

XMLElement& operator>>(XMLElement& element, EventsRequest& request) {
  request.Clear();
  XMLElement found;
  std::string text;
  if (TYPES_XML::Lookup(element, "requestParams", found)) {
    if (ERX::AttributeText(found, "numEvents", text)) request.m_numEvents = ERX::Signed(text);
    if (ERX::AttributeText(found, "seqNum", text)) request.m_seqNum = ERX::Unsigned(text);
    if (ERX::AttributeText(found, "transNum", text)) request.m_transNum = ERX::Unsigned(text);
    if (ERX::AttributeText(found, "eventPriority", text)) request.m_priority = ERX::Unsigned(text);
    if (ERX::AttributeText(found, "pollFreq", text)) request.m_pollInterval = ERX::Unsigned(text);
    if (ERX::AttributeText(found, "timerId", text)) request.m_timerId = ERX::Unsigned(text);
  }
  if (TYPES_XML::Lookup(element, "destination", found)) {
    if (ERX::AttributeText(found, "udn", text)) request.m_destinationUdn = ERX::Text(text);
    if (ERX::AttributeText(found, "url", text)) request.m_destinationUrl = ERX::Text(text);
  }
  if (TYPES_XML::Lookup(element, "source", found) && ERX::AttributeText(found, "udn", text))
    request.m_sourceUdn = ERX::Text(text);
  return element;
}
