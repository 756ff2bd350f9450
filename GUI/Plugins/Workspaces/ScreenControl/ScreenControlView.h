// ScreenControlView.h: the screen control "DUIMediaWorkspace": reads the console's monitor layout
// file into records of each monitor's identity and desktop rectangle.
#ifndef ZT_SCREENCONTROL_SCREENCONTROLVIEW_H
#define ZT_SCREENCONTROL_SCREENCONTROLVIEW_H

#include "System/DUIScreenControl.h"
#include "System/ZtAutoDeletePtrList.h"

#include <QStringList>

class CScreenControlView;
using CScreenControlViewBase = ZtProcessWidePlugin<CScreenControlView, CDUIScreenControl, ZtTearDown::AtZero>;

class CScreenControlView : public CScreenControlViewBase {
 public:
  /// Relative to the working directory, which is the device directory.
  static const char* const m_strMonitorLayoutXML;
  static const QStringList m_ScreenType;

  CScreenControlView() = default;
  ~CScreenControlView() override { m_MonitorList.clear(); }
  CScreenControlView(const CScreenControlView&) = delete;
  CScreenControlView& operator=(const CScreenControlView&) = delete;

  QString GetPluginName() override { return QStringLiteral("DUIMediaWorkspace"); }
  QString GetPluginType() override { return QStringLiteral("Workspace"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  void Initialize(QWidget* /*mainWidget*/, QWidget* /*tabWidget*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}

  QWidget* FindMonitorByID(int id) override;
  CMonitorMap* FindMonitorByIndex(int index) override;
  void GetMonitorLayout() override;
  int GetMonitorCount() override { return m_MonitorList.count(); }

 private:
  ZtAutoDeletePtrList<CMonitorMap> m_MonitorList;
};

#endif
