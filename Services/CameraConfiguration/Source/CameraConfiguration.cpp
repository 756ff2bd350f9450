// CameraConfiguration.cpp: the camera configuration service and its entry.
#include "CameraConfiguration.h"

#include "System/ConfigurationFrame.h"
#include "System/CameraConfig.h"
#include "System/ICameraConfigurationManager.h"
#include "System/ZtPluginEntry.h"

using namespace CAMERA_CONFIGURATION;

namespace {

constexpr const char* kSource = "Source/CameraConfiguration";
constexpr unsigned kLineNoServiceManager = 96;
constexpr unsigned kLineNoManager = 102;
constexpr unsigned kLineConfig = 111;
constexpr unsigned kLineSubscription = 148;
constexpr int kConfigId = 390;

constexpr svcframe::ConfigurationTable kTable{SERVICE_NAME,
                                              "ICameraConfigurationManager",
                                              PAR_NAME_CAMERA_CONFIG,
                                              "CameraConfiguration::OnActionRequest",
                                              kConfigId,
                                              ACT_NAME_RESET_VIDEO_QUALITY,
                                              {kSource, kLineNoServiceManager, kLineNoManager},
                                              kLineConfig};

}  // namespace

CameraConfiguration::CameraConfiguration(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int CameraConfiguration::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ConfigurationAction<ICameraConfigurationManager, CameraConfig>(
      *this, request, kTable, &ICameraConfigurationManager::ResetVideoQuality);
  return 1;
}

int CameraConfiguration::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewCameraConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, CameraConfiguration>(owner, urn, out, SERVICE_NAME,
                                                                   SERVICE_VERSION);
}
