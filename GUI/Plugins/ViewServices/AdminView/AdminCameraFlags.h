// AdminCameraFlags.h: what the administration reads of a camera's device object: its friendly
// name, video input number and the covert, disabled and IP-camera flags, from the attributes the
// recorder's camera settings store.
#ifndef ZT_ADMINVIEW_ADMINCAMERAFLAGS_H
#define ZT_ADMINVIEW_ADMINCAMERAFLAGS_H

#include "AdminCommon.h"

#include "System/OnlineDeviceObj.h"

#include <QString>

namespace admincamera {
/// A flag attribute: "1" or "true" in any case.
inline bool Flag(const COnlineDeviceObj* device, const char* name) {
  const QString value = device->GetAttribute(QString::fromLatin1(name)).trimmed();
  return value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
/// "friendlyName", else the UPnP friendly name.
inline QString FriendlyName(const COnlineDeviceObj* device) {
  const QString name = device->GetAttribute(QStringLiteral("friendlyName"));
  return name.isEmpty() ? device->GetAttribute(QStringLiteral("SYS_UpnpFriendlyName")) : name;
}
/// The recorder's video input the camera is on, from 1; 0 when not known. It is the camera's own
/// number (the registry's "SYS_CameraNumber", else "CameraNumber": a camera known only to the
/// registry carries only the first).
inline int VideoInputNumber(const COnlineDeviceObj* device) {
  const auto* camera = dynamic_cast<const COnlineCameraDeviceObj*>(device);
  return camera != nullptr ? camera->GetCameraNumber() : 0;
}
inline bool IsCovert(const COnlineDeviceObj* device) { return Flag(device, "CovertCamera"); }
/// Switched off by the operator: "Disabled" or the registry's "SYS_Disabled".
inline bool IsDisabled(const COnlineDeviceObj* device) {
  return Flag(device, "Disabled") || admincommon::IsDisabled(device);
}
/// A network camera ("CameraType" "IP"), which no analogue output can show.
inline bool IsIPCamera(const COnlineDeviceObj* device) {
  return device->GetAttribute(QStringLiteral("CameraType"))
             .trimmed()
             .compare(QLatin1String("IP"), Qt::CaseInsensitive) == 0;
}
}  // namespace admincamera

#endif
