// AvTypeTableTest.cpp: the audio-visual types library's class table, factory and entry.
#include "System/AudioVisualTypesFactory.h"
#include "System/VideoPair.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LibMap.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <set>
#include <string>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;

// The registry of the library: every class it hands out, in registration
// order, with its GUID and the id its factory creates it by (0: by GUID
// only). The live table carries the rows of the classes built so far; they
// must appear here, in this order, with these identities.
const struct {
  const char* name;
  const char* guid;
  int id;
} kRegistry[] = {
    {"AlgorithmAlarm", "03E19297-7EBD-4433-9B1A-3319BBC18C2A", 0},
    {"AlgorithmConfig", "03E19297-7EBD-4433-9B1A-3319BBC18C29", 0},
    {"AlgorithmModes", "03E19297-7EBD-4433-9B1A-3319BBC18C28", 0},
    {"AlgorithmProfileList", "AE19CE9A-9637-4e91-848B-7737174374A6", 0},
    {"AudioFrame", "6239EDD6-D619-4248-B61B-15F861893179", 0},
    {"AudioPair", "EF647D9F-AA17-4ca8-97C2-6F19F134D638", 0},
    {"AudioQuality", "DA89B1FF-A5EC-4b99-9B2C-6F030E6E3162", 0},
    {"AVDateTime", "07CABB60-5699-4e92-8BDB-9B410475981F", 640},
    {"AVDrawingData", "6EF79CD8-738B-4342-A4E9-A0087F3E2089", 0},
    {"AVMotionData", "80837B46-81F0-40ba-B010-60FD049F5953", 760},
    {"AVMetaData", "6CF8E188-E5B5-47ec-BFD9-A21930C20D02", 1490},
    {"AVSecurityToken", "49A549FE-4695-4bf6-A651-025E83B8DE10", 650},
    {"AVUserData", "30F107D8-53C9-4080-8EE1-F01A157DF726", 0},
    {"AVVideoSigningParameters", "C59BC480-C399-4d5c-9C45-E76A5C4E0081", 1270},
    {"DrawingPrimitive", "31CA4892-98B2-4980-BDF5-3CFE9D0E7743", 0},
    {"MediaFrame", "8463BB89-CB74-4295-8626-DB9B06252714", 0},
    {"MediaQuality", "7D15D34F-BA32-44cd-96B1-05021FF7D4BA", 0},
    {"MediaSettings", "C019E533-4883-4a89-B344-57E9F044B9AC", 0},
    {"MotionFrame", "643B8087-A126-4938-988A-B87BC24DD9D1", 0},
    {"StreamCatalog", "3BDFA2FA-A305-4861-8361-9AD691117E7B", 0},
    {"StreamParameters", "2803C6E2-E108-4554-B978-B40B8DAAD5B4", 0},
    {"StreamQuery", "DC0C4F84-0493-44f2-A4CD-BF87F9D3731D", 0},
    {"StreamSession", "69CAD928-5244-4a56-8EB3-D436A38B99FD", 0},
    {"VideoFrame", "A05F670C-E2E9-46f3-B698-B24ABD809576", 0},
    {"VideoPair", "9E9E14DF-C375-47c4-A573-12B1A711422D", 0},
    {"VideoProperties", "BBE5667A-69C2-46f4-B203-804A9A8C8FB4", 0},
    {"VideoQuality", "8D3226D7-9140-4bc4-9EDD-C628D8A175F9", 0},
};

const char kLibrary[] = "libZtAvTypes.so";

CZtAutoRef<ZentorrFactory> Factory() {
  EXPECT_TRUE(zttest::EnsureLibMap());
  return CZtAutoRef<ZentorrFactory>(ZentorrLoader::LoadFactory(kLibrary, 1), 0);
}

}  // namespace

TEST(AvTypeTableTest, RegistryIsConsistent) {
  std::set<CRkGuid> guids;
  std::set<int> ids;
  for (const auto& r : kRegistry) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(guids.insert(CRkGuid(r.guid)).second);
    if (r.id != 0) {
      EXPECT_TRUE(ids.insert(r.id).second);
    }
  }
  EXPECT_EQ(sizeof(kRegistry) / sizeof(kRegistry[0]), 27u);
  EXPECT_EQ(ids.size(), 5u);
}

