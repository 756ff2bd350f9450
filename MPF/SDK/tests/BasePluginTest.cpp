// BasePluginTest.cpp: the plug-in base's identity, descriptions and devices, and the entry-point body.
#include "MPF/SDK/BasePlugin.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginEntry.h"

#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

using MPF_SDK::BasePlugin;
using RK_BASE::IRkUnknown;
using RK_BASE::RkException;
using SdkTest::Raised;
using SdkTest::RefCount;

namespace {

// Tests a plug-in's listings and the shared load routine around it. TestPlugin serves descriptions
// and devices from vectors that the tests can inspect and extend, with null slots to show that
// gaps are skipped. The load tests pass a host and a creator function to LoadPlugin, then check
// that a success hands over one reference and that failures arrive as an exception object.
// Reference counts are compared throughout to catch leaks.
const _RK_UUID kPluginId = MPF_SDK::MakeUuid("0A0B0C0D-0E0F-1011-1213-141516171819");
const _RK_UUID kClassA = MPF_SDK::MakeUuid("AAAAAAAA-0000-0000-0000-000000000001");
const _RK_UUID kClassB = MPF_SDK::MakeUuid("AAAAAAAA-0000-0000-0000-000000000002");
const char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Test";

// A plug-in with two descriptions, a null slot between them, and devices as given.
class TestPlugin : public BasePlugin {
 public:
  explicit TestPlugin(RkAutoRef<MPF::IMemoryAllocator> allocator)
      : BasePlugin("Test Plugin", kPluginId, std::move(allocator)) {
    MPF::_OBJECT_TYPE type;
    // Only three members are set below, so the rest are zeroed first.
    std::memset(&type, 0, sizeof type);
    type.Class = MPF::OBJCLS_MEDIA;
    type.Subclass = MPF::OBJSUBCLS_TRANSFORM;
    type.ClassId = kClassA;
    m_infos.emplace_back(MPF_SDK::ObjectInfoUtils::New(type, "TestPlugin: A"), 0);
    // The empty slot makes GetObjectInfoByIndex return null for index 1, which callers have to
    // tolerate.
    m_infos.emplace_back();
    type.ClassId = kClassB;
    m_infos.emplace_back(MPF_SDK::ObjectInfoUtils::New(type, "TestPlugin: B"), 0);
  }
  // Counted in a static, because the tests ask after the plug-in is gone.
  ~TestPlugin() override { ++destroyed; }

  int GetObjectInfoCount() override { return static_cast<int>(m_infos.size()); }
  MPF::IObjectInfo* GetObjectInfoByIndex(int index) override {
    // Counts the null slot too, so it shows how many indexes a search visited.
    ++handedOut;
    // The copy adds a reference and Detach passes it to the caller, so the plug-in keeps its own.
    // An empty slot yields null.
    RkAutoRef<MPF::IObjectInfo> copy(m_infos[static_cast<size_t>(index)]);
    return copy.Detach();
  }
  int GetDeviceCount() override { return static_cast<int>(m_devices.size()); }
  IRkUnknown* GetDeviceByIndex(int index) override {
    RkAutoRef<IRkUnknown> copy(m_devices[static_cast<size_t>(index)]);
    return copy.Detach();
  }
  IRkUnknown* CreateObject(const _RK_UUID&) override { return nullptr; }

  std::vector<RkAutoRef<MPF::IObjectInfo>> m_infos;
  std::vector<RkAutoRef<IRkUnknown>> m_devices;
  int handedOut = 0;
  static int destroyed;
};
int TestPlugin::destroyed = 0;

// Stands for a creator that could not get memory: it returns null instead of raising.
BasePlugin* FailToCreate(RkAutoRef<MPF::IMemoryAllocator>) { return nullptr; }
// Raises a type other than RkException, to reach the handler for foreign exceptions.
BasePlugin* ThrowOnCreate(RkAutoRef<MPF::IMemoryAllocator>) {
  throw std::runtime_error("not an RkException");
}

}  // namespace

