// Plugin.cpp: loading one media plug-in library, its devices, dispatch over them and teardown.
#include "Plugin.h"

#include "FrameworkInternal.h"
#include "MPF/SDK/Collection.h"
#include "RkCore/RkUuid.h"

#include <dlfcn.h>

#include <cerrno>
#include <new>

namespace MPF {

namespace {

// The plug-in's entry point. A null result means failure, and `error` may then hold an exception
// that the caller must release.
typedef IPlugin* (*LoadPluginFn)(RK_BASE::IRkUnknown* host, RK_BASE::RkException** error);
typedef void (*UnloadPluginFn)();

const char kLoadSymbol[] = "MPFLoadPlugin";
// Optional: Teardown skips the call when the library does not export it, whereas a library without
// the load symbol is refused.
const char kUnloadSymbol[] = "MPFUnloadPlugin";

// dlerror clears its message when read and returns null when there is none, so call this once per
// failure, before any other loader call. The empty string keeps null away from "%s".
const char* LoaderError() {
  const char* error = dlerror();
  return error ? error : "";
}

// The pointer returned carries a reference the caller must release, which is why callers wrap it
// with 0, meaning take over without counting again. A null object or an unsupported interface
// gives null.
template <class T>
T* Queried(RK_BASE::IRkUnknown* object) {
  void* out = nullptr;
  if (!object || !object->QueryInterface(T::Uuid(), &out)) return nullptr;
  return static_cast<T*>(out);
}

// The function a loader symbol names; POSIX guarantees the conversion.
template <class Fn>
Fn SymbolAs(void* library, const char* name) {
  // A missing symbol gives a null function pointer, which callers test before calling.
  void* symbol = dlsym(library, name);
  Fn fn;
  static_assert(sizeof fn == sizeof symbol, "a function pointer as wide as a data pointer");
  __builtin_memcpy(&fn, &symbol, sizeof fn);
  return fn;
}

}  // namespace

// ---- Device -----------------------------------------------------------------------

void Device::Initialize(IDevice* device) {
  // The 1 adds a reference, because BuildDevices keeps and later releases its own. The 0 used
  // below takes over a reference already counted.
  m_device.RawPtrAssign(device, 1);
  m_factory.RawPtrAssign(Queried<IFactory>(device), 0);
  if (!m_factory)
    MPF_FW_THROW(F_MISSING_INTERFACE, "The device object doesn't implement the IFactory interface.");
  // Kept here so that IsDeviceOfType can filter without calling into the device.
  m_type = device->GetType();
  m_objectInfos.RawPtrAssign(m_factory->GetObjectInfo(), 0);
}

// The copy takes its own reference and Detach passes it to the caller, so m_device keeps its hold.
IDevice* Device::GetIDevice() {
  RkAutoRef<IDevice> device(m_device);
  return device.Detach();
}

// A null filter matches anything. With a null class only the subclass decides; with both null the
// answer is 1; a class that differs gives 0 before the subclass is looked at.
int Device::IsDeviceOfType(const _DEVICE_CLASS* deviceClass, const _DEVICE_SUBCLASS* deviceSubclass) const {
  if (deviceClass && *deviceClass != m_type.Class) return 0;
  if (!deviceSubclass) return 1;
  return *deviceSubclass == m_type.Subclass ? 1 : 0;
}

// ---- Plugin -----------------------------------------------------------------------

Plugin::Plugin(RK_BASE::IRkUnknown* host) : m_host(host) {
  if (m_host) m_host->AddRef();
}

Plugin::~Plugin() {
  // Must come before the host is released, since the plug-in was given the host and may still use
  // it while unloading.
  Teardown();
  if (m_host) m_host->Release();
}

int Plugin::IsPlugin(const char* path) {
  void* library = dlopen(path, RTLD_LAZY | RTLD_GLOBAL);
  if (!library) {
    // Opened again only for the loader's own words on why it failed.
    void* again = dlopen(path, RTLD_NOW);
    if (again) {
      dlclose(again);
      return 0;
    }
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_WARNING,
                        "[WARNING] Failed to load library: File: \"%s\", Error: \"%s\".\n", path,
                        LoaderError());
    return 0;
  }
  // Looks the symbol up without calling it. Only whether it exists is kept, as the address means
  // nothing after dlclose.
  const bool found = dlsym(library, kLoadSymbol) != nullptr;
  // dlclose stands on the left so that it runs whether or not the symbol was found. A failed close
  // is logged and does not change the answer.
  if (dlclose(library) != 0 && found) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_WARNING, "[WARNING] An error occurred unloading a dll: \"%s\"\n",
                        LoaderError());
  }
  return found ? 1 : 0;
}

