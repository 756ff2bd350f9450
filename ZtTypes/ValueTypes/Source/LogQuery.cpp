// LogQuery.cpp: the system-log filter and its XML form.
#include "System/LogQuery.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/LogQuery";

std::string ItemOf(StringList& list, unsigned int i) {
  return RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { return list.GetItem(i); });
}

int CountOf(StringList& list) { return list.GetLength(); }

int Empty(StringList& list) {
  list.Clear();
  return 1;
}

void ReadList(XMLElement& element, const char* name, StringList& list) {
  XMLElement found;
  if (TYPES_XML::Lookup(element, name, found)) found >> list;
}

}  // namespace

LogQuery::LogQuery()
    : m_users("userName"), m_devices("deviceUDN"), m_deviceTypes("deviceURN"), m_serviceTypes("serviceURN") {}

LogQuery::~LogQuery() {}

E_RESULT LogQuery::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void LogQuery::Clear() {
  m_logId.clear();
  m_startTime.clear();
  m_endTime.clear();
  m_users.Clear();
  m_devices.Clear();
  m_deviceTypes.Clear();
  m_serviceTypes.Clear();
}

void LogQuery::SetLogId(const char* id) {
  SCHED_XML::SetText(m_logId, id, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}

std::string LogQuery::GetLogId() const { return m_logId; }

void LogQuery::SetTimeRange(const char* start, const char* end) {
  try {
    if (start == nullptr || end == nullptr) throw 0;
    m_startTime = start;
    m_endTime = end;
  } catch (...) {
    m_startTime.clear();
    m_endTime.clear();
    RkThrowUnexpected(__LINE__, kSrc);
  }
}

std::string LogQuery::GetStartTime() const { return m_startTime; }
std::string LogQuery::GetEndTime() const { return m_endTime; }

void LogQuery::AddUser(const char* user) {
  SCHED_XML::AddText(m_users, user, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}
std::string LogQuery::GetUser(unsigned int i) { return ItemOf(m_users, i); }
int LogQuery::NumberOfUsers() { return CountOf(m_users); }
int LogQuery::ClearUsers() { return Empty(m_users); }

void LogQuery::AddDevice(const char* udn) {
  SCHED_XML::AddText(m_devices, udn, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}
std::string LogQuery::GetDevice(unsigned int i) { return ItemOf(m_devices, i); }
int LogQuery::NumberOfDevices() { return CountOf(m_devices); }
int LogQuery::ClearDevices() { return Empty(m_devices); }

void LogQuery::AddDeviceType(const char* urn) {
  SCHED_XML::AddText(m_deviceTypes, urn, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}
std::string LogQuery::GetDeviceType(unsigned int i) { return ItemOf(m_deviceTypes, i); }
int LogQuery::NumberOfDeviceTypes() { return CountOf(m_deviceTypes); }
int LogQuery::ClearDeviceTypes() { return Empty(m_deviceTypes); }

void LogQuery::AddServiceType(const char* urn) {
  SCHED_XML::AddText(m_serviceTypes, urn, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}
std::string LogQuery::GetServiceType(unsigned int i) { return ItemOf(m_serviceTypes, i); }
int LogQuery::NumberOfServiceTypes() { return CountOf(m_serviceTypes); }
int LogQuery::ClearServiceTypes() { return Empty(m_serviceTypes); }

int LogQuery::ToStr(const char* rootName, std::string& out) { return TYPES_XML::ToStr(rootName, *this, out); }

int LogQuery::FromStr(const char* rootName, std::string text) {
  return SCHED_XML::ReadFirst(text, rootName, *this);
}

RK_BOOL LogQuery::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL LogQuery::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, LogQuery& query) {
  if (!query.m_logId.empty()) TYPES_XML::Append(element, "logID", query.m_logId);
  if (!query.m_startTime.empty() && !query.m_endTime.empty()) {
    TYPES_XML::Append(element, "startTime", query.m_startTime);
    TYPES_XML::Append(element, "endTime", query.m_endTime);
  }
  SCHED_XML::AppendStrings(element, "users", query.m_users);
  SCHED_XML::AppendStrings(element, "devices", query.m_devices);
  SCHED_XML::AppendStrings(element, "deviceTypes", query.m_deviceTypes);
  SCHED_XML::AppendStrings(element, "serviceTypes", query.m_serviceTypes);
  return element;
}

XMLElement& operator>>(XMLElement& element, LogQuery& query) {
  query.Clear();
  XMLElement found;
  if (TYPES_XML::Lookup(element, "logID", found)) query.SetLogId(found.GetElementValue().c_str());
  XMLElement start, end;
  if (TYPES_XML::Lookup(element, "startTime", start) && TYPES_XML::Lookup(element, "endTime", end))
    query.SetTimeRange(start.GetElementValue().c_str(), end.GetElementValue().c_str());
  ReadList(element, "users", query.m_users);
  ReadList(element, "devices", query.m_devices);
  ReadList(element, "deviceTypes", query.m_deviceTypes);
  ReadList(element, "serviceTypes", query.m_serviceTypes);
  return element;
}
