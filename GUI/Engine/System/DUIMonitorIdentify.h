// DUIMonitorIdentify.h: the interface of the monitor identify service "VSrvDUIMonitorIdentifyPlugin":
// one small frameless window per local monitor, shown in the middle of its monitor with a text so
// that an operator can tell the monitors apart. Reached through this table only.
#ifndef ZT_GUIENGINE_DUIMONITORIDENTIFY_H
#define ZT_GUIENGINE_DUIMONITORIDENTIFY_H

#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QMetaObject>
#include <QString>

/// The monitor identify service, one per process. Monitors 0 to 3; any other number, or a monitor
/// without a window, is ignored. GUI thread.
class CDUIMonitorIdentify : public IZtViewService, public IZtUIBase {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  void DeviceOnline(COnlineDeviceObj* device) override = 0;
  void DeviceOffline(COnlineDeviceObj* device, bool flag) override = 0;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override = 0;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override = 0;
  /// Shows the monitor's window with `text` (an empty text keeps the last one); a window already
  /// shown is only raised.
  virtual void ShowDlg(int monitor, QString text) = 0;
  virtual void HideDlg(int monitor) = 0;
  /// Hides the monitor's window when it shows, else shows it with its last text.
  virtual void ToggleVisibility(int monitor) = 0;
};

// The implementations' meta code calls these of their base by name: they hand over to QObject.
inline void* CDUIMonitorIdentify::qt_metacast(const char* name) { return QObject::qt_metacast(name); }
inline int CDUIMonitorIdentify::qt_metacall(QMetaObject::Call call, int id, void** args) {
  return QObject::qt_metacall(call, id, args);
}

#endif
