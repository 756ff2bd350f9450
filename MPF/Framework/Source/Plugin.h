// Plugin.h: the plug-in manager's records of one loaded media plug-in library and of its devices.
#ifndef MPF_FRAMEWORK_SOURCE_PLUGIN_H
#define MPF_FRAMEWORK_SOURCE_PLUGIN_H

#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IDevice.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/ObjectTypes.h"
#include "MPF/SDK/RkAutoRef.h"

#include <string>
#include <vector>

namespace MPF {

/// One device of a plug-in: its interface, its factory, what it creates and its type.
class Device {
 public:
  Device() = default;
  ~Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  /// A device without IFactory raises -33.
  void Initialize(IDevice* device);
  /// With a reference for the caller.
  IDevice* GetIDevice();
  IFactory* Factory() const { return m_factory.RawPtr(); }
  /// Null filters match anything.
  int IsDeviceOfType(const _DEVICE_CLASS* deviceClass, const _DEVICE_SUBCLASS* deviceSubclass) const;

 private:
  RkAutoRef<IDevice> m_device;
  RkAutoRef<IFactory> m_factory;
  RkAutoRef<ICollection<RK_BASE::IRkUnknown>> m_objectInfos;
  _DEVICE_TYPE m_type{};
};

/// One media plug-in library: opened with lazy binding and global symbols, entered
/// through MPFLoadPlugin, torn down in the order devices, plug-in object,
/// MPFUnloadPlugin, library. Guarded by the plug-in manager's lock.
class Plugin {
 public:
  /// Holds `host` (the plug-in manager) with a reference.
  explicit Plugin(RK_BASE::IRkUnknown* host);
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  /// Whether `path` can be opened as a library that exports MPFLoadPlugin; a library
  /// that cannot be opened is logged at WARNING.
  static int IsPlugin(const char* path);
  /// Loads the plug-in and its devices; failures are raised (after tearing down).
  void Load(const char* path);

  IPlugin* GetIPlugin();
  /// A new collection of the object infos of the plug-in, then of each device.
  ICollection<RK_BASE::IRkUnknown>* GetMergedObjInfoCollection();
  /// Asks the devices in order, then the plug-in.
  int CanCreateObject(const _RK_UUID& classId);
  /// The first device that can creates it; else the plug-in's own factory, unasked.
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId);
  ICollection<RK_BASE::IRkUnknown>* GetDevices(const _DEVICE_CLASS* deviceClass,
                                               const _DEVICE_SUBCLASS* deviceSubclass);

 private:
  void Teardown();
  void BuildDevices();
  RkAutoRef<IFactory> PluginFactory();

  RK_BASE::IRkUnknown* m_host;
  void* m_library = nullptr;
  RkAutoRef<IPlugin> m_plugin;
  std::vector<Device*> m_devices;
};

}  // namespace MPF

#endif
