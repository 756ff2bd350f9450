// GuiScriptCtrlAg.h: the script control GUI agent "GuiScriptCtrlAg": run, halt, record, delete and list
// the scripts a device's ScriptControl service keeps.
#ifndef ZT_GUIAGENTS_GUISCRIPTCTRLAG_H
#define ZT_GUIAGENTS_GUISCRIPTCTRLAG_H

#include "System/GuiBaseAg.h"
#include "System/GuiScriptCtrlAg.h"

#include <QList>
#include <QString>

class IScriptControlAgent;
class ServiceAgent;

/// An instance per request, holding nothing between calls: every operation names its device,
/// binds it, holds the device's ScriptControl agent for the call and releases it. An offline
/// device, a missing device agent or service gives false without a report; a failed action
/// writes a debug line, logs the exception and gives false. GUI thread; blocks until the device
/// answers. Callers reach it through IGuiScriptCtrlAg.
class CGuiScriptCtrlAg : public ZtPerRequestPlugin<CGuiScriptCtrlAg, CGuiBaseAg>, public IGuiScriptCtrlAg {
 public:
  CGuiScriptCtrlAg() = default;
  ~CGuiScriptCtrlAg() override;
  CGuiScriptCtrlAg(const CGuiScriptCtrlAg&) = delete;
  CGuiScriptCtrlAg& operator=(const CGuiScriptCtrlAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_SCRIPTCTRL_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Runs the script; `nPID` is its process id, -1 unless the device answered.
  bool ExecuteScriptSync(COnlineDeviceObj* pDevice, QString strScriptName, int& nPID) override;
  bool HaltScriptSync(COnlineDeviceObj* pDevice, QString strScriptName, int nPID) override;
  bool BeginScriptRecordingSync(COnlineDeviceObj* pDevice, QString strScriptName) override;
  bool EndScriptRecordingSync(COnlineDeviceObj* pDevice, QString strScriptName) override;
  /// Appends the device's scripts (ids and names, in the device's order) to the lists. The query
  /// is asked once more when its first answer lists nothing; the maxima are those of the last
  /// answer, set even when it lists nothing (the result is then false).
  bool QueryCameraScripts(COnlineDeviceObj* pDevice, int& nMaxPresets, int& nMaxPatterns,
                          QList<int>* pScriptIdList, QList<QString>* pScriptNameList) override;
  bool DeleteScriptSync(COnlineDeviceObj* pDevice, QString strScriptName) override;

 private:
  enum class Call { kExecute, kHalt, kBegin, kEnd, kDelete };
  /// The single-script operations' common frame.
  bool ScriptCall(Call call, const char* operation, COnlineDeviceObj* pDevice, const QString& strScriptName,
                  int* pPID, int nPID);
  /// The bound device's ScriptControl agent (one reference for the caller), or null.
  ServiceAgent* BindService(COnlineDeviceObj* pDevice);
};

#endif
