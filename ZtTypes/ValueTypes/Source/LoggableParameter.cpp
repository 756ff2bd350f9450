// LoggableParameter.cpp: a loggable event's parameter and its XML form.
#include "System/LoggableParameter.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {
const char* const kSrc = "Source/LoggableParameter";
}  // namespace

LoggableParameter::LoggableParameter() : m_paramId(-1), m_type(LPARAM_TYPE_NONE) {}

LoggableParameter::LoggableParameter(int id, const char* name, const char* value, _LPARAM_TYPE type)
    : m_paramId(-1), m_type(LPARAM_TYPE_NONE) {
  Create(id, name, value, type);
}

LoggableParameter::~LoggableParameter() {}

LoggableParameter& LoggableParameter::operator=(const LoggableParameter& other) {
  if (this == &other) return *this;
  m_name = other.m_name;
  m_value = other.m_value;
  m_type = other.m_type;
  return *this;
}

void LoggableParameter::Create(int id, const char* name, const char* value, _LPARAM_TYPE type) {
  SetParamId(id);
  SetName(name);
  SetValue(value);
  SetType(type);
}

E_RESULT LoggableParameter::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void LoggableParameter::Clear() {
  m_paramId = -1;
  m_name.clear();
  m_value.clear();
  m_type = LPARAM_TYPE_NONE;
}

void LoggableParameter::SetParamId(int id) { m_paramId = id; }
int LoggableParameter::GetParamId() { return m_paramId; }

void LoggableParameter::SetName(const char* name) {
  if (name == nullptr) RkThrowInvalidArg("name", "LoggableParameter::SetName", __LINE__, kSrc);
  m_name = name;
}

std::string LoggableParameter::GetName() const { return m_name; }

void LoggableParameter::SetValue(const char* value) {
  if (value == nullptr) RkThrowInvalidArg("value", "LoggableParameter::SetValue", __LINE__, kSrc);
  m_value = value;
}

std::string LoggableParameter::GetValue() const { return m_value; }
void LoggableParameter::SetType(_LPARAM_TYPE type) { m_type = type; }
LoggableParameter::_LPARAM_TYPE LoggableParameter::GetType() const { return m_type; }

int LoggableParameter::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

int LoggableParameter::FromStr(const char* rootName, std::string& text) {
  return SCHED_XML::ReadFirst(text, rootName, *this);
}

RK_BOOL LoggableParameter::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL LoggableParameter::FromXML(XMLElement& element) {
  Clear();
  return TYPES_XML::Read(element, *this);
}

XMLElement& operator<<(XMLElement& element, LoggableParameter& parameter) {
  TYPES_XML::Append(element, "paramId", std::to_string(parameter.m_paramId));
  TYPES_XML::Append(element, "name", parameter.m_name);
  TYPES_XML::Append(element, "value", parameter.m_value);
  TYPES_XML::Append(element, "type", std::to_string(static_cast<int>(parameter.m_type)));
  return element;
}

XMLElement& operator>>(XMLElement& element, LoggableParameter& parameter) {
  XMLElement found;
  if (TYPES_XML::Lookup(element, "paramId", found))
    parameter.SetParamId(TYPES_XML::LenientNumber(found.GetElementValue().c_str()));
  if (TYPES_XML::Lookup(element, "name", found)) parameter.SetName(found.GetElementValue().c_str());
  if (TYPES_XML::Lookup(element, "value", found)) parameter.SetValue(found.GetElementValue().c_str());
  if (TYPES_XML::Lookup(element, "type", found))
    parameter.SetType(static_cast<LoggableParameter::_LPARAM_TYPE>(TYPES_XML::Int32(found)));
  return element;
}
