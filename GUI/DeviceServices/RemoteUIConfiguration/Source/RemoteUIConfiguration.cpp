// RemoteUIConfiguration.cpp: the remote-UI configuration service and its entry.
#include "RemoteUIConfiguration.h"

#include "System/RkException.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpEventNotification.h"
#include "System/UpnpSubscriptionRequest.h"
#include "System/ZtPluginEntry.h"

#include <string>

using namespace REMOTE_UI_CONFIGURATION;  // NOLINT(google-build-using-namespace): the service's own names

RemoteUIConfiguration::RemoteUIConfiguration(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int RemoteUIConfiguration::OnActionRequest(UpnpActionRequest& request) {
  try {
    const std::string action = request.GetActionName();
    // Exact, case-sensitive names, in this order.
    if (action == ACT_NAME_GET_CONFIGURATION) {
      svcframe::Respond(request, *this);
      request.AddResponseArgument(PAR_NAME_CONFIGURATION, configuration.c_str());
    } else if (action == ACT_NAME_SET_CONFIGURATION) {
      // Read as peers send it, and not kept: a missing argument is no error either.
      std::string ignored;
      request.GetRequestArgument(PAR_NAME_CONFIGURATION, ignored);
      svcframe::Respond(request, *this);
    } else {
      svcframe::RefuseAction(request, 401);
    }
  } catch (const CRkException&) {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int RemoteUIConfiguration::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  UpnpEventNotification initial;
  initial.Create();
  const std::string sid = request.GetSID();
  AcceptSubscription(sid.c_str(), initial);
  return 1;
}

ZT_PLUGIN_ENTRY int NewRemoteUIConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, RemoteUIConfiguration>(owner, urn, out, SERVICE_NAME,
                                                                     SERVICE_VERSION);
}
