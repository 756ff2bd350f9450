// BaseObjectTest.cpp: reference counts, the query rule, allocator-backed objects and the logged throw.
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/BaseObject2.h"
#include "MPF/SDK/RkAutoRef.h"
#include "MPF/SDK/RkThrow.h"

#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using MPF_SDK::BaseObject;
using MPF_SDK::BaseObject2;
using RK_BASE::IRkUnknown;
using RK_BASE::RkException;
using SdkTest::Raised;
using SdkTest::RefCount;

namespace {

// Pins down the lifetime and query rules that SDK objects share. A new object starts with one
// reference, a successful query adds one that the caller must release, and the last Release runs
// CleanUp before destruction. BaseObject2 follows the same rules but returns its memory to an
// allocator. The remaining tests cover which failures are logged and what an exception carries.
const _RK_UUID kOtherId = MPF_SDK::MakeUuid("00000000-0000-0000-0000-000000000001");

// Writes to a vector owned by the test, because the events must be readable after the object is
// gone.
class Tracked : public BaseObject {
 public:
  explicit Tracked(std::vector<std::string>* events) : BaseObject("Tracked"), m_events(events) {}
  ~Tracked() override { m_events->push_back("destroyed"); }
  void CleanUp() override { m_events->push_back("cleanup"); }

 private:
  std::vector<std::string>* m_events;
};

// Its constructor can throw on demand, to reach the path where memory is freed for an object that
// never came to exist.
class Pooled : public BaseObject2 {
 public:
  explicit Pooled(bool fail) {
    if (fail) throw std::runtime_error("constructor fails");
  }
  void CleanUp() override { ++cleanups; }
  // Static so that the count can be read after the object's memory has been freed.
  static int cleanups;
};
int Pooled::cleanups = 0;

}  // namespace

TEST(BaseObjectTest, LastReleaseCleansUpOnceThenDestroys) {
  std::vector<std::string> events;
  auto* object = new Tracked(&events);
  // The count goes from the 1 of creation to 2, so two releases are needed to reach 0.
  EXPECT_EQ(object->AddRef(), 2);
  EXPECT_EQ(object->Release(), 1);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(object->Release(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"cleanup", "destroyed"}));
}

TEST(BaseObjectTest, AnswersOnlyTheRootInterface) {
  RkAutoRef<BaseObject> object(new BaseObject("plain"), 0);
  void* out = nullptr;
  EXPECT_EQ(object->QueryInterface(IRkUnknown::Uuid(), &out), 1);
  EXPECT_EQ(out, static_cast<IRkUnknown*>(object.RawPtr()));
  EXPECT_EQ(RefCount(object.RawPtr()), 2);
  // Gives back the reference the successful query added; without this the object would outlive its
  // holder.
  static_cast<IRkUnknown*>(out)->Release();

  // Starts out as a recognisable address, so the test can tell that a failed query leaves the
  // output alone instead of setting it to null.
  void* untouched = &out;
  EXPECT_EQ(object->QueryInterface(kOtherId, &untouched), 0);
  EXPECT_EQ(untouched, &out);
  EXPECT_EQ(RefCount(object.RawPtr()), 1);
  EXPECT_EQ(object->GetBaseObjectName(), "plain");
  EXPECT_TRUE(RK_CORE::RkUuid(object->GetClassId()) == MPF_SDK::kClsIdBaseObject);
}

