// MDSettings.cpp: the motion-detection grid and zones of a camera as one value, and its XML form.
#include "System/MDSettings.h"

#include "System/ZtQueryInterface.h"
#include "System/MDConfig.h"
#include "System/MDRegionList.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/MDSettings";
const int kConfigId = 970;
const int kRegionListId = 70;

typedef Zentorr<DynamicRef<MultiLock>> Object;

// A new part made by the loader (which logs and throws on failure), with
// the caller's one reference. The library map decides which class an id
// makes: only the expected one may be used as the part.
template <class T>
T* NewPart(int objectId) {
  Object* object = nullptr;
  ZentorrLoader::LoadClass(objectId, &object, 1);
  CZtAutoRef<Object> held(object, 0);
  if (object == nullptr || !object->ObjGuid().IsEqual(T::Guid())) RkThrowUnexpected(__LINE__, kSrc);
  held.Raw() = nullptr;
  return static_cast<T*>(object);
}

void AppendPart(XMLElement& element, const char* name, IXMLSerializable& part) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement child;
  child.Create(doc, name, nullptr);
  part.ToXML(child);
  element.AppendElement(child);
}

}  // namespace

MDSettings::MDSettings() : m_config(nullptr), m_regions(nullptr) {
  CZtAutoRef<MDConfig> config(NewPart<MDConfig>(kConfigId), 0);
  CZtAutoRef<MDRegionList> regions(NewPart<MDRegionList>(kRegionListId), 0);
  m_config = config.Raw();
  m_regions = regions.Raw();
  config.Raw() = nullptr;
  regions.Raw() = nullptr;
}

MDSettings::~MDSettings() {
  try {
    MDSettings::Clear();
  } catch (...) {
  }
  if (m_regions != nullptr) m_regions->Release(-1);
  if (m_config != nullptr) m_config->Release(-1);
}

E_RESULT MDSettings::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void MDSettings::Clear() {
  m_config->Clear();
  m_regions->Clear();
}

void MDSettings::SetDefaults() {
  Clear();
  m_config->SetDefaults();
}

void MDSettings::SetMDConfig(MDConfig* config) {
  if (config == nullptr) RkThrowInvalidArg("mdConfig", "MDSettings::SetMDConfig", __LINE__, kSrc);
  // Referenced before the old one goes: it may be the same object.
  config->AddRef(1);
  m_config->Release(-1);
  m_config = config;
}

MDConfig* MDSettings::GetMDConfig() {
  m_config->AddRef(1);
  return m_config;
}

void MDSettings::SetMDRegionList(MDRegionList* list) {
  if (list == nullptr) RkThrowInvalidArg("regionList", "MDSettings::SetMDRegionList", __LINE__, kSrc);
  list->AddRef(1);
  m_regions->Release(-1);
  m_regions = list;
}

MDRegionList* MDSettings::GetMDRegionList() {
  m_regions->AddRef(1);
  return m_regions;
}

RK_BOOL MDSettings::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL MDSettings::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

XMLElement& operator<<(XMLElement& element, MDSettings& settings) {
  AppendPart(element, "mdConfig", *settings.m_config);
  AppendPart(element, "regionList", *settings.m_regions);
  return element;
}

XMLElement& operator>>(XMLElement& element, MDSettings& settings) {
  // The parts report their own failures; what they read stays.
  XMLElement found;
  if (TYPES_XML::Lookup(element, "mdConfig", found)) settings.m_config->FromXML(found);
  if (TYPES_XML::Lookup(element, "regionList", found)) settings.m_regions->FromXML(found);
  return element;
}