// Each class of the map is a registry class with its own GUID, in
// registration order, made by its allocator as that class. The map lists no
// id: the factory knows the ids of its items itself.
TEST(AvTypeTableTest, RowsFollowTheRegistry) {
  CZtAutoRef<ZentorrFactory> factory = Factory();
  std::map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < sizeof(kRegistry) / sizeof(kRegistry[0]); ++i) position[kRegistry[i].name] = i;
  const std::vector<zttest::MapRow> table = zttest::LibMapRows(kLibrary);
  ASSERT_GT(table.size(), 0u);
  std::size_t last = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const zttest::MapRow& row = table[i];
    SCOPED_TRACE(row.name);
    const auto at = position.find(row.name);
    ASSERT_NE(at, position.end()) << "not a class of the registry";
    if (i > 0) {
      EXPECT_GT(at->second, last) << "out of registration order";
    }
    last = at->second;
    EXPECT_TRUE(row.guid.IsEqual(CRkGuid(kRegistry[at->second].guid)));
    EXPECT_EQ(row.objectId, 0);
    EXPECT_EQ(factory->HasType(row.guid), 1);
    Object* object = nullptr;
    ASSERT_NE(factory->CreateObject(row.guid, &object), nullptr);
    EXPECT_TRUE(object->ObjGuid().IsEqual(row.guid));
    EXPECT_EQ(object->GetObjId(), 0);
    EXPECT_EQ(object->AddRef(0), 1);
    object->Release(-1);
  }
  std::list<CRkGuid> guids;
  factory->GetGuids(guids);
  EXPECT_EQ(guids.size(), table.size());
  // The bare pair template has no row.
  EXPECT_EQ(factory->HasType(CRkGuid("D1CE4425-82D5-4523-9E8F-AE89891A06FE")), 0);
  EXPECT_EQ(factory->HasComparator(VideoPair::Guid()), 0);
  EXPECT_THROW(factory->CreateComparator(VideoPair::Guid(), nullptr), CRkException);
}

// An id the factory does not know is wrapped as -1 of the library's own
// catalogue, with the id as text, caused by the base's -7.
TEST(AvTypeTableTest, UnknownObjectIdIsWrapped) {
  CZtAutoRef<ZentorrFactory> factory = Factory();
  for (int id : {0, 120, 1220}) {
    SCOPED_TRACE(id);
    Object* object = nullptr;
    const zttest::Fault f = zttest::FaultFrom([&] { factory->CreateObject(id, &object); });
    EXPECT_EQ(f.code, -1);
    EXPECT_EQ(f.catalogue, "System/MsgZentorrTypes");
    EXPECT_EQ(f.msg, 0x13000BB8u);
    EXPECT_EQ(f.params, std::vector<std::string>{std::to_string(id)});
    EXPECT_EQ(f.throwFile, "AudioVisualTypesFactory");
    ASSERT_NE(f.cause, nullptr);
    EXPECT_EQ(f.cause->code, -7);
    EXPECT_EQ(object, nullptr);
  }
}

// The entry is exported unmangled, hands out a new factory per call and
// answers -9 without a location; the map and its initializer stay hidden.
TEST(AvTypeTableTest, EntryHandsOutFactories) {
  ASSERT_TRUE(zttest::EnsureLibMap());
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  typedef int (*Entry)(ZentorrFactory**);
  Entry entry = reinterpret_cast<Entry>(dlsym(library, "NewZentorrFactory"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(nullptr), -9);
  ZentorrFactory* a = nullptr;
  ZentorrFactory* b = nullptr;
  ASSERT_EQ(entry(&a), 1);
  ASSERT_EQ(entry(&b), 1);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->AddRef(0), 1);
  EXPECT_TRUE(a->ObjGuid().IsEqual(CRkGuid()));
  a->Release(-1);
  b->Release(-1);
  for (const char* hidden : {"g_typeAllocMap", "__RkTypeAllocMapInitializer__"})
    EXPECT_EQ(dlsym(library, hidden), nullptr) << hidden;
  dlclose(library);
}
