// MVSControl.cpp: the storage manager's control service and its entry.
#include "MVSControl.h"

#include "System/CollectRequest.h"
#include "System/IMVSControlManager.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <cstring>
#include <string>

using namespace MVS_CONTROL;

namespace {

constexpr const char* kSource = "Source/MVSControl";
constexpr unsigned kLineNoServiceManager = 94;
constexpr unsigned kLineNoManager = 102;
constexpr unsigned kLineCollectRequest = 119;
constexpr unsigned kLineSubscription = 137;

}  // namespace

MVSControl::MVSControl(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int MVSControl::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, SERVICE_NAME, kSource, kLineNoServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<IMVSControlManager*>(svcframe::QueryManager(
      scope.Get(), IMVSControlManager::Guid(), "IMVSControlManager", kSource, kLineNoManager));
  const char* name = action.c_str();
  if (std::strcmp(name, ACT_NAME_REPORT_STORAGE_STATUS) == 0) {
    // Read one after the other: a missing "retention" fails after the other two were read.
    const std::string device = request.GetReqStr(PAR_NAME_DEVICE, nullptr);
    const RK_UINT32 status = request.GetReqUint32(PAR_NAME_STATUS, nullptr);
    const RK_UINT32 retention = request.GetReqUint32(PAR_NAME_RETENTION, nullptr);
    manager->ReportStorageStatus(this, device.c_str(), status, retention);
    svcframe::Respond(request, *this);
  } else if (std::strcmp(name, ACT_NAME_REQUEST_COLLECT) == 0) {
    svcframe::ValueObject collect(CCollectRequest::Guid());
    collect.Read(request, PAR_NAME_COLLECT_REQUEST, "MVSControl::OnActionRequest", kLineCollectRequest,
                 kSource);
    manager->RequestCollect(this, collect.As<CCollectRequest>());
    svcframe::Respond(request, *this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int MVSControl::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewMVSControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, MVSControl>(owner, urn, out, SERVICE_NAME, SERVICE_VERSION);
}
