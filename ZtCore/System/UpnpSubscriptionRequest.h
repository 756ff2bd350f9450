// UpnpSubscriptionRequest.h: wrapper of the SDK's record of a subscription request to a hosted service.
#ifndef ZT_SYSTEM_UPNPSUBSCRIPTIONREQUEST_H
#define ZT_SYSTEM_UPNPSUBSCRIPTIONREQUEST_H

#include "System/UpnpEvent.h"
#include "ZtRuntimeExport.h"

#include <string>

struct Upnp_Subscription_Request;

/// A control point's request to subscribe to a service of a device hosted
/// here. Only refers to the SDK's record, valid during its callback; never
/// allocates or frees it. Text getters never throw.
class ZTRUNTIME_EXPORT UpnpSubscriptionRequest : public UpnpEvent {
 public:
  UpnpSubscriptionRequest() : m_request(nullptr) {}
  ~UpnpSubscriptionRequest() override { UpnpSubscriptionRequest::Free(); }

  void Create() override { UpnpEvent::Create(); }
  void Free() override { UpnpEvent::Free(); }

  /// Null throws -7 and keeps an earlier binding.
  void SetUpnpMessage(Upnp_Subscription_Request* request);
  Upnp_Subscription_Request* GetUpnpMessage() { return m_request; }

  std::string GetSID();
  std::string GetServiceID();
  std::string GetDeviceUDN();
  void SetSID(const char* sid);
  /// The record only points to the SDK's texts, whose capacity it does not
  /// give: a text longer than the one it replaces is refused with -7.
  void SetServiceID(const char* serviceId);
  void SetDeviceUDN(const char* udn);

 private:
  Upnp_Subscription_Request* m_request;
};

#endif
