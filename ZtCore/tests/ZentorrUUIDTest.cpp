// ZentorrUUIDTest.cpp: new unique device names.
#include "System/ZentorrUUID.h"

#include "System/RkGuid.h"

#include <gtest/gtest.h>

TEST(ZentorrUUIDTest, CreatesFreshUdnsInGuidTextForm) {
  std::string first, second;
  ASSERT_EQ(ZentorrUUID::CreateUUID(first), 1);
  ASSERT_EQ(ZentorrUUID::CreateUUID(second), 1);
  for (const std::string& udn : {first, second}) {
    SCOPED_TRACE(udn);
    EXPECT_EQ(udn.size(), 41u);
    EXPECT_EQ(udn.compare(0, 5, "uuid:"), 0);
    EXPECT_TRUE(CRkGuid::IsValid(udn.substr(5)));
  }
  EXPECT_NE(first, second);
}
