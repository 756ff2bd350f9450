// RkUpnpService.h: the interface through which a hosted service hears of subscription requests.
#ifndef ZT_SYSTEM_RKUPNPSERVICE_H
#define ZT_SYSTEM_RKUPNPSERVICE_H

#include "System/Zentorr.h"
#include "ZtRuntimeExport.h"

class UpnpSubscriptionRequest;

/// Told of each subscription request for the service (SID, service id and
/// device UDN in the request). Virtual on IZentorr so that a service can
/// combine it with other interfaces and keep one IZentorr.
class ZTRUNTIME_EXPORT IRkUpnpService : public virtual IZentorr {
 public:
  ~IRkUpnpService() override {}
  virtual void OnSubscriptionRequest(UpnpSubscriptionRequest& request) = 0;
};

/// Base implementation that accepts any request and does nothing; the
/// counting operations come from the concrete service's object base.
class ZTRUNTIME_EXPORT IRkUpnpServiceImpl : public virtual IRkUpnpService {
 public:
  ~IRkUpnpServiceImpl() override {}
  void OnSubscriptionRequest(UpnpSubscriptionRequest& request) override {}
};

#endif
