// PluginPackageTest.cpp: the load, unload and failure rules of the packaging template, for both Plugin
// shapes.
#include "MediaPlugin/PluginPackage.h"

#include "RkCore/RkUuid.h"
#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using RK_BASE::IRkUnknown;
using RK_BASE::RkException;
using SdkTest::Raised;
using SdkTest::RefCount;

namespace {

constexpr char kSimpleModule[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Tests/Simple";
constexpr char kDeviceModule[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Tests/Device";
constexpr _RK_UUID kSimpleUuid = MPF_SDK::MakeUuid("0F6A4C1E-2B3D-4E5F-8A9B-0C1D2E3F4A5B");
constexpr _RK_UUID kDeviceUuid = MPF_SDK::MakeUuid("1A2B3C4D-5E6F-4A8B-9C0D-1E2F3A4B5C6D");
// The class id of the simple plug-in's one row. The device tests reuse it as an id that the device
// shape must refuse.
constexpr _RK_UUID kRowClass = MPF_SDK::MakeUuid("2B3C4D5E-6F7A-4B9C-8D1E-2F3A4B5C6D7E");

// Both flags are on here and off in kQuiet, so the pair covers loads that log and loads that stay
// silent.
const MEDIA_PLUGIN::PluginIdentity kSimple = {"Simple Test Plugin", kSimpleModule, kSimpleUuid, true, true};
// Like the OpenGL renderer: no lifecycle lines and no error line of its own.
const MEDIA_PLUGIN::PluginIdentity kQuiet = {"Quiet Test Plugin", kDeviceModule, kDeviceUuid, false, false};

// The smallest plug-in the simple shape accepts: the template finds Identity, Row and NewObject as
// static members of the class passed to it, so no virtual calls are involved.
class SimpleTestPlugin : public MEDIA_PLUGIN::SimplePlugin<SimpleTestPlugin> {
 public:
  using SimplePlugin::SimplePlugin;
  static const MEDIA_PLUGIN::PluginIdentity& Identity() { return kSimple; }
  static const OBJECT_INFORMATION& Row() {
    // A function-local static, because Row hands out a reference that has to stay valid after the
    // call returns.
    static const OBJECT_INFORMATION row = {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kRowClass},
                                           "Test row"};
    return row;
  }
  // Never makes an object: the tests ask CanCreateObject about the row's class but call
  // CreateObject only with another id.
  static MPF_SDK::BaseMediaObject* NewObject(MPF::IFactory*, RkAutoRef<MPF::IMemoryAllocator>) {
    return nullptr;
  }
};

// Counts constructions, not living devices, and is shared by the whole process, so a test has to
// reset it before relying on it.
int g_devicesMade = 0;

class TestDevice : public MPF_SDK::BaseDevice {
 public:
  TestDevice(MPF::IPlugin* plugin, unsigned instance, const std::string& moduleId,
             RkAutoRef<MPF::IMemoryAllocator> allocator)
      : BaseDevice(MPF::DEVCLS_VIDEO_RENDER, MPF::DEVSUBCLS_NONE,
                   MPF_SDK::MakeUuid("3C4D5E6F-7A8B-4C0D-9E2F-3A4B5C6D7E8F"), "TestDevice", plugin, instance,
                   moduleId, std::move(allocator)) {
    ++g_devicesMade;
  }
  IRkUnknown* CreateObject(const _RK_UUID&) override { return nullptr; }
  int CanCreateObject(const _RK_UUID&) override { return 0; }
  unsigned GetObjectCount() override { return 0; }
  MPF::IObjectInfo* GetObjectInfoByIndex(unsigned) override { return nullptr; }
};

// Taking the identity as a template argument gives each identity its own class, since Identity()
// is static and could not differ between instances of one class.
template <const MEDIA_PLUGIN::PluginIdentity* Id>
class DeviceTestPlugin : public MEDIA_PLUGIN::DevicePlugin<DeviceTestPlugin<Id>> {
 public:
  using MEDIA_PLUGIN::DevicePlugin<DeviceTestPlugin<Id>>::DevicePlugin;
  static const MEDIA_PLUGIN::PluginIdentity& Identity() { return *Id; }
  static MPF_SDK::BaseDevice* NewDevice(MPF::IPlugin* plugin, unsigned instance, const std::string& moduleId,
                                        RkAutoRef<MPF::IMemoryAllocator> allocator) {
    // With std::nothrow a failed allocation gives null instead of std::bad_alloc.
    return new (std::nothrow) TestDevice(plugin, instance, moduleId, std::move(allocator));
  }
};
const MEDIA_PLUGIN::PluginIdentity kDevice = {"Device Test Plugin", kDeviceModule, kDeviceUuid, true, true};
typedef DeviceTestPlugin<&kDevice> DevicePluginT;
typedef DeviceTestPlugin<&kQuiet> QuietPluginT;

// A plug-in whose object cannot be allocated.
template <const MEDIA_PLUGIN::PluginIdentity* Id>
class NoMemoryPlugin : public DeviceTestPlugin<Id> {
 public:
  using DeviceTestPlugin<Id>::DeviceTestPlugin;
  // A class-scope operator new is found before the global one, so a nothrow new of this class
  // yields null and the constructor never runs. It also hides the ordinary form, so a plain new of
  // this class would not compile.
  static void* operator new(size_t, const std::nothrow_t&) noexcept { return nullptr; }
  static void operator delete(void* p) { ::operator delete(p); }
};

// A plug-in whose construction fails with something other than the media exception.
class ThrowingPlugin : public SimpleTestPlugin {
 public:
  explicit ThrowingPlugin(RkAutoRef<MPF::IMemoryAllocator> allocator)
      : SimpleTestPlugin(std::move(allocator)) {
    // The base is fully built by now and is unwound by the throw. The type is deliberately
    // unrelated to RkException, so a handler for that type alone would miss it.
    throw std::runtime_error("no");
  }
};

class PluginPackageTest : public ::testing::Test {
 protected:
  // Loads P with the fixture's allocator as manager. The trailing 0 adopts the reference
  // LoadPlugin returns instead of adding one, which the reference counts checked below depend on.
  template <class P>
  RkAutoRef<MPF::IPlugin> Load(RkException** error = nullptr) {
    return RkAutoRef<MPF::IPlugin>(
        MEDIA_PLUGIN::LoadPlugin<P>(P::Identity(), static_cast<MPF_SDK::BaseObject*>(m_allocator.RawPtr()),
                                    error),
        0);
  }
  // Gives a borrowed pointer: the caller's IPlugin reference must outlive it. It is null when the
  // plug-in does not derive from BasePlugin, hence the ASSERT_NE in the tests.
  static MPF_SDK::BasePlugin* Base(MPF::IPlugin* plugin) {
    return dynamic_cast<MPF_SDK::BasePlugin*>(plugin);
  }

  RkAutoRef<SdkTest::TestAllocator> m_allocator{new SdkTest::TestAllocator, 0};
};

}  // namespace

TEST_F(PluginPackageTest, ReturnedInterfaceHoldsTheOnlyReference) {
  RkAutoRef<MPF::IPlugin> simple = Load<SimpleTestPlugin>();
  RkAutoRef<MPF::IPlugin> device = Load<DevicePluginT>();
  ASSERT_TRUE(simple);
  ASSERT_TRUE(device);
  EXPECT_EQ(RefCount(simple.RawPtr()), 1);
  EXPECT_EQ(RefCount(device.RawPtr()), 1);
  // Three references: the fixture's own plus one for each loaded plug-in. Releasing both plug-ins
  // must bring it back to 1.
  EXPECT_EQ(RefCount(static_cast<MPF_SDK::BaseObject*>(m_allocator.RawPtr())), 3);
  simple.RawPtrRelease();
  device.RawPtrRelease();
  EXPECT_EQ(RefCount(static_cast<MPF_SDK::BaseObject*>(m_allocator.RawPtr())), 1);
}

TEST_F(PluginPackageTest, SimpleShapeRaisesLoggedErrors) {
  RkAutoRef<MPF::IPlugin> plugin = Load<SimpleTestPlugin>();
  MPF_SDK::BasePlugin* base = Base(plugin.RawPtr());
  ASSERT_NE(base, nullptr);
  SdkTest::ScopedLogCapture log;
  RkAutoRef<MPF::IObjectInfo> row(base->GetObjectInfoByIndex(0), 0);
  EXPECT_EQ(row->GetName(), "Test row");
  // With a single row, 1 is the first index past the end and -1 lies below the start.
  for (const int index : {1, -1}) {
    const RkException e = Raised([&] { base->GetObjectInfoByIndex(index); });
    EXPECT_EQ(e.GetErrorId(), MPF::F_INVALID_ARGUMENT);
    EXPECT_STREQ(e.GetModuleId(), kSimpleModule);
  }
  const RkException e = Raised([&] { base->GetDeviceByIndex(0); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_NOT_IMPLEMENTED);
  EXPECT_STREQ(e.GetMsg(), "");
  int errorLines = 0;
  for (const auto& line : log->Lines())
    errorLines += line.second.find("[ERROR] Exception thrown.") == 0 ? 1 : 0;
  // Two bad row indexes and one device request make three; the valid row 0 and the calls further
  // down add nothing to the count.
  EXPECT_EQ(errorLines, 3);
  EXPECT_TRUE(base->CanCreateObject(kRowClass));
  EXPECT_FALSE(base->CanCreateObject(kSimpleUuid));
  EXPECT_EQ(base->CreateObject(kSimpleUuid), nullptr);  // another id: null, nothing raised
}

TEST_F(PluginPackageTest, DeviceShapeOffersOnlyItsDevice) {
  RkAutoRef<MPF::IPlugin> plugin = Load<DevicePluginT>();
  MPF_SDK::BasePlugin* base = Base(plugin.RawPtr());
  ASSERT_NE(base, nullptr);
  // Reset after loading, so the count of 1 below also shows that the device is made on demand: one
  // built during Load would leave it at 0.
  g_devicesMade = 0;
  SdkTest::ScopedLogCapture log;
  RkAutoRef<MPF::ICollection<IRkUnknown>> infos(base->GetObjectInfo(), 0);
  EXPECT_EQ(infos->Count(), 0);
  RkAutoRef<MPF::ICollection<IRkUnknown>> devices(plugin->GetDevices(), 0);
  EXPECT_EQ(devices->Count(), 1);
  RkAutoRef<IRkUnknown> first(base->GetDeviceByIndex(0), 0);
  // The index is not range-checked: 5 yields the same device as 0, without building a second one.
  RkAutoRef<IRkUnknown> fifth(base->GetDeviceByIndex(5), 0);
  EXPECT_EQ(first.RawPtr(), fifth.RawPtr());
  EXPECT_EQ(g_devicesMade, 1);
  for (const _RK_UUID& id : {kRowClass, kDeviceUuid}) {
    EXPECT_FALSE(base->CanCreateObject(id));
    // Unlike the simple shape, which returns null for a foreign id, the device shape raises.
    EXPECT_EQ(Raised([&] { base->CreateObject(id); }).GetErrorId(), MPF::F_UNKNOWN_CLASS_ID);
  }
  const RkException e = Raised([&] { base->GetObjectInfoByIndex(0); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_NOT_IMPLEMENTED);
  EXPECT_STREQ(e.GetModuleId(), kDeviceModule);
  // The identity has its flags on, yet none of the three errors raised above may leave an error
  // line.
  EXPECT_FALSE(log->Contains("[ERROR]"));
}

TEST_F(PluginPackageTest, FailedAllocationIsMinus20WithENOMEM) {
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    SdkTest::ScopedLogCapture log;
    // Cleared first so that an ENOMEM left by earlier code cannot satisfy the check below.
    errno = 0;
    RkException* error = nullptr;
    RkAutoRef<MPF::IPlugin> plugin =
        quiet ? Load<NoMemoryPlugin<&kQuiet>>(&error) : Load<NoMemoryPlugin<&kDevice>>(&error);
    EXPECT_FALSE(plugin);
    EXPECT_EQ(errno, ENOMEM);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetErrorId(), MPF::F_MEM_ALLOCATION);
    EXPECT_STREQ(error->GetMsg(), "");
    EXPECT_STREQ(error->GetModuleId(), kDeviceModule);
    // The error comes back through the pointer with a reference that the caller must release.
    error->Release();
    EXPECT_EQ(log->Contains("[ERROR] Exception thrown."), !quiet);
    // The loading line is expected although the load fails, so it has to be written regardless of
    // the allocation's outcome.
    EXPECT_EQ(log->Contains("LOADING"), !quiet);
  }
}

TEST_F(PluginPackageTest, OtherExceptionsBecomeMinus43) {
  RkException* error = nullptr;
  EXPECT_FALSE(Load<ThrowingPlugin>(&error));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->GetErrorId(), MPF::F_UNKNOWN_EXCEPTION);
  EXPECT_STREQ(error->GetMsg(), "An unknown exception was caught in the plugin load method");
  EXPECT_STREQ(error->GetModuleId(), kSimpleModule);
  error->Release();
}

TEST_F(PluginPackageTest, UnloadLogsOnlyWhereAsked) {
  SdkTest::ScopedLogCapture log;
  // The quiet identity goes first, while the capture is still empty; after kSimple the emptiness
  // check could not hold.
  MEDIA_PLUGIN::UnloadPlugin(kQuiet);
  EXPECT_TRUE(log->Lines().empty());
  MEDIA_PLUGIN::UnloadPlugin(kSimple);
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].second, "[INFO] Simple Test Plugin: UNLOADING.\n");
}
