// ConsolePlugins.h: the interfaces of the console plug-ins the dialog bases call: the input-device
// manager "HIDManager" and the hot-plugged devices. They are got from the factory by name and
// released with Release(-1); the console message box has its own header (DUIMessageBox.h).
#ifndef ZT_GUIENGINE_CONSOLEPLUGINS_H
#define ZT_GUIENGINE_CONSOLEPLUGINS_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QString>

class QWidget;

namespace Ostrel {
/// The keys of the console keyboard whose lights can be set (the input-device layer numbers them).
enum KeyType : int;
enum OstrelDeviceMode { RAW = 0, UI = 1 };
enum OstrelDeviceLightTemplateIDs {
  DefaultTemplate = 0,
  MenuOpen = 1,
  NumbersOn = 2,
  NumbersOff = 3,
  NumPadOn = 4,
  NumPadOff = 5,
  JogPadOn = 6,
  JogPadOff = 7,
  JoyPadOn = 8,
  JoyPadOff = 9,
  AllOn = 10,
  AllOff = 11,
  AllOnLow = 12,
  CancelOn = 13,
  OkCancelOn = 14,
  F1toF4On = 15,
  F1toF4Off = 16,
  F2toF4On = 17,
  F2toF4Off = 18,
  Login = 19,
  MonitorSelect = 20
};
}  // namespace Ostrel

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

#endif
