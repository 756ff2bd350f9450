// RkServiceBase.h: the base of the service objects a device's service manager keeps and drives.
#ifndef ZT_ZTHOST_RKSERVICEBASE_H
#define ZT_ZTHOST_RKSERVICEBASE_H

#include "System/RkControlBase.h"
#include "ZtHostExport.h"

#include <string>

class ServiceManager;
class UpnpEventNotification;

/// One service of a device as its service manager implements it: registered
/// with the manager under the service id the manager gives its service type,
/// started and stopped through the control base as the device runs. The
/// order of the virtual operations is an interface between deliverables.
///
/// A derived class stops and frees itself in its own destructor: by the time
/// this base's destructor runs, the derived operations are gone.
class ZTHOST_EXPORT CRkServiceBase : public CRkControlBase {
 public:
  /// `manager` is not counted; it outlives the objects it registers.
  CRkServiceBase(ServiceManager* manager, const char* serviceType);
  ~CRkServiceBase() override;

  /// The control base's state; with `throwIfInactive`, an inactive object
  /// throws CRkException -1 (0x13007932 of "System/MsgSystemUpnp").
  bool IsActive(int throwIfInactive) override;
  /// Fills the first event of a new subscription; this base leaves it as it is.
  virtual void EventSubscription(UpnpEventNotification& notification);

  std::string GetServiceId() const { return m_serviceId; }
  std::string GetTypeName() const { return m_typeName; }

 protected:
  ServiceManager* m_manager;
  std::string m_serviceTypeUrn;
  std::string m_typeName;
  std::string m_serviceId;
};

#endif
