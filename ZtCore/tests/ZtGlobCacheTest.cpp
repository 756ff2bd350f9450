// ZtGlobCacheTest.cpp: registering framework objects by name and looking them up.
#include "System/ZtGlobCache.h"

#include <gtest/gtest.h>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;

// Counts of the objects are read through AddRef(0).
RK_INT32 Refs(Object* object) { return object->AddRef(0); }

}  // namespace

TEST(CZtGlobCacheTest, LookupHandsOutANewReference) {
  Object* x = new Object();
  ASSERT_EQ(CZtGlobCache::AddEntry("ZtGlobCacheTest.a", x), 1);
  IZentorr* out = nullptr;
  EXPECT_EQ(CZtGlobCache::GetEntry("ZtGlobCacheTest.a", &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(x));
  EXPECT_EQ(Refs(x), 3);  // creator, cache, caller
  out->Release(-1);

  // Replacing gives the cache's reference to x back.
  Object* y = new Object();
  ASSERT_EQ(CZtGlobCache::AddEntry("ZtGlobCacheTest.a", y), 1);
  EXPECT_EQ(Refs(x), 1);
  EXPECT_EQ(Refs(y), 2);

  // A pointer already held by the caller is released before the new one is stored.
  out = x;
  x->AddRef(1);
  EXPECT_EQ(CZtGlobCache::GetEntry("ZtGlobCacheTest.a", &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(y));
  EXPECT_EQ(Refs(x), 1);
  EXPECT_EQ(Refs(y), 3);
  out->Release(-1);

  // Looking up what the caller already holds keeps the object alive.
  out = y;
  y->AddRef(1);
  EXPECT_EQ(CZtGlobCache::GetEntry("ZtGlobCacheTest.a", &out), 1);
  EXPECT_EQ(Refs(y), 3);
  out->Release(-1);

  EXPECT_EQ(x->Release(-1), 0);
  EXPECT_EQ(y->Release(-1), 1);  // the cache keeps its reference until the process ends
}

TEST(CZtGlobCacheTest, UnknownNameLeavesOutAlone) {
  IZentorr* out = reinterpret_cast<IZentorr*>(&out);
  EXPECT_EQ(CZtGlobCache::GetEntry("ZtGlobCacheTest.never", &out), -1);
  EXPECT_EQ(out, reinterpret_cast<IZentorr*>(&out));
}

TEST(CZtGlobCacheTest, RefusesNullArguments) {
  Object* x = new Object();
  IZentorr* out = nullptr;
  EXPECT_EQ(CZtGlobCache::AddEntry(nullptr, x), -7);
  EXPECT_EQ(CZtGlobCache::AddEntry("ZtGlobCacheTest.null", nullptr), -7);
  EXPECT_EQ(CZtGlobCache::GetEntry("ZtGlobCacheTest.null", &out), -1);
  EXPECT_EQ(CZtGlobCache::GetEntry(nullptr, &out), -7);
  EXPECT_EQ(Refs(x), 1);
  x->Release(-1);
}

TEST(CZtGlobCacheTest, HolderOfTheLockMayCallIn) {
  Object* x = new Object();
  ASSERT_EQ(pthread_mutex_lock(CZtGlobCache::GetLock()), 0);
  EXPECT_EQ(CZtGlobCache::AddEntry("ZtGlobCacheTest.locked", x), 1);
  IZentorr* out = nullptr;
  EXPECT_EQ(CZtGlobCache::GetEntry("ZtGlobCacheTest.locked", &out), 1);
  ASSERT_EQ(pthread_mutex_unlock(CZtGlobCache::GetLock()), 0);
  out->Release(-1);
  x->Release(-1);
}
