// DmUpnpStateDelta.h: the device registry's state delta: pending device and service changes by key.
#ifndef ZT_VALUETYPES_DMUPNPSTATEDELTA_H
#define ZT_VALUETYPES_DMUPNPSTATEDELTA_H

#include "System/DmUpnpState.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "System/ZtMemRef.h"
#include "ZtValueTypesExport.h"

#include <map>
#include <string>

class XMLElement;

/// One pending change: the UDN of a device or the id of a service, the new
/// state (DM_US_INVALID: none yet; DM_US_NONE: only marks or services), an
/// attribute-change mark and a disable-cancel mark. A plain value held by the
/// delta; its setters store anything, the delta's set operations keep the
/// rules. ToXml/FromXml answer 0 on failure and let nothing out.
class ZTVALUETYPES_EXPORT CDmUpnpItemStateDelta {
 public:
  typedef DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE DM_UPNP_STATE;

  CDmUpnpItemStateDelta();
  CDmUpnpItemStateDelta(const CDmUpnpItemStateDelta& other);

  /// The class GUID of CDmUpnpStateDelta.
  virtual CRkGuid ObjGuid() const;
  virtual ~CDmUpnpItemStateDelta();
  virtual CDmUpnpItemStateDelta& operator=(const CDmUpnpItemStateDelta& other);
  /// Key order: the ids as unsigned byte strings.
  virtual int operator<(const CDmUpnpItemStateDelta& other) const;
  virtual void SetId(const std::string& id);
  virtual const std::string& GetId() const;
  virtual void SetDelta(DM_UPNP_STATE state);
  virtual DM_UPNP_STATE GetDelta() const;
  virtual void SetAttrChange(int on);
  virtual int GetAttrChange() const;
  virtual void SetDisableCancel(int on);
  virtual int GetDisableCancel() const;
  virtual void Clear();
  /// "id" always, "state" for ONLINE, OFFLINE and OUT_OF_SYNC, the marks as
  /// presence elements.
  virtual int ToXml(XMLElement& element);
  /// Refuses a second "id" or "state", and states other than 0, 2, 3, 4;
  /// needs a non-empty id.
  virtual int FromXml(XMLElement& element);

  int ToXmlAux(XMLElement& element);
  int FromXmlAux(XMLElement& element);

 private:
  std::string m_id;
  DM_UPNP_STATE m_delta;
  int m_attrChange;
  int m_disableCancel;
};

/// A device's pending change with its services' pending changes by id.
class ZTVALUETYPES_EXPORT CDmUpnpDvcStateDelta : public CDmUpnpItemStateDelta {
 public:
  typedef std::map<std::string, CDmUpnpItemStateDelta> SERVICES;
  using CDmUpnpItemStateDelta::operator=;

  CDmUpnpDvcStateDelta();
  CDmUpnpDvcStateDelta(const CDmUpnpDvcStateDelta& other);
  ~CDmUpnpDvcStateDelta() override;

  /// The entry's fields and the service entries.
  void Clear() override;
  int ToXml(XMLElement& element) override;
  /// A device without "state" reads as DM_US_NONE and must then carry a mark
  /// or services; the services are merged through SvcSet and friends.
  int FromXml(XMLElement& element) override;

  virtual CDmUpnpDvcStateDelta& operator=(const CDmUpnpDvcStateDelta& other);
  /// Merges `state` (ONLINE, OFFLINE, OUT_OF_SYNC; others are ignored) into
  /// the service's entry. 0 only when the merge removed the entry and no
  /// service entry is left.
  virtual int SvcSet(const std::string& svcId, DM_UPNP_STATE state);
  virtual int SvcGetCount() const;
  /// The first service entry, or null. Throws CRkException -5 when `h` can
  /// get no room for the position.
  virtual const CDmUpnpItemStateDelta* SvcGetFirst(CZtMemRef<SERVICES::const_iterator, 0>& h) const;
  virtual const CDmUpnpItemStateDelta* SvcGetNext(CZtMemRef<SERVICES::const_iterator, 0>& h) const;