void Plugin::Load(const char* path) {
  // Whatever was loaded before goes first, so it is lost even when the new path is then refused.
  Teardown();
  if (!IsPlugin(path)) MPF_FW_THROW(F_NOT_A_PLUGIN, "File \"%s\" is not a plugin.", path);
  try {
    // IsPlugin closed its own handle, so the library is opened again. This handle is kept until
    // Teardown.
    m_library = dlopen(path, RTLD_LAZY | RTLD_GLOBAL);
    if (!m_library) MPF_FW_THROW(F_DLL_LOAD_FAILURE, "Failed to load DLL \"%s\".", path);

    auto load = SymbolAs<LoadPluginFn>(m_library, kLoadSymbol);
    if (!load) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                          "[ERROR] Failed to load the required symbol \"%s\". Error string: \"%s\"\n",
                          kLoadSymbol, LoaderError());
      MPF_FW_THROW(F_DLL_LOAD_FAILURE, "Failed to load DLL \"%s\".", path);
    }
    // Counted for the plug-in before it runs, and taken back below if it returns null.
    m_host->AddRef();
    RK_BASE::RkException* error = nullptr;
    IPlugin* plugin = load(m_host, &error);
    if (!plugin) {
      m_host->Release();
      // Not logged here: the plug-in has reported its own failure.
      RK_BASE::RkException e(Internal::kModuleId, F_PLUGIN_INIT_ERROR, "%s", "");
      e.SetThrowPoint(__LINE__, __FILE__);
      if (error) {
        // Chained before the release, since the error may not outlive it.
        e.Chain(*error);
        error->Release();
      }
      throw e;  // NOLINT(cert-err60-cpp): the media side's one exception type
    }
    // Must be set before BuildDevices, which reads the device list through m_plugin.
    m_plugin.RawPtrAssign(plugin, 0);
    BuildDevices();
  } catch (const RK_BASE::RkException& e) {
    // Undoes whatever was reached, including the open library, so a failed load leaves no
    // half-built plug-in behind.
    Teardown();
    throw e;  // NOLINT(cert-err60-cpp): a copy, as every raise of the framework
  }
}

void Plugin::BuildDevices() {
  try {
    RkAutoRef<ICollection<RK_BASE::IRkUnknown>> devices(m_plugin->GetDevices(), 0);
    // No list at all is accepted and leaves the plug-in without devices.
    if (!devices) return;
    const int count = devices->Count();
    for (int i = 0; i < count; ++i) {
      RkAutoRef<RK_BASE::IRkUnknown> item(devices->Item(static_cast<unsigned>(i)), 0);
      RkAutoRef<IDevice> device(Queried<IDevice>(item.RawPtr()), 0);
      // Every device in the system answers IDevice; anything else is left out.
      if (!device) continue;
      Device* record = new (std::nothrow) Device();
      if (!record) MPF_FW_THROW_NOMEM("Failed to allocate a new Device object.");
      // Until push_back succeeds the record is not in m_devices, where Teardown would find it, so
      // each failure on the way must delete it here.
      try {
        record->Initialize(device.RawPtr());
      } catch (...) {
        delete record;
        throw;
      }
      try {
        m_devices.push_back(record);
      } catch (const std::exception&) {
        delete record;
        // Turned into the framework's exception because Load catches only that type; a bare
        // std::bad_alloc would pass it by without the Teardown.
        MPF_FW_THROW(F_STL_EXCEPTION, "An exception was thrown while adding a device to the list.");
      }
    }
  } catch (const RK_BASE::RkException& e) {
    // A plug-in without a device list says so with -1.
    if (e.GetErrorId() != F_NOT_IMPLEMENTED) throw;
  }
}