TEST(BaseObjectTest, NullOutputIsALoggedFailure) {
  SdkTest::ScopedLogCapture log;
  RkAutoRef<BaseObject> object(new BaseObject, 0);
  const RkException e = Raised([&] { object->QueryInterface(IRkUnknown::Uuid(), nullptr); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_NULL_POINTER);
  EXPECT_STREQ(e.GetMsg(), "Null pointer passed to BaseObject::QueryInterface");
  EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/SDK"));
  // The throw point names the source that raised the error, not this test.
  EXPECT_NE(std::string(e.GetSrcFile()).find("BaseObject.cpp"), std::string::npos);
  // The failed query must not have added a reference.
  EXPECT_EQ(RefCount(object.RawPtr()), 1);

  // One failure gives one log line. The expected text takes file and line from the exception
  // itself, so edits to the raising source do not break the test.
  const auto lines = log->Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, MPF_SDK::LOGLEVEL_ERROR);
  EXPECT_EQ(lines[0].second,
            "[ERROR] Exception thrown. Error: -2, Msg: \"Null pointer passed to "
            "BaseObject::QueryInterface\", At: " +
                std::string(e.GetSrcFile()) + "(" + std::to_string(e.GetLineNum()) +
                "), ModuleId: " + SdkTest::ModuleId("/MPF/SDK") + "\n");
}

TEST(BaseObjectTest, CheckedQueryFailsWithoutALogLine) {
  SdkTest::ScopedLogCapture log;
  RkAutoRef<BaseObject> object(new BaseObject, 0);
  const RkException e = Raised([&] { object->GetInterface<MPF::IMemoryAllocator>(); });
  // The checked query raises with id 0 and an empty module id, and without passing through the
  // logged throw, so the log stays empty.
  EXPECT_EQ(e.GetErrorId(), 0);
  EXPECT_STREQ(e.GetModuleId(), "");
  EXPECT_STREQ(e.GetMsg(), "IRkUnknown::GetInterface failed to find the specified interface.");
  RkAutoRef<MPF::IMemoryAllocator> allocator;
  EXPECT_EQ(Raised([&] { allocator.Query(object.RawPtr()); }).GetErrorId(), 0);
  EXPECT_EQ(Raised([&] { allocator.Query(static_cast<IRkUnknown*>(nullptr)); }).GetErrorId(), 0);
  EXPECT_TRUE(log->Lines().empty());
}

TEST(BaseObjectTest, AutoRefCountsEveryHolder) {
  auto* object = new BaseObject;
  {
    // A second argument of 0 adopts the creation reference, so the count stays 1; a 1 there would
    // add a reference.
    RkAutoRef<BaseObject> adopted(object, 0);
    EXPECT_EQ(RefCount(object), 1);
    RkAutoRef<BaseObject> copy(adopted);
    EXPECT_EQ(RefCount(object), 2);
    RkAutoRef<BaseObject> moved(std::move(copy));
    EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): the moved-from holder is under test
    EXPECT_EQ(RefCount(object), 2);
    moved.RawPtrAssign(object, 1);  // the same pointer again: one more, one less
    EXPECT_EQ(RefCount(object), 2);
    moved.RawPtrRelease();
    EXPECT_FALSE(moved);
    EXPECT_EQ(RefCount(object), 1);
    // Keeps the object alive past the block: the count is 2 here, the holder's destructor takes it
    // to 1, and the Release below ends it at 0.
    object->AddRef();
  }
  EXPECT_EQ(object->Release(), 0);
}

TEST(BaseObjectTest, NameCanChange) {
  RkAutoRef<BaseObject> object(new BaseObject, 0);
  EXPECT_EQ(object->GetBaseObjectName(), "");
  object->SetBaseObjectName("renamed");
  EXPECT_EQ(object->GetBaseObjectName(), "renamed");
}

