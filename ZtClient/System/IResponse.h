// IResponse.h: the completion interface of asynchronous actions, subscriptions and cancellations.
#ifndef ZT_ZTCLIENT_IRESPONSE_H
#define ZT_ZTCLIENT_IRESPONSE_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "ZtClientExport.h"

class UpnpActionResponse;
class UpnpSubscriptionResponse;

/// Completion target of the control point's asynchronous requests (integer
/// interface id 30): the object handed over with a request hears its
/// completion, once, on one of the UPnP SDK's threads. The response wraps the
/// SDK's record and is valid only during the call.
class ZTCLIENT_EXPORT IResponse {
 public:
  enum : int { kInterfaceId = 30 };
  virtual ~IResponse() {}
  virtual void OnActionResponse(UpnpActionResponse& response) = 0;
  virtual void OnSubscriptionResponse(UpnpSubscriptionResponse& response) = 0;
  virtual void OnCancellationResponse(UpnpSubscriptionResponse& response) = 0;

  /// F08F9E19-4997-4ad4-AAFC-247CCEA38159
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
