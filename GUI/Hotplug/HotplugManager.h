// HotplugManager.h: the hotplug manager "HotplugManager": a watcher thread follows the console's
// device directory and tells every registered hotplug device to look at its node again.
#ifndef ZT_HOTPLUG_HOTPLUGMANAGER_H
#define ZT_HOTPLUG_HOTPLUGMANAGER_H

#include "System/ConsolePlugins.h"
#include "System/ZtPlugin.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

/// The manager as the hotplug devices reach it through the factory's pointer: the three operations
/// follow those of IZtPlugin in this order, which is part of the interface between libraries.
class HotplugManager : public IZtPlugin {
 public:
  /// Takes one reference per registration; a device registered twice is checked twice.
  virtual void RegisterDevice(ZtHotplugDevice* device) = 0;
  /// Gives back the reference of the first entry of `device`; further entries stay.
  virtual void UnregisterDevice(ZtHotplugDevice* device) = 0;
  /// The watched directory; the devices' node paths start with it.
  virtual const char* GetDeviceRoot() = 0;
};

class ZtHotplugManager : public ZtProcessWidePlugin<ZtHotplugManager, HotplugManager> {
 public:
  ZtHotplugManager();
  ~ZtHotplugManager() override;
  ZtHotplugManager(const ZtHotplugManager&) = delete;
  ZtHotplugManager& operator=(const ZtHotplugManager&) = delete;

  QString GetPluginName() override { return QStringLiteral("HotplugManager"); }
  QString GetPluginType() override { return QStringLiteral("hotplug__interface"); }
  QString GetPluginSubType() override { return QStringLiteral("hotplug__interface"); }
  void InitPlugin() override;

  void RegisterDevice(ZtHotplugDevice* device) override;
  void UnregisterDevice(ZtHotplugDevice* device) override;
  const char* GetDeviceRoot() override { return m_deviceRoot.c_str(); }

  /// Starts the watcher thread; false when it cannot be created.
  bool Initialize();
  /// A copy of the registered devices, in registration order.
  std::vector<ZtHotplugDevice*> GetDevices();
  /// Tells every registered device to check, in registration order.
  void Check();
  static bool CheckDevice(const std::string& path);
  /// Whether `path` still names the directory open as `fd`.
  static bool IsOpenDirectory(int fd, const std::string& path);
  /// Releases every entry once and forgets them all.
  void Cleanup();

 private:
  static void* Run(void* self);
  void Watch();
  static void HotplugHandler(int signal, siginfo_t* info, void* context);

  std::recursive_mutex m_devicesMutex;
  std::vector<ZtHotplugDevice*> m_Devices;
  std::atomic<int> m_DeviceHandle{-1};
  std::string m_deviceRoot;
  std::atomic<bool> m_running{false};
  bool m_threadStarted = false;
  pthread_t m_Thread{};

  // Set by the signal handler, which may touch nothing else.
  static std::atomic<bool> s_hotplugsignal;
  static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
};

#endif
