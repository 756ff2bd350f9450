// GuiScriptManagerAg.h: what the script selection dialog and the administration ask of the script
// manager GUI agent "GuiScriptManagerAg".
#ifndef ZT_GUIENGINE_GUISCRIPTMANAGERAG_H
#define ZT_GUIENGINE_GUISCRIPTMANAGERAG_H

#include "System/ZtPlugin.h"

#include <QList>
#include <QString>
#include <QStringList>

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_SCRIPTMANAGER_AGENT = "GuiScriptManagerAg";

/// The dialogs' and the administration's part of the script manager agent, got by name from the
/// factory: the installation's scripts listed and one script run or halted, synchronously on the GUI
/// thread.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsScriptManagerAgent.
class IGuiScriptManagerAg {
 public:
  virtual ~IGuiScriptManagerAg() = default;
  /// Name and description of the script `nScriptId`; false (both empty) when it is unknown.
  virtual bool QueryScriptsSync(int nScriptId, QString* pScriptNames, QString* pScriptDesc) = 0;
  /// Every script, page by page, into four parallel lists; true once a page arrived.
  virtual bool QueryScriptsSync(QList<int>* pScriptIds, QList<QStringList>* pPids,
                                QList<QString>* pScriptNames, QList<QString>* pScriptDesc) = 0;
  /// Has the script manager run the script; false when it cannot be reached or refuses.
  virtual bool ExecuteScript(QString strScriptFileName) = 0;
  /// Has the script manager halt the run `pid` of the script; false as ExecuteScript.
  virtual bool HaltScriptSync(QString strScriptFileName, int pid) = 0;
};

/// The plug-in the factory handed out for "GuiScriptManagerAg" as the dialogs' part of the agent;
/// null for null or for a plug-in that is not one, which callers take as no agent.
inline IGuiScriptManagerAg* AsScriptManagerAgent(IZtPlugin* plugin) {
  return dynamic_cast<IGuiScriptManagerAg*>(plugin);
}

#endif
