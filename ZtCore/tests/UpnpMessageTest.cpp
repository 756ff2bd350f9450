// UpnpMessageTest.cpp: ownership flag and result mapping of the UPnP record wrappers' base.
#include "System/UpnpEvent.h"
#include "System/UpnpMessage.h"

#include <gtest/gtest.h>

// Create sets the flag and Free clears it.
TEST(UpnpMessageTest, OwnershipFlagFollowsCreateAndFree) {
  UpnpMessage message;
  EXPECT_FALSE(message.IsAllocated());
  message.Create();
  EXPECT_TRUE(message.IsAllocated());
  message.Free();
  EXPECT_FALSE(message.IsAllocated());
  // The flag can also be set directly, without Create.
  message.SetAllocated(true);
  EXPECT_TRUE(message.IsAllocated());

  UpnpEvent event;
  event.Create();
  EXPECT_TRUE(event.IsAllocated());
  event.Free();
  EXPECT_FALSE(event.IsAllocated());
}

// Zero becomes 1, and -101 and -104 have codes of their own. The rest, such as -100 and the
// positive 3, end as -1.
TEST(UpnpMessageTest, MapsSdkResults) {
  const struct {
    int sdk;
    int mapped;
  } kCases[] = {{0, 1}, {-101, -7}, {-104, -5}, {-100, -1}, {3, -1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sdk);
    EXPECT_EQ(UpnpMessage::MapUpnpResult(c.sdk), c.mapped);
  }
}

// Release may be called more often than AddRef: each call answers 0 and the ownership flag stays
// clear.
TEST(UpnpMessageTest, CountingDoesNothing) {
  UpnpMessage message;
  EXPECT_EQ(message.AddRef(1), 0);
  EXPECT_EQ(message.Release(-1), 0);
  EXPECT_EQ(message.Release(-1), 0);
  EXPECT_FALSE(message.IsAllocated());
}
