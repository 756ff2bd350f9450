// Register.cpp: the ".kvf" exporter plug-in: its identity, its one object row and the two entry points.
#include "ExporterKVFMediaObject.h"
#include "KvfExporterIds.h"

#include "MediaPlugin/PluginPackage.h"

namespace VARNO_EXPORTER_KVF_PLUGIN {

namespace {

// This plug-in throws its own exceptions without a log line.
const MEDIA_PLUGIN::PluginIdentity& Identity() {
  // Built on the first call and kept for the life of the module, so the entry points and the
  // plug-in class all refer to the same object.
  static const MEDIA_PLUGIN::PluginIdentity identity = {kPluginName, kModuleId, kClsIdPlugin, true, false};
  return identity;
}

}  // namespace

// Passes itself to its base as the template argument, which lets the base reach the static
// functions below by name, without virtual calls.
class Plugin : public MEDIA_PLUGIN::SimplePlugin<Plugin> {
 public:
  using SimplePlugin::SimplePlugin;

  static const MEDIA_PLUGIN::PluginIdentity& Identity() { return VARNO_EXPORTER_KVF_PLUGIN::Identity(); }
  static const OBJECT_INFORMATION& Row() {
    // Static storage keeps the row alive after the call, since only a reference to it is returned.
    static const OBJECT_INFORMATION objectInformationTable[] = {
        {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_OUTPUT_TARGET, kClsIdMediaObject}, kObjectDescription}};
    return objectInformationTable[0];
  }
  static MPF_SDK::BaseMediaObject* NewObject(MPF::IFactory* factory,
                                             RkAutoRef<MPF::IMemoryAllocator> allocator) {
    // Running out of memory gives a null pointer here instead of std::bad_alloc; an exception from
    // the constructor itself still passes through.
    return new (std::nothrow) ExporterKVFMediaObject(factory, std::move(allocator));
  }

  // Raises for every index, as the plug-in has no devices; the host test expects this error id
  // together with this module id.
  RK_BASE::IRkUnknown* GetDeviceByIndex(int) override {
    MEDIA_PLUGIN_RAISE(kModuleId, MPF::F_NOT_IMPLEMENTED, false);
  }
};

}  // namespace VARNO_EXPORTER_KVF_PLUGIN

MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* manager, RK_BASE::RkException** error) {
  return MEDIA_PLUGIN::LoadPlugin<VARNO_EXPORTER_KVF_PLUGIN::Plugin>(VARNO_EXPORTER_KVF_PLUGIN::Identity(),
                                                                     manager, error);
}

MPF_PLUGIN_ENTRY void MPFUnloadPlugin() { MEDIA_PLUGIN::UnloadPlugin(VARNO_EXPORTER_KVF_PLUGIN::Identity()); }
