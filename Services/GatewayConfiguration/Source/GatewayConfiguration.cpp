// GatewayConfiguration.cpp: the gateway configuration service and its entry.
#include "GatewayConfiguration.h"

#include "System/IGatewayConfigurationManager.h"
#include "System/PresentationUrl.h"
#include "System/ZtPluginEntry.h"

using namespace GATEWAY_CONFIGURATION;

namespace {

constexpr svcframe::ThrowPoints kPoints{"Source/GatewayConfiguration", 93, 100};
constexpr unsigned kLineSubscription = 115;

}  // namespace

GatewayConfiguration::GatewayConfiguration(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int GatewayConfiguration::OnActionRequest(UpnpActionRequest& request) {
  svcframe::AnswerPresentationUrl<IGatewayConfigurationManager>(*this, request, SERVICE_NAME,
                                                                "IGatewayConfigurationManager", kPoints);
  return 1;
}

int GatewayConfiguration::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kPoints.source, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewGatewayConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, GatewayConfiguration>(owner, urn, out, SERVICE_NAME,
                                                                    SERVICE_VERSION);
}
