// SmEventRelay.h: the event arbiter's relay: shared GENA subscriptions, the datagram socket and its thread.
#ifndef ZT_SYSTEMMANAGER_SMEVENTRELAY_H
#define ZT_SYSTEMMANAGER_SMEVENTRELAY_H

#include "SmDeviceExport.h"
#include "System/IDiscovery.h"
#include "System/IEvent.h"
#include "System/RkGuid.h"
#include "System/SmArbiter.h"
#include "System/SmRouter.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class ZentorrControlPoint;

namespace sm {

class SmStore;

/// Runs the arbiter for the EventArbitration service: each event URI that
/// some subscription holds has one GENA subscription of the program's own
/// control point (direct, never through an arbiter), whose events go out
/// as signed datagrams from one socket, on which the acknowledgements come
/// back. A thread resends and reads acknowledgements every 100 ms. Status
/// -2 goes out when the source says bye-bye or its GENA renewal fails.
class SMDEVICE_EXPORT SmEventRelay : public IEvent, public IDiscovery {
 public:
  /// 6f1d3b28-a4c9-4e07-b85d-0e93c7a2f416
  static CRkGuid Guid() { return CRkGuid(0x6F1D3B28u, 0xA4C9, 0x4E07, 0xB85D0E93C7A2F416ull); }
  static constexpr unsigned kGenaSeconds = 1800;

  SmEventRelay(std::shared_ptr<SmStore> store, std::string interfaceAddress, SmEventLogWriter log);
  ~SmEventRelay() override;
  SmEventRelay(const SmEventRelay&) = delete;
  SmEventRelay& operator=(const SmEventRelay&) = delete;

  SmArbiter& Arbiter() { return m_arbiter; }
  /// Resolves, subscribes and makes sure the GENA subscription stands;
  /// throws CRkException for an unknown event URI, a refused callback, a
  /// full table or a failed GENA subscription.
  std::string Subscribe(ZentorrControlPoint* cp, const std::string& requester, const std::string& callbackUrl,
                        const std::string& eventUri, int durationSeconds, bool guaranteed);
  /// Throws CRkException -7 for an id unknown or of another requester.
  void Renew(const std::string& requester, const std::string& sid, int durationSeconds);
  /// An unknown id is no error.
  void Unsubscribe(const std::string& requester, const std::string& sid);
  void Report(const std::string& userId, const std::string& peer, const std::string& notification);
  /// Ends the thread and cancels the GENA subscriptions (before the control point stops).
  void Stop();

  void OnEventNotification(UpnpEventNotification& notification) override;
  void OnRenewFailure(const char* sid) override;
  void OnAlive(UpnpDiscovery& discovery) override;
  void OnByeBye(UpnpDiscovery& discovery) override;
  void OnSearchResponse(UpnpDiscovery& discovery) override;
  void OnSearchComplete() override;

 private:
  struct Gena {
    std::string sid;
    std::string udn;
  };
  void Begin(ZentorrControlPoint* cp);
  void Run();
  void Send(const std::vector<SmDatagram>& datagrams);
  void Ended(const std::string& eventUri);
  void CancelUnused();

  std::shared_ptr<SmStore> m_store;
  std::string m_interface;
  SmEventLogWriter m_log;
  SmArbiter m_arbiter;
  /// Held over the making and the cancelling of GENA subscriptions, never by
  /// a control point's callback.
  std::mutex m_genaLock;
  /// Held from the making of an event's datagrams to their sending, so that they leave in the
  /// order of their sequence numbers; never held while calling the control point.
  std::mutex m_relayLock;
  /// Guards m_cp and m_gena; never held while calling the control point.
  std::mutex m_lock;
  ZentorrControlPoint* m_cp = nullptr;
  std::map<std::string, Gena> m_gena;
  int m_socket = -1;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace sm

#endif
