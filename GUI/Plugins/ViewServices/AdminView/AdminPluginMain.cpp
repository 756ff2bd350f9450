// AdminPluginMain.cpp: the shared part of the administration dialog object.
#include "AdminPluginMain.h"

#include "System/ScheduleItem.h"
#include "System/Utility.h"

// Holds what the variants of the administration dialog share and gives every hook a variant may
// override a body. Device notices pass a running check and then go to the devices tab, if one is
// held, and to the virtual tab. Schedule, name-entry and association calls are handed to the
// member objects that do the work. The remaining hooks do nothing or return a neutral value, so a
// variant overrides only those it needs. The dialog pointer that the size and position calls use
// starts out null and is not set by these bodies.
const char* const CAdminPluginMain::m_strAdminDlg = "AdminDlg";
const char* const CAdminPluginMain::m_strOKButton = "okButton";
const char* const CAdminPluginMain::m_strCancelButton = "cancelButton";
const char* const CAdminPluginMain::m_strTabWidgetFrame = "TabWidgetFrame";
const char* const CAdminPluginMain::m_strTabWidget = "tabWidget";
const char* const CAdminPluginMain::m_strApplyBtn = "adminApplyBtn";
const char* const CAdminPluginMain::m_strHelpBtn = "helpButton";
const char* const CAdminPluginMain::m_strAdminNoPerm = "ADMIN_NO_PERMISSION";
const char* const CAdminPluginMain::m_strPermDeniedTitle = "PERMISSION_DENIED_TITLE";

CAdminPluginMain::CAdminPluginMain() = default;
CAdminPluginMain::~CAdminPluginMain() = default;

void CAdminPluginMain::SaveAdminDlgSize() { CUtility::SaveDialogSize(m_pAdminDlg); }
void CAdminPluginMain::SetAdminDlgPositions() { CUtility::SetDialogPositions(m_pAdminDlg); }

// The running check comes first, so notices arriving while the console starts or stops touch no
// tab. IsEmpty() returns a number, and 0 means a plug-in is held: the devices tab is skipped
// without one, while the virtual tab is a plain member and is told each time. The other three
// notices follow the same pattern.
void CAdminPluginMain::DeviceOnline(COnlineDeviceObj* device) {
  if (!CUtility::IsRunning()) return;
  if (m_DeviceTab.IsEmpty() == 0) m_DeviceTab->DeviceOnline(device);
  m_VirtualZtTab.DeviceOnline(device);
}
void CAdminPluginMain::DeviceOffline(COnlineDeviceObj* device, bool deleted) {
  if (!CUtility::IsRunning()) return;
  if (m_DeviceTab.IsEmpty() == 0) m_DeviceTab->DeviceOffline(device, deleted);
  m_VirtualZtTab.DeviceOffline(device, deleted);
}
void CAdminPluginMain::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) {
  if (!CUtility::IsRunning()) return;
  if (m_DeviceTab.IsEmpty() == 0) m_DeviceTab->DeviceModified(device, state);
  m_VirtualZtTab.DeviceModified(device, state);
}
void CAdminPluginMain::DeviceListUpdated(ZT_DEVICE_TYPES type) {
  if (!CUtility::IsRunning()) return;
  if (m_DeviceTab.IsEmpty() == 0) m_DeviceTab->DeviceListUpdated(type);
  m_VirtualZtTab.DeviceListUpdated(type);
}

// The first non-null date-time entry decides alone. If it has no recorder entry, or a null one in
// first place, the result is empty and later entries are not looked at.
QString CAdminPluginMain::GetScheduleNVR(CScheduleItem* item) {
  if (item == nullptr) return QString();
  for (int i = 0; i < item->GetNumDateTimeEntries(); ++i) {
    CScheduleEntry* entry = item->GetDateTimeEntry(i);
    if (entry == nullptr) continue;
    if (entry->GetNumNVREntries() == 0 || entry->GetNVREntry(0) == nullptr) return QString();
    return entry->GetNVREntry(0)->GetUID();
  }
  return QString();
}

