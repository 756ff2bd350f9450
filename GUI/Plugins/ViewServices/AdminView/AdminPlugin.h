// AdminPlugin.h: the administration plug-in "AdminPlugin", a process-wide view service that holds
// the administration dialog object and forwards each operation to it. Other deliverables call these
// operations through the plug-in pointer the factory gives them, by position: the order of the
// virtual operations below is part of the interface.
#ifndef ZT_ADMINVIEW_ADMINPLUGIN_H
#define ZT_ADMINVIEW_ADMINPLUGIN_H

#include "AdminPluginLin.h"

#include "System/ZtViewScheduleService.h"

#include <QString>
#include <QStringList>

class CScheduleEntry;
class CVirtualEvItem;
using CVirtualZtItem = CVirtualEvItem;

class CAdminPlugin : public ZtProcessWidePlugin<CAdminPlugin, IZtViewScheduleService> {
 public:
  CAdminPlugin();
  ~CAdminPlugin() override;
  CAdminPlugin(const CAdminPlugin&) = delete;
  CAdminPlugin& operator=(const CAdminPlugin&) = delete;

  QString GetPluginName() override { return QStringLiteral("AdminPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QStringLiteral("UpdateDevices"); }
  void InitPlugin() override {}

  void Initialize(QWidget* parent, QWidget* mainWindow) override;
  void InstallActionEventFilter(QWidget* widget) override;
  void SetEnabledFlag() override;
  void ExitMainWindow(QWidget* parent) override;
  void AddScheduleFromNVR(CScheduleItem* item, bool motionOnly) override;
  void DeviceOnline(COnlineDeviceObj* device) override;
  void DeviceOffline(COnlineDeviceObj* device, bool deleted) override;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override;
  virtual void CameraAssociationModified(QString alarmUid, int alarmIndex, QStringList oldCameras,
                                         QStringList newCameras);
  virtual void SetNVREntryDeleteFlag(CScheduleEntry* entry);
  virtual QString LaunchAddDlg(QWidget* parent, QString caption, QString label, QString regExp);
  virtual void LaunchSetAssocDlg(QObject* deviceTab, QWidget* parent, QStringList assoc, bool audioDevice,
                                 bool* init);
  virtual bool IsSetAssocDlgShown();
  virtual void InitializeDlg(QWidget* mainWidget);
  virtual void ShowDlg();
  virtual void AddVirtualZtFromArbiter(CVirtualZtItem* item);
  virtual int CheckToSaveTab(int tabIndex);
  virtual QWidget* GetDlgPtr();
  virtual QWidget* GetTabWidget();
  virtual void ShowSysConfigTab();
  virtual void ShowExtMonTab();
  virtual void ShowDeviceSettings(COnlineDeviceObj* device, bool showAnalytics);
  virtual void UpdateMotionSchedules(QString cameraUid, bool reloadSchedules);
  virtual void UpdateAlarmSchedules(QString alarmUid, int index);
  virtual bool Is24HoursSchedule(QString cameraUid);
  virtual void GetScheduleWeeklyTotals(QString cameraUid, bool includeContinuous, int& continuous,
                                       int& event);
  virtual void SetStorageScheduleColumnFlag();
  virtual void ShowSysLogDlg();
  virtual void UpdateSysTabUserList();
  virtual void UpdateEstimatedStorage(COnlineDeviceObj* recorder);
  virtual void UpdateVideoFormat(QString format);

  /// The dialog object, for the tests of this library.
  CAdminPluginLin* DialogObject() { return &m_pAdminPlugin; }

 private:
  /// Held by value, whatever its name says.
  CAdminPluginLin m_pAdminPlugin;
};

/// `CheckToSaveTab` of the administration plug-in the factory gave out.
__attribute__((no_sanitize("vptr"))) inline int AdminCheckToSaveTab(IZtPlugin* plugin, int tabIndex) {
  return static_cast<CAdminPlugin*>(plugin)->CheckToSaveTab(tabIndex);
}

/// `LaunchAddDlg` of the administration plug-in the factory gave out. The call is left out of the
/// type check with the cast: clang checks a virtual call through the class too, and the plug-in's
/// type information is not linked by those who call it.
__attribute__((no_sanitize("vptr"))) inline QString AdminLaunchAddDlg(IZtPlugin* plugin, QWidget* parent,
                                                                      QString caption, QString label,
                                                                      QString regExp) {
  return static_cast<CAdminPlugin*>(plugin)->LaunchAddDlg(parent, caption, label, regExp);
}

#endif
