// SearchGraphPlugin.cpp: the search graph view service's gates in front of its tab.
#include "SearchGraphPlugin.h"

#include "System/DataStore.h"
#include "System/Utility.h"
#include "System/ZtTabWidget.h"

#include <QDockWidget>

// Stands between the view-service calls and m_SearchTab, passing them on only while the operator
// has the search right. The right is asked for at each call, not remembered from Initialize, which
// alone builds the tab's contents.
void CVSrvSearchGraphPlugin::Initialize(QWidget* mainWidget, QWidget* tabWidget) {
  if (mainWidget == nullptr) return;
  // The cast itself checks nothing, so the exact class name must match first; a subclass with its
  // own meta-object is not taken.
  if (tabWidget != nullptr &&
      QLatin1String(tabWidget->metaObject()->className()) == QLatin1String("CZtTabWidget"))
    m_pTabWidget = static_cast<CZtTabWidget*>(tabWidget);
  if (QLatin1String(mainWidget->metaObject()->className()) != QLatin1String("QMainWindow")) return;
  if (!CDataStore::Instance()->GetPreferences()->IsDUIStyle() && CUtility::GetSearchHasAccess()) {
    m_SearchTab.CreateSearchTab(mainWidget, tabWidget);
    return;
  }
  // Reached in console style or without the right. With no such dock findChild gives null and the
  // delete does nothing, so repeating is harmless.
  delete mainWidget->findChild<QDockWidget*>(QStringLiteral("quickSearchDockWidget"));
}

void CVSrvSearchGraphPlugin::SetEnabledFlag() {
  if (CUtility::GetSearchHasAccess()) m_SearchTab.SetTabEnabledFlag();
}

void CVSrvSearchGraphPlugin::ShowDlg() {
  if (CUtility::GetSearchHasAccess()) m_SearchTab.ShowDlg();
}

void CVSrvSearchGraphPlugin::HideDlg() {
  if (CUtility::GetSearchHasAccess()) m_SearchTab.HideDlg();
}

void CVSrvSearchGraphPlugin::StartQuickSearch(COnlineDeviceObj* device) {
  if (CUtility::GetSearchHasAccess() && device != nullptr) m_SearchTab.StartQuickSearch(device);
}

// The time passes unchanged; the tab converts it to UTC and gives one before the start the start's
// time of day.
void CVSrvSearchGraphPlugin::PlayInterval(CInterval* interval, QDateTime selectedTimeUTC) {
  if (CUtility::GetSearchHasAccess() && interval != nullptr)
    m_SearchTab.PlayInterval(interval, selectedTimeUTC);
}

// During shut-down Notices() stops at the flag, before asking for the right.
void CVSrvSearchGraphPlugin::DeviceOnline(COnlineDeviceObj* device) {
  if (Notices()) m_SearchTab.DeviceOnline(device);
}

void CVSrvSearchGraphPlugin::DeviceOffline(COnlineDeviceObj* device, bool deleted) {
  if (Notices()) m_SearchTab.DeviceOffline(device, deleted);
}

void CVSrvSearchGraphPlugin::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) {
  if (Notices()) m_SearchTab.DeviceModified(device, state);
}

void CVSrvSearchGraphPlugin::DeviceListUpdated(ZT_DEVICE_TYPES types) {
  if (Notices()) m_SearchTab.DeviceListUpdated(types);
}
