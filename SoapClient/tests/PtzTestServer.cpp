// A PTZ control service for the proxy's tests: a lock book per camera and the service's dwell time. The
// caller is the user id of the request's framework header; locking a camera that another user holds is
// refused with a Server fault whose detail names CameraLockedFault.
#include "ztptzH.h"

#include "PtzTestServer.h"
#include "SoapTestServer.h"

#include <map>
#include <mutex>

namespace soaptest {

namespace {

struct Lock {
  std::string user;
  int timeout = 0;
};

std::mutex g_lock;
std::map<std::string, Lock> g_locks;
int g_dwellTime = 0;

std::string Caller(struct soap* context) {
  const std::string& raw = SoapTestServer::RawRequest(context);
  const size_t header = raw.find("<ztHeader>");
  const size_t at = raw.find("<userID>", header);
  const size_t end = raw.find("</userID>", at);
  if (header == std::string::npos || at == std::string::npos || end == std::string::npos) return "";
  return raw.substr(at + 8, end - at - 8);
}

std::string Camera(ztptz::PTZControl__CameraInformation* camera) {
  return camera != nullptr ? camera->cameraId : "";
}

}  // namespace

void ResetPtzBook() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_locks.clear();
  g_dwellTime = 0;
}

int ServePtz(struct soap* context) { return ztptz::soap_serve(context); }

}  // namespace soaptest

namespace ztptz {

using soaptest::Caller;
using soaptest::Camera;
using soaptest::g_dwellTime;
using soaptest::g_lock;
using soaptest::g_locks;

int __PTZControl__SetCameraLocked(struct soap* context, _PTZControl__SetCameraLocked* request,
                                  _PTZControl__SetCameraLockedResponse&) {
  const std::string user = Caller(context);
  std::lock_guard<std::mutex> lock(g_lock);
  auto& held = g_locks[Camera(request->cameraInformation)];
  if (!held.user.empty() && held.user != user)
    return soap_receiver_fault(context, "Camera is locked", "<CameraLockedFault/>");
  held.user = user;
  held.timeout = request->cameraLock != nullptr ? request->cameraLock->timeout : 0;
  return SOAP_OK;
}

int __PTZControl__SetCameraUnlocked(struct soap* context, _PTZControl__SetCameraUnlocked* request,
                                    _PTZControl__SetCameraUnlockedResponse&) {
  const std::string user = Caller(context);
  std::lock_guard<std::mutex> lock(g_lock);
  const auto held = g_locks.find(Camera(request->cameraInformation));
  if (held != g_locks.end() && held->second.user != user)
    return soap_receiver_fault(context, "Camera is locked", "<CameraLockedFault/>");
  if (held != g_locks.end()) g_locks.erase(held);
  return SOAP_OK;
}

int __PTZControl__GetCameraLockInformation(struct soap* context,
                                           _PTZControl__GetCameraLockInformation* request,
                                           _PTZControl__GetCameraLockInformationResponse& response) {
  std::lock_guard<std::mutex> lock(g_lock);
  response.cameraLockInformation = soap_new_PTZControl__CameraLockInformation(context);
  const auto held = g_locks.find(Camera(request->cameraInformation));
  if (held != g_locks.end()) {
    response.cameraLockInformation->userId = held->second.user;
    response.cameraLockInformation->timeout = held->second.timeout;
  }
  return SOAP_OK;
}

int __PTZControl__GetDwellTime(struct soap* context, _PTZControl__GetDwellTime*,
                               _PTZControl__GetDwellTimeResponse& response) {
  std::lock_guard<std::mutex> lock(g_lock);
  response.dwellTime = soap_new_PTZControl__DwellTime(context);
  response.dwellTime->time = g_dwellTime;
  return SOAP_OK;
}

int __PTZControl__SetDwellTime(struct soap*, _PTZControl__SetDwellTime* request,
                               _PTZControl__SetDwellTimeResponse&) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (request->dwellTime != nullptr) g_dwellTime = request->dwellTime->time;
  return SOAP_OK;
}

// The rest of the service answers with an empty response.
#define ZT_PTZ_EMPTY(Operation)                                          \
  int __PTZControl__##Operation(struct soap*, _PTZControl__##Operation*, \
                                _PTZControl__##Operation##Response&) {   \
    return SOAP_OK;                                                      \
  }
ZT_PTZ_EMPTY(GetPosition)
ZT_PTZ_EMPTY(GetPositionEventInterval)
ZT_PTZ_EMPTY(GetPositionLimits)
ZT_PTZ_EMPTY(GetVelocity)
ZT_PTZ_EMPTY(GetVelocityLimits)
ZT_PTZ_EMPTY(GetVelocityURL)
ZT_PTZ_EMPTY(InitializePosition)
ZT_PTZ_EMPTY(SetPosition)
ZT_PTZ_EMPTY(SetPositionEventInterval)
ZT_PTZ_EMPTY(SetPositionLimits)
ZT_PTZ_EMPTY(SetVelocity)
ZT_PTZ_EMPTY(SetVelocityLimits)
ZT_PTZ_EMPTY(ViewObject)
ZT_PTZ_EMPTY(Zoom)
ZT_PTZ_EMPTY(Stop)
#undef ZT_PTZ_EMPTY

}  // namespace ztptz
