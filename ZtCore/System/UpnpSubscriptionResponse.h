// UpnpSubscriptionResponse.h: wrapper of the SDK's record of a completed subscribe, renewal or cancellation.
#ifndef ZT_SYSTEM_UPNPSUBSCRIPTIONRESPONSE_H
#define ZT_SYSTEM_UPNPSUBSCRIPTIONRESPONSE_H

#include "System/UpnpEvent.h"
#include "ZtRuntimeExport.h"

#include <string>

struct Upnp_Event_Subscribe;

/// The completion of a subscription operation the control point started:
/// SID, SDK result and granted time-out. Only refers to the SDK's record.
class ZTRUNTIME_EXPORT UpnpSubscriptionResponse : public UpnpEvent {
 public:
  UpnpSubscriptionResponse() : m_response(nullptr) {}
  ~UpnpSubscriptionResponse() override { UpnpSubscriptionResponse::Free(); }

  void Create() override { UpnpEvent::Create(); }
  void Free() override { UpnpEvent::Free(); }

  void SetUpnpMessage(Upnp_Event_Subscribe* response);
  Upnp_Event_Subscribe* GetUpnpMessage() { return m_response; }

  std::string GetSID();
  void SetSID(const char* sid);
  /// 0 when unbound.
  int GetErrorCode();
  void SetErrorCode(int code);
  /// Throws -9 when unbound.
  int GetTimeout();
  void SetTimeout(int seconds);

 private:
  Upnp_Event_Subscribe* m_response;
};

#endif
