// ScheduleEntry.cpp: a recording-schedule entry and its XML form.
#include "System/ScheduleEntry.h"

#include "ScheduleTypesXml.h"
#include "System/EventEntry.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/ScheduleEntry";
const char* const kRoot = "scheduleEntry";
const char* const kTypeTexts[] = {"Regular", "Redundant"};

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

ScheduleEntry::ScheduleEntry()
    : m_entryNumber(0),
      m_scheduleEvent(nullptr),
      m_daysOfWeek("day"),
      m_months("month"),
      m_daysOfMonth("day"),
      m_scheduleType(Regular) {
  m_outputs.SetItemTag("scheduleVideoOutput");
}

ScheduleEntry::~ScheduleEntry() {
  // The event is released, not emptied: other holders keep what it says.
  if (m_scheduleEvent != nullptr) m_scheduleEvent->Release(-1);
}

E_RESULT ScheduleEntry::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void ScheduleEntry::ClearEntry() {
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] {
    m_entryGroup.clear();
    m_entryNumber = 0;
    m_startDate.clear();
    m_endDate.clear();
    m_dailyStartTime.clear();
    m_dailyEndTime.clear();
    m_daysOfWeek.Clear();
    m_months.Clear();
    m_daysOfMonth.Clear();
    m_scheduleType = Regular;
    ClearScheduleEvent();
    ClearScheduleVideoOutputs();
  });
}

void ScheduleEntry::SetEntryGroup(std::string group) {
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] { m_entryGroup.swap(group); });
}

std::string ScheduleEntry::GetEntryGroup() const { return GetText(m_entryGroup, __LINE__); }
void ScheduleEntry::SetEntryNumber(unsigned int number) { m_entryNumber = number; }
unsigned int ScheduleEntry::GetEntryNumber() const { return m_entryNumber; }
void ScheduleEntry::SetStartDate(const char* date) { SetText(m_startDate, date, __LINE__); }
std::string ScheduleEntry::GetStartDate() const { return GetText(m_startDate, __LINE__); }
void ScheduleEntry::SetEndDate(const char* date) { SetText(m_endDate, date, __LINE__); }
std::string ScheduleEntry::GetEndDate() const { return GetText(m_endDate, __LINE__); }
void ScheduleEntry::SetDailyStartTime(const char* time) { SetText(m_dailyStartTime, time, __LINE__); }
std::string ScheduleEntry::GetDailyStartTime() const { return GetText(m_dailyStartTime, __LINE__); }
void ScheduleEntry::SetDailyEndTime(const char* time) { SetText(m_dailyEndTime, time, __LINE__); }
std::string ScheduleEntry::GetDailyEndTime() const { return GetText(m_dailyEndTime, __LINE__); }
void ScheduleEntry::AddDayOfWeek(const char* day) { AddText(m_daysOfWeek, day, __LINE__); }
StringList* ScheduleEntry::GetDaysOfWeek() const { return &m_daysOfWeek; }
void ScheduleEntry::AddMonth(const char* month) { AddText(m_months, month, __LINE__); }
StringList* ScheduleEntry::GetMonths() const { return &m_months; }
void ScheduleEntry::AddDayOfMonth(const char* day) { AddText(m_daysOfMonth, day, __LINE__); }
StringList* ScheduleEntry::GetDaysOfMonth() const { return &m_daysOfMonth; }

int ScheduleEntry::SetScheduleEvent(EventEntry* event) {
  // The new reference first: the event given may be the one held.
  if (event != nullptr) event->AddRef(1);
  if (m_scheduleEvent != nullptr) m_scheduleEvent->Release(-1);
  m_scheduleEvent = event;
  return event != nullptr ? 1 : -1;
}

EventEntry* ScheduleEntry::GetScheduleEvent() const {
  if (m_scheduleEvent != nullptr) m_scheduleEvent->AddRef(1);
  return m_scheduleEvent;
}

void ScheduleEntry::SetScheduleType(SCHEDULE_TYPE type) {
  if (static_cast<unsigned int>(type) > static_cast<unsigned int>(Redundant))
    RkThrowInvalidArg("value", "ScheduleEntry::SetScheduleType", __LINE__, kSrc);
  m_scheduleType = type;
}

ScheduleEntry::SCHEDULE_TYPE ScheduleEntry::GetScheduleType() const { return m_scheduleType; }

void ScheduleEntry::ClearScheduleEvent() {
  if (m_scheduleEvent == nullptr) return;
  EventEntry* event = m_scheduleEvent;
  m_scheduleEvent = nullptr;
  event->Clear();
  event->Release(-1);
}

int ScheduleEntry::AddScheduleVideoOutput(ScheduleVideoOutput* output) {
  try {
    m_outputs.Push(output);
    return 1;
  } catch (...) {
    return -1;
  }
}

ScheduleVideoOutput* ScheduleEntry::GetScheduleVideoOutput(unsigned int index) const {
  if (index >= static_cast<unsigned int>(m_outputs.Size())) return nullptr;
  return m_outputs[static_cast<int>(index)];
}

