// MainViewNeighbours.h: the plug-ins the main view drives besides the tiles and workspaces: the
// toolbar "DUIToolbar", the identify overlay "VSrvDUIMonitorIdentifyPlugin", the service plug-ins of
// type "Service", the export view service "VSrvDUIExportPlugin", and the monitor agents
// "GuiVideoInputAg" and "GuiMonitorCfgAg". The screen control, the camera control, the camera
// list and the identify overlay have headers of their own, included here for the view's callers.
#ifndef ZT_GUIENGINE_MAINVIEWNEIGHBOURS_H
#define ZT_GUIENGINE_MAINVIEWNEIGHBOURS_H

#include "System/DUICamCtrlPlugin.h"
#include "System/DUICamListViewPlugin.h"
#include "System/DUIScreenControl.h"
#include "System/DUIMonitorIdentify.h"
#include "System/DUIToolbar.h"
#include "System/GuiBaseAg.h"
#include "System/GuiMonitorCfgAg.h"
#include "System/ZtPlugin.h"
#include "System/ZtViewService.h"

#include <QList>
#include <QString>
#include <QStringList>

class COnlineDeviceObj;
class ZtPopupMenu;

/// The export view service.
class CVSrvDUIExportPlugin : public IZtViewService {
 public:
  /// Creates the quick export dialog on first use and shows it.
  virtual void ShowQuickExportDialog() = 0;
  /// Whether a disc is being written.
  virtual bool IsBurning() = 0;
  /// Whether an export runs.
  virtual bool IsExporting() = 0;
  /// True when no export or burn keeps running: a burn is reported, a running export is offered to
  /// the operator to stop.
  virtual bool CanBeginNewExport() = 0;
};

/// Base of every plug-in of type "Service".
class IZtService : public IZtPlugin {
 public:
  /// Called once with the window of screen 0.
  virtual void Initialize(QWidget* mainWindow) = 0;
  /// Adds the plug-in's items for the device; true when it added any.
  virtual bool AddContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget) = 0;
};

/// The video-input agent of a monitor.
class CGuiVideoInputAg : public CGuiBaseAg {
 public:
  /// Sends the service's disconnect without a session; failures are logged inside.
  virtual void Disconnect() = 0;
};

/// The stream-control agent of a monitor; the main view only caches it.
class CGuiStreamControlAg : public CGuiBaseAg {};

/// The script control service "urn:schemas-varno-com:service:ScriptControl:1": patterns, presets,
/// scans and scripts of the camera it was last asked about.
class CSrvScriptCtrl : public IZtService {
 public:
  /// Keeps the device for the calls that follow; 0 or more when it is a camera the user may move.
  virtual int IsScriptableDevice(COnlineDeviceObj* device) = 0;
  virtual void ExecPattern(int id) = 0;
  virtual void StopPattern() = 0;
  virtual void ExecPreset(int id) = 0;
  virtual void StopPreset() = 0;
  virtual void ExecScan(int id) = 0;
  virtual void StopScan() = 0;
  /// -1 when the script agent is missing.
  virtual int ExecuteScript(QString name) = 0;
  /// Ends the main view's camera control, then opens the PTZ lock dialog for the camera.
  virtual void LockSpecTime(QString uid) = 0;
  /// Opens the preset dialog of the camera with that UDN.
  virtual void ShowPresetDlg(QString udn) = 0;
  /// The camera the pattern, preset and scan operations act on.
  virtual void SetDevice(COnlineDeviceObj* /*device*/) {}
  /// Refills the pattern and preset lists from the camera's own scripts.
  virtual void QueryCameraScripts(COnlineDeviceObj* /*device*/) {}
  virtual QStringList GetPatternStringList() { return {}; }
  virtual QStringList GetPresetStringList() { return {}; }
};

#endif
