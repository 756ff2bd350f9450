// RkTypeAllocMapTest.cpp: filling allocator tables, creating from them, and the library's factory entry.
#include "System/RkTypeAllocMap.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZentorrFactory.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

// Common base of the test classes and the type in which New returns what it creates.
typedef Zentorr<DynamicRef<MultiLock>> Object;

// Each N yields a class with its own GUID and object id: Plain<2> has a GUID starting with
// 0xA110C002 and answers 2 from GetObjId, which lets a test tell which class was created.
template <unsigned N>
class Plain : public Object {
 public:
  static CRkGuid Guid() { return CRkGuid(0xA110C000u + N, 0, 0, N); }
  OBJECT_ID GetObjId() const override { return static_cast<OBJECT_ID>(N); }
};

// A class whose construction fails the framework's way.
class Refusing : public Object {
 public:
  static CRkGuid Guid() { return CRkGuid(0xA110C0FFu, 0, 0, 0xFF); }
  Refusing() { RkThrowInvalidArg("value", "Refusing", 7, "Source/Refusing"); }
};

// A class whose construction fails with a foreign exception.
class Exhausted : public Object {
 public:
  static CRkGuid Guid() { return CRkGuid(0xA110C0EEu, 0, 0, 0xEE); }
  Exhausted() { throw std::bad_alloc(); }
};

void FillThree(RK_TYPE_ALLOC_MAP::Mappings& map) {
  RK_TYPE_ALLOC_MAP::Register<Plain<3>>(map);
  RK_TYPE_ALLOC_MAP::Register<Plain<1>>(map);
  RK_TYPE_ALLOC_MAP::Register<Plain<2>>(map);
}

// The third call repeats the GUID of the first and ends the fill. The table keeps Plain<1> and
// Plain<2>, and Plain<3> never gets in.
void FillWithDuplicate(RK_TYPE_ALLOC_MAP::Mappings& map) {
  RK_TYPE_ALLOC_MAP::Register<Plain<1>>(map);
  RK_TYPE_ALLOC_MAP::Register<Plain<2>>(map);
  RK_TYPE_ALLOC_MAP::Register<Plain<1>>(map);
  RK_TYPE_ALLOC_MAP::Register<Plain<3>>(map);
}

// Registering must not construct anything: both constructors throw, yet this fill succeeds. The
// failures appear only when New is called.
void FillFailing(RK_TYPE_ALLOC_MAP::Mappings& map) {
  RK_TYPE_ALLOC_MAP::Register<Refusing>(map);
  RK_TYPE_ALLOC_MAP::Register<Exhausted>(map);
}

void ThrowFrameworkException(RK_TYPE_ALLOC_MAP::Mappings& map) {
  RK_TYPE_ALLOC_MAP::Register<Plain<1>>(map);
  RkThrowNullArg("x", "y", 1, "Source/Test");
}

// A std::string is not derived from std::exception, so only a handler for everything can turn it
// into a status.
void ThrowForeign(RK_TYPE_ALLOC_MAP::Mappings&) { throw std::string("foreign"); }

}  // namespace

TEST(CRkTypeAllocMapTest, StatusTellsHowTheFillEnded) {
  const struct {
    const char* name;
    CRkTypeAllocMap::Initializer init;
    E_RESULT status;
    size_t entries;
  } kCases[] = {
      {"complete", &FillThree, 1, 3},
      {"duplicate GUID keeps the entries before it", &FillWithDuplicate, -20, 2},
      {"framework exception gives its code", &ThrowFrameworkException, -9, 1},
      {"foreign exception", &ThrowForeign, -6, 0},
      {"null initializer", nullptr, -7, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The fill runs inside the constructor. Its failures don't leave the constructor but are kept
    // as the status, so a user has to ask GetEResult before relying on the table.
    CRkTypeAllocMap table(c.init);
    EXPECT_EQ(table.GetEResult(), c.status);
    EXPECT_EQ(table.Mappings().size(), c.entries);
  }
}

TEST(CRkTypeAllocMapTest, NewCreatesAFreshObjectOwnedByTheCaller) {
  CRkTypeAllocMap table(&FillThree);
  Object* first = table.New(Plain<2>::Guid());
  Object* second = table.New(Plain<2>::Guid());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetObjId(), 2);
  // A new object starts with a count of 1 that belongs to the caller. Release(-1) brings it to 0,
  // so the object must not be used after that.
  EXPECT_EQ(first->AddRef(0), 1);
  EXPECT_EQ(first->Release(-1), 0);
  EXPECT_EQ(second->Release(-1), 0);
}

