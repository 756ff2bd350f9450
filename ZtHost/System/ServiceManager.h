// ServiceManager.h: the base of the outside device-side service managers, loaded per device type.
#ifndef ZT_ZTHOST_SERVICEMANAGER_H
#define ZT_ZTHOST_SERVICEMANAGER_H

#include "System/IInterfaceRegistration.h"
#include "System/IRunStatus.h"
#include "System/MutexMap.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"
#include "ZtHostExport.h"

class CRkServiceBase;
class XMLElement;
class ZentorrDevice;

/// Serves one device of the tree: a library named after the device type
/// hands one out through its entry "New<Type>Manager"; the device holds a
/// reference and lets it prepare each embedded device it serves (`Create`).
/// This base keeps the owner; the operations the managers build on come
/// with it. The order of the bases and of the virtual operations is an
/// interface between deliverables.
class ZTHOST_EXPORT ServiceManager : public Zentorr<DynamicRef<MultiLock>>,
                                     public IInterfaceRegistration,
                                     public RunStatusImpl {
 public:
  ServiceManager();
  ~ServiceManager() override;
  ServiceManager(const ServiceManager&) = delete;
  ServiceManager& operator=(const ServiceManager&) = delete;

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  /// IInterfaceRegistration and IRunStatus give their parts, IZentorr the
  /// object, the empty GUID -7, anything else -2.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Takes `device` as its owner; the element is the device's own.
  virtual void Create(ZentorrDevice* device, XMLElement& element);
  virtual void Free();
  void OnDevicePostStop(ZentorrDevice* device) override;
  void OnServicePreStart(ZentorrService* service) override;
  void OnServicePostStart(ZentorrService* service) override;
  void OnServicePostStop(ZentorrService* service) override;
  int RegisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) override;
  int UnregisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) override;

  /// The device served, without a reference; null before `Create`.
  ZentorrDevice* Owner() const { return m_owner; }
  /// The id of the owner's service of `serviceType` (its first one), or "".
  /// `udn` is not used: the manager serves its owner's services.
  std::string GetServiceId(const char* serviceType, const char* udn);
  /// Keeps `base` under `serviceId` without a reference: the object
  /// withdraws itself when it goes.
  void RegisterServiceBase(const std::string& serviceId, CRkServiceBase* base);
  void UnregisterServiceBase(const std::string& serviceId);
  /// The object registered under `serviceId`, without a reference, or null.
  CRkServiceBase* GetServiceBase(const std::string& serviceId);

 protected:
  MutexMap<std::string, CRkServiceBase*> m_serviceBases;
  ZentorrDevice* m_owner;
  /// Service type to service id of the owner's services, from the
  /// description the device runs with.
  MutexMap<std::string, std::string> m_serviceMap;
};

#endif
