// ConsoleOptionsPlugin.h: what the engine and the main view ask of the console options plug-in
// "LMXOptions": its removable-drive listener, which mounts and unmounts the export drive, its status
// bar and its number-entry window.
#ifndef ZT_GUIENGINE_CONSOLEOPTIONSPLUGIN_H
#define ZT_GUIENGINE_CONSOLEOPTIONSPLUGIN_H

#include "System/ZtPlugin.h"

#include <QString>

class COnlineDeviceObj;
class QWidget;

/// How a status text behaves when the bar is hidden.
enum LMXStatusTextOptions { kDefaultText = 1, kClearOnHide = 2 };

/// The console's status bar (object name "lmxStatusBar"), owned by the options plug-in.
class LMXStatusBar {
 public:
  virtual ~LMXStatusBar() = default;
  virtual bool IsShowing() = 0;
  /// Nothing when it is already showing or has no window.
  virtual void Show() = 0;
  /// Also gives the focus back to the application's main widget.
  virtual void Hide() = 0;
  /// Remembers the device and shows its camera name (none: no name).
  virtual void SetDevice(COnlineDeviceObj* device) = 0;
  virtual void SetStatusText(QString& text, LMXStatusTextOptions option) = 0;
};

/// The removable drive at the export mount point.
class LMXHotplugDriveListener {
 public:
  virtual ~LMXHotplugDriveListener() = default;
  /// True when the drive is mounted afterwards.
  virtual bool Mount() = 0;
  virtual bool Unmount() = 0;
};

/// The console options plug-in, got by name and released with Release(-1).
class LMXOptionsPI : public IZtPlugin {
 public:
  /// Makes the number-entry window and, once per process, the drive listener.
  virtual bool Initialize(QWidget* widget, QWidget* pParent) = 0;
  /// None before Initialize made it.
  virtual LMXHotplugDriveListener* GetHotplugDrivePtr() = 0;
  /// None when the plug-in has no status bar.
  virtual LMXStatusBar* GetStatusBarPtr() { return nullptr; }
  /// False without a status bar.
  virtual bool ToggleStatusBar() { return false; }
  /// Shows the number-entry window starting with `initialValue`, or hides it.
  virtual void ShowNumberEntryWindow(int /*initialValue*/, bool /*fShow*/, QWidget* /*parent*/) {}
  /// 10 the front-panel help, 11 toggles the status bar, 12 the system information.
  virtual void ShowDVRHelpDlgs(int /*which*/) {}
};

#endif
