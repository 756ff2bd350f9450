// ServiceManager.h: the base of the outside device-side service managers, loaded per device type.
#ifndef ZT_ZTHOST_SERVICEMANAGER_H
#define ZT_ZTHOST_SERVICEMANAGER_H

#include "System/IInterfaceRegistration.h"
#include "System/IRunStatus.h"
#include "System/MutexMap.h"
#include "System/RkGuid.h"
#include "System/UpnpDeviceDescription.h"
#include "System/Zentorr.h"
#include "System/ZentorrPermissions.h"
#include "ZtHostExport.h"

#include <map>
#include <string>

class CRkDiagStates;
class CRkException;
class CRkServiceBase;
class CRkText;
class CZtMsgDeprecated;
class IXMLSerializable;
class LoggableEvent;
class UpnpActionRequest;
class UpnpSubscriptionRequest;
class XMLElement;
class ZentorrControlPoint;
class ZentorrDevice;
class ZentorrSecurity;
class ZentorrService;

/// Serves one device of the tree, its owner: a library named after the
/// device type hands one out through its entry "New<Type>Manager"; the
/// device holds a reference and binds it (`Create`), which makes the manager
/// a run-status agent of the device. The manager keeps the objects that
/// implement the device's services (`CRkServiceBase`, registered by service
/// id, borrowed), drives them from the device's run status, and gives the
/// derived managers what they need of their device. The order of the bases
/// and of the virtual operations is an interface between deliverables.
///
/// Locks, always in this order: the service map (held through `Create`,
/// which registers with the device), the device's run-status list (held
/// while the device signals the hooks), the registry (held by the hooks
/// while they call the service objects). A service object must therefore
/// not register agents with the device or look its service id up from
/// `Create`, `Start` or `Stop`: it has its id from its construction.
class ZTHOST_EXPORT ServiceManager : public Zentorr<DynamicRef<MultiLock>>,
                                     public IInterfaceRegistration,
                                     public RunStatusImpl {
 public:
  ServiceManager();
  ~ServiceManager() override;
  ServiceManager(const ServiceManager&) = delete;
  ServiceManager& operator=(const ServiceManager&) = delete;

  // ---- virtual operations, in their fixed order ---------------------------
  /// Id 0 and ids without a GUID -7 (`out` untouched); any other through
  /// the GUID form, 10 included.
  E_RESULT QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) override;
  /// Null `out` -9; IInterfaceRegistration and IRunStatus their views; the
  /// empty GUID -7; IZentorr the object; anything else -2.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Binds the manager to `device` (no reference) and its description
  /// element, and registers it as the device's run-status agent.
  virtual void Create(ZentorrDevice* device, XMLElement& element);
  /// Empties the registry (the objects stay as they are) and clears the
  /// active flag; the binding stays.
  virtual void Free();
  void OnDevicePostStop(ZentorrDevice* device) override;
  void OnServicePreStart(ZentorrService* service) override;
  void OnServicePostStart(ZentorrService* service) override;
  void OnServicePostStop(ZentorrService* service) override;
  /// Accepts the subscription with the first event the registered object
  /// fills; a service without one gets nothing.
  virtual void OnSubscriptionRequest(ZentorrService* service, UpnpSubscriptionRequest& request);
  virtual int RegisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* agent);
  int RegisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) override;
  int UnregisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) override;
  virtual void SetActive(int active);
  virtual int IsActive();
  virtual IZentorr* GetHALClient();
  virtual CRkDiagStates* GetDiagStates();
  virtual ZentorrControlPoint* GetControlPoint();
  virtual void RegisterSystemVariable(const char* name);
  virtual int LogException(CRkException& exception);
  virtual void LogMessage(CZtMsgDeprecated& message);
  virtual void LogMessage(CRkText& text);
  virtual ZentorrSecurity* GetSecurity();
  virtual ZentorrPermissions* GetPermissions();
  /// The host of the device's URL base; its IPv4 address in network byte
  /// order into `*address` when given.
  virtual std::string GetIPAddress(unsigned int* address);
  virtual void AddDeviceServiceControlQ(const char* id, ZENTORR::DYNAMIC_UPNP_STATE state, int flag);
  virtual int QueueEvent(LoggableEvent* event);
  /// The device served, with a reference for the caller; null before `Create`.
  virtual ZentorrDevice* GetOwner();
  virtual int GetDeviceElement(XMLElement& out, const char* udn);
  // ---- end of the virtual operations ----------------------------------------

  /// One notification with every pair of the map as a text variable, to
  /// the named service; 1 once the service was found.
  int SendEventNotification(const char* serviceName, std::map<const char*, const char*>& variables);
  int SendEventNotification(const char* serviceName, const char* variableName, IXMLSerializable* value);
  int SendEventNotification(const char* serviceName, const char* variableName, const char* value);
  /// The owner's dispatch of an action; -6 for any failure, -9 unbound.
  int SendActionRequest(UpnpActionRequest& request);
  /// The owner's UDN, or (with a type) that of the device of the type
  /// below the owner: the first for index -1, else the one of that index.
  std::string GetDeviceUDN(const char* deviceType, int index);
  /// The index of `udn` among the devices of its type of its parent; for
  /// null the owner's (-1 unbound or for a root device).
  int GetDeviceIndex(const char* udn);
  /// The id of the owner's service of `serviceType`, else of the first
  /// service of the type in the device `udn` (the owner's when null).
  std::string GetServiceId(const char* serviceType, const char* udn);
  std::string GetModelName();
  std::string GetModelNumber();
  int IsDeviceActive();
  void DeviceServiceControl(const char* id, ZENTORR::DYNAMIC_UPNP_STATE state);
  /// Keeps `service` under `serviceId` without a reference, replacing an
  /// earlier entry: the object withdraws itself when it goes.
  void RegisterServiceBase(const char* serviceId, CRkServiceBase* service);
  void UnregisterServiceBase(const char* serviceId);
  /// The object registered under `serviceId`, without a reference, or null.
  CRkServiceBase* GetServiceBase(const std::string& serviceId);

  /// The description every manager of the process reads, loaded once.
  static UpnpDeviceDescription s_masterDoc;

 protected:
  MutexMap<std::string, CRkServiceBase*> m_serviceBases;
  ZentorrDevice* m_owner;
  std::string m_deviceUDN;
  int m_deviceIndex;
  int m_active;
  /// Service type to service id of the owner's services.
  MutexMap<std::string, std::string> m_serviceMap;

 private:
  void QueueChange(const char* id, ZENTORR::DYNAMIC_UPNP_STATE state, int flag, const char* operation);
  /// Calls `call` on the registered object of `service`, under the registry.
  template <class F>
  void WithServiceBase(ZentorrService* service, F&& call);
};

#endif
