// QvrFactoryTest.cpp: the storage types library's entry and factory, and its classes made through the loader
// and the generated library map.
#include "System/QvrFactory.h"

#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "StorageDiagTypeTable.h"
#include "System/NVRConfig.h"
#include "System/RkDiagSebs.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstddef>
#include <list>
#include <string>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;
// `Entry` casts the looked-up symbol to this type; `SetUp` expects 1 from the call and the factory
// in the pointer it passes.
typedef int (*EntryFn)(ZentorrFactory**);

// The entry of this very library, through its own handle: every types
// library exports one of the same name.
EntryFn Entry() {
  // RTLD_NOLOAD finds a library that is already in the process and loads nothing, so a null handle
  // means the library was not loaded beforehand.
  void* handle = dlopen("libStorageDiagTypes.so", RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  EntryFn entry = reinterpret_cast<EntryFn>(dlsym(handle, "NewZentorrFactory"));
  // Gives back just the reference that dlopen took. The library stays mapped through whoever
  // loaded it first, so `entry` can still be called after the close.
  dlclose(handle);
  return entry;
}

// The nine classes in table order: name, GUID, the object id the library
// map gives it, its own GetObjId.
const struct {
  const char* name;
  const char* guid;
  int id;
  // Compared with `GetObjId` of a made object, which need not agree with the map:
  // CRkDiagQvrVolumes answers 20230 although its row holds 0.
  int ownId;
} kClasses[] = {
    {"CRkDiagQvrVolumes", "dc5798f0-7139-4ac5-b25b-6a5bfb18f70b", 0, 20230},
    {"CRkDiagSebs", "2E9F0D2E-ADF3-453b-AABC-A0223A604040", 20210, 20210},
    {"CCollectRequest", "D2EAF305-613B-49A1-ACD8-5AE28D721452", 0, 0},
    {"CCollectWindow", "B5E50149-AEA1-4303-AA67-25DE14B445C0", 0, 0},
    {"QVRInfo", "FDB35BC9-0CA8-46f1-B2A0-95F20E74309E", 0, 0},
    {"NVRConfig", "8A9DD2A3-C116-43c2-A0FA-4D5719F42F78", 0, 0},
    {"CRkDiagMvss", "36cbf7a8-29fc-4f59-b483-fcdc9cee27fb", 0, 0},
    {"CRkDiagDass", "0883cc4b-d503-42f6-9ca3-045ec8c72313", 0, 0},
    {"CRkDiagManager", "64282503-3e0f-44f0-8dd4-e5e0b65f700c", 0, 0},
};
constexpr std::size_t kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);

class QvrFactoryTest : public zttest::LibMapFixture {
 protected:
  // A failed ASSERT in here keeps the test body from running, so no test calls through an unfilled
  // `factory`.
  void SetUp() override {
    zttest::LibMapFixture::SetUp();
    EntryFn entry = Entry();
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry(&factory.Raw()), 1);
  }
  CZtAutoRef<ZentorrFactory> factory;
};

TEST_F(QvrFactoryTest, LoaderMakesEveryClassByGuidAndTheMapListsThemWithTheIdRow) {
  const ZT_TYPES::TypeTable table = STORAGE_DIAG_TYPES::StorageDiagTypeTable();
  // Has to hold before the loop, which indexes `table.rows` up to `kClassCount` and pairs row i
  // with `kClasses[i]`; a reordered table therefore fails on the names.
  ASSERT_EQ(table.count, kClassCount);
  std::list<CRkGuid> guids;
  factory->GetGuids(guids);
  EXPECT_EQ(guids.size(), kClassCount);
  for (std::size_t i = 0; i < kClassCount; ++i) {
    const auto& c = kClasses[i];
    SCOPED_TRACE(c.name);
    const CRkGuid guid(c.guid);
    EXPECT_EQ(std::string(table.rows[i].name), c.name);
    EXPECT_TRUE(table.rows[i].guid().IsEqual(guid));
    EXPECT_EQ(table.rows[i].objectId, c.id);
    EXPECT_EQ(factory->HasType(guid), 1);
    EXPECT_EQ(factory->HasComparator(guid), 0);
    EXPECT_EQ(zttest::FaultFrom([&] {
                Object* out = nullptr;
                factory->CreateComparator(guid, &out);
              }).code,
              -7);
    CZtAutoRef<Object> byGuid;
    ASSERT_EQ(ZentorrLoader::LoadClass(guid, &byGuid.Raw(), 1), 1);
    EXPECT_TRUE(byGuid->ObjGuid().IsEqual(guid));
    EXPECT_EQ(byGuid->GetObjId(), c.ownId);
    // Adding 0 leaves the count as it is and returns it: 1 means that `byGuid` holds the sole
    // reference to the new object.
    EXPECT_EQ(byGuid->AddRef(0), 1);
  }
  // The map: the nine by GUID, then 370 without one.
  const std::vector<zttest::MapRow> rows = zttest::LibMapRows("libStorageDiagTypes.so");
  // Nine class rows and the id row make 10. Stopping on another count also keeps `rows.back()` off
  // an empty vector.
  ASSERT_EQ(rows.size(), kClassCount + 1);
  EXPECT_TRUE(rows.back().guid.IsEmpty());
  EXPECT_EQ(rows.back().objectId, 370);
  for (const zttest::MapRow& row : zttest::LibMapRows("libDiagTypes.so"))
    EXPECT_EQ(factory->HasType(row.guid), 0);
}

