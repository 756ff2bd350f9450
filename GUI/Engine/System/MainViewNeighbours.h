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
class DeviceAgent;
class StreamParameters;
class ZtPopupMenu;

/// The main view's and the video tile's part of the video-input agent "GuiVideoInputAg", which
/// derives from it beside its plug-in base: the main view stops a monitor's stream, the tile's
/// manual recording makes the camera's recorder take the camera's stream in and lets it go. It has
/// no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the calls without the agent's own class, which stays in its
/// plug-in; reach it with AsGuiVideoInput.
class IGuiVideoInputAg {
 public:
  virtual ~IGuiVideoInputAg() = default;
  /// Binds `device` (null allowed), as the agents' base does.
  virtual void SetDevice(COnlineDeviceObj* device) = 0;
  /// The id of the video-output service of the device `strDeviceUID`, empty when it has none.
  virtual QString GetVideoOutputServiceID(QString strDeviceUID) = 0;
  /// The device agent held, no reference added; null when none.
  virtual DeviceAgent* GetDeviceAgentPtr() = 0;
  /// The connected parameters with one reference for the caller; null without a service agent.
  /// Throws CRkException when "Connect" fails.
  virtual StreamParameters* Connect(StreamParameters* stream) = 0;
  /// Disconnects `sessionId`, then removes it from the session manager.
  virtual void Disconnect(const char* sessionId) = 0;
  /// Sends the service's disconnect without a session; failures are logged inside.
  virtual void Disconnect() = 0;
};

/// The plug-in the factory handed out for "GuiVideoInputAg" as the callers' part of the agent; null
/// for null or for a plug-in that is not one.
inline IGuiVideoInputAg* AsGuiVideoInput(IZtPlugin* plugin) {
  return dynamic_cast<IGuiVideoInputAg*>(plugin);
}

#endif

// The script control service's own interface, which builds on the service base above.
#include "System/SrvScriptCtrl.h"
