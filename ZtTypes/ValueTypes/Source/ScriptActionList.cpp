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

ScriptActionList::ScriptActionList() : m_nextEntry(0), m_totalEntries(0), m_maxEntries(10), m_timeout(0) {
  m_actions.SetItemTag("action");
}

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
  if (id == nullptr) RkThrowInvalidArg("queryId", "ScriptActionList::SetQueryId", __LINE__, kSrc);
  m_queryId = id;
  m_timeout = timeout;
}

void ScriptActionList::GetQueryId(std::string& id, unsigned int& timeout) const {
  id = m_queryId;
  timeout = m_timeout;
}

void ScriptActionList::SetNextEntry(unsigned int next) { m_nextEntry = next; }
unsigned int ScriptActionList::GetNextEntry() const { return m_nextEntry; }
void ScriptActionList::SetMaxEntries(unsigned int max) { m_maxEntries = max; }
unsigned int ScriptActionList::GetMaxEntries() const { return m_maxEntries; }
void ScriptActionList::SetTotalEntries(unsigned int total) { m_totalEntries = total; }
unsigned int ScriptActionList::GetTotalEntries() const { return m_totalEntries; }

void ScriptActionList::SetResultURI(const char* uri) {
  if (uri == nullptr) RkThrowInvalidArg("resultURI", "ScriptActionList::SetResultURI", __LINE__, kSrc);
  m_resultURI = uri;
}

std::string ScriptActionList::GetResultURI() const { return m_resultURI; }

void ScriptActionList::GetSubList(ScriptActionList* target, unsigned int first, unsigned int count) {
  if (target == nullptr) RkThrowNullArg("target", "ScriptActionList::GetSubList", __LINE__, kSrc);
  if (target == this) return;
  target->Clear();
  target->SetQueryId(m_queryId.c_str(), m_timeout);
  target->SetTotalEntries(m_totalEntries);
  target->SetResultURI(m_resultURI.c_str());
  target->SetMaxEntries(count);
  target->SetNextEntry(SCHED_XML::NextEntry(first, count, target->GetTotalEntries()));
  for (std::uint64_t p = first;
       SCHED_XML::InPage(p, first, count) && p < static_cast<std::uint64_t>(m_actions.Size()); ++p)
    target->AddAction(CZtAutoRef<ScriptAction>(m_actions[static_cast<int>(p)], 0).Raw());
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
  using TYPES_XML::Append;
  SCHED_XML::AppendItems(element, "actions", list.m_actions, kSrc, __LINE__);
  if (!list.m_queryId.empty()) {
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement queryId;
    queryId.Create(doc, "queryId", list.m_queryId.c_str());
    XMLAttribute timeout;
    timeout.Create(queryId, "timeout", std::to_string(list.m_timeout).c_str());
    queryId.AddAttribute(timeout);
    element.AppendElement(queryId);
  }
  Append(element, "nextEntry", std::to_string(list.m_nextEntry));
  Append(element, "maxEntries", std::to_string(list.m_maxEntries));
  Append(element, "totalEntries", std::to_string(list.m_totalEntries));
  if (!list.m_resultURI.empty()) Append(element, "resultURI", list.m_resultURI);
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
  auto own = [&](const char* name) { return SCHED_XML::FindOwn(element, name, found); };
  if (own("queryId")) {
    list.m_queryId = found.GetElementValue();
    bool present = false;
    const unsigned int timeout = SCHED_XML::UnsignedAttribute(found, "timeout", present);
    if (present) list.m_timeout = timeout;
  }
  if (own("nextEntry")) list.m_nextEntry = TYPES_XML::Uint32(found);
  if (own("maxEntries")) list.m_maxEntries = TYPES_XML::Uint32(found);
  if (own("totalEntries")) list.m_totalEntries = TYPES_XML::Uint32(found);
  if (own("resultURI")) list.m_resultURI = found.GetElementValue();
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
