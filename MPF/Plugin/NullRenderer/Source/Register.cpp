// Register.cpp: the null renderer plug-in: its identity, its one object row and the two entry points.
#include "NullRendererIds.h"
#include "RendererMediaObject.h"

#include "MediaPlugin/PluginPackage.h"

namespace VARNO_RENDERER_NULL_PLUGIN {

namespace {

const MEDIA_PLUGIN::PluginIdentity& Identity() {
  static const MEDIA_PLUGIN::PluginIdentity identity = {kPluginName, kModuleId, kClsIdNullRenderer, true,
                                                        true};
  return identity;
}

}  // namespace

class Plugin : public MEDIA_PLUGIN::SimplePlugin<Plugin> {
 public:
  using SimplePlugin::SimplePlugin;

  static const MEDIA_PLUGIN::PluginIdentity& Identity() { return VARNO_RENDERER_NULL_PLUGIN::Identity(); }
  // A function-local table: filled on first use, whatever the order in which the
  // library's files are initialised.
  static const OBJECT_INFORMATION& Row() {
    static const OBJECT_INFORMATION objectInformationTable[] = {
        {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_OUTPUT_TARGET, kClsIdRendererMediaObject},
         "VarnoRendererNull: RendererMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_OUTPUT_TARGET"}};
    return objectInformationTable[0];
  }
  static MPF_SDK::BaseMediaObject* NewObject(MPF::IFactory* factory,
                                             RkAutoRef<MPF::IMemoryAllocator> allocator) {
    return new (std::nothrow) RendererMediaObject(factory, std::move(allocator));
  }
};

}  // namespace VARNO_RENDERER_NULL_PLUGIN

MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* manager, RK_BASE::RkException** error) {
  return MEDIA_PLUGIN::LoadPlugin<VARNO_RENDERER_NULL_PLUGIN::Plugin>(VARNO_RENDERER_NULL_PLUGIN::Identity(),
                                                                      manager, error);
}

MPF_PLUGIN_ENTRY void MPFUnloadPlugin() {
  MEDIA_PLUGIN::UnloadPlugin(VARNO_RENDERER_NULL_PLUGIN::Identity());
}
