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

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <list>
#include <string>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;
// dlsym returns an untyped pointer, so this signature has to match the exported function; the
// compiler cannot check it.
typedef int (*EntryFn)(ZentorrFactory**);

// The entry of this very library, through its own handle: every types
// library exports one of the same name.
EntryFn Entry() {
  // RTLD_NOLOAD yields a handle only if the library is already in the process, and null otherwise.
  // Looking the name up through this handle finds this library's entry and not one of the same
  // name elsewhere.
  void* handle = dlopen("libDiagTypes.so", RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  EntryFn entry = reinterpret_cast<EntryFn>(dlsym(handle, "NewZentorrFactory"));
  // This gives back only the reference taken by the dlopen above, so the returned address stays
  // valid for as long as the library remains loaded by its other users.
  dlclose(handle);
  return entry;
}

// The 25 classes in table order: name, GUID as the library writes it, the
// object id leading to it (0: by GUID only), its own GetObjId.
const struct {
  const char* name;
  const char* guid;
  // This and the object's own id can differ: 20030 leads to CRkDiagStatesQuery, whose GetObjId is
  // 0.
  int id;
  int ownId;
} kClasses[] = {
    {"CRkDiagAlgorithms", "3841B1A6-3AFB-459e-8DE4-C16261B623A7", 0, 0},
    {"CRkDiagConfigButton", "394AF82C-2B05-4df8-B2A6-2CAED9AD4FAE", 20180, 20180},
    {"CRkDiagDataLoss", "AA7D9D6D-FD03-4dc6-A033-CF2E0A8FEC96", 20040, 20040},
    {"CRkDiagDriverFailure", "94B6D2D3-C68E-4b13-974A-08F69F50CB67", 20150, 20150},
    {"CRkDiagFan", "77FBDAA2-740A-42dc-BF53-E0401038853F", 20050, 20050},
    {"CRkDiagFans", "31E41907-53BE-4f57-8AE2-A56C12D98D0E", 20220, 20220},
    {"CRkDiagHardDrives", "8DDA89BD-3C2C-4a35-AAD4-1256CB5E1D27", 20060, 20060},
    {"CRkDiagInputStreams", "73B2DC45-720F-40db-8ABF-200CD38B46D0", 20160, 20160},
    {"CRkDiagLinkSpeed", "B9359885-711A-4d71-B908-4BDF8753DBE8", 20200, 20200},
    {"CRkDiagNetInfo", "5E8688CB-3F27-418a-B8CC-2AAA5B3C45EE", 0, 0},
    {"CRkDiagPacketLoss", "DDFA09D6-64F1-4b39-A7E7-DE0C5F7780CC", 20080, 20080},
    {"CRkDiagPowerOutput", "D50A7880-0724-455a-940E-CA0BA84CC1A2", 20090, 20090},
    {"CRkDiagPowerOutput05v", "64A5F385-AB72-4e1f-A44A-1BA002C12360", 20100, 20100},
    {"CRkDiagPowerOutput12v", "1E8F2A63-33BA-403e-A71D-ADF99771DDE5", 20110, 20110},
    {"CRkDiagPowerSupply", "26F051AA-009B-4a5d-AB20-09B064A07A52", 20120, 20120},
    {"CRkDiagShutdown", "A44945E0-FA54-4fb0-A614-2E71886C508F", 20070, 20070},
    {"CRkDiagStatesQuery", "1c3192e5-7913-41a8-96f2-32dd29790bf4", 20030, 0},
    {"CRkDiagStorageFull", "3DF223EE-8041-4c1a-BE77-2D140E5588AA", 20190, 20190},
    {"CRkDiagStorageTime", "E08FA1D1-9B30-4e62-BC8B-16CCA0F57CB0", 20130, 20130},
    {"CRkDiagUps", "E746C2C8-0B97-402e-ABC3-C784890C8D99", 20170, 20170},
    {"CRkDiagTemperature", "7448F68A-DE77-4ea9-B000-65B63BF54BD5", 20140, 20140},
    {"CRkDiagWifiErrors", "226EECEF-0836-4e92-994C-BC36D0B1525A", 0, 0},
    {"CRkDiagWifiLinkMargin", "94FF0D3A-CFCD-4b08-B6BA-9395936F075D", 0, 0},
    {"CRkDiagWifiRssi", "E32319DD-2694-4492-A3BA-7A84525BD4DF", 0, 0},
    {"CRkDiagWifiStats", "02F05171-8688-4636-B450-62CF03A24E7E", 0, 0},
};
// The factory tests compare their counts with this one, so a class added to the type table needs
// its row here as well, at the same position.
constexpr std::size_t kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);

// The same text with every letter's case turned.
std::string OtherCase(const std::string& text) {
  // Digits and hyphens come through unchanged, so 459e becomes 459E. The character is made
  // unsigned for the test because isupper is undefined for negative values.
  std::string out = text;
  for (char& c : out)
    c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                    : static_cast<char>(std::toupper(c));
  return out;
}

class RkDiagTypesFactoryTest : public zttest::LibMapFixture {};

