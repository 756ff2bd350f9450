// Plugin.cpp: the test source's plug-in object and its entry points.
#include "FakeSourceIds.h"
#include "FakeSourceMediaObject.h"

#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/BasePlugin.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginEntry.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

#include <memory>
#include <new>

namespace VARNO_FAKE_SOURCE_PLUGIN {

namespace {

// Offers the framework one creatable object, the test source, described by this entry. The load
// entry point hands the SDK a way to make a Plugin under a fixed name, and the plug-in object then
// answers queries about its objects and builds the source in CreateObject. That step fetches the
// framework's factory and passes it on with the plug-in's own allocator. Unloading goes by the
// same name as loading.
const OBJECT_INFORMATION kObject = {
    {MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_INPUT_SOURCE, kClsIdFakeSourceMediaObject}, kObjectDescription};

// The framework's object factory, which the media objects hand to their links; empty
// when the framework does not give one.
RkAutoRef<MPF::IFactory> FrameworkFactory() {
  // An exception handed out here goes into a unique_ptr, so it is deleted and not raised; without
  // a framework the caller gets an empty factory.
  RK_BASE::RkException* rawError = nullptr;
  RkAutoRef<MPF::IFramework> framework(GetFramework(nullptr, &rawError), 0);
  std::unique_ptr<RK_BASE::RkException> error(rawError);
  RkAutoRef<MPF::IFactory> factory;
  void* out = nullptr;
  if (framework && framework->QueryInterface(MPF::IFactory::Uuid(), &out)) {
    factory.RawPtrAssign(static_cast<MPF::IFactory*>(out), 0);
  }
  return factory;
}

class Plugin : public MPF_SDK::BasePlugin {
 public:
  explicit Plugin(RkAutoRef<MPF::IMemoryAllocator> allocator)
      : BasePlugin(kPluginName, kClsIdFakeSource, std::move(allocator)) {}

  int GetObjectInfoCount() override { return 1; }
  MPF::IObjectInfo* GetObjectInfoByIndex(int index) override {
    if (index != 0) return nullptr;
    return MPF_SDK::ObjectInfoUtils::New(kObject.type, kObject.name);
  }
  int GetDeviceCount() override { return 0; }
  // No index is valid, since the device count is 0.
  RK_BASE::IRkUnknown* GetDeviceByIndex(int) override { MPF_THROW(kModuleId, MPF::F_NOT_IMPLEMENTED); }

  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override {
    // An id other than the source's gives nullptr without an exception, while a failed allocation
    // below throws.
    if (RK_CORE::RkUuid(classId) != RK_CORE::RkUuid(kClsIdFakeSourceMediaObject)) return nullptr;
    RkAutoRef<MPF::IFactory> factory = FrameworkFactory();
    RkAutoRef<FakeSourceMediaObject> object(
        new (std::nothrow) FakeSourceMediaObject(factory.RawPtr(), GetMemoryAllocator()), 0);
    if (!object) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
    // The same type and name as GetObjectInfoByIndex reports, so the listing and the created
    // object agree.
    RkAutoRef<MPF::IObjectInfo> info(MPF_SDK::ObjectInfoUtils::New(kObject.type, kObject.name), 0);
    object->Initialize(info.RawPtr());
    RK_BASE::IRkUnknown* unknown = object->GetIRkUnknown();
    return unknown;
  }
};

}  // namespace

}  // namespace VARNO_FAKE_SOURCE_PLUGIN

MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* host, RK_BASE::RkException** error) {
  return MPF_SDK::LoadPlugin(host, error, VARNO_FAKE_SOURCE_PLUGIN::kPluginName,
                             VARNO_FAKE_SOURCE_PLUGIN::kModuleId,
                             &MPF_SDK::NewPlugin<VARNO_FAKE_SOURCE_PLUGIN::Plugin>, "");
}

MPF_PLUGIN_ENTRY void MPFUnloadPlugin() { MPF_SDK::UnloadPlugin(VARNO_FAKE_SOURCE_PLUGIN::kPluginName); }
