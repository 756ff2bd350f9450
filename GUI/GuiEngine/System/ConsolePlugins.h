// ConsolePlugins.h: the interfaces of the console plug-ins the dialog bases call: the input-device
// manager "HIDManager" and the hot-plugged devices. They are got from the factory by name and
// released with Release(-1); the console message box has its own header (DUIMessageBox.h).
#ifndef ZT_GUIENGINE_CONSOLEPLUGINS_H
#define ZT_GUIENGINE_CONSOLEPLUGINS_H

#include "System/OstrelDevice.h"
#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QString>

class QWidget;

class IZtDevice;
class ZtKeyColor;
template <class T>
class MutexVector;
/// A light template: an ordered list of (key, colour) entries.
typedef MutexVector<ZtKeyColor*> LIGHTTEMPLATE;

/// The input-device manager "HIDManager" (type "hid_interface"): each of operations 1 to 9 goes to
/// every registered input device in registration order; what the devices answer is not looked at.
/// Callers in other libraries reach the operations by position: the order is part of the interface.
class HIDManager : public IZtPlugin {
 public:
  /// With `autoSync` false the lamp is only queued until Apply. 0.
  virtual int SetLightOn(Ostrel::KeyType button, unsigned char color, bool autoSync) = 0;
  virtual int SetFlashingLightOn(Ostrel::KeyType button, unsigned char color, bool autoSync) = 0;
  /// Each device decides what the id means to it (-1: all of its units). 0.
  virtual int SetDeviceBrightness(unsigned char brightness, const int& deviceID) = 0;
  /// Each device sends what was queued.
  virtual void Apply() = 0;
  /// Each device gets a template of its own, equal to `lightTemplate`, which stays the caller's. 0.
  virtual int CreateLightTemplate(const RK_UINT16& templateID, LIGHTTEMPLATE* lightTemplate) = 0;
  virtual int ApplyLightTemplate(const RK_UINT16& templateID) = 0;
  virtual void SetPause(unsigned long pauseLength) = 0;
  virtual void LoadDefaultTemplates() = 0;
  /// The devices registered later keep their own mode.
  virtual void SetMode(Ostrel::OstrelDeviceMode mode) = 0;
  /// The mode last set; UI until then.
  virtual Ostrel::OstrelDeviceMode GetMode() = 0;
  /// Registers a device once and subscribes the manager's input bridge to it: 0, -1 for null.
  virtual int AddClient(IZtDevice* client) = 0;
  /// Unsubscribes the bridge and forgets the device: 0 (also when it was not registered), -1 for null.
  virtual int RemoveClient(IZtDevice* client) = 0;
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
