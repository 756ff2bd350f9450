// SmPtzRelay.cpp: velocities and zooms sent on to cameras.
#include "System/SmPtzRelay.h"

#include "System/AxisParameters.h"
#include "System/RkException.h"
#include "System/SmArbiter.h"
#include "System/SmStore.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtOS.h"

#include <utility>

namespace sm {

namespace {

constexpr int kAxisParametersObjectId = 130;

}  // namespace

SmPtzRelay::SmPtzRelay(std::shared_ptr<SmStore> store, ControlPoint controlPoint)
    : m_store(std::move(store)), m_controlPoint(std::move(controlPoint)) {}

std::string SmPtzRelay::ControlUrl(const std::string& camera, const std::string& serviceType) {
  return m_store->Read([&](SmConnection& db) {
    SmStatement s(
        db,
        "SELECT s.control_url, COALESCE(a.value, '') FROM services s LEFT JOIN attributes a"
        " ON a.udn = s.udn AND a.name = 'SYS_UpnpDevDescUrl' WHERE s.udn = ?1 AND s.service_type = ?2"
        " ORDER BY s.service_id LIMIT 1;");
    s.Bind(1, camera).Bind(2, serviceType);
    return s.Step() ? SmAbsoluteUrl(s.Text(1), s.Text(0)) : std::string();
  });
}

namespace {

// The callers log what it throws.
bool Send(const SmPtzRelay::ControlPoint& controlPoint, const std::string& url, const char* serviceType,
          UpnpActionRequest& request) {
  if (!controlPoint) return false;
  CZtAutoRef<ZentorrControlPoint> cp(controlPoint(), 0);
  if (cp.IsEmpty()) return false;
  cp->SendActionRequestSync(url.c_str(), serviceType, request, SmPtzRelay::kTimeoutSeconds);
  return request.GetErrorCode() == 0;
}

}  // namespace

bool SmPtzRelay::Velocity(int login, const std::string& camera, int x, int y, int z) {
  const std::string url = ControlUrl(camera, kPositioningType);
  if (url.empty()) return false;
  try {
    // Axis values made by the types library, released on every way out.
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ZentorrLoader::LoadClass(kAxisParametersObjectId, &object, 1);
    CZtAutoRef<AxisParameters> velocity(static_cast<AxisParameters*>(object), 0);
    if (velocity.IsEmpty() != 0) return false;
    velocity->SetXRotation(x);
    velocity->SetYRotation(y);
    velocity->SetZRotation(z);
    UpnpActionRequest request;
    request.CreateRequest(kPositioningType, "SetVelocity");
    request.SetUserID(std::to_string(login).c_str());
    request.AddRequestArgument("velocity", static_cast<IXMLSerializable*>(velocity.Raw()));
    return Send(m_controlPoint, url, kPositioningType, request);
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    return false;
  }
}

bool SmPtzRelay::Zoom(int login, const std::string& camera, unsigned inOut) {
  const std::string url = ControlUrl(camera, kLensType);
  if (url.empty()) return false;
  try {
    UpnpActionRequest request;
    request.CreateRequest(kLensType, "Zoom");
    request.SetUserID(std::to_string(login).c_str());
    request.AddRequestArgument("inOut", std::to_string(inOut).c_str());
    return Send(m_controlPoint, url, kLensType, request);
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    return false;
  }
}

}  // namespace sm
