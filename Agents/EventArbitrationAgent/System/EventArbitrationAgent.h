// EventArbitrationAgent.h: the client of the event arbiter: subscriptions held through it, renewed in time,
// and the events it relays as datagrams.
#ifndef ZT_AGENTS_EVENTARBITRATIONAGENT_H
#define ZT_AGENTS_EVENTARBITRATIONAGENT_H

#include "System/IEventArbitrationAgent.h"
#include "System/ServiceAgent.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

class CMrSwLock;

namespace AgentCommon {
class OwnFactory;
}

namespace EVENT_ARBITER {

constexpr const char* ACT_NAME_SUBSCRIBE_TO_EVENT = "SubscribeToEvent";
constexpr const char* ACT_NAME_UNSUBSCRIBE_FROM_EVENT = "UnsubscribeFromEvent";
constexpr const char* ACT_NAME_RENEW_SUBSCRIPTION = "RenewSubscription";
constexpr const char* ACT_NAME_REPORT_EVENT = "ReportEvent";

constexpr const char* PAR_NAME_CALLBACK_URL = "callbackURL";
constexpr const char* PAR_NAME_EVENT_URI = "eventURI";
constexpr const char* PAR_NAME_DURATION = "duration";
constexpr const char* PAR_NAME_GUARANTEED_DELIVERY = "guaranteedDelivery";
constexpr const char* PAR_NAME_ARBITER_SUB_ID = "arbiterSubscriptionID";
constexpr const char* PAR_NAME_NOTIFICATION = "notification";

constexpr const char* EA_NAMESPACE = "schemas-varno-com";
constexpr const char* EA_TYPE = "EventArbitration";
constexpr const char* EA_VERSION = "1";

/// The largest datagram the listener takes.
constexpr std::size_t kDatagramBytes = 0x40000;

}  // namespace EVENT_ARBITER

/// One subscription the agent holds at the arbiter.
struct SubscriptionData {
  /// The origin subscription id learnt from acknowledged notifications.
  std::string originSid;
  /// Seconds, as requested.
  unsigned int duration = 0;
  /// Seconds since the epoch at which the next renewal falls due.
  std::int64_t nextRenew = 0;
  /// Tells a record from a later one under the same key.
  std::uint64_t serial = 0;
};

/// The agent of "urn:schemas-varno-com:service:EventArbitration:1" (plug-in
/// "EventArbitrationAgent.so", entry "NewEventArbitration"). Class table:
/// the 49 operations of ServiceAgent, then SetIEventPtr, the eight action
/// methods, the two listener starts and ReceiveNotification.
///
/// It keeps a registry of the arbiter subscriptions it holds, which a thread
/// of its own renews once half a subscription's duration has passed, and,
/// once asked to listen, a second thread that receives the arbiter's
/// notification datagrams, acknowledges them and hands each event to the
/// IEvent receiver. Both threads are owned: the destructor stops and joins
/// them. Renewals go out without the registry's lock, so notifications never
/// wait behind a slow arbiter.
class EventArbitrationAgent : public ServiceAgent, public IEventArbitrationAgent {
 public:
  EventArbitrationAgent();
  explicit EventArbitrationAgent(DeviceAgent* owner);
  /// Throws (after a level-3 log line) when the renewal thread cannot start.
  EventArbitrationAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  ~EventArbitrationAgent() override;
  EventArbitrationAgent(const EventArbitrationAgent&) = delete;
  EventArbitrationAgent& operator=(const EventArbitrationAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IEventArbitrationAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Loads the value-types factory (the old one stays when that fails),
  /// then starts the base.
  void Start() override;
  void Stop() override;
  /// -7 "IEVENT_ARBITRATION_ASYNC" for a sink without
  /// IEventArbitrationAsync; then the base's checks.
  void SetControlAsync(IZentorr* sink) override;
  /// The own factory with one reference for the caller; null before Start.
  ZentorrFactory* GetFactory() override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void SetIEventPtr(IEvent* pIEvent) override;
  void SubscribeToEventSync(std::string callbackURL, std::string eventURI, int duration,
                            int guaranteedDelivery, std::string& sid) override;
  void SubscribeToEventAsync(std::string callbackURL, std::string eventURI, int duration,
                             int guaranteedDelivery) override;
  int UnsubscribeFromEventSync(std::string sid) override;
  int UnsubscribeFromEventAsync(std::string sid) override;
  void RenewSubscriptionSync(std::string sid, unsigned int duration) override;
  void RenewSubscriptionAsync(std::string sid, unsigned int duration) override;
  void ReportEventSync(std::string notification) override;
  void ReportEventAsync(std::string notification) override;
  int ListenNotificationUDP(std::string address, unsigned short port) override;
  int ListenNotificationMultiCast(std::string group, unsigned short port) override;
  /// The acknowledgement of one datagram, "" when none is to be sent. Only
  /// notifications of subscriptions the registry knows (by key or by
  /// recorded origin id) are delivered.
  virtual std::string ReceiveNotification(std::string datagram);

  // ---- the registry; each operation takes the registry lock itself --------
  int SIDExist(std::string sid);
  std::string GetSubscriptionID(std::string originSid);
  std::string GetFirstSubscriptionID();
  std::string GetNextSubscriptionID(std::string sid);
  void AddSubscriptionID(std::string sid, std::string originSid, unsigned int duration);
  void UpdateSubscription(std::string sid, std::string originSid, unsigned int duration, int reschedule);
  void DeleteSubscriptionID(std::string sid);
  void DeleteAllSubscriptions();
  /// A copy of the record of `sid`; false when there is none.
  bool GetSubscription(const std::string& sid, SubscriptionData& out);

  /// Whether the threads run now (for callers that wait on them).
  bool ListenerRunning() const { return m_listenerRunning.load(); }
  bool RenewRunning() const { return m_renewRunning.load(); }

 private:
  void StartRenewThread();
  int StartListener(bool multicast, const std::string& group, unsigned short port);
  void ListenSocketThread(int fd);
  void RenewThread();
  /// One renewal pass over the due entries.
  void RenewPass();
  /// Whether a datagram from `senderAddress` (network order) is taken while
  /// validation is off: only the arbiter's own host is.
  bool FromArbiterHost(unsigned int senderAddress);

  /// The runtime's recursive lock (writers preferred, ten readers), held by
  /// pointer: the device runtime has a class of the same name, and callers
  /// that include both must still see one layout of this class.
  std::unique_ptr<CMrSwLock> m_subscriptionLock;
  std::atomic<int> m_stopListener{0};
  std::atomic<int> m_stopRenew{0};
  /// Guarded by m_listenLock.
  int m_socket = -1;
  std::map<std::string, std::unique_ptr<SubscriptionData>> m_subscriptions;
  std::uint64_t m_nextSerial = 0;
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
  std::atomic<IEvent*> m_pIEvent{nullptr};
  std::atomic<int> m_listenerRunning{0};
  std::atomic<int> m_renewRunning{0};

  std::mutex m_listenLock;
  std::thread m_listener;
  std::mutex m_renewWake;
  std::condition_variable m_renewWakeCv;
  std::thread m_renewer;
  /// Senders already logged as refused; guarded by m_listenLock.
  std::set<unsigned int> m_refusedSenders;
};

#endif
