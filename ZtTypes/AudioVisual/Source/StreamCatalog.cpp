// StreamCatalog.cpp: a page of streams with its paging values and its XML form.
#include "System/StreamCatalog.h"

#include "AvLoad.h"
#include "AvXml.h"
#include "System/PageHeader.h"
#include "System/RkThrow.h"
#include "System/ZtQueryInterface.h"

namespace {
// Holds one page of stream entries together with a page header and a two-part source URI. The
// paging getters and setters pass straight to the header object, which is made in the constructor
// and may later be replaced by a shared one. GetSubCatalog cuts a smaller page out of this one and
// works out where the next page starts. The XML form carries header, URI and entries, and reading
// it begins with ClearEntries.
const char kSrc[] = "Source/StreamCatalog";
const int kPageHeaderId = 1220;
}  // namespace

StreamCatalog::StreamCatalog() {
  m_pageHeader = AV_LOAD::ById<PageHeader>(kPageHeaderId, kSrc, __LINE__);
  m_entries.SetItemTag("streamParameters");
}

StreamCatalog::~StreamCatalog() {}

E_RESULT StreamCatalog::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void StreamCatalog::SetSourceURI(const char* base, const char* segment) {
  if (base == nullptr) RkThrowInvalidArg("base", "StreamCatalog::SetSourceURI", __LINE__, kSrc);
  if (segment == nullptr) RkThrowInvalidArg("segment", "StreamCatalog::SetSourceURI", __LINE__, kSrc);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    // Both copies are made before either member changes, and swap does not throw. If a copy fails,
    // the old base and segment stay together as a pair.
    std::string b(base);
    std::string s(segment);
    m_sourceBase.swap(b);
    m_sourceSegment.swap(s);
  });
}

void StreamCatalog::GetSourceURI(std::string& base, std::string& segment) {
  base = m_sourceBase;
  segment = m_sourceSegment;
}

void StreamCatalog::AddEntry(StreamParameters* entry) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_entries.Push(entry); });
}

// An index equal to the size already throws. The returned pointer and *entry are the same object
// and share one reference, so it is released once, not twice.
StreamParameters* StreamCatalog::GetEntry(unsigned int i, StreamParameters** entry) {
  if (i >= static_cast<unsigned int>(m_entries.Size()))
    RkThrowInvalidArg("i", "StreamCatalog::GetEntry", __LINE__, kSrc);
  StreamParameters* item = m_entries[static_cast<int>(i)];
  if (entry != nullptr) *entry = item;
  return item;
}

unsigned int StreamCatalog::GetNumberOfEntries() { return static_cast<unsigned int>(m_entries.Size()); }

void StreamCatalog::SetQueryId(const char* id, unsigned int number) { m_pageHeader->SetQueryId(id, number); }
void StreamCatalog::GetQueryId(std::string& id, unsigned int* number) {
  id = m_pageHeader->GetQueryId(number);
}
void StreamCatalog::SetNextEntry(unsigned int next) { m_pageHeader->SetNextEntry(next); }
unsigned int StreamCatalog::GetNextEntry() { return m_pageHeader->GetNextEntry(); }
void StreamCatalog::SetTotalEntries(unsigned int total) { m_pageHeader->SetTotalEntries(total); }
unsigned int StreamCatalog::GetTotalEntries() { return m_pageHeader->GetTotalEntries(); }
void StreamCatalog::SetTruncated(int truncated) { m_pageHeader->SetTruncated(truncated); }
int StreamCatalog::GetTruncated() { return m_pageHeader->GetTruncated(); }
void StreamCatalog::SetResultURI(const char* uri) { m_pageHeader->SetResultURI(uri); }
std::string StreamCatalog::GetResultURI() { return m_pageHeader->GetResultURI(); }

// The caller's header is shared, not copied: later changes to it show in this catalog, and the
// paging setters here change it for the caller.
void StreamCatalog::SetPageHeader(PageHeader* header) {
  if (header == nullptr) RkThrowInvalidArg("headerPtr", "StreamCatalog::SetPageHeader", __LINE__, kSrc);
  m_pageHeader.RawPtrAssign(header, 1);
}

// The pointer comes with an added reference that the caller must release.
PageHeader* StreamCatalog::GetPageHeader() {
  m_pageHeader->AddRef(1);
  return m_pageHeader.Raw();
}

