// AdminDevicesTab.h: the devices tab "AdminDevicePlugin" of the administration dialog as the dialog
// and the property pages it hosts reach it.
#ifndef ZT_GUIENGINE_ADMINDEVICESTAB_H
#define ZT_GUIENGINE_ADMINDEVICESTAB_H

#include "System/ZtViewService.h"

#include <QString>

class COnlineDeviceObj;
class QPushButton;
class QTabWidget;
class QWidget;

/// What the devices tab offers the administration dialog and the pages it hosts; the plug-in's own
/// class implements it, and a caller gets it from the plug-in by dynamic_cast. GUI thread, except
/// the device notices, which any thread may send.
class IAdminDevicesTab {
 public:
  IAdminDevicesTab() = default;
  virtual ~IAdminDevicesTab() = default;
  IAdminDevicesTab(const IAdminDevicesTab&) = delete;
  IAdminDevicesTab& operator=(const IAdminDevicesTab&) = delete;

  /// Adds the devices page to `tabs` once, bound to `applyButton`, and returns it; later calls
  /// return the same page.
  virtual QWidget* InitDeviceTab(QTabWidget* tabs, QPushButton* applyButton) = 0;
  /// The page's object name.
  virtual QString GetTabName() = 0;
  /// False keeps the shown device (its changes were not let go); with `reload` a change let go is
  /// undone on the page.
  virtual bool CheckToSaveDeviceProperties(bool reload) = 0;
  /// False when a change could not be written; the page keeps it.
  virtual bool SaveDeviceProperties() = 0;
  virtual void CancelSelections() = 0;
  /// With `copied`, the device copied for a paste is forgotten too.
  virtual void CleanUpSelections(bool copied) = 0;
  virtual void DeviceOnline(COnlineDeviceObj* device) = 0;
  virtual void DeviceOffline(COnlineDeviceObj* device, bool deleted) = 0;
  virtual void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) = 0;
  virtual void DeviceListUpdated(ZT_DEVICE_TYPES type) = 0;
  /// When the tab has a current device, refreshes its Apply button for the pending change.
  virtual void CfgChanged() = 0;
};

#endif
