// ConsoleServices.h: the interfaces of the plug-ins the console program drives at start-up and
// shut-down: its own remote-UI device "ZentorrDevice", the style "DUIStyle" and the export services
// "SrvVideoExport" and "VSrvExportImagePlugin" (the information bar has its own header,
// DUIInformationBar.h). Each is got from the factory by name and released with Release(-1); the
// slots follow the plug-in model's.
#ifndef ZT_GUIENGINE_CONSOLESERVICES_H
#define ZT_GUIENGINE_CONSOLESERVICES_H

#include "System/ZtPlugin.h"

#include <QString>

#include <atomic>

class QStyle;
class QWidget;
class ZentorrDevice;

/// The console's own UPnP device.
class CAppDevice : public IZtPlugin {
 public:
  /// Starts the device on a thread of its own, once; m_bDeviceStarted becomes true there.
  virtual void RunDevice() = 0;
  /// Shuts the device down and waits (at most 10 s) for its thread.
  virtual void StopDevice() = 0;
  /// Registers the device's own system-status interface with the device.
  virtual void AddOwnStatusAgent() = 0;
  /// The device runtime's part of the plug-in, for the device tree (its UDN, its embedded devices),
  /// which other plug-ins cannot reach by a cast across their library's edge. No reference of its
  /// own: it lives as long as the plug-in is held. Null when the plug-in has no device part.
  virtual ZentorrDevice* GetZentorrDevice() = 0;

  std::atomic<bool> m_bDeviceStarted{false};
  /// Set when the device's thread ends without the device having started (no description, or it
  /// failed to start); the start-up's wait ends on it too.
  std::atomic<bool> m_bDeviceFailed{false};
};

/// The console style's wrapper.
class CDUI_StyleWrpr : public IZtPlugin {
 public:
  /// A new style, owned by the caller.
  virtual QStyle* CreateDUIStyle() = 0;
};

/// The still-image export service.
class CVSrvExportImagePlugin : public IZtPlugin {
 public:
  /// The given directory when usable, else the default one, else empty.
  virtual QString ValidateDefaultExportDir(QString dir) = 0;
  /// The given format when supported, else the default one.
  virtual QString ValidateDefaultExportFormat(QString format) = 0;
};

/// The video export service: the same two checks for video, and the clean-up of left-over files.
class CSrvVideoExport : public IZtPlugin {
 public:
  virtual QString ValidateDefaultExportDir(QString dir) = 0;
  virtual QString ValidateDefaultExportFormat(QString format) = 0;
  virtual void CleanupLeftoverFiles() = 0;
};

#endif