// Entries go from the last to the first, so the index stays valid as the list shrinks. The header
// object stays in place with its values cleared, and the source URI is not touched.
void StreamCatalog::ClearEntries() {
  while (m_entries.Size() > 0) m_entries.Delete(m_entries.Size() - 1);
  m_pageHeader->Clear();
  m_pageHeader->SetQueryId("", 0);
}

// The out catalog must be a different object from this one, because it is emptied before the
// entries are copied. The total is set before the next entry, as the next entry is worked out from
// out's own total.
void StreamCatalog::GetSubCatalog(StreamCatalog* out, unsigned int first, unsigned int count) {
  if (out == nullptr) RkThrowInvalidArg("out", "StreamCatalog::GetSubCatalog", __LINE__, kSrc);
  out->ClearEntries();
  unsigned int number = 0;
  const std::string id = m_pageHeader->GetQueryId(&number);
  out->SetQueryId(id.c_str(), number);
  out->SetTotalEntries(GetTotalEntries());
  const std::string uri = GetResultURI();
  if (!uri.empty()) out->SetResultURI(uri.c_str());
  // In 64 bits, so that a page near the top of the range does not wrap
  // round to the start.
  const unsigned long long end = static_cast<unsigned long long>(first) + count;
  // Zero means that no page follows. With a total of 100, first 20 and count 10 give 30, while
  // first 90 and count 10 reach 100 and give 0.
  out->SetNextEntry(end >= out->GetTotalEntries() ? 0 : static_cast<unsigned int>(end));
  out->SetSourceURI(m_sourceBase.c_str(), m_sourceSegment.c_str());
  out->SetTruncated(GetTruncated());
  const unsigned long long size = static_cast<unsigned long long>(m_entries.Size());
  // Stops at the page's end or at the entries held here, whichever comes first: with 10 entries,
  // first 8 and count 5 copy entries 8 and 9.
  for (unsigned long long i = first; i < end && i < size; ++i) {
    StreamParameters* entry = m_entries[static_cast<int>(i)];
    // The indexed entry arrives with a reference. Adopting it with 0 drops it at the end of the
    // turn, even if AddEntry throws.
    CZtAutoRef<StreamParameters> held(entry, 0);
    out->AddEntry(entry);
  }
}

// The request's next entry is the start of the page and its maximum is the count. A null out is
// caught by the other overload.
void StreamCatalog::GetSubCatalog(StreamCatalog* out, PageHeader* request) {
  if (request == nullptr) RkThrowInvalidArg("request", "StreamCatalog::GetSubCatalog", __LINE__, kSrc);
  GetSubCatalog(out, request->GetNextEntry(), request->GetMaxEntries());
}

int StreamCatalog::ToFile(const char* path, const char* root) { return TYPES_XML::ToFile(path, root, *this); }
int StreamCatalog::FromFile(const char* path, const char* root) {
  return TYPES_XML::FromFile(path, root, *this);
}
int StreamCatalog::ToStr(const char* root, std::string& text) { return TYPES_XML::ToStr(root, *this, text); }
RK_BOOL StreamCatalog::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }
RK_BOOL StreamCatalog::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

// The URI is written when both parts are present, joined by a slash. Reading splits at the last
// one, so x/y and z come back unchanged, but a slash inside the segment would move part of it into
// the base.
XMLElement& operator<<(XMLElement& element, StreamCatalog& c) {
  XMLElement header = AV_XML::NewChild(element, "pageHeader");
  c.m_pageHeader->ToXML(header);
  element.AppendElement(header);
  if (!c.m_sourceBase.empty() && !c.m_sourceSegment.empty())
    TYPES_XML::Append(element, "sourceURI", c.m_sourceBase + "/" + c.m_sourceSegment);
  XMLElement entries = AV_XML::NewChild(element, "entries");
  c.m_entries.ToXML(entries);
  element.AppendElement(entries);
  return element;
}

XMLElement& operator>>(XMLElement& element, StreamCatalog& c) {
  c.ClearEntries();
  XMLElement child;
  if (TYPES_XML::FindFirst(element, "pageHeader", child)) c.m_pageHeader->FromXML(child);
  std::string text;
  if (AV_XML::FindText(element, "sourceURI", text))
    AV_XML::SplitAtLastSlash(text, c.m_sourceBase, c.m_sourceSegment);
  // In spite of its direction, the operator fills the list from the element here.
  c.m_entries << element;
  return element;
}
