// AdminPluginLin.h: the console's administration dialog object: it loads the dialog, builds one tab
// per area the logged-in user may administer, runs Apply, OK and Cancel, asks the tab being left
// about unsaved changes, drives the key lights and keys, and gives the video tile its camera back
// when the dialog closes.
#ifndef ZT_ADMINVIEW_ADMINPLUGINLIN_H
#define ZT_ADMINVIEW_ADMINPLUGINLIN_H

#include "AdminPluginMain.h"
#include "AdminTabs.h"
#include "DVRAlarmArrayTab.h"
#include "DVRCameraTab.h"
#include "DVRRelayArrayTab.h"
#include "DVRScheduleTab.h"
#include "DVRSysLogTab.h"
#include "LMXAdminPluginHelper.h"

#include "System/LMXDlgBase.h"
#include "System/ZtAutoRef.h"

#include <QPointer>
#include <QString>
#include <QTabBar>
#include <QTabWidget>

#include <memory>

class QPushButton;

/// The dialog's tab bar: every tab change asks the administration plug-in about the page left.
class CTabBar : public QTabBar {
  Q_OBJECT

 public:
  /// Made with the tab widget as parent; follows its `currentChanged`.
  explicit CTabBar(QWidget* parent);

 public slots:
  void OnTabChanged(int index);

 private:
  CZtAutoRef<IZtPlugin> m_pAdminPlugin;
};

/// The dialog's tab widget.
class CTabWidget : public QTabWidget {
 public:
  CTabWidget(QWidget* parent, const char* name);
  void SetTabBar(CTabBar* bar) { setTabBar(bar); }
};

class CAdminPluginLin : public CAdminPluginMain, public LMXDlgBase {
  Q_OBJECT

 public:
  static const char* const m_strAdminUI;
  static const char* const m_strAdminUINTSC;
  static const char* const m_strAdminUIPAL;
  static const char* const m_strOKButton;
  static const char* const m_strCancelBtn;
  static const char* const m_strVkpBtn;
  static const char* const m_strAdminApplyBtn;
  static const char* const pszLoadingString;

  static const char* const kSysRight;
  static const char* const kScheduleRight;
  static const char* const kMonitorWallRight;
  static const char* const kUserRight;
  static const char* const kSysLogRight;
  /// The devices tab's plug-in.
  static const char* const kDevicesPlugin;
  /// The six tokens of the device-list right, in the order they are asked.
  static QStringList DeviceListRight();

  CAdminPluginLin();
  ~CAdminPluginLin() override;
  CAdminPluginLin(const CAdminPluginLin&) = delete;
  CAdminPluginLin& operator=(const CAdminPluginLin&) = delete;

  void DeviceOnline(COnlineDeviceObj* device) override;
  void DeviceOffline(COnlineDeviceObj* device, bool deleted) override;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override;
  void AddScheduleFromNVR(CScheduleItem* item, bool motionOnly) override;
  void ExitMainWindow(QWidget* parent) override;
  void InitializeDlg(QWidget* mainWidget) override;
  int CheckToSaveTab(int tabIndex) override;
  void ShowAdminDlg() override;
  void UpdateSysTabUserList() override;
  void UpdateEstimatedStorage(COnlineDeviceObj* recorder) override;
  void UpdateVideoFormat(QString format) override;
  void ShowSysLogDlg() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  /// Builds the tabs the logged-in user may use, in the dialog's order.
  virtual void InitializeTabs();

  LMXAdminPluginHelper* Helper() { return &m_LMXAdminPluginHelper; }
  bool IsClosing() const { return m_IsClosing; }
  QPushButton* ApplyButton() const { return m_pApplyBtn; }
  /// The weekly recording-schedule page's object, remade with each dialog.
  CDVRScheduleTab* WeeklyTab() const { return m_pWeeklyTab.get(); }
  /// The record of the tabs without a body of the library that made this object.
  admintabs::Record* TabRecord() const { return m_pTabRecord; }

 public slots:
  void CancelButtonSlot();
  void CloseDlg();
  bool ApplyButtonSlot();
  void AdminOKSlot();
  void VkpButtonSlot();
  void updateButtons(bool apply = false);

 private:
  /// Deletes the dialog with its pages and forgets everything that pointed into it.
  void DestroyDialog();
  /// The pages again for another login, in the dialog there is.
  void RebuildTabs();
  /// The devices tab's page, wherever it is in the dialog; null without one.
  QWidget* DevicesPage();
  // Whether the system page's tab object may be asked: a new login's pages dropped its page, and
  // until a page is built for it again its tab object keeps the widgets of the page it had.
  bool SysPageShown();
  bool m_sysPageGone = false;
  static QString CurrentLogin();
  bool IsUserTabPage(const QString& name);
  bool IsDevicesPage(const QString& name);
  void InstallPageFilters(QWidget* page);

  CLMXAdminMonitorTab m_LMXMonitorTab;
  CDUIAdminSysTab m_LMXSysConfigTab;
  CDVRCameraTab m_DVRCameraTab;
  CDVRAlarmArrayTab m_DVRAlarmArrayTab;
  CDVRRelayArrayTab m_DVRRelayArrayTab;
  CDVRSysLogTab m_DVRSysLogTab;
  /// Its page goes with the dialog and it binds a page once: each dialog gets a new one.
  std::unique_ptr<CDVRScheduleTab> m_pWeeklyTab = std::make_unique<CDVRScheduleTab>();
  LMXAdminPluginHelper m_LMXAdminPluginHelper;
  QString m_LastSelectedCameraUDN;
  bool m_LastSelectedCameraIsRecording = false;
  QPointer<QObject> m_pLastTouchedObject;
  QPushButton* m_pCancelButton = nullptr;
  bool m_IsClosing = false;
  /// Set first thing in the destructor: the tab members declared before the helper outlive it,
  /// and their widgets' last events still reach this filter.
  bool m_bDestroying = false;
  int m_nPreviousTabIndex = 0;
  int m_InfoBar;
  /// The login the dialog's tabs were built for: another user gets a dialog of their own rights.
  QString m_strBuiltForLogin;
  admintabs::Record* m_pTabRecord = &admintabs::TheRecord();
};

#endif
