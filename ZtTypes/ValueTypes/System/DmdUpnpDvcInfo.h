// DmdUpnpDvcInfo.h: the registry's record of one registered device.
#ifndef ZT_VALUETYPES_DMDUPNPDVCINFO_H
#define ZT_VALUETYPES_DMDUPNPDVCINFO_H

#include "System/DmUpnpState.h"
#include "System/DmdAttr.h"
#include "System/DmdBase.h"
#include "System/DmdUpnpSvcInfo.h"
#include "System/ZtObjList.h"
#include "ZtValueTypesExport.h"

#include <string>

/// A registered device: database id, UDN, type, state, attributes, service
/// records and expiry seconds. `operator=` and the copy constructor share
/// the list items with the source; `Clone` copies them. The writer stops at
/// the first list that fails (that list is not appended); the reader drops a
/// list item that fails, reads the rest and then fails.
class ZTVALUETYPES_EXPORT CDmdUpnpDvcInfo : public CDmdBase {
 public:
  using CDmdBase::operator=;
  using CDmdBase::Clone;
  typedef DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE DM_UPNP_STATE;
  typedef CZtObjList<CDmdAttr, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdAttr>> AttrList;
  typedef CZtObjList<CDmdUpnpSvcInfo, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdUpnpSvcInfo>> SvcList;

  CDmdUpnpDvcInfo();
  CDmdUpnpDvcInfo(const CDmdUpnpDvcInfo& other);
  ~CDmdUpnpDvcInfo() override;

  /// 63D2005A-CBC0-4e10-A1BB-4AD8147D5601
  static CRkGuid Guid() { return CRkGuid(0x63D2005Au, 0xCBC0, 0x4E10, 0xA1BB4AD8147D5601ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdUpnpDvcInfo& operator=(const CDmdUpnpDvcInfo& other);
  /// Deep copy; a failed item creation throws CRkException -5, the clone
  /// then holding the items copied so far.
  virtual CDmdUpnpDvcInfo& Clone(const CDmdUpnpDvcInfo& other);
  virtual void SetDbId(int id);
  virtual int GetDbId() const;
  virtual void SetUdn(const std::string& udn);
  virtual const std::string& GetUdn() const;
  virtual void SetType(const std::string& type);
  virtual const std::string& GetType() const;
  virtual void SetState(DM_UPNP_STATE state);
  virtual DM_UPNP_STATE GetState() const;
  virtual AttrList& GetAttrs();
  virtual SvcList& GetSvcs();
  virtual void SetExpiredTimeSec(unsigned int seconds);
  virtual unsigned int GetExpiredTimeSec() const;

  void ClearThis();

 private:
  int m_dbId;
  std::string m_udn;
  std::string m_type;
  DM_UPNP_STATE m_state;
  AttrList m_attrs;
  SvcList m_svcInfo;
  unsigned int m_expiredTimeSec;
};

#endif
