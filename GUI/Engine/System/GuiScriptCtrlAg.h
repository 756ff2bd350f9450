// GuiScriptCtrlAg.h: what the script control service asks of the script control GUI agent
// "GuiScriptCtrlAg".
#ifndef ZT_GUIENGINE_GUISCRIPTCTRLAG_H
#define ZT_GUIENGINE_GUISCRIPTCTRLAG_H

#include "System/ZtPlugin.h"

#include <QList>
#include <QString>

class COnlineDeviceObj;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_SCRIPTCTRL_AGENT = "GuiScriptCtrlAg";

/// The service's part of the script control agent, got by name from the factory: run, halt, record,
/// delete and list the scripts of a camera's ScriptControl service. Each operation names its device
/// and gives false when it is offline, lacks the service or the action fails. GUI thread; blocks
/// until the device answers.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the calls without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsScriptCtrlAgent.
class IGuiScriptCtrlAg {
 public:
  virtual ~IGuiScriptCtrlAg() = default;
  /// Runs the script; `nPID` is its process id, -1 unless the device answered.
  virtual bool ExecuteScriptSync(COnlineDeviceObj* pDevice, QString strScriptName, int& nPID) = 0;
  virtual bool HaltScriptSync(COnlineDeviceObj* pDevice, QString strScriptName, int nPID) = 0;
  virtual bool BeginScriptRecordingSync(COnlineDeviceObj* pDevice, QString strScriptName) = 0;
  virtual bool EndScriptRecordingSync(COnlineDeviceObj* pDevice, QString strScriptName) = 0;
  /// Appends the device's scripts (ids and names, in the device's order) to the lists and sets the
  /// maxima of presets and patterns.
  virtual bool QueryCameraScripts(COnlineDeviceObj* pDevice, int& nMaxPresets, int& nMaxPatterns,
                                  QList<int>* pScriptIdList, QList<QString>* pScriptNameList) = 0;
  virtual bool DeleteScriptSync(COnlineDeviceObj* pDevice, QString strScriptName) = 0;
};

/// The plug-in the factory handed out for STR_SCRIPTCTRL_AGENT as the service's part of the agent;
/// null for null or for a plug-in that is not one, which callers give back and take as no agent.
inline IGuiScriptCtrlAg* AsScriptCtrlAgent(IZtPlugin* plugin) {
  return dynamic_cast<IGuiScriptCtrlAg*>(plugin);
}

#endif
