// AdminPlugin.h: the administration plug-in "AdminPlugin", a process-wide view service that holds
// the administration dialog object and forwards each operation to it. Other deliverables call these
// operations through the plug-in pointer the factory gives them, by position: the order of the
// virtual operations below is part of the interface.
#ifndef ZT_ADMINVIEW_ADMINPLUGIN_H
#define ZT_ADMINVIEW_ADMINPLUGIN_H

#include "AdminPluginLin.h"

#include "System/ZtAdminPlugin.h"
#include "System/ZtViewScheduleService.h"

#include <QString>
#include <QStringList>

class CScheduleEntry;
class CVirtualEvItem;
using CVirtualZtItem = CVirtualEvItem;

class CAdminPlugin : public ZtProcessWidePlugin<CAdminPlugin, IZtViewScheduleService>, public IZtAdminPlugin {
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
  void SetNVREntryDeleteFlag(CScheduleEntry* entry) override;
  QString LaunchAddDlg(QWidget* parent, QString caption, QString label, QString regExp) override;
  void LaunchSetAssocDlg(QObject* deviceTab, QWidget* parent, QStringList assoc, bool audioDevice,
                         bool* init) override;
  bool IsSetAssocDlgShown() override;
  virtual void InitializeDlg(QWidget* mainWidget);
  void ShowDlg() override;
  virtual void AddVirtualZtFromArbiter(CVirtualZtItem* item);
  int CheckToSaveTab(int tabIndex) override;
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
  void ShowSysLogDlg() override;
  void UpdateSysTabUserList() override;
  virtual void UpdateEstimatedStorage(COnlineDeviceObj* recorder);
  virtual void UpdateVideoFormat(QString format);

  /// The dialog object, for the tests of this library.
  CAdminPluginLin* DialogObject() { return &m_pAdminPlugin; }

 private:
  /// Held by value, whatever its name says.
  CAdminPluginLin m_pAdminPlugin;
};

/// `CheckToSaveTab` of the administration plug-in the factory gave out; 0 when it is none.
inline int AdminCheckToSaveTab(IZtPlugin* plugin, int tabIndex) {
  IZtAdminPlugin* admin = AsAdminPlugin(plugin);
  return admin != nullptr ? admin->CheckToSaveTab(tabIndex) : 0;
}

/// `LaunchAddDlg` of the administration plug-in the factory gave out; empty, as for a cancelled
/// dialog, when it is none.
inline QString AdminLaunchAddDlg(IZtPlugin* plugin, QWidget* parent, QString caption, QString label,
                                 QString regExp) {
  IZtAdminPlugin* admin = AsAdminPlugin(plugin);
  return admin != nullptr ? admin->LaunchAddDlg(parent, caption, label, regExp) : QString();
}

#endif
