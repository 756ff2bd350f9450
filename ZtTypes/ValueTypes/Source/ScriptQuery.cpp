// ScriptQuery.cpp: the script query, its selections and its XML form.
#include "System/ScriptQuery.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {
const char* const kSrc = "Source/ScriptQuery";
const char* const kRoot = "scriptQuery";
}  // namespace

ScriptQuery::ScriptQuery() : m_id(0), m_owner(0), m_executing(0) {}

ScriptQuery::~ScriptQuery() {}

E_RESULT ScriptQuery::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void ScriptQuery::SetName(const char* name) {
  SCHED_XML::SetText(m_name, name, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}

std::string ScriptQuery::GetName() const { return m_name; }

void ScriptQuery::SetDescription(const char* description) {
  SCHED_XML::SetText(m_description, description, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}

std::string ScriptQuery::GetDescription() const { return m_description; }
void ScriptQuery::SetId(int id) { m_id = id; }
int ScriptQuery::GetId() const { return m_id; }
void ScriptQuery::SetOwner(int owner) { m_owner = owner; }
int ScriptQuery::GetOwner() const { return m_owner; }
void ScriptQuery::SetExecuting(int executing) { m_executing = executing; }
int ScriptQuery::GetExecuting() const { return m_executing; }

void ScriptQuery::SetSelected(const char* name, bool selected) {
  if (name == nullptr) SCHED_XML::Fail(ZT_RESULT::kUnexpected, kSrc, __LINE__);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_selected[name] = selected; });
}

bool ScriptQuery::IsSelected(const char* name) const {
  if (name == nullptr) SCHED_XML::Fail(ZT_RESULT::kUnexpected, kSrc, __LINE__);
  return SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__,
                            [&] { return SCHED_XML::Selected(m_selected, name); });
}

void ScriptQuery::SetQueryId(const char* id) {
  SCHED_XML::SetText(m_paging.queryId, id, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}

std::string ScriptQuery::GetQueryId() const { return m_paging.queryId; }
void ScriptQuery::SetNextEntry(unsigned int next) { m_paging.nextEntry = next; }
unsigned int ScriptQuery::GetNextEntry() const { return m_paging.nextEntry; }
void ScriptQuery::SetMaxEntries(unsigned int max) { m_paging.maxEntries = max; }
unsigned int ScriptQuery::GetMaxEntries() const { return m_paging.maxEntries; }

std::string ScriptQuery::ToString() { return SCHED_XML::TextOrEmpty(*this); }

RK_BOOL ScriptQuery::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ScriptQuery::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

void ScriptQuery::Clear() {
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] {
    m_selected.clear();
    m_name.clear();
    m_description.clear();
    m_id = 0;
    m_owner = 0;
    m_executing = 0;
    SCHED_XML::RestartPaging(m_paging);
  });
}

ScriptQuery& ScriptQuery::operator=(const ScriptQuery& other) {
  if (this == &other) return *this;
  Clear();
  SCHED_XML::TakePage(m_paging, other.m_paging);
  m_selected = other.m_selected;
  return *this;
}

XMLElement& operator<<(XMLElement& element, ScriptQuery& query) {
  if (query.IsSelected("*")) SCHED_XML::Mark(element);
  const bool name = query.IsSelected("name");
  if (!query.m_name.empty() || name) SCHED_XML::AppendMarked(element, "name", query.m_name, name);
  const bool description = query.IsSelected("description");
  if (!query.m_description.empty() || description)
    SCHED_XML::AppendMarked(element, "description", query.m_description, description);
  const bool id = query.IsSelected("id");
  if (query.m_id > 0 || id) SCHED_XML::AppendMarked(element, "id", std::to_string(query.m_id), id);
  const bool owner = query.IsSelected("owner");
  if (query.m_owner > 0 || owner)
    SCHED_XML::AppendMarked(element, "owner", std::to_string(query.m_owner), owner);
  if (query.IsSelected("executing"))
    SCHED_XML::AppendMarked(element, "executing", std::to_string(query.m_executing), true);
  SCHED_XML::AppendQueryPaging(element, query.m_paging);
  return element;
}

XMLElement& operator>>(XMLElement& element, ScriptQuery& query) {
  query.Clear();
  if (SCHED_XML::HasQueryMark(element)) query.SetSelected("*", true);
  XMLElement found;
  auto field = [&](const char* name) {
    if (!TYPES_XML::FindFirst(element, name, found)) return false;
    if (SCHED_XML::HasAttribute(found, "select")) query.SetSelected(name, true);
    return true;
  };
  if (field("name")) query.SetName(found.GetElementValue().c_str());
  if (field("description")) query.SetDescription(found.GetElementValue().c_str());
  if (field("id")) query.m_id = TYPES_XML::Int32(found);
  if (field("owner")) query.m_owner = TYPES_XML::Int32(found);
  if (field("executing")) query.m_executing = TYPES_XML::Int32(found);
  SCHED_XML::ReadQueryPaging(element, query.m_paging, SCHED_XML::FindOwn);
  return element;
}

std::string& operator<<(std::string& text, ScriptQuery& query) {
  TYPES_XML::ElementText(kRoot, query, text);
  return text;
}

std::string& operator>>(std::string& text, ScriptQuery& query) {
  SCHED_XML::ReadText(
      text, kRoot, [&](XMLElement& element) { element >> query; }, [&] { query.Clear(); });
  return text;
}
