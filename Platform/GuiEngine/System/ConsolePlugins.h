// ConsolePlugins.h: the interfaces of the console plug-ins the dialog bases call: the input-device
// manager "HIDManager" and the console message box "CDUIMessageBox". Both are got from the factory
// by name and released with Release(-1).
#ifndef ZT_GUIENGINE_CONSOLEPLUGINS_H
#define ZT_GUIENGINE_CONSOLEPLUGINS_H

#include "System/OstrelDevice.h"
#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QString>

class QWidget;

/// The input-device manager: each operation goes to every registered input device.
class HIDManager : public IZtPlugin {
 public:
  virtual void SetLightOn(Ostrel::KeyType key, unsigned char value, bool flag) = 0;
  /// `device` -1: all devices.
  virtual void SetDeviceBrightness(unsigned char level, const int& device) = 0;
  virtual int ApplyLightTemplate(const RK_UINT16& templateID) = 0;
  /// Each device applies its pending settings.
  virtual void Apply() = 0;
  virtual void SetMode(Ostrel::OstrelDeviceMode mode) = 0;
  /// The keyboard's mode.
  virtual Ostrel::OstrelDeviceMode GetMode() = 0;
};

class IZtHotplugEventListener;

/// A device node followed by the hotplug manager: its listeners hear when the node appears and
/// disappears.
class ZtHotplugDevice : public IZtPlugin {
 public:
  /// Takes a reference on the listener and tells it the present state at once.
  virtual void AddListener(IZtHotplugEventListener* listener) = 0;
  /// Forgets the listener and gives its reference back; nothing when it is not listed.
  virtual void RemoveListener(IZtHotplugEventListener* listener) = 0;
  /// Looks at the node now and tells the listeners of a change.
  virtual void Check() = 0;
};

/// The removable disk "HotplugDisk", got by name and released with Release(-1).
class HotplugDisk : public ZtHotplugDevice {
 public:
  /// True only when the drive is mounted at `mountPoint` afterwards.
  virtual bool Mount(const char* mountPoint) = 0;
  virtual void Unmount(const char* mountPoint) = 0;
  /// Free bytes of the file system at `mountPoint`; 0 when it cannot be read.
  virtual unsigned long long Free(const char* mountPoint) = 0;
};

/// The console message box: shows `text` under `caption` modally; the parent widget gets the focus
/// back when it closes.
class CDUIMessageBox : public IZtPlugin {
 public:
  virtual void SetParentWidget(QWidget* widget) = 0;
  virtual void SetMessage(const QString& caption, const QString& text) = 0;
  /// Prepares the box; the console calls it once at start-up with two empty widgets.
  virtual void Initialize(QWidget* /*parent*/, QWidget* /*mainWindow*/) {}
};

#endif
