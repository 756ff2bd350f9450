// LMXOptsPI.h: the console options plug-in "LMXOptions": it makes each option window on first use,
// keeps it until the main window exits and hands out the status bar and the drive listener.
#ifndef ZT_CONSOLEOPTIONS_LMXOPTSPI_H
#define ZT_CONSOLEOPTIONS_LMXOPTSPI_H

#include "System/ConsoleOptionsPlugin.h"
#include "System/ZtPlugin.h"

class LMXNumberEntry;
class LMXSystemInfo;
class DVRFpHelp;
class DVRHelpHelp;
class LMXPreferencesDlg;
class LMXDateTimeConfigDlg;
class LMXOptsDlg;
class LMXMonitorWall;
class LMXPTZSettingsDlg;
class LMXMonitorFormatConfigDlg;
class LMXMonitorOverlaysConfigDlg;
class LMXThermalSettingsDlg;
class LMXDriveListener;

class LMXOptsPI : public ZtProcessWidePlugin<LMXOptsPI, LMXOptionsPI> {
 public:
  LMXOptsPI() = default;
  ~LMXOptsPI() override = default;
  LMXOptsPI(const LMXOptsPI&) = delete;
  LMXOptsPI& operator=(const LMXOptsPI&) = delete;

  QString GetPluginName() override { return QStringLiteral("LMXOptions"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QStringLiteral("LMXOptions"); }
  void InitPlugin() override {}

  /// The number entry pad with `parent`, then (only when that was made) the drive listener.
  void Initialize(QWidget* mainWidget, QWidget* parent) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  /// Destroys every window it made, in a fixed order; the drive listener is released.
  void ExitMainWindow(QWidget* mainWindow) override;
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*deleted*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}

  void ShowProgrammingOptionsDialog() override;
  void ShowDateTimeDialog() override;
  void ShowPreferencesDialog() override;
  void ShowMonitorWallDialog() override;
  void ShowMonitorFormatDialog() override;
  void ShowMonitorOverlaysDialog() override;
  void ShowPTZDefSettingsDlg() override;
  void ShowThermalSettingsDlg() override;
  void ShowDVRHelpHelper() override;
  void ShowDVRHelpDlgs(int page) override;
  bool ShowNumberEntryWindow(int initialValue, bool show, QWidget* parent) override;
  bool ToggleStatusBar() override;
  LMXStatusBar* GetStatusBarPtr() override { return getStatusBarWindow(); }
  LMXHotplugDriveListener* GetHotplugDrivePtr() override;

  LMXNumberEntry* NumberEntry() const { return m_numberEntryWin; }
  LMXDateTimeConfigDlg* DateTimeDialog() const { return m_pDtConfigDlg; }
  LMXPreferencesDlg* PreferencesDialog() const { return m_pPreferencesDlg; }

 private:
  LMXNumberEntry* getNumberEntryWindow(QWidget* parent);
  LMXStatusBar* getStatusBarWindow();
  bool initHotPlugDiskListener();

  LMXNumberEntry* m_numberEntryWin = nullptr;
  LMXStatusBar* m_statusBarWin = nullptr;
  LMXDriveListener* m_hotPlugDiskListener = nullptr;
  LMXSystemInfo* m_systemInfo = nullptr;
  DVRFpHelp* m_fpHelp = nullptr;
  DVRHelpHelp* m_helpHelp = nullptr;
  LMXPreferencesDlg* m_pPreferencesDlg = nullptr;
  LMXDateTimeConfigDlg* m_pDtConfigDlg = nullptr;

 protected:
  // The camera and monitor dialogs.
  LMXOptsDlg* m_pProgOptionsDlg = nullptr;
  LMXMonitorWall* m_pMonWallDlg = nullptr;
  LMXPTZSettingsDlg* m_pPTZDefSettingsDlg = nullptr;
  LMXMonitorFormatConfigDlg* m_pMonitorFormatDlg = nullptr;
  LMXMonitorOverlaysConfigDlg* m_pMonitorOverlaysDlg = nullptr;
  LMXThermalSettingsDlg* m_pThermalSettingsDlg = nullptr;
};

#endif
