// DmdUpnpDvcQuery.h: the selection of devices that a client asks of the device registry.
#ifndef ZT_VALUETYPES_DMDUPNPDVCQUERY_H
#define ZT_VALUETYPES_DMDUPNPDVCQUERY_H

#include "System/DmUpnpState.h"
#include "System/DmdBase.h"
#include "System/DmdDbId.h"
#include "System/DmdQueryStr.h"
#include "System/DmdStr.h"
#include "System/ZtObjList.h"
#include "ZtValueTypesExport.h"

#include <string>
#include <vector>

/// A device query: flags, state-delta sequence number, parent UDN,
/// permission user (by id, or by name when the id is 0), wanted states, and
/// lists of attribute and device-type patterns, UDNs, role ids and token
/// names, plus an expiry filter. Flag 0x08 keeps "parentUdn" and 0x10 keeps
/// "attrQueryStrs" out of the written form (the reader takes both). Copies
/// by `operator=` share list items with the source, `Clone` copies them.
class ZTVALUETYPES_EXPORT CDmdUpnpDvcQuery : public CDmdBase {
 public:
  using CDmdBase::operator=;
  using CDmdBase::Clone;
  typedef DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE DM_UPNP_STATE;
  typedef CZtObjList<CDmdQueryStr, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdQueryStr>> QueryStrList;
  typedef CZtObjList<CDmdStr, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdStr>> StrList;
  typedef CZtObjList<CDmdDbId, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdDbId>> DbIdList;

  static const unsigned int QF_GET_STATES = 0x04;
  static const unsigned int QF_IGNORE_PARENT_UDN = 0x08;
  static const unsigned int QF_ALL_ATTRS = 0x10;
  static const unsigned int QF_ALL_SVC_INFO = 0x20;

  CDmdUpnpDvcQuery();
  CDmdUpnpDvcQuery(const CDmdUpnpDvcQuery& other);
  ~CDmdUpnpDvcQuery() override;

  /// 67B883FF-5294-4a30-910E-09DBD020B9E6
  static CRkGuid Guid() { return CRkGuid(0x67B883FFu, 0x5294, 0x4A30, 0x910E09DBD020B9E6ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdUpnpDvcQuery& operator=(const CDmdUpnpDvcQuery& other);
  /// Deep copy; a failed item creation throws CRkException -5.
  virtual CDmdUpnpDvcQuery& Clone(const CDmdUpnpDvcQuery& other);
  /// flags = (flags | set) & ~clear.
  virtual void SetQueryFlags(unsigned int set, unsigned int clear);
  virtual unsigned int GetQueryFlags() const;
  /// 1 when every bit of `mask` is set (a mask of 0 included).
  virtual int IsQueryFlagSet(unsigned int mask) const;
  virtual void SetStateDeltaSeqNum(unsigned int seqNum);
  virtual unsigned int GetStateDeltaSeqNum() const;
  virtual void SetParentUdn(const std::string& udn);
  virtual const std::string& GetParentUdn() const;
  virtual void SetPermUserDbId(int id);
  virtual int GetPermUserDbId() const;
  virtual void SetPermUserName(const std::string& name);
  virtual const std::string& GetPermUserName() const;
  /// Appends `state` unless it is DM_US_INVALID or already held.
  virtual void AddUpnpState(DM_UPNP_STATE state);
  /// Removes the first occurrence of `state`.
  virtual void DelUpnpState(DM_UPNP_STATE state);
  virtual int HaveUpnpStates() const;
  /// DM_US_INVALID for an index out of range.
  virtual DM_UPNP_STATE GetState(unsigned int index) const;
  virtual QueryStrList& GetAttrQueryStrs();
  virtual const QueryStrList& GetAttrQueryStrs() const;
  virtual QueryStrList& GetDvcTypeQueryStrs();
  virtual const QueryStrList& GetDvcTypeQueryStrs() const;
  virtual StrList& GetDeviceUdns();
  virtual const StrList& GetDeviceUdns() const;
  virtual void SetExpiredTimeFilter(unsigned int seconds);
  virtual unsigned int GetExpiredTimeFilter() const;
  /// Replaces the role ids by a deep copy of `ids`.
  virtual void SetRoleDbIds(const DbIdList& ids);
  virtual const DbIdList& GetRoleDbIds() const;
  /// Replaces the token names by a deep copy of `names`.
  virtual void SetPermTokenNames(const StrList& names);
  virtual const StrList& GetPermTokenNames() const;

  void ClearThis();
  RK_BOOL ToXmlUpnpStates(XMLElement& element);
  /// Appends every "upnpState" below `element` unchecked; 0 for a malformed one.
  RK_BOOL FromXmlUpnpStates(XMLElement& element);

 private:
  unsigned int m_queryFlags;
  unsigned int m_stateDeltaSeqNum;
  std::string m_parentUdn;
  int m_permUserDbId;
  std::string m_permUserName;
  std::vector<DM_UPNP_STATE> m_upnpStates;
  QueryStrList m_attrQueryStrs;
  QueryStrList m_dvcTypeQueryStrs;
  StrList m_deviceUdns;
  unsigned int m_expiredTimeFilterSec;
  DbIdList m_roleDbIds;
  StrList m_permTokenNames;
};

#endif
