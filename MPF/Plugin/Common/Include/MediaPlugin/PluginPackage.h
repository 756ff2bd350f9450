// PluginPackage.h: the two entry points and the two Plugin shapes that the console's media plug-ins share.
//
// A plug-in library names itself once and picks its shape:
//
//   const MEDIA_PLUGIN::PluginIdentity& Identity();       // name, module id, uuid, logging switches
//   class Plugin : public MEDIA_PLUGIN::SimplePlugin<Plugin> { ... Row(), NewObject() ... };
//
//   MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* manager, RK_BASE::RkException** error)
//   {
//     return MEDIA_PLUGIN::LoadPlugin<Plugin>(Identity(), manager, error);
//   }
//   MPF_PLUGIN_ENTRY void MPFUnloadPlugin() { MEDIA_PLUGIN::UnloadPlugin(Identity()); }
//
// Media objects do not keep their plug-in loaded: a host releases every object it
// created before it unloads the plug-in that made it.
#ifndef MEDIAPLUGIN_PLUGINPACKAGE_H
#define MEDIAPLUGIN_PLUGINPACKAGE_H

#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/BaseDevice.h"
#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/BasePlugin.h"
#include "MPF/SDK/IDevice.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IMemoryAllocator.h"
#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/ObjectTypes.h"
#include "MPF/SDK/PluginEntry.h"
#include "MPF/SDK/RkAutoRef.h"
#include "MPF/SDK/RkThrow.h"
#include "RkFoundation/RkException.h"
#include "RkFoundation/RkModuleId.h"

#include <ace/Guard_T.h>
#include <ace/Recursive_Thread_Mutex.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace MEDIA_PLUGIN {

/// Who a plug-in library is, and what it writes to the SDK log.
struct PluginIdentity {
  const char* name;      ///< kPluginName: the plug-in base's name and the log lines'
  const char* moduleId;  ///< kModuleId: carried by every exception the plug-in raises
  _RK_UUID uuid;         ///< the plug-in uuid, GetUuid()
  bool logLifecycle;     ///< "LOADING" and "UNLOADING" lines
  bool logLoadErrors;    ///< the exception line before MPFLoadPlugin raises its own failure
};

/// Raises errorId with the module id, no message and the throw point; writes the
/// exception line to the SDK log first when asked.
[[noreturn]] inline void Raise(const char* moduleId, int errorId, bool log, const char* file, int line) {
  RK_BASE::RkException e(moduleId, errorId, nullptr);
  e.SetThrowPoint(line, file);
  if (log) MPF_SDK::LogException(e);
  throw e;  // NOLINT(cert-err60-cpp): the media side's one exception type; its copy fails only without memory
}

#define MEDIA_PLUGIN_RAISE(moduleId, errorId, log) \
  ::MEDIA_PLUGIN::Raise(moduleId, errorId, log, __FILE__, __LINE__)

/// The body of MPFLoadPlugin: a new, independent PluginClass object built with the
/// manager's memory allocator, handed back as its MPF::IPlugin, which then holds the
/// object's only reference. Nothing leaves as an exception: an RkException comes back
/// as its clone in *error (which the caller takes over), anything else as -43; the
/// result is then null.
template <class PluginClass>
MPF::IPlugin* LoadPlugin(const PluginIdentity& identity, RK_BASE::IRkUnknown* manager,
                         RK_BASE::RkException** error) {
  try {
    if (identity.logLifecycle)
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO, "[INFO] %s: LOADING.\n", identity.name);
    RkAutoRef<MPF::IMemoryAllocator> allocator;
    allocator.Query(manager);
    RkAutoRef<PluginClass> plugin(new (std::nothrow) PluginClass(allocator), 0);
    if (!plugin) {
      errno = ENOMEM;
      MEDIA_PLUGIN_RAISE(identity.moduleId, MPF::F_MEM_ALLOCATION, identity.logLoadErrors);
    }
    void* out = nullptr;
    if (!plugin->QueryInterface(MPF::IPlugin::Uuid(), &out)) RK_BASE::IRkUnknown::ThrowMissingInterface();
    return static_cast<MPF::IPlugin*>(out);
  } catch (const RK_BASE::RkException& e) {
    if (error != nullptr) *error = e.Clone();
  } catch (...) {
    RK_BASE::RkException e(identity.moduleId, MPF::F_UNKNOWN_EXCEPTION,
                           "An unknown exception was caught in the plugin load method");
    e.SetThrowPoint(__LINE__, __FILE__);
    if (error != nullptr) *error = e.Clone();
  }
  return nullptr;
}

/// The body of MPFUnloadPlugin.
inline void UnloadPlugin(const PluginIdentity& identity) {
  if (identity.logLifecycle)
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO, "[INFO] %s: UNLOADING.\n", identity.name);
}

