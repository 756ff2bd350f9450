// VolumeView.h: the volume control "VolumeCtrl": its command in the main window and the dialog it
// opens.
#ifndef ZT_VOLUME_VOLUMEVIEW_H
#define ZT_VOLUME_VOLUMEVIEW_H

#include "System/VolumeCtrl.h"
#include "VolumeCtrlDlg.h"

class QAction;

class CVolumeView;
using CVolumeViewBase = ZtProcessWidePlugin<CVolumeView, CVolumeCtrl, ZtTearDown::AtZero>;

class CVolumeView : public CVolumeViewBase {
  Q_OBJECT

 public:
  static const char* const m_strVolumeCtrlXML;

  CVolumeView() = default;
  ~CVolumeView() override = default;
  CVolumeView(const CVolumeView&) = delete;
  CVolumeView& operator=(const CVolumeView&) = delete;

  QString GetPluginName() override { return QStringLiteral("VolumeCtrl"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Puts the command into `pMainWidget` when its class is exactly "QMainWindow"; the second
  /// argument is not used.
  void Initialize(QWidget* pMainWidget, QWidget* tabWidget) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}

  /// Connects the action named "volumeCtrl"; others are left alone.
  void ConnectActions(QAction* pAction);
  void connectVolumeCtrl(QAction* pVolumeCtrl);

  /// For the tests: the dialog's controller.
  CVolumeCtrlDlg& Dialog() { return m_VolumeCtrlDlg; }

 public slots:
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  void VolumeCtrlSlot() override;

 private:
  CVolumeCtrlDlg m_VolumeCtrlDlg;
};

#endif
