// PluginRecordTest.cpp: one plug-in record on its own: what it refuses to load and how, and dispatch over a
// plug-in's devices.
#include "Plugin.h"

#include "FixtureProbe.h"
#include "FrameworkTestSupport.h"
#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/RkAutoRef.h"
#include "MemoryManager.h"
#include "SyslogCapture.h"

#include <gtest/gtest.h>

#include <string>

using FrameworkTest::Raised;

namespace {

// The result is a temporary string. Passing its c_str() straight into a call is fine, since the
// string lives until the end of that full expression, but the pointer must not be stored.
std::string Fixture(const char* name) { return std::string(ZT_FW_FIXTURE_DIR) + "/" + name; }

// Stands in for the plug-in manager: uncounted, as the real host is (a plug-in keeps
// the reference it is handed), and answering only the allocator.
class TestHost : public MPF::IMemoryAllocator {
 public:
  explicit TestHost(MPF::MemoryManager* manager) : m_manager(manager) {}
  // Counts but never destroys, which is why the host can be a plain member of the test fixture.
  // The fixed return value carries no count; balance does.
  int AddRef() override {
    ++balance;
    return 1;
  }
  int Release() override {
    --balance;
    return 1;
  }
  // Hands out the pointer without touching balance, so balance reflects explicit AddRef and
  // Release calls alone.
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (!out) return 0;
    const RK_CORE::RkUuid id(iid);
    if (id != MPF::IMemoryAllocator::Uuid() && id != RK_BASE::IRkUnknown::Uuid()) return 0;
    *out = static_cast<MPF::IMemoryAllocator*>(this);
    return 1;
  }
  _RK_UUID GetClassId() override { return _RK_UUID{}; }
  void* Allocate(unsigned size, unsigned timeout, unsigned* blockSize) override {
    return m_manager->Allocate(size, timeout, blockSize);
  }
  void Free(void* block, unsigned size) override { m_manager->Free(block, size); }
  RkAutoRef<MPF::IBuffer> GetBuffer(unsigned size, unsigned timeout) override {
    return m_manager->GetBuffer(size, timeout);
  }

  /// References taken and not given back.
  int balance = 0;

 private:
  MPF::MemoryManager* m_manager;
};

class PluginRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_manager = new MPF::MemoryManager(0x1000000);
    // Pools for sizes 256, 1024 and 16384, made before any plug-in can ask the host for memory.
    for (unsigned size : {0x100u, 0x400u, 0x4000u}) m_manager->CreateMemoryPool(size);
  }
  // Runs after the test body, when the records declared there are already destroyed, so the
  // manager outlives the plug-ins that allocate through it.
  void TearDown() override { m_manager->Release(); }
  MPF::MemoryManager* m_manager = nullptr;
  TestHost m_hostObject{nullptr};
  TestHost* Host() {
    // The member is built before SetUp has made the manager, so it is replaced here with one that
    // has it. The assignment keeps the address and sets balance back to zero, so call this once
    // per record and not while an earlier record still uses the host.
    m_hostObject = TestHost(m_manager);
    return &m_hostObject;
  }
};

