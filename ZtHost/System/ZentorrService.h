// ZentorrService.h: the base of every device-side service, and the interface through which requests reach it.
#ifndef ZT_ZTHOST_ZENTORRSERVICE_H
#define ZT_ZTHOST_ZENTORRSERVICE_H

#include "System/RkGuid.h"
#include "System/Zentorr.h"
#include "ZtHostExport.h"

#include <atomic>
#include <string>

class LoggableEvent;
class UpnpActionRequest;
class UpnpEventNotification;
class UpnpSubscriptionRequest;
class ZentorrDevice;

/// How a device hands a service the actions and subscription requests
/// addressed to it. The results are not used: a service reports the outcome
/// of an action in the request (its response, or an error code and text).
class ZTHOST_EXPORT IRequest {
 public:
  enum : int { kInterfaceId = 20 };
  virtual ~IRequest() {}
  virtual int OnActionRequest(UpnpActionRequest& request) = 0;
  virtual int OnSubscriptionRequest(UpnpSubscriptionRequest& request) = 0;

  /// C35C88E1-68DB-4760-996A-0301166B3010
  static CRkGuid Guid() { return CRkGuid(0xC35C88E1u, 0x68DB, 0x4760, 0x996A0301166B3010ull); }
};

/// One service of a device: made by the plug-in library of its service type,
/// given its id by the device, started and stopped with it. Keeps the
/// identity of the service, tells the device's run-status agents of its start
/// and stop, queues loggable events and GENA events on the device, and
/// accepts new subscriptions on a small pool of worker threads.
///
/// Plug-ins define the destructor, `OnActionRequest` and
/// `OnSubscriptionRequest` (and some also `Start`, `Stop` and
/// `QueryInterface`). The order of the virtual operations and of the two
/// bases is an interface between deliverables: never reorder, insert or
/// remove one.
///
/// Threads: requests arrive on the UPnP SDK's threads, several at a time;
/// `SendEventNotification` may be called from any thread.
class ZTHOST_EXPORT ZentorrService : public Zentorr<DynamicRef<MultiLock>>, public IRequest {
 public:
  /// The owner is not counted: the device outlives its services.
  ZentorrService(ZentorrDevice* owner, const char* serviceNamespace, const char* type, const char* version);
  ~ZentorrService() override;
  ZentorrService(const ZentorrService&) = delete;
  ZentorrService& operator=(const ZentorrService&) = delete;

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  // ---- virtual operations, in their fixed order ---------------------------
  /// Null result -9; IRequest its part; the empty GUID -7; IZentorr the
  /// object; anything else -2. No reference is added.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Tells the run-status agents (OnServicePreStart), then becomes active.
  virtual int Start();
  /// Queues the offline event, tells the run-status agents
  /// (OnServicePreStop), then becomes inactive.
  virtual int Stop();
  virtual int IsActive();
  virtual std::string GetServiceID();
  /// Null is refused with CRkException -7.
  virtual void SetServiceID(const char* serviceId);
  /// "urn:<namespace>:service:<type>:<version>"; "" when it cannot be made.
  virtual std::string GetURN();
  virtual std::string GetNamespace();
  virtual std::string GetType();
  virtual std::string GetVersion();
  /// The owning device with a reference for the caller.
  virtual ZentorrDevice* GetOwner();
  /// Names this service in an event that names none, then queues it on the
  /// owning device; the device's result.
  virtual int QueueEvent(LoggableEvent* event);
  int OnActionRequest(UpnpActionRequest& request) override = 0;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override = 0;
  // ---- end of the virtual operations ----------------------------------------

  /// Stamps the event with this service's URI, types and next event id (the
  /// first is "0") and queues it for delivery. 1, or 0 on a CRkException.
  int SendEventNotification(UpnpEventNotification& notification);
  /// Accepts the subscription `sid` with `notification` as its first event
  /// on a worker thread, which holds a reference to this service and its own
  /// copy of both. 1 when the work was handed over, 0 when not (the copy
  /// failed or the pool is full). The caller may drop `notification` at once.
  int AcceptSubscription(const char* sid, UpnpEventNotification& notification);

  /// Who asks for an action: the user id of the request's verified header
  /// (the dispatcher empties one that was not verified), else the control
  /// point's address ("a.b.c.d"), else "". Services pass it to what checks
  /// the owner of a query's pages.
  static std::string GetRequester(UpnpActionRequest& request);

 protected:
  ZentorrDevice* m_owner;
  std::string m_serviceId;
  std::string m_namespace;
  std::string m_serviceTypeName;
  std::string m_version;
  /// Read by the dispatch threads while the device starts and stops the service.
  std::atomic<int> m_active;
  std::atomic<unsigned int> m_eventCounter;

 private:
  int StopAux();
};

#endif
