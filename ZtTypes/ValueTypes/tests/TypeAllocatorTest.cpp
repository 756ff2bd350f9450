// TypeAllocatorTest.cpp: the allocators of the type maps: creation, failure reports and map filling.
#include "System/RkTypeAllocMap.h"

#include "ZtTesting/Exception.h"
#include "System/DmdStr.h"
#include "System/ZentorrTypesFactory.h"
#include "TypeTable.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;

// Test classes with chosen failures of storage or construction.
struct NoStorage : Object {
  static CRkGuid Guid() { return CRkGuid("A0000000-0000-0000-0000-0000000000A1"); }
  static void* operator new(std::size_t) { throw std::bad_alloc(); }
  static void operator delete(void* p) { ::operator delete(p); }
};

struct ThrowsFramework : Object {
  ThrowsFramework() {
    RkThrowInvalidArg("part", "ThrowsFramework::ThrowsFramework", 12, "Source/ThrowsFramework");
  }
  static CRkGuid Guid() { return CRkGuid("A0000000-0000-0000-0000-0000000000A2"); }
};

struct ThrowsOther : Object {
  ThrowsOther() { throw 42; }
  static CRkGuid Guid() { return CRkGuid("A0000000-0000-0000-0000-0000000000A3"); }
};

struct Plain : Object {
  static CRkGuid Guid() { return CRkGuid("A0000000-0000-0000-0000-0000000000A4"); }
  CRkGuid ObjGuid() const override { return Guid(); }
};

// Same GUID as Plain, written in upper case.
struct PlainTwin : Object {
  static CRkGuid Guid() { return CRkGuid("A0000000-0000-0000-0000-0000000000a4"); }
};

void FillFailing(RK_TYPE_ALLOC_MAP::Mappings& map) {
  RK_TYPE_ALLOC_MAP::Register<NoStorage>(map);
  RK_TYPE_ALLOC_MAP::Register<ThrowsFramework>(map);
  RK_TYPE_ALLOC_MAP::Register<ThrowsOther>(map);
  RK_TYPE_ALLOC_MAP::Register<Plain>(map);
  // A comparator stands under the GUID of the class it compares.
  ZT_TYPES::RegisterComparator<CDmdStr, NoStorage>(map);
}

void FillDuplicate(RK_TYPE_ALLOC_MAP::Mappings& map) {
  RK_TYPE_ALLOC_MAP::Register<CDmdStr>(map);
  RK_TYPE_ALLOC_MAP::Register<Plain>(map);
  RK_TYPE_ALLOC_MAP::Register<PlainTwin>(map);
  RK_TYPE_ALLOC_MAP::Register<ThrowsOther>(map);
}

void ExpectReport(const CRkException& e, std::size_t size, const char* guid) {
  EXPECT_EQ(e.GetEResult(), -5);
  const zttest::Message m = zttest::CatalogueMessageOf(e);
  EXPECT_EQ(m.mfi, "System/MsgZtCommon");
  EXPECT_EQ(m.msg, 0x23000BBEu);
  EXPECT_EQ(m.params, (std::vector<std::string>{std::to_string(size), guid}));
  EXPECT_EQ(e.GetThrowLine(), 191u);
  EXPECT_STREQ(e.GetThrowSrcFile(), "RkTypeAllocMap");
}

}  // namespace

TEST(CRkAllocatorTest, NewMakesDistinctObjectsWithOneReference) {
  CRkTypeAllocMap map(&FillFailing);
  ASSERT_EQ(map.GetEResult(), 1);
  Object* a = map.New(Plain::Guid());
  Object* b = map.New(Plain::Guid());
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->ObjGuid().IsEqual(Plain::Guid()));
  EXPECT_EQ(a->Release(-1), 0);
  EXPECT_EQ(b->Release(-1), 0);
  const RK_TYPE_ALLOC_MAP::CRkEntry* entry = map.Mappings().at(Plain::Guid()).Raw();
  EXPECT_EQ(const_cast<RK_TYPE_ALLOC_MAP::CRkEntry*>(entry)->GetObjId(), 0);
  EXPECT_TRUE(entry->ObjGuid().IsEmpty());
  void* out = nullptr;
  auto* e = const_cast<RK_TYPE_ALLOC_MAP::CRkEntry*>(entry);
  EXPECT_EQ(e->QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(e));
  EXPECT_EQ(e->QueryInterface(IXMLSerializable::Guid(), &out), -2);
}

TEST(CRkAllocatorTest, FailureReports) {
  CRkTypeAllocMap map(&FillFailing);
  try {
    map.New(NoStorage::Guid());
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    ExpectReport(e, sizeof(NoStorage), "a0000000-0000-0000-0000-0000000000a1");
    EXPECT_EQ(e.GetNext(), nullptr);
  }
  try {
    map.New(ThrowsFramework::Guid());
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    ExpectReport(e, sizeof(ThrowsFramework), "a0000000-0000-0000-0000-0000000000a2");
    ASSERT_NE(e.GetNext(), nullptr);
    EXPECT_EQ(e.GetNext()->GetEResult(), -7);
    EXPECT_STREQ(e.GetNext()->GetThrowSrcFile(), "ThrowsFramework");
  }
  try {
    map.New(ThrowsOther::Guid());
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    ExpectReport(e, sizeof(ThrowsOther), "a0000000-0000-0000-0000-0000000000a3");
    EXPECT_EQ(e.GetNext(), nullptr);
  }
  // The comparator's report names its own class, not the key it stands under.
  try {
    map.New(CDmdStr::Guid());
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    ExpectReport(e, sizeof(NoStorage), "a0000000-0000-0000-0000-0000000000a1");
  }
}

TEST(CRkTypeAllocMapTest, DuplicateGuidStopsTheFill) {
  CRkTypeAllocMap map(&FillDuplicate);
  EXPECT_EQ(map.GetEResult(), -20);
  ASSERT_EQ(map.Mappings().size(), 2u);
  EXPECT_EQ(map.Mappings().count(CDmdStr::Guid()), 1u);
  EXPECT_EQ(map.Mappings().count(Plain::Guid()), 1u);
  EXPECT_EQ(map.Mappings().count(ThrowsOther::Guid()), 0u);

  // A factory over a broken map is not handed out.
  ZentorrFactory* factory = reinterpret_cast<ZentorrFactory*>(0x1);
  CRkTypeAllocMap good(&FillFailing);
  EXPECT_EQ(ZENTORR::NewTypesFactory<ZentorrTypesFactory>(&factory, &map, &good), -20);
  EXPECT_EQ(factory, nullptr);
  EXPECT_EQ(ZENTORR::NewTypesFactory<ZentorrTypesFactory>(&factory, &good, &map), -20);
  EXPECT_EQ(factory, nullptr);
}
