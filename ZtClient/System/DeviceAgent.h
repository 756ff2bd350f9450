// DeviceAgent.h: the control point's proxy of one remote UPnP device and cache of its service agents.
#ifndef ZT_ZTCLIENT_DEVICEAGENT_H
#define ZT_ZTCLIENT_DEVICEAGENT_H

#include "System/IDiscovery.h"
#include "System/MutexMap.h"
#include "System/RkGuid.h"
#include "System/UpnpDeviceDescription.h"
#include "System/XMLElement.h"
#include "System/Zentorr.h"
#include "ZtClientExport.h"

#include <pthread.h>

#include <string>

class CRkException;
class ServiceAgent;
class StringList;
class ZentorrControlPoint;

/// One remote device, a root device or one embedded in it, built from the
/// description document of its root device: UDN, device type, friendly name
/// and URL base; agents of the embedded devices; and the service agents of
/// its services, loaded by service type through the framework loader and
/// cached by service id (one reference each) until `Free`.
///
/// Counted object holding one reference to its control point. Made by the
/// control point's `GetDeviceAgent`, or directly and then `Create`d. Failures
/// are `CRkException`s (`GetServiceIds` answers 0 instead); a failed creation
/// from a location leaves the agent freed.
///
/// Threads: any thread may call; the service-agent cache is locked for the
/// whole of `GetServiceAgent`, so look-ups on one agent run one after
/// another. The order of the virtual operations is an interface between
/// deliverables.
class ZTCLIENT_EXPORT DeviceAgent : public Zentorr<DynamicRef<MultiLock>>, public IDiscovery {
 public:
  DeviceAgent();
  ~DeviceAgent() override;
  DeviceAgent(const DeviceAgent&) = delete;
  DeviceAgent& operator=(const DeviceAgent&) = delete;

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  /// IDiscovery gives its part, the empty GUID -7, IZentorr the object.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Finds the description by an SSDP search for `udn` of `timeout` + 2
  /// seconds, then creates as from a location. A failure leaves the agent
  /// with its control point but without a description.
  virtual void Create(const char* udn, unsigned int timeout, ZentorrControlPoint* cp);
  /// `location` is a description URL ("http://" at position 0 or 1; the URL
  /// base becomes the URL cut before its last "/") or the description text.
  /// `cp` may be null when the agent already has a control point.
  virtual void Create(const char* udn, const char* location, ZentorrControlPoint* cp);
  virtual void Free();
  virtual void Start();
  /// Stops the cached service agents; they stay cached.
  virtual void Stop();
  virtual int IsActive();
  virtual void SetControlPoint(ZentorrControlPoint* cp);
  /// One reference for the caller, or null.
  virtual ZentorrControlPoint* GetControlPoint();
  virtual std::string GetDeviceUDN();
  /// "urn:" namespace ":device:" type ":" version.
  virtual std::string GetURN();
  virtual std::string GetNamespace();
  virtual std::string GetType();
  virtual std::string GetVersion();
  /// The first "serialNumber" of the whole description document.
  virtual std::string GetSerialNumber();
  /// A new, started agent of a device of the same description, by UDN or
  /// (an argument holding "urn:") by device type; one reference for the
  /// caller.
  virtual DeviceAgent* GetDeviceAgent(const char* udnOrType);
  /// The started service agent of a service of this device, by service type
  /// (an optional "#" and event suffix at the end) or by service id; one
  /// reference for the caller. -11 no matching service, -15 an agent older
  /// than the version asked for.
  virtual ServiceAgent* GetServiceAgent(const char* urn);
  /// Whether `e` is GetServiceAgent's own "no matching service" (-11, with no cause): the
  /// description lists no service of the type asked for. A device without an optional service is
  /// an ordinary device, so callers take that answer as no fault.
  static bool IsServiceNotOffered(const CRkException& e);
  virtual void SetURLBase(const char* urlBase);
  virtual std::string GetURLBase();
  virtual std::string GetFriendlyName();
  /// Pushes the id of every service of this device of exactly that type; 1
  /// when the list then holds any text, 0 otherwise and on any failure.
  virtual int GetServiceIds(const char* serviceType, StringList* list);
  /// Appends "<UDN>/<serviceId>" for every service of the type at or below
  /// this device; 1, or 0 on a failure or a null list.
  virtual int GetServiceURIs(std::string serviceType, StringList* list);
  void OnAlive(UpnpDiscovery& discovery) override;
  void OnByeBye(UpnpDiscovery& discovery) override;
  void OnSearchResponse(UpnpDiscovery& discovery) override;
  void OnSearchComplete() override;
  virtual void CreateSafe(const char* udn, unsigned int timeout, ZentorrControlPoint* cp);
  virtual void CreateSafe(const char* udn, const char* location, ZentorrControlPoint* cp);
  /// Loads the agent of `serviceType` for this device; one reference for
  /// the caller, also stored in `*out`.
  virtual ServiceAgent* CreateServiceAgent(const char* serviceType, ServiceAgent** out);

  void SetActive(int active);
  /// Searches the network for `target` and gives the description URL of the
  /// first response; -19 when none comes within `timeout` + 2 seconds.
  void SearchForDevice(const char* target, unsigned int timeout, std::string& location);
  void StopServiceAgents();
  void FreeServiceAgents();

 private:
  ZentorrControlPoint* m_cp;
  UpnpDeviceDescription m_description;
  XMLElement m_device;
  MutexMap<std::string, ServiceAgent*> m_serviceAgents;
  std::string m_urlBase;
  std::string m_udn;
  std::string m_namespace;
  std::string m_type;
  std::string m_version;
  int m_active;
  pthread_mutex_t m_searchLock;
  pthread_cond_t m_searchCond;
  int m_found;
  int m_searchEnded;
  std::string m_foundLocation;
  std::string m_friendlyName;
};

#endif
