// TestSource.cpp: a source plug-in for the null renderer's host tests: each Run writes the number of
// YV12 frames its "frames" parameter asks for, from the framework's buffer pool, on its own worker.
#include "TestSourceIds.h"

#include "MPF/SDK/Collection.h"
#include "MediaPlugin/PluginPackage.h"

namespace NULL_RENDERER_TEST_SOURCE {

namespace {

constexpr char kName[] = "Null Renderer Test Source";
constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Tests/NullRendererSource";

const MEDIA_PLUGIN::PluginIdentity& Identity() {
  static const MEDIA_PLUGIN::PluginIdentity identity = {kName, kModuleId, kPluginUuid, true, true};
  return identity;
}

class Source : public MPF_SDK::BaseMediaObject {
 public:
  Source(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator)
      : BaseMediaObject("NullRendererTestSource", kModuleId, factory, std::move(allocator), 1, 0) {
    RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(new MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
    MPF::_MEDIA_TYPE yv12 = {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_YV12};
    types->Add(&yv12);
    AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  }

  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override {
    if (name != kFrames) BaseMediaObject::ParamsChanged(params, name, strict);
  }

  void ProcessRun() override {
    BaseMediaObject::ProcessRun();
    const unsigned int frames = GetUInt(kFrames);
    for (unsigned int i = 0; i < frames; ++i) {
      RkAutoRef<MPF::IBuffer> buffer = GetBuffer(64, 1000);
      if (!buffer) return;
      buffer->SetDataLength(64);
      WriteBuffer(buffer.RawPtr(), nullptr);
    }
  }
};

}  // namespace

class Plugin : public MEDIA_PLUGIN::SimplePlugin<Plugin> {
 public:
  using SimplePlugin::SimplePlugin;

  static const MEDIA_PLUGIN::PluginIdentity& Identity() { return NULL_RENDERER_TEST_SOURCE::Identity(); }
  static const OBJECT_INFORMATION& Row() {
    static const OBJECT_INFORMATION row = {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_INPUT_SOURCE, kClassSource},
                                           "NullRendererTestSource: Source"};
    return row;
  }
  static MPF_SDK::BaseMediaObject* NewObject(MPF::IFactory* factory,
                                             RkAutoRef<MPF::IMemoryAllocator> allocator) {
    return new (std::nothrow) Source(factory, std::move(allocator));
  }
};

}  // namespace NULL_RENDERER_TEST_SOURCE

MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* manager, RK_BASE::RkException** error) {
  return MEDIA_PLUGIN::LoadPlugin<NULL_RENDERER_TEST_SOURCE::Plugin>(NULL_RENDERER_TEST_SOURCE::Identity(),
                                                                     manager, error);
}

MPF_PLUGIN_ENTRY void MPFUnloadPlugin() { MEDIA_PLUGIN::UnloadPlugin(NULL_RENDERER_TEST_SOURCE::Identity()); }
