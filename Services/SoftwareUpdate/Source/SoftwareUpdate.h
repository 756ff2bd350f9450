// SoftwareUpdate.h: the hosting device's installed modules and its update from a package on a web server.
#ifndef ZT_SERVICES_SOFTWAREUPDATE_H
#define ZT_SERVICES_SOFTWAREUPDATE_H

#include "System/ZentorrService.h"

#include <pthread.h>

#include <string>

class ZentorrFactory;

namespace SOFTWARE_UPDATE {
constexpr const char* SERVICE_NAME = "SoftwareUpdate";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_UPDATE = "Update";
constexpr const char* ACT_GET_MODULES = "GetModules";
constexpr const char* PAR_MODEL_NAME = "modelName";
constexpr const char* PAR_MANIFEST_URL = "manifestURL";
constexpr const char* PAR_UPDATE_URL = "updateURL";
constexpr const char* PAR_BACKOFF_INTERVAL = "backoffInterval";
constexpr const char* PAR_UPDATING = "updating";
constexpr const char* PAR_MODULE_CATALOG = "moduleCatalog";
}  // namespace SOFTWARE_UPDATE

/// Compares the installed manifest with a newer one and, when an update is
/// due, downloads, checks and unpacks its package on a detached thread that
/// holds the service and the device from its start to its end, then tells
/// the device. One update decision or download at a time in the process.
class SoftwareUpdate : public ZentorrService {
 public:
  explicit SoftwareUpdate(ZentorrDevice* owner);
  ~SoftwareUpdate() override;
  int Start() override;
  int Stop() override;
  int OnActionRequest(UpnpActionRequest& request) override;
  /// Nothing evented: a subscription is neither accepted nor refused here.
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;

  void OnActionRequestAux(UpnpActionRequest& request);
  /// `sha256`: the digest the manifest gives the package, or empty.
  void SpawnUpdateThread(const char* updateUrl, unsigned int backoff, const std::string& sha256);
  static void* UpdateThreadEntry(void* argument);
  void PerformUpdate(const char* updateUrl, const std::string& sha256);

  static pthread_mutex_t updateMutex;

 private:
  ZentorrFactory* m_factory = nullptr;
};

#endif
