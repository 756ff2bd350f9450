// DeviceEvents.h: the events that tell GUI objects about device objects.
#ifndef ZT_GUIENGINE_DEVICEEVENTS_H
#define ZT_GUIENGINE_DEVICEEVENTS_H

#include "System/GuiEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtViewService.h"

#include <QDomDocument>
#include <QEvent>
#include <QString>

#include <utility>

namespace ZtDeviceEvent {
constexpr int kDeviceOffline = 1891;
constexpr int kDeviceModified = 1929;
}  // namespace ZtDeviceEvent
static_assert(ZtDeviceEvent::kDeviceOffline > QEvent::User && ZtDeviceEvent::kDeviceModified > QEvent::User,
              "device events lie in Qt's user range");

/// A device went offline or was removed; carries a copy of its UDN, as the object may go soon after.
class CDeviceOffline : public QEvent {
 public:
  CDeviceOffline(const QString& udn, const QString& parentUdn)
      : QEvent(static_cast<QEvent::Type>(ZtDeviceEvent::kDeviceOffline)),
        m_strUdn(udn),
        m_strParentUdn(parentUdn) {}
  QString m_strUdn;
  QString m_strParentUdn;
  QDomDocument* m_doc = nullptr;
};

/// A device's data or state changed. The device stays valid while the event is handled.
class CDeviceModified : public QEvent {
 public:
  CDeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state)
      : QEvent(static_cast<QEvent::Type>(ZtDeviceEvent::kDeviceModified)),
        m_pDevice(device),
        m_nState(state),
        m_strUdn(device != nullptr ? device->GetUdn() : QString()) {}
  COnlineDeviceObj* m_pDevice;
  ZT_MODIFIED_STATE m_nState;
  /// The device's UDN when the event was made: a receiver on another thread's turn looks the
  /// device up by it rather than trust the pointer.
  QString m_strUdn;
};

/// The device list of one kind (or all) was loaded or reloaded.
class CDeviceListUpdated : public QEvent {
 public:
  explicit CDeviceListUpdated(ZT_DEVICE_TYPES type)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kDeviceListUpdated)), m_type(type) {}
  ZT_DEVICE_TYPES m_type;
};

/// Progress for the main window's status bar: a text with the number of steps announced (0 in an
/// event that reports one step), shown or advanced when `update` holds, hidden when `hide` holds.
class CUpdateStatusBar : public QEvent {
 public:
  CUpdateStatusBar(QString text, int totalSteps, bool update, bool hide)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kUpdateStatusBar)),
        m_strText(std::move(text)),
        m_nTotalSteps(totalSteps),
        m_bUpdate(update),
        m_bHide(hide) {}
  QString GetText() const { return m_strText; }
  int GetTotalSteps() const { return m_nTotalSteps; }
  bool GetUpdateFlag() const { return m_bUpdate; }
  bool GetHideFlag() const { return m_bHide; }

 private:
  QString m_strText;
  int m_nTotalSteps;
  bool m_bUpdate;
  bool m_bHide;
};

/// Kinds of system device a CSystemDeviceChanged names.
enum SYSTEM_DEVICE_TYPE {
  DEVICE_MANAGER_TYPE = 0,
  SCRIPT_MANAGER_TYPE = 1,
  EVENT_ARBITER_TYPE = 2,
  SYSTEM_LOG_TYPE = 3
};

/// A system device (system manager, script manager, event arbiter, system log) came or went.
class CSystemDeviceChanged : public QEvent {
 public:
  CSystemDeviceChanged(int type, int online)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kSystemDeviceChanged)),
        m_type(type),
        m_bOnline(online) {}
  int m_type;
  int m_bOnline;
};

#endif