TEST(CRkTypeAllocMapTest, UnknownGuidThrowsAllocationFailureNamingIt) {
  CRkTypeAllocMap table(&FillThree);
  const CRkGuid unknown(0x12345678u, 1, 2, 3);
  try {
    table.New(unknown);
    FAIL() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -5);
    // Line and file name are part of what the exception reports, and the test pins both. Changing
    // the reported position needs a change here too.
    EXPECT_EQ(e.GetThrowLine(), 137u);
    EXPECT_STREQ(e.GetThrowSrcFile(), "RkTypeAllocMap");
    const zttest::Message m = zttest::CatalogueMessageOf(e);
    EXPECT_EQ(m.msg, 0x13000BBDu);
    EXPECT_EQ(m.mfi, "System/MsgZtCommon");
    EXPECT_EQ(m.params, std::vector<std::string>{unknown.ToStr()});
  }
}

TEST(CRkTypeAllocMapTest, FailedConstructionBecomesAllocationFailure) {
  CRkTypeAllocMap table(&FillFailing);
  // Must hold first, since otherwise the lookups below could fail for an unregistered GUID instead
  // of a throwing constructor.
  ASSERT_EQ(table.GetEResult(), 1);
  const struct {
    const char* name;
    CRkGuid guid;
    std::string size;
    bool hasCause;
  } kCases[] = {
      {"framework exception is the cause", Refusing::Guid(), std::to_string(sizeof(Refusing)), true},
      {"foreign exception leaves no cause", Exhausted::Guid(), std::to_string(sizeof(Exhausted)), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    try {
      table.New(c.guid);
      // Doesn't leave the test, unlike FAIL, so the remaining row still runs.
      ADD_FAILURE() << "no exception";
    } catch (const CRkException& e) {
      EXPECT_EQ(e.GetEResult(), -5);
      EXPECT_EQ(e.GetThrowLine(), 191u);
      EXPECT_STREQ(e.GetThrowSrcFile(), "RkTypeAllocMap");
      const zttest::Message m = zttest::CatalogueMessageOf(e);
      EXPECT_EQ(m.msg, 0x23000BBEu);
      EXPECT_EQ(m.mfi, "System/MsgZtCommon");
      EXPECT_EQ(m.params, (std::vector<std::string>{c.size, c.guid.ToStr()}));
      // Asserted rather than expected, because the next step dereferences the cause. Only a
      // framework exception is chained; for std::bad_alloc the link stays null.
      ASSERT_EQ(e.GetNext() != nullptr, c.hasCause);
      if (c.hasCause) {
        // The outer exception says -5 for both rows, while the cause keeps the constructor's own
        // code.
        EXPECT_EQ(e.GetNext()->GetEResult(), -7);
      }
    }
  }
}

TEST(CRkTypeAllocMapTest, FactoryEntryAnswersTheTablesStatus) {
  CRkTypeAllocMap good(&FillThree);
  CRkTypeAllocMap duplicate(&FillWithDuplicate);
  CRkTypeAllocMap broken(&ThrowFrameworkException);
  const struct {
    const char* name;
    const CRkTypeAllocMap* objects;
    const CRkTypeAllocMap* comparators;
    int answer;
  } kCases[] = {
      {"good tables", &good, &good, 1},
      {"no comparator table", &good, nullptr, 1},
      {"duplicate in object table", &duplicate, &good, -20},
      {"object table decides first", &broken, &duplicate, -9},
      {"duplicate in comparator table", &good, &duplicate, -20},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts as a non-null junk value, so a null afterwards proves that the entry cleared it on
    // failure. It must not be dereferenced before the call has answered 1.
    ZentorrFactory* factory = reinterpret_cast<ZentorrFactory*>(&factory);
    // The object table's status is looked at first: with -9 there and -20 in the comparator table
    // the answer is -9. A null comparator table counts as good.
    EXPECT_EQ(ZENTORR::NewTypesFactory<ZentorrFactory>(&factory, c.objects, c.comparators), c.answer);
    if (c.answer == 1) {
      ASSERT_NE(factory, nullptr);
      // On success the caller owns the single reference to the factory and has to give it back.
      EXPECT_EQ(factory->Release(-1), 0);
    } else {
      EXPECT_EQ(factory, nullptr);
    }
  }
  // With a good table, the null output pointer is the only reason to refuse, and it is answered
  // with a code instead of an exception.
  EXPECT_EQ(ZENTORR::NewTypesFactory<ZentorrFactory>(nullptr, &good, nullptr), -9);
}