unsigned int ScheduleEntry::GetNumberOfScheduleVideoOutputs() const {
  return static_cast<unsigned int>(m_outputs.Size());
}

void ScheduleEntry::ClearScheduleVideoOutputs() { m_outputs.Clear(); }

RK_BOOL ScheduleEntry::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ScheduleEntry::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

ScheduleEntry& ScheduleEntry::operator=(const ScheduleEntry& other) {
  if (this == &other) return *this;
  ClearEntry();
  m_entryGroup = other.m_entryGroup;
  m_entryNumber = other.m_entryNumber;
  m_startDate = other.m_startDate;
  m_endDate = other.m_endDate;
  m_dailyStartTime = other.m_dailyStartTime;
  m_dailyEndTime = other.m_dailyEndTime;
  SCHED_XML::CopyStrings(m_daysOfWeek, other.m_daysOfWeek);
  SCHED_XML::CopyStrings(m_months, other.m_months);
  SCHED_XML::CopyStrings(m_daysOfMonth, other.m_daysOfMonth);
  m_scheduleType = other.m_scheduleType;
  // Shared on purpose: holders of one schedule see one event and one set of
  // outputs.
  if (other.m_scheduleEvent != nullptr) SetScheduleEvent(other.m_scheduleEvent);
  m_outputs = other.m_outputs;
  return *this;
}

std::string ScheduleEntry::ScheduleTypeToXmlValue(SCHEDULE_TYPE type) {
  if (static_cast<unsigned int>(type) > static_cast<unsigned int>(Redundant))
    RkThrowInvalidArg("value", "ScheduleEntry::ScheduleTypeToXmlValue", __LINE__, kSrc);
  return kTypeTexts[type];
}

ScheduleEntry::SCHEDULE_TYPE ScheduleEntry::ScheduleTypeFromXmlValue(std::string text) {
  if (text == kTypeTexts[Regular]) return Regular;
  if (text == kTypeTexts[Redundant]) return Redundant;
  RkThrowInvalidArg("value", "ScheduleEntry::ScheduleTypeFromXmlValue", __LINE__, kSrc);
}

XMLElement& operator<<(XMLElement& element, ScheduleEntry& entry) {
  using TYPES_XML::Append;
  if (!entry.m_entryGroup.empty()) Append(element, "entryGroup", entry.m_entryGroup);
  Append(element, "entryNumber", std::to_string(entry.m_entryNumber));
  Append(element, "scheduleType", ScheduleEntry::ScheduleTypeToXmlValue(entry.m_scheduleType));
  if (!entry.m_startDate.empty()) Append(element, "startDate", entry.m_startDate);
  if (!entry.m_endDate.empty()) Append(element, "endDate", entry.m_endDate);
  if (!entry.m_dailyStartTime.empty()) Append(element, "dailyStartTime", entry.m_dailyStartTime);
  if (!entry.m_dailyEndTime.empty()) Append(element, "dailyEndTime", entry.m_dailyEndTime);
  SCHED_XML::AppendStrings(element, "daysOfWeek", entry.m_daysOfWeek);
  SCHED_XML::AppendStrings(element, "months", entry.m_months);
  SCHED_XML::AppendStrings(element, "daysOfMonth", entry.m_daysOfMonth);
  if (entry.m_scheduleEvent != nullptr)
    SCHED_XML::AppendObject(element, "scheduleEvent", *entry.m_scheduleEvent, kSrc, __LINE__);
  if (entry.m_outputs.Size() > 0)
    SCHED_XML::AppendItems(element, "scheduleVideoOutputs", entry.m_outputs, kSrc, __LINE__);
  return element;
}

XMLElement& operator>>(XMLElement& element, ScheduleEntry& entry) {
  entry.ClearEntry();
  XMLElement found;
  auto find = [&](const char* name) { return TYPES_XML::FindFirst(element, name, found); };
  if (find("entryGroup")) entry.SetEntryGroup(found.GetElementValue());
  if (find("entryNumber")) entry.m_entryNumber = SCHED_XML::LenientUnsigned(found.GetElementValue());
  // An unknown type ends the read here: what follows stays cleared.
  if (find("scheduleType"))
    entry.SetScheduleType(ScheduleEntry::ScheduleTypeFromXmlValue(found.GetElementValue()));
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
  if (find("scheduleVideoOutputs")) {
    // An output that can't be read ends the list quietly; those read stay.
    try {
      entry.m_outputs << found;
    } catch (...) {
    }
  }
  return element;
}

std::string& operator<<(std::string& text, ScheduleEntry& entry) {
  TYPES_XML::ElementText(kRoot, entry, text);
  return text;
}

const std::string& operator>>(const std::string& text, ScheduleEntry& entry) {
  SCHED_XML::ReadText(
      text, kRoot, [&](XMLElement& element) { element >> entry; }, [&] { entry.ClearEntry(); });
  return text;
}
