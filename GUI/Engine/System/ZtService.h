// ZtService.h: the base of the console's service plug-ins (type "Service"): process-wide plug-ins
// that add device commands to the context menus of devices and video tiles. The main view and other
// modules call them through this table, so its order is the interface.
#ifndef ZT_GUIENGINE_ZTSERVICE_H
#define ZT_GUIENGINE_ZTSERVICE_H

#include "System/ZtComm.h"
#include "System/ZtPlugin.h"

class COnlineDeviceObj;
class IZtMediaWidget;
class QWidget;
class ZtPopupMenu;

/// A service registers no event client and notifies nobody through its registry part. A concrete
/// service is a Qt object of its own (its QObject part comes first, as moc needs), whose slots are
/// the targets of its menu items.
class IZtService : public IZtPlugin, public IZtComm {
 public:
  /// Called once by the main view after start, with the window of screen 0.
  virtual void Initialize(QWidget* mainWindow) = 0;
  /// Appends the service's items for `device` (a video tile's menu when `mediaWidget`); true when it
  /// offered any, and the builder then closes them with a separator.
  virtual bool AddContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget) = 0;
  /// As AddContextMenu, for the menu of `tile` (null for a device list's menu). An item that acts on
  /// a tile acts on this one when it is chosen, whichever tile is current by then: the operator may
  /// open any tile's menu. A service whose items act on no tile keeps this default.
  virtual bool AddTileContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, IZtMediaWidget* tile) {
    return AddContextMenu(menu, device, tile != nullptr);
  }
};

#endif