TEST_F(RkDiagTypesFactoryTest, LoaderMakesEveryClassByGuidAndTheOnesWithAnIdById) {
  const ZT_TYPES::TypeTable table = RK_DIAG_TYPES::DiagTypeTable();
  // This has to stop the test on failure, because the loop uses one index for both lists and would
  // read past the end of a shorter table.
  ASSERT_EQ(table.count, kClassCount);
  for (std::size_t i = 0; i < kClassCount; ++i) {
    const auto& c = kClasses[i];
    SCOPED_TRACE(c.name);
    const CRkGuid guid(c.guid);
    // The table's rows, in this order, with the id that leads to the class.
    EXPECT_EQ(std::string(table.rows[i].name), c.name);
    EXPECT_TRUE(table.rows[i].guid().IsEqual(guid));
    EXPECT_EQ(table.rows[i].objectId, c.id);
    EXPECT_EQ(ZentorrLoader::GetLibraryName(guid, 0), "libDiagTypes.so");
    // The reference lives for one pass of the loop, so each object is released before the next
    // class is loaded.
    CZtAutoRef<Object> byGuid;
    ASSERT_EQ(ZentorrLoader::LoadClass(guid, &byGuid.Raw(), 1), 1);
    EXPECT_TRUE(byGuid->ObjGuid().IsEqual(guid));
    EXPECT_EQ(byGuid->GetObjId(), c.ownId);
    // Adding 0 reads the count without changing it; 1 means that the loader kept no reference of
    // its own.
    EXPECT_EQ(byGuid->AddRef(0), 1);
    // These classes report the id 0 themselves, and the id map answers 0 with an empty GUID, so
    // there is nothing to load by id.
    if (c.id == 0) {
      EXPECT_TRUE(RkDiagObjIdToGuidMap(c.ownId).IsEmpty());
      continue;
    }
    CZtAutoRef<Object> byId;
    ASSERT_EQ(ZentorrLoader::LoadClass(c.id, &byId.Raw(), 1), 1);
    EXPECT_TRUE(byId->ObjGuid().IsEqual(guid));
    EXPECT_EQ(byId->AddRef(0), 1);
    EXPECT_TRUE(RkDiagObjIdToGuidMap(c.id).IsEqual(guid));
  }
  // The map's rows are the library's class table.
  EXPECT_EQ(zttest::LibMapRows("libDiagTypes.so").size(), kClassCount);
  // An id between two of the table's is refused through the loader too.
  Object* none = nullptr;
  // 20035 lies between 20030 and 20040. The loader reports -1 for it, whereas the factory asked
  // directly throws -5.
  EXPECT_EQ(zttest::FaultFrom([&] { ZentorrLoader::LoadClass(20035, &none, 1); }).code, -1);
  EXPECT_EQ(none, nullptr);
}

TEST_F(RkDiagTypesFactoryTest, EntryHandsOutFactoriesThatShareTheTypeMap) {
  EntryFn entry = Entry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(nullptr), -9);
  ZentorrFactory* first = nullptr;
  // An invalid address shows that the entry overwrites the output without looking at the old
  // value.
  ZentorrFactory* second = reinterpret_cast<ZentorrFactory*>(0x1);
  ASSERT_EQ(entry(&first), 1);
  ASSERT_EQ(entry(&second), 1);
  ASSERT_NE(first, second);
  EXPECT_EQ(first->AddRef(0), 1);
  // The first factory ends here, before the second is questioned, so the answers below show that
  // the type map does not go away with one factory.
  EXPECT_EQ(first->Release(-1), 0);
  std::list<CRkGuid> guids;
  second->GetGuids(guids);
  ASSERT_EQ(guids.size(), kClassCount);
  EXPECT_TRUE(std::is_sorted(guids.begin(), guids.end()));
  for (const auto& c : kClasses) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(second->HasType(CRkGuid(c.guid)), 1);
    // GUIDs are compared by value, so the case of their letters must not matter.
    EXPECT_EQ(second->HasType(CRkGuid(OtherCase(c.guid).c_str())), 1);
  }
  // This is the GUID that the object id 20210 leads to; the library does not offer that class.
  EXPECT_EQ(second->HasType(CRkGuid("2E9F0D2E-ADF3-453b-AABC-A0223A604040")), 0);
  // The temperature is a known type but has no comparator, so asking for one throws -7.
  EXPECT_EQ(second->HasComparator(CRkGuid("7448F68A-DE77-4ea9-B000-65B63BF54BD5")), 0);
  Object* none = nullptr;
  EXPECT_EQ(zttest::FaultFrom([&] {
              second->CreateComparator(CRkGuid("7448F68A-DE77-4ea9-B000-65B63BF54BD5"), &none);
            }).code,
            -7);
  EXPECT_EQ(second->Release(-1), 0);
}

