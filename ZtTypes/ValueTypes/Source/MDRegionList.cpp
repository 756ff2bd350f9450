// MDRegionList.cpp: the zones of a camera and their XML form.
#include "System/MDRegionList.h"

#include "System/ZtQueryInterface.h"
#include "System/MDRegion.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "TypesXml.h"

MDRegionList::MDRegionList() {}

MDRegionList::~MDRegionList() {
  try {
    MDRegionList::Clear();
  } catch (...) {
  }
}

E_RESULT MDRegionList::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void MDRegionList::Clear() {
  while (!regions.empty()) {
    MDRegion* last = regions.back();
    regions.pop_back();
    if (last != nullptr) last->Release(-1);
  }
}

void MDRegionList::clear() { Clear(); }

RK_BOOL MDRegionList::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL MDRegionList::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

void MDRegionList::Assign(MDRegionList& source) {
  // Clearing first would empty a list assigned to itself.
  if (this == &source) return;
  clear();
  for (MDRegion* region : source.regions) {
    if (region == nullptr) continue;
    CZtAutoRef<MDRegion> copy(new MDRegion(), 0);
    copy->Assign(*region);
    regions.push_back(copy.Raw());
    copy.Raw() = nullptr;
  }
}

MDRegionList& MDRegionList::operator=(MDRegionList& other) {
  if (this != &other) Assign(other);
  return *this;
}

XMLElement& operator<<(XMLElement& element, MDRegionList& list) {
  XMLDocument doc;
  element.GetDocument(doc);
  for (MDRegion* region : list.regions) {
    if (region == nullptr) continue;
    XMLElement child;
    child.Create(doc, "region", nullptr);
    child << *region;
    element.AppendElement(child);
  }
  return element;
}

XMLElement& operator>>(XMLElement& element, MDRegionList& list) {
  for (XMLElement& found : TYPES_XML::SubtreeElements(element, "region")) {
    // A zone that fails to read is released here; those before it stay.
    CZtAutoRef<MDRegion> region(new MDRegion(), 0);
    found >> *region;
    list.regions.push_back(region.Raw());
    region.Raw() = nullptr;
  }
  return element;
}