// The order matters: the devices and the plug-in object run code inside the library, so they are
// released first, then the unload function is called, and dlclose comes last. Closing earlier
// would leave those releases calling code that may no longer be mapped.
void Plugin::Teardown() {
  for (Device* device : m_devices) {
    try {
      delete device;
    } catch (...) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                          "[ERROR] An exception occurred while attempting to delete a Device object in "
                          "method _FreeDevices!\n");
    }
  }
  m_devices.clear();
  m_plugin.RawPtrRelease();
  if (m_library) {
    if (auto unload = SymbolAs<UnloadPluginFn>(m_library, kUnloadSymbol)) {
      try {
        unload();
      } catch (...) {
        // The library goes regardless.
      }
    }
    if (dlclose(m_library) != 0) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_WARNING,
                          "[WARNING] An error occurred unloading a plugin: \"%s\"\n", LoaderError());
    }
    // Keeps a later Teardown from closing the handle twice, as when the destructor follows a
    // failed Load.
    m_library = nullptr;
  }
}

IPlugin* Plugin::GetIPlugin() {
  RkAutoRef<IPlugin> plugin(m_plugin);
  return plugin.Detach();
}

// Empty when the plug-in object has no factory. That is allowed here, while a device without one
// is refused in Initialize.
RkAutoRef<IFactory> Plugin::PluginFactory() {
  return RkAutoRef<IFactory>(Queried<IFactory>(m_plugin.RawPtr()), 0);
}

ICollection<RK_BASE::IRkUnknown>* Plugin::GetMergedObjInfoCollection() {
  RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> merged(
      MPF_FW_NEW_COLLECTION("Failed to allocate a collection object."), 0);
  if (RkAutoRef<IFactory> factory = PluginFactory()) {
    RkAutoRef<ICollection<RK_BASE::IRkUnknown>> infos(factory->GetObjectInfo(), 0);
    merged->Merge(infos.RawPtr());
  }
  for (Device* device : m_devices) {
    RkAutoRef<ICollection<RK_BASE::IRkUnknown>> infos(device->Factory()->GetObjectInfo(), 0);
    merged->Merge(infos.RawPtr());
  }
  void* out = nullptr;
  // The query adds the caller's reference, so the collection survives when `merged` drops its own
  // on return.
  merged->QueryInterface(ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
  return static_cast<ICollection<RK_BASE::IRkUnknown>*>(out);
}

// Only an answer of exactly 1 from a device counts. The plug-in's own factory is asked last and
// its answer is passed on unchanged.
int Plugin::CanCreateObject(const _RK_UUID& classId) {
  for (Device* device : m_devices) {
    if (device->Factory()->CanCreateObject(classId) == 1) return 1;
  }
  RkAutoRef<IFactory> factory = PluginFactory();
  return factory ? factory->CanCreateObject(classId) : 0;
}

// Asks in the same order as CanCreateObject, and the two must stay in step. If two devices can
// create the class, the one listed first does. Null comes back when no device can and the plug-in
// has no factory.
RK_BASE::IRkUnknown* Plugin::CreateObject(const _RK_UUID& classId) {
  for (Device* device : m_devices) {
    if (device->Factory()->CanCreateObject(classId) == 1) return device->Factory()->CreateObject(classId);
  }
  RkAutoRef<IFactory> factory = PluginFactory();
  return factory ? factory->CreateObject(classId) : nullptr;
}

// Two null filters list every device. When none match, the result is an empty collection and not
// null.
ICollection<RK_BASE::IRkUnknown>* Plugin::GetDevices(const _DEVICE_CLASS* deviceClass,
                                                     const _DEVICE_SUBCLASS* deviceSubclass) {
  RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> devices(
      MPF_FW_NEW_COLLECTION("Failed to allocate a collection object."), 0);
  for (Device* device : m_devices) {
    if (!device->IsDeviceOfType(deviceClass, deviceSubclass)) continue;
    // GetIDevice returns a counted pointer; the 0 takes it over, so it is released at the end of
    // each turn.
    RkAutoRef<IDevice> item(device->GetIDevice(), 0);
    devices->Add(item.RawPtr());
  }
  void* out = nullptr;
  devices->QueryInterface(ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
  return static_cast<ICollection<RK_BASE::IRkUnknown>*>(out);
}

}  // namespace MPF
