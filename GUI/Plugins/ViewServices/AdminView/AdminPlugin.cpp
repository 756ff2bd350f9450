// AdminPlugin.cpp: the administration plug-in's forwarding to its dialog object.
#include "AdminPlugin.h"

#include "System/DataStore.h"

// The session store tells view services of device changes only when they are registered; the
// plug-in leaves before it is deleted, so no notice reaches a dead object.
CAdminPlugin::CAdminPlugin() { CDataStore::Instance()->AddDeviceView(this); }
CAdminPlugin::~CAdminPlugin() { CDataStore::Instance()->RemoveDeviceView(this); }

// Empty, since nothing is built when the service starts: the dialog comes into being in
// CAdminPluginLin::InitializeDlg, which ShowAdminDlg calls when there is no dialog yet.
void CAdminPlugin::Initialize(QWidget* /*parent*/, QWidget* /*mainWindow*/) {}
void CAdminPlugin::InstallActionEventFilter(QWidget* /*widget*/) {}
void CAdminPlugin::SetEnabledFlag() {}
// Closes the dialog but leaves this plug-in and its dialog object alive, so a later InitializeDlg
// can load the form again.
void CAdminPlugin::ExitMainWindow(QWidget* parent) { m_pAdminPlugin.ExitMainWindow(parent); }
// The dialog object decides which schedule page gets the item: the weekly page while it is asking,
// otherwise the base class's handling.
void CAdminPlugin::AddScheduleFromNVR(CScheduleItem* item, bool motionOnly) {
  m_pAdminPlugin.AddScheduleFromNVR(item, motionOnly);
}
// This and the other device notices below are dropped by the dialog object while
// CUtility::IsRunning() is false.
void CAdminPlugin::DeviceOnline(COnlineDeviceObj* device) { m_pAdminPlugin.DeviceOnline(device); }
void CAdminPlugin::DeviceOffline(COnlineDeviceObj* device, bool deleted) {
  m_pAdminPlugin.DeviceOffline(device, deleted);
}
void CAdminPlugin::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) {
  m_pAdminPlugin.DeviceModified(device, state);
}
void CAdminPlugin::DeviceListUpdated(ZT_DEVICE_TYPES type) { m_pAdminPlugin.DeviceListUpdated(type); }
void CAdminPlugin::CameraAssociationModified(QString alarmUid, int alarmIndex, QStringList oldCameras,
                                             QStringList newCameras) {
  m_pAdminPlugin.CameraAssociationModified(alarmUid, alarmIndex, oldCameras, newCameras);
}
void CAdminPlugin::SetNVREntryDeleteFlag(CScheduleEntry* entry) {
  m_pAdminPlugin.SetNVREntryDeleteFlag(entry);
}
QString CAdminPlugin::LaunchAddDlg(QWidget* parent, QString caption, QString label, QString regExp) {
  return m_pAdminPlugin.LaunchAddDlg(parent, caption, label, regExp);
}
void CAdminPlugin::LaunchSetAssocDlg(QObject* deviceTab, QWidget* parent, QStringList assoc, bool audioDevice,
                                     bool* init) {
  m_pAdminPlugin.LaunchSetAssocDlg(deviceTab, parent, assoc, audioDevice, init);
}
bool CAdminPlugin::IsSetAssocDlgShown() { return m_pAdminPlugin.IsSetAssocDlgShown(); }
// Does nothing while a dialog exists, and the dialog object ignores the widget passed here.
void CAdminPlugin::InitializeDlg(QWidget* mainWidget) { m_pAdminPlugin.InitializeDlg(mainWidget); }
void CAdminPlugin::ShowDlg() { m_pAdminPlugin.ShowDlg(); }
void CAdminPlugin::AddVirtualZtFromArbiter(CVirtualZtItem* item) {
  m_pAdminPlugin.AddVirtualZtFromArbiter(item);
}
// Not a plain query: each call also records tabIndex as the tab now shown, which the next call
// takes as the tab being left. CTabBar::OnTabChanged comes here through AdminCheckToSaveTab.
int CAdminPlugin::CheckToSaveTab(int tabIndex) { return m_pAdminPlugin.CheckToSaveTab(tabIndex); }
QWidget* CAdminPlugin::GetDlgPtr() { return m_pAdminPlugin.GetDlgPtr(); }
// The pointer goes stale when the dialog is closed for good or rebuilt from the form, so ask again
// instead of keeping it.
QWidget* CAdminPlugin::GetTabWidget() { return m_pAdminPlugin.GetTabWidget(); }
// This and the next two have empty bodies but hold their places in the virtual table, which
// callers use by position.
void CAdminPlugin::ShowSysConfigTab() {}
void CAdminPlugin::ShowExtMonTab() {}
void CAdminPlugin::ShowDeviceSettings(COnlineDeviceObj* /*device*/, bool /*showAnalytics*/) {}
void CAdminPlugin::UpdateMotionSchedules(QString cameraUid, bool reloadSchedules) {
  m_pAdminPlugin.UpdateMotionSchedules(cameraUid, reloadSchedules);
}
void CAdminPlugin::UpdateAlarmSchedules(QString alarmUid, int index) {
  m_pAdminPlugin.UpdateAlarmSchedules(alarmUid, index);
}
bool CAdminPlugin::Is24HoursSchedule(QString cameraUid) {
  return m_pAdminPlugin.Is24HoursSchedule(cameraUid);
}
void CAdminPlugin::GetScheduleWeeklyTotals(QString cameraUid, bool includeContinuous, int& continuous,
                                           int& event) {
  m_pAdminPlugin.GetScheduleWeeklyTotals(cameraUid, includeContinuous, continuous, event);
}
void CAdminPlugin::SetStorageScheduleColumnFlag() { m_pAdminPlugin.SetStorageScheduleColumnFlag(); }
void CAdminPlugin::ShowSysLogDlg() { m_pAdminPlugin.ShowSysLogDlg(); }
void CAdminPlugin::UpdateSysTabUserList() { m_pAdminPlugin.UpdateSysTabUserList(); }
void CAdminPlugin::UpdateEstimatedStorage(COnlineDeviceObj* recorder) {
  m_pAdminPlugin.UpdateEstimatedStorage(recorder);
}
// The dialog object ignores the format; the form is picked from the helper's videoFormat() when
// the dialog is loaded.
void CAdminPlugin::UpdateVideoFormat(QString format) { m_pAdminPlugin.UpdateVideoFormat(format); }
