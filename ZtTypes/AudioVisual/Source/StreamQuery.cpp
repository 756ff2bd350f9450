// StreamQuery.cpp: a query for streams, its selection flags and its XML form.
#include "System/StreamQuery.h"

#include "AvLoad.h"
#include "AvXml.h"
#include "System/PageHeader.h"
#include "System/RkThrow.h"
#include "System/IStringList.h"
#include "System/StringList.h"
#include "System/ZentorrLoader.h"
#include "System/ZtQueryInterface.h"

namespace {

const char kSrc[] = "Source/StreamQuery";
const int kStringListId = 330;
const int kPageHeaderId = 1220;
const char kSelect[] = "select";

void StoreUri(std::string& udn, std::string& serviceId, const char* newUdn, const char* newServiceId,
              const char* op, unsigned line) {
  if (newUdn == nullptr) RkThrowInvalidArg("udn", op, line, kSrc);
  if (newServiceId == nullptr) RkThrowInvalidArg("serviceId", op, line, kSrc);
  RkGuardForeign(kSrc, line, line, [&] {
    std::string u(newUdn);
    std::string s(newServiceId);
    udn.swap(u);
    serviceId.swap(s);
  });
}

void StoreText(std::string& field, const char* text, const char* op, unsigned line) {
  if (text == nullptr) RkThrowInvalidArg("text", op, line, kSrc);
  RkGuardForeign(kSrc, line, line, [&] { field = text; });
}

// A URI without "/" leaves both parts as they were.
bool ReadUri(XMLElement& element, const char* name, std::string& udn, std::string& serviceId,
             XMLElement& child) {
  if (!TYPES_XML::FindFirst(element, name, child)) return false;
  AV_XML::SplitAtLastSlash(child.GetElementValue(), udn, serviceId);
  return true;
}

void ReadRange(XMLElement& range, unsigned int& minimum, unsigned int& maximum) {
  int number = 0;
  minimum = AV_XML::FindNumber(range, "minimum", number) ? static_cast<unsigned int>(number) : 0;
  number = 0;
  maximum = AV_XML::FindNumber(range, "maximum", number) ? static_cast<unsigned int>(number) : 0;
}

// A new string list made by the loader, through the operations it offers: its class and type
// information are the value types library's, which links this one. Anything else the loader makes
// is released and refused as -6.
IStringList* NewStringList(unsigned line) {
  AV_LOAD::Object* object = nullptr;
  ZentorrLoader::LoadClass(kStringListId, &object, 1);
  CZtAutoRef<AV_LOAD::Object> held(object, 0);
  IStringList* list = object != nullptr && object->ObjGuid().IsEqual(StringList::Guid())
                          ? dynamic_cast<IStringList*>(object)
                          : nullptr;
  if (list == nullptr) RkThrowUnexpected(line, kSrc);
  held.Raw() = nullptr;
  return list;
}

}  // namespace

StreamQuery::StreamQuery()
    : m_bitrateMin(0),
      m_bitrateMax(0),
      m_framerateMin(0),
      m_framerateMax(0),
      m_deletionPriority(MEDIA::UNDEFINED) {
  m_formats = NewStringList(__LINE__);
  m_resolutions = NewStringList(__LINE__);
  m_pageHeader = AV_LOAD::ById<PageHeader>(kPageHeaderId, kSrc, __LINE__);
  m_formats->SetItemTag("format");
  m_resolutions->SetItemTag("resolution");
}

StreamQuery::~StreamQuery() {}

E_RESULT StreamQuery::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void StreamQuery::SetSourceURI(const char* udn, const char* serviceId) {
  StoreUri(m_sourceUdn, m_sourceServiceId, udn, serviceId, "StreamQuery::SetSourceURI", __LINE__);
}
void StreamQuery::GetSourceURI(std::string& udn, std::string& serviceId) {
  udn = m_sourceUdn;
  serviceId = m_sourceServiceId;
}
void StreamQuery::SetOutputURI(const char* udn, const char* serviceId) {
  StoreUri(m_outputUdn, m_outputServiceId, udn, serviceId, "StreamQuery::SetOutputURI", __LINE__);
}
void StreamQuery::GetOutputURI(std::string& udn, std::string& serviceId) {
  udn = m_outputUdn;
  serviceId = m_outputServiceId;
}
void StreamQuery::SetEventURI(const char* udn, const char* serviceId) {
  StoreUri(m_eventUdn, m_eventServiceId, udn, serviceId, "StreamQuery::SetEventURI", __LINE__);
}
void StreamQuery::GetEventURI(std::string& udn, std::string& serviceId) {
  udn = m_eventUdn;
  serviceId = m_eventServiceId;
}

void StreamQuery::SetEventURN(const char* urn) {
  StoreText(m_eventURN, urn, "StreamQuery::SetEventURN", __LINE__);
}
std::string StreamQuery::GetEventURN() { return m_eventURN; }

