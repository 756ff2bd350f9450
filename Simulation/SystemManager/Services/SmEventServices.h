// SmEventServices.h: the event arbiter's and the event router's services: decode an action, call the core.
#ifndef ZT_SYSTEMMANAGER_SERVICES_SMEVENTSERVICES_H
#define ZT_SYSTEMMANAGER_SERVICES_SMEVENTSERVICES_H

#include "SmPeer.h"
#include "System/ZentorrService.h"

namespace sm {

/// "urn:schemas-varno-com:service:EventArbitration:1": SubscribeToEvent,
/// RenewSubscription, UnsubscribeFromEvent and ReportEvent.
class SmEventArbitrationService : public ZentorrService {
 public:
  explicit SmEventArbitrationService(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

/// "urn:schemas-varno-com:service:CombinedEventConfiguration:1": the
/// catalog's QueryCatalog, AddEventEntry, DeleteEventEntry and DeleteAllEntries.
class SmCombinedEventService : public ZentorrService {
 public:
  explicit SmCombinedEventService(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

/// "urn:schemas-varno-com:service:EventLogging:1": RegisterDevice,
/// LogEvents and RequestPoll of the event router.
class SmEventLoggingService : public ZentorrService {
 public:
  explicit SmEventLoggingService(ZentorrDevice* owner);
  /// Starts the router's poll thread with this service's poll; Stop joins it.
  int Start() override;
  int Stop() override;
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

/// "urn:schemas-varno-com:service:SyncEvent:1": Ack and Snooze, recorded.
class SmSyncEventService : public ZentorrService {
 public:
  explicit SmSyncEventService(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

}  // namespace sm

#endif
