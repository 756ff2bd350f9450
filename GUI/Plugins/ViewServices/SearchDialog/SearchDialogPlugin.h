// SearchDialogPlugin.h: the search dialog view service "VSrvDUISearchDialogPlugin", one per process,
// which forwards to its search tab.
#ifndef ZT_SEARCHDIALOG_SEARCHDIALOGPLUGIN_H
#define ZT_SEARCHDIALOG_SEARCHDIALOGPLUGIN_H

#include "SearchTab.h"
#include "System/SearchDialogService.h"
#include "System/ZtPlugin.h"
#include "System/ZtUIBase.h"

/// The plug-in owns one search tab, built by `Initialize` with a main widget. Every release that
/// leaves the count at 0 (also one on a count already 0, which stays 0) unloads it: the factory
/// forgets it, the Qt clean-up runs, the object goes and its library is unloaded. GUI thread.
class CVSrvDUISearchDialogPlugin
    : public ZtProcessWidePlugin<CVSrvDUISearchDialogPlugin, IZtSearchDialogService, ZtTearDown::AtZero>,
      public IZtUIBase {
 public:
  CVSrvDUISearchDialogPlugin() = default;
  ~CVSrvDUISearchDialogPlugin() override = default;
  CVSrvDUISearchDialogPlugin(const CVSrvDUISearchDialogPlugin&) = delete;
  CVSrvDUISearchDialogPlugin& operator=(const CVSrvDUISearchDialogPlugin&) = delete;

  QString GetPluginName() override { return QStringLiteral("VSrvDUISearchDialogPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QStringLiteral("UpdateDevices"); }
  void InitPlugin() override {}

  /// Builds the tab when `mainWidget` is given.
  void Initialize(QWidget* mainWidget, QWidget* tabWidget) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  void DeviceOnline(COnlineDeviceObj* device) override { m_SearchTab.DeviceOnline(device); }
  void DeviceOffline(COnlineDeviceObj* device, bool deleted) override {
    m_SearchTab.DeviceOffline(device, deleted);
  }
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override {
    m_SearchTab.DeviceModified(device, state);
  }
  void HideDlg() override { m_SearchTab.HideDlg(); }
  void ShowDlg() override { m_SearchTab.ShowDlg(); }
  bool IsShown() override { return m_SearchTab.IsShown(); }
  void SetDateTime(QDateTime start, QDateTime end) override { m_SearchTab.SetDateTime(start, end); }

  CSearchTab* Tab() { return &m_SearchTab; }

 private:
  CSearchTab m_SearchTab;
};

#endif
