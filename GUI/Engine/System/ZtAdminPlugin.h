// ZtAdminPlugin.h: the administration plug-in "AdminPlugin" as the devices and users tabs, the
// schedules' editors, the toolbar and the administration's own helpers reach it.
#ifndef ZT_GUIENGINE_ZTADMINPLUGIN_H
#define ZT_GUIENGINE_ZTADMINPLUGIN_H

#include "System/ZtPlugin.h"

#include <QString>
#include <QStringList>

class CScheduleEntry;
class QObject;
class QWidget;

/// What the administration plug-in offers other plug-ins beside its view service; its own class
/// derives from it, and a caller finds it on the plug-in the factory handed out with
/// AsAdminPlugin. GUI thread; the dialogs run modally.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the plug-in's own class, which stays in its
/// module.
class IZtAdminPlugin {
 public:
  virtual ~IZtAdminPlugin() = default;
  /// Marks the recorder entries of `entry` for deletion at the next save of its schedule.
  virtual void SetNVREntryDeleteFlag(CScheduleEntry* entry) = 0;
  /// The name typed into the name-entry dialog, checked against `regExp` when it is not empty;
  /// empty when the dialog was cancelled.
  virtual QString LaunchAddDlg(QWidget* parent, QString caption, QString label, QString regExp) = 0;
  /// Runs the association dialog for `deviceTab` (see IDeviceAssocReceiver), `assoc` ticked.
  /// `*init` true asks for its tree to be rebuilt; it is false afterwards when it was.
  virtual void LaunchSetAssocDlg(QObject* deviceTab, QWidget* parent, QStringList assoc, bool audioDevice,
                                 bool* init) = 0;
  virtual bool IsSetAssocDlgShown() = 0;
  /// Told before the dialog's tab at `tabIndex` is left.
  virtual int CheckToSaveTab(int tabIndex) = 0;
  /// The system tab's list of users, read again.
  virtual void UpdateSysTabUserList() = 0;
  /// The administration dialog, shown modally.
  virtual void ShowDlg() = 0;
  /// The system log dialog, shown modally.
  virtual void ShowSysLogDlg() = 0;
};

/// The plug-in the factory handed out for "AdminPlugin" as the administration; null for null or
/// for a plug-in under that name that is not one, which callers take as missing.
inline IZtAdminPlugin* AsAdminPlugin(IZtPlugin* plugin) { return dynamic_cast<IZtAdminPlugin*>(plugin); }

#endif
