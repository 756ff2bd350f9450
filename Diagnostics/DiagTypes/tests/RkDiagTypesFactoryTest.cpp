// RkDiagTypesFactoryTest.cpp: the library's entry and factory, and its classes made through the loader
// and the generated library map.
#include "System/RkDiagTypesFactory.h"

#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "DiagTypeTable.h"
#include "System/RkDiagObjIdToGuidMap.h"
#include "System/RkDiagStatesQuery.h"
#include "System/RkDiagnostic.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <list>
#include <string>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;
typedef int (*EntryFn)(ZentorrFactory**);

// The entry of this very library, through its own handle: every types
// library exports one of the same name.
EntryFn Entry() {
  void* handle = dlopen("libDiagTypes.so", RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  EntryFn entry = reinterpret_cast<EntryFn>(dlsym(handle, "NewZentorrFactory"));
  dlclose(handle);
  return entry;
}

// The eleven classes: name, object id leading to it, its own GetObjId.
const struct {
  const char* name;
  const char* guid;
  int id;
  int ownId;
} kClasses[] = {
    {"CRkDiagStatesQuery", "1c3192e5-7913-41a8-96f2-32dd29790bf4", 20030, 0},
    {"CRkDiagTemperature", "7448F68A-DE77-4ea9-B000-65B63BF54BD5", 20140, 20140},
    {"CRkDiagHardDrives", "8DDA89BD-3C2C-4a35-AAD4-1256CB5E1D27", 20060, 20060},
    {"CRkDiagFan", "77FBDAA2-740A-42dc-BF53-E0401038853F", 20050, 20050},
    {"CRkDiagFans", "31E41907-53BE-4f57-8AE2-A56C12D98D0E", 20220, 20220},
    {"CRkDiagPowerOutput", "D50A7880-0724-455a-940E-CA0BA84CC1A2", 20090, 20090},
    {"CRkDiagPowerOutput05v", "64A5F385-AB72-4e1f-A44A-1BA002C12360", 20100, 20100},
    {"CRkDiagPowerOutput12v", "1E8F2A63-33BA-403e-A71D-ADF99771DDE5", 20110, 20110},
    {"CRkDiagPowerSupply", "26F051AA-009B-4a5d-AB20-09B064A07A52", 20120, 20120},
    {"CRkDiagShutdown", "A44945E0-FA54-4fb0-A614-2E71886C508F", 20070, 20070},
    {"CRkDiagInputStreams", "73B2DC45-720F-40db-8ABF-200CD38B46D0", 20160, 20160},
};

class RkDiagTypesFactoryTest : public zttest::LibMapFixture {};

TEST_F(RkDiagTypesFactoryTest, LoaderMakesEveryClassByGuidAndById) {
  for (const auto& c : kClasses) {
    SCOPED_TRACE(c.name);
    const CRkGuid guid(c.guid);
    EXPECT_EQ(ZentorrLoader::GetLibraryName(guid, 0), "libDiagTypes.so");
    CZtAutoRef<Object> byGuid, byId;
    ASSERT_EQ(ZentorrLoader::LoadClass(guid, &byGuid.Raw(), 1), 1);
    ASSERT_EQ(ZentorrLoader::LoadClass(c.id, &byId.Raw(), 1), 1);
    for (Object* o : {byGuid.Raw(), byId.Raw()}) {
      EXPECT_TRUE(o->ObjGuid().IsEqual(guid));
      EXPECT_EQ(o->GetObjId(), c.ownId);
      EXPECT_EQ(o->AddRef(0), 1);
    }
    // Every diagnostic's id leads back to its class through the id table.
    if (c.ownId != 0) {
      EXPECT_TRUE(RkDiagObjIdToGuidMap(byGuid->GetObjId()).IsEqual(guid));
    }
  }
  // The map's rows are the library's class table.
  const std::vector<zttest::MapRow> rows = zttest::LibMapRows("libDiagTypes.so");
  const ZT_TYPES::TypeTable table = RK_DIAG_TYPES::DiagTypeTable();
  ASSERT_EQ(rows.size(), table.count);
  EXPECT_EQ(table.count, sizeof(kClasses) / sizeof(kClasses[0]));
}

TEST_F(RkDiagTypesFactoryTest, EntryHandsOutFactoriesThatShareTheTypeMap) {
  EntryFn entry = Entry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(nullptr), -9);
  ZentorrFactory* first = nullptr;
  ZentorrFactory* second = reinterpret_cast<ZentorrFactory*>(0x1);
  ASSERT_EQ(entry(&first), 1);
  ASSERT_EQ(entry(&second), 1);
  ASSERT_NE(first, second);
  EXPECT_EQ(first->AddRef(0), 1);
  EXPECT_EQ(first->Release(-1), 0);
  std::list<CRkGuid> guids;
  second->GetGuids(guids);
  EXPECT_EQ(guids.size(), 11u);
  EXPECT_EQ(second->HasType(CRkGuid("7448f68a-de77-4ea9-b000-65b63bf54bd5")), 1);
  EXPECT_EQ(second->HasType(CRkGuid("2E9F0D2E-ADF3-453b-AABC-A0223A604040")), 0);
  EXPECT_EQ(second->HasComparator(CRkGuid("7448F68A-DE77-4ea9-B000-65B63BF54BD5")), 0);
  Object* none = nullptr;
  EXPECT_EQ(zttest::FaultFrom([&] {
              second->CreateComparator(CRkGuid("7448F68A-DE77-4ea9-B000-65B63BF54BD5"), &none);
            }).code,
            -7);
  EXPECT_EQ(second->Release(-1), 0);
}

