// EventReporting.h: the event reporting service, which hands the device's loggable events to an event router.
#ifndef ZT_SERVICES_EVENTREPORTING_EVENTREPORTING_H
#define ZT_SERVICES_EVENTREPORTING_EVENTREPORTING_H

#include "System/IDiscovery.h"
#include "System/IEventLoggingAgent.h"
#include "System/IEventReporting.h"
#include "System/IInterfaceRegistration.h"
#include "System/IRunStatus.h"
#include "System/MutexVector.h"
#include "System/ZentorrService.h"
#include "System/ZtAutoRef.h"
#include "System/ZtEventTimer.h"

#include <pthread.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

class DeviceAgent;
class EventReportingConfig;
class EventsRequest;
class ZentorrControlPoint;

namespace eventreporting {

/// The service "urn:schemas-varno-com:service:EventReporting:1". It finds an
/// event router by SSDP, registers the device with the router's EventLogging
/// service and answers each "Ready" poll of the router with one batch of
/// the device's queued events ("LogEvents"); a poll that repeats the last
/// sequence number gets the same batch again, a new number acknowledges it.
/// It never sends unpolled. Its timer thread runs the search (item 5) and
/// the delivery of a poll (item 15).
///
/// Locks, in this order: the request lock (held for a whole delivery, only
/// tried by "Ready"), the container's queue lock, the observer registry's
/// lock. The router lock guards the chosen router and the running flag.
class EventReporting : public ZentorrService,
                       public IEventReporting,
                       public IDiscovery,
                       public RunStatusImpl,
                       public IInterfaceRegistration {
 public:
  static constexpr const char* kType = "EventReporting";
  static constexpr const char* kVersion = "1";
  static constexpr const char* kRouterType = "urn:schemas-varno-com:device:EventRouter:1";
  static constexpr const char* kLoggingType = "urn:schemas-varno-com:service:EventLogging:1";
  /// Timer items and the delays they are armed with, in seconds.
  static constexpr unsigned kSearchItem = 5;
  static constexpr unsigned kRequestItem = 15;
  static constexpr long kAfterRegistration = 300;
  static constexpr long kAfterFailure = 2;
  static constexpr long kAfterBatchSlack = 180;
  /// The sequence number before the first batch (the unsigned -2).
  static constexpr unsigned kNoSequence = 4294967294u;
  /// The most characters of event text one batch carries.
  static constexpr unsigned kMaxBatchLength = 499999;

  explicit EventReporting(ZentorrDevice* owner);
  /// With `timer` in place of a timer of its own: the tests run it on a
  /// virtual clock.
  EventReporting(ZentorrDevice* owner, std::unique_ptr<CZtEventTimer<long>> timer);
  ~EventReporting() override;

  using ZentorrService::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  int Start() override;
  int Stop() override;
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;

  std::string GetPreferedEventRouter() override;
  int RegisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) override;
  int UnregisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) override;
  void OnServicePostStart(ZentorrService* service) override;
  void OnAlive(UpnpDiscovery& discovery) override;
  void OnByeBye(UpnpDiscovery& discovery) override;
  void OnSearchResponse(UpnpDiscovery& discovery) override;
  void OnSearchComplete() override {}
  virtual void OnEventQueued(LoggableEvent* event);

  /// Empties both registries, observers first, each from its last entry.
  void ClearAllInterfaces();

  // The steps of the road, public for the service's tests.
  bool ValidEventRouter(const std::string& udn);
  void OnEventRouterAlive(const char* udn, const char* location);
  void OnEventRouterByeBye(const char* udn);
  void SearchForEventRouter();
  void RegisterWithER(const std::string& udn, const std::string& location);
  void WaitForRequest();
  /// 1 when the batch went out, 0 when not.
  int SendEvents();
  /// The events left in the container after a new batch was taken, or -1.
  int CreateNewEventsList();
  /// The chosen router's UDN and location (empty while none is chosen).
  std::string RouterUdn();
  std::string RouterLocation();
  /// The events of the current batch.
  LoggableEventList* CurrentBatch() { return m_batch.Raw(); }
  unsigned LastSequence() const { return m_lastSequence; }
  /// Whether a poll waits to be served.
  bool HasPendingRequest();
  /// The timer, for the tests of its items.
  CZtEventTimer<long>& Timer() { return *m_timer; }

 private:
  static void OnThreadEntry(unsigned int id, void* context);
  void Arm(unsigned item, long delay);
  void LoadConfiguration();
  ZentorrControlPoint* ControlPoint();
  IEventLoggingAgent* LoggingAgent(DeviceAgent* router, CZtAutoRef<Zentorr<DynamicRef<MultiLock>>>& holder,
                                   unsigned line);
  void Ready(UpnpActionRequest& request);
  void Notify(UpnpActionRequest& request);
  int Register(MutexVector<Zentorr<DynamicRef<MultiLock>>*>& registry, const CRkGuid& iid,
               Zentorr<DynamicRef<MultiLock>>* agent);
  static void Clear(MutexVector<Zentorr<DynamicRef<MultiLock>>*>& registry);

  pthread_mutex_t m_requestLock;
  CZtAutoRef<EventsRequest> m_pending;
  std::mutex m_routerLock;
  std::condition_variable m_routerFound;
  std::string m_routerUdn;
  std::string m_routerLocation;
  bool m_running = true;
  CZtAutoRef<DeviceAgent> m_routerAgent;
  std::unique_ptr<CZtEventTimer<long>> m_timer;
  CZtAutoRef<EventReportingConfig> m_config;
  CZtAutoRef<LoggableEventList> m_batch;
  unsigned m_lastSequence = kNoSequence;
  MutexVector<Zentorr<DynamicRef<MultiLock>>*> m_observers;
  MutexVector<Zentorr<DynamicRef<MultiLock>>*> m_notifications;
};

}  // namespace eventreporting

#endif
