// DmMulticastLease.h: one hand-out of a multicast address with its lease time.
#ifndef ZT_VALUETYPES_DMMULTICASTLEASE_H
#define ZT_VALUETYPES_DMMULTICASTLEASE_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// One leased IPv4 multicast address. Address numbers carry the first octet
/// in their most significant byte (239.1.1.2 is 0xEF010102); a text that is
/// no address becomes 255.255.255.255 without complaint. XML form:
/// "leaseId", "address" (dotted), "leaseTime", "timestamp", each only when
/// set; the reader clears first and finds each name at any depth.
///
/// Refused setter values (null text, 0) throw CRkException -7 and leave the
/// lease unchanged; ToXML/FromXML/ToStr answer 1 or 0. Takes no lock.
class ZTVALUETYPES_EXPORT DmMulticastLease : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  DmMulticastLease();
  DmMulticastLease(const DmMulticastLease&) = delete;
  DmMulticastLease& operator=(const DmMulticastLease&) = delete;
  ~DmMulticastLease() override;

  /// CA129CD4-1204-486f-8168-F1F90760F4F7
  static CRkGuid Guid() { return CRkGuid(0xCA129CD4u, 0x1204, 0x486F, 0x8168F1F90760F4F7ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetLeaseId(const char* id);
  virtual std::string GetLeaseId();
  virtual void SetAddress(const char* text);
  virtual void GetAddress(std::string& text);
  virtual void SetAddress(unsigned int address);
  virtual void GetAddress(unsigned int* address);
  virtual void SetLeaseTime(unsigned int leaseTime);
  virtual unsigned int GetLeaseTime();
  /// Timestamp = now in seconds since 1970 UTC plus `seconds`, in 32 bits.
  virtual void ResetTimestamp(unsigned int seconds);
  virtual unsigned int GetTimestamp();
  virtual void Clear();
  virtual int ToStr(const char* root, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, DmMulticastLease& lease);
  friend XMLElement& operator>>(XMLElement& element, DmMulticastLease& lease);

  std::string m_leaseId;
  unsigned int m_address;
  unsigned int m_leaseTime;
  unsigned int m_timestamp;
};

/// Writes the lease's elements; throws on failure of the XML layer.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, DmMulticastLease& lease);
/// Clears the lease and reads it; throws on failure of the XML layer.
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, DmMulticastLease& lease);

#endif
