// ExecuteRelay.h: the interface of the relay runner "ExecuteRelay": a command of the main window that
// triggers the relay the operator picks in the relay selection dialog. Reached through this table only.
#ifndef ZT_GUIENGINE_EXECUTERELAY_H
#define ZT_GUIENGINE_EXECUTERELAY_H

#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QMetaObject>

/// One per process. GUI thread.
class CExecuteRelay : public IZtViewService, public IZtUIBase {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  void DeviceOnline(COnlineDeviceObj* device) override = 0;
  void DeviceOffline(COnlineDeviceObj* device, bool flag) override = 0;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override = 0;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override = 0;
  /// Opens the relay selection dialog in execute mode.
  virtual void ExecuteRelaySlot() = 0;
  /// Triggers the relay (`nArrayIndex` -1) or the array's entry, when the user holds that right.
  virtual void RelaySelected(COnlineDeviceObj* pDevice, int nArrayIndex) = 0;
};

// The implementations' meta code calls these of their base by name: they hand over to QObject.
inline void* CExecuteRelay::qt_metacast(const char* name) { return QObject::qt_metacast(name); }
inline int CExecuteRelay::qt_metacall(QMetaObject::Call call, int id, void** args) {
  return QObject::qt_metacall(call, id, args);
}

#endif
