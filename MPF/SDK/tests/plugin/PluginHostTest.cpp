// PluginHostTest.cpp: a host scans a directory for media plug-ins and loads the SDK fixture plug-in
// as the framework does (opened with lazy binding and global symbols, entered through MPFLoadPlugin),
// then reads it through MPF::IPlugin and MPF::IFactory.
#include "SdkFixtureIds.h"

#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/RkAutoRef.h"

#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

using RK_BASE::IRkUnknown;
using RK_BASE::RkException;
using SdkTest::Raised;
using SdkTest::RefCount;

namespace {

// Each test runs on one fixture: PluginFiles finds the library, LoadedPlugin opens it and looks up
// its entry points, and Load hands it a TestHost and collects either a plug-in or an exception.
// These function types have to be kept equal to the exported signatures by hand, because dlsym
// returns an untyped address. The tests cover a working plug-in, the release of the host's
// allocator, and a host that has no allocator. The log capture and the allocator outlive the
// library, so the effects of unloading can still be observed.
typedef MPF::IPlugin* (*LoadPluginFn)(IRkUnknown* host, RkException** error);
typedef void (*UnloadPluginFn)();

// The files of `dir` a scan considers: those whose name ends in ".so" after its last ".".
std::vector<std::string> PluginFiles(const std::string& dir) {
  std::vector<std::string> files;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.c_str()), closedir);
  // A directory that cannot be opened gives an empty list, which SetUp then reports as a wrong
  // count; unique_ptr does not call closedir on null.
  if (!listing) return files;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string name = entry->d_name;
    // Only the text from the last dot counts: "libx.so" gives ".so" and is kept, while "libx.so.1"
    // gives ".1" and is skipped, as is a name without a dot.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.substr(dot) == ".so") files.push_back(dir + "/" + name);
  }
  return files;
}

// One loaded plug-in library, torn down as the framework does: the plug-in object is
// released, MPFUnloadPlugin is called, then the library is closed.
class LoadedPlugin {
 public:
  explicit LoadedPlugin(const std::string& path) {
    m_library = dlopen(path.c_str(), RTLD_LAZY | RTLD_GLOBAL);
    if (!m_library) return;
    m_load = reinterpret_cast<LoadPluginFn>(dlsym(m_library, "MPFLoadPlugin"));
    m_unload = reinterpret_cast<UnloadPluginFn>(dlsym(m_library, "MPFUnloadPlugin"));
  }
  // The release has to be explicit: the member's own destructor runs after this body, when dlclose
  // may already have unmapped the code that Release needs. MPFUnloadPlugin is called even when
  // Load failed or was never run.
  ~LoadedPlugin() {
    m_plugin.RawPtrRelease();
    if (m_unload) m_unload();
    if (m_library) dlclose(m_library);
  }
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  bool IsPlugin() const { return m_load != nullptr; }
  // The plug-in's exception, or null when it loaded.
  std::unique_ptr<RkException> Load(IRkUnknown* host) {
    RkException* error = nullptr;
    // The 0 takes over the reference the entry point returns without adding another. m_load must
    // not be null here, which SetUp asserts through IsPlugin.
    m_plugin.RawPtrAssign(m_load(host, &error), 0);
    return std::unique_ptr<RkException>(error);
  }
  MPF::IPlugin* Plugin() const { return m_plugin.RawPtr(); }

 private:
  void* m_library = nullptr;
  LoadPluginFn m_load = nullptr;
  UnloadPluginFn m_unload = nullptr;
  RkAutoRef<MPF::IPlugin> m_plugin;
};

class PluginHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::string> files = PluginFiles(ZT_SDK_FIXTURE_DIR);
    ASSERT_EQ(files.size(), 1u);
    m_loaded.reset(new LoadedPlugin(files[0]));
    ASSERT_TRUE(m_loaded->IsPlugin()) << dlerror();
  }

  // Members are destroyed in reverse order, so m_loaded goes first, while the capture service and
  // the allocator still exist for the plug-in being unloaded.
  SdkTest::ScopedLogCapture m_log;
  RkAutoRef<SdkTest::TestAllocator> m_allocator{new SdkTest::TestAllocator, 0};
  std::unique_ptr<LoadedPlugin> m_loaded;
};

}  // namespace

