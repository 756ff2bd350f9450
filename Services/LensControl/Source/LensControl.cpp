// LensControl.cpp: the lens control service and its entry.
#include "LensControl.h"

#include "System/ILensControlManager.h"
#include "System/RkStrToNum.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <cstring>
#include <string>

using namespace LENS_CONTROL;

namespace {

constexpr const char* kSource = "Source/LensControl";
constexpr unsigned kLineNoServiceManager = 93;
constexpr unsigned kLineNoManager = 99;
constexpr unsigned kLineSubscription = 202;

/// Calls an operation that reports one unsigned 16-bit value and answers it.
void Answer(UpnpActionRequest& request, ZentorrService& service, ILensControlManager* manager,
            int (ILensControlManager::*get)(ZentorrService*, RK_UINT16&), const char* output) {
  RK_UINT16 value = 0;
  (manager->*get)(&service, value);
  svcframe::Respond(request, service);
  request.AddResponseArgument(output, ZENTORR::ToStdStr(value).c_str());
}

}  // namespace

LensControl::LensControl(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int LensControl::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, SERVICE_NAME, kSource, kLineNoServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<ILensControlManager*>(svcframe::QueryManager(
      scope.Get(), ILensControlManager::kInterfaceId, "ILensControlManager", kSource, kLineNoManager));
  const char* name = action.c_str();
  // Table order, exact names: the first match wins.
  if (std::strcmp(name, ACT_NAME_IRIS) == 0) {
    manager->Iris(this, request.GetReqUint8(PAR_NAME_OPEN_CLOSE, nullptr));
  } else if (std::strcmp(name, ACT_NAME_FOCUS) == 0) {
    manager->Focus(this, request.GetReqUint8(PAR_NAME_NEAR_FAR, nullptr));
  } else if (std::strcmp(name, ACT_NAME_ZOOM) == 0) {
    manager->Zoom(this, request.GetReqUint8(PAR_NAME_IN_OUT, nullptr));
  } else if (std::strcmp(name, ACT_NAME_STOP) == 0) {
    manager->Stop(this);
  } else if (std::strcmp(name, ACT_NAME_AUTO_FOCUS) == 0) {
    manager->AutoFocus(this, request.GetReqBool(PAR_NAME_ON_OFF, nullptr));
  } else if (std::strcmp(name, ACT_NAME_AUTO_IRIS) == 0) {
    manager->AutoIris(this, request.GetReqBool(PAR_NAME_ON_OFF, nullptr));
  } else if (std::strcmp(name, ACT_NAME_GET_MAX_AOV) == 0) {
    Answer(request, *this, manager, &ILensControlManager::GetMaxAOV, PAR_NAME_AOV_MAX);
  } else if (std::strcmp(name, ACT_NAME_GET_MAG) == 0) {
    Answer(request, *this, manager, &ILensControlManager::GetMag, PAR_NAME_MAGNIFICATION);
  } else if (std::strcmp(name, ACT_NAME_SET_MAG) == 0) {
    manager->SetMag(this, request.GetReqUint16(PAR_NAME_MAGNIFICATION, nullptr));
  } else if (std::strcmp(name, ACT_NAME_GET_MAX_MAG) == 0) {
    Answer(request, *this, manager, &ILensControlManager::GetMaxMag, PAR_NAME_MAGNIFICATION);
  } else if (std::strcmp(name, ACT_NAME_SET_MAX_MAG) == 0) {
    manager->SetMaxMag(this, request.GetReqUint16(PAR_NAME_MAGNIFICATION, nullptr));
  } else if (std::strcmp(name, ACT_NAME_GET_MAX_OPTICAL_MAG) == 0) {
    Answer(request, *this, manager, &ILensControlManager::GetMaxOpticalMag, PAR_NAME_MAGNIFICATION);
  } else if (std::strcmp(name, ACT_NAME_GET_MAX_DIGITAL_MAG) == 0) {
    Answer(request, *this, manager, &ILensControlManager::GetMaxDigitalMag, PAR_NAME_MAGNIFICATION);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int LensControl::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewLensControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, LensControl>(owner, urn, out, SERVICE_NAME, SERVICE_VERSION);
}