TEST_F(QvrFactoryTest, LoaderMakesTheRecorderConfigurationByIdAndTheEnclosuresByTheirs) {
  CZtAutoRef<Object> config;
  ASSERT_EQ(ZentorrLoader::LoadClass(370, &config.Raw(), 1), 1);
  // The row of 370 carries no GUID, so the object itself has to tell its class. The check is fatal
  // because the static_cast below converts without checking.
  ASSERT_TRUE(config->ObjGuid().IsEqual(NVRConfig::Guid()));
  EXPECT_EQ(config->GetObjId(), 0);
  EXPECT_EQ(config->AddRef(0), 1);
  EXPECT_EQ(static_cast<NVRConfig*>(config.Raw())->GetPruningDelay(), 72u);
  CZtAutoRef<Object> sebs;
  ASSERT_EQ(ZentorrLoader::LoadClass(20210, &sebs.Raw(), 1), 1);
  EXPECT_TRUE(sebs->ObjGuid().IsEqual(CRkDiagSebs::Guid()));
}

TEST_F(QvrFactoryTest, CreationByIdWrapsEveryFailureAndLeavesTheOutPointer) {
  // Any address the factory must leave alone.
  int marker = 0;
  Object* const kept = reinterpret_cast<Object*>(&marker);
  // 20210 and 20230 are ids that classes of this library report themselves, yet the factory
  // refuses them here like 0 and -1; 20210 works through `LoadClass`, by way of the map.
  for (int id : {20210, 20230, 0, -1}) {
    SCOPED_TRACE(id);
    Object* out = kept;
    const zttest::Fault f = zttest::FaultFrom([&] { factory->CreateObject(id, &out); });
    EXPECT_EQ(diagtest::Describe(f),
              "-5 0x1300753F System/MsgSystemGen [ObjectId(" + std::to_string(id) + ")]");
    EXPECT_EQ(f.throwFile, "Factory");
    ASSERT_NE(f.cause, nullptr);
    EXPECT_EQ(f.cause->code, -7);
    EXPECT_EQ(out, kept);
  }
  // With the accepted id 370 the null pointer is the sole reason to fail: its own -9 becomes the
  // cause, and the outer fault is the same -5 as for a refused id.
  const zttest::Fault nullOut = zttest::FaultFrom([&] { factory->CreateObject(370, nullptr); });
  EXPECT_EQ(diagtest::Describe(nullOut), "-5 0x1300753F System/MsgSystemGen [ObjectId(370)]");
  ASSERT_NE(nullOut.cause, nullptr);
  EXPECT_EQ(diagtest::Describe(*nullOut.cause),
            "-9 0x23007531 System/MsgSystemGen [ppObject] [QvrFactory::CreateObject]");
  Object* out = kept;
  // Declared outside the block so that `fail` is gone before the checks below, which build strings
  // and need allocation to work again.
  zttest::Fault noMemory;
  {
    diagtest::FailAllocation fail(1);
    noMemory = zttest::FaultFrom([&] { factory->CreateObject(370, &out); });
  }
  // Running out of memory keeps its code -21 instead of becoming -5 and has no cause, though the
  // message and its ObjectId parameter are the same.
  EXPECT_EQ(diagtest::Describe(noMemory), "-21 0x1300753F System/MsgSystemGen [ObjectId(370)]");
  EXPECT_EQ(noMemory.cause, nullptr);
  EXPECT_EQ(out, kept);
}

}  // namespace
