// Register.cpp: the audio sink plug-in: its identity, its one device and the two entry points.
#include "AudioDevice.h"
#include "SinkDspIds.h"

#include "MediaPlugin/PluginPackage.h"

namespace VARNO_SINK_DSP {

namespace {

// Hands the plug-in's identity and a way to create its AudioDevice to the shared MEDIA_PLUGIN
// templates, which do the loading and unloading. Both entry points and the Plugin class read the
// same function-local static, so they work on one identity.
const MEDIA_PLUGIN::PluginIdentity& Identity() {
  static const MEDIA_PLUGIN::PluginIdentity identity = {kPluginName, kModuleId, kClsIdSinkDSP, true, true};
  return identity;
}

}  // namespace

class Plugin : public MEDIA_PLUGIN::DevicePlugin<Plugin> {
 public:
  using DevicePlugin::DevicePlugin;

  static const MEDIA_PLUGIN::PluginIdentity& Identity() { return VARNO_SINK_DSP::Identity(); }
  static MPF_SDK::BaseDevice* NewDevice(MPF::IPlugin* plugin, unsigned int instanceId,
                                        const std::string& moduleId,
                                        RkAutoRef<MPF::IMemoryAllocator> allocator) {
    // A failed allocation gives null here instead of std::bad_alloc; an exception from the
    // AudioDevice constructor itself would still pass through.
    return new (std::nothrow) AudioDevice(plugin, instanceId, moduleId, std::move(allocator));
  }
};

}  // namespace VARNO_SINK_DSP

MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* manager, RK_BASE::RkException** error) {
  return MEDIA_PLUGIN::LoadPlugin<VARNO_SINK_DSP::Plugin>(VARNO_SINK_DSP::Identity(), manager, error);
}

MPF_PLUGIN_ENTRY void MPFUnloadPlugin() { MEDIA_PLUGIN::UnloadPlugin(VARNO_SINK_DSP::Identity()); }
