// ScriptScheduleEntry.cpp: a scripting-schedule entry and its XML form.
#include "System/ScriptScheduleEntry.h"

#include "ScheduleTypesXml.h"
#include "System/EventEntry.h"
#include "System/ScriptList.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

#include <vector>

namespace {

const char* const kSrc = "Source/ScriptScheduleEntry";
const char* const kRoot = "scriptScheduleEntry";

void SetText(std::string& field, const char* text, unsigned line) {
  SCHED_XML::SetText(field, text, ZT_RESULT::kUnexpected, kSrc, line);
}

std::string GetText(const std::string& field, unsigned line) {
  return SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, line, [&] { return field; });
}

void AddText(StringList& list, const char* text, unsigned line) {
  SCHED_XML::AddText(list, text, ZT_RESULT::kUnexpected, kSrc, line);
}

// The texts are taken before the target is emptied, so that a list given
// its own texts keeps them; a failure leaves those copied so far.
void SetTexts(StringList& target, StringList* source, unsigned line) {
  if (source == nullptr) SCHED_XML::Fail(ZT_RESULT::kUnexpected, kSrc, line);
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, line, [&] {
    const std::vector<std::string> texts(source->begin(), source->end());
    target.clear();
    for (const std::string& text : texts) target.push_back(text);
  });
}

}  // namespace

ScriptScheduleEntry::ScriptScheduleEntry()
    : m_userId(0),
      m_scheduleEvent(nullptr),
      m_scriptList(nullptr),
      m_daysOfWeek("day"),
      m_months("month"),
      m_daysOfMonth("day") {}

ScriptScheduleEntry::~ScriptScheduleEntry() {
  try {
    ClearEntry();
  } catch (...) {
  }
  // A failed ClearEntry may have left them held.
  if (m_scheduleEvent != nullptr) m_scheduleEvent->Release(-1);
  if (m_scriptList != nullptr) m_scriptList->Release(-1);
}

E_RESULT ScriptScheduleEntry::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void ScriptScheduleEntry::ClearEntry() {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    m_entryId.clear();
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

void ScriptScheduleEntry::SetEntryId(std::string id) {
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] { m_entryId.swap(id); });
}

std::string ScriptScheduleEntry::GetEntryId() const { return GetText(m_entryId, __LINE__); }
void ScriptScheduleEntry::SetUserId(int id) { m_userId = id; }
int ScriptScheduleEntry::GetUserId() const { return m_userId; }
void ScriptScheduleEntry::SetStartDate(const char* date) { SetText(m_startDate, date, __LINE__); }
std::string ScriptScheduleEntry::GetStartDate() const { return GetText(m_startDate, __LINE__); }
void ScriptScheduleEntry::SetEndDate(const char* date) { SetText(m_endDate, date, __LINE__); }
std::string ScriptScheduleEntry::GetEndDate() const { return GetText(m_endDate, __LINE__); }
void ScriptScheduleEntry::SetDailyStartTime(const char* time) { SetText(m_dailyStartTime, time, __LINE__); }
std::string ScriptScheduleEntry::GetDailyStartTime() const { return GetText(m_dailyStartTime, __LINE__); }
void ScriptScheduleEntry::SetDailyEndTime(const char* time) { SetText(m_dailyEndTime, time, __LINE__); }
std::string ScriptScheduleEntry::GetDailyEndTime() const { return GetText(m_dailyEndTime, __LINE__); }
void ScriptScheduleEntry::AddDayOfWeek(const char* day) { AddText(m_daysOfWeek, day, __LINE__); }
void ScriptScheduleEntry::SetDaysOfWeek(StringList* days) { SetTexts(m_daysOfWeek, days, __LINE__); }
StringList* ScriptScheduleEntry::GetDaysOfWeek() const { return &m_daysOfWeek; }
void ScriptScheduleEntry::AddMonth(const char* month) { AddText(m_months, month, __LINE__); }
void ScriptScheduleEntry::SetMonths(StringList* months) { SetTexts(m_months, months, __LINE__); }
StringList* ScriptScheduleEntry::GetMonths() const { return &m_months; }
void ScriptScheduleEntry::AddDayOfMonth(const char* day) { AddText(m_daysOfMonth, day, __LINE__); }
void ScriptScheduleEntry::SetDaysOfMonth(StringList* days) { SetTexts(m_daysOfMonth, days, __LINE__); }
StringList* ScriptScheduleEntry::GetDaysOfMonth() const { return &m_daysOfMonth; }

int ScriptScheduleEntry::SetScheduleEvent(EventEntry* event) {
  // Emptying the held event when it is given again would lose what it says.
  if (event != nullptr && event == m_scheduleEvent) return 1;
  try {
    ClearScheduleEvent();
  } catch (...) {
    return -1;
  }
  if (event == nullptr) return -1;
  event->AddRef(1);
  m_scheduleEvent = event;
  return 1;
}

EventEntry* ScriptScheduleEntry::GetScheduleEvent() const {
  if (m_scheduleEvent != nullptr) m_scheduleEvent->AddRef(1);
  return m_scheduleEvent;
}

