// QVRControl.cpp: the storage device's control service and its entry.
#include "QVRControl.h"

#include "System/CollectRequest.h"
#include "System/IQVRControlManager.h"
#include "System/RkStrToNum.h"
#include "System/ServiceFrame.h"
#include "System/StringList.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtNameValueSet.h"
#include "System/ZtPluginEntry.h"

#include <cstring>
#include <new>
#include <string>

using namespace QVR_CONTROL;

namespace {

constexpr const char* kSource = "Source/QVRControl";
constexpr const char* kFunction = "QVRControl::OnActionRequest";
constexpr unsigned kLineNoServiceManager = 98;
constexpr unsigned kLineNoManager = 107;
constexpr unsigned kLineDevicePairs = 115;
constexpr unsigned kLineDevices = 125;
constexpr unsigned kLineCollectWindow = 146;
constexpr unsigned kLineSubscription = 165;

}  // namespace

QVRControl::QVRControl(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int QVRControl::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, SERVICE_NAME, kSource, kLineNoServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<IQVRControlManager*>(svcframe::QueryManager(
      scope.Get(), IQVRControlManager::Guid(), "IQVRControlManager", kSource, kLineNoManager));
  const char* name = action.c_str();
  if (std::strcmp(name, ACT_NAME_ASSIGN_DEVICES) == 0) {
    // The set is the runtime's own type, made here rather than by the loader.
    svcframe::ValueObject pairs(new CZtNameValueSet());
    pairs.Read(request, PAR_NAME_DEVICE_PAIRS, kFunction, kLineDevicePairs, kSource);
    manager->AssignDevices(this, pairs.As<CZtNameValueSet>());
    svcframe::Respond(request, *this);
  } else if (std::strcmp(name, ACT_NAME_REVOKE_DEVICES) == 0) {
    svcframe::ValueObject devices(StringList::Guid());
    devices.Read(request, PAR_NAME_DEVICES, kFunction, kLineDevices, kSource);
    manager->RevokeDevices(this, devices.As<StringList>());
    svcframe::Respond(request, *this);
  } else if (std::strcmp(name, ACT_NAME_COLLECT) == 0) {
    RK_UINT32 status = 0;
    manager->Collect(this, status, nullptr);
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_STATUS, ZENTORR::ToStdStr(status).c_str());
    // The manager reports no retention here; the argument stays for callers that read it.
    request.AddResponseArgument(PAR_NAME_RETENTION, "0");
  } else if (std::strcmp(name, ACT_NAME_SET_COLLECTION_WINDOW) == 0) {
    svcframe::ValueObject window(CCollectWindow::Guid());
    window.Read(request, PAR_NAME_COLLECT_WINDOW, kFunction, kLineCollectWindow, kSource);
    manager->SetCollectionWindow(this, window.As<CCollectWindow>());
    svcframe::Respond(request, *this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int QVRControl::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewQVRControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, QVRControl>(owner, urn, out, SERVICE_NAME, SERVICE_VERSION);
}