// The error has two levels: the record's own id with an empty message on the outside, and the
// plug-in's id and text as the next exception in the chain.
TEST_F(PluginRecordTest, ARefusingPluginRaisesItsErrorChainedWithoutALogLine) {
  MPF::Plugin record(Host());
  const RK_BASE::RkException e = Raised([&] { record.Load(Fixture("FwFixtureRefusing.so").c_str()); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_PLUGIN_INIT_ERROR);
  EXPECT_STREQ(e.GetMsg(), "");
  ASSERT_NE(e.GetNext(), nullptr);
  EXPECT_EQ(e.GetNext()->GetErrorId(), MPF::F_INITIALIZATION_FAILED);
  EXPECT_STREQ(e.GetNext()->GetMsg(), "Refusing to load");
  // Only the record's own reference on the host is left: the one taken for the refused
  // call was given back.
  EXPECT_EQ(m_hostObject.balance, 1);
}

// A library that exists but is no plug-in and a file that does not exist give the same error id,
// and IsPlugin answers 0 for both instead of raising.
TEST_F(PluginRecordTest, WhatIsNoPluginIsRefusedBeforeItIsOpenedForGood) {
  const struct {
    const char* file;
    int errorId;
  } kCases[] = {{"libFwNotAPlugin.so", MPF::F_NOT_A_PLUGIN}, {"missing.so", MPF::F_NOT_A_PLUGIN}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    MPF::Plugin record(Host());
    EXPECT_EQ(MPF::Plugin::IsPlugin(Fixture(c.file).c_str()), 0);
    EXPECT_EQ(Raised([&] { record.Load(Fixture(c.file).c_str()); }).GetErrorId(), c.errorId);
  }
  // The counter-check: without it, an IsPlugin that answered 0 to everything would pass the loop
  // above.
  EXPECT_EQ(MPF::Plugin::IsPlugin(Fixture("FwFixtureAlpha.so").c_str()), 1);
}

// The origin string tells who made an object: "Alpha/Device1" shows that a device was asked before
// the plug-in's own factory.
TEST_F(PluginRecordTest, DevicesAnswerBeforeThePluginAndFilterByType) {
  MPF::Plugin record(Host());
  record.Load(Fixture("FwFixtureAlpha.so").c_str());
  EXPECT_EQ(record.CanCreateObject(FW_FIXTURE::kClassShared), 1);
  EXPECT_EQ(record.CanCreateObject(FW_FIXTURE::kClassProbe), 1);
  // A device's own id is not a class that can be created from the record.
  EXPECT_EQ(record.CanCreateObject(FW_FIXTURE::kDeviceOne), 0);
  RkAutoRef<RK_BASE::IRkUnknown> shared(record.CreateObject(FW_FIXTURE::kClassShared), 0);
  RkAutoRef<FW_FIXTURE::IFixtureProbe> probe;
  probe.Query(shared.RawPtr());
  EXPECT_EQ(probe->Origin(), "Alpha/Device1");
  // Nobody can: the plug-in's own factory decides, unasked.
  RkAutoRef<RK_BASE::IRkUnknown> none(record.CreateObject(FW_FIXTURE::kDeviceOne), 0);
  EXPECT_FALSE(none);

  const MPF::_DEVICE_SUBCLASS bsp15 = MPF::DEVSUBCLS_BSP15;
  // Passes a device subclass and leaves the other filter null; exactly one device of the fixture
  // matches.
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> devices(record.GetDevices(nullptr, &bsp15), 0);
  EXPECT_EQ(devices->Count(), 1);
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> infos(record.GetMergedObjInfoCollection(), 0);
  EXPECT_EQ(infos->Count(), 5);
  RkAutoRef<MPF::IPlugin> plugin(record.GetIPlugin(), 0);
  EXPECT_EQ(plugin->GetName(), "Alpha");
}

// Having no devices yields an empty collection, not a null pointer, and the plug-in's own factory
// still serves its classes.
TEST_F(PluginRecordTest, APluginWithoutADeviceListLoadsWithNoDevices) {
  MPF::Plugin record(Host());
  record.Load(Fixture("FwFixtureGamma.so").c_str());
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> devices(record.GetDevices(nullptr, nullptr), 0);
  EXPECT_EQ(devices->Count(), 0);
  EXPECT_EQ(record.CanCreateObject(FW_FIXTURE::kClassProbe), 1);
}

TEST_F(PluginRecordTest, ADeviceWithoutAFactoryFailsTheLoad) {
  MPF::Plugin record(Host());
  const RK_BASE::RkException e = Raised([&] { record.Load(Fixture("FwFixtureDelta.so").c_str()); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_MISSING_INTERFACE);
  // After the failed load the record can still be asked, and answers that it creates nothing.
  EXPECT_EQ(record.CanCreateObject(FW_FIXTURE::kClassProbe), 0);
}

}  // namespace
