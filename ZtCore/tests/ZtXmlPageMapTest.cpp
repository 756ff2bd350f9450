// ZtXmlPageMapTest.cpp: page ids, paths, locks, time-outs, reading state and the wipe of old page files.
#include "System/ZtXmlPageMap.h"

#include "ZtTesting/Exception.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(CZtXmlPageMapTest, InitNormalisesPathsAndIdsCountUp) {
  zttest::TempDir dir;
  CZtXmlPageMap* map = new CZtXmlPageMap();
  map->Init(dir.Path().c_str(), "/pages", 0, nullptr);
  std::string id;
  for (int i = 0; i < 255; ++i) {
    id = map->Create(0);
    if (i == 0) {
      EXPECT_EQ(id, "00000001");
    }
  }
  EXPECT_EQ(id, "000000FF");
  EXPECT_EQ(map->GetFile(id), dir.Path() + "/000000FF.psf");
  EXPECT_EQ(map->GetUrl(id), "/pages/000000FF.psf");
  EXPECT_EQ(map->GetTimeout(id), 300u);
  map->Init((dir.Path() + "/").c_str(), "/p/", 20, "txt");
  EXPECT_EQ(map->GetUrl(id), "/p/000000FF.txt");
  EXPECT_EQ(map->GetTimeout(map->Create(0)), 20u);
  map->Release(-1);
}

TEST(CZtXmlPageMapTest, IdsWithoutEntryReadAsEmpty) {
  zttest::TempDir dir;
  CZtXmlPageMap map;
  map.Init(dir.Path().c_str(), "/pages", 0, nullptr);
  EXPECT_EQ(map.GetFile("00000009"), "");
  EXPECT_EQ(map.GetUrl("../etc/passwd"), "");
  EXPECT_EQ(map.Lock("00000009"), 0);
  EXPECT_EQ(map.Touch("00000009"), 0);
  EXPECT_EQ(map.GetTimeout("00000009"), 0u);
  map.SetPosition("00000009", 7);
  EXPECT_EQ(map.GetPosition("00000009"), 7u) << "records need no entry";
  EXPECT_EQ(map.GetNext("00000008"), 0u);
}

