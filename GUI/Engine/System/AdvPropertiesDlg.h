// AdvPropertiesDlg.h: the interface of the device dialogs the properties service opens by name: the
// advanced properties "AdvPropertiesDlg" and the diagnostics "DiagnosticDlg", each got from the
// factory and released with Release(-1) after the call.
#ifndef ZT_GUIENGINE_ADVPROPERTIESDLG_H
#define ZT_GUIENGINE_ADVPROPERTIESDLG_H

#include "System/ZtPlugin.h"

class COnlineDeviceObj;
class QWidget;

class CAdvPropertiesDlg : public IZtPlugin {
 public:
  /// Builds the dialog once, fills it for `device`, reparents it to `parent` and shows it: modal
  /// runs it to its end, modeless shows it and returns.
  virtual void Initialize(QWidget* parent, COnlineDeviceObj* device, bool modal) = 0;
};

/// The dialog the factory handed out; its type information lives in its own plug-in.
__attribute__((no_sanitize("vptr"))) inline CAdvPropertiesDlg* AsAdvPropertiesDlg(IZtPlugin* plugin) {
  return static_cast<CAdvPropertiesDlg*>(plugin);
}

#endif
