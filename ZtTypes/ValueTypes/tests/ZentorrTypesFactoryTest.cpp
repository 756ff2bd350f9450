// ZentorrTypesFactoryTest.cpp: the value types library's entry, factory, allocator maps and exported names.
#include "System/ZentorrTypesFactory.h"

#include "ZtTesting/Exception.h"
#include "ZtTesting/LibMap.h"
#include "System/DmdDbId.h"
#include "System/DmdQueryStr.h"
#include "System/DmdStr.h"
#include "System/LogEntry.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <list>
#include <set>
#include <string>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;
typedef int (*EntryFn)(ZentorrFactory**);

// The library's own symbols, through its own handle: the core types library
// exports an entry of the same name.
void* Symbol(const char* name) {
  void* handle = dlopen("libZtValueTypes.so", RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  void* symbol = dlsym(handle, name);
  dlclose(handle);
  return symbol;
}

struct Factory {
  CZtAutoRef<ZentorrFactory> f;
  Factory() { f = ZentorrLoader::LoadFactory("libZtValueTypes.so", 1); }
  ZentorrFactory* operator->() { return f.Raw(); }
};

}  // namespace

TEST(ZentorrTypesFactoryTest, EntryHandsOutANewFactoryEachTime) {
  EntryFn entry = reinterpret_cast<EntryFn>(Symbol("NewZentorrFactory"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(nullptr), -9);
  ZentorrFactory* a = nullptr;
  ZentorrFactory* b = nullptr;
  ASSERT_EQ(entry(&a), 1);
  ASSERT_EQ(entry(&b), 1);
  EXPECT_NE(a, b);
  EXPECT_NE(dynamic_cast<ZentorrTypesFactory*>(a), nullptr);
  EXPECT_EQ(a->AddRef(0), 1);
  EXPECT_EQ(b->AddRef(0), 1);
  Object* x = nullptr;
  Object* y = nullptr;
  a->CreateObject(770, &x);
  b->CreateObject(CDmdStr::Guid(), &y);
  EXPECT_TRUE(x->ObjGuid().IsEqual(y->ObjGuid()));
  a->Release(-1);
  b->Release(-1);
  // Objects do not depend on the factory that made them.
  EXPECT_EQ(x->Release(-1), 0);
  EXPECT_EQ(y->Release(-1), 0);
}

TEST(ZentorrTypesFactoryTest, CreatesEveryRowByIdAndGuid) {
  // Some classes create their parts through the loader's library map.
  ASSERT_TRUE(zttest::EnsureLibMap());
  Factory f;
  for (const zttest::MapRow& row : zttest::LibMapRows("libZtValueTypes.so")) {
    SCOPED_TRACE(row.name);
    Object* byGuid = nullptr;
    ASSERT_NE(f->CreateObject(row.guid, &byGuid), nullptr);
    EXPECT_TRUE(byGuid->ObjGuid().IsEqual(row.guid));
    EXPECT_EQ(byGuid->AddRef(0), 1);
    EXPECT_EQ(byGuid->Release(-1), 0);
    EXPECT_EQ(f->HasType(row.guid), 1);
    if (row.objectId == 0) continue;
    Object* byId = nullptr;
    ASSERT_NE(f->CreateObject(row.objectId, &byId), nullptr);
    EXPECT_TRUE(byId->ObjGuid().IsEqual(row.guid));
    EXPECT_EQ(byId->AddRef(0), 1);
    // Only the alarm states answer their object id, so that comparators
    // recognise them.
    EXPECT_EQ(byId->GetObjId(), row.name == "AlarmStates" ? 990 : 0);
    EXPECT_EQ(byId->Release(-1), 0);
  }
  Object* object = nullptr;
  f->CreateObject(520, &object);
  EXPECT_NE(dynamic_cast<LogEntry*>(object), nullptr);
  object->Release(-1);
}

TEST(ZentorrTypesFactoryTest, IdFailuresAreWrapped) {
  Factory f;
  const struct {
    int id;
    bool nullOut;
    int causeCode;
    const char* param;
  } kCases[] = {
      {0, false, -7, "ObjectId(0)"},     {230, false, -7, "ObjectId(230)"}, {-5, false, -7, "ObjectId(-5)"},
      {771, false, -7, "ObjectId(771)"}, {770, true, -9, "ObjectId(770)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.param);
    Object* object = reinterpret_cast<Object*>(0x1);
    try {
      f->CreateObject(c.id, c.nullOut ? nullptr : &object);
      ADD_FAILURE() << "no exception";
    } catch (const CRkException& e) {
      EXPECT_EQ(e.GetEResult(), -5);
      const zttest::Message m = zttest::CatalogueMessageOf(e);
      EXPECT_EQ(m.mfi, "System/MsgSystemGen");
      EXPECT_EQ(m.msg, 0x1300753Fu);
      EXPECT_EQ(m.params, std::vector<std::string>{c.param});
      EXPECT_EQ(e.GetThrowLine(), 772u);
      EXPECT_STREQ(e.GetThrowSrcFile(), "ZentorrTypesFactory");
      ASSERT_NE(e.GetNext(), nullptr);
      EXPECT_EQ(e.GetNext()->GetEResult(), c.causeCode);
      if (c.nullOut) {
        EXPECT_EQ(zttest::CatalogueMessageOf(*e.GetNext()).params,
                  (std::vector<std::string>{"ppObject", "ZentorrTypesFactory::CreateObject"}));
        EXPECT_EQ(e.GetNext()->GetThrowLine(), 395u);
      }
    }
    EXPECT_EQ(object, reinterpret_cast<Object*>(0x1));
  }
}

TEST(ZentorrTypesFactoryTest, GuidLookups) {
  Factory f;
  for (const char* text : {"8723F3C3-BA47-491b-92F5-24B85C2A059C", "8723f3c3-ba47-491b-92f5-24b85c2a059c",
                           "8723F3C3-BA47-491B-92F5-24B85C2A059C"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(f->HasType(CRkGuid(text)), 1);
  }
  EXPECT_EQ(f->HasType(IZentorr::Guid()), 0);
  EXPECT_EQ(f->HasType(CRkGuid()), 0);

  std::list<CRkGuid> guids;
  f->GetGuids(guids);
  EXPECT_EQ(guids.size(), zttest::LibMapRows("libZtValueTypes.so").size());
  EXPECT_TRUE(std::is_sorted(guids.begin(), guids.end()));
  EXPECT_EQ(std::set<CRkGuid>(guids.begin(), guids.end()).size(), guids.size());

  Object* object = nullptr;
  try {
    f->CreateObject(IZentorr::Guid(), &object);
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -5);
  }
  EXPECT_EQ(object, nullptr);
  EXPECT_THROW(f->CreateObject(CRkGuid(), &object), CRkException);
}

// The types libraries are linked into this process and define maps and
// initializers of the same names: each factory must see its own map only.
TEST(ZentorrTypesFactoryTest, EachLibraryKeepsItsOwnMap) {
  Factory values;
  CZtAutoRef<ZentorrFactory> core(ZentorrLoader::LoadFactory("libZtCoreTypes.so", 1), 0);
  CZtAutoRef<ZentorrFactory> av(ZentorrLoader::LoadFactory("libZtAvTypes.so", 1), 0);
  std::list<CRkGuid> coreGuids;
  core->GetGuids(coreGuids);
  EXPECT_EQ(coreGuids.size(), 3u);
  const CRkGuid dateTime("CBFED5A3-8DF2-4ba7-B767-CF64708FA524");
  const CRkGuid videoPair("9E9E14DF-C375-47c4-A573-12B1A711422D");
  EXPECT_EQ(core->HasType(dateTime), 1);
  EXPECT_EQ(values->HasType(dateTime), 0);
  EXPECT_EQ(av->HasType(dateTime), 0);
  EXPECT_EQ(core->HasType(CDmdStr::Guid()), 0);
  EXPECT_EQ(values->HasType(CDmdStr::Guid()), 1);
  EXPECT_EQ(av->HasType(CDmdStr::Guid()), 0);
  EXPECT_EQ(av->HasType(videoPair), 1);
  EXPECT_EQ(values->HasType(videoPair), 0);
  EXPECT_EQ(core->HasType(videoPair), 0);
}

// The one comparator is that of the alarm states, under their class GUID.
TEST(ZentorrTypesFactoryTest, ComparatorMapHoldsTheAlarmStatesComparator) {
  Factory f;
  EXPECT_EQ(f->HasComparator(CRkGuid("0BC296C7-859C-433c-9407-C2CC77BAE076")), 1);
  EXPECT_EQ(f->HasComparator(CDmdStr::Guid()), 0);
  Object* object = nullptr;
  EXPECT_THROW(f->CreateComparator(CDmdStr::Guid(), &object), CRkException);
  ASSERT_NE(f->CreateComparator(CRkGuid("0BC296C7-859C-433c-9407-C2CC77BAE076"), &object), nullptr);
  EXPECT_TRUE(object->ObjGuid().IsEqual(CRkGuid("49CBCA05-262F-412a-9107-B020E73676C3")));
  EXPECT_EQ(object->AddRef(0), 1);
  object->Release(-1);
}

TEST(ZentorrTypesFactoryTest, ExportsTheEnvironmentVariableNames) {
  const struct {
    const char* symbol;
    const char* value;
  } kCases[] = {
      {"ENV_VAR_UPNP_NET_CONFIG", "VARNO_UPNP_NET_CONFIG"},
      {"ENV_VAR_SM_NET_CONFIG", "VARNO_SM_NET_CONFIG"},
      {"ENV_VAR_PRODUCT", "VARNO_PRODUCT"},
      {"ENV_VAR_IMAGE_VERSION", "IMAGE_VERSION"},
      {"ENV_VAR_GCRYPT_USE_URANDOM", "VARNO_GCRYPT_USE_URANDOM"},
      {"ENV_VAR_STARTUP_INTERVAL", "VARNO_STARTUP_INTERVAL"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.symbol);
    const char* value = static_cast<const char*>(Symbol(c.symbol));
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, c.value);
  }
  // The allocator maps and their initializers stay inside the library.
  for (const char* hidden : {"g_typeAllocMap", "g_cmpTypeAllocMap", "__RkTypeAllocMapInitializer__"}) {
    EXPECT_EQ(Symbol(hidden), nullptr) << hidden;
  }
}
