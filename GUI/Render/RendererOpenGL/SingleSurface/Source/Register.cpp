// Register.cpp: the OpenGL renderer plug-in: its identity, its one device and the two entry points.
#include "GlRendererIds.h"
#include "RendererDevice.h"

#include "MediaPlugin/PluginPackage.h"

namespace VARNO_RENDERER_OPENGL_PLUGIN {

namespace {

// The function-local static is built at the first call, so no caller depends on the initialisation
// order of other statics, and loading, unloading and the plug-in class all refer to one object.
const MEDIA_PLUGIN::PluginIdentity& Identity() {
  static const MEDIA_PLUGIN::PluginIdentity identity = {kPluginName, kModuleId, classIdPlugin, false, false};
  return identity;
}

}  // namespace

class Plugin : public MEDIA_PLUGIN::DevicePlugin<Plugin> {
 public:
  using DevicePlugin::DevicePlugin;

  // The namespace must be spelled out: inside the class the bare name finds this very member,
  // which would then call itself without end.
  static const MEDIA_PLUGIN::PluginIdentity& Identity() { return VARNO_RENDERER_OPENGL_PLUGIN::Identity(); }
  static MPF_SDK::BaseDevice* NewDevice(MPF::IPlugin* plugin, unsigned int instanceId,
                                        const std::string& moduleId,
                                        RkAutoRef<MPF::IMemoryAllocator> allocator) {
    // A failed allocation gives a null device instead of std::bad_alloc, though an exception from
    // the constructor itself still passes through.
    return new (std::nothrow)
        VARNO_RENDERER_OPENGL_DEVICE::RendererDevice(plugin, instanceId, moduleId, std::move(allocator));
  }
};

}  // namespace VARNO_RENDERER_OPENGL_PLUGIN

MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* manager, RK_BASE::RkException** error) {
  return MEDIA_PLUGIN::LoadPlugin<VARNO_RENDERER_OPENGL_PLUGIN::Plugin>(
      VARNO_RENDERER_OPENGL_PLUGIN::Identity(), manager, error);
}

MPF_PLUGIN_ENTRY void MPFUnloadPlugin() {
  MEDIA_PLUGIN::UnloadPlugin(VARNO_RENDERER_OPENGL_PLUGIN::Identity());
}
