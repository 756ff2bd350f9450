// VideoWidgetMessages.h: the messages a tile posts to itself or is sent by its neighbours: the
// generic message (2002) and the switch to another device object keeping the play state (2012).
#ifndef ZT_VIDEOTILE_VIDEOWIDGETMESSAGES_H
#define ZT_VIDEOTILE_VIDEOWIDGETMESSAGES_H

#include "System/Utility.h"

#include <QEvent>

class COnlineDeviceObj;
class QDialog;

namespace VideoTileEvent {
constexpr int kGenericMsg = 2002;
constexpr int kDeviceSwitch = 2012;
}  // namespace VideoTileEvent

/// What a generic message asks for.
enum ZT_GENERIC_ACTIONS {
  ZT_GENERIC_UPDATEVIDEO = 0,
  ZT_GENERIC_START_TEAROFF_VIDEO = 1,
  ZT_GENERIC_DELETE = 2,
  ZT_GENERIC_REPAINT = 3,
  ZT_GENERIC_UPDATEFRAME = 4,
  ZT_GENERIC_UPDATECONTROL = 5,
  ZT_GENERIC_RECONFIGURE = 6,
  ZT_GENERIC_VCR_CLICKED = 7,
  ZT_GENERIC_AUDIO = 8,
  ZT_GENERIC_QRK2400_ADDED = 9,  ///< a console keyboard was plugged in
  ZT_GENERIC_QRK2400_REMOVED = 10
};

/// 2002: one action with its optional values; the dialog is not owned.
class CGenericMsg : public QEvent {
 public:
  explicit CGenericMsg(ZT_GENERIC_ACTIONS action)
      : QEvent(static_cast<QEvent::Type>(VideoTileEvent::kGenericMsg)), m_nAction(action) {}
  ZT_GENERIC_ACTIONS m_nAction;
  QDialog* m_pDlg = nullptr;
  ZT_LAYOUT_OPTIONS m_AspectRatio = ZT_NO_RATIOS;
  int m_nValue = 0;
  float m_fValue = 0.0F;
  bool m_bValue = false;
};

/// 2012: show `m_pDevice` instead, keeping the play state. The receiver owns the device object.
class CDeviceSwitchEvent : public QEvent {
 public:
  explicit CDeviceSwitchEvent(COnlineDeviceObj* device)
      : QEvent(static_cast<QEvent::Type>(VideoTileEvent::kDeviceSwitch)), m_pDevice(device) {}
  COnlineDeviceObj* m_pDevice;
};

#endif
