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

/// The main view's part of a monitor's video-input agent "GuiVideoInputAg", which derives from it
/// beside its plug-in base; the view binds the monitor through the agent's CUIDevice part. It has
/// no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its plug-in.
class IGuiVideoInputAg {
 public:
  virtual ~IGuiVideoInputAg() = default;
  /// Sends the service's disconnect without a session; failures are logged inside.
  virtual void Disconnect() = 0;
};

#endif

// The script control service's own interface, which builds on the service base above.
#include "System/SrvScriptCtrl.h"
