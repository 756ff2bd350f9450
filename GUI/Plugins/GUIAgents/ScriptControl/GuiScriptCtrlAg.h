// GuiScriptCtrlAg.h: the script control GUI agent "GuiScriptCtrlAg": run, halt, record, delete and list
// the scripts a device's ScriptControl service keeps.
#ifndef ZT_GUIAGENTS_GUISCRIPTCTRLAG_H
#define ZT_GUIAGENTS_GUISCRIPTCTRLAG_H

#include "System/GuiBaseAg.h"

#include <QList>
#include <QString>

class IScriptControlAgent;
class ServiceAgent;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_SCRIPTCTRL_AGENT = "GuiScriptCtrlAg";

/// An instance per request, holding nothing between calls: every operation names its device,
/// binds it, holds the device's ScriptControl agent for the call and releases it. An offline
/// device, a missing device agent or service gives false without a report; a failed action
/// writes a debug line, logs the exception and gives false. GUI thread; blocks until the device
/// answers.
class CGuiScriptCtrlAg : public ZtPerRequestPlugin<CGuiScriptCtrlAg, CGuiBaseAg> {
 public:
  CGuiScriptCtrlAg() = default;
  // Out of line, with the class's tables, so that a caller holding the agent by this header (the
  // script service) never makes its own copy of the tables, which the plug-in alone defines.
  ~CGuiScriptCtrlAg() override;
  CGuiScriptCtrlAg(const CGuiScriptCtrlAg&) = delete;
  CGuiScriptCtrlAg& operator=(const CGuiScriptCtrlAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_SCRIPTCTRL_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Runs the script; `nPID` is its process id, -1 unless the device answered.
  virtual bool ExecuteScriptSync(COnlineDeviceObj* pDevice, QString strScriptName, int& nPID);
  virtual bool HaltScriptSync(COnlineDeviceObj* pDevice, QString strScriptName, int nPID);
  virtual bool BeginScriptRecordingSync(COnlineDeviceObj* pDevice, QString strScriptName);
  virtual bool EndScriptRecordingSync(COnlineDeviceObj* pDevice, QString strScriptName);
  /// Appends the device's scripts (ids and names, in the device's order) to the lists. The query
  /// is asked once more when its first answer lists nothing; the maxima are those of the last
  /// answer, set even when it lists nothing (the result is then false).
  virtual bool QueryCameraScripts(COnlineDeviceObj* pDevice, int& nMaxPresets, int& nMaxPatterns,
                                  QList<int>* pScriptIdList, QList<QString>* pScriptNameList);
  virtual bool DeleteScriptSync(COnlineDeviceObj* pDevice, QString strScriptName);

 private:
  enum class Call { kExecute, kHalt, kBegin, kEnd, kDelete };
  /// The single-script operations' common frame.
  bool ScriptCall(Call call, const char* operation, COnlineDeviceObj* pDevice, const QString& strScriptName,
                  int* pPID, int nPID);
  /// The bound device's ScriptControl agent (one reference for the caller), or null.
  ServiceAgent* BindService(COnlineDeviceObj* pDevice);
};

/// The agent the factory handed out. Its type information lives in the plug-in only, so the
/// sanitizer's type check cannot follow this conversion.
__attribute__((no_sanitize("vptr"))) inline CGuiScriptCtrlAg* AsScriptCtrlAg(IZtPlugin* plugin) {
  return static_cast<CGuiScriptCtrlAg*>(plugin);
}

#endif
