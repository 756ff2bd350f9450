// MVSControl.h: the storage manager's control service: storage devices report their status and ask for
// collection.
#ifndef ZT_SERVICES_MVSCONTROL_H
#define ZT_SERVICES_MVSCONTROL_H

#include "System/ZentorrService.h"

namespace MVS_CONTROL {
constexpr const char* SERVICE_NAME = "MVSControl";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_REPORT_STORAGE_STATUS = "ReportStorageStatus";
constexpr const char* ACT_NAME_REQUEST_COLLECT = "RequestCollect";
constexpr const char* PAR_NAME_DEVICE = "device";
constexpr const char* PAR_NAME_STATUS = "status";
constexpr const char* PAR_NAME_RETENTION = "retention";
constexpr const char* PAR_NAME_COLLECT_REQUEST = "collectRequest";
}  // namespace MVS_CONTROL

class MVSControl : public ZentorrService {
 public:
  explicit MVSControl(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
