// IControlAsync.h: the common part of every result sink of a service agent's asynchronous calls.
#ifndef ZT_ZTCLIENT_ICONTROLASYNC_H
#define ZT_ZTCLIENT_ICONTROLASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "ZtClientExport.h"

class CRkException;
class UpnpActionResponse;

/// What every asynchronous result sink answers (integer interface id 280),
/// besides the sink interface of its service. A service agent calls it on the
/// UPnP SDK's threads while it holds its agent lock; what it throws is
/// dropped.
class ZTCLIENT_EXPORT IControlAsync {
 public:
  enum : int { kInterfaceId = 280 };
  virtual ~IControlAsync() {}
  /// The subscription `sid` was granted for `timeout` seconds.
  virtual void OnSubscribeToEventsAsync(const char* sid, int timeout) = 0;
  virtual void OnCancelSubscriptionAsync() = 0;
  /// An asynchronous action failed; `error` is the device's own exception
  /// when its reply carried one, else one whose code is the UPnP error code.
  virtual void OnActionError(UpnpActionResponse& response, CRkException& error) = 0;
  /// An asynchronous subscription or cancellation failed with `error`'s code.
  virtual void OnSubscriptionError(CRkException& error) = 0;

  /// 585EF90B-2458-4be4-BD93-148BE845A091
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
