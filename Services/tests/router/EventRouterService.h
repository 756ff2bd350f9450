// EventRouterService.h: the tests' scriptable event router: an EventLogging service that registers devices
// and polls them.
#ifndef ZT_SERVICES_TESTS_ROUTER_EVENTROUTERSERVICE_H
#define ZT_SERVICES_TESTS_ROUTER_EVENTROUTERSERVICE_H

#include "System/RkGuid.h"
#include "System/ZentorrService.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

/// The commands a router host hands its EventLogging service.
class IEventRouterScript {
 public:
  virtual ~IEventRouterScript() {}
  /// One command line; false when it is not understood.
  virtual bool Command(const std::string& line) = 0;

  /// 5b0f3c62-8f1e-4d7a-9c35-2a61d0e4b7f1
  static CRkGuid Guid() { return CRkGuid(0x5B0F3C62u, 0x8F1E, 0x4D7A, 0x9C352A61D0E4B7F1ull); }
};

/// "urn:schemas-varno-com:service:EventLogging:1" of a test event router.
/// It answers "RegisterDevice" (sourceUdn, sourceLoc, sequence,
/// pollInterval) and "LogEvents" (eventsRequest, eventsList,
/// eventsRemaining), and calls "Ready" (eventsRequest) on the EventReporting
/// service of the device registered last. Each step is one line on
/// standard output:
///   REGISTERED <udn> <location> <sequence> <pollInterval>
///   LOGGED <sequence> <count> <eventsRemaining> <logId>,<logId>,...
///   REFUSED <sequence> <count>        (a LogEvents it was told to fail)
///   READY <sequence> <count> <error>  (0 when the device took the poll)
/// Commands (IEventRouterScript):
///   poll <sequence> <count>   one poll now
///   autopoll <ms> <count>     a poll every <ms>, the sequence advancing
///                             only past a batch it logged, as a router
///                             that lost nothing must
///   stop                      no more automatic polls
///   fail <n>                  refuses the next <n> LogEvents (error 501)
/// A subscription is accepted with an empty event.
class CEventRouterService : public ZentorrService, public IEventRouterScript {
 public:
  CEventRouterService(ZentorrDevice* owner, const char* serviceNamespace, const char* version);
  ~CEventRouterService() override;

  using ZentorrService::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  int Stop() override;
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
  bool Command(const std::string& line) override;

 private:
  void Register(UpnpActionRequest& request);
  void LogEvents(UpnpActionRequest& request);
  /// Sends one "Ready"; the device's error code (0: taken), or -1 when no
  /// device is registered or it could not be reached.
  int Poll(unsigned sequence, int count);
  void StopPolling();

  std::mutex m_lock;
  std::string m_controlUrl;
  unsigned m_logged = 0;
  bool m_anyLogged = false;
  int m_failures = 0;
  std::thread m_poller;
  std::condition_variable m_wake;
  bool m_polling = false;
};

#endif