  int ToXmlAux(XMLElement& element);
  int FromXmlAux(XMLElement& element);
  int FromXmlServices(XMLElement& element);
  /// The entry of `svcId`; with `findOnly` 0 a missing one is created.
  CDmUpnpItemStateDelta* SvcGet(const std::string& svcId, int findOnly);
  /// 0 when the device is left without service entries, else 1.
  int SvcSetAttrChange(const std::string& svcId, int on);
  void SvcSetDisableCancel(const std::string& svcId, int on);

 private:
  SERVICES m_services;
};

/// The registry's state delta: a sequence number and the pending changes of
/// devices by UDN. Set operations merge states so that opposite transitions
/// cancel (unless the entry's disable-cancel mark is set) and drop entries
/// that carry nothing. Reached as IXMLSerializable by plain conversion
/// (QueryInterface is the object base's).
///
/// Once SetToXmlTransferParams gave a non-zero limit, every ToXML, whoever
/// calls it, is a bounded write that MOVES the written device entries out of
/// this delta into the `sent` delta: serialise such a delta once per piece.
class ZTVALUETYPES_EXPORT CDmUpnpStateDelta : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  typedef DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE DM_UPNP_STATE;
  typedef std::map<std::string, CDmUpnpDvcStateDelta> DEVICES;

  CDmUpnpStateDelta();
  /// Copies the sequence number and the entries, not the transfer parameters.
  CDmUpnpStateDelta(const CDmUpnpStateDelta& other);
  ~CDmUpnpStateDelta() override;

  /// AA2167BB-7F6F-4500-B166-A121D2D955DA
  static CRkGuid Guid() { return CRkGuid(0xAA2167BBu, 0x7F6F, 0x4500, 0xB166A121D2D955DAull); }
  CRkGuid ObjGuid() const override { return Guid(); }

  /// The sequence number and the entries; the transfer parameters stay.
  virtual CDmUpnpStateDelta& operator=(const CDmUpnpStateDelta& other);
  virtual int IsEmpty() const;
  virtual void SetSeqNum(int seqNum);
  virtual int GetSeqNum() const;
  virtual void DvcSet(const std::string& udn, DM_UPNP_STATE state);
  virtual void DvcSetAttrChange(const std::string& udn, int on);
  virtual void DvcSetDisableCancel(const std::string& udn, int on);
  virtual int DvcCount() const;
  virtual void SvcSet(const std::string& udn, const std::string& svcId, DM_UPNP_STATE state);
  virtual void SvcSetAttrChange(const std::string& udn, const std::string& svcId, int on);
  virtual void SvcSetDisableCancel(const std::string& udn, const std::string& svcId, int on);
  /// The first device entry in UDN order, or null. Throws CRkException -5
  /// when `h` can get no room for the position.
  virtual const CDmUpnpDvcStateDelta* DvcGetFirst(CZtMemRef<DEVICES::const_iterator, 0>& h) const;
  virtual const CDmUpnpDvcStateDelta* DvcGetNext(CZtMemRef<DEVICES::const_iterator, 0>& h) const;
  /// Merges `other` through the set operations; raises marks, never clears
  /// them; the sequence number stays.
  virtual void Apply(const CDmUpnpStateDelta& other);
  /// Writes whole device entries while their printed length stays within
  /// `maxLen` and moves them into `sent` (cleared first; null: dropped).
  virtual int TransferToXml(XMLElement& element, unsigned int maxLen, CDmUpnpStateDelta* sent);
  /// A non-zero `maxLen` makes every later ToXML a bounded write into
  /// `sent` (not owned; kept alive by the caller).
  virtual void SetToXmlTransferParams(unsigned int maxLen, CDmUpnpStateDelta* sent);
  RK_BOOL ToXML(XMLElement& element) override;
  /// Replaces the entries; the sequence number is read when present.
  RK_BOOL FromXML(XMLElement& element) override;
  virtual void Clear();

  /// The entry of `udn`; with `findOnly` 0 a missing one is created.
  CDmUpnpDvcStateDelta* DvcGet(const std::string& udn, int findOnly);
  int ToXMLAux(XMLElement& element);
  int FromXMLAux(XMLElement& element);
  int TransferToXmlAux(XMLElement& element, unsigned int maxLen, CDmUpnpStateDelta* sent);

 private:
  RK_INT32 m_seqNum;
  DEVICES m_devices;
  unsigned int m_xmlTransferMaxLen;
  CDmUpnpStateDelta* m_xmlTransferSent;
};

#endif
