// PluginTest.cpp: the test source plug-in as the framework loads it: identity, description and entry points.
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IPlugin.h"
#include "RkCore/RkUuid.h"

#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

namespace {

// dlsym yields an untyped pointer, so the compiler cannot check this signature; it has to match
// the exported MPFLoadPlugin exactly.
typedef MPF::IPlugin* (*LoadEntry)(RK_BASE::IRkUnknown* host, RK_BASE::RkException** error);

class FakeSourcePluginTest : public ::testing::Test {
 protected:
  // A fatal assertion here skips the test body, so the tests call m_load without checking it
  // again.
  void SetUp() override {
    m_handle = dlopen(ZT_FAKE_SOURCE_PLUGIN, RTLD_LAZY);
    ASSERT_NE(m_handle, nullptr) << dlerror();
    m_load = reinterpret_cast<LoadEntry>(dlsym(m_handle, "MPFLoadPlugin"));
    ASSERT_NE(m_load, nullptr);
  }
  // Runs even after a failed SetUp, hence the null check. The references a test holds are locals
  // of its body and are gone by now, so the library's code is still mapped when they are released.
  void TearDown() override {
    if (m_handle) dlclose(m_handle);
  }

  SdkTest::ScopedLogCapture m_log;
  void* m_handle = nullptr;
  LoadEntry m_load = nullptr;
};

TEST_F(FakeSourcePluginTest, Identity) {
  RkAutoRef<SdkTest::TestAllocator> allocator(new SdkTest::TestAllocator, 0);
  // The allocator is declared before the host that is given its raw pointer, so it is destroyed
  // after the host.
  SdkTest::TestHost host(allocator.RawPtr());
  RK_BASE::RkException* error = nullptr;
  RkAutoRef<MPF::IPlugin> plugin(m_load(&host, &error), 0);
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->GetName(), "Varno Fake Source Plugin");
  EXPECT_EQ(RK_CORE::RkUuid(plugin->GetUuid()).ToString(), "1E114503-D05A-4FCB-8E46-F0283112067C");
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> devices(plugin->GetDevices(), 0);
  EXPECT_EQ(devices->Count(), 0);

  RkAutoRef<MPF::IFactory> factory;
  factory.Query(plugin.RawPtr());
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> infos(factory->GetObjectInfo(), 0);
  // Fatal on a mismatch, because the next line takes item 0.
  ASSERT_EQ(infos->Count(), 1);
  RkAutoRef<RK_BASE::IRkUnknown> item(infos->Item(0), 0);
  RkAutoRef<MPF::IObjectInfo> info;
  info.Query(item.RawPtr());
  EXPECT_EQ(
      info->GetName(),
      "VarnoFakeSourcePlugin: FakeSourceMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_INPUT_SOURCE");
  EXPECT_EQ(info->GetType().Class, MPF::OBJCLS_MEDIA);
  EXPECT_EQ(info->GetType().Subclass, MPF::OBJSUBCLS_INPUT_SOURCE);
  EXPECT_EQ(RK_CORE::RkUuid(info->GetType().ClassId).ToString(), "90629E31-E3F7-426D-BE6A-304B82CE099E");
  EXPECT_EQ(factory->CanCreateObject(info->GetType().ClassId), 1);
  // An id the factory does not offer has to give null; an exception would fail the test.
  EXPECT_EQ(factory->CreateObject(RK_EMPTY_UUID), nullptr);
  // The capture is a fixture member, constructed before the load, so it also holds what the
  // plug-in logs while loading.
  EXPECT_TRUE(m_log->Contains("[INFO] Varno Fake Source Plugin: LOADING.\n"));
}

TEST_F(FakeSourcePluginTest, HostWithoutAllocator) {
  SdkTest::TestHost host(nullptr);
  RK_BASE::RkException* error = nullptr;
  // Not fatal, so that control still reaches the line that takes ownership of the error.
  EXPECT_EQ(m_load(&host, &error), nullptr);
  // The caller owns the returned exception; holding it here frees it even if an assertion below
  // ends the test.
  std::unique_ptr<RK_BASE::RkException> owned(error);
  ASSERT_TRUE(owned);
  EXPECT_EQ(owned->GetErrorId(), 0);
}

}  // namespace
