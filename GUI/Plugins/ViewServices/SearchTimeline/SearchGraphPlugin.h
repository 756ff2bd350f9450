// SearchGraphPlugin.h: the search graph view service "VSrvSearchGraphPlugin", one per process: the main
// window's quick search, behind the operator's search right and the shut-down flag.
#ifndef ZT_SEARCHTIMELINE_SEARCHGRAPHPLUGIN_H
#define ZT_SEARCHTIMELINE_SEARCHGRAPHPLUGIN_H

#include "SearchGraphTab.h"
#include "System/SearchGraphService.h"
#include "System/Utility.h"
#include "System/ZtPlugin.h"
#include "System/ZtUIBase.h"

class CZtTabWidget;

/// Forwards to its tab. Every release that leaves the count at 0 (also one on a count already 0)
/// unloads it: the factory forgets it, the Qt clean-up runs, the object goes and its library is
/// unloaded. GUI thread.
class CVSrvSearchGraphPlugin
    : public ZtProcessWidePlugin<CVSrvSearchGraphPlugin, IZtSearchGraphService, ZtTearDown::AtZero>,
      public IZtUIBase {
 public:
  CVSrvSearchGraphPlugin() = default;
  ~CVSrvSearchGraphPlugin() override = default;
  CVSrvSearchGraphPlugin(const CVSrvSearchGraphPlugin&) = delete;
  CVSrvSearchGraphPlugin& operator=(const CVSrvSearchGraphPlugin&) = delete;

  QString GetPluginName() override { return QStringLiteral("VSrvSearchGraphPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QStringLiteral("UpdateDevices"); }
  void InitPlugin() override {}

  /// Builds the quick search into a main window of the class QMainWindow, or, in the console style
  /// or without the search right, removes the window's quick-search dock.
  void Initialize(QWidget* mainWidget, QWidget* tabWidget) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override;
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  void DeviceOnline(COnlineDeviceObj* device) override;
  void DeviceOffline(COnlineDeviceObj* device, bool deleted) override;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override;
  void DeviceListUpdated(ZT_DEVICE_TYPES types) override;
  void ConnectActions(QAction* /*action*/) override {}
  void connectSearchView(QAction* /*action*/) override {}
  void ShowDlg() override;
  void HideDlg() override;
  void StartQuickSearch(COnlineDeviceObj* device) override;
  void SetQuickSearchCameraNumFocus(int cameraNumber) override {
    m_SearchTab.SetQuickSearchCameraNumFocus(cameraNumber);
  }
  void PlayInterval(CInterval* interval, QDateTime selectedTimeUTC) override;
  CInterval* GetCurrentInterval() override { return m_SearchTab.GetInterval(); }

  CSearchGraphTab* Tab() { return &m_SearchTab; }

 private:
  /// The device notices' gate: not shutting down, then the search right.
  bool Notices() { return !GetShutDownFlag() && CUtility::GetSearchHasAccess(); }

  CSearchGraphTab m_SearchTab;
  CZtTabWidget* m_pTabWidget = nullptr;
};

#endif
