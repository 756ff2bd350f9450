// AlarmViewPlugin.h: the alarm tab's view service "VSrvAlarmViewPlugin", one per process. Its alarm
// operations only forward to the tab it keeps.
#ifndef ZT_ALARM_ALARMVIEWPLUGIN_H
#define ZT_ALARM_ALARMVIEWPLUGIN_H

#include "AlarmTab.h"
#include "AlarmTabExport.h"
#include "System/AlarmTabService.h"
#include "System/ZtPlugin.h"

class CVSrvAlarmViewPlugin;
using CVSrvAlarmViewPluginBase =
    ZtProcessWidePlugin<CVSrvAlarmViewPlugin, CAlarmTabService, ZtTearDown::AtZero>;

class ALARMTAB_EXPORT CVSrvAlarmViewPlugin : public CVSrvAlarmViewPluginBase {
 public:
  CVSrvAlarmViewPlugin() = default;
  CVSrvAlarmViewPlugin(const CVSrvAlarmViewPlugin&) = delete;
  CVSrvAlarmViewPlugin& operator=(const CVSrvAlarmViewPlugin&) = delete;
  ~CVSrvAlarmViewPlugin() override = default;

  QString GetPluginName() override { return QStringLiteral("VSrvAlarmViewPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Builds the tab in the main window, whose class must be exactly "QMainWindow".
  void Initialize(QWidget* pMainWidget, QWidget* /*unused*/) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*deleted*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}

  void ConnectActions(QAction* pAction) override;
  void connectAlarmView(QAction* pAlarmView) override;
  int ClearSelectedAlarm(QTreeWidget* pListView, QTreeWidget* pAlarmList, int nCol, QString strPixmap,
                         bool bInitFromTab) override {
    return m_AlarmTab.ClearSelectedAlarm(pListView, pAlarmList, nCol, strPixmap, bInitFromTab);
  }
  int AcknowledgeSelectedAlarm(QTreeWidget* pListView, QTreeWidget* pAlarmList, int nCol, QString strPixmap,
                               bool bInitFromTab) override {
    return m_AlarmTab.AcknowledgeSelectedAlarm(pListView, pAlarmList, nCol, strPixmap, bInitFromTab);
  }
  void EmailSelectedItem(QTreeWidget* pListView) override { m_AlarmTab.EmailSelectedItem(pListView); }
  void DisplayAlarmInfo(QTreeWidget* pParent, COnlineDeviceObj* pDevice, QString strName,
                        QString strMessage) override {
    m_AlarmTab.DisplayAlarmInfo(pParent, pDevice, strName, strMessage);
  }
  void ShowDlg() override { m_AlarmTab.ShowDlg(); }
  void HideDlg() override { m_AlarmTab.HideDlg(); }
  QWidget* GetListViewPtr() override;

  CAlarmTab& Tab() { return m_AlarmTab; }

 private:
  CAlarmTab m_AlarmTab;
};

#endif
