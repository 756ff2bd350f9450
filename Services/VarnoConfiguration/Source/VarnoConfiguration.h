// VarnoConfiguration.h: the hosting device's framework configuration, description, restart and marks.
#ifndef ZT_SERVICES_VARNOCONFIGURATION_H
#define ZT_SERVICES_VARNOCONFIGURATION_H

#include "System/ZentorrService.h"

namespace VARNO_CONFIGURATION {
constexpr const char* SERVICE_NAME = "VarnoConfiguration";
constexpr const char* SERVICE_VERSION = "1";
}  // namespace VARNO_CONFIGURATION

/// Works on the owning device itself: its configuration and security
/// objects, its control point and its process. No manager, no state of its
/// own; the description download and the delayed restart run on detached
/// threads that hold the service and the device until they end.
class VarnoConfiguration : public ZentorrService {
 public:
  explicit VarnoConfiguration(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  /// Nothing evented: a subscription is neither accepted nor refused here.
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;

  void SpawnShutdownThread();
  static void* ShutdownThreadEntry(void* argument);
  void SpawnDownloadThread(const char* location);
  static void* DownloadThreadEntry(void* argument);
  void DownloadThread(const char* location);
};

#endif
