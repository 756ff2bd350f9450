// CombinedEventQuery.cpp: a query for combined events and its XML form.
#include "System/CombinedEventQuery.h"

#include "OwnChild.h"
#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/CombinedEventQuery";

// Only select="true" (or the older selected="true") selects.
bool Marked(XMLElement& element) {
  for (const char* name : {"select", "selected"}) {
    XMLAttribute attribute;
    if (element.GetAttributeByName(name, attribute) != 0 && attribute.GetAttributeValue() == "true")
      return true;
  }
  return false;
}

}  // namespace

CombinedEventQuery::CombinedEventQuery() { Clear(); }

CombinedEventQuery::~CombinedEventQuery() {}

std::string CombinedEventQuery::ToString() { return SCHED_XML::TextOrEmpty(*this); }

RK_BOOL CombinedEventQuery::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL CombinedEventQuery::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

void CombinedEventQuery::SetSelected(const char* name, bool flag) {
  if (name == nullptr) SCHED_XML::Fail(ZT_RESULT::kUnexpected, kSrc, __LINE__);
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] { m_selected[name] = flag; });
}

bool CombinedEventQuery::IsSelected(const char* name) {
  if (name == nullptr) SCHED_XML::Fail(ZT_RESULT::kUnexpected, kSrc, __LINE__);
  return SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__,
                            [&] { return SCHED_XML::Selected(m_selected, name); });
}

void CombinedEventQuery::SetQueryId(std::string id) { m_paging.queryId.swap(id); }
std::string CombinedEventQuery::GetQueryId() { return m_paging.queryId; }
void CombinedEventQuery::SetNextEntry(unsigned int next) { m_paging.nextEntry = next; }
unsigned int CombinedEventQuery::GetNextEntry() { return m_paging.nextEntry; }
void CombinedEventQuery::SetMaxEntries(unsigned int most) { m_paging.maxEntries = most; }
unsigned int CombinedEventQuery::GetMaxEntries() { return m_paging.maxEntries; }

void CombinedEventQuery::Clear() {
  m_selected.clear();
  CombinedEventEntry::Clear();
  SCHED_XML::RestartPaging(m_paging);
}

CombinedEventQuery& CombinedEventQuery::operator=(const CombinedEventQuery& other) {
  if (this == &other) return *this;
  Clear();
  SCHED_XML::TakePage(m_paging, other.m_paging);
  m_selected = other.m_selected;
  CombinedEventEntry::operator=(other);
  return *this;
}

XMLElement& operator<<(XMLElement& element, CombinedEventQuery& query) {
  if (query.IsSelected("*")) SCHED_XML::Mark(element);
  const std::string uri = query.GetEventURI();
  const bool uriMarked = query.IsSelected("eventURI");
  if (!uri.empty() || uriMarked) SCHED_XML::AppendMarked(element, "eventURI", uri, uriMarked);
  const std::string name = query.GetFriendlyName();
  const bool nameMarked = query.IsSelected("friendlyName");
  if (!name.empty() || nameMarked) SCHED_XML::AppendMarked(element, "friendlyName", name, nameMarked);
  const bool entryMarked = query.IsSelected("eventEntry");
  XMLDocument doc;
  element.GetDocument(doc);
  for (int i = 0; i < query.GetNumberOfEventEntries(); ++i) {
    CZtAutoRef<EventEntry> operand(query.GetEventEntry(i), 0);
    if (operand.IsEmpty() != 0) continue;
    XMLElement child;
    child.Create(doc, "eventEntry", nullptr);
    child << *operand;
    if (entryMarked) SCHED_XML::Mark(child);
    element.AppendElement(child);
  }
  SCHED_XML::AppendQueryPaging(element, query.m_paging);
  return element;
}

XMLElement& operator>>(XMLElement& element, CombinedEventQuery& query) {
  query.Clear();
  if (Marked(element)) query.SetSelected("*", true);
  query.ReadOwnFields(element);
  XMLElement found;
  if (OWN_CHILD::Find(element, "eventURI", found) && Marked(found)) query.SetSelected("eventURI", true);
  if (OWN_CHILD::Find(element, "friendlyName", found) && Marked(found))
    query.SetSelected("friendlyName", true);
  XMLElement child;
  for (unsigned i = 0; element.GetElementByNameIdx("eventEntry", i, child) != 0; ++i) {
    CZtAutoRef<EventEntry> operand(new EventEntry(), 0);
    child >> *operand;
    query.AddEventEntry(operand.Raw());
    if (Marked(child)) query.SetSelected("eventEntry", true);
  }
  SCHED_XML::ReadQueryPaging(element, query.m_paging, OWN_CHILD::Find);
  return element;
}

std::string operator<<(std::string& text, CombinedEventQuery& query) {
  TYPES_XML::ElementText("combinedEventQuery", query, text);
  return text;
}

CombinedEventQuery& operator>>(std::string& text, CombinedEventQuery& query) {
  SCHED_XML::ReadText(
      text, "combinedEventQuery", [&](XMLElement& element) { element >> query; }, [&] { query.Clear(); });
  return query;
}
