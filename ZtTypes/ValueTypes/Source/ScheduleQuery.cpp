// ScheduleQuery.cpp: the recording schedule query, its selections and its XML forms.
#include "System/ScheduleQuery.h"

#include "ScheduleTypesXml.h"
#include "System/EventEntry.h"
#include "System/PageHeader.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/ScheduleQuery";
const char* const kRoot = "scheduleQuery";

void SetText(std::string& field, const char* text, unsigned line) {
  SCHED_XML::SetText(field, text, ZT_RESULT::kUnexpected, kSrc, line);
}

std::string GetText(const std::string& field, unsigned line) {
  return SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, line, [&] { return field; });
}

}  // namespace

ScheduleQuery::ScheduleQuery()
    : m_scheduleEvent(new EventEntry()),
      m_daysOfWeek("day"),
      m_months("month"),
      m_daysOfMonth("day"),
      m_pageHeader(nullptr) {
  try {
    m_outputs.SetItemTag("scheduleVideoOutput");
    m_pageHeader = new PageHeader();
    ClearQuery();
  } catch (...) {
    if (m_pageHeader != nullptr) m_pageHeader->Release(-1);
    m_scheduleEvent->Release(-1);
    throw;
  }
}

ScheduleQuery::~ScheduleQuery() {
  m_scheduleEvent->Release(-1);
  m_pageHeader->Release(-1);
}

E_RESULT ScheduleQuery::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void ScheduleQuery::ClearQuery() {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    m_selected.clear();
    m_entryGroup.clear();
    m_startDate.clear();
    m_endDate.clear();
    m_dailyStartTime.clear();
    m_dailyEndTime.clear();
    m_daysOfWeek.Clear();
    m_months.Clear();
    m_daysOfMonth.Clear();
    ClearScheduleEvent();
    ClearScheduleVideoOutputs();
    m_pageHeader->Clear();
    // The header's own Clear keeps the query id; a cleared query has none.
    m_pageHeader->SetQueryId("", 0);
  });
}

void ScheduleQuery::SetEntryGroup(const char* group) { SetText(m_entryGroup, group, __LINE__); }
std::string ScheduleQuery::GetEntryGroup() const { return GetText(m_entryGroup, __LINE__); }
void ScheduleQuery::SetStartDate(const char* date) { SetText(m_startDate, date, __LINE__); }
std::string ScheduleQuery::GetStartDate() const { return GetText(m_startDate, __LINE__); }
void ScheduleQuery::SetEndDate(const char* date) { SetText(m_endDate, date, __LINE__); }
std::string ScheduleQuery::GetEndDate() const { return GetText(m_endDate, __LINE__); }
void ScheduleQuery::SetDailyStartTime(const char* time) { SetText(m_dailyStartTime, time, __LINE__); }
std::string ScheduleQuery::GetDailyStartTime() const { return GetText(m_dailyStartTime, __LINE__); }
void ScheduleQuery::SetDailyEndTime(const char* time) { SetText(m_dailyEndTime, time, __LINE__); }
std::string ScheduleQuery::GetDailyEndTime() const { return GetText(m_dailyEndTime, __LINE__); }