TEST_F(RkDiagTypesFactoryTest, CreationByIdRefusesWhatTheTableDoesNotName) {
  CZtAutoRef<ZentorrFactory> factory(ZentorrLoader::LoadFactory("libDiagTypes.so", 1), 0);
  ASSERT_FALSE(factory.IsEmpty());
  Object* made = nullptr;
  EXPECT_EQ(factory->CreateObject(20030, &made), made);
  CZtAutoRef<Object> query(made, 0);
  EXPECT_TRUE(made->ObjGuid().IsEqual(CRkDiagStatesQuery::Guid()));
  EXPECT_EQ(made->GetObjId(), 0);
  EXPECT_EQ(factory->AddRef(0), 1);

  for (int id : {0, 20020, 20035, 20230, -20140}) {
    SCOPED_TRACE(id);
    Object* out = reinterpret_cast<Object*>(0x1);
    EXPECT_EQ(diagtest::FaultText([&] { factory->CreateObject(id, &out); }),
              "-5 0x1300753F System/MsgSystemGen [ObjectId(" + std::to_string(id) + ")]");
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(diagtest::FaultText([&] { factory->CreateObject(id, nullptr); }),
              "-9 0x23007531 System/MsgSystemGen [ppObject] [CRkDiagTypesFactory::CreateObject()]");
  }
  EXPECT_EQ(diagtest::FaultText([&] { factory->CreateObject(20140, nullptr); }),
            "-9 0x23007531 System/MsgSystemGen [ppObject] [CRkDiagTypesFactory::CreateObject()]");
  // An id of the table whose class lives in another library: the type map's
  // own failure passes unchanged.
  Object* out = reinterpret_cast<Object*>(0x1);
  const zttest::Fault sebs = zttest::FaultFrom([&] { factory->CreateObject(20210, &out); });
  EXPECT_EQ(sebs.code, -5);
  EXPECT_EQ(sebs.catalogue, "System/MsgZtCommon");
  EXPECT_EQ(sebs.params, std::vector<std::string>{"2e9f0d2e-adf3-453b-aabc-a0223a604040"});
  EXPECT_EQ(out, nullptr);
}

TEST_F(RkDiagTypesFactoryTest, CloneMakesAnEqualObjectThroughTheLoader) {
  Object* made = nullptr;
  ASSERT_EQ(ZentorrLoader::LoadClass(20140, &made, 1), 1);
  CZtAutoRef<Object> held(made, 0);
  CRkDiagnostic* original = static_cast<CRkDiagnostic*>(made);
  original->SetContext("cpu");
  original->SetFriendlyContext("CPU");
  CRkDiagnostic* copy = original->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(*copy == *original, 1);
  EXPECT_EQ(copy->AddRef(0), 1);
  EXPECT_EQ(copy->Release(-1), 0);
}

}  // namespace
