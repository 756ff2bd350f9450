// ZentorrFactoryTest.cpp: creating objects and comparators by class GUID through the factory base.
#include "System/ZentorrFactory.h"

#include "System/RkException.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;

template <unsigned N>
class Value : public Object {
 public:
  static CRkGuid Guid() { return CRkGuid(0xFAC70000u + N, 0, 0, N); }
  OBJECT_ID GetObjId() const override { return static_cast<OBJECT_ID>(N); }
};

void FillObjects(RK_TYPE_ALLOC_MAP::Mappings& map) {
  RK_TYPE_ALLOC_MAP::Register<Value<3>>(map);
  RK_TYPE_ALLOC_MAP::Register<Value<1>>(map);
  RK_TYPE_ALLOC_MAP::Register<Value<2>>(map);
}

void FillComparators(RK_TYPE_ALLOC_MAP::Mappings& map) { RK_TYPE_ALLOC_MAP::Register<Value<9>>(map); }

const CRkTypeAllocMap& Objects() {
  static CRkTypeAllocMap table(&FillObjects);
  return table;
}

const CRkTypeAllocMap& Comparators() {
  static CRkTypeAllocMap table(&FillComparators);
  return table;
}

// Runs `call`, which must throw, and answers the exception's code and message.
template <class Call>
std::pair<E_RESULT, zttest::Message> Failure(Call call) {
  try {
    call();
  } catch (const CRkException& e) {
    return {e.GetEResult(), zttest::CatalogueMessageOf(e)};
  }
  ADD_FAILURE() << "no exception";
  return {0, zttest::Message()};
}

}  // namespace

TEST(ZentorrFactoryTest, AnswersWhichTypesItHas) {
  ZentorrFactory both(&Objects(), &Comparators());
  ZentorrFactory objectsOnly(&Objects(), nullptr);
  ZentorrFactory none;
  EXPECT_EQ(both.HasType(Value<1>::Guid()), 1);
  EXPECT_EQ(both.HasType(Value<9>::Guid()), 0);
  EXPECT_EQ(both.HasType(CRkGuid()), 0);
  EXPECT_EQ(both.HasComparator(Value<9>::Guid()), 1);
  EXPECT_EQ(objectsOnly.HasComparator(Value<9>::Guid()), 0);
  EXPECT_EQ(none.HasType(Value<1>::Guid()), 0);
}

TEST(ZentorrFactoryTest, CreatesDistinctObjectsOwnedByTheCaller) {
  ZentorrFactory factory(&Objects(), &Comparators());
  Object* first = nullptr;
  Object* second = nullptr;
  EXPECT_EQ(factory.CreateObject(Value<2>::Guid(), &first), first);
  factory.CreateObject(Value<2>::Guid(), &second);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetObjId(), 2);
  EXPECT_EQ(first->Release(-1), 0);
  EXPECT_EQ(second->Release(-1), 0);

  Object* comparator = nullptr;
  factory.CreateComparator(Value<9>::Guid(), &comparator);
  ASSERT_NE(comparator, nullptr);
  EXPECT_EQ(comparator->GetObjId(), 9);
  EXPECT_EQ(comparator->Release(-1), 0);
}

TEST(ZentorrFactoryTest, UnknownGuidLogsAndThrowsWithOutCleared) {
  zttest::LogCapture log;
  ZentorrFactory factory(&Objects(), &Comparators());
  const CRkGuid unknown(0xDEADBEEFu, 0xAB, 0xCD, 0x1234567890ABCDEFull);
  Object* out = reinterpret_cast<Object*>(&factory);
  const auto failure = Failure([&] { factory.CreateObject(unknown, &out); });
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(failure.first, -5);
  EXPECT_EQ(failure.second.params, std::vector<std::string>{unknown.ToStr()});
  EXPECT_TRUE(log.Has(3,
                      "ZentorrFactory: Unable to create an object when using the UUID value of "
                      "\"deadbeef-00ab-00cd-1234-567890abcdef\"."));

  Failure([&] { factory.CreateComparator(unknown, &out); });
  EXPECT_TRUE(log.Has(3,
                      "ZentorrFactory: Unable to create a comparator when using the UUID value "
                      "of \"deadbeef-00ab-00cd-1234-567890abcdef\"."));
}

TEST(ZentorrFactoryTest, RefusesBadArguments) {
  ZentorrFactory factory(&Objects(), nullptr);
  ZentorrFactory none;
  Object* out = nullptr;
  const struct {
    const char* name;
    std::function<void()> call;
    E_RESULT code;
    unsigned int msg;
    std::vector<std::string> params;
  } kCases[] = {
      {"empty GUID",
       [&] { factory.CreateObject(CRkGuid(), &out); },
       -7,
       0x23007530u,
       {"rObjectGuid", "ZentorrFactory::CreateObjectByMap()"}},
      {"null out",
       [&] { factory.CreateObject(Value<1>::Guid(), nullptr); },
       -9,
       0x23007531u,
       {"ppObject", "ZentorrFactory::CreateObjectByMap()"}},
      {"no object table",
       [&] { none.CreateObject(Value<1>::Guid(), &out); },
       -7,
       0x23007530u,
       {"rObjectGuid", "ZentorrFactory::CreateObject"}},
      {"no comparator table",
       [&] { factory.CreateComparator(Value<9>::Guid(), &out); },
       -7,
       0x23007530u,
       {"rObjectGuid", "ZentorrFactory::CreateComparator"}},
      {"comparator with null out",
       [&] { factory.CreateComparatorByMap(Value<9>::Guid(), nullptr); },
       -9,
       0x23007531u,
       {"ppObject", "ZentorrFactory::CreateComparatorByMap()"}},
      {"object id on the base",
       [&] { factory.CreateObject(650, &out); },
       -7,
       0x23007530u,
       {"objectId", "ZentorrFactory::CreateObject"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto failure = Failure(c.call);
    EXPECT_EQ(failure.first, c.code);
    EXPECT_EQ(failure.second.msg, c.msg);
    EXPECT_EQ(failure.second.params, c.params);
  }
  EXPECT_EQ(out, nullptr);
}

TEST(ZentorrFactoryTest, ListsGuidsInAscendingOrderReplacingTheList) {
  ZentorrFactory factory(&Objects(), nullptr);
  std::list<CRkGuid> guids{CRkGuid(1, 1, 1, 1)};
  factory.GetGuids(guids);
  const std::list<CRkGuid> expected{Value<1>::Guid(), Value<2>::Guid(), Value<3>::Guid()};
  EXPECT_EQ(guids.size(), 3u);
  EXPECT_TRUE(std::equal(guids.begin(), guids.end(), expected.begin(),
                         [](const CRkGuid& a, const CRkGuid& b) { return a.IsEqual(b) == 1; }));

  ZentorrFactory none;
  none.GetGuids(guids);
  EXPECT_TRUE(guids.empty());
}
