// Register.cpp: the replicator plug-in: its identity, its one object row and the two entry points.
#include "ReplicatorIds.h"
#include "ReplicatorMediaObject.h"

#include "MediaPlugin/PluginPackage.h"

namespace VARNO_REPLICATOR_PLUGIN {

namespace {

// Joins the replicator to the framework: the two exported entry points pass one shared identity to
// the loading and unloading helpers, and the Plugin class gives SimplePlugin the row and the
// factory function for its single object class. Identity and row are function-local statics, built
// on first use, so the references handed out stay valid after the call.
const MEDIA_PLUGIN::PluginIdentity& Identity() {
  static const MEDIA_PLUGIN::PluginIdentity identity = {kPluginName, kModuleId, kClsIdReplicator, true, true};
  return identity;
}

}  // namespace

class Plugin : public MEDIA_PLUGIN::SimplePlugin<Plugin> {
 public:
  using SimplePlugin::SimplePlugin;

  // The namespace qualifier matters: a bare Identity() would find this member itself and recurse
  // without end.
  static const MEDIA_PLUGIN::PluginIdentity& Identity() { return VARNO_REPLICATOR_PLUGIN::Identity(); }
  static const OBJECT_INFORMATION& Row() {
    static const OBJECT_INFORMATION objectInformationTable[] = {
        {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kClsIdReplicatorMediaObject},
         "VarnoIReplicator: BaseMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_TRANSFORM"}};
    return objectInformationTable[0];
  }
  static MPF_SDK::BaseMediaObject* NewObject(MPF::IFactory* factory,
                                             RkAutoRef<MPF::IMemoryAllocator> allocator) {
    // The nothrow form yields null when memory runs out, but an exception from the constructor
    // still passes through.
    return new (std::nothrow) ReplicatorMediaObject(factory, std::move(allocator));
  }

  /// Past the one row: -31.
  MPF::IObjectInfo* GetObjectInfoByIndex(int index) override {
    // Both 1 and -1 throw here, before the base class sees the index.
    if (index != 0) MPF_THROW(kModuleId, MPF::F_INDEX_OUT_OF_RANGE);
    return SimplePlugin::GetObjectInfoByIndex(index);
  }
  RK_BASE::IRkUnknown* GetDeviceByIndex(int) override {
    MPF_THROW_MSG(kModuleId, MPF::F_NOT_IMPLEMENTED, "Plugin doesn't have a device.");
  }
};

}  // namespace VARNO_REPLICATOR_PLUGIN

MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* manager, RK_BASE::RkException** error) {
  return MEDIA_PLUGIN::LoadPlugin<VARNO_REPLICATOR_PLUGIN::Plugin>(VARNO_REPLICATOR_PLUGIN::Identity(),
                                                                   manager, error);
}

MPF_PLUGIN_ENTRY void MPFUnloadPlugin() { MEDIA_PLUGIN::UnloadPlugin(VARNO_REPLICATOR_PLUGIN::Identity()); }
