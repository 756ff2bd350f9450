// ScriptScheduleQuery.cpp: the scripting schedule query, its selections and its XML forms.
#include "System/ScriptScheduleQuery.h"

#include "ScheduleTypesXml.h"
#include "System/EventEntry.h"
#include "System/ScriptList.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/ScriptScheduleQuery";
const char* const kRoot = "scriptScheduleQuery";

void SetText(std::string& field, const char* text, unsigned line) {
  SCHED_XML::SetText(field, text, ZT_RESULT::kUnexpected, kSrc, line);
}

std::string GetText(const std::string& field, unsigned line) {
  return SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, line, [&] { return field; });
}

void AddText(StringList& list, const char* text, unsigned line) {
  SCHED_XML::AddText(list, text, ZT_RESULT::kUnexpected, kSrc, line);
}

}  // namespace

ScriptScheduleQuery::ScriptScheduleQuery()
    : m_userId(0),
      m_scheduleEvent(nullptr),
      m_scriptList(nullptr),
      m_daysOfWeek("day"),
      m_months("month"),
      m_daysOfMonth("day") {}

ScriptScheduleQuery::~ScriptScheduleQuery() {
  try {
    ClearQuery();
  } catch (...) {
  }
  // A failed ClearQuery may have left them held.
  if (m_scheduleEvent != nullptr) m_scheduleEvent->Release(-1);
  if (m_scriptList != nullptr) m_scriptList->Release(-1);
}

E_RESULT ScriptScheduleQuery::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void ScriptScheduleQuery::SetUserId(int id) { m_userId = id; }
int ScriptScheduleQuery::GetUserId() const { return m_userId; }
void ScriptScheduleQuery::SetStartDate(const char* date) { SetText(m_startDate, date, __LINE__); }
std::string ScriptScheduleQuery::GetStartDate() const { return GetText(m_startDate, __LINE__); }
void ScriptScheduleQuery::SetEndDate(const char* date) { SetText(m_endDate, date, __LINE__); }
std::string ScriptScheduleQuery::GetEndDate() const { return GetText(m_endDate, __LINE__); }
void ScriptScheduleQuery::SetDailyStartTime(const char* time) { SetText(m_dailyStartTime, time, __LINE__); }
std::string ScriptScheduleQuery::GetDailyStartTime() const { return GetText(m_dailyStartTime, __LINE__); }
void ScriptScheduleQuery::SetDailyEndTime(const char* time) { SetText(m_dailyEndTime, time, __LINE__); }
std::string ScriptScheduleQuery::GetDailyEndTime() const { return GetText(m_dailyEndTime, __LINE__); }
void ScriptScheduleQuery::AddDayOfWeek(const char* day) { AddText(m_daysOfWeek, day, __LINE__); }
StringList* ScriptScheduleQuery::GetDaysOfWeek() const { return &m_daysOfWeek; }
void ScriptScheduleQuery::AddMonth(const char* month) { AddText(m_months, month, __LINE__); }
StringList* ScriptScheduleQuery::GetMonths() const { return &m_months; }
void ScriptScheduleQuery::AddDayOfMonth(const char* day) { AddText(m_daysOfMonth, day, __LINE__); }
StringList* ScriptScheduleQuery::GetDaysOfMonth() const { return &m_daysOfMonth; }

int ScriptScheduleQuery::SetScheduleEvent(EventEntry* event) {
  // The new reference first: the event given may be the one held.
  if (event != nullptr) event->AddRef(1);
  if (m_scheduleEvent != nullptr) m_scheduleEvent->Release(-1);
  m_scheduleEvent = event;
  return event != nullptr ? 1 : -1;
}

EventEntry* ScriptScheduleQuery::GetScheduleEvent() const {
  if (m_scheduleEvent != nullptr) m_scheduleEvent->AddRef(1);
  return m_scheduleEvent;
}

void ScriptScheduleQuery::ClearScheduleEvent() {
  if (m_scheduleEvent == nullptr) return;
  EventEntry* event = m_scheduleEvent;
  m_scheduleEvent = nullptr;
  event->Clear();
  event->Release(-1);
}

int ScriptScheduleQuery::SetScriptList(ScriptList* list) {
  if (list != nullptr) list->AddRef(1);
  try {
    ClearScriptList();
  } catch (...) {
    if (list != nullptr) list->Release(-1);
    return -1;
  }
  m_scriptList = list;
  return list != nullptr ? 1 : -1;
}

ScriptList* ScriptScheduleQuery::GetScriptList() const {
  if (m_scriptList != nullptr) m_scriptList->AddRef(1);
  return m_scriptList;
}

void ScriptScheduleQuery::ClearScriptList() {
  if (m_scriptList == nullptr) return;
  ScriptList* list = m_scriptList;
  m_scriptList = nullptr;
  list->Release(-1);
}

void ScriptScheduleQuery::SetSelected(const char* name, bool selected) {
  if (name == nullptr) SCHED_XML::Fail(ZT_RESULT::kUnexpected, kSrc, __LINE__);
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] { m_selected[name] = selected; });
}

bool ScriptScheduleQuery::IsSelected(const char* name) const {
  if (name == nullptr) SCHED_XML::Fail(ZT_RESULT::kUnexpected, kSrc, __LINE__);
  return SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__,
                            [&] { return SCHED_XML::Selected(m_selected, name); });
}

