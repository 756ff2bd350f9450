// QVRInformation.h: the storage-node information service: the node's record and status from its manager.
#ifndef ZT_SERVICES_QVRINFORMATION_H
#define ZT_SERVICES_QVRINFORMATION_H

#include "System/ZentorrService.h"

namespace QVR_INFORMATION {
constexpr const char* gkType = "urn:schemas-varno-com:service:QVRInformation:1";
constexpr const char* gkTypeNV = "urn:schemas-varno-com:service:QVRInformation";
constexpr const char* gkServiceName = "QVRInformation";
constexpr const char* gkServiceType = gkType;
constexpr const char* gkServiceTypeNV = gkTypeNV;
constexpr const char* gkServiceVersion = "1";
constexpr const char* gkDeviceType = "urn:schemas-varno-com:device:Gateway:1";
constexpr const char* gkDeviceTypeNV = "urn:schemas-varno-com:device:Gateway";
constexpr const char* gkActionNameGetQvrInfo = "GetQVRInfo";
constexpr const char* gkActionNameGetQvrStatus = "GetQVRStatus";
constexpr const char* gkParamNameInfo = "info";
constexpr const char* gkParamNameStatus = "status";
}  // namespace QVR_INFORMATION

class QVRInformation : public ZentorrService {
 public:
  explicit QVRInformation(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
