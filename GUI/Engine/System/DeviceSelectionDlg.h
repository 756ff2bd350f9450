// DeviceSelectionDlg.h: the interface of the device selection dialog "DeviceSelectionDlg" as its
// callers use it.
#ifndef ZT_GUIENGINE_DEVICESELECTIONDLG_H
#define ZT_GUIENGINE_DEVICESELECTIONDLG_H

#include "System/ViewServiceHlpr.h"

#include <QMetaObject>
#include <QString>

class QEvent;
class QWidget;

/// One per process. GUI thread.
class CDeviceSelectionDlg : public IZtViewServiceHlpr {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  /// Runs the dialog modally: every device (of `strDeviceType` when not empty) by location, the one
  /// of `*strDeviceUID` checked. OK (true) stores the checked device's id and displayed name, both
  /// empty without one; otherwise both are left.
  virtual bool Initialize(QWidget* pParent, QString strArgName, QString strDeviceType, QString* strDeviceUID,
                          QString* strDeviceName) = 0;
  bool eventFilter(QObject* object, QEvent* event) override = 0;
};

// The implementations' meta code calls these of their base by name: they hand over to QObject.
inline void* CDeviceSelectionDlg::qt_metacast(const char* name) { return QObject::qt_metacast(name); }
inline int CDeviceSelectionDlg::qt_metacall(QMetaObject::Call call, int id, void** args) {
  return QObject::qt_metacall(call, id, args);
}

#endif