/// A plug-in that creates its one media object itself. Derived must provide
///   static const PluginIdentity& Identity();
///   static const OBJECT_INFORMATION& Row();   // the one object-information row
///   static MPF_SDK::BaseMediaObject* NewObject(MPF::IFactory*, RkAutoRef<MPF::IMemoryAllocator>);
/// (NewObject returns null when memory is short.) Every raise is logged first.
template <class Derived>
class SimplePlugin : public MPF_SDK::BasePlugin {
 public:
  explicit SimplePlugin(RkAutoRef<MPF::IMemoryAllocator> allocator)
      : BasePlugin(Derived::Identity().name, Derived::Identity().uuid, std::move(allocator)) {}

  int GetObjectInfoCount() override { return 1; }

  /// Row 0 as a new object-information object; any other index raises -47.
  MPF::IObjectInfo* GetObjectInfoByIndex(int index) override {
    if (index != 0) MEDIA_PLUGIN_RAISE(Derived::Identity().moduleId, MPF::F_INVALID_ARGUMENT, true);
    const OBJECT_INFORMATION& row = Derived::Row();
    return MPF_SDK::ObjectInfoUtils::New(row.type, row.name);
  }

  int GetDeviceCount() override { return 0; }

  RK_BASE::IRkUnknown* GetDeviceByIndex(int) override {
    MEDIA_PLUGIN_RAISE(Derived::Identity().moduleId, MPF::F_NOT_IMPLEMENTED, true);
  }

  /// The new media object with its only reference, or null for any class id but the
  /// row's. Creations are serialised by the plug-in's lock.
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override {
    ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_createLock);
    const OBJECT_INFORMATION& row = Derived::Row();
    if (std::memcmp(&classId, &row.type.ClassId, sizeof(_RK_UUID)) != 0) return nullptr;

    RK_BASE::RkException* error = nullptr;
    RkAutoRef<MPF::IFramework> framework(GetFramework(nullptr, &error), 0);
    if (!framework) {
      // The framework's own exception, passed on as ours to raise.
      RK_BASE::RkException failure(
          error != nullptr
              ? *error
              : RK_BASE::RkException(Derived::Identity().moduleId, MPF::F_UNKNOWN_EXCEPTION, nullptr));
      if (error != nullptr) error->Release();
      throw failure;  // NOLINT(cert-err60-cpp): the media side's one exception type
    }
    RkAutoRef<MPF::IFactory> factory;
    factory.Query(framework.RawPtr());
    RkAutoRef<MPF_SDK::BaseMediaObject> object(Derived::NewObject(factory.RawPtr(), GetMemoryAllocator()), 0);
    if (!object) {
      errno = ENOMEM;
      MEDIA_PLUGIN_RAISE(Derived::Identity().moduleId, MPF::F_MEM_ALLOCATION, true);
    }
    RkAutoRef<MPF::IObjectInfo> info(MPF_SDK::ObjectInfoUtils::New(row.type, row.name), 0);
    object->Initialize(info.RawPtr());
    return object->GetIRkUnknown();
  }

 private:
  ACE_Recursive_Thread_Mutex m_createLock;
};

/// A plug-in that owns one device, which publishes and creates the media objects; the
/// plug-in itself describes and creates nothing. Derived must provide
///   static const PluginIdentity& Identity();
///   static MPF_SDK::BaseDevice* NewDevice(MPF::IPlugin*, unsigned int instanceId, const std::string&
///   moduleId,
///                                         RkAutoRef<MPF::IMemoryAllocator>);
/// (NewDevice returns null when memory is short.) Its raises are not logged.
template <class Derived>
class DevicePlugin : public MPF_SDK::BasePlugin {
 public:
  explicit DevicePlugin(RkAutoRef<MPF::IMemoryAllocator> allocator)
      : BasePlugin(Derived::Identity().name, Derived::Identity().uuid, std::move(allocator)) {}

  int GetObjectInfoCount() override { return 0; }

  MPF::IObjectInfo* GetObjectInfoByIndex(int) override {
    MEDIA_PLUGIN_RAISE(Derived::Identity().moduleId, MPF::F_NOT_IMPLEMENTED, false);
  }

  int GetDeviceCount() override { return 1; }

  /// The plug-in's device, made on the first call whatever the index.
  RK_BASE::IRkUnknown* GetDeviceByIndex(int) override {
    if (!m_device) {
      m_device.RawPtrAssign(
          Derived::NewDevice(static_cast<MPF::IPlugin*>(this), 0, std::string(Derived::Identity().moduleId),
                             GetMemoryAllocator()),
          0);
    }
    void* out = nullptr;
    if (!m_device || !m_device->QueryInterface(MPF::IDevice::Uuid(), &out)) {
      MEDIA_PLUGIN_RAISE(Derived::Identity().moduleId, MPF::F_NOT_IMPLEMENTED, false);
    }
    return static_cast<MPF::IDevice*>(out);
  }

  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID&) override {
    MEDIA_PLUGIN_RAISE(Derived::Identity().moduleId, MPF::F_UNKNOWN_CLASS_ID, false);
  }

 private:
  RkAutoRef<MPF_SDK::BaseDevice> m_device;
};

}  // namespace MEDIA_PLUGIN

#endif