TEST_F(PluginHostTest, ListsItsIdentityAndDescriptions) {
  SdkTest::TestHost host(m_allocator.RawPtr());
  ASSERT_EQ(m_loaded->Load(&host), nullptr);
  MPF::IPlugin* plugin = m_loaded->Plugin();
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(m_log->Contains("[INFO] Sdk Fixture Plugin: LOADING.\n"));
  EXPECT_EQ(plugin->GetName(), SDK_FIXTURE_PLUGIN::kPluginName);
  EXPECT_TRUE(RK_CORE::RkUuid(plugin->GetUuid()) == SDK_FIXTURE_PLUGIN::kPluginUuid);
  RkAutoRef<MPF::ICollection<IRkUnknown>> devices(plugin->GetDevices(), 0);
  EXPECT_EQ(devices->Count(), 0);

  RkAutoRef<MPF::IFactory> factory(plugin->GetInterface<MPF::IFactory>(), 0);
  RkAutoRef<MPF::ICollection<IRkUnknown>> infos(factory->GetObjectInfo(), 0);
  ASSERT_EQ(infos->Count(), 2);
  const _RK_UUID kClasses[] = {SDK_FIXTURE_PLUGIN::kClassTransform, SDK_FIXTURE_PLUGIN::kClassSource};
  const MPF::_OBJECT_SUBCLASS kSubclasses[] = {MPF::OBJSUBCLS_TRANSFORM, MPF::OBJSUBCLS_INPUT_SOURCE};
  for (unsigned i = 0; i < 2; ++i) {
    RkAutoRef<IRkUnknown> item(infos->Item(i), 0);
    RkAutoRef<MPF::IObjectInfo> info(item->GetInterface<MPF::IObjectInfo>(), 0);
    const MPF::_OBJECT_TYPE type = info->GetType();
    EXPECT_EQ(type.Class, MPF::OBJCLS_MEDIA);
    EXPECT_EQ(type.Subclass, kSubclasses[i]);
    EXPECT_TRUE(RK_CORE::RkUuid(type.ClassId) == kClasses[i]);
    // With position 0, rfind can match only at the start of the name, so this is a prefix test.
    EXPECT_EQ(info->GetName().rfind("SdkFixturePlugin: ", 0), 0u) << info->GetName();
    EXPECT_EQ(factory->CanCreateObject(type.ClassId), 1);
  }
  EXPECT_EQ(factory->CanCreateObject(SDK_FIXTURE_PLUGIN::kPluginUuid), 0);

  RkAutoRef<IRkUnknown> object(factory->CreateObject(SDK_FIXTURE_PLUGIN::kClassSource), 0);
  RkAutoRef<MPF::IObjectParams> params(object->GetInterface<MPF::IObjectParams>(), 0);
  params->BeginParams();
  params->SetUInt("input_queue_size", 7);
  EXPECT_EQ(params->GetString("input_queue_size"), "7");
  // The plug-in's exceptions reach the host as the same type.
  const RkException e = Raised([&] { factory->CreateObject(SDK_FIXTURE_PLUGIN::kPluginUuid); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_UNKNOWN_CLASS_ID);
  EXPECT_STREQ(e.GetModuleId(), SDK_FIXTURE_PLUGIN::kModuleId);
}

TEST_F(PluginHostTest, ReleasingThePluginLetsGoOfTheHostsAllocator) {
  SdkTest::TestHost host(m_allocator.RawPtr());
  ASSERT_EQ(m_loaded->Load(&host), nullptr);
  // One reference is the fixture's and one the plug-in's; TestHost keeps a bare pointer and adds
  // none. RefCount raises the count to 3 and returns the 2 left after its release.
  EXPECT_EQ(RefCount(m_allocator.RawPtr()), 2);
  m_loaded.reset();
  EXPECT_EQ(RefCount(m_allocator.RawPtr()), 1);
  EXPECT_TRUE(m_log->Contains("[INFO] Sdk Fixture Plugin: UNLOADING.\n"));
}

TEST_F(PluginHostTest, HostWithoutAllocatorGetsTheFailureInTheSlot) {
  SdkTest::TestHost host(nullptr);
  std::unique_ptr<RkException> error;
  EXPECT_NO_THROW(error = m_loaded->Load(&host));
  EXPECT_EQ(m_loaded->Plugin(), nullptr);
  ASSERT_NE(error, nullptr);
  // The exception comes from the interface lookup, not from the plug-in's own throws, so it
  // carries id 0 and an empty module id instead of kModuleId.
  EXPECT_EQ(error->GetErrorId(), 0);
  EXPECT_STREQ(error->GetMsg(), "IRkUnknown::GetInterface failed to find the specified interface.");
  EXPECT_STREQ(error->GetModuleId(), "");
}
