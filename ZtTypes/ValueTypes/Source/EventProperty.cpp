// EventProperty.cpp: an event's property and its XML form.
#include "System/EventProperty.h"

#include "ScheduleTypesXml.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {
const char* const kSrc = "Source/EventProperty";
}  // namespace

EventProperty::EventProperty() : m_valueObjectId(0) {}

EventProperty::~EventProperty() {}

E_RESULT EventProperty::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void EventProperty::SetName(const char* name) {
  SCHED_XML::SetText(m_name, name, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}

std::string EventProperty::GetName() { return m_name; }

void EventProperty::SetValue(const char* value) {
  SCHED_XML::SetText(m_value, value, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}

std::string EventProperty::GetValue() { return m_value; }

int EventProperty::SetValue(Zentorr<DynamicRef<MultiLock>>* object) {
  IXMLSerializable* xml = nullptr;
  if (object == nullptr || object->QueryInterface(220, reinterpret_cast<INTERFACE_ZT*>(&xml)) < 0 ||
      xml == nullptr)
    RkThrow<0x23007537u>(-1, "System/MsgSystemGen", __LINE__, kSrc, "EventProperty", "SetValue");
  std::string text;
  TYPES_XML::WriteElementText(
      "complexType", [xml](XMLElement& element) { xml->ToXML(element); }, text);
  SetValue(text.c_str());
  m_valueObjectId = object->GetObjId();
  return m_valueObjectId;
}

void EventProperty::GetValue(Zentorr<DynamicRef<MultiLock>>** out) {
  if (out == nullptr) return;
  *out = nullptr;
  if (m_valueObjectId == 0) return;
  try {
    XMLDocument doc;
    doc.CreateFromString(m_value.c_str());
    XMLElement element;
    if (doc.GetElementByNameIdx("complexType", 0, element) == 0) return;
    CZtAutoRef<Zentorr<DynamicRef<MultiLock>>> object;
    ZentorrLoader::LoadClass(m_valueObjectId, &object.Raw(), 1);
    IXMLSerializable* xml = nullptr;
    if (object.IsEmpty() != 0 || object->QueryInterface(220, reinterpret_cast<INTERFACE_ZT*>(&xml)) < 0 ||
        xml == nullptr || xml->FromXML(element) != 1)
      return;
    *out = object.Raw();
    object.Raw() = nullptr;
  } catch (...) {
    *out = nullptr;
  }
}

void EventProperty::SetComparator(const char* comparator) {
  SCHED_XML::SetText(m_comparator, comparator, ZT_RESULT::kUnexpected, kSrc, __LINE__);
}

std::string EventProperty::GetComparator() { return m_comparator; }

int EventProperty::GetValueObjectId() { return m_valueObjectId; }

int EventProperty::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL EventProperty::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL EventProperty::FromXML(XMLElement& element) {
  Clear();
  return TYPES_XML::Read(element, *this);
}

void EventProperty::Clear() {
  m_name.clear();
  m_value.clear();
  m_comparator.clear();
  m_valueObjectId = 0;
}

XMLElement& operator<<(XMLElement& element, EventProperty& property) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement name;
  name.Create(doc, "name", property.m_name.c_str());
  if (property.m_valueObjectId != 0) {
    XMLAttribute objectId;
    objectId.Create(name, "objectId", std::to_string(property.m_valueObjectId).c_str());
    name.AddAttribute(objectId);
  }
  element.AppendElement(name);
  TYPES_XML::Append(element, "value", property.m_value);
  TYPES_XML::Append(element, "comparator", property.m_comparator);
  return element;
}

XMLElement& operator>>(XMLElement& element, EventProperty& property) {
  XMLElement found;
  if (TYPES_XML::Lookup(element, "name", found)) {
    property.SetName(found.GetElementValue().c_str());
    XMLAttribute objectId;
    if (found.GetAttributeByName("objectId", objectId) != 0) {
      int status = 1;
      property.m_valueObjectId = CRkStrToNum::Int32(objectId.GetAttributeValue(), &status);
    }
  }
  if (TYPES_XML::Lookup(element, "value", found)) property.SetValue(found.GetElementValue().c_str());
  if (TYPES_XML::Lookup(element, "comparator", found))
    property.SetComparator(found.GetElementValue().c_str());
  return element;
}

std::string operator<<(std::string& text, EventProperty& property) {
  TYPES_XML::ElementText("property", property, text);
  return text;
}

EventProperty& operator>>(const std::string& text, EventProperty& property) {
  SCHED_XML::ReadText(
      text, "property", [&](XMLElement& element) { element >> property; }, [] {});
  return property;
}
