// DeviceFactoryTest.cpp: the device runtime library as a types library: its entry, factory and class table.
#include "HostTestSupport.h"
#include "System/RkTypeAllocMap.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrDeviceFactory.h"
#include "System/ZentorrFactory.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"

#include <string>
#include <vector>

using namespace hosttest;

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;

ZentorrFactory* LibraryFactory() {
  ZentorrFactory* factory = nullptr;
  EXPECT_EQ(Entry<int (*)(ZentorrFactory**)>("libZtHost.so", "NewZentorrFactory")(&factory), 1);
  return factory;
}

void DeviceTwice(RK_TYPE_ALLOC_MAP::Mappings& map) {
  RK_TYPE_ALLOC_MAP::Register<ZentorrDevice>(map);
  RK_TYPE_ALLOC_MAP::Register<ZentorrDevice>(map);
}

}  // namespace

TEST(DeviceFactoryTest, EntryHandsOutAFactoryThatMakesDevices) {
  zttest::LogCapture log;
  EXPECT_EQ(Entry<int (*)(ZentorrFactory**)>("libZtHost.so", "NewZentorrFactory")(nullptr), -9);
  ZentorrFactory* factory = LibraryFactory();
  ASSERT_NE(factory, nullptr);

  Object* object = nullptr;
  ASSERT_EQ(factory->CreateObject(230, &object), object);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->ObjGuid().ToStr(), "19817600-3c63-4298-bcc1-b212b22b53cc");
  EXPECT_EQ(object->Release(-1), 0);

  object = nullptr;
  ASSERT_NE(factory->CreateObject(ZentorrDevice::Guid(), &object), nullptr);
  EXPECT_NE(dynamic_cast<ZentorrDevice*>(object), nullptr);
  object->Release(-1);
  EXPECT_NE(factory->HasType(ZentorrDevice::Guid()), 0);
  EXPECT_EQ(factory->HasType(CRkGuid(0x19817600u, 0x3C63, 0x4298, 0xBCC1B212B22B53CDull)), 0);
  std::list<CRkGuid> guids;
  factory->GetGuids(guids);
  EXPECT_EQ(guids.size(), 1u);
  EXPECT_EQ(factory->Release(-1), 0);
}

TEST(DeviceFactoryTest, FailuresNameTheObjectIdAndKeepTheCause) {
  zttest::LogCapture log;
  ZentorrFactory* factory = LibraryFactory();
  ASSERT_NE(factory, nullptr);
  Object* object = nullptr;
  const struct {
    int id;
    Object** out;
    int cause;
  } kCases[] = {{231, &object, -7}, {0, &object, -7}, {230, nullptr, -9}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    const zttest::Fault fault = zttest::FaultFrom([&] { factory->CreateObject(c.id, c.out); });
    EXPECT_EQ(fault.code, -5);
    EXPECT_EQ(fault.msg, 0x1300753Fu);
    EXPECT_EQ(fault.params, (std::vector<std::string>{"ObjectId(" + std::to_string(c.id) + ")"}));
    ASSERT_NE(fault.cause, nullptr);
    EXPECT_EQ(fault.cause->code, c.cause);
  }
  EXPECT_EQ(object, nullptr);
  factory->Release(-1);
}

TEST(DeviceFactoryTest, ATableWithTheGuidTwiceGivesNoFactory) {
  CRkTypeAllocMap twice(&DeviceTwice);
  ZentorrFactory* factory = reinterpret_cast<ZentorrFactory*>(&twice);
  EXPECT_EQ(ZENTORR::NewTypesFactory<ZentorrDeviceFactory>(&factory, &twice, nullptr), -20);
  EXPECT_EQ(factory, nullptr);
}
