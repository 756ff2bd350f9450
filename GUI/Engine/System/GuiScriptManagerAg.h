// GuiScriptManagerAg.h: what the administration asks of the script manager GUI agent
// "GuiScriptManagerAg".
#ifndef ZT_GUIENGINE_GUISCRIPTMANAGERAG_H
#define ZT_GUIENGINE_GUISCRIPTMANAGERAG_H

#include "System/ZtPlugin.h"

#include <QList>
#include <QString>
#include <QStringList>

/// The administration's part of the script manager agent, got by name from the factory: the
/// console's scripts, read synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsScriptManagerAgent.
class IGuiScriptManagerAg {
 public:
  virtual ~IGuiScriptManagerAg() = default;
  /// Every script, page by page, into four parallel lists; true once a page arrived.
  virtual bool QueryScriptsSync(QList<int>* pScriptIds, QList<QStringList>* pPids,
                                QList<QString>* pScriptNames, QList<QString>* pScriptDesc) = 0;
};

/// The plug-in the factory handed out for "GuiScriptManagerAg" as the administration's part of the
/// agent; null for null or for a plug-in that is not one, which callers take as missing.
inline IGuiScriptManagerAg* AsScriptManagerAgent(IZtPlugin* plugin) {
  return dynamic_cast<IGuiScriptManagerAg*>(plugin);
}

#endif
