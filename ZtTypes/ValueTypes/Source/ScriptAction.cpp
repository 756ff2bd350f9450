// ScriptAction.cpp: a script action with its arguments and its XML form.
#include "System/ScriptAction.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {
const char* const kSrc = "Source/ScriptAction";
const char* const kRoot = "action";
}  // namespace

ScriptAction::ScriptAction() : m_id(0) { m_arguments.SetItemTag("argument"); }

ScriptAction::~ScriptAction() {}

E_RESULT ScriptAction::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void ScriptAction::SetId(int id) { m_id = id; }
int ScriptAction::GetId() const { return m_id; }

void ScriptAction::SetName(std::string name) {
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] { m_name.swap(name); });
}

std::string ScriptAction::GetName() const { return m_name; }

void ScriptAction::AddArgument(const char* name, int id, const char* value) {
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] {
    CZtAutoRef<ScriptArgument> argument(new ScriptArgument(), 0);
    argument->SetName(name);
    argument->SetId(id);
    if (value != nullptr) argument->SetValue(value);
    AddArgument(argument.Raw());
  });
}

void ScriptAction::AddArgument(ScriptArgument* argument) {
  if (argument == nullptr) RkThrowNullArg("argument", "ScriptAction::AddArgument", __LINE__, kSrc);
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] {
    if (!isArgumentPresent(*argument, nullptr)) m_arguments.Push(argument);
  });
}

void ScriptAction::ClearArguments() {
  try {
    m_arguments.Clear();
  } catch (...) {
  }
}

bool ScriptAction::isArgumentPresent(ScriptArgument& argument, int* index) {
  const std::string name = argument.GetName();
  const std::string value = argument.GetValue();
  const int id = argument.GetId();
  for (int i = 0; i < m_arguments.Size(); ++i) {
    CZtAutoRef<ScriptArgument> held(m_arguments[i], 0);
    if (held->GetName() == name && held->GetValue() == value && held->GetId() == id) {
      if (index != nullptr) *index = i;
      return true;
    }
  }
  return false;
}

int ScriptAction::GetNumberOfArguments() const { return m_arguments.Size(); }

ScriptArgument* ScriptAction::GetArgument(int index) const {
  if (index < 0 || index >= m_arguments.Size())
    RkThrowInvalidArg("index", "ScriptAction::GetArgument", __LINE__, kSrc);
  return m_arguments[index];
}

int ScriptAction::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL ScriptAction::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ScriptAction::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

void ScriptAction::Clear() {
  try {
    m_name.clear();
    m_id = 0;
    m_arguments.Clear();
  } catch (...) {
  }
}

XMLElement& operator<<(XMLElement& element, ScriptAction& action) {
  TYPES_XML::Append(element, "name", action.m_name);
  TYPES_XML::Append(element, "id", std::to_string(action.m_id));
  SCHED_XML::AppendItems(element, "arguments", action.m_arguments, kSrc, __LINE__);
  return element;
}

XMLElement& operator>>(XMLElement& element, ScriptAction& action) {
  action.Clear();
  XMLElement found;
  if (SCHED_XML::FindOwn(element, "name", found)) action.SetName(found.GetElementValue());
  if (SCHED_XML::FindOwn(element, "id", found)) action.SetId(TYPES_XML::Int32(found));
  if (TYPES_XML::FindFirst(element, "arguments", found)) {
    // An argument that can't be read ends the list quietly; those read stay.
    try {
      action.m_arguments << found;
    } catch (...) {
    }
  }
  return element;
}

std::string& operator<<(std::string& text, ScriptAction& action) {
  TYPES_XML::ElementText(kRoot, action, text);
  return text;
}

std::string& operator>>(std::string& text, ScriptAction& action) {
  SCHED_XML::ReadText(
      text, kRoot, [&](XMLElement& element) { element >> action; }, [&] { action.Clear(); });
  return text;
}
