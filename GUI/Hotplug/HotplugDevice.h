// HotplugDevice.h: the behaviour shared by the hotplug devices: a node whose existence is the
// device's state, the device's listeners, and telling them of each change.
#ifndef ZT_HOTPLUG_HOTPLUGDEVICE_H
#define ZT_HOTPLUG_HOTPLUGDEVICE_H

#include "System/ConsoleOptionsPlugin.h"
#include "System/ConsolePlugins.h"
#include "System/ZtPlugin.h"

#include <sys/stat.h>

#include <mutex>
#include <string>
#include <vector>

/// The base of a process-wide hotplug device class `T` implementing `Interface` (ZtHotplugDevice or
/// an interface derived from it).
template <class T, class Interface>
class ZtHotplugDeviceBase : public ZtProcessWidePlugin<T, Interface> {
 public:
  enum HOTPLUG_STATUS { DEVICE_PLUGGED = 0, DEVICE_UNPLUGGED = 1 };

  ZtHotplugDeviceBase() = default;
  ZtHotplugDeviceBase(const ZtHotplugDeviceBase&) = delete;
  ZtHotplugDeviceBase& operator=(const ZtHotplugDeviceBase&) = delete;
  ~ZtHotplugDeviceBase() override { ZtHotplugDeviceBase::cleanup(); }

  void Check() override {
    std::vector<IZtHotplugEventListener*> listeners;
    std::string path;
    bool plugged = false;
    {
      std::lock_guard<std::recursive_mutex> lock(m_mutex);
      struct stat st {};
      const HOTPLUG_STATUS now = ::stat(deviceName.c_str(), &st) == 0 ? DEVICE_PLUGGED : DEVICE_UNPLUGGED;
      if (now == status) return;
      status = now;
      plugged = now == DEVICE_PLUGGED;
      path = deviceName;
      listeners = TakeListeners();
    }
    Tell(listeners, plugged, path);
  }

  void AddListener(IZtHotplugEventListener* listener) override {
    if (listener == nullptr) return;
    // Held while the newcomer hears the state, so that no change is reported between the two.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (status == DEVICE_PLUGGED)
      listener->AddHotplugDevice(deviceName.c_str());
    else
      listener->RemoveHotplugDevice(deviceName.c_str());
    listener->AddRef(1);
    m_EventListeners.push_back(listener);
  }

  void RemoveListener(IZtHotplugEventListener* listener) override {
    if (listener == nullptr) return;
    int removed = 0;
    {
      std::lock_guard<std::recursive_mutex> lock(m_mutex);
      for (auto it = m_EventListeners.begin(); it != m_EventListeners.end();) {
        if (*it == listener) {
          it = m_EventListeners.erase(it);
          ++removed;
        } else {
          ++it;
        }
      }
    }
    for (int i = 0; i < removed; ++i) listener->Release(-1);
  }

  /// Releases every listener entry, in list order, and forgets them.
  virtual void cleanup() {
    std::vector<IZtHotplugEventListener*> listeners;
    {
      std::lock_guard<std::recursive_mutex> lock(m_mutex);
      listeners.swap(m_EventListeners);
    }
    for (IZtHotplugEventListener* l : listeners) l->Release(-1);
  }

  std::string DeviceName() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return deviceName;
  }

 protected:
  void SetDeviceName(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    deviceName = name;
  }
  /// Tells every listener, in list order, that `path` came or went. The walk is over a copy with a
  /// reference on each listener, so that listeners may add or remove listeners meanwhile.
  void TellListeners(bool plugged, const std::string& path) {
    std::vector<IZtHotplugEventListener*> listeners;
    {
      std::lock_guard<std::recursive_mutex> lock(m_mutex);
      listeners = TakeListeners();
    }
    Tell(listeners, plugged, path);
  }

  std::recursive_mutex m_mutex;
  std::string deviceName;
  HOTPLUG_STATUS status = DEVICE_UNPLUGGED;
  std::vector<IZtHotplugEventListener*> m_EventListeners;

 private:
  // Under m_mutex: the listeners, each with a reference for the caller.
  std::vector<IZtHotplugEventListener*> TakeListeners() {
    std::vector<IZtHotplugEventListener*> listeners = m_EventListeners;
    for (IZtHotplugEventListener* l : listeners) l->AddRef(1);
    return listeners;
  }
  static void Tell(const std::vector<IZtHotplugEventListener*>& listeners, bool plugged,
                   const std::string& path) {
    // The walk's references go back also when a listener throws.
    struct Held {
      const std::vector<IZtHotplugEventListener*>& listeners;
      ~Held() {
        for (IZtHotplugEventListener* l : listeners) l->Release(-1);
      }
    } held{listeners};
    for (IZtHotplugEventListener* l : listeners) {
      if (plugged)
        l->AddHotplugDevice(path.c_str());
      else
        l->RemoveHotplugDevice(path.c_str());
    }
  }
};

#endif
