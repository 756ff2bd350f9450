// EncoderConfiguration.cpp: the encoder configuration service and its entry.
#include "EncoderConfiguration.h"

#include "System/ConfigurationFrame.h"
#include "System/EncoderConfig.h"
#include "System/IEncoderConfigurationManager.h"
#include "System/ZtPluginEntry.h"

using namespace ENCODER_CONFIGURATION;

namespace {

constexpr const char* kSource = "Source/EncoderConfiguration";
constexpr unsigned kLineNoServiceManager = 96;
constexpr unsigned kLineNoManager = 102;
constexpr unsigned kLineConfig = 111;
constexpr unsigned kLineSubscription = 148;
constexpr int kConfigId = 490;

constexpr svcframe::ConfigurationTable kTable{SERVICE_NAME,
                                              "IEncoderConfigurationManager",
                                              PAR_NAME_ENCODER_CONFIG,
                                              "EncoderConfiguration::OnActionRequest",
                                              kConfigId,
                                              ACT_NAME_IDENTIFY,
                                              {kSource, kLineNoServiceManager, kLineNoManager},
                                              kLineConfig};

}  // namespace

EncoderConfiguration::EncoderConfiguration(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int EncoderConfiguration::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ConfigurationAction<IEncoderConfigurationManager, EncoderConfig>(
      *this, request, kTable, &IEncoderConfigurationManager::Identify);
  return 1;
}

int EncoderConfiguration::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewEncoderConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, EncoderConfiguration>(owner, urn, out, SERVICE_NAME,
                                                                    SERVICE_VERSION);
}
