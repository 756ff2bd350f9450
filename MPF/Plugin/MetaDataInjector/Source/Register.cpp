// Register.cpp: the metadata injector plug-in: its identity, its one object row and the two entry points.
#include "MetaDataInjectorIds.h"
#include "MetaDataInjectorMediaObject.h"

#include "MediaPlugin/PluginPackage.h"

namespace VARNO_META_DATA_INJECTOR_PLUGIN {

namespace {

const MEDIA_PLUGIN::PluginIdentity& Identity() {
  static const MEDIA_PLUGIN::PluginIdentity identity = {kPluginName, kModuleId, kClsIdMetaDataInjector, true,
                                                        true};
  return identity;
}

}  // namespace

class Plugin : public MEDIA_PLUGIN::SimplePlugin<Plugin> {
 public:
  using SimplePlugin::SimplePlugin;

  static const MEDIA_PLUGIN::PluginIdentity& Identity() {
    return VARNO_META_DATA_INJECTOR_PLUGIN::Identity();
  }
  static const OBJECT_INFORMATION& Row() {
    static const OBJECT_INFORMATION objectInformationTable[] = {
        {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kClsIdMetaDataInjectorMediaObject},
         "VarnoMetaDataInjector: MetaDataInjectorMediaObject: Class=OBJCLS_MEDIA, "
         "Subclass=OBJSUBCLS_TRANSFORM"}};
    return objectInformationTable[0];
  }
  static MPF_SDK::BaseMediaObject* NewObject(MPF::IFactory* factory,
                                             RkAutoRef<MPF::IMemoryAllocator> allocator) {
    return new (std::nothrow) MetaDataInjectorMediaObject(factory, std::move(allocator));
  }
};

}  // namespace VARNO_META_DATA_INJECTOR_PLUGIN

MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* manager, RK_BASE::RkException** error) {
  return MEDIA_PLUGIN::LoadPlugin<VARNO_META_DATA_INJECTOR_PLUGIN::Plugin>(
      VARNO_META_DATA_INJECTOR_PLUGIN::Identity(), manager, error);
}

MPF_PLUGIN_ENTRY void MPFUnloadPlugin() {
  MEDIA_PLUGIN::UnloadPlugin(VARNO_META_DATA_INJECTOR_PLUGIN::Identity());
}
