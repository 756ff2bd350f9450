// DUIMonWallCreator.h: the interface of the monitor-wall creator "VSrvDUIMonWallCreatorPlugin": a
// dialog with the console's monitors in a list and a square map on which the operator places and
// moves pictures of monitors by type. The arrangement lives on the screen only. Reached through
// this table only.
#ifndef ZT_GUIENGINE_DUIMONWALLCREATOR_H
#define ZT_GUIENGINE_DUIMONWALLCREATOR_H

#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QMetaObject>

class QEvent;
class QObject;

/// One per process; GUI thread.
class CDUIMonWallCreator : public IZtViewService, public IZtUIBase {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  void DeviceOnline(COnlineDeviceObj* device) override = 0;
  void DeviceOffline(COnlineDeviceObj* device, bool flag) override = 0;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override = 0;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override = 0;
  /// Show and hide the creator dialog; nothing without one.
  virtual void ShowDlg() = 0;
  virtual void HideDlg() = 0;
  /// Hides the dialog when it shows, else shows it.
  virtual void ToogleVisibility() = 0;
  virtual void InitDecoderList() = 0;
  virtual void InitMonitorMap() = 0;
  virtual void InitMonitorTypesDlg() = 0;
  /// On the creator dialog: the arrow keys move the picture placed last; every event passes on.
  bool eventFilter(QObject* watched, QEvent* event) override = 0;
};

// The implementations' meta code calls these of their base by name: they hand over to QObject.
inline void* CDUIMonWallCreator::qt_metacast(const char* name) { return QObject::qt_metacast(name); }
inline int CDUIMonWallCreator::qt_metacall(QMetaObject::Call call, int id, void** args) {
  return QObject::qt_metacall(call, id, args);
}

#endif
