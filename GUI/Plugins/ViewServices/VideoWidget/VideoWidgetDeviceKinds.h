// VideoWidgetDeviceKinds.h: what the tile reads of a device object: its kind, its switch-off, its
// name, its model, its camera type, its services and its associated audio devices.
#ifndef ZT_VIDEOTILE_VIDEOWIDGETDEVICEKINDS_H
#define ZT_VIDEOTILE_VIDEOWIDGETDEVICEKINDS_H

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"

#include <QString>
#include <QStringList>

namespace tile_device {

inline constexpr const char* kCameraKind = "COnlineCameraDeviceObj";
inline constexpr const char* kRecorderKind = "COnlineNVRDeviceObj";
inline constexpr const char* kFriendlyNameAttribute = "SYS_UpnpFriendlyName";
/// The name the administrator gave the device, which the registry hands back beside the
/// description's own.
inline constexpr const char* kGivenNameAttribute = "friendlyName";
inline constexpr const char* kModelNameAttribute = "SYS_UpnpModelName";
inline constexpr const char* kModelNumberAttribute = "SYS_UpnpModelNumber";
inline constexpr const char* kCameraTypeAttribute = "SYS_CameraType";
inline constexpr const char* kDisabledAttribute = "SYS_Disabled";
/// The short names of the services the tile asks about.
inline constexpr const char* kStreamConfigurationService = "StreamConfiguration";
inline constexpr const char* kAudioOutputService = "AudioOutput";

inline bool IsKind(const COnlineDeviceObj* device, const char* kind) {
  return device != nullptr && device->GetClassName() == QLatin1String(kind);
}
inline bool IsCamera(const COnlineDeviceObj* device) { return IsKind(device, kCameraKind); }
inline bool IsRecorder(const COnlineDeviceObj* device) { return IsKind(device, kRecorderKind); }

/// A camera the administrator switched off.
inline bool IsDisabledCamera(const COnlineDeviceObj* device) {
  if (!IsCamera(device)) return false;
  const QString v = device->GetAttribute(QString::fromLatin1(kDisabledAttribute));
  return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

/// The name the console shows for the device: the administrator's, else the description's.
inline QString FriendlyName(const COnlineDeviceObj* device) {
  return device != nullptr ? device->GetName() : QString();
}

inline QString ModelName(const COnlineDeviceObj* device) {
  return device != nullptr ? device->GetAttribute(QString::fromLatin1(kModelNameAttribute)) : QString();
}

inline QString ModelNumber(const COnlineDeviceObj* device) {
  return device != nullptr ? device->GetAttribute(QString::fromLatin1(kModelNumberAttribute)) : QString();
}

/// The kinds of camera the registry names.
enum CAMERA_TYPE { UNDEF = -1, FIXED = 0, PTZ = 1, DOME = 2, DOME_IP = 3 };

/// The camera type from the registry attribute; a missing or unreadable value is UNDEF.
inline int CameraType(const COnlineDeviceObj* device) {
  if (device == nullptr) return UNDEF;
  bool ok = false;
  const int type = device->GetAttribute(QString::fromLatin1(kCameraTypeAttribute)).toInt(&ok);
  return ok ? type : UNDEF;
}

/// A camera that can be steered: any camera but a fixed one (a camera of unknown type counts).
inline bool IsPTZCamera(const COnlineDeviceObj* device) {
  return IsCamera(device) && CameraType(device) != FIXED;
}

/// The camera's associated audio devices as the camera page saved them; the first one is used.
inline QStringList AssociatedAudioUdns(const COnlineDeviceObj* device) {
  return COnlineDeviceObj::AudioAssociation(device);
}

/// Whether the device offers the service of the short name: by the service type the session
/// store's table gives it.
inline bool OffersService(const COnlineDeviceObj* device, const char* shortName) {
  if (device == nullptr) return false;
  QString type;
  if (!CDataStore::Instance()->GetServiceInfo(QString::fromLatin1(shortName), &type, nullptr)) return false;
  return !type.isEmpty() && device->GetServices().contains(type);
}

inline bool OffersAudioOutput(const COnlineDeviceObj* device) {
  return OffersService(device, kAudioOutputService);
}

}  // namespace tile_device

#endif
