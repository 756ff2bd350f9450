// WirelessConfiguration.cpp: the wireless configuration service and its entry.
#include "WirelessConfiguration.h"

#include "System/IWirelessManager.h"
#include "System/PresentationUrl.h"
#include "System/ZtPluginEntry.h"

using namespace WIRELESS_CONFIGURATION;

namespace {

constexpr svcframe::ThrowPoints kPoints{"Source/WirelessConfiguration", 95, 102};
constexpr unsigned kLineSubscription = 117;

}  // namespace

WirelessConfiguration::WirelessConfiguration(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int WirelessConfiguration::OnActionRequest(UpnpActionRequest& request) {
  svcframe::AnswerPresentationUrl<IWirelessManager>(*this, request, SERVICE_NAME, "IWirelessManager",
                                                    kPoints);
  return 1;
}

int WirelessConfiguration::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kPoints.source, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewWirelessConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, WirelessConfiguration>(owner, urn, out, SERVICE_NAME,
                                                                     SERVICE_VERSION);
}
