// ZtScheduleItem.cpp: a timed item of the schedule engine and its XML form.
#include "System/ZtScheduleItem.h"

#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

ZtScheduleItem::ZtScheduleItem() {}

ZtScheduleItem::ZtScheduleItem(std::string id, std::string startTime, std::string endTime) {
  try {
    this->id.swap(id);
    startTimeStr.swap(startTime);
    endTimeStr.swap(endTime);
  } catch (...) {
  }
}

ZtScheduleItem::~ZtScheduleItem() {}

E_RESULT ZtScheduleItem::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void ZtScheduleItem::Clear() {
  active = false;
  id.clear();
  eventURI.clear();
  transition = 0;
  startTimeStr.clear();
  endTimeStr.clear();
}

RK_BOOL ZtScheduleItem::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ZtScheduleItem::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, ZtScheduleItem& item) {
  TYPES_XML::Append(element, "id", item.id);
  TYPES_XML::Append(element, "startTimeStr", item.startTimeStr);
  TYPES_XML::Append(element, "endTimeStr", item.endTimeStr);
  TYPES_XML::Append(element, "eventURI", item.eventURI);
  return element;
}

XMLElement& operator>>(XMLElement& element, ZtScheduleItem& item) {
  item.Clear();
  XMLElement found;
  if (TYPES_XML::FindFirst(element, "id", found)) item.id = found.GetElementValue();
  if (TYPES_XML::FindFirst(element, "startTimeStr", found)) item.startTimeStr = found.GetElementValue();
  if (TYPES_XML::FindFirst(element, "endTimeStr", found)) item.endTimeStr = found.GetElementValue();
  if (TYPES_XML::FindFirst(element, "eventURI", found)) item.eventURI = found.GetElementValue();
  return element;
}