void StreamQuery::AddFormat(const char* format) { m_formats->Push(format); }

IStringList* StreamQuery::GetFormats() {
  m_formats->AddRef(1);
  return m_formats.Raw();
}

void StreamQuery::AddResolution(const char* resolution) { m_resolutions->Push(resolution); }

IStringList* StreamQuery::GetResolutions() {
  m_resolutions->AddRef(1);
  return m_resolutions.Raw();
}

void StreamQuery::SetBitrateRange(unsigned int minimum, unsigned int maximum) {
  m_bitrateMin = minimum;
  m_bitrateMax = maximum;
}

void StreamQuery::GetBitrateRange(unsigned int* minimum, unsigned int* maximum) {
  *minimum = m_bitrateMin;
  *maximum = m_bitrateMax;
}

void StreamQuery::SetFramerateRange(unsigned int minimum, unsigned int maximum) {
  m_framerateMin = minimum;
  m_framerateMax = maximum;
}

void StreamQuery::GetFramerateRange(unsigned int* minimum, unsigned int* maximum) {
  *minimum = m_framerateMin;
  *maximum = m_framerateMax;
}

void StreamQuery::SetStartTime(const char* time) {
  StoreText(m_startTime, time, "StreamQuery::SetStartTime", __LINE__);
}
std::string StreamQuery::GetStartTime() { return m_startTime; }
void StreamQuery::SetEndTime(const char* time) {
  StoreText(m_endTime, time, "StreamQuery::SetEndTime", __LINE__);
}
std::string StreamQuery::GetEndTime() { return m_endTime; }

void StreamQuery::SetSelected(const char* name, int selected) {
  if (name == nullptr) RkThrowInvalidArg("name", "StreamQuery::SetSelected", __LINE__, kSrc);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { m_selected[name] = selected; });
}

int StreamQuery::IsSelected(const char* name) {
  if (name == nullptr) return 0;
  try {
    const auto found = m_selected.find(name);
    return found == m_selected.end() ? 0 : found->second;
  } catch (...) {
    return 0;
  }
}

void StreamQuery::SetQueryId(const char* id) { m_pageHeader->SetQueryId(id, 0); }
std::string StreamQuery::GetQueryId() { return m_pageHeader->GetQueryId(nullptr); }
void StreamQuery::SetNextEntry(unsigned int next) { m_pageHeader->SetNextEntry(next); }
unsigned int StreamQuery::GetNextEntry() { return m_pageHeader->GetNextEntry(); }
void StreamQuery::SetMaxEntries(unsigned int max) { m_pageHeader->SetMaxEntries(max); }
unsigned int StreamQuery::GetMaxEntries() { return m_pageHeader->GetMaxEntries(); }

void StreamQuery::SetPageHeader(PageHeader* header) {
  if (header == nullptr) RkThrowInvalidArg("headerPtr", "StreamQuery::SetPageHeader", __LINE__, kSrc);
  m_pageHeader.RawPtrAssign(header, 1);
}

PageHeader* StreamQuery::GetPageHeader() {
  m_pageHeader->AddRef(1);
  return m_pageHeader.Raw();
}

void StreamQuery::SetDeletionPriority(MEDIA::DELETION_PRIORITY priority) { m_deletionPriority = priority; }
MEDIA::DELETION_PRIORITY StreamQuery::GetDeletionPriority() { return m_deletionPriority; }

int StreamQuery::ToStr(const char* root, std::string& text) { return TYPES_XML::ToStr(root, *this, text); }

RK_BOOL StreamQuery::ToXML(XMLElement& element) {
  element << *this;
  return 1;
}

RK_BOOL StreamQuery::FromXML(XMLElement& element) {
  element >> *this;
  return 1;
}

namespace {

// A child `name` with `text` (none when null), marked select="true" when
// the field is selected.
XMLElement AppendField(XMLElement& element, const char* name, const char* text, bool selected) {
  XMLElement child = AV_XML::NewChild(element, name, text);
  if (selected) AV_XML::SetAttribute(child, kSelect, "true");
  element.AppendElement(child);
  return child;
}

void AppendUri(XMLElement& element, const char* name, const std::string& udn, const std::string& serviceId,
               bool selected) {
  if ((!udn.empty() && !serviceId.empty()) || selected)
    AppendField(element, name, (udn + "/" + serviceId).c_str(), selected);
}

void AppendRange(XMLElement& element, const char* name, unsigned int minimum, unsigned int maximum,
                 bool selected) {
  if (minimum == 0 && maximum == 0 && !selected) return;
  XMLElement range = AV_XML::NewChild(element, name);
  if (selected) AV_XML::SetAttribute(range, kSelect, "true");
  TYPES_XML::Append(range, "minimum", std::to_string(minimum));
  TYPES_XML::Append(range, "maximum", std::to_string(maximum));
  element.AppendElement(range);
}

}  // namespace

