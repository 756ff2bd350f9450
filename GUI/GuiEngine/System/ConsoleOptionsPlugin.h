// ConsoleOptionsPlugin.h: the console options plug-in "LMXOptions" as its callers see it: the view
// service with its own operations, its status bar and its removable-drive listener. The classes are
// called by slot position from other modules, so the order of their operations is their interface;
// the bodies live in the plug-in's library.
#ifndef ZT_GUIENGINE_CONSOLEOPTIONSPLUGIN_H
#define ZT_GUIENGINE_CONSOLEOPTIONSPLUGIN_H

#include "System/RkTypes.h"
#include "System/ZtDlgBase.h"
#include "System/ZtPlugin.h"
#include "System/ZtViewService.h"

#include <QString>

#include <cstdint>

class COnlineDeviceObj;
class QWidget;

/// Which form the status bar uses; set before its Initialize.
enum LMXStatusBarType { EXPORTSTATUSBAR = 0, MSGSTATUSBAR = 1 };
/// The parts of the status bar, as bit flags.
enum LMXStatusBarCtrls { kDeviceInfo = 1, kStatusText = 2, kPI = 4 };
/// How a status text behaves when the bar is hidden.
enum LMXStatusTextOptions { kDefaultText = 1, kClearOnHide = 2 };

/// The console's floating status bar (dialog object "lmxStatusBar"), owned by the options plug-in.
class LMXStatusBar : public ZtDlgBase {
 public:
  explicit LMXStatusBar(QWidget* parent) : ZtDlgBase(parent) {}
  using ZtDlgBase::Initialize;
  using ZtDlgBase::Show;

  /// Loads the form; false when it cannot be loaded.
  virtual RK_BOOL Initialize() = 0;
  /// Places and shows the bar; nothing when it is showing already or has no form. Always 1.
  virtual int Show() = 0;
  /// Also gives the focus back to the application's main widget. Always 1.
  virtual RK_BOOL Hide() = 0;
  /// Whether it is showing afterwards.
  virtual RK_BOOL ToggleVisibility() = 0;
  virtual RK_BOOL IsShowing() = 0;
  virtual void SetLMXStatusBarType(LMXStatusBarType type) = 0;
  /// A positive time hides the bar that many milliseconds after the display timer starts.
  virtual void SetLMXStatusBarDisplayTime(long milliseconds) = 0;
  /// Remembers the camera (none allowed) and shows its name at once.
  virtual E_RESULT SetDevice(COnlineDeviceObj* device) = 0;
  virtual E_RESULT SetStatusText(QString& text, LMXStatusTextOptions options) = 0;
  virtual void SetPctComplete(int percent) = 0;
  virtual E_RESULT ShowControl(LMXStatusBarCtrls control) = 0;
  virtual E_RESULT HideControl(LMXStatusBarCtrls control) = 0;
};

/// A listener of a hotplug device: told when the device's node appears and disappears.
class IZtHotplugEventListener : public IZtPlugin {
 public:
  virtual void AddHotplugDevice(const char* devicePath) = 0;
  virtual void RemoveHotplugDevice(const char* devicePath) = 0;
};

/// The removable export drive at the mount point "/mnt/Export". Any thread.
class LMXHotplugDriveListener : public IZtHotplugEventListener {
 public:
  virtual bool IsMounted() = 0;
  /// True when the drive is mounted afterwards.
  virtual bool Mount() = 0;
  /// Always true.
  virtual bool Unmount() = 0;
  /// Free bytes at the mount point; 0 without the disk plug-in.
  virtual std::uint64_t Free() = 0;
  /// "/mnt/Export/" while mounted, else the session's export directory.
  virtual QString GetUserExportDir() = 0;
};

/// The console options plug-in, got by name and released with Release(-1). Initialize creates the
/// number entry pad and then the drive listener: callers that need the listener ask
/// GetHotplugDrivePtr() afterwards.
class LMXOptionsPI : public IZtViewService {
 public:
  virtual void ShowProgrammingOptionsDialog() = 0;
  virtual void ShowDateTimeDialog() = 0;
  virtual void ShowPreferencesDialog() = 0;
  virtual void ShowMonitorWallDialog() = 0;
  virtual void ShowMonitorFormatDialog() = 0;
  virtual void ShowMonitorOverlaysDialog() = 0;
  virtual void ShowPTZDefSettingsDlg() = 0;
  virtual void ShowThermalSettingsDlg() = 0;
  /// The help index page.
  virtual void ShowDVRHelpHelper() = 0;
  /// 10 the front-panel help, 11 toggles the status bar, 12 the system information; else nothing.
  virtual void ShowDVRHelpDlgs(int page) = 0;
  /// Shows the number entry pad starting with `initialValue`, or hides it; false always.
  virtual bool ShowNumberEntryWindow(int initialValue, bool show, QWidget* parent) = 0;
  /// False without a status bar; else whether it is showing afterwards.
  virtual bool ToggleStatusBar() = 0;
  /// Made on first call; none when it cannot be made.
  virtual LMXStatusBar* GetStatusBarPtr() = 0;
  /// None before Initialize made it; never creates it.
  virtual LMXHotplugDriveListener* GetHotplugDrivePtr() = 0;
};

#endif
