// ExecuteScript.h: the interface of the script runner "ExecuteScript": a command of the main window
// that opens the script selection dialog, which runs the script the operator picks. Reached through
// this table only.
#ifndef ZT_GUIENGINE_EXECUTESCRIPT_H
#define ZT_GUIENGINE_EXECUTESCRIPT_H

#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QMetaObject>

/// One per process. GUI thread.
class CExecuteScript : public IZtViewService, public IZtUIBase {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  void DeviceOnline(COnlineDeviceObj* device) override = 0;
  void DeviceOffline(COnlineDeviceObj* device, bool flag) override = 0;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override = 0;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override = 0;
  /// Opens the script selection dialog in execute mode and returns when it closes.
  virtual void ExecuteScriptSlot() = 0;
};

// The implementations' meta code calls these of their base by name: they hand over to QObject.
inline void* CExecuteScript::qt_metacast(const char* name) { return QObject::qt_metacast(name); }
inline int CExecuteScript::qt_metacall(QMetaObject::Call call, int id, void** args) {
  return QObject::qt_metacall(call, id, args);
}

#endif
