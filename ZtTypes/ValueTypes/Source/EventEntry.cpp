// EventEntry.cpp: an event with its properties and its XML form.
#include "System/EventEntry.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/EventEntry";

// Splits `uri` at its last "/"; false, the parts untouched, without one.
bool SplitUri(const std::string& uri, std::string& first, std::string& second) {
  const std::string::size_type slash = uri.rfind('/');
  if (slash == std::string::npos) return false;
  first = uri.substr(0, slash);
  second = uri.substr(slash + 1);
  return true;
}

}  // namespace

EventEntry::EventEntry() : m_zone(0), m_online(0) { m_properties.SetItemTag("property"); }

EventEntry::~EventEntry() {}

E_RESULT EventEntry::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void EventEntry::SetZone(unsigned int zone) { m_zone = zone; }
unsigned int EventEntry::GetZone() { return m_zone; }

void EventEntry::SetUID(const char* uid) {
  SCHED_XML::SetText(m_uid, uid, ZT_RESULT::kStdException, kSrc, __LINE__);
}

std::string EventEntry::GetUID() {
  return SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] { return m_uid; });
}

void EventEntry::SetOnLine(int online) { m_online = online; }
int EventEntry::GetOnLine() { return m_online; }

void EventEntry::SetEventURI(const char* first, const char* second) {
  if (first == nullptr || second == nullptr) SCHED_XML::Fail(ZT_RESULT::kStdException, kSrc, __LINE__);
  SCHED_XML::GuardAs(ZT_RESULT::kStdException, kSrc, __LINE__, [&] {
    std::string a(first), b(second);
    m_uriFirst.swap(a);
    m_uriSecond.swap(b);
  });
}

void EventEntry::GetEventURI(std::string& first, std::string& second) {
  try {
    first = m_uriFirst;
    second = m_uriSecond;
  } catch (...) {
    first.clear();
    second.clear();
  }
}

void EventEntry::SetEventURI(const char* uri) {
  if (uri == nullptr) SCHED_XML::Fail(ZT_RESULT::kStdException, kSrc, __LINE__);
  SCHED_XML::GuardAs(ZT_RESULT::kStdException, kSrc, __LINE__,
                     [&] { SplitUri(uri, m_uriFirst, m_uriSecond); });
}

std::string EventEntry::GetEventURI() {
  try {
    if (m_uriFirst.empty() || m_uriSecond.empty()) return std::string();
    return m_uriFirst + "/" + m_uriSecond;
  } catch (...) {
    return std::string();
  }
}

void EventEntry::SetEventType(const char* type) {
  if (type == nullptr) RkThrowInvalidArg("urn", "EventEntry::SetEventType", __LINE__, kSrc);
  SCHED_XML::SetText(m_eventType, type, ZT_RESULT::kStdException, kSrc, __LINE__);
}

std::string EventEntry::GetEventType() { return m_eventType; }

void EventEntry::SetFriendlyName(const char* name) {
  if (name == nullptr) RkThrowInvalidArg("name", "EventEntry::SetFriendlyName", __LINE__, kSrc);
  SCHED_XML::SetText(m_friendlyName, name, ZT_RESULT::kStdException, kSrc, __LINE__);
}

std::string EventEntry::GetFriendlyName() { return m_friendlyName; }

void EventEntry::AddProperty(const char* name, const char* value, const char* comparator) {
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] {
    CZtAutoRef<EventProperty> property(new EventProperty(), 0);
    property->SetName(name);
    property->SetValue(value);
    property->SetComparator(comparator);
    AddProperty(property.Raw());
  });
}

void EventEntry::AddProperty(EventProperty* property) {
  if (property == nullptr) RkThrowNullArg("property", "EventEntry::AddProperty", __LINE__, kSrc);
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] {
    if (isPropertyPresent(*property, nullptr) == 0) m_properties.Push(property);
  });
}

EventProperty* EventEntry::GetProperty(int index) {
  if (index < 0 || index >= m_properties.Size())
    RkThrowInvalidArg("i", "EventEntry::GetProperty", __LINE__, kSrc);
  return m_properties[index];
}

int EventEntry::isPropertyPresent(EventProperty& property, int* index) {
  const std::string name = property.GetName();
  const std::string value = property.GetValue();
  const std::string comparator = property.GetComparator();
  for (int i = 0; i < m_properties.Size(); ++i) {
    CZtAutoRef<EventProperty> held(m_properties[i], 0);
    if (held->GetName() == name && held->GetValue() == value && held->GetComparator() == comparator) {
      if (index != nullptr) *index = i;
      return 1;
    }
  }
  return 0;
}

int EventEntry::GetNumberOfProperties() { return m_properties.Size(); }

void EventEntry::ClearProperties() { m_properties.Clear(); }

RK_BOOL EventEntry::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL EventEntry::FromXML(XMLElement& element) {
  Clear();
  return TYPES_XML::Read(element, *this);
}

int EventEntry::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

int EventEntry::FromStr(const char* rootName, const std::string& text) {
  return SCHED_XML::ReadFirst(text, rootName, *this);
}

void EventEntry::Clear() {
  try {
    m_zone = 0;
    m_uriFirst.clear();
    m_uriSecond.clear();
    m_properties.Clear();
  } catch (...) {
  }
}

EventEntry& EventEntry::operator=(const EventEntry& other) {
  if (this == &other) return *this;
  m_zone = other.m_zone;
  m_uid = other.m_uid;
  m_online = other.m_online;
  m_uriFirst = other.m_uriFirst;
  m_uriSecond = other.m_uriSecond;
  m_eventType = other.m_eventType;
  m_friendlyName = other.m_friendlyName;
  m_properties = other.m_properties;
  return *this;
}

XMLElement& operator<<(XMLElement& element, EventEntry& entry) {
  TYPES_XML::Append(element, "zone", std::to_string(entry.m_zone));
  if (!entry.m_uid.empty()) TYPES_XML::Append(element, "uid", entry.m_uid);
  if (!entry.m_uriFirst.empty() && !entry.m_uriSecond.empty())
    TYPES_XML::Append(element, "eventURI", entry.m_uriFirst + "/" + entry.m_uriSecond);
  if (!entry.m_eventType.empty()) TYPES_XML::Append(element, "eventType", entry.m_eventType);
  if (!entry.m_friendlyName.empty()) TYPES_XML::Append(element, "friendlyName", entry.m_friendlyName);
  SCHED_XML::AppendItems(element, "propertySet", entry.m_properties, kSrc, __LINE__);
  return element;
}

XMLElement& operator>>(XMLElement& element, EventEntry& entry) {
  entry.Clear();
  XMLElement found;
  if (TYPES_XML::Lookup(element, "zone", found)) entry.m_zone = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "uid", found)) entry.SetUID(found.GetElementValue().c_str());
  if (TYPES_XML::Lookup(element, "eventURI", found))
    SplitUri(found.GetElementValue(), entry.m_uriFirst, entry.m_uriSecond);
  if (TYPES_XML::Lookup(element, "eventType", found)) entry.SetEventType(found.GetElementValue().c_str());
  if (TYPES_XML::Lookup(element, "friendlyName", found))
    entry.SetFriendlyName(found.GetElementValue().c_str());
  if (TYPES_XML::Lookup(element, "propertySet", found)) {
    // A property that can't be read ends the list quietly; those read stay.
    try {
      entry.m_properties << found;
    } catch (...) {
    }
  }
  return element;
}