TEST(CZtXmlPageMapTest, TimeoutScanRespectsLocksAndTouches) {
  // Expiry is forced into the present with a zero wait, so no test waits.
  const struct {
    const char* what;
    int locks;
    int unlocks;
    int touchOnUnlock;
    bool removed;
  } kCases[] = {
      {"just created, still locked", 0, 0, 1, false},
      {"unlocked with touch: wait restarts", 0, 1, 1, false},
      {"unlocked without touch: old expiry holds", 0, 1, 0, true},
      {"two locks, one unlock", 1, 1, 0, false},
      {"two locks, two unlocks", 1, 2, 0, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    zttest::TempDir dir;
    CZtXmlPageMap map;
    map.Init(dir.Path().c_str(), "/pages", 0, nullptr);
    const std::string id = map.Create(0);
    const std::string file = dir.Write(id + ".psf", "x");
    map.SetPosition(id, 11);
    map.SetIsCached(id, 1);
    map.SetNext(id, 10);
    map.SetTimeout(id, 0);
    map.Touch(id);  // expiry = now
    map.SetTimeout(id, 300);
    for (int i = 0; i < c.locks; ++i) EXPECT_EQ(map.Lock(id), 1);
    for (int i = 0; i < c.unlocks; ++i) map.Unlock(id, c.touchOnUnlock);
    map.Unlock("FFFFFFFF", 1);
    map.TimeoutScan();
    EXPECT_EQ(map.GetFile(id).empty(), c.removed);
    EXPECT_EQ(Exists(file), !c.removed);
    EXPECT_EQ(map.GetPosition(id), c.removed ? 0u : 11u);
    EXPECT_EQ(map.IsCached(id), c.removed ? 0 : 1);
    EXPECT_EQ(map.GetNext(id), c.removed ? 0u : 10u);
  }
}

TEST(CZtXmlPageMapTest, UnlockAtZeroDoesNothing) {
  zttest::TempDir dir;
  CZtXmlPageMap map;
  map.Init(dir.Path().c_str(), "/pages", 0, nullptr);
  const std::string id = map.Create(0);
  map.Unlock(id, 0);
  map.Unlock(id, 0);
  EXPECT_EQ(map.Lock(id), 1);
  map.SetTimeout(id, 0);
  map.Touch(id);
  map.TimeoutScan();
  EXPECT_FALSE(map.GetFile(id).empty()) << "one lock is held again";
}

TEST(CZtXmlPageMapTest, InitWipesOnlyRegularFilesWithTheExtension) {
  zttest::TempDir dir;
  const std::string doomed1 = dir.Write("00000001.psf", "x");
  const std::string doomed2 = dir.Write("a.b.psf", "x");
  const std::vector<std::string> kept = {dir.Write("a.psf.bak", "x"), dir.Write("noext", "x"),
                                         dir.Write("a.PSF", "x"), dir.Write("psf", "x")};
  zttest::TempDir outside;
  const std::string target = outside.Write("target.psf", "x");
  ASSERT_EQ(::symlink(target.c_str(), (dir.Path() + "/link.psf").c_str()), 0);
  ASSERT_EQ(::mkdir((dir.Path() + "/sub.psf").c_str(), 0700), 0);
  ::chmod(dir.Path().c_str(), 0755);

  CZtXmlPageMap map;
  map.Init(dir.Path().c_str(), "/pages", 0, ".psf");
  EXPECT_FALSE(Exists(doomed1));
  EXPECT_FALSE(Exists(doomed2));
  for (const std::string& k : kept) EXPECT_TRUE(Exists(k)) << k;
  EXPECT_TRUE(Exists(dir.Path() + "/link.psf"));
  EXPECT_TRUE(Exists(target));
  EXPECT_TRUE(Exists(dir.Path() + "/sub.psf"));
  struct stat st;
  ASSERT_EQ(::stat(dir.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the page directory is closed to other accounts";
}

TEST(CZtXmlPageMapTest, InitFailures) {
  CZtXmlPageMap map;
  const struct {
    const char *dir, *url, *ext, *param;
  } kCases[] = {{"", "/p", nullptr, "pDirPath"},
                {"/tmp", nullptr, nullptr, "pUrlPath"},
                {"/tmp", "/p", "", "pFileExt"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.param);
    const zttest::Fault f = zttest::FaultFrom([&] { map.Init(c.dir, c.url, 0, c.ext); });
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.params, (std::vector<std::string>{c.param, "CZtXmlPageMap::Init()"}));
  }
  const zttest::Fault missing = zttest::FaultFrom([&] { map.Init("/nonexistent/pages", "/p", 0, nullptr); });
  EXPECT_EQ(missing.code, -1);
  EXPECT_EQ(missing.catalogue, "System/MsgZtXmlPageMap");
  EXPECT_EQ(missing.msg, 0x13000BB8u);
  EXPECT_EQ(missing.params, (std::vector<std::string>{"/nonexistent/pages/"}));
}

TEST(CZtXmlPageMapTest, InterfaceAndOwner) {
  zttest::TempDir dir;
  CZtXmlPageMap map;
  map.Init(dir.Path().c_str(), "/pages", 0, nullptr);
  void* out = nullptr;
  EXPECT_EQ(map.QueryInterface(620, &out), 1);
  EXPECT_EQ(out, static_cast<IZtXmlPageMap*>(&map));
  EXPECT_EQ(map.QueryInterface(10, &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(&map));
  EXPECT_EQ(map.QueryInterface(CRkGuid(), &out), -7);
  const std::string id = map.Create(0);
  map.SetOwner(id, "user-7");
  EXPECT_EQ(map.GetOwner(id), "user-7");
  EXPECT_EQ(map.GetOwner("00000099"), "");
  map.ClearCachedContent(id);
  EXPECT_EQ(map.GetOwner(id), "user-7");
}

TEST(CZtXmlPageMapAutoLockTest, ReleasesOnceAndOnDestruction) {
  zttest::TempDir dir;
  CZtXmlPageMap map;
  map.Init(dir.Path().c_str(), "/pages", 0, nullptr);
  const std::string id = map.Create(0);
  map.Lock(id);
  {
    CZtXmlPageMapAutoLock a;
    a.Hold(&map, id);
    CZtXmlPageMapAutoLock b;
    b.Hold(&map, id);
    b.Release();
    b.Release();
  }
  map.SetTimeout(id, 0);
  map.Touch(id);
  map.TimeoutScan();
  EXPECT_TRUE(map.GetFile(id).empty()) << "both locks were given back";
}