void CAdminPluginMain::AddScheduleFromNVR(CScheduleItem* item, bool motionOnly) {
  if (item != nullptr) m_ScheduleTab.AddScheduleFromNVR(item, motionOnly);
}

void CAdminPluginMain::CameraAssociationModified(QString /*alarmUid*/, int /*alarmIndex*/,
                                                 QStringList /*oldCameras*/, QStringList /*newCameras*/) {}
void CAdminPluginMain::UpdateAlarmSchedules(QString /*alarmUid*/, int /*index*/) {}
void CAdminPluginMain::UpdateMotionSchedules(QString /*cameraUid*/, bool /*reloadSchedules*/) {}
// The base answers no for any camera, so a caller gets a real answer only from a variant that
// overrides this.
bool CAdminPluginMain::Is24HoursSchedule(QString /*cameraUid*/) { return false; }
void CAdminPluginMain::GetScheduleWeeklyTotals(QString /*cameraUid*/, bool /*includeContinuous*/,
                                               int& /*continuous*/, int& /*event*/) {}
void CAdminPluginMain::SetStorageScheduleColumnFlag() {}
// The schedule tab looks for the matching entry in the schedule it currently shows; with none
// shown, nothing is flagged.
void CAdminPluginMain::SetNVREntryDeleteFlag(CScheduleEntry* entry) {
  m_ScheduleTab.SetNVREntryDeleteFlag(entry);
}

QString CAdminPluginMain::LaunchAddDlg(QWidget* parent, QString caption, QString label, QString regExp) {
  return m_AddBaseDlg.Initialize(parent, caption, label, regExp);
}

void CAdminPluginMain::LaunchSetAssocDlg(QObject* deviceTab, QWidget* parent, QStringList assoc,
                                         bool audioDevice, bool* init) {
  m_SetAssocDlg.Initialize(deviceTab, parent, assoc, audioDevice, init);
}

bool CAdminPluginMain::IsSetAssocDlgShown() { return m_SetAssocDlg.IsAssocDlgShown(); }
void CAdminPluginMain::AddVirtualZtFromArbiter(CVirtualZtItem* item) {
  m_VirtualZtTab.AddVirtualZtFromArbiter(item);
}
// Goes through the virtual ShowAdminDlg, so a variant that overrides only that one is also reached
// by callers of ShowDlg.
void CAdminPluginMain::ShowDlg() { ShowAdminDlg(); }
QWidget* CAdminPluginMain::GetDlgPtr() { return m_pAdminDlg; }
void CAdminPluginMain::ExitMainWindow(QWidget* /*parent*/) {}
void CAdminPluginMain::InitializeDlg(QWidget* /*mainWidget*/) {}
int CAdminPluginMain::CheckToSaveTab(int /*tabIndex*/) { return 0; }
void CAdminPluginMain::ShowAdminDlg() {}
void CAdminPluginMain::Initialize(IZtViewService* /*service*/, QWidget* /*mainWidget*/,
                                  QWidget* /*tabWidget*/) {}
void CAdminPluginMain::ShowExtMonTab() {}
void CAdminPluginMain::ShowSysConfigTab() {}
void CAdminPluginMain::ShowDeviceSettings(COnlineDeviceObj* /*device*/, bool /*showAnalytics*/) {}
void CAdminPluginMain::UpdateSysTabUserList() {}
void CAdminPluginMain::UpdateEstimatedStorage(COnlineDeviceObj* /*recorder*/) {}
void CAdminPluginMain::UpdateVideoFormat(QString /*format*/) {}
void CAdminPluginMain::ShowSysLogDlg() {}
// Returning false lets the watched object receive the event as usual.
bool CAdminPluginMain::eventFilter(QObject* /*watched*/, QEvent* /*event*/) { return false; }
