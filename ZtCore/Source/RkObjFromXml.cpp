// RkObjFromXml.cpp: creating the object that an XML form names, and letting it read that form.
#include "System/RkObjFromXml.h"

#include "System/XML.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "System/ZtResult.h"

#include <string>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;

// Binds `child` to the first child of `element` named exactly `name` (a
// namespace prefix makes another name); 0 when the element has no children,
// -1 when none is named so, 1 when found.
int FindChild(XMLElement& element, const char* name, XMLElement& child) {
  if (element.GetFirstElement(child) != 1) return 0;
  XMLElement previous;
  for (;;) {
    if (child.GetLocalName() == name) return 1;
    previous = child;
    if (element.GetNextElement(previous, child) != 1) return -1;
  }
}

// Creation through a given factory: with the throw flag clear, whatever the
// factory raised becomes -5.
template <class Key>
int CreateByFactory(ZentorrFactory* factory, const Key& key, Object** ppObject, int throwFlag) {
  try {
    factory->CreateObject(key, ppObject);
    return ZT_RESULT::kOk;
  } catch (...) {
    if (throwFlag != 0) throw;
    return ZT_RESULT::kAllocFailed;
  }
}

}  // namespace

CRkObjFromXml::CRkObjFromXml() : m_pFactory(nullptr), m_ppObject(nullptr), m_throwFlag(1) {}

CRkObjFromXml::~CRkObjFromXml() {}

E_RESULT CRkObjFromXml::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out, ZT_RESULT::kUnavailable);
}

IXMLSerializable* CRkObjFromXml::CfgFromXML(ZentorrFactory* factory, Object** ppObject, int throwFlag) {
  m_pFactory = factory;
  m_ppObject = ppObject;
  m_throwFlag = throwFlag;
  INTERFACE_ZT face = nullptr;
  QueryInterface(IXMLSerializable::Guid(), &face);
  return static_cast<IXMLSerializable*>(face);
}

IXMLSerializable* CRkObjFromXml::CfgFromXML(Object** ppObject, int throwFlag) {
  return CfgFromXML(nullptr, ppObject, throwFlag);
}

RK_BOOL CRkObjFromXml::ToXML(XMLElement& element) { return 0; }

RK_BOOL CRkObjFromXml::FromXML(XMLElement& element) {
  if (m_ppObject == nullptr) return 0;
  *m_ppObject = nullptr;
  try {
    return FromXMLAux(element);
  } catch (...) {
    if (m_throwFlag != 0) throw;
    return 0;
  }
}

int CRkObjFromXml::FromXMLAux(XMLElement& element) {
  CZtAutoRef<Object> holder;
  if (Create(m_pFactory, element, &holder.Raw(), m_throwFlag) < 0) return 0;
  if (holder.IsEmpty()) return 0;
  INTERFACE_ZT face = nullptr;
  if (holder->QueryInterface(IXMLSerializable::Guid(), &face) < 0 || face == nullptr) return 0;
  if (static_cast<IXMLSerializable*>(face)->FromXML(element) == 0) return 0;
  // The holder's reference passes to the caller.
  *m_ppObject = holder.Raw();
  holder.Raw() = nullptr;
  return 1;
}

int CRkObjFromXml::Create(ZentorrFactory* factory, XMLElement& element, Object** ppObject, int throwFlag) {
  CRkGuid guid;
  if (GetObjGuid(element, guid, throwFlag) == 1) {
    if (factory != nullptr) return CreateByFactory(factory, guid, ppObject, throwFlag);
    return ZentorrLoader::LoadClass(guid, ppObject, throwFlag);
  }
  int id = 0;
  if (GetObjId(element, id, throwFlag) == 0) return ZT_RESULT::kNotFound;
  if (factory != nullptr) return CreateByFactory(factory, id, ppObject, throwFlag);
  return ZentorrLoader::LoadClass(id, ppObject, throwFlag);
}

int CRkObjFromXml::Create(XMLElement& element, Object** ppObject, int throwFlag) {
  return Create(nullptr, element, ppObject, throwFlag);
}

int CRkObjFromXml::GetObjGuid(XMLElement& element, CRkGuid& guid, int throwFlag) {
  try {
    return GetObjGuidAux(element, guid);
  } catch (...) {
    if (throwFlag != 0) throw;
    return 0;
  }
}

int CRkObjFromXml::GetObjGuidAux(XMLElement& element, CRkGuid& guid) {
  guid.Clear();
  XMLElement child;
  if (FindChild(element, ZENTORR::XML_ELEM_OBJ_GUID, child) != 1) return 0;
  // Text that is no GUID leaves the GUID empty, which creation refuses.
  guid.FromStr(child.GetElementValue());
  return 1;
}

int CRkObjFromXml::GetObjId(XMLElement& element, int& id, int throwFlag) {
  try {
    return GetObjIdAux(element, id);
  } catch (...) {
    if (throwFlag != 0) throw;
    return 0;
  }
}

int CRkObjFromXml::GetObjIdAux(XMLElement& element, int& id) {
  XMLElement child;
  const int found = FindChild(element, ZENTORR::XML_ELEM_OBJ_ID, child);
  if (found == 0) return 0;
  if (found < 0) {
    id = 0;
    return 0;
  }
  int status = 1;
  const RK_INT32 value = child.GetElementValueInt32(&status);
  if (status < 0) {
    id = 0;
    return 0;
  }
  id = value;
  return 1;
}
