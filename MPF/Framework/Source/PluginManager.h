// PluginManager.h: the loaded media plug-ins of the plug-ins directory, answered for together, and the host
// object every plug-in receives.
#ifndef MPF_FRAMEWORK_SOURCE_PLUGINMANAGER_H
#define MPF_FRAMEWORK_SOURCE_PLUGINMANAGER_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IMemoryAllocator.h"
#include "MPF/SDK/ObjectTypes.h"
#include "MPF/SDK/RkAutoRef.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <string>
#include <vector>

namespace MPF {

class Framework;
class Plugin;

inline constexpr _RK_UUID kClsIdPluginManager = MPF_SDK::MakeUuid("778CFFB3-1702-44B3-8383-9630462FE0D0");

/// Keeps the plug-ins in load order. Not counted (AddRef and Release answer 1) although
/// plug-ins hold it as their host; the framework deletes it after Reset. Its allocator
/// calls go to the framework's memory manager without a lock of the manager: plug-ins
/// run only between LoadPlugins and Reset, where that is valid.
class PluginManager : public MPF_SDK::BaseObject, public IFactory, public IMemoryAllocator {
 public:
  PluginManager();
  ~PluginManager() override;

  /// A second call raises -32, an empty directory -22; "/" is appended when missing.
  void Initialize(Framework* framework, const std::string& pluginsDir);
  /// Unloads everything, then loads every plug-in of the directory in listing order. A
  /// directory that cannot be opened raises -14.
  void LoadPlugins();
  void Reset();

  int AddRef() override { return 1; }
  int Release() override { return 1; }
  /// A null `out` raises -2 "Null pointer passed to QueryInterface".
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  /// The live collection of every loaded plug-in's object infos (not a copy); its slots
  /// are empty after Reset.
  ICollection<RK_BASE::IRkUnknown>* GetObjectInfo() override;
  /// Null when no plug-in can.
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override;
  int CanCreateObject(const _RK_UUID& classId) override;

  void* Allocate(unsigned size, unsigned timeout, unsigned* blockSize) override;
  void Free(void* block, unsigned size) override;
  RkAutoRef<IBuffer> GetBuffer(unsigned size, unsigned timeout) override;

  /// -19 before Initialize.
  ICollection<RK_BASE::IRkUnknown>* GetPlugins(const _RK_UUID* classId);
  ICollection<RK_BASE::IRkUnknown>* GetDevices(const _DEVICE_CLASS* deviceClass,
                                               const _DEVICE_SUBCLASS* deviceSubclass);

 private:
  void LoadFile(const char* path);
  void Register(Plugin* plugin);
  void UnloadPlugins();

  int m_initialized = 0;
  Framework* m_framework = nullptr;
  std::string m_path;
  RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> m_objectInfos;
  std::vector<Plugin*> m_plugins;
  ACE_Recursive_Thread_Mutex m_listLock;
};

}  // namespace MPF

#endif
