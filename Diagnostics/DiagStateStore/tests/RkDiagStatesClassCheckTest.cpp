// RkDiagStatesClassCheckTest.cpp: objects that claim another class than the store asked for, failed
// put-backs, and Clone's clean-up, with a fixture types library and a library map of their own.
//
// The loader reads its library map once per process, so these tests run in
// an executable of their own; the map is written for the fixture library.
#include "System/RkDiagStates.h"

#include "DiagStoreSupport.h"
#include "FixtureTypes.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace {

using diagfixture::ClassGuid;
using diagfixture::OtherGuid;
using diagtest::NewStore;

typedef Zentorr<DynamicRef<MultiLock>> Object;

// The fixture's controls, reached through the library that the loader opens.
struct Fixture {
  diagfixture::ControlFn control = nullptr;
  diagfixture::CountFn made = nullptr;
  diagfixture::CountFn alive = nullptr;
};

const Fixture& Controls() {
  static const Fixture fixture = [] {
    Fixture f;
    void* handle = dlopen(DIAG_FIXTURE_LIBRARY, RTLD_NOW);
    if (handle == nullptr) return f;
    f.control = reinterpret_cast<diagfixture::ControlFn>(dlsym(handle, "DiagFixtureControl"));
    f.made = reinterpret_cast<diagfixture::CountFn>(dlsym(handle, "DiagFixtureMade"));
    f.alive = reinterpret_cast<diagfixture::CountFn>(dlsym(handle, "DiagFixtureAlive"));
    return f;
  }();
  return fixture;
}

// Has the loader read a map that gives the fixture's class to the fixture
// library; once per process.
bool MapRead() {
  static const bool ready = [] {
    zttest::TempDir dir("diagstore");
    if (dir.Path().empty()) return false;
    dir.Write("Private/Libmap.xml", "<?xml version=\"1.0\"?>\n<libmap>\n  <class linlib=\"" +
                                        std::string(DIAG_FIXTURE_LIBRARY) + "\" guid=\"" +
                                        ClassGuid().ToStr() + "\">CFixtureDiag</class>\n</libmap>\n");
    char previous[PATH_MAX];
    if (getcwd(previous, sizeof previous) == nullptr || chdir(dir.Path().c_str()) != 0) return false;
    const bool read = ZentorrLoader::LoadLibMap(0) == 1;
    return chdir(previous) == 0 && read;
  }();
  return ready;
}

class RkDiagStatesClassCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MapRead());
    ASSERT_NE(Controls().control, nullptr);
    Controls().control(0, 0, 0);
  }
  void TearDown() override { Controls().control(0, 0, 0); }

  std::string Mismatch() const { return "[" + OtherGuid().ToStr() + "] [" + ClassGuid().ToStr() + "]"; }

  CZtAutoRef<CRkDiagStates> store = NewStore();
};

TEST_F(RkDiagStatesClassCheckTest, ObjectsOfAnotherClassAreRefusedAtCreation) {
  // The stored object lies, then only the working copy does.
  for (int liar = 1; liar <= 2; ++liar) {
    SCOPED_TRACE(liar == 1 ? "stored object" : "working copy");
    const int aliveBefore = Controls().alive();
    Controls().control(Controls().made() + liar, 0, 0);
    CRkDiagStateCom com;
    const zttest::Fault f = zttest::FaultFrom([&] { store->GetForUpdate(ClassGuid(), "c", com.m_core); });
    EXPECT_EQ(diagtest::Describe(f), "-1 0x03007535 System/MsgRkDiagnostics");
    ASSERT_NE(f.cause, nullptr);
    EXPECT_EQ(diagtest::Describe(*f.cause), "-1 0x23007533 System/MsgRkDiagnostics [" +
                                                std::to_string(sizeof(CRkDiagStateNode)) + "] [" +
                                                ClassGuid().ToStr() + "]");
    ASSERT_NE(f.cause->cause, nullptr);
    EXPECT_EQ(diagtest::Describe(*f.cause->cause), "-20 0x23007534 System/MsgRkDiagnostics " + Mismatch());
    EXPECT_EQ(com.m_core.mode, 0);
    EXPECT_EQ(Controls().alive(), aliveBefore);  // the half-made node released both
    Controls().control(0, 0, 0);
    EXPECT_EQ(store->Exists(ClassGuid(), "c"), 0);
  }
}

