// IEventArbitrationAgent.h: what the control point asks of the event arbiter's service agent.
#ifndef ZT_ZTCLIENT_IEVENTARBITRATIONAGENT_H
#define ZT_ZTCLIENT_IEVENTARBITRATIONAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "ZtClientExport.h"

#include <string>

class IEvent;
class IZentorr;
class ZentorrFactory;

/// The agent of "urn:schemas-varno-com:service:EventArbitration:1" (integer
/// interface id 500): subscribes through the arbiter, which sends the events
/// as datagrams, and hands every event it hears to the receiver set here.
/// The order of the operations is an interface between deliverables.
class ZTCLIENT_EXPORT IEventArbitrationAgent {
 public:
  enum : int { kInterfaceId = 500 };
  virtual ~IEventArbitrationAgent() {}
  /// The sink of the asynchronous replies (IEventArbitrationAsync).
  virtual void SetControlAsync(IZentorr* sink) = 0;
  /// The receiver of every notification heard (not counted); -7 for null.
  virtual void SetIEventPtr(IEvent* receiver) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  /// The value-types factory with one reference for the caller, or null.
  virtual ZentorrFactory* GetFactory() = 0;
  /// "SubscribeToEvent"; `sid` becomes the arbiter's subscription id.
  virtual void SubscribeToEventSync(std::string callbackURL, std::string eventURI, int duration,
                                    int guaranteedDelivery, std::string& sid) = 0;
  virtual void SubscribeToEventAsync(std::string callbackURL, std::string eventURI, int duration,
                                     int guaranteedDelivery) = 0;
  /// 0 when the subscription was cancelled at the arbiter, 2 when this agent
  /// does not hold it (nothing sent).
  virtual int UnsubscribeFromEventSync(std::string sid) = 0;
  virtual int UnsubscribeFromEventAsync(std::string sid) = 0;
  virtual void RenewSubscriptionSync(std::string sid, unsigned int duration) = 0;
  virtual void RenewSubscriptionAsync(std::string sid, unsigned int duration) = 0;
  virtual void ReportEventSync(std::string notification) = 0;
  virtual void ReportEventAsync(std::string notification) = 0;
  /// Starts listening on the port (all interfaces; `address` is not used);
  /// -7 when already listening.
  virtual int ListenNotificationUDP(std::string address, unsigned short port) = 0;
  /// Starts listening on the group and port; -7 when already listening.
  virtual int ListenNotificationMultiCast(std::string group, unsigned short port) = 0;

  /// 3CE57834-4896-4246-8F70-1CBCA8CD65AF
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
