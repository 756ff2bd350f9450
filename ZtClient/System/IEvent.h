// IEvent.h: the callback interface that receives the events of a subscription.
#ifndef ZT_ZTCLIENT_IEVENT_H
#define ZT_ZTCLIENT_IEVENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "ZtClientExport.h"

class UpnpEventNotification;

/// Receiver of the events of one or more subscriptions (integer interface id
/// 270), registered with the control point under each subscription id. It is
/// called on the UPnP SDK's threads; the notification is valid only during the
/// call. A receiver is not counted: it must be removed before it goes away.
class ZTCLIENT_EXPORT IEvent {
 public:
  enum : int { kInterfaceId = 270 };
  virtual ~IEvent() {}
  virtual void OnEventNotification(UpnpEventNotification& notification) = 0;
  /// The SDK could not renew the subscription `sid`; its events stop.
  virtual void OnRenewFailure(const char* sid) = 0;

  /// 478F941C-E2A8-49cf-B950-7ED22AD64610
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
