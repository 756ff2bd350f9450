// DUICamListViewPlugin.h: the interface of the camera list "VSrvDUICamListViewPlugin": the dialog in
// which the operator picks a camera or a folder of cameras for the active workspace's tiles.
// Reached through this table only; its order is fixed.
#ifndef ZT_GUIENGINE_DUICAMLISTVIEWPLUGIN_H
#define ZT_GUIENGINE_DUICAMLISTVIEWPLUGIN_H

#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

class COnlineDeviceObj;
class QAction;
class QObject;
class QTreeWidget;

/// The camera list, one per process. The four device notices may come on any thread; everything
/// else runs on the GUI thread.
class CVSrvDUICamListViewPlugin : public IZtViewService, public IZtUIBase {
 public:
  void DeviceOnline(COnlineDeviceObj* device) override = 0;
  void DeviceOffline(COnlineDeviceObj* device, bool bDelete) override = 0;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override = 0;
  void DeviceListUpdated(ZT_DEVICE_TYPES nType) override = 0;
  virtual void ConnectActions(QAction* action) = 0;
  virtual void connectTreeView(QAction* action) = 0;
  /// The camera tree while it is organised by camera group, otherwise null.
  virtual QTreeWidget* TreeTabSortedByCamGrp() = 0;
  virtual void HideDlg() = 0;
  virtual void ShowDlg() = 0;
  virtual bool IsShown() = 0;
  virtual void AddTreeItemsByType(bool bClear) = 0;
  virtual void AddTreeItemsByLocation(bool bClear) = 0;
  virtual void AddTreeItemsByService(bool bClear) = 0;
  virtual void AddTreeItemsByCameraGroup(bool bClear) = 0;
  /// Whether the device has a row in the list; neither the current row nor the selection changes.
  virtual bool SelectDevice(COnlineDeviceObj* pDevice) = 0;
  /// Raises the dialog, focuses its tree and sets the key lights (the dialog or tree got focus).
  virtual void UpdateStatus(QObject* pObject) = 0;
};

#endif
