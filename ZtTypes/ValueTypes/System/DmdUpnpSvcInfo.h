// DmdUpnpSvcInfo.h: the registry's record of one service of a registered device.
#ifndef ZT_VALUETYPES_DMDUPNPSVCINFO_H
#define ZT_VALUETYPES_DMDUPNPSVCINFO_H

#include "System/DmUpnpState.h"
#include "System/DmdBase.h"
#include "ZtValueTypesExport.h"

#include <string>

/// One service of a registered device: service id, service type and state.
/// "id" and "type" are written when not empty, "state" unless it is
/// DM_US_INVALID; the state is stored unchecked.
class ZTVALUETYPES_EXPORT CDmdUpnpSvcInfo : public CDmdBase {
 public:
  using CDmdBase::operator=;
  using CDmdBase::Clone;
  typedef DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE DM_UPNP_STATE;

  CDmdUpnpSvcInfo();
  CDmdUpnpSvcInfo(const CDmdUpnpSvcInfo& other);
  ~CDmdUpnpSvcInfo() override;

  /// CC5B9D98-E858-4981-8B32-C4054AE98D15
  static CRkGuid Guid() { return CRkGuid(0xCC5B9D98u, 0xE858, 0x4981, 0x8B32C4054AE98D15ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdUpnpSvcInfo& operator=(const CDmdUpnpSvcInfo& other);
  /// As operator=, but the texts only up to their first NUL.
  virtual CDmdUpnpSvcInfo& Clone(const CDmdUpnpSvcInfo& other);
  virtual void SetId(const std::string& id);
  virtual const std::string& GetId() const;
  virtual void SetType(const std::string& type);
  virtual const std::string& GetType() const;
  virtual void SetState(DM_UPNP_STATE state);
  virtual DM_UPNP_STATE GetState() const;

  void ClearThis();

 private:
  std::string m_id;
  std::string m_type;
  DM_UPNP_STATE m_state;
};

#endif
