// ZtViewService.h: the view-service interface every view service compiles in.
#ifndef ZT_GUIENGINE_ZTVIEWSERVICE_H
#define ZT_GUIENGINE_ZTVIEWSERVICE_H

#include "System/ZtPlugin.h"

#include <QAction>
#include <QDomElement>
#include <QMainWindow>
#include <QMenu>
#include <QObject>
#include <QStringList>
#include <QToolBar>

class COnlineDeviceObj;

/// How a device's data changed.
enum ZT_MODIFIED_STATE { MODIFIED_LOCALLY = 0, MODIFIED_DM = 1, MODIFIED_STATE_DM = 2 };

/// Device types of the device lists.
enum ZT_DEVICE_TYPES {
  ZT_ALL_TYPES = 0,
  ZT_CAMERA_TYPE = 1,
  ZT_MONITOR_TYPE = 2,
  ZT_NVR_TYPE = 3,
  ZT_DECODER_TYPE = 4,
  ZT_ENCODER_TYPE = 5,
  ZT_WIRELESS_TYPE = 6,
  ZT_VARNO_BASE_TYPE = 7,
  ZT_ALARM_TYPE = 8,
  ZT_RELAY_TYPE = 9,
  ZT_ALARM_ARRAY_TYPE = 10,
  ZT_RELAY_ARRAY_TYPE = 11,
  ZT_REMOTE_UI_TYPE = 12,
  ZT_SYSTEM_LOGGER_TYPE = 13,
  ZT_VIRTUAL_ALARM_ARRAY_TYPE = 14,
  ZT_GATEWAY_TYPE = 15,
  ZT_TRANSCODER_TYPE = 16,
  ZT_MAPPING_TYPE = 17,
  ZT_UNIVERSAL_DEVICE_TYPE = 18
};

/// The device notices every view service takes.
class IZtViewServiceBase {
 public:
  virtual ~IZtViewServiceBase() = default;
  virtual void DeviceOnline(COnlineDeviceObj* device) = 0;
  virtual void DeviceOffline(COnlineDeviceObj* device, bool) = 0;
  virtual void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) = 0;
  virtual void DeviceListUpdated(ZT_DEVICE_TYPES type) = 0;
};

/// The GUI engine's toolbar base: the view services, resources, toolbars and
/// pop-up menus a view service contributes (none unless it says so).
class IZtToolBar {
 public:
  virtual ~IZtToolBar() = default;
  /// The action a view-service description element asks for, made in `mainWindow` and added to
  /// it: the element's attribute "name" is the action's object name, "text" its text. None without
  /// a main window, an element or a name. `service` names the view service asking; it changes
  /// nothing in the action.
  virtual QAction* GetViewServices(QMainWindow* mainWindow, QDomElement* element, QString /*service*/) {
    if (mainWindow == nullptr || element == nullptr || element->isNull()) return nullptr;
    const QString name = element->attribute(QStringLiteral("name"));
    if (name.isEmpty()) return nullptr;
    auto* action = new QAction(element->attribute(QStringLiteral("text")), mainWindow);
    action->setObjectName(name);
    mainWindow->addAction(action);
    return action;
  }
  virtual void AddResources(QWidget* /*parent*/) {}
  virtual QToolBar* FindToolBar(const QString& /*name*/) { return nullptr; }
  virtual QMenu* FindPopupMenu(const QString& /*name*/) { return nullptr; }
};

/// Base of every view service. Its slot order follows the plug-in model's
/// seventeen and is shared by the main window and every view service.
class IZtViewService : public IZtPlugin, public QObject, public IZtViewServiceBase, public IZtToolBar {
 public:
  virtual void Initialize(QWidget* parent, QWidget* mainWindow) = 0;
  virtual void InstallActionEventFilter(QWidget* widget) = 0;
  virtual void SetEnabledFlag() = 0;
  virtual void ExitMainWindow(QWidget* mainWindow) = 0;
  /// Told once that the console shuts down; GUI thread.
  virtual void SetShutDownFlag() { m_bShuttingDown = true; }
  virtual bool GetShutDownFlag() { return m_bShuttingDown; }

 protected:
  bool m_bShuttingDown = false;
};

#endif
