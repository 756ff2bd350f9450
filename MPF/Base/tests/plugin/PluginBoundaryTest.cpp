// PluginBoundaryTest.cpp: a host opens the fixture plug-in from the build tree and receives its
// exceptions across the library boundary.
#include "FixtureProbe.h"

#include "RkFoundation/RkException.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <thread>

using RK_BASE::RkException;

namespace {

// Loads the plug-in library afresh for each test, looks up its two entry points and unloads it
// afterwards. The tests then drive both outcomes of the load function: a null host yields an error
// clone that the host must release, and a non-null host yields a probe whose exception must be
// caught by type across the library boundary. Objects from the plug-in have to be released before
// TearDown closes the library that holds their code.
class PluginBoundaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opened as the framework opens plug-ins: resolved now, symbols global.
    m_library = dlopen(ZT_FIXTURE_PLUGIN, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(m_library, nullptr) << dlerror();
    m_load = reinterpret_cast<LoadPluginFn>(dlsym(m_library, "MPFLoadPlugin"));
    m_unload = reinterpret_cast<UnloadPluginFn>(dlsym(m_library, "MPFUnloadPlugin"));
    ASSERT_NE(m_load, nullptr);
    ASSERT_NE(m_unload, nullptr);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so either pointer may still be
    // null.
    if (m_unload) m_unload();
    if (m_library) dlclose(m_library);
  }

  void* m_library = nullptr;
  LoadPluginFn m_load = nullptr;
  UnloadPluginFn m_unload = nullptr;
};

}  // namespace

TEST_F(PluginBoundaryTest, HostReadsAndReleasesThePluginsClone) {
  RkException* error = nullptr;
  // The null host makes the plug-in throw internally; it catches that and hands out a clone
  // through error.
  EXPECT_EQ(m_load(nullptr, &error), nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->GetErrorId(), 0);
  EXPECT_STREQ(error->GetMsg(), "IRkUnknown::GetInterface failed to find the specified interface.");
  EXPECT_STREQ(error->GetModuleId(), RK_MODULE_ID_PREFIX "/MPF/Plugin/Fixture");
  ASSERT_NE(error->GetNext(), nullptr);
  EXPECT_EQ(error->GetNext()->GetErrorId(), -20);
  // The receiver owns the clone's one reference and may drop it on any thread.
  std::thread([error] { EXPECT_EQ(error->Release(), 0); }).join();
}

TEST_F(PluginBoundaryTest, ExceptionsFromThePluginAreCaughtAsTheSameType) {
  // Only the address matters: the plug-in merely tests host for null.
  int host = 0;
  RkException* error = nullptr;
  FixtureProbe* probe = static_cast<FixtureProbe*>(m_load(&host, &error));
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(error, nullptr);
  try {
    probe->Raise();
    ADD_FAILURE() << "nothing thrown";
  } catch (const RkException& e) {
    EXPECT_EQ(e.GetErrorId(), -13);
    EXPECT_STREQ(e.GetMsg(), "no class 6B29FC40-CA47-1067-B31D-00DD010662DA here");
    // Searches for the file name because __FILE__ may carry a path that depends on the build.
    EXPECT_NE(std::string(e.GetSrcFile()).find("FixturePlugin.cpp"), std::string::npos);
  } catch (...) {
    ADD_FAILURE() << "caught as a foreign exception";
  }
  // The probe deletes itself inside the plug-in, so this must come before the library is closed.
  probe->Release();
}

TEST(PluginFixtureTest, FixturesStayOutOfThePluginsDirectory) {
  const std::string plugin = ZT_FIXTURE_PLUGIN;
  // The trailing slash keeps a sibling such as "/a/plugins-test" from matching "/a/plugins".
  const std::string plugins = std::string(ZT_MEDIA_PLUGIN_DIR) + "/";
  EXPECT_NE(plugin.compare(0, plugins.size(), plugins), 0) << plugin;
  EXPECT_EQ(plugin.substr(plugin.rfind('/') + 1), "MediaFixture.so");
  EXPECT_STREQ(ZT_MEDIA_FRAMEWORK_LIBRARY, "libMediaFlow.so");
}
