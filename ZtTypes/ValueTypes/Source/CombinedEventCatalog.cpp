// CombinedEventCatalog.cpp: a catalog of combined events, its pages and its XML and file forms.
#include "System/CombinedEventCatalog.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {
const char* const kSrc = "Source/CombinedEventCatalog";
const char* const kRoot = "combinedEventCatalog";
}  // namespace

CombinedEventCatalog::CombinedEventCatalog() { m_entries.SetItemTag("combinedEventEntry"); }

CombinedEventCatalog::~CombinedEventCatalog() {
  try {
    ClearEntries();
  } catch (...) {
  }
}

E_RESULT CombinedEventCatalog::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

int CombinedEventCatalog::AddEntry(CombinedEventEntry* entry) {
  if (entry == nullptr) return ZT_RESULT::kUnexpected;
  try {
    const std::string uri = entry->GetEventURI();
    for (int i = 0; i < m_entries.Size(); ++i) {
      CZtAutoRef<CombinedEventEntry> held(m_entries[i], 0);
      if (held->GetEventURI() == uri) return ZT_RESULT::kInvalidArgument;
    }
    m_entries.Push(entry);
    return 1;
  } catch (const CRkException&) {
    return -1;
  } catch (...) {
    return ZT_RESULT::kUnexpected;
  }
}

CombinedEventEntry* CombinedEventCatalog::GetEntry(std::string uri) {
  try {
    for (int i = 0; i < m_entries.Size(); ++i) {
      CZtAutoRef<CombinedEventEntry> held(m_entries[i], 0);
      if (held->GetEventURI() == uri) {
        CombinedEventEntry* entry = held.Raw();
        held.Raw() = nullptr;
        return entry;
      }
    }
  } catch (...) {
  }
  return nullptr;
}

CombinedEventEntry* CombinedEventCatalog::GetEntry(int i) {
  if (i < 0 || i >= m_entries.Size())
    RkThrowInvalidArg("i", "CombinedEventCatalog::GetEntry", __LINE__, kSrc);
  return m_entries[i];
}

int CombinedEventCatalog::GetNumberOfEntries() { return m_entries.Size(); }

void CombinedEventCatalog::SetQueryId(const char* id, unsigned int timeout) {
  SCHED_XML::SetQueryId(m_paging, id, timeout, "CombinedEventCatalog::SetQueryId", kSrc, __LINE__);
}

void CombinedEventCatalog::GetQueryId(std::string& id, unsigned int* timeout) {
  SCHED_XML::GetQueryId(m_paging, id, timeout);
}

void CombinedEventCatalog::SetNextEntry(unsigned int next) { m_paging.nextEntry = next; }
unsigned int CombinedEventCatalog::GetNextEntry() { return m_paging.nextEntry; }
void CombinedEventCatalog::SetTotalEntries(unsigned int total) { m_paging.totalEntries = total; }
unsigned int CombinedEventCatalog::GetTotalEntries() { return m_paging.totalEntries; }

void CombinedEventCatalog::SetResultURI(const char* uri) {
  SCHED_XML::SetResultURI(m_paging, uri, "CombinedEventCatalog::SetResultURI", kSrc, __LINE__);
}

std::string CombinedEventCatalog::GetResultURI() { return m_paging.resultURI; }

void CombinedEventCatalog::GetSubCatalog(CombinedEventCatalog* page, unsigned int start, unsigned int count) {
  if (page == nullptr) RkThrowNullArg("page", "CombinedEventCatalog::GetSubCatalog", __LINE__, kSrc);
  page->ClearEntries();
  SCHED_XML::FillPage<false>(m_paging, *page, m_entries, start, count,
                             [&](CombinedEventEntry* entry) { page->AddEntry(entry); });
}

int CombinedEventCatalog::ToFile(const char* path, const char* rootName) {
  return TYPES_XML::ToFile(path, rootName, *this);
}

int CombinedEventCatalog::FromFile(const char* path, const char* rootName) {
  // Only a catalog's own root is read: any other would find the element
  // and read nothing, which a caller must not take for a loaded catalog.
  if (rootName == nullptr || std::string(rootName) != kRoot) return 0;
  return TYPES_XML::FromFile(path, rootName, *this);
}

void CombinedEventCatalog::ClearEntries() { m_entries.Clear(); }

void CombinedEventCatalog::DeleteEntry(std::string uri) {
  int at = -1;
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] {
    for (int i = 0; i < m_entries.Size() && at < 0; ++i) {
      CZtAutoRef<CombinedEventEntry> held(m_entries[i], 0);
      if (held->GetEventURI() == uri) at = i;
    }
  });
  if (at < 0) RkThrowInvalidArg("uri", "CombinedEventCatalog::DeleteEntry", __LINE__, kSrc);
  CZtAutoRef<CombinedEventEntry> removed(m_entries.Remove(at), 0);
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] { removed->Clear(); });
}

std::string CombinedEventCatalog::ToString() { return SCHED_XML::TextOrEmpty(*this); }

RK_BOOL CombinedEventCatalog::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL CombinedEventCatalog::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

CombinedEventCatalog& CombinedEventCatalog::operator=(const CombinedEventCatalog& other) {
  if (this == &other) return *this;
  ClearEntries();
  m_entries = other.m_entries;
  return *this;
}

XMLElement& operator<<(XMLElement& element, CombinedEventCatalog& catalog) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement entries;
  entries.Create(doc, "combinedEventEntries", nullptr);
  // The list writer stops quietly at an entry that fails; the rest goes on.
  catalog.m_entries >> entries;
  element.AppendElement(entries);
  SCHED_XML::AppendPaging(element, catalog.m_paging, SCHED_XML::PagingForm::kNonZeroWithoutSize);
  return element;
}

XMLElement& operator>>(XMLElement& element, CombinedEventCatalog& catalog) {
  if (TYPES_XML::Name(element) != kRoot) return element;
  catalog.ClearEntries();
  XMLElement found;
  if (TYPES_XML::FindFirst(element, "combinedEventEntries", found)) {
    // An entry that can't be read ends the list; those read stay.
    try {
      catalog.m_entries << found;
    } catch (...) {
    }
  }
  SCHED_XML::ReadPaging(element, catalog.m_paging, false);
  return element;
}

std::string operator<<(std::string& text, CombinedEventCatalog& catalog) {
  TYPES_XML::ElementText(kRoot, catalog, text);
  return text;
}
