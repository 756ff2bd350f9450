// Register.cpp: the file importer plug-in: its identity, its one object row and the two entry points.
#include "ImporterIds.h"
#include "ImporterMediaObject.h"

#include "MediaPlugin/PluginPackage.h"

namespace VARNO_MPF_PLUGIN_IMPORTER_FFMPEG {

namespace {

// The static is built on the first call and then shared: the class below and both entry points
// refer to the same object.
const MEDIA_PLUGIN::PluginIdentity& Identity() {
  static const MEDIA_PLUGIN::PluginIdentity identity = {kPluginName, kModuleId, kClsIdImporterFFMpeg, true,
                                                        true};
  return identity;
}

}  // namespace

// Passing itself as the template argument lets the base reach the static members below without
// virtual calls.
class Plugin : public MEDIA_PLUGIN::SimplePlugin<Plugin> {
 public:
  using SimplePlugin::SimplePlugin;

  static const MEDIA_PLUGIN::PluginIdentity& Identity() {
    // The qualification is needed: a plain Identity() would find this member first and recurse
    // without end.
    return VARNO_MPF_PLUGIN_IMPORTER_FFMPEG::Identity();
  }
  static const OBJECT_INFORMATION& Row() {
    static const OBJECT_INFORMATION objectInformationTable[] = {
        {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_INPUT_SOURCE, kClsIdImporterMediaObject},
         "VarnoImporterFFMpeg: BaseMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_INPUT_SOURCE"}};
    // The table is static, so the reference stays valid after the return.
    return objectInformationTable[0];
  }
  static MPF_SDK::BaseMediaObject* NewObject(MPF::IFactory* factory,
                                             RkAutoRef<MPF::IMemoryAllocator> allocator) {
    // A failed allocation gives null here, but the constructor can still throw, for example when
    // it gets no packet.
    return new (std::nothrow) ImporterMediaObject(factory, std::move(allocator));
  }
  /// Past the one row: -31.
  MPF::IObjectInfo* GetObjectInfoByIndex(int index) override {
    // Index 0 alone passes; 1 and -1 both throw before the base is asked.
    if (index != 0) MPF_THROW(kModuleId, MPF::F_INDEX_OUT_OF_RANGE);
    return SimplePlugin::GetObjectInfoByIndex(index);
  }
};

}  // namespace VARNO_MPF_PLUGIN_IMPORTER_FFMPEG

MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* manager, RK_BASE::RkException** error) {
  return MEDIA_PLUGIN::LoadPlugin<VARNO_MPF_PLUGIN_IMPORTER_FFMPEG::Plugin>(
      VARNO_MPF_PLUGIN_IMPORTER_FFMPEG::Identity(), manager, error);
}

// Takes the same identity object that was given at load.
MPF_PLUGIN_ENTRY void MPFUnloadPlugin() {
  MEDIA_PLUGIN::UnloadPlugin(VARNO_MPF_PLUGIN_IMPORTER_FFMPEG::Identity());
}
