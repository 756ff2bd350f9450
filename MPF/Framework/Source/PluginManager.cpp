// PluginManager.cpp: scanning the plug-ins directory, loading and unloading plug-ins, and dispatch.
#include "PluginManager.h"

#include "Framework.h"
#include "FrameworkInternal.h"
#include "MemoryManager.h"
#include "Plugin.h"
#include "RkCore/RkUuid.h"

#include <ace/Guard_T.h>

#include <dirent.h>

#include <cerrno>
#include <new>

namespace MPF {

namespace {

// Scans one directory for shared libraries, keeps a Plugin record for each one that loads, and
// answers creation and lookup requests by asking those records in load order. Initialize has to
// come before LoadPlugins, and Reset takes the manager back to the state where Initialize is
// accepted again. The record list and the merged object infos change together under m_listLock,
// which is recursive because LoadPlugins takes it again in UnloadPlugins and Register. Memory
// requests take no part in this: they pass straight to the framework's memory manager.
typedef ACE_Guard<ACE_Recursive_Thread_Mutex> Guard;

// GetPlugins and GetDevices drop their own reference on return, so the caller's hold on the
// collection is the one taken by QueryInterface.
ICollection<RK_BASE::IRkUnknown>* CollectionView(MPF_SDK::Collection<RK_BASE::IRkUnknown>* collection) {
  void* out = nullptr;
  collection->QueryInterface(ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
  return static_cast<ICollection<RK_BASE::IRkUnknown>*>(out);
}

}  // namespace

PluginManager::PluginManager() : BaseObject("MPF::PluginManager") {}

PluginManager::~PluginManager() {
  // Reset has deleted the records; anything left is torn down here.
  for (Plugin* plugin : m_plugins) delete plugin;
  m_plugins.clear();
}

void PluginManager::Initialize(Framework* framework, const std::string& pluginsDir) {
  Guard guard(m_listLock);
  if (m_initialized)
    MPF_FW_THROW(F_ALREADY_INITIALIZED, "Double initialization attempt: Plugin Manager already initialized.");
  // Created once and kept across Reset, which only empties it, so a later Initialize goes on with
  // the same collection.
  if (!m_objectInfos) {
    m_objectInfos.RawPtrAssign(MPF_FW_NEW_COLLECTION("Failed to allocate a new collection object."), 0);
  }
  m_framework = framework;
  m_path = pluginsDir;
  // Must precede back(), which is undefined on an empty string. m_initialized is still 0 here, so
  // Initialize can be called again after this failure.
  if (m_path.empty()) MPF_FW_THROW(F_INVALID_VALUE, "The plugin path has not been set internally.");
  if (m_path.back() != '/') m_path += '/';
  m_initialized = 1;
}

void PluginManager::LoadPlugins() {
  Guard guard(m_listLock);
  // Starting from an empty list keeps a second scan from registering the same libraries twice.
  UnloadPlugins();
  DIR* directory = opendir(m_path.c_str());
  if (!directory)
    MPF_FW_THROW(F_CANT_LIST_DIRECTORY, "Failed to list plugin directory \"%s\"", m_path.c_str());
  try {
    // The listing's own order, unsorted: it decides which plug-in answers first.
    while (const dirent* entry = readdir(directory)) {
      const std::string name = entry->d_name;
      // Only the text after the last dot counts: "a.so" is taken, while "a.so.1" ends in ".1" and
      // is skipped, as are "." and "..".
      const size_t dot = name.rfind('.');
      if (dot == std::string::npos || name.compare(dot, std::string::npos, ".so") != 0) continue;
      const std::string path = m_path + name;
      try {
        LoadFile(path.c_str());
      } catch (const RK_BASE::RkException& e) {
        // Errors raised by Plugin::Load end inside LoadFile, so what arrives here comes from the
        // probe, the allocation or Register. Anything but F_NOT_A_PLUGIN stops the scan; plug-ins
        // registered before it stay loaded.
        if (e.GetErrorId() != F_NOT_A_PLUGIN) throw;
      }
    }
  } catch (...) {
    closedir(directory);
    throw;
  }
  closedir(directory);
}

void PluginManager::LoadFile(const char* path) {
  if (!path) MPF_FW_THROW(F_NULL_POINTER, "The string containing the file name is NULL.");
  if (!Plugin::IsPlugin(path)) return;
  // The host pointer is the BaseObject side of this object; a plug-in gets from there to IFactory
  // or IMemoryAllocator through QueryInterface.
  Plugin* plugin = new (std::nothrow) Plugin(static_cast<MPF_SDK::BaseObject*>(this));
  if (!plugin) MPF_FW_THROW_NOMEM("Failed to allocate a new plugin object.");
  try {
    plugin->Load(path);
  } catch (const RK_BASE::RkException&) {
    // The record has reported the failure; the scan goes on with the next file.
    delete plugin;
    return;
  }
  try {
    // The list owns the record only once Register returns; until then a failure has to delete it
    // here.
    Register(plugin);
  } catch (...) {
    delete plugin;
    throw;
  }
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO, "[INFO] Loaded plugin: %s\n", path);
}

void PluginManager::Register(Plugin* plugin) {
  // Fetched before the list is touched, so a plug-in that fails to give its infos leaves nothing
  // to undo.
  RkAutoRef<ICollection<RK_BASE::IRkUnknown>> infos(plugin->GetMergedObjInfoCollection(), 0);
  Guard guard(m_listLock);
  try {
    m_plugins.push_back(plugin);
  } catch (const std::exception&) {
    MPF_FW_THROW(F_STL_EXCEPTION,
                 "An exception was thrown while trying to add a plugin to the internal list.");
  }
  try {
    m_objectInfos->Merge(infos.RawPtr());
  } catch (...) {
    // The caller deletes the record: it may not stay listed.
    m_plugins.pop_back();
    throw;
  }
}

void PluginManager::UnloadPlugins() {
  Guard guard(m_listLock);
  // The object infos are the plug-ins' code: they go before their libraries are closed.
  if (m_objectInfos) m_objectInfos->RemoveAll();
  for (Plugin* plugin : m_plugins) {
    try {
      delete plugin;
    } catch (...) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                          "[ERROR] An exception occurred while attempting to delete a Plugin object in "
                          "method _UnloadPlugins!\n");
    }
  }
  // The pointers are dangling by now; clearing them keeps the destructor or a later unload from
  // deleting them again.
  m_plugins.clear();
}

