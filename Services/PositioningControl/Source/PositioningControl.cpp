// PositioningControl.cpp: the positioning control service and its entry.
#include "PositioningControl.h"

#include "System/AxisLimits.h"
#include "System/AxisParameters.h"
#include "System/IPositioningControlManager.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <cstring>
#include <string>

using namespace POSITION_CONTROL;

namespace {

constexpr const char* kSource = "Source/PositioningControl";
constexpr const char* kFunction = "PositioningControl::OnActionRequest";
constexpr unsigned kLineNoServiceManager = 97;
constexpr unsigned kLineNoManager = 103;
constexpr unsigned kLineSetPosition = 111;
constexpr unsigned kLineSetPositionEventInterval = 129;
constexpr unsigned kLineSetPositionLimits = 147;
constexpr unsigned kLineSetVelocity = 165;
constexpr unsigned kLineSetVelocityLimits = 183;
constexpr unsigned kLineInitializePosition = 208;
constexpr unsigned kLineViewObject = 216;
constexpr unsigned kLineSubscription = 233;

// The object ids of the value types passed.
constexpr int kAxisParametersId = 130;
constexpr int kAxisLimitsId = 140;

typedef IPositioningControlManager Manager;

/// A Set action: reads its object, then hands it to the manager.
template <class T>
void Put(UpnpActionRequest& request, ZentorrService* service, Manager* manager, int objectId,
         const char* argument, unsigned line, int (Manager::*set)(ZentorrService*, T*)) {
  svcframe::ValueObject value(objectId);
  value.Read(request, argument, kFunction, line, kSource);
  (manager->*set)(service, value.As<T>());
}

/// A Get action: the manager fills an empty object, which is answered.
template <class T>
void Answer(UpnpActionRequest& request, ZentorrService* service, Manager* manager, int objectId,
            const char* argument, int (Manager::*get)(ZentorrService*, T*)) {
  svcframe::ValueObject value(objectId);
  (manager->*get)(service, value.As<T>());
  svcframe::Respond(request, *service);
  request.AddResponseArgument(argument, value.Xml());
}

}  // namespace

PositioningControl::PositioningControl(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int PositioningControl::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, SERVICE_NAME, kSource, kLineNoServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<Manager*>(svcframe::QueryManager(
      scope.Get(), Manager::kInterfaceId, "IPositioningControlManager", kSource, kLineNoManager));
  const char* name = action.c_str();
  if (std::strcmp(name, ACT_NAME_SET_POSITION) == 0) {
    Put(request, this, manager, kAxisParametersId, PAR_NAME_POSITION, kLineSetPosition,
        &Manager::SetPosition);
  } else if (std::strcmp(name, ACT_NAME_GET_POSITION) == 0) {
    Answer(request, this, manager, kAxisParametersId, PAR_NAME_POSITION, &Manager::GetPosition);
  } else if (std::strcmp(name, ACT_NAME_SET_POSITION_EVENT_INTERVAL) == 0) {
    Put(request, this, manager, kAxisParametersId, PAR_NAME_POSITION_EVENT_INTERVAL,
        kLineSetPositionEventInterval, &Manager::SetPositionEventInterval);
  } else if (std::strcmp(name, ACT_NAME_GET_POSITION_EVENT_INTERVAL) == 0) {
    Answer(request, this, manager, kAxisParametersId, PAR_NAME_POSITION_EVENT_INTERVAL,
           &Manager::GetPositionEventInterval);
  } else if (std::strcmp(name, ACT_NAME_SET_POSITION_LIMITS) == 0) {
    Put(request, this, manager, kAxisLimitsId, PAR_NAME_POSITION_LIMITS, kLineSetPositionLimits,
        &Manager::SetPositionLimits);
  } else if (std::strcmp(name, ACT_NAME_GET_POSITION_LIMITS) == 0) {
    Answer(request, this, manager, kAxisLimitsId, PAR_NAME_POSITION_LIMITS, &Manager::GetPositionLimits);
  } else if (std::strcmp(name, ACT_NAME_SET_VELOCITY) == 0) {
    Put(request, this, manager, kAxisParametersId, PAR_NAME_VELOCITY, kLineSetVelocity,
        &Manager::SetVelocity);
  } else if (std::strcmp(name, ACT_NAME_GET_VELOCITY) == 0) {
    Answer(request, this, manager, kAxisParametersId, PAR_NAME_VELOCITY, &Manager::GetVelocity);
  } else if (std::strcmp(name, ACT_NAME_SET_VELOCITY_LIMITS) == 0) {
    Put(request, this, manager, kAxisLimitsId, PAR_NAME_VELOCITY_LIMITS, kLineSetVelocityLimits,
        &Manager::SetVelocityLimits);
  } else if (std::strcmp(name, ACT_NAME_GET_VELOCITY_LIMITS) == 0) {
    Answer(request, this, manager, kAxisLimitsId, PAR_NAME_VELOCITY_LIMITS, &Manager::GetVelocityLimits);
  } else if (std::strcmp(name, ACT_NAME_GET_VELOCITY_URL) == 0) {
    std::string url;
    manager->GetVelocityURL(this, url);
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_VELOCITY_URL, url.c_str());
  } else if (std::strcmp(name, ACT_NAME_INITIALIZE_POSITION) == 0) {
    Put(request, this, manager, kAxisParametersId, PAR_NAME_POSITION, kLineInitializePosition,
        &Manager::InitializePosition);
  } else if (std::strcmp(name, ACT_NAME_VIEW_OBJECT) == 0) {
    // The position first: its failure is reported before the radius is read.
    svcframe::ValueObject position(kAxisParametersId);
    position.Read(request, PAR_NAME_POSITION, kFunction, kLineViewObject, kSource);
    RK_UINT32 radius = request.GetReqUint32(PAR_NAME_RADIUS, nullptr);
    manager->ViewObject(this, position.As<AxisParameters>(), radius);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int PositioningControl::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewPositioningControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, PositioningControl>(owner, urn, out, SERVICE_NAME,
                                                                  SERVICE_VERSION);
}
