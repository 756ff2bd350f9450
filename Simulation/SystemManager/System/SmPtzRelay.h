// SmPtzRelay.h: the PTZ service's driving relayed to a camera's own positioning and lens services.
#ifndef ZT_SYSTEMMANAGER_SMPTZRELAY_H
#define ZT_SYSTEMMANAGER_SMPTZRELAY_H

#include "SmDeviceExport.h"

#include <functional>
#include <memory>
#include <string>

class ZentorrControlPoint;

namespace sm {

class SmStore;

/// Finds a camera's positioning or lens service in the registry by the
/// camera's UDN and sends it the action through the program's control
/// point, under the driving user's login id (the camera checks that user's
/// right as for any caller). False when the registry knows no such service
/// of the camera, there is no control point, or the camera refused or did
/// not answer within `kTimeoutSeconds`.
class SMDEVICE_EXPORT SmPtzRelay {
 public:
  static constexpr int kTimeoutSeconds = 5;
  static constexpr const char* kPositioningType = "urn:schemas-varno-com:service:PositioningControl:1";
  static constexpr const char* kLensType = "urn:schemas-varno-com:service:LensControl:1";
  /// The program's control point with one reference for the caller; null while there is none.
  using ControlPoint = std::function<ZentorrControlPoint*()>;

  SmPtzRelay(std::shared_ptr<SmStore> store, ControlPoint controlPoint);

  /// SetVelocity with the rotation `x`, `y`, `z` (no translation).
  bool Velocity(int login, const std::string& camera, int x, int y, int z);
  /// Zoom with the command code `inOut`, unchanged.
  bool Zoom(int login, const std::string& camera, unsigned inOut);

  /// The absolute control URL of `camera`'s service of `serviceType`, from
  /// its description's origin when the registered one is relative; empty
  /// when the registry knows none.
  std::string ControlUrl(const std::string& camera, const std::string& serviceType);

 private:
  std::shared_ptr<SmStore> m_store;
  ControlPoint m_controlPoint;
};

}  // namespace sm

#endif
