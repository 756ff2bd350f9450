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

LoggableEvent::LoggableEvent()
    : m_category(0), m_eventTime(nullptr), m_priority(ePRIORITY_NORMAL), m_sequence(0) {
  m_parameters.SetItemTag("param");
}

LoggableEvent::LoggableEvent(const LoggableEvent& other)
    : Zentorr<DynamicRef<MultiLock>>(),
      IXMLSerializable(),
      m_category(0),
      m_eventTime(nullptr),
      m_priority(ePRIORITY_NORMAL),
      m_sequence(0) {
  m_parameters.SetItemTag("param");
  operator=(other);
}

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
  m_priority = ePRIORITY_NORMAL;
  m_sequence = 0;
}

void LoggableEvent::SetDeviceUDN(const char* udn) {
  if (udn == nullptr) RkThrowInvalidArg("device_udn", "LoggableEvent::SetDeviceUDN", __LINE__, kSrc);
  m_deviceUdn = udn;
}

void LoggableEvent::GetDeviceUDN(std::string& out) const { out = m_deviceUdn; }
std::string LoggableEvent::GetDeviceUDN() const { return m_deviceUdn; }

void LoggableEvent::SetDeviceURN(const char* urn) {
  if (urn == nullptr) RkThrowInvalidArg("device_urn", "LoggableEvent::SetDeviceURN", __LINE__, kSrc);
  m_deviceUrn = urn;
}

void LoggableEvent::GetDeviceURN(std::string& out) const { out = m_deviceUrn; }
std::string LoggableEvent::GetDeviceURN() const { return m_deviceUrn; }

void LoggableEvent::SetServiceURN(const char* urn) {
  if (urn == nullptr) RkThrowInvalidArg("service_urn", "LoggableEvent::SetServiceURN", __LINE__, kSrc);
  m_serviceUrn = urn;
}

void LoggableEvent::GetServiceURN(std::string& out) const { out = m_serviceUrn; }
std::string LoggableEvent::GetServiceURN() const { return m_serviceUrn; }

void LoggableEvent::GetEventCategory(int& major, int& minor, int& type, int& reason) const {
  const unsigned int value = static_cast<unsigned int>(m_category);
  // The major byte is signed: a top byte of 0x80 or more reads negative.
  const int top = static_cast<int>(value >> 24);
  major = top >= 0x80 ? top - 0x100 : top;
  minor = static_cast<int>((value >> 16) & 0xFFu);
  type = static_cast<int>((value >> 8) & 0xFFu);
  reason = static_cast<int>(value & 0xFFu);
}

RK_INT32 LoggableEvent::GetEventCategory() const { return m_category; }
void LoggableEvent::SetEventCategory(const SYSMAN::EVENT_CATEGORY& category) { m_category = category; }

int LoggableEvent::GetMajor() {
  int major = 0, minor = 0, type = 0, reason = 0;
  GetEventCategory(major, minor, type, reason);
  return major;
}

int LoggableEvent::GetMinor() {
  return static_cast<int>((static_cast<unsigned int>(m_category) >> 16) & 0xFFu);
}
int LoggableEvent::GetType() {
  return static_cast<int>((static_cast<unsigned int>(m_category) >> 8) & 0xFFu);
}
int LoggableEvent::GetReason() { return static_cast<int>(static_cast<unsigned int>(m_category) & 0xFFu); }

void LoggableEvent::CreateStateEvent(int online, const char* deviceUdn, const char* deviceUrn,
                                     const char* serviceUrn) {
  SetEventTime();
  const unsigned int reason = online != 0 ? 1u : 2u;
  unsigned int type = 0x16;
  if (serviceUrn == nullptr) {
    // The device type is compared exactly: another version is another type.
    const std::string urn = deviceUrn != nullptr ? deviceUrn : "";
    if (urn == "urn:schemas-upnp-org:device:Basic:1")
      type = 0x13;
    else if (urn == "urn:schemas-varno-com:device:Varno:1")
      type = 0x14;
    else
      type = 0x15;
  }
  m_category = static_cast<RK_INT32>(0x08010000u + 256u * type + reason);
  m_priority = online != 0 ? ePRIORITY_HIGH : ePRIORITY_LOW;
  m_deviceUdn = deviceUdn != nullptr ? deviceUdn : "";
  m_deviceUrn = deviceUrn != nullptr ? deviceUrn : "";
  m_serviceUrn = serviceUrn != nullptr ? serviceUrn : "";
}

