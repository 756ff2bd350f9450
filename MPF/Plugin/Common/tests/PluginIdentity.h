// PluginIdentity.h: the check every media plug-in's host test opens with: the library loaded as the
// framework loads it, its name and uuid, its one object row, no devices, and one call that must fail.
#ifndef MEDIAPLUGIN_TESTS_PLUGINIDENTITY_H
#define MEDIAPLUGIN_TESTS_PLUGINIDENTITY_H

#include "MediaHarness.h"
#include "SdkTestSupport.h"

#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/ObjectTypes.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <string>

namespace mediatest {

/// The error id `call` throws, 0 when it returns; `message` gets the exception's text.
template <class Call>
int ErrorOf(Call call, std::string* message = nullptr) {
  try {
    call();
  } catch (const RK_BASE::RkException& e) {
    if (message) *message = e.GetMsg();
    return e.GetErrorId();
  }
  return 0;
}

/// What a plug-in says of itself and of the one object it creates.
struct PluginIdentity {
  std::string name;
  _RK_UUID uuid;
  std::string objectName;
  MPF::_OBJECT_CLASS objectClass;
  MPF::_OBJECT_SUBCLASS objectSubclass;
  _RK_UUID classId;
};

using PluginCall = std::function<void(MPF_SDK::BasePlugin*)>;

/// Loads `file` through MPFLoadPlugin and checks it against `expected`; `failing` must throw
/// `error`. `more` runs last, with the plug-in still loaded, for what only one plug-in has.
inline void ExpectPluginIdentity(const std::string& file, const PluginIdentity& expected,
                                 const PluginCall& failing, int error, const PluginCall& more = nullptr) {
  typedef MPF::IPlugin* (*LoadPluginFn)(RK_BASE::IRkUnknown * manager, RK_BASE::RkException * *error);
  void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_GLOBAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto load = reinterpret_cast<LoadPluginFn>(dlsym(handle, "MPFLoadPlugin"));
  if (load == nullptr) dlclose(handle);
  ASSERT_NE(load, nullptr);
  [&] {
    RkAutoRef<SdkTest::TestAllocator> allocator(new SdkTest::TestAllocator, 0);
    RkAutoRef<MPF::IPlugin> plugin(load(static_cast<MPF_SDK::BaseObject*>(allocator.RawPtr()), nullptr), 0);
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->GetName(), expected.name);
    EXPECT_TRUE(Same(plugin->GetUuid(), expected.uuid));
    RkAutoRef<MPF::IFactory> factory = As<MPF::IFactory>(plugin.RawPtr());
    ASSERT_TRUE(factory);
    RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> infos(factory->GetObjectInfo(), 0);
    ASSERT_EQ(infos->Count(), 1);
    RkAutoRef<RK_BASE::IRkUnknown> item(infos->Item(0), 0);
    RkAutoRef<MPF::IObjectInfo> info = As<MPF::IObjectInfo>(item.RawPtr());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetName(), expected.objectName);
    EXPECT_EQ(info->GetType().Class, expected.objectClass);
    EXPECT_EQ(info->GetType().Subclass, expected.objectSubclass);
    EXPECT_TRUE(Same(info->GetType().ClassId, expected.classId));
    RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> devices(plugin->GetDevices(), 0);
    EXPECT_EQ(devices->Count(), 0);
    auto* base = static_cast<MPF_SDK::BasePlugin*>(plugin.RawPtr());
    EXPECT_EQ(ErrorOf([&] { failing(base); }), error);
    if (more) more(base);
  }();
  dlclose(handle);
}

}  // namespace mediatest

#endif  // MEDIAPLUGIN_TESTS_PLUGINIDENTITY_H