TEST_F(RkDiagStatesClassCheckTest, FailedPutBackUnlocksEmptiesThenThrows) {
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    CRkDiagStateCom com;
    if (mode == 1) {
      store->GetForCfg(ClassGuid(), "c", com.m_core);
    } else if (mode == 2) {
      store->GetForUpdate(ClassGuid(), "c", com.m_core);
    } else {
      ASSERT_EQ(store->GetForPeek(ClassGuid(), "c", com.m_core), 1);
    }
    Controls().control(0, 1, 0);  // every object now claims the other class
    const zttest::Fault f = zttest::FaultFrom([&] { store->PutBack(com.m_core); });
    EXPECT_EQ(diagtest::Describe(f), "-1 0x23007536 System/MsgRkDiagnostics [" + std::to_string(mode) +
                                         "] [" + ClassGuid().ToStr() + "]");
    ASSERT_NE(f.cause, nullptr);
    EXPECT_EQ(diagtest::Describe(*f.cause), "-20 0x23007534 System/MsgRkDiagnostics " + Mismatch());
    EXPECT_EQ(com.m_core.mode, 0);
    EXPECT_EQ(com.m_core.node, nullptr);
    store->PutBack(com.m_core);  // the core is empty: nothing
    Controls().control(0, 0, 0);
    diagtest::OnOtherThreadWithin5s(
        [&] {
          CRkDiagStateCom other;
          store->GetForUpdate(ClassGuid(), "c", other.m_core);
        },
        "node after a failed put-back");
  }
}

TEST_F(RkDiagStatesClassCheckTest, HolderLogsAFailedPutBackInsteadOfThrowing) {
  zttest::LogCapture log;
  {
    CRkDiagStateCom com;
    store->GetForCfg(ClassGuid(), "c", com.m_core);
    Controls().control(0, 1, 0);
  }
  Controls().control(0, 0, 0);
  EXPECT_FALSE(log.Lines().empty());
  diagtest::OnOtherThreadWithin5s(
      [&] {
        CRkDiagStateCom other;
        store->GetForCfg(ClassGuid(), "c", other.m_core);
      },
      "node after the holder's failed put-back");
}

TEST_F(RkDiagStatesClassCheckTest, FailureAfterTheCoreWasFilledLeavesItToTheHolder) {
  CRkDiagStateCom com;
  store->GetForCfg(ClassGuid(), "c", com.m_core);
  store->PutBack(com.m_core);
  Controls().control(0, 0, 1);  // Assign throws: the copy into the working object fails
  EXPECT_THROW(store->GetForUpdate(ClassGuid(), "c", com.m_core), CRkException);
  EXPECT_EQ(com.m_core.mode, 2);
  EXPECT_NE(com.m_core.node, nullptr);
  Controls().control(0, 0, 0);
  store->PutBack(com.m_core);
  EXPECT_EQ(com.m_core.mode, 0);
  diagtest::OnOtherThreadWithin5s(
      [&] {
        CRkDiagStateCom other;
        EXPECT_EQ(store->GetForPeek(ClassGuid(), "c", other.m_core), 1);
      },
      "node put back by its holder");
}

TEST_F(RkDiagStatesClassCheckTest, CloneReleasesTheObjectThatAssignFailedOn) {
  CZtAutoRef<Object> made;
  ASSERT_EQ(ZentorrLoader::LoadClass(ClassGuid(), &made.Raw(), 1), 1);
  CRkDiagnostic* source = static_cast<CRkDiagnostic*>(made.Raw());
  const int alive = Controls().alive();
  Controls().control(0, 0, 1);
  EXPECT_THROW(source->Clone(), CRkException);
  EXPECT_EQ(Controls().alive(), alive);
  Controls().control(0, 0, 0);
  CRkDiagnostic* copy = source->Clone();
  EXPECT_EQ(Controls().alive(), alive + 1);
  copy->Release(-1);
  // A new object that claims another class is not taken for the source's.
  Controls().control(Controls().made() + 1, 0, 0);
  EXPECT_THROW(CRkDiagnostic::Clone(*source), CRkException);
  EXPECT_EQ(Controls().alive(), alive);
}

}  // namespace
