// Eventing.h: GENA: subscriptions of our devices' services and of our clients, and notifications.
#ifndef ZT_PLATFORM_UPNPSDK_EVENTING_H
#define ZT_PLATFORM_UPNPSDK_EVENTING_H

#include "HttpMessage.h"
#include "SdkState.h"

#include <functional>
#include <string>

namespace upnpsdk {

/// Server side of SUBSCRIBE, UNSUBSCRIBE and NOTIFY: `response` is the
/// answer, `after` what must run once it has been sent.
void HandleSubscribe(const HttpMessage& req, std::string& response, std::function<void()>& after);
void HandleUnsubscribe(const HttpMessage& req, std::string& response);
void HandleNotify(const HttpMessage& req, std::string& response, std::function<void()>& after);

/// Device side: ends every subscription of a handle.
void DropDeviceSubscriptions(Handle& h);
/// Periodic removal of expired device subscriptions.
void SweepSubscriptions();
/// Client side: cancels the subscriptions of a client handle.
void DropClientSubscriptions(int handle, bool sendUnsubscribe);

}  // namespace upnpsdk

#endif
