// LoaderTest.cpp: loading a framework library, sharing its framework between loaders, and the failures of the
// entry points.
#include "MPF/SDK/MPFLibrary.h"

#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

using MPF_SDK::MPFDynamicLibrary;
using MPF_SDK::MPFLibrary;
using SdkTest::Raised;

namespace {

const std::string kDir = ZT_FAKE_FRAMEWORK_DIR;
const std::string kFake = kDir + "/libFakeMediaFlow.so";

// Reads the fake framework's counters through a handle of the test's own.
class FakeState {
 public:
  explicit FakeState(const std::string& path) : m_handle(dlopen(path.c_str(), RTLD_LAZY)) {}
  ~FakeState() {
    if (m_handle) dlclose(m_handle);
  }
  int Call(const char* name) { return reinterpret_cast<int (*)()>(dlsym(m_handle, name))(); }
  int Initializations() { return Call("FakeFrameworkInitializations"); }
  int Frees() { return Call("FakeFrameworkFrees"); }
  std::string PluginsDir() {
    return reinterpret_cast<const char* (*)()>(dlsym(m_handle, "FakeFrameworkPluginsDir"))();
  }

 private:
  void* m_handle;
};

TEST(MPFLibraryTest, TwoLoadersShareOneFrameworkUntilTheLastCleansUp) {
  SdkTest::ScopedLogCapture log;
  FakeState state(kFake);
  const int frees = state.Frees();
  const int initializations = state.Initializations();
  auto first = std::make_unique<MPFLibrary>("FirstPlugins", kFake);
  RkAutoRef<MPF::IFramework> a(first->GetFrameworkPtr(), 0);
  ASSERT_TRUE(a);
  EXPECT_EQ(state.PluginsDir(), "FirstPlugins");
  {
    MPFLibrary second("SecondPlugins", kFake);
    RkAutoRef<MPF::IFramework> b(second.GetFrameworkPtr(), 0);  // -32 from the framework counts as success
    EXPECT_EQ(b.RawPtr(), a.RawPtr());
    EXPECT_EQ(second.IsInitialized(), 1);
    RkAutoRef<MPF::IFramework> again(second.GetFrameworkPtr(), 0);
    EXPECT_EQ(again.RawPtr(), a.RawPtr());
  }
  EXPECT_EQ(state.Frees(), frees);  // the first loader still uses it
  EXPECT_EQ(state.Initializations(), initializations + 1);
  RkAutoRef<MPF::IFramework> still(first->GetFrameworkPtr(), 0);
  EXPECT_EQ(still.RawPtr(), a.RawPtr());
  first.reset();
  EXPECT_EQ(state.Frees(), frees + 1);
  // The exception FreeFramework handed back is logged, not passed on.
  EXPECT_TRUE(log->Contains("Msg: \"freed\""));

  // After the clean-up a loader starts the framework afresh.
  MPFLibrary third("ThirdPlugins", kFake);
  RkAutoRef<MPF::IFramework> c(third.GetFrameworkPtr(), 0);
  EXPECT_EQ(state.Initializations(), initializations + 2);
  EXPECT_EQ(state.PluginsDir(), "ThirdPlugins");
}

TEST(MPFLibraryTest, MissingLibraryFailsAndTheNextCallTriesAgain) {
  SdkTest::ScopedLogCapture log;
  MPFLibrary loader("Plugins", kDir + "/libNoSuchFramework.so");
  for (int i = 0; i < 2; ++i) {
    auto e = Raised([&] { loader.GetFrameworkPtr(); });
    EXPECT_EQ(e.GetErrorId(), MPF::F_DLL_LOAD_FAILURE);
    EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/Framework"));
    EXPECT_EQ(loader.IsInitialized(), 0);
  }
  EXPECT_TRUE(log->Contains("[ERROR] Exception thrown. Error: -38"));
}

TEST(MPFLibraryTest, NullFrameworkIsChainedWithTheLibrarysException) {
  SdkTest::ScopedLogCapture log;
  MPFLibrary loader("Plugins", kDir + "/libFakeMediaFlowNull.so");
  auto e = Raised([&] { loader.GetFrameworkPtr(); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_NULL_POINTER);
  ASSERT_NE(e.GetNext(), nullptr);
  EXPECT_EQ(e.GetNext()->GetErrorId(), MPF::F_NOT_INITIALIZED);
  EXPECT_STREQ(e.GetNext()->GetMsg(), "no framework");
}

TEST(MPFLibraryTest, LibraryWithoutFreeFramework) {
  SdkTest::ScopedLogCapture log;
  const std::string path = kDir + "/libFakeMediaFlowNoFree.so";
  {
    MPFLibrary loader("Plugins", path);
    RkAutoRef<MPF::IFramework> framework(loader.GetFrameworkPtr(), 0);
    ASSERT_TRUE(framework);
    framework.RawPtrRelease();
    auto e = Raised([&] { loader._Cleanup(); });
    EXPECT_EQ(e.GetErrorId(), MPF::F_NULL_POINTER);
    EXPECT_EQ(loader.IsInitialized(), 0);
  }
  {
    // The destructor swallows the same failure.
    MPFLibrary loader("Plugins", path);
    RkAutoRef<MPF::IFramework> framework(loader.GetFrameworkPtr(), 0);
    EXPECT_TRUE(framework);
  }
}

TEST(MPFDynamicLibraryTest, EmptyPathLoadsNothing) {
  MPFDynamicLibrary empty;
  EXPECT_EQ(empty.Load(), 0);
  EXPECT_FALSE(empty.IsLoaded());
  EXPECT_EQ(empty.ResolveSymbol("GetFramework"), nullptr);

  MPFDynamicLibrary library(kFake.c_str());
  ASSERT_EQ(library.Load(), 0);
  EXPECT_NE(library.ResolveSymbol("GetFramework"), nullptr);
  EXPECT_EQ(library.ResolveSymbol(""), nullptr);
  EXPECT_EQ(library.ResolveSymbol(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(library.Load(), 0);  // a second load does not leak the first handle
  library.Unload();
  EXPECT_EQ(library.ResolveSymbol("GetFramework"), nullptr);
  MPFDynamicLibrary missing(std::string("libNoSuchLibrary.so"));
  EXPECT_EQ(missing.Load(), -1);
  EXPECT_FALSE(missing.LastError().empty());
}

}  // namespace
