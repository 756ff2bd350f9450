// AdminPluginMain.h: the members every variant of the administration dialog shares (the shared
// name-entry and association dialogs, the tab objects without a page of their own) and the hooks a
// variant overrides. Other deliverables reach these operations by position through the plug-in, so
// the order of the virtual operations is part of the interface.
#ifndef ZT_ADMINVIEW_ADMINPLUGINMAIN_H
#define ZT_ADMINVIEW_ADMINPLUGINMAIN_H

#include "AddDlgBase.h"
#include "AdminNeighbours.h"
#include "AdminScheduleTab.h"
#include "AdminSysConfigTab.h"
#include "AdminVirtualZtTab.h"
#include "SetAssocDlg.h"

#include "System/AdminDevicesTab.h"
#include "System/AdminUserTab.h"
#include "System/ZtViewService.h"

#include <QObject>
#include <QString>
#include <QStringList>

class CScheduleEntry;
class CScheduleItem;
class COnlineDeviceObj;
class CTabWidget;
class CVirtualEvItem;
using CVirtualZtItem = CVirtualEvItem;
class QPushButton;
class QWidget;

class CAdminPluginMain : public QObject {
 public:
  static const char* const m_strAdminDlg;
  static const char* const m_strOKButton;
  static const char* const m_strCancelButton;
  static const char* const m_strTabWidgetFrame;
  static const char* const m_strTabWidget;
  static const char* const m_strApplyBtn;
  static const char* const m_strHelpBtn;
  static const char* const m_strAdminNoPerm;
  static const char* const m_strPermDeniedTitle;

  CAdminPluginMain();
  ~CAdminPluginMain() override;
  CAdminPluginMain(const CAdminPluginMain&) = delete;
  CAdminPluginMain& operator=(const CAdminPluginMain&) = delete;

  virtual void SaveAdminDlgSize();
  virtual void SetAdminDlgPositions();
  /// The device notices reach the tabs only while the console runs.
  virtual void DeviceOnline(COnlineDeviceObj* device);
  virtual void DeviceOffline(COnlineDeviceObj* device, bool deleted);
  virtual void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state);
  virtual void DeviceListUpdated(ZT_DEVICE_TYPES type);
  /// The recorder of the item's first date-time entry that has one; empty when none.
  virtual QString GetScheduleNVR(CScheduleItem* item);
  /// Hands a non-null item to the schedule tab, which takes it over.
  virtual void AddScheduleFromNVR(CScheduleItem* item, bool motionOnly);
  virtual void CameraAssociationModified(QString alarmUid, int alarmIndex, QStringList oldCameras,
                                         QStringList newCameras);
  virtual void UpdateAlarmSchedules(QString alarmUid, int index);
  virtual void UpdateMotionSchedules(QString cameraUid, bool reloadSchedules);
  virtual bool Is24HoursSchedule(QString cameraUid);
  /// Leaves both counters as they were.
  virtual void GetScheduleWeeklyTotals(QString cameraUid, bool includeContinuous, int& continuous,
                                       int& event);
  virtual void SetStorageScheduleColumnFlag();
  virtual void SetNVREntryDeleteFlag(CScheduleEntry* entry);
  /// The name entered in the shared name-entry dialog; empty when cancelled.
  virtual QString LaunchAddDlg(QWidget* parent, QString caption, QString label, QString regExp);
  /// Runs the shared association dialog for `deviceTab`; returns when it closes.
  virtual void LaunchSetAssocDlg(QObject* deviceTab, QWidget* parent, QStringList assoc, bool audioDevice,
                                 bool* init);
  virtual bool IsSetAssocDlgShown();
  virtual void AddVirtualZtFromArbiter(CVirtualZtItem* item);
  virtual void ShowDlg();
  virtual QWidget* GetDlgPtr();
  virtual QWidget* GetTabWidget();
  virtual void ExitMainWindow(QWidget* parent);
  virtual void InitializeDlg(QWidget* mainWidget);
  virtual int CheckToSaveTab(int tabIndex);
  virtual void ShowAdminDlg();
  virtual void Initialize(IZtViewService* service, QWidget* mainWidget, QWidget* tabWidget);
  virtual void ShowExtMonTab();
  virtual void ShowSysConfigTab();
  virtual void ShowDeviceSettings(COnlineDeviceObj* device, bool showAnalytics);
  virtual void UpdateSysTabUserList();
  virtual void UpdateEstimatedStorage(COnlineDeviceObj* recorder);
  virtual void UpdateVideoFormat(QString format);
  virtual void ShowSysLogDlg();
  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  bool m_bDmOnline = true;
  CTabWidget* m_pTabWidget = nullptr;
  CAddDlgBase m_AddBaseDlg;
  CSetAssocDlg m_SetAssocDlg;
  CAdminSysConfigTab m_SysConfigTab;
  CAdminVirtualZtTab m_VirtualZtTab;
  /// The devices tab plug-in while a dialog shows its page.
  CAdminPluginAs<IAdminDevicesTab> m_DeviceTab;
  /// The users tab plug-in, once asked for.
  CAdminPluginAs<IAdminUserTab> m_UserTab;
  CAdminScheduleTab m_ScheduleTab;
  QWidget* m_pAdminDlg = nullptr;
  QPushButton* m_pApplyBtn = nullptr;
  QString m_strAdminNoPermTr;
  QString m_strPermDeniedTitleTr;
};

#endif