void ScriptScheduleEntry::ClearScheduleEvent() {
  if (m_scheduleEvent == nullptr) return;
  EventEntry* event = m_scheduleEvent;
  m_scheduleEvent = nullptr;
  event->Clear();
  event->Release(-1);
}

int ScriptScheduleEntry::SetScriptList(ScriptList* list) {
  // The new reference first: the list given may be the one held.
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

ScriptList* ScriptScheduleEntry::GetScriptList() const {
  if (m_scriptList != nullptr) m_scriptList->AddRef(1);
  return m_scriptList;
}

void ScriptScheduleEntry::ClearScriptList() {
  if (m_scriptList == nullptr) return;
  ScriptList* list = m_scriptList;
  m_scriptList = nullptr;
  list->Release(-1);
}

int ScriptScheduleEntry::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL ScriptScheduleEntry::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ScriptScheduleEntry::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

ScriptScheduleEntry& ScriptScheduleEntry::operator=(const ScriptScheduleEntry& other) {
  if (this == &other) return *this;
  ClearEntry();
  m_entryId = other.m_entryId;
  m_userId = other.m_userId;
  m_startDate = other.m_startDate;
  m_endDate = other.m_endDate;
  m_dailyStartTime = other.m_dailyStartTime;
  m_dailyEndTime = other.m_dailyEndTime;
  SCHED_XML::CopyStrings(m_daysOfWeek, other.m_daysOfWeek);
  SCHED_XML::CopyStrings(m_months, other.m_months);
  SCHED_XML::CopyStrings(m_daysOfMonth, other.m_daysOfMonth);
  if (other.m_scheduleEvent != nullptr) SetScheduleEvent(other.m_scheduleEvent);
  if (other.m_scriptList != nullptr) SetScriptList(other.m_scriptList);
  return *this;
}

XMLElement& operator<<(XMLElement& element, ScriptScheduleEntry& entry) {
  using TYPES_XML::Append;
  Append(element, "entryId", entry.m_entryId);
  Append(element, "userId", std::to_string(entry.m_userId));
  if (!entry.m_startDate.empty()) Append(element, "startDate", entry.m_startDate);
  if (!entry.m_endDate.empty()) Append(element, "endDate", entry.m_endDate);
  if (!entry.m_dailyStartTime.empty()) Append(element, "dailyStartTime", entry.m_dailyStartTime);
  if (!entry.m_dailyEndTime.empty()) Append(element, "dailyEndTime", entry.m_dailyEndTime);
  SCHED_XML::AppendStrings(element, "daysOfWeek", entry.m_daysOfWeek);
  SCHED_XML::AppendStrings(element, "months", entry.m_months);
  SCHED_XML::AppendStrings(element, "daysOfMonth", entry.m_daysOfMonth);
  if (entry.m_scheduleEvent != nullptr)
    SCHED_XML::AppendObject(element, "scheduleEvent", *entry.m_scheduleEvent, kSrc, __LINE__);
  if (entry.m_scriptList != nullptr)
    SCHED_XML::AppendObject(element, "scriptList", *entry.m_scriptList, kSrc, __LINE__);
  return element;
}

XMLElement& operator>>(XMLElement& element, ScriptScheduleEntry& entry) {
  entry.ClearEntry();
  XMLElement found;
  auto find = [&](const char* name) { return TYPES_XML::FindFirst(element, name, found); };
  if (find("entryId")) entry.SetEntryId(found.GetElementValue());
  if (find("userId")) entry.m_userId = TYPES_XML::Int32(found);
  if (find("startDate")) entry.SetStartDate(found.GetElementValue().c_str());
  if (find("endDate")) entry.SetEndDate(found.GetElementValue().c_str());
  if (find("dailyStartTime")) entry.SetDailyStartTime(found.GetElementValue().c_str());
  if (find("dailyEndTime")) entry.SetDailyEndTime(found.GetElementValue().c_str());
  if (find("daysOfWeek")) found >> entry.m_daysOfWeek;
  if (find("months")) found >> entry.m_months;
  if (find("daysOfMonth")) found >> entry.m_daysOfMonth;
  if (find("scheduleEvent")) {
    if (entry.m_scheduleEvent == nullptr) entry.m_scheduleEvent = new EventEntry();
    entry.m_scheduleEvent->FromXML(found);
  }
  if (find("scriptList")) {
    if (entry.m_scriptList == nullptr) entry.m_scriptList = new ScriptList();
    entry.m_scriptList->FromXML(found);
  }
  return element;
}

std::string& operator<<(std::string& text, ScriptScheduleEntry& entry) {
  TYPES_XML::ElementText(kRoot, entry, text);
  return text;
}

std::string& operator>>(std::string& text, ScriptScheduleEntry& entry) {
  SCHED_XML::ReadText(
      text, kRoot, [&](XMLElement& element) { element >> entry; }, [&] { entry.ClearEntry(); });
  return text;
}
