// MonitorIdentifyView.h: the monitor identify service "VSrvDUIMonitorIdentifyPlugin": one frameless
// window on top in the middle of each local monitor, built once and shown and hidden on request.
#ifndef ZT_MONITORIDENTIFY_MONITORIDENTIFYVIEW_H
#define ZT_MONITORIDENTIFY_MONITORIDENTIFYVIEW_H

#include "System/DUIMonitorIdentify.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMutex>
#include <QPointer>

class CMonitorIdentifyView;
using CMonitorIdentifyViewBase =
    ZtProcessWidePlugin<CMonitorIdentifyView, CDUIMonitorIdentify, ZtTearDown::AtZero>;

class CMonitorIdentifyView : public CMonitorIdentifyViewBase {
  Q_OBJECT

 public:
  static constexpr int kMonitors = 4;
  static const char* const m_strDUIMonitorIdentifyUI;
  static const char* const m_strDUIMonitorIdentifyName;
  static const char* const m_strMonitorIDFrame;
  static const char* const m_strMonitorIDLabel;

  CMonitorIdentifyView();
  ~CMonitorIdentifyView() override;
  CMonitorIdentifyView(const CMonitorIdentifyView&) = delete;
  CMonitorIdentifyView& operator=(const CMonitorIdentifyView&) = delete;

  QString GetPluginName() override { return QStringLiteral("VSrvDUIMonitorIdentifyPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Builds the window of each screen, up to the fourth, hidden; the arguments are not used.
  void Initialize(QWidget* mainWidget, QWidget* tabWidget) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}

  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  void ShowDlg(int monitor, QString text) override;
  void HideDlg(int monitor) override;
  void ToggleVisibility(int monitor) override;

 private:
  static bool Known(int monitor) { return monitor >= 0 && monitor < kMonitors; }
  bool Visible(int monitor);

  // Guarded: the windows belong to the main windows, which may go first.
  QPointer<QDialog> m_pMonitorID[kMonitors];
  QPointer<QLabel> m_pMonitorIDLabel[kMonitors];
  QPointer<QFrame> m_pMonitorIDFrame[kMonitors];
  QMutex m_InitMutex;
  QMutex m_DisplayMutex;
  /// Whether showing the monitor's window put a blank cursor on the application's cursor stack,
  /// which hiding that window takes off again.
  bool m_bCursorPushed[kMonitors] = {};
};

#endif