int LoggableEvent::IsEvent(const SYSMAN::EVENT_CATEGORY& category) const {
  return m_category == category ? 1 : 0;
}

void LoggableEvent::SetLogId(const char* id) {
  if (id != nullptr) {
    m_logId = id;
    return;
  }
  CRkGuid fresh;
  const E_RESULT made = fresh.Generate();
  if (made < 0) RkThrowUnexpected(__LINE__, kSrc);
  m_logId = fresh.ToStr();
}

void LoggableEvent::GetLogId(std::string& out) const { out = m_logId; }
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

std::string LoggableEvent::GetEventTime() {
  if (m_eventTime == nullptr) RkThrowNullArg("m_pEventTime", "LoggableEvent::GetEventTime", __LINE__, kSrc);
  return m_eventTime->GetValueAsUTCString();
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

std::string LoggableEvent::GetParamsAsXmlStr() {
  std::string out;
  TYPES_XML::WriteElementText(
      "parameters",
      [&](XMLElement& element) {
        // What was written before a failing item is what the text holds.
        m_parameters >> element;
      },
      out);
  return out;
}

void LoggableEvent::SetParamsFromXmlStr(std::string text) {
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement root;
  if (doc.GetFirstElement(root) == 0)
    RkThrowInvalidArg("text", "LoggableEvent::SetParamsFromXmlStr", __LINE__, kSrc);
  m_parameters.Clear();
  // A parameter that can't be read ends the reading; those read stay.
  try {
    m_parameters << root;
  } catch (...) {
  }
}

int LoggableEvent::CompareType(const LoggableEvent& other) { return IsEvent(other.m_category); }

void LoggableEvent::SetPriority(ePRIORITY_LEVEL priority) { m_priority = priority; }
LoggableEvent::ePRIORITY_LEVEL LoggableEvent::GetPriority() {
  return static_cast<ePRIORITY_LEVEL>(m_priority);
}
void LoggableEvent::SetSequenceNumber(unsigned int sequence) { m_sequence = sequence; }

int LoggableEvent::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

int LoggableEvent::FromStr(const char* rootName, std::string text) {
  return SCHED_XML::ReadFirst(text, rootName, *this);
}

RK_BOOL LoggableEvent::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL LoggableEvent::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

unsigned int LoggableEvent::GetLength() {
  try {
    XMLDocument doc;
    doc.Create();
    XMLElement element;
    element.Create(doc, "LoggableEvent", nullptr);
    element << *this;
    return element.GetStrLen();
  } catch (const CRkException&) {
    return 0;
  }
}

bool LoggableEvent::operator<(const LoggableEvent& other) const {
  if (m_priority != other.m_priority) return m_priority < other.m_priority;
  return m_sequence > other.m_sequence;
}

LoggableEvent& LoggableEvent::operator=(const LoggableEvent& other) {
  if (this == &other) return *this;
  m_deviceUdn = other.m_deviceUdn;
  m_deviceUrn = other.m_deviceUrn;
  m_serviceUrn = other.m_serviceUrn;
  m_logId = other.m_logId;
  m_category = other.m_category;
  if (other.m_eventTime != nullptr) other.m_eventTime->AddRef(1);
  if (m_eventTime != nullptr) m_eventTime->Release(-1);
  m_eventTime = other.m_eventTime;
  m_parameters = other.m_parameters;
  m_priority = other.m_priority;
  m_sequence = other.m_sequence;
  return *this;
}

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
