// VirtualAlarmArrayCacheTest.cpp: the cache of a virtual alarm array's device object: the agent
// works on the engine's copy of a listed array, so a copy must carry the whole cache, and the copy
// must be its own.
#include "System/OnlineDeviceObj.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(VirtualAlarmArrayCacheTest, ACopyCarriesTheWholeCacheAndIsItsOwn) {
  COnlineVAADeviceObj array(QStringLiteral("uuid:vaa-cache"), QString(), {}, {});
  array.SetArraySize(4);
  array.SetNameList({QStringLiteral("a"), QString()});
  array.SetSeverityList({QStringLiteral("3")});
  array.SetDescriptionList({QStringLiteral("d")});
  array.SetCameraAssocList({QStringLiteral("uuid:cam-a/uuid:cam-b")});
  array.SetPreAlarmList({QStringLiteral("5")});
  array.SetPostAlarmList({QStringLiteral("9")});
  array.SetConfigRead(true);
  std::unique_ptr<COnlineDeviceObj> copy(array.Clone());
  auto* vaa = dynamic_cast<COnlineVAADeviceObj*>(copy.get());
  ASSERT_NE(vaa, nullptr);
  EXPECT_EQ(vaa->GetClassName(), QStringLiteral("COnlineVAADeviceObj"));
  EXPECT_EQ(vaa->GetArraySize(), 4U);
  EXPECT_EQ(vaa->GetNameList(), (QStringList{QStringLiteral("a"), QString()}));
  EXPECT_EQ(vaa->GetSeverityList(), QStringList{QStringLiteral("3")});
  EXPECT_EQ(vaa->GetDescriptionList(), QStringList{QStringLiteral("d")});
  EXPECT_EQ(vaa->GetCameraAssocList(), QStringList{QStringLiteral("uuid:cam-a/uuid:cam-b")});
  // The camera list is what the engine reads as the array's camera associations.
  EXPECT_EQ(vaa->GetCameraAssociations(), vaa->GetCameraAssocList());
  EXPECT_EQ(vaa->GetPreAlarmList(), QStringList{QStringLiteral("5")});
  EXPECT_EQ(vaa->GetPostAlarmList(), QStringList{QStringLiteral("9")});
  EXPECT_TRUE(vaa->GetConfigRead());
  vaa->SetNameList({});
  vaa->SetArraySize(0);
  EXPECT_EQ(array.GetNameList().size(), 2);
  EXPECT_EQ(array.GetArraySize(), 4U);
}

}  // namespace
