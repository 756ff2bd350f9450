// FrameworkLoaderTest.cpp: the exporter's framework loader against a framework library without
// FreeFramework, a library without GetFramework and a missing one; none of them logs.
#include "FrameworkLoader.h"
#include "MPF/SDK/MPFErrors.h"
#include "SdkTestSupport.h"
#include "TraceCapture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The error id that GetFrameworkPtr raises, or 0 when it does not raise.
int GetFrameworkError(MPFSDK::MPFLibrary& loader) {
  try {
    MPF::IFramework* framework = loader.GetFrameworkPtr();
    if (framework) framework->Release();
    return 0;
  } catch (const RK_BASE::RkException& e) {
    EXPECT_STREQ(e.GetModuleId(), MPF_SDK::kFrameworkModuleId);
    return e.GetErrorId();
  }
}

TEST(MediaExporterFrameworkLoader, InitialisesAFrameworkWithoutFreeFrameworkAndCleansUp) {
  SdkTest::ScopedLogCapture log;
  TraceCapture trace;
  {
    MPFSDK::MPFLibrary loader("/plugins/of/the/test", ZT_EXPORTER_FAKE_FRAMEWORK);
    MPF::IFramework* framework = loader.GetFrameworkPtr();
    ASSERT_NE(framework, nullptr);
    framework->Release();
    EXPECT_EQ(loader.IsInitialized(), 1);
    void* handle = dlopen(ZT_EXPORTER_FAKE_FRAMEWORK, RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto pluginsDir = reinterpret_cast<const char* (*)()>(dlsym(handle, "FakeFrameworkPluginsDir"));
    ASSERT_NE(pluginsDir, nullptr);
    EXPECT_STREQ(pluginsDir(), "/plugins/of/the/test");
    dlclose(handle);

    // A second call neither loads nor initialises again.
    framework = loader.GetFrameworkPtr();
    ASSERT_NE(framework, nullptr);
    framework->Release();

    EXPECT_NO_THROW(EXPECT_EQ(loader.Cleanup(), 0));
    EXPECT_EQ(loader.IsInitialized(), 0);
  }
  EXPECT_TRUE(log->Lines().empty());
  EXPECT_TRUE(trace.Lines().empty());
}

TEST(MediaExporterFrameworkLoader, AFrameworkInitialisedElsewhereCountsAsInitialised) {
  // The fake framework refuses a second Initialize with -32, as the real one does when another
  // loader of the process initialised it first.
  MPFSDK::MPFLibrary first("Plugins", ZT_EXPORTER_FAKE_FRAMEWORK);
  ASSERT_EQ(GetFrameworkError(first), 0);
  MPFSDK::MPFLibrary second("Plugins", ZT_EXPORTER_FAKE_FRAMEWORK);
  EXPECT_EQ(GetFrameworkError(second), 0);
  EXPECT_EQ(second.IsInitialized(), 1);
}

TEST(MediaExporterFrameworkLoader, FailuresRaiseTheirIdsWithoutLogging) {
  struct Case {
    const char* library;
    int errorId;
  } cases[] = {
      {"/nonexistent/libMediaFlow.so", MPF::F_DLL_LOAD_FAILURE},
      {"libm.so.6", MPF::F_NULL_POINTER},  // loads, but has no GetFramework
  };
  for (const Case& c : cases) {
    SdkTest::ScopedLogCapture log;
    TraceCapture trace;
    MPFSDK::MPFLibrary loader("Plugins", c.library);
    EXPECT_EQ(GetFrameworkError(loader), c.errorId) << c.library;
    EXPECT_EQ(loader.IsInitialized(), 0) << c.library;
    EXPECT_TRUE(log->Lines().empty()) << c.library;
    EXPECT_TRUE(trace.Lines().empty()) << c.library;
  }
}

}  // namespace
