// RkObjFromXml.h: reader of XML forms that name their own class in "objGuid" or "objId".
#ifndef ZT_SYSTEM_RKOBJFROMXML_H
#define ZT_SYSTEM_RKOBJFROMXML_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtRuntimeExport.h"

class XMLElement;
class ZentorrFactory;

namespace ZENTORR {
/// Children through which an XML form names its own class.
inline constexpr const char* XML_ELEM_OBJ_GUID = "objGuid";
inline constexpr const char* XML_ELEM_OBJ_ID = "objId";
}  // namespace ZENTORR

/// Handed to an XML reader as an IXMLSerializable: when asked to read an
/// element, it creates the object of the class that the element names in its
/// child "objGuid" (class GUID, looked for first) or "objId" (object id),
/// through a given types factory or else the loader, lets that object read
/// the same element, and stores it in the caller's out pointer with one
/// reference for the caller. Children are matched by their exact name.
///
/// Made on the caller's stack for one read and used by one thread. Raises
/// nothing of its own and logs nothing; with the throw flag set, exceptions
/// from below pass unchanged, with it clear `FromXML` answers 0 and `Create`
/// a negative code (-26 when the element names no class, -5 when a given
/// factory raised).
class ZTRUNTIME_EXPORT CRkObjFromXml : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  CRkObjFromXml();
  ~CRkObjFromXml() override;

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  /// IXMLSerializable and IZentorr faces; -9 null out, -7 empty GUID, -20
  /// (and null) for any other interface.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Configures the next read and answers this object's IXMLSerializable
  /// face (no reference added). `factory` is borrowed; null uses the loader.
  virtual IXMLSerializable* CfgFromXML(ZentorrFactory* factory, Zentorr<DynamicRef<MultiLock>>** ppObject,
                                       int throwFlag);
  virtual IXMLSerializable* CfgFromXML(Zentorr<DynamicRef<MultiLock>>** ppObject, int throwFlag);
  /// Writes nothing; 0.
  RK_BOOL ToXML(XMLElement& element) override;
  /// Sets the configured out pointer to null, then creates and fills the
  /// object; 1 when it is stored there, else 0 (0 also before any
  /// CfgFromXML). A created object whose own FromXML fails is released.
  RK_BOOL FromXML(XMLElement& element) override;
  virtual int FromXMLAux(XMLElement& element);

  /// The object that `element` names, in `*ppObject` with one reference for
  /// the caller: 1 (or the loader's answer), else a negative code.
  static int Create(ZentorrFactory* factory, XMLElement& element, Zentorr<DynamicRef<MultiLock>>** ppObject,
                    int throwFlag);
  static int Create(XMLElement& element, Zentorr<DynamicRef<MultiLock>>** ppObject, int throwFlag);
  /// 1 with `guid` from the first "objGuid" child (empty when its text is no
  /// GUID); 0 when there is none.
  static int GetObjGuid(XMLElement& element, CRkGuid& guid, int throwFlag);
  static int GetObjGuidAux(XMLElement& element, CRkGuid& guid);
  /// 1 with `id` from the first "objId" child when it holds a 32-bit decimal
  /// number; 0 otherwise.
  static int GetObjId(XMLElement& element, int& id, int throwFlag);
  static int GetObjIdAux(XMLElement& element, int& id);

 private:
  ZentorrFactory* m_pFactory;
  Zentorr<DynamicRef<MultiLock>>** m_ppObject;
  int m_throwFlag;
};

#endif