void ScheduleQuery::AddDayOfWeek(const char* day) {
  SCHED_XML::AddText(m_daysOfWeek, day, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}

StringList* ScheduleQuery::GetDaysOfWeek() const { return &m_daysOfWeek; }

void ScheduleQuery::AddMonth(const char* month) {
  SCHED_XML::AddText(m_months, month, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}

StringList* ScheduleQuery::GetMonths() const { return &m_months; }

void ScheduleQuery::AddDayOfMonth(const char* day) {
  // Peers know this failure as -21, unlike that of the other two lists.
  SCHED_XML::AddText(m_daysOfMonth, day, ZT_RESULT::kStdException, kSrc, __LINE__);
}

StringList* ScheduleQuery::GetDaysOfMonth() const { return &m_daysOfMonth; }

EventEntry* ScheduleQuery::GetScheduleEvent() {
  m_scheduleEvent->AddRef(1);
  return m_scheduleEvent;
}

void ScheduleQuery::ClearScheduleEvent() { m_scheduleEvent->Clear(); }

int ScheduleQuery::AddScheduleVideoOutput(ScheduleVideoOutput* output) {
  try {
    m_outputs.Push(output);
    return 1;
  } catch (...) {
    return -1;
  }
}

ScheduleVideoOutput* ScheduleQuery::GetScheduleVideoOutput(unsigned int index) const {
  if (index >= static_cast<unsigned int>(m_outputs.Size())) return nullptr;
  return m_outputs[static_cast<int>(index)];
}

unsigned int ScheduleQuery::GetNumberOfScheduleVideoOutputs() const {
  return static_cast<unsigned int>(m_outputs.Size());
}

int ScheduleQuery::ClearScheduleVideoOutputs() {
  try {
    m_outputs.Clear();
  } catch (...) {
  }
  return 1;
}

void ScheduleQuery::SetSelected(const char* name, bool selected) {
  if (name == nullptr) SCHED_XML::Fail(ZT_RESULT::kStdException, kSrc, __LINE__);
  SCHED_XML::GuardAs(ZT_RESULT::kStdException, kSrc, __LINE__, [&] { m_selected[name] = selected; });
}

bool ScheduleQuery::IsSelected(const char* name) const {
  if (name == nullptr) SCHED_XML::Fail(ZT_RESULT::kStdException, kSrc, __LINE__);
  return SCHED_XML::GuardAs(ZT_RESULT::kStdException, kSrc, __LINE__,
                            [&] { return SCHED_XML::Selected(m_selected, name); });
}

void ScheduleQuery::SetQueryId(const char* id) { m_pageHeader->SetQueryId(id, 0); }
std::string ScheduleQuery::GetQueryId() { return m_pageHeader->GetQueryId(nullptr); }
void ScheduleQuery::SetNextEntry(unsigned int next) { m_pageHeader->SetNextEntry(next); }
unsigned int ScheduleQuery::GetNextEntry() { return m_pageHeader->GetNextEntry(); }
void ScheduleQuery::SetMaxEntries(unsigned int max) { m_pageHeader->SetMaxEntries(max); }
unsigned int ScheduleQuery::GetMaxEntries() { return m_pageHeader->GetMaxEntries(); }

void ScheduleQuery::SetPageHeader(PageHeader* header) {
  if (header == nullptr) RkThrowInvalidArg("headerPtr", "ScheduleQuery::SetPageHeader", __LINE__, kSrc);
  // The new reference first: the header given may be the one held.
  header->AddRef(1);
  m_pageHeader->Release(-1);
  m_pageHeader = header;
}

PageHeader* ScheduleQuery::GetPageHeader() {
  m_pageHeader->AddRef(1);
  return m_pageHeader;
}

RK_BOOL ScheduleQuery::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ScheduleQuery::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, ScheduleQuery& query) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement header;
  header.Create(doc, "pageHeader", nullptr);
  header << *query.m_pageHeader;
  element.AppendElement(header);
  if (query.IsSelected("*")) SCHED_XML::Mark(element);
  const struct {
    const char* name;
    const std::string& text;
  } texts[] = {{"entryGroup", query.m_entryGroup},
               {"startDate", query.m_startDate},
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
  if (query.IsSelected("scheduleEvent"))
    SCHED_XML::AppendObject(element, "scheduleEvent", *query.m_scheduleEvent, kSrc, __LINE__, true);
  const bool outputsSelected = query.IsSelected("scheduleVideoOutputs");
  if (query.m_outputs.Size() > 0 || outputsSelected)
    SCHED_XML::AppendItems(element, "scheduleVideoOutputs", query.m_outputs, kSrc, __LINE__, outputsSelected);
  return element;
}

XMLElement& operator>>(XMLElement& element, ScheduleQuery& query) {
  if (element.GetLocalName() != kRoot) return element;
  query.ClearQuery();
  XMLElement found;
  auto find = [&](const char* name) { return TYPES_XML::FindFirst(element, name, found); };
  if (find("pageHeader")) found >> *query.m_pageHeader;
  if (SCHED_XML::HasQueryMark(element)) query.SetSelected("*", true);
  const struct {
    const char* name;
    void (ScheduleQuery::*set)(const char*);
  } texts[] = {{"entryGroup", &ScheduleQuery::SetEntryGroup},
               {"startDate", &ScheduleQuery::SetStartDate},
               {"endDate", &ScheduleQuery::SetEndDate},
               {"dailyStartTime", &ScheduleQuery::SetDailyStartTime},
               {"dailyEndTime", &ScheduleQuery::SetDailyEndTime}};
  for (const auto& t : texts) {
    if (!find(t.name)) continue;
    (query.*t.set)(found.GetElementValue().c_str());
    if (SCHED_XML::HasAttribute(found, "select")) query.SetSelected(t.name, true);
  }
  if (find("daysOfWeek")) found >> query.m_daysOfWeek;
  if (find("months")) found >> query.m_months;
  if (find("daysOfMonth")) found >> query.m_daysOfMonth;
  if (find("scheduleEvent")) query.m_scheduleEvent->FromXML(found);
  if (find("scheduleVideoOutputs")) query.m_outputs << found;
  return element;
}

XMLDocument& operator<<(XMLDocument& doc, ScheduleQuery& query) {
  SCHED_XML::WriteDocument(doc, kRoot, [&](XMLElement& element) { element << query; });
  return doc;
}

XMLDocument& operator>>(XMLDocument& doc, ScheduleQuery& query) {
  XMLElement element;
  if (doc.GetElementByNameIdx(kRoot, 0, element) != 0) element >> query;
  return doc;
}

std::string& operator<<(std::string& text, ScheduleQuery& query) {
  XMLDocument doc;
  doc.Create();
  doc << query;
  std::string printed;
  printed << doc;
  text.swap(printed);
  return text;
}

const std::string& operator>>(const std::string& text, ScheduleQuery& query) {
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  doc >> query;
  return text;
}
