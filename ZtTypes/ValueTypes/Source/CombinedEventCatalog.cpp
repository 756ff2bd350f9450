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

CombinedEventCatalog::CombinedEventCatalog() : m_nextEntry(0), m_totalEntries(0), m_timeout(0) {
  m_entries.SetItemTag("combinedEventEntry");
}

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
  if (id == nullptr) RkThrowInvalidArg("queryId", "CombinedEventCatalog::SetQueryId", __LINE__, kSrc);
  m_queryId = id;
  m_timeout = timeout;
}

void CombinedEventCatalog::GetQueryId(std::string& id, unsigned int* timeout) {
  id = m_queryId;
  if (timeout != nullptr) *timeout = m_timeout;
}

void CombinedEventCatalog::SetNextEntry(unsigned int next) { m_nextEntry = next; }
unsigned int CombinedEventCatalog::GetNextEntry() { return m_nextEntry; }
void CombinedEventCatalog::SetTotalEntries(unsigned int total) { m_totalEntries = total; }
unsigned int CombinedEventCatalog::GetTotalEntries() { return m_totalEntries; }

void CombinedEventCatalog::SetResultURI(const char* uri) {
  if (uri == nullptr) RkThrowInvalidArg("resultURI", "CombinedEventCatalog::SetResultURI", __LINE__, kSrc);
  m_resultUri = uri;
}

std::string CombinedEventCatalog::GetResultURI() { return m_resultUri; }

void CombinedEventCatalog::GetSubCatalog(CombinedEventCatalog* page, unsigned int start, unsigned int count) {
  if (page == nullptr) RkThrowNullArg("page", "CombinedEventCatalog::GetSubCatalog", __LINE__, kSrc);
  page->ClearEntries();
  page->SetQueryId(m_queryId.c_str(), m_timeout);
  page->SetTotalEntries(m_totalEntries);
  page->SetResultURI(m_resultUri.c_str());
  page->SetNextEntry(SCHED_XML::NextEntry(start, count, page->GetTotalEntries()));
  const std::uint64_t size = static_cast<std::uint64_t>(m_entries.Size());
  for (std::uint64_t i = start; SCHED_XML::InPage(i, start, count) && i < size; ++i) {
    CZtAutoRef<CombinedEventEntry> entry(GetEntry(static_cast<int>(i)), 0);
    page->AddEntry(entry.Raw());
  }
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
  if (!catalog.m_queryId.empty()) {
    XMLElement id;
    id.Create(doc, "queryId", catalog.m_queryId.c_str());
    XMLAttribute timeout;
    timeout.Create(id, "timeout", std::to_string(catalog.m_timeout).c_str());
    id.AddAttribute(timeout);
    element.AppendElement(id);
  }
  if (catalog.m_nextEntry != 0) TYPES_XML::Append(element, "nextEntry", std::to_string(catalog.m_nextEntry));
  if (catalog.m_totalEntries != 0)
    TYPES_XML::Append(element, "totalEntries", std::to_string(catalog.m_totalEntries));
  if (!catalog.m_resultUri.empty()) TYPES_XML::Append(element, "resultURI", catalog.m_resultUri);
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
  if (SCHED_XML::FindOwn(element, "queryId", found)) {
    catalog.m_queryId = found.GetElementValue();
    XMLAttribute timeout;
    if (found.GetAttributeByName("timeout", timeout) != 0) {
      int status = 1;
      catalog.m_timeout = CRkStrToNum::Uint32(timeout.GetAttributeValue(), &status);
      if (status < 0) catalog.m_timeout = 0;
    }
  }
  if (SCHED_XML::FindOwn(element, "nextEntry", found)) catalog.m_nextEntry = TYPES_XML::Uint32(found);
  if (SCHED_XML::FindOwn(element, "totalEntries", found)) catalog.m_totalEntries = TYPES_XML::Uint32(found);
  if (SCHED_XML::FindOwn(element, "resultURI", found)) catalog.m_resultUri = found.GetElementValue();
  return element;
}

std::string operator<<(std::string& text, CombinedEventCatalog& catalog) {
  TYPES_XML::ElementText(kRoot, catalog, text);
  return text;
}
