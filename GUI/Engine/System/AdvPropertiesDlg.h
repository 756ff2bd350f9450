// AdvPropertiesDlg.h: the interface of the device dialogs the properties service opens by name: the
// advanced properties "AdvPropertiesDlg" and the diagnostics "DiagnosticDlg", each got from the
// factory and released with Release(-1) after the call.
#ifndef ZT_GUIENGINE_ADVPROPERTIESDLG_H
#define ZT_GUIENGINE_ADVPROPERTIESDLG_H

#include "System/ViewServiceHlpr.h"

#include <QMetaObject>
#include <QRect>

class COnlineDeviceObj;
class QWidget;

/// One per process. GUI thread.
class CAdvPropertiesDlg : public IZtViewServiceHlpr {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  /// Builds the dialog once, fills it for `device`, reparents it to `parent` and shows it: modal
  /// runs it to its end, modeless shows it and returns.
  virtual void Initialize(QWidget* parent, COnlineDeviceObj* device, bool modal) = 0;
  /// Runs the dialog built by an earlier Initialize modally; nothing before the first.
  virtual void ShowDlg() = 0;
  /// Whether the dialog is on the screen over one of the rectangle's corners.
  virtual bool IsAdvPropertiesDlgBlockingRect(QRect rect) = 0;
};

// The implementations' meta code calls these of their base by name: they hand over to QObject.
inline void* CAdvPropertiesDlg::qt_metacast(const char* name) { return QObject::qt_metacast(name); }
inline int CAdvPropertiesDlg::qt_metacall(QMetaObject::Call call, int id, void** args) {
  return QObject::qt_metacall(call, id, args);
}

/// The dialog the factory handed out, found by dynamic_cast (the class has no out-of-line function, so
/// each caller has its type information); null for null and for a plug-in under the dialog's name
/// that is not one, which callers give back unused.
inline CAdvPropertiesDlg* AsAdvPropertiesDlg(IZtPlugin* plugin) {
  return dynamic_cast<CAdvPropertiesDlg*>(plugin);
}

#endif
