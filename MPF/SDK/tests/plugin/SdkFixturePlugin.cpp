// SdkFixturePlugin.cpp: a media plug-in built on the SDK's plug-in base, for the host tests: two
// object descriptions, no devices, and objects with named parameters.
#include "SdkFixtureIds.h"

#include "MPF/SDK/BaseObjectParams.h"
#include "MPF/SDK/BasePlugin.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginEntry.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

#include <new>
#include <vector>

namespace SDK_FIXTURE_PLUGIN {

namespace {

// Serves a fixed table of two classes through the SDK's plug-in base. MPFLoadPlugin passes a maker
// of Plugin to the SDK's loader, the constructor turns each row into a description object, and
// CreateObject makes a parameter object for a class the plug-in accepts. Row order is index order,
// and the host test expects the transform first.
const OBJECT_INFORMATION kObjects[] = {
    {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kClassTransform},
     "SdkFixturePlugin: FixtureTransform: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_TRANSFORM"},
    {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_INPUT_SOURCE, kClassSource},
     "SdkFixturePlugin: FixtureSource: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_INPUT_SOURCE"},
};

class Plugin : public MPF_SDK::BasePlugin {
 public:
  explicit Plugin(RkAutoRef<MPF::IMemoryAllocator> allocator)
      : BasePlugin(kPluginName, kPluginUuid, std::move(allocator)) {
    for (const OBJECT_INFORMATION& object : kObjects) {
      m_infos.emplace_back(MPF_SDK::ObjectInfoUtils::New(object.type, object.name), 0);
    }
  }

  int GetObjectInfoCount() override { return static_cast<int>(m_infos.size()); }
  MPF::IObjectInfo* GetObjectInfoByIndex(int index) override {
    if (index < 0 || index >= GetObjectInfoCount()) return nullptr;
    // Copying the RkAutoRef adds a reference and Detach hands it to the caller, so m_infos keeps
    // its own. With two rows, index 2 has already returned null above.
    RkAutoRef<MPF::IObjectInfo> info(m_infos[static_cast<size_t>(index)]);
    return info.Detach();
  }
  int GetDeviceCount() override { return 0; }
  RK_BASE::IRkUnknown* GetDeviceByIndex(int) override { return nullptr; }

  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override {
    if (!CanCreateObject(classId)) {
      MPF_THROW_MSG(kModuleId, MPF::F_UNKNOWN_CLASS_ID, "Class %s is not made by this plugin",
                    RK_CORE::RkUuid(classId).ToString().c_str());
    }
    // Both classes get the same kind of object. The nothrow form yields null when memory runs out,
    // so that failure is raised under this module's id.
    RkAutoRef<MPF_SDK::BaseObjectParams> object(
        new (std::nothrow) MPF_SDK::BaseObjectParams("FixtureObject", kModuleId), 0);
    if (!object) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
    // The local reference is dropped on return, so the caller depends on the one GetIRkUnknown
    // gives out.
    return object->GetIRkUnknown();
  }

 private:
  std::vector<RkAutoRef<MPF::IObjectInfo>> m_infos;
};

}  // namespace

}  // namespace SDK_FIXTURE_PLUGIN

MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* host, RK_BASE::RkException** error) {
  return MPF_SDK::LoadPlugin(host, error, SDK_FIXTURE_PLUGIN::kPluginName, SDK_FIXTURE_PLUGIN::kModuleId,
                             &MPF_SDK::NewPlugin<SDK_FIXTURE_PLUGIN::Plugin>);
}

MPF_PLUGIN_ENTRY void MPFUnloadPlugin() { MPF_SDK::UnloadPlugin(SDK_FIXTURE_PLUGIN::kPluginName); }