void ScriptScheduleQuery::SetQueryId(const char* id) { SetText(m_paging.queryId, id, __LINE__); }
std::string ScriptScheduleQuery::GetQueryId() const { return GetText(m_paging.queryId, __LINE__); }
void ScriptScheduleQuery::SetNextEntry(unsigned int next) { m_paging.nextEntry = next; }
unsigned int ScriptScheduleQuery::GetNextEntry() const { return m_paging.nextEntry; }
void ScriptScheduleQuery::SetMaxEntries(unsigned int max) { m_paging.maxEntries = max; }
unsigned int ScriptScheduleQuery::GetMaxEntries() const { return m_paging.maxEntries; }

int ScriptScheduleQuery::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL ScriptScheduleQuery::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ScriptScheduleQuery::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

void ScriptScheduleQuery::ClearQuery() {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    m_selected.clear();
    m_startDate.clear();
    m_endDate.clear();
    m_dailyStartTime.clear();
    m_dailyEndTime.clear();
    m_daysOfWeek.Clear();
    m_months.Clear();
    m_daysOfMonth.Clear();
    ClearScheduleEvent();
    ClearScriptList();
  });
}

XMLElement& operator<<(XMLElement& element, ScriptScheduleQuery& query) {
  if (query.IsSelected("*")) SCHED_XML::Mark(element);
  const bool userId = query.IsSelected("userId");
  if (query.m_userId != 0 || userId)
    SCHED_XML::AppendMarked(element, "userId", std::to_string(query.m_userId), userId);
  const struct {
    const char* name;
    const std::string& text;
  } texts[] = {{"startDate", query.m_startDate},
               {"endDate", query.m_endDate},
               {"dailyStartTime", query.m_dailyStartTime},
               {"dailyEndTime", query.m_dailyEndTime}};
  for (const auto& t : texts) {
    const bool selected = query.IsSelected(t.name);
    if (!t.text.empty() || selected) SCHED_XML::AppendMarked(element, t.name, t.text, selected);
  }
  SCHED_XML::AppendStrings(element, "daysOfWeek", query.m_daysOfWeek, query.IsSelected("daysOfWeek"));
  SCHED_XML::AppendStrings(element, "months", query.m_months, query.IsSelected("months"));
  SCHED_XML::AppendStrings(element, "daysOfMonth", query.m_daysOfMonth, query.IsSelected("daysOfMonth"));
  const struct {
    const char* name;
    IXMLSerializable* object;
  } objects[] = {{"scheduleEvent", query.m_scheduleEvent}, {"scriptList", query.m_scriptList}};
  for (const auto& o : objects)
    if (o.object != nullptr && query.IsSelected(o.name))
      SCHED_XML::AppendObject(element, o.name, *o.object, kSrc, __LINE__, true);
  SCHED_XML::AppendQueryPaging(element, query.m_paging);
  return element;
}

XMLElement& operator>>(XMLElement& element, ScriptScheduleQuery& query) {
  if (element.GetLocalName() != kRoot) return element;
  query.ClearQuery();
  if (SCHED_XML::HasQueryMark(element)) query.SetSelected("*", true);
  XMLElement found;
  auto field = [&](const char* name) {
    if (!TYPES_XML::FindFirst(element, name, found)) return false;
    if (SCHED_XML::HasAttribute(found, "select")) query.SetSelected(name, true);
    return true;
  };
  if (field("userId")) query.m_userId = TYPES_XML::Int32(found);
  const struct {
    const char* name;
    void (ScriptScheduleQuery::*set)(const char*);
  } texts[] = {{"startDate", &ScriptScheduleQuery::SetStartDate},
               {"endDate", &ScriptScheduleQuery::SetEndDate},
               {"dailyStartTime", &ScriptScheduleQuery::SetDailyStartTime},
               {"dailyEndTime", &ScriptScheduleQuery::SetDailyEndTime}};
  for (const auto& t : texts)
    if (field(t.name)) (query.*t.set)(found.GetElementValue().c_str());
  if (TYPES_XML::FindFirst(element, "daysOfWeek", found)) found >> query.m_daysOfWeek;
  if (TYPES_XML::FindFirst(element, "months", found)) found >> query.m_months;
  if (TYPES_XML::FindFirst(element, "daysOfMonth", found)) found >> query.m_daysOfMonth;
  if (field("scheduleEvent")) {
    if (query.m_scheduleEvent == nullptr) query.m_scheduleEvent = new EventEntry();
    query.m_scheduleEvent->FromXML(found);
  }
  if (field("scriptList")) {
    if (query.m_scriptList == nullptr) query.m_scriptList = new ScriptList();
    query.m_scriptList->FromXML(found);
  }
  SCHED_XML::ReadQueryPaging(element, query.m_paging, SCHED_XML::FindOwn);
  return element;
}

XMLDocument& operator<<(XMLDocument& doc, ScriptScheduleQuery& query) {
  SCHED_XML::WriteDocument(doc, kRoot, [&](XMLElement& element) { element << query; });
  return doc;
}

XMLDocument& operator>>(XMLDocument& doc, ScriptScheduleQuery& query) {
  XMLElement element;
  if (doc.GetElementByNameIdx(kRoot, 0, element) != 0) element >> query;
  return doc;
}

std::string& operator<<(std::string& text, ScriptScheduleQuery& query) {
  XMLDocument doc;
  doc.Create();
  doc << query;
  std::string printed;
  printed << doc;
  text.swap(printed);
  return text;
}

const std::string& operator>>(const std::string& text, ScriptScheduleQuery& query) {
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  doc >> query;
  return text;
}
