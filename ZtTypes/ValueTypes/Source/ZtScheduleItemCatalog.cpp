// ZtScheduleItemCatalog.cpp: a page of the schedule engine's items and its XML and file forms.
#include "System/ZtScheduleItem.h"

#include "ScheduleTypesXml.h"
#include "System/PageHeader.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {
const char* const kSrc = "Source/ZtScheduleItemCatalog";
}  // namespace

ZtScheduleItemCatalog::ZtScheduleItemCatalog() : m_pageHeader(new PageHeader()) {
  m_entries.SetItemTag("scheduleItem");
}

ZtScheduleItemCatalog::~ZtScheduleItemCatalog() { m_pageHeader->Release(-1); }

E_RESULT ZtScheduleItemCatalog::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

int ZtScheduleItemCatalog::AddEntry(ZtScheduleItem* item) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_entries.Push(item); });
  return 1;
}

ZtScheduleItem* ZtScheduleItemCatalog::GetEntry(unsigned int i, ZtScheduleItem** out) {
  if (i >= static_cast<unsigned int>(m_entries.Size()))
    RkThrowInvalidArg("i", "ZtScheduleItemCatalog::GetEntry", __LINE__, kSrc);
  ZtScheduleItem* item = m_entries[static_cast<int>(i)];
  if (out != nullptr) *out = item;
  return item;
}

ZtScheduleItem* ZtScheduleItemCatalog::RemoveEntry(unsigned int i) {
  return i < static_cast<unsigned int>(m_entries.Size()) ? m_entries.Remove(static_cast<int>(i)) : nullptr;
}

void ZtScheduleItemCatalog::DeleteEntry(unsigned int i) {
  if (i < static_cast<unsigned int>(m_entries.Size())) m_entries.Delete(static_cast<int>(i));
}

unsigned int ZtScheduleItemCatalog::GetNumberOfEntries() {
  return static_cast<unsigned int>(m_entries.Size());
}

void ZtScheduleItemCatalog::SetQueryId(const char* id, unsigned int number) {
  m_pageHeader->SetQueryId(id, number);
}

void ZtScheduleItemCatalog::GetQueryId(std::string& id, unsigned int* number) {
  id = m_pageHeader->GetQueryId(number);
}

void ZtScheduleItemCatalog::SetNextEntry(unsigned int next) { m_pageHeader->SetNextEntry(next); }
unsigned int ZtScheduleItemCatalog::GetNextEntry() { return m_pageHeader->GetNextEntry(); }
void ZtScheduleItemCatalog::SetTotalEntries(unsigned int total) { m_pageHeader->SetTotalEntries(total); }
unsigned int ZtScheduleItemCatalog::GetTotalEntries() { return m_pageHeader->GetTotalEntries(); }
void ZtScheduleItemCatalog::SetResultURI(const char* uri) { m_pageHeader->SetResultURI(uri); }
std::string ZtScheduleItemCatalog::GetResultURI() { return m_pageHeader->GetResultURI(); }

void ZtScheduleItemCatalog::SetPageHeader(PageHeader* header) {
  if (header == nullptr)
    RkThrowInvalidArg("headerPtr", "ZtScheduleItemCatalog::SetPageHeader", __LINE__, kSrc);
  // The new reference first: the header given may be the one held.
  header->AddRef(1);
  m_pageHeader->Release(-1);
  m_pageHeader = header;
}

PageHeader* ZtScheduleItemCatalog::GetPageHeader() {
  m_pageHeader->AddRef(1);
  return m_pageHeader;
}

void ZtScheduleItemCatalog::ClearEntries() {
  try {
    m_entries.Clear();
  } catch (...) {
  }
  m_pageHeader->Clear();
  // The header's own Clear keeps the query id; a cleared page has none.
  m_pageHeader->SetQueryId("", 0);
}

void ZtScheduleItemCatalog::GetSubCatalog(ZtScheduleItemCatalog* out, unsigned int first,
                                          unsigned int count) {
  if (out == nullptr) RkThrowNullArg("out", "ZtScheduleItemCatalog::GetSubCatalog", __LINE__, kSrc);
  if (out == this) return;
  out->ClearEntries();
  unsigned int number = 0;
  const std::string queryId = m_pageHeader->GetQueryId(&number);
  out->SetQueryId(queryId.c_str(), number);
  out->SetTotalEntries(GetTotalEntries());
  const std::string uri = GetResultURI();
  if (!uri.empty()) out->SetResultURI(uri.c_str());
  out->SetNextEntry(SCHED_XML::NextEntry(first, count, out->GetTotalEntries()));
  for (std::uint64_t p = first;
       SCHED_XML::InPage(p, first, count) && p < static_cast<std::uint64_t>(m_entries.Size()); ++p)
    out->AddEntry(CZtAutoRef<ZtScheduleItem>(m_entries[static_cast<int>(p)], 0).Raw());
}

void ZtScheduleItemCatalog::GetSubCatalog(ZtScheduleItemCatalog* out, PageHeader* request) {
  if (request == nullptr) RkThrowNullArg("request", "ZtScheduleItemCatalog::GetSubCatalog", __LINE__, kSrc);
  GetSubCatalog(out, request->GetNextEntry(), request->GetMaxEntries());
}

int ZtScheduleItemCatalog::ToFile(const char* path, const char* root) {
  return TYPES_XML::ToFile(path, root, *this);
}

int ZtScheduleItemCatalog::FromFile(const char* path, const char* root) {
  return TYPES_XML::FromFile(path, root, *this);
}

int ZtScheduleItemCatalog::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL ZtScheduleItemCatalog::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ZtScheduleItemCatalog::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, ZtScheduleItemCatalog& catalog) {
  SCHED_XML::AppendItems(element, "entries", catalog.m_entries, kSrc, __LINE__);
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement header;
  header.Create(doc, "pageHeader", nullptr);
  header << *catalog.m_pageHeader;
  element.AppendElement(header);
  return element;
}

XMLElement& operator>>(XMLElement& element, ZtScheduleItemCatalog& catalog) {
  catalog.ClearEntries();
  XMLElement found;
  if (TYPES_XML::FindFirst(element, "pageHeader", found)) found >> *catalog.m_pageHeader;
  XMLObjectList items;
  if (element.GetElementsByName("scheduleItem", items) == 0) return element;
  for (unsigned i = 0; i < items.GetLength(); ++i) {
    XMLElement node;
    if (items.GetItem(i, node) == 0) continue;
    // Unlike the other lists, an item that can't be read fails the read.
    CZtAutoRef<ZtScheduleItem> item(new ZtScheduleItem(), 0);
    node >> *item;
    catalog.m_entries.Push(item.Raw());
  }
  return element;
}
