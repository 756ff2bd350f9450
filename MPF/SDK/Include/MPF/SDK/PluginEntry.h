// PluginEntry.h: the body of the two exported entry points that every media plug-in library repeats.
//
// A plug-in's Register.cpp is these few lines:
//
//   MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* host, RK_BASE::RkException** error) {
//     return MPF_SDK::LoadPlugin(host, error, kPluginName, kModuleId, &MPF_SDK::NewPlugin<Plugin>);
//   }
//   MPF_PLUGIN_ENTRY void MPFUnloadPlugin() { MPF_SDK::UnloadPlugin(kPluginName); }
#ifndef MPF_SDK_PLUGINENTRY_H
#define MPF_SDK_PLUGINENTRY_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BasePlugin.h"
#include "MPF/SDK/IMemoryAllocator.h"
#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/RkAutoRef.h"
#include "RkFoundation/RkException.h"

#include <new>

/// The two entries are C functions the framework finds by name; everything else of a
/// plug-in stays hidden.
#define MPF_PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))

namespace MPF_SDK {

/// Creates a plug-in's Plugin object without throwing; null when memory is short.
typedef BasePlugin* (*PluginCreator)(RkAutoRef<MPF::IMemoryAllocator> allocator);

template <class PluginClass>
BasePlugin* NewPlugin(RkAutoRef<MPF::IMemoryAllocator> allocator) {
  return new (std::nothrow) PluginClass(allocator);
}

/// MPFLoadPlugin: queries `host` for MPF::IMemoryAllocator, creates the Plugin object with
/// it and returns its MPF::IPlugin, which holds the only reference. Nothing leaves as an
/// exception: an RkException comes back as its Clone() in *error (a host without the
/// allocator gives error id 0 and the query-failure text; a failed creation -20 with
/// `allocationFailure` as message and errno ENOMEM), any other exception as -43 "An
/// unknown exception was caught in the plugin load method"; the result is then null and
/// no Plugin object is left behind.
MEDIAFLOWSDK_EXPORT MPF::IPlugin* LoadPlugin(
    RK_BASE::IRkUnknown* host, RK_BASE::RkException** error, const char* pluginName, const char* moduleId,
    PluginCreator create, const char* allocationFailure = "Failed to allocate plugin object.");

/// MPFUnloadPlugin: logs the unloading.
MEDIAFLOWSDK_EXPORT void UnloadPlugin(const char* pluginName);

}  // namespace MPF_SDK

#endif
