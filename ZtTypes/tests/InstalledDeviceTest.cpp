// InstalledDeviceTest.cpp: an installed device directory runs on its own: libraries, map and catalogues
// from the prefix.
//
// Run by cmake/ZtInstallTest.cmake from <prefix>/bin of a fresh
// "cmake --install", with the prefix as working directory. The program's
// run path is $ORIGIN/../lib, as the installed programs' is.
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtOS.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;

// The device directory: the parent of the folder this program runs from.
std::string Prefix() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n <= 0) return std::string();
  std::string path(self, static_cast<std::size_t>(n));
  path.erase(path.rfind('/'));
  path.erase(path.rfind('/') + 1);
  return path;
}

// The file a loaded library was opened from; empty when it is not loaded.
std::string LoadedFrom(const char* bareName) {
  void* handle = dlopen(bareName, RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return std::string();
  link_map* map = nullptr;
  std::string path;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr) {
    char real[PATH_MAX];
    path = realpath(map->l_name, real) != nullptr ? real : map->l_name;
  }
  dlclose(handle);
  return path;
}

}  // namespace

TEST(InstalledDeviceTest, RunsFromAnInstalledPrefix) {
  const std::string prefix = Prefix();
  ASSERT_FALSE(prefix.empty());
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  ASSERT_EQ(std::string(cwd) + "/", prefix) << "runs with the device directory as working directory";
  EXPECT_EQ(LoadedFrom("libZtRuntime.so"), prefix + "lib/libZtRuntime.so");
}

TEST(InstalledDeviceTest, TypesLibrariesLoadFromTheInstalledLibFolder) {
  const std::string prefix = Prefix();
  // By bare name, as the loader opens every types library.
  CZtAutoRef<ZentorrFactory> values(ZentorrLoader::LoadFactory("libZtValueTypes.so", 1), 0);
  ASSERT_FALSE(values.IsEmpty());
  EXPECT_EQ(LoadedFrom("libZtValueTypes.so"), prefix + "lib/libZtValueTypes.so");

  // By class GUID, through the installed library map.
  const CRkGuid dateTime("CBFED5A3-8DF2-4ba7-B767-CF64708FA524");
  CZtAutoRef<Object> date;
  ASSERT_EQ(ZentorrLoader::LoadClass(dateTime, &date.Raw(), 1), 1);
  EXPECT_TRUE(date->ObjGuid().IsEqual(dateTime));
  EXPECT_EQ(LoadedFrom("libZtCoreTypes.so"), prefix + "lib/libZtCoreTypes.so");
}

TEST(InstalledDeviceTest, MessageTextsComeFromTheInstalledCatalogues) {
  try {
    RkThrowInvalidArg("speed", "Pan", __LINE__, "InstalledDeviceTest");
    FAIL() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_NE(ZtOS::ZtGetMsg(e).find("Invalid argument speed in Pan."), std::string::npos)
        << ZtOS::ZtGetMsg(e);
  }
}
