// ZtCoreTypesFactoryTest.cpp: the core types library's entry, factory and class table.
#include "System/ZtCoreTypesFactory.h"

#include "System/DateTime.h"
#include "System/PageHeader.h"
#include "System/SecurityToken.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <list>
#include <set>
#include <string>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;
typedef int (*EntryFn)(ZentorrFactory**);

// The entry of this very library: the value types library exports one of
// the same name, so it is looked up through the library's own handle.
EntryFn Entry() {
  void* handle = dlopen("libZtCoreTypes.so", RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  EntryFn entry = reinterpret_cast<EntryFn>(dlsym(handle, "NewZentorrFactory"));
  dlclose(handle);
  return entry;
}

struct Factory {
  CZtAutoRef<ZentorrFactory> f;
  Factory() { f = ZentorrLoader::LoadFactory("libZtCoreTypes.so", 1); }
  ZentorrFactory* operator->() { return f.Raw(); }
};

}  // namespace

TEST(ZtCoreTypesFactoryTest, EntryHandsOutOneReference) {
  EntryFn entry = Entry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(nullptr), -9);
  ZentorrFactory* factory = reinterpret_cast<ZentorrFactory*>(0x1);
  ASSERT_EQ(entry(&factory), 1);
  ASSERT_NE(factory, nullptr);
  EXPECT_NE(dynamic_cast<ZtCoreTypesFactory*>(factory), nullptr);
  EXPECT_EQ(factory->AddRef(0), 1);
  EXPECT_EQ(factory->Release(-1), 0);
}

TEST(ZtCoreTypesFactoryTest, CreatesByIdAndGuid) {
  Factory f;
  const struct {
    int id;
    CRkGuid guid;
  } kCases[] = {{650, SecurityToken::Guid()}, {1220, PageHeader::Guid()}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    Object* object = nullptr;
    ASSERT_EQ(f->CreateObject(c.id, &object), object);
    CZtAutoRef<Object> held(object, 0);
    EXPECT_TRUE(object->ObjGuid().IsEqual(c.guid));
    EXPECT_EQ(object->AddRef(0), 1);
    Object* byGuid = nullptr;
    f->CreateObject(c.guid, &byGuid);
    CZtAutoRef<Object> held2(byGuid, 0);
    EXPECT_TRUE(byGuid->ObjGuid().IsEqual(c.guid));
  }
  Object* object = nullptr;
  f->CreateObject(CRkGuid("CBFED5A3-8DF2-4ba7-B767-CF64708FA524"), &object);
  CZtAutoRef<Object> held(object, 0);
  ZENTORR::DateTime* date = dynamic_cast<ZENTORR::DateTime*>(object);
  ASSERT_NE(date, nullptr);
  EXPECT_GT(date->UTCTimeToFormatString("%Y"), "2020");
}

TEST(ZtCoreTypesFactoryTest, UnknownIdsAreWrapped) {
  Factory f;
  for (int id : {0, 651, -1}) {
    SCOPED_TRACE(id);
    Object* object = reinterpret_cast<Object*>(0x1);
    try {
      f->CreateObject(id, &object);
      ADD_FAILURE() << "no exception";
    } catch (const CRkException& e) {
      EXPECT_EQ(e.GetEResult(), -1);
      const zttest::Message m = zttest::CatalogueMessageOf(e);
      EXPECT_EQ(m.mfi, "System/MsgZentorrTypes");
      EXPECT_EQ(m.msg, 0x13000BB8u);
      EXPECT_EQ(m.params, std::vector<std::string>{std::to_string(id)});
      EXPECT_EQ(e.GetThrowLine(), 233u);
      EXPECT_STREQ(e.GetThrowSrcFile(), "ZtCoreTypesFactory");
      ASSERT_NE(e.GetNext(), nullptr);
      EXPECT_EQ(e.GetNext()->GetEResult(), -7);
      EXPECT_EQ(zttest::CatalogueMessageOf(*e.GetNext()).mfi, "System/MsgSystemGen");
    }
    EXPECT_EQ(object, reinterpret_cast<Object*>(0x1));
  }
  // A null out pointer is refused, not written through.
  try {
    f->CreateObject(650, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -1);
    ASSERT_NE(e.GetNext(), nullptr);
    EXPECT_EQ(e.GetNext()->GetEResult(), -9);
  }
}

TEST(ZtCoreTypesFactoryTest, LookupsAndComparators) {
  Factory f;
  std::list<CRkGuid> guids;
  f->GetGuids(guids);
  std::list<std::string> texts;
  for (const CRkGuid& g : guids) texts.push_back(g.ToStr());
  // Key order, not registration order.
  EXPECT_EQ(texts, (std::list<std::string>{"21c266ce-e93c-45a9-8529-ab45f81e6c61",
                                           "6c95e5ee-5df5-4e4d-ba93-0ca968269b5a",
                                           "cbfed5a3-8df2-4ba7-b767-cf64708fa524"}));
  for (const CRkGuid& g : guids) {
    EXPECT_EQ(f->HasType(g), 1);
    EXPECT_EQ(f->HasComparator(g), 0);
  }
  EXPECT_EQ(f->HasType(IZentorr::Guid()), 0);
  Object* object = nullptr;
  EXPECT_THROW(f->CreateComparator(PageHeader::Guid(), &object), CRkException);
  EXPECT_EQ(object, nullptr);
}

// The table is read through the library map the build writes from it, in
// the table's order; the map names each class without its namespace.
TEST(ZtCoreTypesFactoryTest, TableMatchesTheClassesAndIds) {
  const struct {
    const char* name;
    const char* guid;
    int id;
  } kExpected[] = {
      {"DateTime", "CBFED5A3-8DF2-4ba7-B767-CF64708FA524", 0},
      {"PageHeader", "21C266CE-E93C-45a9-8529-AB45F81E6C61", 1220},
      {"SecurityToken", "6C95E5EE-5DF5-4e4d-BA93-0CA968269B5A", 650},
  };
  const std::vector<zttest::MapRow> table = zttest::LibMapRows("libZtCoreTypes.so");
  ASSERT_EQ(table.size(), 3u);
  Factory f;
  for (std::size_t i = 0; i < table.size(); ++i) {
    // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): ASSERT_EQ above keeps i within kExpected.
    SCOPED_TRACE(kExpected[i].name);
    EXPECT_EQ(table[i].name, kExpected[i].name);
    EXPECT_TRUE(table[i].guid.IsEqual(CRkGuid(kExpected[i].guid)));
    EXPECT_EQ(table[i].objectId, kExpected[i].id);
    if (kExpected[i].id != 0) {
      Object* object = nullptr;
      f->CreateObject(kExpected[i].id, &object);
      CZtAutoRef<Object> held(object, 0);
      EXPECT_TRUE(object->ObjGuid().IsEqual(table[i].guid));
    }
  }
}
