// DUIMotionConfirm.h: the interface of the motion confirmation "DUIMotionConfirm": a small dialog
// that shows and changes whether the active video tile draws its motion and analytics overlays.
// Reached through this table only.
#ifndef ZT_GUIENGINE_DUIMOTIONCONFIRM_H
#define ZT_GUIENGINE_DUIMOTIONCONFIRM_H

#include "System/LMXEventFilter.h"
#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QMetaObject>

/// The motion confirmation, one per process. GUI thread.
class CDUIMotionConfirm : public IZtViewService, public IZtUIBase, public LMXEventFilter {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  bool eventFilter(QObject* object, QEvent* event) override = 0;
  void DeviceOnline(COnlineDeviceObj* device) override = 0;
  void DeviceOffline(COnlineDeviceObj* device, bool flag) override = 0;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override = 0;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override = 0;
  /// Shows the dialog with the active tile's settings and returns at once.
  virtual void ShowDlg() = 0;
  virtual void HideDlg() = 0;
};

// The implementations' meta code calls these of their base by name: they hand over to QObject.
inline void* CDUIMotionConfirm::qt_metacast(const char* name) { return QObject::qt_metacast(name); }
inline int CDUIMotionConfirm::qt_metacall(QMetaObject::Call call, int id, void** args) {
  return QObject::qt_metacall(call, id, args);
}

#endif
