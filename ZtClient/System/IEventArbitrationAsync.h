// IEventArbitrationAsync.h: the result sink of the event arbitration agent's asynchronous actions.
#ifndef ZT_ZTCLIENT_IEVENTARBITRATIONASYNC_H
#define ZT_ZTCLIENT_IEVENTARBITRATIONASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "ZtClientExport.h"

#include <string>

/// One callback per action (integer interface id 350); failures go to the
/// sink's IControlAsync. Callbacks run on the UPnP SDK's threads with the
/// agent's lock held.
class ZTCLIENT_EXPORT IEventArbitrationAsync {
 public:
  enum : int { kInterfaceId = 350 };
  virtual ~IEventArbitrationAsync() {}
  virtual void OnSubscribeToEventAsync(std::string eventURI, std::string sid) = 0;
  virtual void OnUnsubscribeFromEventAsync(std::string sid) = 0;
  virtual void OnRenewSubscriptionAsync(std::string sid) = 0;
  virtual void OnReportEventAsync(std::string notification) = 0;

  /// 1AEC8D1C-0FFC-4100-BBCA-7FA8888E6B7B
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
