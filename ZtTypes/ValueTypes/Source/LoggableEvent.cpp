// LoggableEvent.cpp: an event for the system log and its XML form.
#include "System/LoggableEvent.h"

#include "ScheduleTypesXml.h"
#include "System/DateTime.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {
const char* const kSrc = "Source/LoggableEvent";
}  // namespace

LoggableEvent::LoggableEvent() : m_category(0), m_eventTime(nullptr) { m_parameters.SetItemTag("param"); }

LoggableEvent::~LoggableEvent() {
  if (m_eventTime != nullptr) m_eventTime->Release(-1);
}

E_RESULT LoggableEvent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void LoggableEvent::Clear() {
  m_deviceUdn.clear();
  m_deviceUrn.clear();
  m_serviceUrn.clear();
  m_logId.clear();
  m_category = 0;
  if (m_eventTime != nullptr) m_eventTime->Release(-1);
  m_eventTime = nullptr;
  m_parameters.Clear();
}

void LoggableEvent::SetDeviceUDN(const char* udn) {
  if (udn == nullptr) RkThrowInvalidArg("device_udn", "LoggableEvent::SetDeviceUDN", __LINE__, kSrc);
  m_deviceUdn = udn;
}

std::string LoggableEvent::GetDeviceUDN() const { return m_deviceUdn; }

void LoggableEvent::SetDeviceURN(const char* urn) {
  if (urn == nullptr) RkThrowInvalidArg("device_urn", "LoggableEvent::SetDeviceURN", __LINE__, kSrc);
  m_deviceUrn = urn;
}

std::string LoggableEvent::GetDeviceURN() const { return m_deviceUrn; }

void LoggableEvent::SetServiceURN(const char* urn) {
  if (urn == nullptr) RkThrowInvalidArg("service_urn", "LoggableEvent::SetServiceURN", __LINE__, kSrc);
  m_serviceUrn = urn;
}

std::string LoggableEvent::GetServiceURN() const { return m_serviceUrn; }
RK_INT32 LoggableEvent::GetEventCategory() const { return m_category; }
void LoggableEvent::SetEventCategory(RK_INT32 category) { m_category = category; }

void LoggableEvent::SetLogId(const char* id) {
  if (id == nullptr) RkThrowInvalidArg("log_id", "LoggableEvent::SetLogId", __LINE__, kSrc);
  m_logId = id;
}

std::string LoggableEvent::GetLogId() const { return m_logId; }

void LoggableEvent::SetEventTime(std::string text) {
  SetEventTime();
  m_eventTime->SetValueFromUTCString(text);
}

void LoggableEvent::SetEventTime() {
  if (m_eventTime != nullptr) m_eventTime->Release(-1);
  m_eventTime = nullptr;
  m_eventTime = new ZENTORR::DateTime();
}

void LoggableEvent::GetEventTime(std::string& out) {
  if (m_eventTime != nullptr) out = m_eventTime->GetValueAsUTCString();
}

int LoggableEvent::GetNumberOfParameters() const { return m_parameters.Size(); }

void LoggableEvent::AddParameter(LoggableParameter* parameter) {
  if (parameter == nullptr) RkThrowNullArg("parameter", "LoggableEvent::AddParameter", __LINE__, kSrc);
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] {
    if (isParameterPresent(*parameter) == 0) m_parameters.Push(parameter);
  });
}

LoggableParameter* LoggableEvent::GetParameter(int i) {
  if (i < 0 || i >= m_parameters.Size())
    RkThrowInvalidArg("i", "LoggableEvent::GetParameter", __LINE__, kSrc);
  return m_parameters[i];
}

int LoggableEvent::isParameterPresent(const LoggableParameter& parameter) {
  for (int i = 0; i < m_parameters.Size(); ++i) {
    CZtAutoRef<LoggableParameter> held(m_parameters[i], 0);
    if (held->GetName() == parameter.GetName() && held->GetValue() == parameter.GetValue() &&
        held->GetType() == parameter.GetType())
      return 1;
  }
  return 0;
}

void LoggableEvent::ClearParameters() { m_parameters.Clear(); }

int LoggableEvent::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

int LoggableEvent::FromStr(const char* rootName, std::string text) {
  try {
    int found = 0;
    SCHED_XML::ReadText(
        text, rootName,
        [&](XMLElement& element) {
          found = 1;
          element >> *this;
        },
        [] {});
    return found;
  } catch (...) {
    return 0;
  }
}

RK_BOOL LoggableEvent::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL LoggableEvent::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, LoggableEvent& event) {
  TYPES_XML::Append(element, "deviceUdn", event.m_deviceUdn);
  TYPES_XML::Append(element, "deviceUrn", event.m_deviceUrn);
  TYPES_XML::Append(element, "serviceUrn", event.m_serviceUrn);
  TYPES_XML::Append(element, "logId", event.m_logId);
  TYPES_XML::Append(element, "categoryId", std::to_string(event.m_category));
  if (event.m_eventTime != nullptr)
    TYPES_XML::Append(element, "eventTime", event.m_eventTime->GetValueAsUTCString());
  SCHED_XML::AppendItems(element, "parameters", event.m_parameters, kSrc, __LINE__);
  return element;
}

XMLElement& operator>>(XMLElement& element, LoggableEvent& event) {
  event.Clear();
  XMLElement found;
  if (TYPES_XML::Lookup(element, "deviceUdn", found)) event.SetDeviceUDN(found.GetElementValue().c_str());
  if (TYPES_XML::Lookup(element, "deviceUrn", found)) event.SetDeviceURN(found.GetElementValue().c_str());
  if (TYPES_XML::Lookup(element, "serviceUrn", found)) event.SetServiceURN(found.GetElementValue().c_str());
  if (TYPES_XML::Lookup(element, "logId", found)) event.SetLogId(found.GetElementValue().c_str());
  if (TYPES_XML::Lookup(element, "categoryId", found)) event.m_category = TYPES_XML::Int32(found);
  if (TYPES_XML::Lookup(element, "eventTime", found)) event.SetEventTime(found.GetElementValue());
  if (TYPES_XML::Lookup(element, "parameters", found)) {
    // A parameter that can't be read ends the list quietly; those read stay.
    try {
      event.m_parameters << found;
    } catch (...) {
    }
  }
  return element;
}
