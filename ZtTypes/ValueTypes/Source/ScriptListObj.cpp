// ScriptListObj.cpp: a script's summary and its XML form.
#include "System/ScriptListObj.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

#include <algorithm>

namespace {
const char* const kSrc = "Source/ScriptListObj";
const char* const kRoot = "script";
}  // namespace

ScriptListObj::ScriptListObj() : m_id(0), m_owner(0) {}

ScriptListObj::~ScriptListObj() {}

E_RESULT ScriptListObj::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void ScriptListObj::SetName(const char* name) {
  SCHED_XML::SetText(m_name, name, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}

std::string ScriptListObj::GetName() const { return m_name; }

void ScriptListObj::SetDescription(const char* description) {
  SCHED_XML::SetText(m_description, description, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}

std::string ScriptListObj::GetDescription() const { return m_description; }
void ScriptListObj::SetScriptId(int id) { m_id = id; }
int ScriptListObj::GetScriptId() const { return m_id; }
void ScriptListObj::SetOwner(int owner) { m_owner = owner; }
int ScriptListObj::GetOwner() const { return m_owner; }

void ScriptListObj::AddPid(int pid) {
  try {
    if (std::find(m_pids.begin(), m_pids.end(), pid) == m_pids.end()) m_pids.push_back(pid);
  } catch (...) {
  }
}

void ScriptListObj::DeletePid(int pid) {
  const auto at = std::find(m_pids.begin(), m_pids.end(), pid);
  if (at != m_pids.end()) m_pids.erase(at);
}

int ScriptListObj::GetNumberOfPids() const { return static_cast<int>(m_pids.size()); }

int ScriptListObj::GetPid(int index) const {
  if (index < 0 || index >= GetNumberOfPids())
    RkThrowInvalidArg("index", "ScriptListObj::GetPid", __LINE__, kSrc);
  return m_pids[static_cast<std::size_t>(index)];
}

int ScriptListObj::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL ScriptListObj::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ScriptListObj::FromXML(XMLElement& element) {
  Clear();
  return TYPES_XML::Read(element, *this);
}

void ScriptListObj::Clear() {
  m_name.clear();
  m_description.clear();
  m_id = 0;
  m_owner = 0;
  m_pids.clear();
}

XMLElement& operator<<(XMLElement& element, ScriptListObj& script) {
  TYPES_XML::Append(element, "name", script.m_name);
  TYPES_XML::Append(element, "description", script.m_description);
  TYPES_XML::Append(element, "id", std::to_string(script.m_id));
  TYPES_XML::Append(element, "owner", std::to_string(script.m_owner));
  if (!script.m_pids.empty()) {
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement pids;
    pids.Create(doc, "pids", nullptr);
    for (int pid : script.m_pids) TYPES_XML::Append(pids, "pid", std::to_string(pid));
    element.AppendElement(pids);
  }
  return element;
}

XMLElement& operator>>(XMLElement& element, ScriptListObj& script) {
  XMLElement found;
  auto find = [&](const char* name) { return TYPES_XML::FindFirst(element, name, found); };
  if (find("name")) script.SetName(found.GetElementValue().c_str());
  if (find("description")) script.SetDescription(found.GetElementValue().c_str());
  if (find("id")) script.m_id = TYPES_XML::Int32(found);
  if (find("owner")) script.m_owner = TYPES_XML::Int32(found);
  XMLObjectList pids;
  if (element.GetElementsByName("pid", pids) != 0) {
    for (unsigned i = 0; i < pids.GetLength(); ++i) {
      XMLElement pid;
      if (pids.GetItem(i, pid) != 0) script.m_pids.push_back(TYPES_XML::Int32(pid));
    }
  }
  return element;
}

std::string& operator<<(std::string& text, ScriptListObj& script) {
  TYPES_XML::ElementText(kRoot, script, text);
  return text;
}

std::string& operator>>(std::string& text, ScriptListObj& script) {
  SCHED_XML::ReadText(
      text, kRoot, [&](XMLElement& element) { element >> script; }, [] {});
  return text;
}
