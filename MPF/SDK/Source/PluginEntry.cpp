// PluginEntry.cpp: the body of every media plug-in's MPFLoadPlugin and MPFUnloadPlugin.
#include "MPF/SDK/PluginEntry.h"

#include "MPF/SDK/Log.h"
#include "MPF/SDK/RkThrow.h"

#include <cerrno>

namespace MPF_SDK {

using RK_BASE::RkException;

MPF::IPlugin* LoadPlugin(RK_BASE::IRkUnknown* host, RkException** error, const char* pluginName,
                         const char* moduleId, PluginCreator create, const char* allocationFailure) {
  // The framework gets failures back through the slot: no exception may cross a C entry.
  try {
    Log::Write(LOGLEVEL_INFO, "[INFO] %s: LOADING.\n", pluginName);
    RkAutoRef<MPF::IMemoryAllocator> allocator;
    allocator.Query(host);
    RkAutoRef<BasePlugin> plugin(create ? create(allocator) : nullptr, 0);
    if (!plugin) {
      errno = ENOMEM;
      MPF_THROW_MSG(moduleId, MPF::F_MEM_ALLOCATION, "%s", allocationFailure ? allocationFailure : "");
    }
    void* out = nullptr;
    if (!plugin->QueryInterface(MPF::IPlugin::Uuid(), &out)) RK_BASE::IRkUnknown::ThrowMissingInterface();
    return static_cast<MPF::IPlugin*>(out);
  } catch (const RkException& e) {
    if (error) *error = e.Clone();
  } catch (...) {
    RkException e(moduleId, MPF::F_UNKNOWN_EXCEPTION,
                  "An unknown exception was caught in the plugin load method");
    e.SetThrowPoint(__LINE__, __FILE__);
    LogException(e);
    if (error) *error = e.Clone();
  }
  return nullptr;
}

void UnloadPlugin(const char* pluginName) {
  Log::Write(LOGLEVEL_INFO, "[INFO] %s: UNLOADING.\n", pluginName);
}

}  // namespace MPF_SDK
