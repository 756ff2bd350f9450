// NVRConfiguration.cpp: the recorder configuration service and its entry.
#include "NVRConfiguration.h"

#include "System/ConfigurationFrame.h"
#include "System/NVRConfig.h"
#include "System/INVRConfigurationManager.h"
#include "System/ZtPluginEntry.h"

using namespace NVR_CONFIGURATION;

namespace {

constexpr const char* kSource = "Source/NVRConfiguration";
constexpr unsigned kLineNoServiceManager = 94;
constexpr unsigned kLineNoManager = 100;
constexpr unsigned kLineConfig = 109;
constexpr unsigned kLineSubscription = 146;
constexpr int kConfigId = 370;

constexpr svcframe::ConfigurationTable kTable{SERVICE_NAME,
                                              "INVRConfigurationManager",
                                              PAR_NAME_NVR_CONFIG,
                                              "NVRConfiguration::OnActionRequest",
                                              kConfigId,
                                              ACT_NAME_IDENTIFY,
                                              {kSource, kLineNoServiceManager, kLineNoManager},
                                              kLineConfig};

}  // namespace

NVRConfiguration::NVRConfiguration(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int NVRConfiguration::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ConfigurationAction<INVRConfigurationManager, NVRConfig>(*this, request, kTable,
                                                                     &INVRConfigurationManager::Identify);
  return 1;
}

int NVRConfiguration::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewNVRConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, NVRConfiguration>(owner, urn, out, SERVICE_NAME,
                                                                SERVICE_VERSION);
}
