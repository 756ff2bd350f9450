// ScriptArgument.cpp: a script action's argument and its XML form.
#include "System/ScriptArgument.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {
const char* const kSrc = "Source/ScriptArgument";
const char* const kRoot = "argument";
}  // namespace

ScriptArgument::ScriptArgument() : m_id(0) {}

ScriptArgument::~ScriptArgument() {}

E_RESULT ScriptArgument::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void ScriptArgument::SetName(const char* name) {
  SCHED_XML::SetText(m_name, name, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}

std::string ScriptArgument::GetName() const { return m_name; }

void ScriptArgument::SetValue(const char* value) {
  SCHED_XML::SetText(m_value, value, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}

std::string ScriptArgument::GetValue() const { return m_value; }
void ScriptArgument::SetId(int id) { m_id = id; }
int ScriptArgument::GetId() const { return m_id; }

int ScriptArgument::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL ScriptArgument::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ScriptArgument::FromXML(XMLElement& element) {
  Clear();
  return TYPES_XML::Read(element, *this);
}

void ScriptArgument::Clear() {
  m_name.clear();
  m_value.clear();
  m_id = 0;
}

ScriptArgument& ScriptArgument::operator=(const ScriptArgument& other) {
  if (this == &other) return *this;
  m_name = other.m_name;
  m_value = other.m_value;
  m_id = other.m_id;
  return *this;
}

XMLElement& operator<<(XMLElement& element, ScriptArgument& argument) {
  TYPES_XML::Append(element, "name", argument.m_name);
  TYPES_XML::Append(element, "id", std::to_string(argument.m_id));
  TYPES_XML::Append(element, "value", argument.m_value);
  return element;
}

XMLElement& operator>>(XMLElement& element, ScriptArgument& argument) {
  XMLElement found;
  if (TYPES_XML::FindFirst(element, "name", found)) argument.SetName(found.GetElementValue().c_str());
  if (TYPES_XML::FindFirst(element, "id", found)) argument.SetId(TYPES_XML::Int32(found));
  if (TYPES_XML::FindFirst(element, "value", found)) argument.SetValue(found.GetElementValue().c_str());
  return element;
}

std::string& operator<<(std::string& text, ScriptArgument& argument) {
  TYPES_XML::ElementText(kRoot, argument, text);
  return text;
}

std::string& operator>>(std::string& text, ScriptArgument& argument) {
  SCHED_XML::ReadText(
      text, kRoot, [&](XMLElement& element) { element >> argument; }, [] {});
  return text;
}
