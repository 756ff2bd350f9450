// RecordSchedule.cpp: a page of a device's recording schedule and its XML and file forms.
#include "System/RecordSchedule.h"

#include "ScheduleTypesXml.h"
#include "System/PageHeader.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

#include <functional>

namespace {

const char* const kSrc = "Source/RecordSchedule";
const char* const kRoot = "recordSchedule";

// Removes every entry that `match` picks, keeping the order of the others;
// the walk holds no reference of its own. Answers the number left.
int DeleteWhere(SerializableList<ScheduleEntry>& entries, unsigned line,
                const std::function<bool(ScheduleEntry&)>& match) {
  return SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, line, [&] {
    for (int i = 0; i < entries.Size();) {
      CZtAutoRef<ScheduleEntry> entry(entries[i], 0);
      if (match(*entry))
        entries.Delete(i);
      else
        ++i;
    }
    return entries.Size();
  });
}

}  // namespace

RecordSchedule::RecordSchedule() : m_pageHeader(new PageHeader()) { m_entries.SetItemTag("scheduleEntry"); }

RecordSchedule::~RecordSchedule() {
  m_entries.Clear();
  m_pageHeader->Release(-1);
}

E_RESULT RecordSchedule::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void RecordSchedule::SetDeviceUDN(const char* udn) {
  if (udn == nullptr) RkThrowInvalidArg("udn", "RecordSchedule::SetDeviceUDN", __LINE__, kSrc);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_deviceUDN = udn; });
}

std::string RecordSchedule::GetDeviceUDN() const {
  try {
    return m_deviceUDN;
  } catch (...) {
    return std::string();
  }
}

int RecordSchedule::AddEntry(ScheduleEntry* entry) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_entries.Push(entry); });
  return 1;
}

ScheduleEntry* RecordSchedule::GetEntry(int i) const { return m_entries[i]; }
int RecordSchedule::GetNumberOfEntries() const { return m_entries.Size(); }
void RecordSchedule::SetQueryId(const char* id, unsigned int number) { m_pageHeader->SetQueryId(id, number); }
void RecordSchedule::GetQueryId(std::string& id, unsigned int* number) {
  id = m_pageHeader->GetQueryId(number);
}
void RecordSchedule::SetNextEntry(unsigned int next) { m_pageHeader->SetNextEntry(next); }
unsigned int RecordSchedule::GetNextEntry() { return m_pageHeader->GetNextEntry(); }
void RecordSchedule::SetTotalEntries(unsigned int total) { m_pageHeader->SetTotalEntries(total); }
unsigned int RecordSchedule::GetTotalEntries() { return m_pageHeader->GetTotalEntries(); }
void RecordSchedule::SetResultURI(const char* uri) { m_pageHeader->SetResultURI(uri); }
std::string RecordSchedule::GetResultURI() { return m_pageHeader->GetResultURI(); }

void RecordSchedule::SetPageHeader(PageHeader* header) {
  if (header == nullptr) RkThrowInvalidArg("headerPtr", "RecordSchedule::SetPageHeader", __LINE__, kSrc);
  // The new reference first: the header given may be the one held.
  header->AddRef(1);
  m_pageHeader->Release(-1);
  m_pageHeader = header;
}

PageHeader* RecordSchedule::GetPageHeader() {
  m_pageHeader->AddRef(1);
  return m_pageHeader;
}

void RecordSchedule::ClearEntries() {
  m_entries.Clear();
  m_pageHeader->Clear();
  // The header's own Clear keeps the query id; a cleared page has none.
  m_pageHeader->SetQueryId("", 0);
}

int RecordSchedule::DeleteEntry(unsigned int number) {
  return DeleteWhere(m_entries, __LINE__,
                     [&](ScheduleEntry& entry) { return entry.GetEntryNumber() == number; });
}

int RecordSchedule::DeleteEntryGroup(std::string group) {
  return DeleteWhere(m_entries, __LINE__,
                     [&](ScheduleEntry& entry) { return entry.GetEntryGroup() == group; });
}

void RecordSchedule::GetSubCatalog(RecordSchedule* out, unsigned int first, unsigned int count) {
  if (out == nullptr) RkThrowNullArg("out", "RecordSchedule::GetSubCatalog", __LINE__, kSrc);
  if (out == this) return;
  out->ClearEntries();
  out->SetDeviceUDN(m_deviceUDN.c_str());
  unsigned int number = 0;
  const std::string queryId = m_pageHeader->GetQueryId(&number);
  out->SetQueryId(queryId.c_str(), number);
  out->SetTotalEntries(GetTotalEntries());
  const std::string uri = GetResultURI();
  if (!uri.empty()) out->SetResultURI(uri.c_str());
  out->SetNextEntry(SCHED_XML::NextEntry(first, count, out->GetTotalEntries()));
  for (std::uint64_t p = first;
       SCHED_XML::InPage(p, first, count) && p < static_cast<std::uint64_t>(m_entries.Size()); ++p)
    out->AddEntry(CZtAutoRef<ScheduleEntry>(m_entries[static_cast<int>(p)], 0).Raw());
}

int RecordSchedule::ToFile(const char* path, const char* root) {
  return TYPES_XML::ToFile(path, root, *this);
}

int RecordSchedule::FromFile(const char* path, const char* root) {
  return TYPES_XML::FromFile(path, root, *this);
}

RK_BOOL RecordSchedule::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL RecordSchedule::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, RecordSchedule& schedule) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement header;
  header.Create(doc, "pageHeader", nullptr);
  header << *schedule.m_pageHeader;
  element.AppendElement(header);
  if (!schedule.m_deviceUDN.empty()) TYPES_XML::Append(element, "deviceUDN", schedule.m_deviceUDN);
  SCHED_XML::AppendItems(element, "scheduleEntries", schedule.m_entries, kSrc, __LINE__);
  return element;
}

XMLElement& operator>>(XMLElement& element, RecordSchedule& schedule) {
  if (element.GetLocalName() != kRoot) return element;
  schedule.ClearEntries();
  XMLElement found;
  if (TYPES_XML::FindFirst(element, "pageHeader", found)) found >> *schedule.m_pageHeader;
  if (TYPES_XML::FindFirst(element, "deviceUDN", found))
    schedule.SetDeviceUDN(found.GetElementValue().c_str());
  if (TYPES_XML::FindFirst(element, "scheduleEntries", found)) {
    // An entry that can't be read ends the list quietly; those read stay.
    try {
      schedule.m_entries << found;
    } catch (...) {
    }
  }
  return element;
}

std::string& operator<<(std::string& text, RecordSchedule& schedule) {
  TYPES_XML::ElementText(kRoot, schedule, text);
  return text;
}
