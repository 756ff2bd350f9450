// MainViewInternal.h: what the main view's sources share: the device fields it reads from a device
// object's attributes, the access tokens it asks for, and the border colour of the periodic re-send.
#ifndef ZT_MAINVIEW_MAINVIEWINTERNAL_H
#define ZT_MAINVIEW_MAINVIEWINTERNAL_H

#include "System/OnlineDeviceObj.h"
#include "System/RkTypes.h"

#include <QString>

namespace mainview {

inline constexpr const char* kLiveToken = "urn:schemas-varno-com#action#Camera#VideoOutput#Connect";
inline constexpr const char* kPlaybackToken =
    "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";
inline constexpr const char* kExportToken = "urn:schemas-varno-com#gui#RemoteUI#Export";
inline constexpr const char* kDeviceUdnAttribute = "SYS_PERM_DeviceUdn";

/// The device's display name: the administrator's, else its description's.
inline QString FriendlyName(const COnlineDeviceObj* device) {
  return device != nullptr ? device->GetName() : QString();
}
/// A camera switched off by the administrator.
inline bool IsDisabled(const COnlineDeviceObj* device) {
  const QString v = device != nullptr ? device->GetAttribute(QStringLiteral("SYS_Disabled")) : QString();
  return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
/// A monitor's number and type, 0 when not set. The number is the one the monitor page shows and
/// saves, as the devices tree reads it.
inline int MonitorNumber(COnlineDeviceObj* device) {
  if (auto* monitor = dynamic_cast<COnlineMonitorDeviceObj*>(device)) return monitor->GetDeviceMonitorNum();
  return device->GetAttribute(QStringLiteral("MonitorNumber")).toInt();
}
inline int MonitorType(const COnlineDeviceObj* device) {
  return device->GetAttribute(QStringLiteral("SYS_MonitorType")).toInt();
}

/// The colour a board's border is sent again with: on alternate re-sends (`toggle`) the lowest
/// bits of red, green and blue are all set when none is, and all cleared otherwise.
RK_UINT32 BorderResendColour(RK_UINT32 colour, bool toggle);

/// The remote-UI hand-over's polls and pauses: 200 polls of the processed flag, 10 ms apart, per
/// wait.
inline constexpr int kRemoteUiPolls = 200;
inline constexpr int kRemoteUiPollMs = 10;
/// The sleep of the hand-over's polls and of the remote play's pause; tests put a counting one in
/// (null puts the real one back).
using RemoteUiSleepFn = void (*)(int ms);
void SetRemoteUiSleepForTests(RemoteUiSleepFn sleep);

}  // namespace mainview

#endif
