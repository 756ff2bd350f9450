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

ScriptSchedule::ScriptSchedule() : m_nextEntry(0), m_totalEntries(0), m_timeout(0) {
  m_entries.SetItemTag("scriptScheduleEntry");
}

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
  if (id == nullptr) RkThrowInvalidArg("queryId", "ScriptSchedule::SetQueryId", __LINE__, kSrc);
  m_queryId = id;
  m_timeout = timeout;
}

void ScriptSchedule::GetQueryId(std::string& id, unsigned int& timeout) const {
  id = m_queryId;
  timeout = m_timeout;
}

void ScriptSchedule::SetNextEntry(unsigned int next) { m_nextEntry = next; }
unsigned int ScriptSchedule::GetNextEntry() const { return m_nextEntry; }
void ScriptSchedule::SetTotalEntries(unsigned int total) { m_totalEntries = total; }
unsigned int ScriptSchedule::GetTotalEntries() const { return m_totalEntries; }

void ScriptSchedule::SetResultURI(const char* uri) {
  if (uri == nullptr) RkThrowInvalidArg("resultURI", "ScriptSchedule::SetResultURI", __LINE__, kSrc);
  m_resultURI = uri;
}

std::string ScriptSchedule::GetResultURI() const { return m_resultURI; }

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
  page->SetQueryId(m_queryId.c_str(), m_timeout);
  page->SetTotalEntries(m_totalEntries);
  page->SetResultURI(m_resultURI.c_str());
  page->SetNextEntry(SCHED_XML::NextEntry(first, count, page->GetTotalEntries()));
  for (std::uint64_t p = first;
       SCHED_XML::InPage(p, first, count) && p < static_cast<std::uint64_t>(m_entries.Size()); ++p)
    page->AddEntry(CZtAutoRef<ScriptScheduleEntry>(m_entries[static_cast<int>(p)], 0).Raw());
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
  if (!schedule.m_queryId.empty()) {
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement queryId;
    queryId.Create(doc, "queryId", schedule.m_queryId.c_str());
    XMLAttribute timeout;
    timeout.Create(queryId, "timeout", std::to_string(schedule.m_timeout).c_str());
    queryId.AddAttribute(timeout);
    element.AppendElement(queryId);
  }
  if (schedule.m_nextEntry != 0) Append(element, "nextEntry", std::to_string(schedule.m_nextEntry));
  if (schedule.m_totalEntries != 0) Append(element, "totalEntries", std::to_string(schedule.m_totalEntries));
  if (!schedule.m_resultURI.empty()) Append(element, "resultURI", schedule.m_resultURI);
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
  auto own = [&](const char* name) { return SCHED_XML::FindOwn(element, name, found); };
  if (own("queryId")) {
    schedule.m_queryId = found.GetElementValue();
    bool present = false;
    const unsigned int timeout = SCHED_XML::UnsignedAttribute(found, "timeout", present);
    if (present) schedule.m_timeout = timeout;
  }
  if (own("nextEntry")) schedule.m_nextEntry = TYPES_XML::Uint32(found);
  if (own("totalEntries")) schedule.m_totalEntries = TYPES_XML::Uint32(found);
  if (own("resultURI")) schedule.m_resultURI = found.GetElementValue();
  return element;
}

std::string& operator<<(std::string& text, ScriptSchedule& schedule) {
  TYPES_XML::ElementText(kRoot, schedule, text);
  return text;
}