void PluginManager::Reset() {
  Guard guard(m_listLock);
  if (!m_initialized) return;
  // Unloading comes before m_framework is cleared, because a plug-in that frees memory through its
  // host while being torn down still needs it.
  UnloadPlugins();
  m_path.clear();
  m_initialized = 0;
  m_framework = nullptr;
}

int PluginManager::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_FW_THROW(F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  // Both interfaces are handed out without an AddRef, since this object keeps no count.
  if (id == IFactory::Uuid()) {
    *out = static_cast<IFactory*>(this);
    return 1;
  }
  if (id == IMemoryAllocator::Uuid()) {
    *out = static_cast<IMemoryAllocator*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID PluginManager::GetClassId() { return kClsIdPluginManager; }

ICollection<RK_BASE::IRkUnknown>* PluginManager::GetObjectInfo() {
  Guard guard(m_listLock);
  return m_objectInfos ? CollectionView(m_objectInfos.RawPtr()) : nullptr;
}

int PluginManager::CanCreateObject(const _RK_UUID& classId) {
  Guard guard(m_listLock);
  for (Plugin* plugin : m_plugins) {
    try {
      // Any answer other than 1 counts as a no, here and in the other lookups.
      if (plugin->CanCreateObject(classId) == 1) return 1;
    } catch (const RK_BASE::RkException&) {
      throw;
    } catch (const std::exception& e) {
      // Framework exceptions keep their own error id; other standard ones are turned into
      // F_STL_EXCEPTION with their text.
      MPF_FW_THROW(F_STL_EXCEPTION, "%s", e.what());
    }
  }
  return 0;
}

RK_BASE::IRkUnknown* PluginManager::CreateObject(const _RK_UUID& classId) {
  Guard guard(m_listLock);
  for (Plugin* plugin : m_plugins) {
    // The question has to come first, because Plugin::CreateObject falls back to the plug-in's own
    // factory without asking. If two plug-ins can create the class, the one loaded earlier gets
    // the call, and its result is final even when null.
    if (plugin->CanCreateObject(classId) == 1) return plugin->CreateObject(classId);
  }
  return nullptr;
}

void* PluginManager::Allocate(unsigned size, unsigned timeout, unsigned* blockSize) {
  // Needs m_framework, so it works only between Initialize and Reset. The local reference holds
  // the memory manager until the call is over; Free and GetBuffer follow the same pattern.
  RkAutoRef<MemoryManager> manager = m_framework->GetMemoryManager();
  return manager->Allocate(size, timeout, blockSize);
}

void PluginManager::Free(void* block, unsigned size) {
  RkAutoRef<MemoryManager> manager = m_framework->GetMemoryManager();
  manager->Free(block, size);
}

RkAutoRef<IBuffer> PluginManager::GetBuffer(unsigned size, unsigned timeout) {
  RkAutoRef<MemoryManager> manager = m_framework->GetMemoryManager();
  return manager->GetBuffer(size, timeout);
}

ICollection<RK_BASE::IRkUnknown>* PluginManager::GetPlugins(const _RK_UUID* classId) {
  Guard guard(m_listLock);
  if (!m_initialized) MPF_FW_THROW(F_NOT_INITIALIZED, "The Plugin Manager has not been initialized.");
  RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> plugins(
      MPF_FW_NEW_COLLECTION("Failed to allocate a new collection object."), 0);
  for (Plugin* plugin : m_plugins) {
    // A null classId lists all the plug-ins; otherwise only those that can create the class.
    if (classId && plugin->CanCreateObject(*classId) != 1) continue;
    RkAutoRef<IPlugin> item(plugin->GetIPlugin(), 0);
    plugins->Add(item.RawPtr());
  }
  return CollectionView(plugins.RawPtr());
}

ICollection<RK_BASE::IRkUnknown>* PluginManager::GetDevices(const _DEVICE_CLASS* deviceClass,
                                                            const _DEVICE_SUBCLASS* deviceSubclass) {
  Guard guard(m_listLock);
  if (!m_initialized) MPF_FW_THROW(F_NOT_INITIALIZED, "The Plugin Manager has not been initialized.");
  RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> devices(
      MPF_FW_NEW_COLLECTION("Failed to allocate a new collection object."), 0);
  for (Plugin* plugin : m_plugins) {
    // Each plug-in filters its own devices, and the merge keeps the groups in load order.
    RkAutoRef<ICollection<RK_BASE::IRkUnknown>> found(plugin->GetDevices(deviceClass, deviceSubclass), 0);
    devices->Merge(found.RawPtr());
  }
  return CollectionView(devices.RawPtr());
}

}  // namespace MPF