TEST(BasePluginTest, ListsIdentityDescriptionsAndDevices) {
  RkAutoRef<SdkTest::TestAllocator> allocator(new SdkTest::TestAllocator, 0);
  RkAutoRef<TestPlugin> plugin(new TestPlugin(RkAutoRef<MPF::IMemoryAllocator>(allocator.RawPtr(), 1)), 0);
  EXPECT_EQ(plugin->GetName(), "Test Plugin");
  EXPECT_TRUE(RK_CORE::RkUuid(plugin->GetUuid()) == kPluginId);
  EXPECT_TRUE(RK_CORE::RkUuid(plugin->GetClassId()) == MPF_SDK::kClsIdBasePlugin);
  EXPECT_EQ(plugin->GetMemoryAllocator().RawPtr(), allocator.RawPtr());

  RkAutoRef<MPF::ICollection<IRkUnknown>> infos(plugin->GetObjectInfo(), 0);
  ASSERT_EQ(infos->Count(), 2);  // the null slot is skipped
  // With the gap skipped, the plug-in's slot 2 becomes the collection's index 1.
  RkAutoRef<IRkUnknown> item(infos->Item(1), 0);
  RkAutoRef<MPF::IObjectInfo> second(item->GetInterface<MPF::IObjectInfo>(), 0);
  EXPECT_EQ(second->GetName(), "TestPlugin: B");
  EXPECT_EQ(RefCount(plugin->m_infos[0].RawPtr()), 2);  // the plug-in's and the collection's

  RkAutoRef<MPF::ICollection<IRkUnknown>> devices(plugin->GetDevices(), 0);
  EXPECT_EQ(devices->Count(), 0);
  // In an empty collection even index 0 is out of range.
  EXPECT_EQ(Raised([&] { devices->Item(0); }).GetErrorId(), MPF::F_INDEX_OUT_OF_RANGE);
  RkAutoRef<MPF_SDK::BaseObject> device(new MPF_SDK::BaseObject, 0);
  // The 1 adds a reference for the plug-in, as the test keeps its own in the holder above.
  plugin->m_devices.emplace_back(device.RawPtr(), 1);
  plugin->m_devices.emplace_back();
  RkAutoRef<MPF::ICollection<IRkUnknown>> oneDevice(plugin->GetDevices(), 0);
  EXPECT_EQ(oneDevice->Count(), 1);
  // One reference each for the test, the plug-in's slot and the collection.
  EXPECT_EQ(RefCount(device.RawPtr()), 3);
}

TEST(BasePluginTest, CanCreateObjectReleasesEveryDescriptionItFetched) {
  RkAutoRef<TestPlugin> plugin(new TestPlugin(RkAutoRef<MPF::IMemoryAllocator>()), 0);
  EXPECT_EQ(plugin->CanCreateObject(kClassB), 1);
  // Class B sits in the last slot, so the search fetches all three, the null one included.
  EXPECT_EQ(plugin->handedOut, 3);
  // The plug-in's own id is not among the classes it describes, so the answer is 0 after a full
  // search.
  EXPECT_EQ(plugin->CanCreateObject(kPluginId), 0);
  // Back to the plug-in's single reference after two searches; a higher count would mean a fetched
  // description was not released.
  EXPECT_EQ(RefCount(plugin->m_infos[0].RawPtr()), 1);
  EXPECT_EQ(RefCount(plugin->m_infos[2].RawPtr()), 1);
}

TEST(BasePluginTest, AnswersPluginAndFactory) {
  RkAutoRef<TestPlugin> plugin(new TestPlugin(RkAutoRef<MPF::IMemoryAllocator>()), 0);
  // Goes from the plug-in side to the factory and back again, which must end at the same address
  // as the start.
  RkAutoRef<MPF::IFactory> factory(static_cast<MPF::IPlugin*>(plugin.RawPtr())->GetInterface<MPF::IFactory>(),
                                   0);
  RkAutoRef<MPF::IPlugin> iplugin(factory->GetInterface<MPF::IPlugin>(), 0);
  EXPECT_EQ(iplugin.RawPtr(), static_cast<MPF::IPlugin*>(plugin.RawPtr()));
  // Both interfaces share one count: the original holder, the factory and the returned plug-in
  // interface.
  EXPECT_EQ(RefCount(plugin.RawPtr()), 3);
  const RkException e = Raised([&] { plugin->QueryInterface(MPF::IPlugin::Uuid(), nullptr); });
  EXPECT_STREQ(e.GetMsg(), "Null pointer passed to QueryInterface");
  EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/Framework"));
}