TEST_F(RkDiagTypesFactoryTest, CreationByIdRefusesWhatTheTableDoesNotName) {
  // The second argument 0 takes over the reference that LoadFactory returned without adding one;
  // the count of 1 checked further down depends on it.
  CZtAutoRef<ZentorrFactory> factory(ZentorrLoader::LoadFactory("libDiagTypes.so", 1), 0);
  ASSERT_FALSE(factory.IsEmpty());
  Object* made = nullptr;
  // CreateObject returns the same pointer that it stores. The macro takes its operands by
  // reference, so made is compared after the call has filled it.
  EXPECT_EQ(factory->CreateObject(20030, &made), made);
  CZtAutoRef<Object> query(made, 0);
  EXPECT_TRUE(made->ObjGuid().IsEqual(CRkDiagStatesQuery::Guid()));
  EXPECT_EQ(made->GetObjId(), 0);
  EXPECT_EQ(factory->AddRef(0), 1);

  // The ids cover zero, a number below the first id 20030, a gap, a number above the last id 20220
  // and the negative of a valid id.
  for (int id : {0, 20020, 20035, 20230, -20140}) {
    SCOPED_TRACE(id);
    Object* out = reinterpret_cast<Object*>(0x1);
    EXPECT_EQ(diagtest::FaultText([&] { factory->CreateObject(id, &out); }),
              "-5 0x1300753F System/MsgSystemGen [ObjectId(" + std::to_string(id) + ")]");
    EXPECT_EQ(out, nullptr);
    // The null pointer is checked before the id: an unknown id gives the same -9 here as the valid
    // 20140 does after the loop.
    EXPECT_EQ(diagtest::FaultText([&] { factory->CreateObject(id, nullptr); }),
              "-9 0x23007531 System/MsgSystemGen [ppObject] [CRkDiagTypesFactory::CreateObject()]");
  }
  EXPECT_EQ(diagtest::FaultText([&] { factory->CreateObject(20140, nullptr); }),
            "-9 0x23007531 System/MsgSystemGen [ppObject] [CRkDiagTypesFactory::CreateObject()]");
  // An id of the table whose class lives in another library: the type map's
  // own failure passes unchanged.
  Object* out = reinterpret_cast<Object*>(0x1);
  // The code -5 is the same as for an unknown id; the catalogue and the GUID in the parameters
  // tell the two failures apart.
  const zttest::Fault sebs = zttest::FaultFrom([&] { factory->CreateObject(20210, &out); });
  EXPECT_EQ(sebs.code, -5);
  EXPECT_EQ(sebs.catalogue, "System/MsgZtCommon");
  EXPECT_EQ(sebs.params, std::vector<std::string>{"2e9f0d2e-adf3-453b-aabc-a0223a604040"});
  EXPECT_EQ(out, nullptr);
}

// The registration of a class list that names one class twice: the
// library's own rows, then a repeat.
void FillWithARepeat(RK_TYPE_ALLOC_MAP::Mappings& map) {
  const ZT_TYPES::TypeTable table = RK_DIAG_TYPES::DiagTypeTable();
  // The order is the point: rows 0 and 1 go in, row 0 fails as a repeat, and row 2 comes after the
  // failure to show that nothing more is accepted.
  table.rows[0].registerIn(map);
  table.rows[1].registerIn(map);
  table.rows[0].registerIn(map);
  table.rows[2].registerIn(map);
}

TEST_F(RkDiagTypesFactoryTest, AClassListedTwiceFailsEveryEntryCallButKeepsTheRowsBefore) {
  CRkTypeAllocMap map(&FillWithARepeat);
  // The constructor has already run the fill function, and the map keeps the result of the repeat,
  // -20.
  EXPECT_EQ(map.GetEResult(), -20);
  const ZT_TYPES::TypeTable table = RK_DIAG_TYPES::DiagTypeTable();
  EXPECT_EQ(map.Mappings().count(table.rows[0].guid()), 1u);
  EXPECT_EQ(map.Mappings().count(table.rows[1].guid()), 1u);
  EXPECT_EQ(map.Mappings().count(table.rows[2].guid()), 0u);
  // The second call shows that the failure is lasting and not used up by the first report. Each
  // call must also replace the invalid address with null.
  for (int call = 0; call < 2; ++call) {
    ZentorrFactory* factory = reinterpret_cast<ZentorrFactory*>(0x1);
    EXPECT_EQ(ZENTORR::NewTypesFactory<CRkDiagTypesFactory>(&factory, &map, nullptr), -20);
    EXPECT_EQ(factory, nullptr);
  }
}

TEST_F(RkDiagTypesFactoryTest, CloneMakesAnEqualObjectThroughTheLoader) {
  Object* made = nullptr;
  ASSERT_EQ(ZentorrLoader::LoadClass(20140, &made, 1), 1);
  // Takes over the loaded reference, so the original is released at the end of the test even if a
  // later assertion leaves early.
  CZtAutoRef<Object> held(made, 0);
  // The cast is not checked at run time; it holds because 20140 creates a temperature, which is a
  // CRkDiagnostic.
  CRkDiagnostic* original = static_cast<CRkDiagnostic*>(made);
  original->SetContext("cpu");
  original->SetFriendlyContext("CPU");
  CRkDiagnostic* copy = original->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(*copy == *original, 1);
  // Clone hands its single reference to the caller, so the copy needs the explicit Release that
  // follows and must not be used after it.
  EXPECT_EQ(copy->AddRef(0), 1);
  EXPECT_EQ(copy->Release(-1), 0);
}

}  // namespace
