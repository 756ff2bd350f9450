// DmdRenewal.h: the record a device sends with each periodic renewal of its registration.
#ifndef ZT_VALUETYPES_DMDRENEWAL_H
#define ZT_VALUETYPES_DMDRENEWAL_H

#include "System/DmdBase.h"
#include "System/DmdStr.h"
#include "System/ZtObjList.h"
#include "ZtValueTypesExport.h"

#include <string>

/// A device's renewal: its UDN, the URL of its description, its renewal
/// timeout (the setter never stores less than 300) and the names of the
/// system-configuration variables it wants back, as a list of CDmdStr.
///
/// XML form: "udn", "devDescUrl" when not empty, "timeout" always,
/// "sysCfgQuery" with one "item" per query when there are any. The reader
/// stores the low 16 bits of "timeout" as they are. `operator=` shares the
/// query items with the source, `Clone` copies them.
class ZTVALUETYPES_EXPORT CDmdRenewal : public CDmdBase {
 public:
  typedef CZtObjList<CDmdStr, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdStr>> QueryList;

  using CDmdBase::operator=;
  using CDmdBase::Clone;

  CDmdRenewal();
  CDmdRenewal(const CDmdRenewal& other);
  ~CDmdRenewal() override;

  /// 45EA4783-A044-4d25-BACC-049ADB805498
  static CRkGuid Guid() { return CRkGuid(0x45EA4783u, 0xA044, 0x4D25, 0xBACC049ADB805498ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdRenewal& operator=(const CDmdRenewal& other);
  virtual CDmdRenewal& Clone(const CDmdRenewal& other);
  /// Copies the text up to its first NUL.
  virtual void SetUdn(const std::string& udn);
  virtual const std::string& GetUdn() const;
  virtual void SetDevDescUrl(const std::string& url);
  virtual const std::string& GetDevDescUrl() const;
  /// Stores `timeout`, or 300 when it is below 300.
  virtual void SetTimeout(unsigned short timeout);
  virtual unsigned short GetTimeout() const;
  /// The record's own query list, for the caller to fill or read.
  virtual QueryList& GetSysCfgQueryList();

  void ClearThis();

 private:
  std::string m_udn;
  std::string m_devDescUrl;
  unsigned short m_timeout;
  QueryList m_sysCfgQueries;
};

#endif
