// MainViewNeighbours.h: the plug-ins the main view drives besides the tiles and workspaces: the
// toolbar "DUIToolbar", the identify overlay "VSrvDUIMonitorIdentifyPlugin", the service plug-ins of
// type "Service", the export view service "VSrvDUIExportPlugin", and the monitor agents
// "GuiVideoInputAg" and "GuiMonitorCfgAg". The screen control, the camera control, the camera
// list and the identify overlay have headers of their own, included here for the view's callers.
#ifndef ZT_GUIENGINE_MAINVIEWNEIGHBOURS_H
#define ZT_GUIENGINE_MAINVIEWNEIGHBOURS_H

#include "System/DUICamCtrlPlugin.h"
#include "System/DUICamListViewPlugin.h"
#include "System/DUIExportPlugin.h"
#include "System/DUIScreenControl.h"
#include "System/DUIMonitorIdentify.h"
#include "System/DUIToolbar.h"
#include "System/GuiBaseAg.h"
#include "System/GuiMonitorCfgAg.h"
#include "System/ZtPlugin.h"
#include "System/ZtService.h"
#include "System/ZtViewService.h"

#include <QList>
#include <QString>
#include <QStringList>

class COnlineDeviceObj;
class ZtPopupMenu;

/// The video-input agent of a monitor.
class CGuiVideoInputAg : public CGuiBaseAg {
 public:
  /// Sends the service's disconnect without a session; failures are logged inside.
  virtual void Disconnect() = 0;
};

/// The stream-control agent of a monitor; the main view only caches it.
class CGuiStreamControlAg : public CGuiBaseAg {};

#endif

// The script control service's own interface, which builds on the service base above.
#include "System/SrvScriptCtrl.h"
