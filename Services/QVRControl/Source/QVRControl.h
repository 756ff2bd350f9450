// QVRControl.h: the storage device's control service: the storage manager assigns devices, collects and sets
// the window.
#ifndef ZT_SERVICES_QVRCONTROL_H
#define ZT_SERVICES_QVRCONTROL_H

#include "System/ZentorrService.h"

namespace QVR_CONTROL {
constexpr const char* SERVICE_NAME = "QVRControl";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_ASSIGN_DEVICES = "AssignDevices";
constexpr const char* ACT_NAME_REVOKE_DEVICES = "RevokeDevices";
constexpr const char* ACT_NAME_COLLECT = "Collect";
constexpr const char* ACT_NAME_SET_COLLECTION_WINDOW = "SetCollectionWindow";
constexpr const char* PAR_NAME_DEVICE_PAIRS = "devicePairs";
constexpr const char* PAR_NAME_DEVICES = "devices";
constexpr const char* PAR_NAME_STATUS = "status";
constexpr const char* PAR_NAME_RETENTION = "retention";
constexpr const char* PAR_NAME_COLLECT_WINDOW = "collectWindow";
}  // namespace QVR_CONTROL

class QVRControl : public ZentorrService {
 public:
  explicit QVRControl(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