TEST(PluginEntryTest, LoadReturnsThePluginWithItsOnlyReference) {
  SdkTest::ScopedLogCapture log;
  RkAutoRef<SdkTest::TestAllocator> allocator(new SdkTest::TestAllocator, 0);
  SdkTest::TestHost host(allocator.RawPtr());
  RkException* error = nullptr;
  // The counter is static and may hold destructions from earlier tests, so it is reset before use.
  TestPlugin::destroyed = 0;
  MPF::IPlugin* plugin =
      MPF_SDK::LoadPlugin(&host, &error, "Test Plugin", kModuleId, &MPF_SDK::NewPlugin<TestPlugin>);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(error, nullptr);
  EXPECT_TRUE(log->Contains("[INFO] Test Plugin: LOADING.\n"));
  // The test's holder and the plug-in account for both references.
  EXPECT_EQ(RefCount(allocator.RawPtr()), 2);  // the plug-in keeps the host's allocator
  // Reaching 0 at once proves that loading left no extra reference behind.
  EXPECT_EQ(plugin->Release(), 0);
  EXPECT_EQ(TestPlugin::destroyed, 1);
  EXPECT_EQ(RefCount(allocator.RawPtr()), 1);
  MPF_SDK::UnloadPlugin("Test Plugin");
  EXPECT_TRUE(log->Contains("[INFO] Test Plugin: UNLOADING.\n"));
}

TEST(PluginEntryTest, FailuresComeBackThroughTheErrorSlot) {
  RkAutoRef<SdkTest::TestAllocator> allocator(new SdkTest::TestAllocator, 0);
  SdkTest::TestHost withAllocator(allocator.RawPtr());
  SdkTest::TestHost withoutAllocator(nullptr);
  const struct {
    const char* what;
    IRkUnknown* host;
    MPF_SDK::PluginCreator create;
    const char* allocationFailure;
    int errorId;
    const char* message;
    const char* moduleId;
  } kCases[] = {
      {"host without allocator", &withoutAllocator, &MPF_SDK::NewPlugin<TestPlugin>,
       "Failed to allocate plugin object.", 0,
       "IRkUnknown::GetInterface failed to find the specified interface.", ""},
      {"no host", nullptr, &MPF_SDK::NewPlugin<TestPlugin>, "Failed to allocate plugin object.", 0,
       "IRkUnknown::GetInterface failed to find the specified interface.", ""},
      {"allocation fails", &withAllocator, &FailToCreate, "Failed to allocate plugin object.",
       MPF::F_MEM_ALLOCATION, "Failed to allocate plugin object.", kModuleId},
      {"allocation fails, plug-in without a text", &withAllocator, &FailToCreate, "", MPF::F_MEM_ALLOCATION,
       "", kModuleId},
      {"foreign exception", &withAllocator, &ThrowOnCreate, "Failed to allocate plugin object.",
       MPF::F_UNKNOWN_EXCEPTION, "An unknown exception was caught in the plugin load method", kModuleId},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    RkException* error = nullptr;
    TestPlugin::destroyed = 0;
    // Cleared for each row, so a later ENOMEM must come from this call.
    errno = 0;
    EXPECT_EQ(MPF_SDK::LoadPlugin(c.host, &error, "Test Plugin", kModuleId, c.create, c.allocationFailure),
              nullptr);
    // An ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetErrorId(), c.errorId);
    EXPECT_STREQ(error->GetMsg(), c.message);
    EXPECT_STREQ(error->GetModuleId(), c.moduleId);
    if (c.errorId == MPF::F_MEM_ALLOCATION) {
      EXPECT_EQ(errno, ENOMEM);
    }
    // No row gets as far as building a plug-in, so none may be destroyed.
    EXPECT_EQ(TestPlugin::destroyed, 0);
    // The exception object handed out through the slot belongs to the caller.
    delete error;
  }
  // After all rows only the test's own reference is left, so the failed loads kept none.
  EXPECT_EQ(RefCount(allocator.RawPtr()), 1);
  // A caller without a slot still gets null, and nothing escapes.
  EXPECT_EQ(MPF_SDK::LoadPlugin(&withoutAllocator, nullptr, "Test Plugin", kModuleId, &FailToCreate),
            nullptr);
}
