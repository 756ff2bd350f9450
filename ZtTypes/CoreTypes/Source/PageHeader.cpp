// PageHeader.cpp: paging state of a query and its XML form.
#include "System/PageHeader.h"

#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "System/ZtResult.h"
#include "TypesXml.h"

namespace {

const char kSrc[] = "Source/PageHeader";

// Throw points of the refused texts; peers and support tools know them.
const unsigned kLineSetQueryId = 51;
const unsigned kLineSetResultUri = 97;

// The element names of the fields, in the order they are read.
enum { kQueryId, kResultURI, kNextEntry, kTotalEntries, kMaxEntries, kTruncated, kFieldCount };
const char* const kFieldNames[kFieldCount] = {"queryId",      "resultURI",  "nextEntry",
                                              "totalEntries", "maxEntries", "truncated"};

// Binds found[i] to the first element named kFieldNames[i] at or below
// `node` in document order, the element that GetElementByNameIdx(name, 0)
// gives, in one walk of the tree instead of one node list per name.
void FindFields(XMLElement& node, XMLElement (&found)[kFieldCount], int (&have)[kFieldCount], int& left) {
  const std::string name = node.GetLocalName();
  for (int i = 0; i < kFieldCount; ++i) {
    if (have[i] == 0 && name == kFieldNames[i]) {
      // Bound alone, not copied: the found handles only borrow nodes of the
      // caller's document while it is read, and need no shared holder.
      found[i].SetDOMObject(node.GetDOMObject());
      have[i] = 1;
      --left;
    }
  }
  XMLElement child;
  for (int more = node.GetFirstElement(child); more != 0 && left > 0;
       more = node.GetNextElement(child, child)) {
    FindFields(child, found, have, left);
  }
}

}  // namespace

PageHeader::PageHeader()
    : m_nextEntry(0), m_maxEntries(0), m_totalEntries(0), m_queryNumber(0), m_truncated(0) {
  Clear();
}

PageHeader::~PageHeader() {}

E_RESULT PageHeader::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void PageHeader::SetQueryId(const char* id, unsigned number) {
  if (id == nullptr) RkThrowInvalidArg("queryId", "PageHeader::SetQueryId", kLineSetQueryId, kSrc);
  m_queryId = id;
  m_queryNumber = number;
}

std::string PageHeader::GetQueryId(unsigned* number) {
  if (number != nullptr) *number = m_queryNumber;
  return m_queryId;
}

void PageHeader::SetNextEntry(unsigned value) { m_nextEntry = value; }
unsigned PageHeader::GetNextEntry() { return m_nextEntry; }
void PageHeader::SetMaxEntries(unsigned value) { m_maxEntries = value; }
unsigned PageHeader::GetMaxEntries() { return m_maxEntries; }
void PageHeader::SetTotalEntries(unsigned value) { m_totalEntries = value; }
unsigned PageHeader::GetTotalEntries() { return m_totalEntries; }

void PageHeader::SetResultURI(const char* uri) {
  if (uri == nullptr) RkThrowInvalidArg("resultURI", "PageHeader::SetResultURI", kLineSetResultUri, kSrc);
  m_resultURI = uri;
}

std::string PageHeader::GetResultURI() { return m_resultURI; }
void PageHeader::SetTruncated(int value) { m_truncated = value; }
int PageHeader::GetTruncated() { return m_truncated; }

void PageHeader::Clear() {
  m_nextEntry = 0;
  m_totalEntries = 0;
  m_maxEntries = 0;
  m_queryNumber = 0;
  m_truncated = 0;
  m_resultURI.clear();
}

int PageHeader::ToStr(const char* root, std::string& out) { return TYPES_XML::ToStr(root, *this, out); }

RK_BOOL PageHeader::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL PageHeader::FromXML(XMLElement& element) {
  Clear();
  return TYPES_XML::Read(element, *this);
}

XMLElement& operator<<(XMLElement& element, PageHeader& header) {
  XMLDocument doc;
  element.GetDocument(doc);
  if (!header.m_queryId.empty()) {
    XMLElement child;
    child.Create(doc, "queryId", header.m_queryId.c_str());
    if (header.m_queryNumber != 0) {
      XMLAttribute ttl;
      ttl.Create(child, "ttl", std::to_string(header.m_queryNumber).c_str());
      child.AddAttribute(ttl);
    }
    element.AppendElement(child);
  }
  if (header.m_nextEntry != 0) TYPES_XML::Append(element, "nextEntry", std::to_string(header.m_nextEntry));
  if (header.m_totalEntries != 0)
    TYPES_XML::Append(element, "totalEntries", std::to_string(header.m_totalEntries));
  if (header.m_maxEntries != 0) TYPES_XML::Append(element, "maxEntries", std::to_string(header.m_maxEntries));
  if (!header.m_resultURI.empty()) TYPES_XML::Append(element, "resultURI", header.m_resultURI);
  if (header.m_truncated != 0) {
    XMLElement child;
    child.Create(doc, "truncated", nullptr);
    child.SetElementValueBool(header.m_truncated);
    element.AppendElement(child);
  }
  return element;
}

XMLElement& operator>>(XMLElement& element, PageHeader& header) {
  XMLElement found[kFieldCount];
  int have[kFieldCount] = {};
  int left = kFieldCount;
  FindFields(element, found, have, left);
  // Conversion errors are not looked at: a malformed number reads as the 0
  // the getter gives, as peers have always read it.
  int status = 0;
  if (have[kQueryId]) {
    header.m_queryId = found[kQueryId].GetElementValue(&status);
    XMLAttribute ttl;
    if (found[kQueryId].GetAttributeByName("ttl", ttl)) {
      header.m_queryNumber = CRkStrToNum::Uint32(ttl.GetAttributeValue(), &status);
    }
  }
  if (have[kResultURI]) header.m_resultURI = found[kResultURI].GetElementValue(&status);
  if (have[kNextEntry]) header.m_nextEntry = found[kNextEntry].GetElementValueUint32(&status);
  if (have[kTotalEntries]) header.m_totalEntries = found[kTotalEntries].GetElementValueUint32(&status);
  if (have[kMaxEntries]) header.m_maxEntries = found[kMaxEntries].GetElementValueUint32(&status);
  if (have[kTruncated]) header.m_truncated = found[kTruncated].GetElementValueBool(&status);
  return element;
}
