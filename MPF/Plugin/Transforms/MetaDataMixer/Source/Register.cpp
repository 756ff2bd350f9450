// Register.cpp: the overlay mixer plug-in: its identity, its one object row and the two entry points.
#include "DataMixerIds.h"
#include "DataMixerObject.h"

#include "MediaPlugin/PluginPackage.h"

namespace VARNO_DATA_MIXER_PLUGIN {

namespace {

// The function-local static is built on the first call and then shared, so MPFLoadPlugin,
// MPFUnloadPlugin and Plugin::Identity() all work with one and the same object.
const MEDIA_PLUGIN::PluginIdentity& Identity() {
  static const MEDIA_PLUGIN::PluginIdentity identity = {kPluginName, kModuleId, kClsIdDataMixer, true, true};
  return identity;
}

}  // namespace

class Plugin : public MEDIA_PLUGIN::SimplePlugin<Plugin> {
 public:
  using SimplePlugin::SimplePlugin;

  // The namespace qualifier is needed: a plain Identity() here would find this member first and
  // call itself without end.
  static const MEDIA_PLUGIN::PluginIdentity& Identity() { return VARNO_DATA_MIXER_PLUGIN::Identity(); }
  static const OBJECT_INFORMATION& Row() {
    static const OBJECT_INFORMATION objectInformationTable[] = {
        {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kClsIdDataMixerMediaObject},
         "VarnoDataMixer: DataMixerMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_TRANSFORM"}};
    return objectInformationTable[0];
  }
  static MPF_SDK::BaseMediaObject* NewObject(MPF::IFactory* factory,
                                             RkAutoRef<MPF::IMemoryAllocator> allocator) {
    // The third constructor argument is left out, so mixers made by the plug-in query cameras
    // through SystemManagerClient. When memory runs out, the nothrow form gives the caller null
    // instead of throwing bad_alloc.
    return new (std::nothrow) DataMixerObject(factory, std::move(allocator));
  }
};

}  // namespace VARNO_DATA_MIXER_PLUGIN

MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* manager, RK_BASE::RkException** error) {
  return MEDIA_PLUGIN::LoadPlugin<VARNO_DATA_MIXER_PLUGIN::Plugin>(VARNO_DATA_MIXER_PLUGIN::Identity(),
                                                                   manager, error);
}

MPF_PLUGIN_ENTRY void MPFUnloadPlugin() { MEDIA_PLUGIN::UnloadPlugin(VARNO_DATA_MIXER_PLUGIN::Identity()); }
