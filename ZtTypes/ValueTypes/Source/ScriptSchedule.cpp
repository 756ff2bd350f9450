// ScriptSchedule.cpp: a page of a device's scripting schedule and its XML and file forms.
#include "System/ScriptSchedule.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {
const char* const kSrc = "Source/ScriptSchedule";
const char* const kRoot = "scriptSchedule";
}  // namespace

ScriptSchedule::ScriptSchedule() { m_entries.SetItemTag("scriptScheduleEntry"); }

ScriptSchedule::~ScriptSchedule() {
  try {
    m_entries.Clear();
  } catch (...) {
  }
}

E_RESULT ScriptSchedule::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void ScriptSchedule::SetDeviceUDN(const char* udn) {
  SCHED_XML::SetText(m_deviceUDN, udn, ZT_RESULT::kStdException, kSrc, __LINE__);
}

std::string ScriptSchedule::GetDeviceUDN() const {
  try {
    return m_deviceUDN;
  } catch (...) {
    return std::string();
  }
}

int ScriptSchedule::AddEntry(ScriptScheduleEntry* entry) {
  m_entries.Push(entry);
  return 1;
}

ScriptScheduleEntry* ScriptSchedule::GetEntry(int i) const { return m_entries[i]; }
int ScriptSchedule::GetNumberOfEntries() const { return m_entries.Size(); }

void ScriptSchedule::SetQueryId(const char* id, unsigned int timeout) {
  SCHED_XML::SetQueryId(m_paging, id, timeout, "ScriptSchedule::SetQueryId", kSrc, __LINE__);
}

void ScriptSchedule::GetQueryId(std::string& id, unsigned int* timeout) const {
  SCHED_XML::GetQueryId(m_paging, id, timeout);
}

void ScriptSchedule::SetNextEntry(unsigned int next) { m_paging.nextEntry = next; }
unsigned int ScriptSchedule::GetNextEntry() const { return m_paging.nextEntry; }
void ScriptSchedule::SetTotalEntries(unsigned int total) { m_paging.totalEntries = total; }
unsigned int ScriptSchedule::GetTotalEntries() const { return m_paging.totalEntries; }

void ScriptSchedule::SetResultURI(const char* uri) {
  SCHED_XML::SetResultURI(m_paging, uri, "ScriptSchedule::SetResultURI", kSrc, __LINE__);
}

std::string ScriptSchedule::GetResultURI() const { return m_paging.resultURI; }

void ScriptSchedule::ClearEntries() { m_entries.Clear(); }

int ScriptSchedule::DeleteEntry(std::string id) {
  return SCHED_XML::GuardAs(ZT_RESULT::kStdException, kSrc, __LINE__, [&] {
    for (int i = 0; i < m_entries.Size();) {
      CZtAutoRef<ScriptScheduleEntry> entry(m_entries[i], 0);
      if (entry->GetEntryId() == id)
        m_entries.Delete(i);
      else
        ++i;
    }
    return m_entries.Size();
  });
}

void ScriptSchedule::GetSubCatalog(ScriptSchedule* page, unsigned int first, unsigned int count) {
  if (page == nullptr) RkThrowNullArg("page", "ScriptSchedule::GetSubCatalog", __LINE__, kSrc);
  if (page == this) return;
  page->ClearEntries();
  SCHED_XML::FillPage<false>(m_paging, *page, m_entries, first, count,
                             [&](ScriptScheduleEntry* entry) { page->AddEntry(entry); });
}

int ScriptSchedule::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

int ScriptSchedule::ToFile(const char* path, const char* root) {
  return TYPES_XML::ToFile(path, root, *this);
}

int ScriptSchedule::FromFile(const char* path, const char* root) {
  return TYPES_XML::FromFile(path, root, *this);
}

RK_BOOL ScriptSchedule::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ScriptSchedule::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, ScriptSchedule& schedule) {
  using TYPES_XML::Append;
  if (!schedule.m_deviceUDN.empty()) Append(element, "deviceUDN", schedule.m_deviceUDN);
  SCHED_XML::AppendItems(element, "scheduleEntries", schedule.m_entries, kSrc, __LINE__);
  SCHED_XML::AppendPaging(element, schedule.m_paging, SCHED_XML::PagingForm::kNonZeroWithoutSize);
  return element;
}

XMLElement& operator>>(XMLElement& element, ScriptSchedule& schedule) {
  if (element.GetLocalName() != kRoot) return element;
  schedule.ClearEntries();
  XMLElement found;
  if (TYPES_XML::FindFirst(element, "deviceUDN", found))
    schedule.SetDeviceUDN(found.GetElementValue().c_str());
  if (TYPES_XML::FindFirst(element, "scheduleEntries", found)) {
    // An entry that can't be read ends the list quietly; those read stay.
    try {
      schedule.m_entries << found;
    } catch (...) {
    }
  }
  SCHED_XML::ReadPaging(element, schedule.m_paging, false);
  return element;
}

std::string& operator<<(std::string& text, ScriptSchedule& schedule) {
  TYPES_XML::ElementText(kRoot, schedule, text);
  return text;
}