XMLElement& operator<<(XMLElement& element, StreamQuery& q) {
  XMLElement header = AV_XML::NewChild(element, "pageHeader");
  q.m_pageHeader->ToXML(header);
  element.AppendElement(header);
  if (q.IsSelected("*") != 0) AV_XML::SetAttribute(element, kSelect, "true");
  AppendUri(element, "sourceURI", q.m_sourceUdn, q.m_sourceServiceId, q.IsSelected("sourceURI") != 0);
  AppendUri(element, "outputURI", q.m_outputUdn, q.m_outputServiceId, q.IsSelected("outputURI") != 0);
  AppendUri(element, "eventURI", q.m_eventUdn, q.m_eventServiceId, q.IsSelected("eventURI") != 0);
  if (!q.m_eventURN.empty() || q.IsSelected("eventURN") != 0)
    AppendField(element, "eventURN", q.m_eventURN.c_str(), q.IsSelected("eventURN") != 0);
  const struct {
    const char* name;
    IStringList* list;
  } lists[] = {{"formats", q.m_formats.Raw()}, {"resolutions", q.m_resolutions.Raw()}};
  for (const auto& l : lists) {
    const bool selected = q.IsSelected(l.name) != 0;
    if (l.list->GetLength() == 0 && !selected) continue;
    XMLElement holder = AppendField(element, l.name, nullptr, selected);
    l.list->ToXML(holder);
  }
  AppendRange(element, "framerate", q.m_framerateMin, q.m_framerateMax, q.IsSelected("framerate") != 0);
  AppendRange(element, "bitrate", q.m_bitrateMin, q.m_bitrateMax, q.IsSelected("bitrate") != 0);
  if (!q.m_startTime.empty() || q.IsSelected("startTime") != 0)
    AppendField(element, "startTime", q.m_startTime.c_str(), q.IsSelected("startTime") != 0);
  if (!q.m_endTime.empty() || q.IsSelected("endTime") != 0)
    AppendField(element, "endTime", q.m_endTime.c_str(), q.IsSelected("endTime") != 0);
  if (q.m_deletionPriority != MEDIA::UNDEFINED)
    TYPES_XML::Append(element, "deletionPriority", std::to_string(static_cast<int>(q.m_deletionPriority)));
  return element;
}

XMLElement& operator>>(XMLElement& element, StreamQuery& q) {
  XMLElement child;
  if (TYPES_XML::FindFirst(element, "pageHeader", child)) q.m_pageHeader->FromXML(child);
  if (element.HasAttribute(kSelect) != 0) q.SetSelected("*", 1);
  // Any "select" attribute selects its field, whatever its value.
  auto mark = [&q](XMLElement& field, const char* name) {
    if (field.HasAttribute(kSelect) != 0) q.SetSelected(name, 1);
  };
  if (ReadUri(element, "sourceURI", q.m_sourceUdn, q.m_sourceServiceId, child)) mark(child, "sourceURI");
  if (ReadUri(element, "outputURI", q.m_outputUdn, q.m_outputServiceId, child)) mark(child, "outputURI");
  if (ReadUri(element, "eventURI", q.m_eventUdn, q.m_eventServiceId, child)) mark(child, "eventURI");
  const struct {
    const char* name;
    std::string* field;
  } texts[] = {{"eventURN", &q.m_eventURN}, {"startTime", &q.m_startTime}, {"endTime", &q.m_endTime}};
  for (const auto& t : texts) {
    if (!TYPES_XML::FindFirst(element, t.name, child)) continue;
    *t.field = child.GetElementValue();
    mark(child, t.name);
  }
  if (TYPES_XML::FindFirst(element, "formats", child)) {
    q.m_formats->FromXML(child);
    mark(child, "formats");
  }
  if (TYPES_XML::FindFirst(element, "resolutions", child)) {
    q.m_resolutions->FromXML(child);
    mark(child, "resolutions");
  }
  unsigned int minimum = 0;
  unsigned int maximum = 0;
  if (TYPES_XML::FindFirst(element, "framerate", child)) {
    ReadRange(child, minimum, maximum);
    q.SetFramerateRange(minimum, maximum);
    mark(child, "framerate");
  }
  if (TYPES_XML::FindFirst(element, "bitrate", child)) {
    ReadRange(child, minimum, maximum);
    q.SetBitrateRange(minimum, maximum);
    mark(child, "bitrate");
  }
  int number = 0;
  if (AV_XML::FindNumber(element, "deletionPriority", number))
    q.SetDeletionPriority(static_cast<MEDIA::DELETION_PRIORITY>(number));
  return element;
}
