// VideoWidgetMessages.h: the messages a tile posts to itself or is sent by its neighbours: the
// generic message (2002) and the switch to another device object keeping the play state (2012).
#ifndef ZT_VIDEOTILE_VIDEOWIDGETMESSAGES_H
#define ZT_VIDEOTILE_VIDEOWIDGETMESSAGES_H

#include "System/GenericMsg.h"
#include "System/Utility.h"

#include <QEvent>

class COnlineDeviceObj;
class QDialog;

namespace VideoTileEvent {
constexpr int kGenericMsg = ZtGuiEvent::kGenericMsg;
constexpr int kDeviceSwitch = 2012;
}  // namespace VideoTileEvent

/// 2012: show `m_pDevice` instead, keeping the play state. The receiver owns the device object.
class CDeviceSwitchEvent : public QEvent {
 public:
  explicit CDeviceSwitchEvent(COnlineDeviceObj* device)
      : QEvent(static_cast<QEvent::Type>(VideoTileEvent::kDeviceSwitch)), m_pDevice(device) {}
  COnlineDeviceObj* m_pDevice;
};

#endif
