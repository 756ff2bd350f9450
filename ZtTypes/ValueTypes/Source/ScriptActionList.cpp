// ScriptActionList.cpp: a page of script actions, its paging state and its XML and file forms.
#include "System/ScriptActionList.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {
const char* const kSrc = "Source/ScriptActionList";
const char* const kRoot = "scriptActionList";
}  // namespace

ScriptActionList::ScriptActionList() { m_actions.SetItemTag("action"); }

ScriptActionList::~ScriptActionList() {}

E_RESULT ScriptActionList::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

int ScriptActionList::AddAction(ScriptAction* action) {
  try {
    m_actions.Push(action);
    return 1;
  } catch (...) {
    return -1;
  }
}

void ScriptActionList::DeleteAction(int id) {
  try {
    for (int i = 0; i < m_actions.Size(); ++i) {
      CZtAutoRef<ScriptAction> action(m_actions[i], 0);
      if (action->GetId() != id) continue;
      m_actions.Delete(i);
      action->Clear();
      return;
    }
  } catch (...) {
  }
}

int ScriptActionList::GetNumberOfActions() const { return m_actions.Size(); }

ScriptAction* ScriptActionList::GetAction(int index) const {
  if (index < 0 || index >= m_actions.Size())
    RkThrowInvalidArg("index", "ScriptActionList::GetAction", __LINE__, kSrc);
  return m_actions[index];
}

ScriptAction* ScriptActionList::GetActionById(int id) const {
  for (int i = 0; i < m_actions.Size(); ++i) {
    CZtAutoRef<ScriptAction> action(m_actions[i], 0);
    if (action->GetId() == id) {
      action->AddRef(1);
      return action.Raw();
    }
  }
  // The id is the parameter that names what was not found.
  const std::string text =
      SCHED_XML::GuardAs(ZT_RESULT::kStdException, kSrc, __LINE__, [&] { return std::to_string(id); });
  RkThrowInvalidArg(text.c_str(), "ScriptActionList::GetActionById", __LINE__, kSrc);
}

void ScriptActionList::SetQueryId(const char* id, unsigned int timeout) {
  SCHED_XML::SetQueryId(m_paging, id, timeout, "ScriptActionList::SetQueryId", kSrc, __LINE__);
}

void ScriptActionList::GetQueryId(std::string& id, unsigned int* timeout) const {
  SCHED_XML::GetQueryId(m_paging, id, timeout);
}

void ScriptActionList::SetNextEntry(unsigned int next) { m_paging.nextEntry = next; }
unsigned int ScriptActionList::GetNextEntry() const { return m_paging.nextEntry; }
void ScriptActionList::SetMaxEntries(unsigned int max) { m_paging.maxEntries = max; }
unsigned int ScriptActionList::GetMaxEntries() const { return m_paging.maxEntries; }
void ScriptActionList::SetTotalEntries(unsigned int total) { m_paging.totalEntries = total; }
unsigned int ScriptActionList::GetTotalEntries() const { return m_paging.totalEntries; }

void ScriptActionList::SetResultURI(const char* uri) {
  SCHED_XML::SetResultURI(m_paging, uri, "ScriptActionList::SetResultURI", kSrc, __LINE__);
}

std::string ScriptActionList::GetResultURI() const { return m_paging.resultURI; }

void ScriptActionList::GetSubList(ScriptActionList* target, unsigned int first, unsigned int count) {
  if (target == nullptr) RkThrowNullArg("target", "ScriptActionList::GetSubList", __LINE__, kSrc);
  if (target == this) return;
  target->Clear();
  SCHED_XML::FillPage<true>(m_paging, *target, m_actions, first, count,
                            [&](ScriptAction* action) { target->AddAction(action); });
}

int ScriptActionList::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL ScriptActionList::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ScriptActionList::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

void ScriptActionList::Clear() {
  try {
    m_actions.Clear();
  } catch (...) {
  }
}

int ScriptActionList::ToFile(const char* path, const char* root) {
  return TYPES_XML::ToFile(path, root, *this);
}

int ScriptActionList::FromFile(const char* path, const char* root) {
  return TYPES_XML::FromFile(path, root, *this);
}

XMLElement& operator<<(XMLElement& element, ScriptActionList& list) {
  SCHED_XML::AppendItems(element, "actions", list.m_actions, kSrc, __LINE__);
  SCHED_XML::AppendPaging(element, list.m_paging, SCHED_XML::PagingForm::kAllNumbers);
  return element;
}

XMLElement& operator>>(XMLElement& element, ScriptActionList& list) {
  list.Clear();
  XMLElement found;
  if (TYPES_XML::FindFirst(element, "actions", found)) {
    // An action that can't be read ends the list quietly; those read stay.
    try {
      list.m_actions << found;
    } catch (...) {
    }
  }
  SCHED_XML::ReadPaging(element, list.m_paging, true);
  return element;
}

std::string& operator<<(std::string& text, ScriptActionList& list) {
  TYPES_XML::ElementText(kRoot, list, text);
  return text;
}

std::string& operator>>(std::string& text, ScriptActionList& list) {
  SCHED_XML::ReadText(
      text, kRoot, [&](XMLElement& element) { element >> list; }, [&] { list.Clear(); });
  return text;
}