TEST(BaseObject2Test, MemoryGoesBackToTheAllocatorWithItsSize) {
  RkAutoRef<SdkTest::TestAllocator> allocator(new SdkTest::TestAllocator, 0);
  // Taken as a baseline, so the later checks measure only what the pooled object adds and gives
  // back.
  const int allocatorRefs = RefCount(allocator.RawPtr());
  Pooled::cleanups = 0;
  auto* object = new (allocator.RawPtr(), 100) Pooled(false);
  // Hands the object its own allocator reference and its size; the last Release frees the memory
  // with both. The reference count of the allocator therefore rises by one until then.
  object->_AllocInit(RkAutoRef<MPF::IMemoryAllocator>(allocator.RawPtr(), 1), sizeof(Pooled));
  object->Initialize("pooled");
  EXPECT_EQ(object->GetBaseObjectName(), "pooled");
  EXPECT_EQ(RefCount(allocator.RawPtr()), allocatorRefs + 1);
  // Only the size of the class is requested; the extra argument 100 of the new expression does not
  // change it.
  ASSERT_EQ(allocator->m_allocated, std::vector<unsigned>{sizeof(Pooled)});

  EXPECT_EQ(object->AddRef(), 2);
  EXPECT_EQ(object->Release(), 1);
  EXPECT_TRUE(allocator->m_freed.empty());
  EXPECT_EQ(object->Release(), 0);
  EXPECT_EQ(Pooled::cleanups, 1);
  ASSERT_EQ(allocator->m_freed.size(), 1u);
  EXPECT_EQ(allocator->m_freed[0].first, static_cast<void*>(object));
  EXPECT_EQ(allocator->m_freed[0].second, sizeof(Pooled));
  EXPECT_EQ(RefCount(allocator.RawPtr()), allocatorRefs);
}

TEST(BaseObject2Test, FailedConstructorFreesWithSizeZero) {
  RkAutoRef<SdkTest::TestAllocator> allocator(new SdkTest::TestAllocator, 0);
  // When a constructor throws, the language calls the operator delete that matches the placement
  // new. _AllocInit has not run by then, so the size reported to the allocator is 0.
  EXPECT_THROW(new (allocator.RawPtr(), 0) Pooled(true), std::runtime_error);
  ASSERT_EQ(allocator->m_freed.size(), 1u);
  EXPECT_EQ(allocator->m_freed[0].second, 0u);
}

TEST(BaseObject2Test, SharesTheClassIdAndQueryRuleOfBaseObject) {
  RkAutoRef<SdkTest::TestAllocator> allocator(new SdkTest::TestAllocator, 0);
  auto* object = new (allocator.RawPtr(), 0) Pooled(false);
  object->_AllocInit(RkAutoRef<MPF::IMemoryAllocator>(allocator.RawPtr(), 1), sizeof(Pooled));
  // Declared after the allocator and so destroyed before it, which lets the object return its
  // memory while the test's allocator holder is still alive.
  RkAutoRef<BaseObject2> held(object, 0);
  RkAutoRef<BaseObject> plain(new BaseObject, 0);
  EXPECT_TRUE(RK_CORE::RkUuid(held->GetClassId()) == plain->GetClassId());

  void* out = nullptr;
  EXPECT_EQ(held->QueryInterface(IRkUnknown::Uuid(), &out), 1);
  EXPECT_EQ(out, static_cast<IRkUnknown*>(object));
  static_cast<IRkUnknown*>(out)->Release();
  EXPECT_EQ(held->QueryInterface(kOtherId, &out), 0);
  const RkException e = Raised([&] { held->QueryInterface(IRkUnknown::Uuid(), nullptr); });
  // The text names BaseObject for this class as well, so it cannot be used to tell the two apart.
  EXPECT_STREQ(e.GetMsg(), "Null pointer passed to BaseObject::QueryInterface");
  EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/SDK"));
}

TEST(RkThrowTest, ThrowPointIsTheCallersLine) {
  int line = 0;
  const RkException e = Raised([&line] {
    // Must stay directly above the throwing macro, since it computes the line expected in the
    // exception.
    line = __LINE__ + 1;
    MPF_THROW_MSG(MPF_SDK::kSdkModuleId, MPF::F_INVALID_VALUE, "bad %d", 7);
  });
  EXPECT_EQ(e.GetErrorId(), MPF::F_INVALID_VALUE);
  EXPECT_STREQ(e.GetMsg(), "bad 7");
  EXPECT_EQ(e.GetLineNum(), line);
  EXPECT_STREQ(e.GetSrcFile(), __FILE__);
  // The form without a message gives an empty text, not a null pointer.
  EXPECT_STREQ(Raised([] { MPF_THROW(MPF_SDK::kFrameworkModuleId, MPF::F_NOT_IMPLEMENTED); }).GetMsg(), "");
}
