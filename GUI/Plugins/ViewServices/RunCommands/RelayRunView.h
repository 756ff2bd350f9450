// RelayRunView.h: the relay runner "ExecuteRelay".
#ifndef ZT_RUNCOMMANDS_RELAYRUNVIEW_H
#define ZT_RUNCOMMANDS_RELAYRUNVIEW_H

#include "System/ExecuteRelay.h"

class CRelaySelectionDlg;
class QAction;

class CRelayRunView;
using CRelayRunViewBase = ZtProcessWidePlugin<CRelayRunView, CExecuteRelay, ZtTearDown::AtZero>;

class CRelayRunView : public CRelayRunViewBase {
  Q_OBJECT

 public:
  static const char* const m_strExecuteRelayXML;
  /// The right of a relay of its own and the right of a relay array's entry.
  static const char* const kRelayRight;
  static const char* const kRelayArrayRight;

  CRelayRunView() = default;
  ~CRelayRunView() override;
  CRelayRunView(const CRelayRunView&) = delete;
  CRelayRunView& operator=(const CRelayRunView&) = delete;

  QString GetPluginName() override { return QStringLiteral("ExecuteRelay"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Puts the command into `mainWidget` when it is a plain main window and the user may trigger
  /// relays; `tabWidget` is not used.
  void Initialize(QWidget* mainWidget, QWidget* tabWidget) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}

  void ConnectActions(QAction* action);
  void connectExecuteRelay(QAction* action);

 public slots:
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  void ExecuteRelaySlot() override;
  void RelaySelected(COnlineDeviceObj* pDevice, int nArrayIndex) override;

 private:
  CRelaySelectionDlg* m_pRelaySelectionDlg = nullptr;
  COnlineDeviceObj* m_pRelayDevice = nullptr;
  int m_nArrayIndex = -1;
};

#endif
