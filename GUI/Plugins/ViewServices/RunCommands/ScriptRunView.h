// ScriptRunView.h: the script runner "ExecuteScript".
#ifndef ZT_RUNCOMMANDS_SCRIPTRUNVIEW_H
#define ZT_RUNCOMMANDS_SCRIPTRUNVIEW_H

#include "System/ExecuteScript.h"

#include <QString>

class CScriptSelectionDlg;
class QAction;

class CScriptRunView;
using CScriptRunViewBase = ZtProcessWidePlugin<CScriptRunView, CExecuteScript, ZtTearDown::AtZero>;

class CScriptRunView : public CScriptRunViewBase {
  Q_OBJECT

 public:
  static const char* const m_strExecuteScriptXML;
  static const char* const kScriptRight;

  CScriptRunView() = default;
  ~CScriptRunView() override;
  CScriptRunView(const CScriptRunView&) = delete;
  CScriptRunView& operator=(const CScriptRunView&) = delete;

  QString GetPluginName() override { return QStringLiteral("ExecuteScript"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Puts the command into `mainWidget` when it is a plain main window and the user may run
  /// scripts; `tabWidget` is not used.
  void Initialize(QWidget* mainWidget, QWidget* tabWidget) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}

  void ConnectActions(QAction* action);
  void connectExecuteScript(QAction* action);

 public slots:
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  void ExecuteScriptSlot() override;

 private:
  QString m_strScriptName;
  CScriptSelectionDlg* m_pScriptSelectionDlg = nullptr;
};

#endif
