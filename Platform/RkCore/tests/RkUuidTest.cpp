// RkUuidTest.cpp: equality and text of the identifier value class.
#include "RkCore/RkUuid.h"

#include <gtest/gtest.h>

namespace {

// Checks equality, assignment and text of the identifier class against this one fixed id and the
// empty one.
const _RK_UUID kId = {
    {0x93, 0xCB, 0x99, 0x93, 0x67, 0x4E, 0x47, 0x36, 0x8F, 0x44, 0x46, 0x71, 0x4F, 0x4B, 0x89, 0xFD}};

}  // namespace

TEST(RkUuidTest, EqualExactlyWhenAllSixteenBytesAre) {
  const RK_CORE::RkUuid a(kId);
  const RK_CORE::RkUuid b(kId);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == kId);
  for (int i = 0; i < 16; ++i) {
    _RK_UUID other = kId;
    // Flips one bit of one byte, so a comparison that left out byte i would wrongly report
    // equality.
    other.uc[i] ^= 0x80;
    EXPECT_FALSE(a == other) << "byte " << i;
    EXPECT_FALSE(a == RK_CORE::RkUuid(other)) << "byte " << i;
  }
  RK_CORE::RkUuid empty;
  EXPECT_TRUE(empty == RK_EMPTY_UUID);
  empty = kId;
  // Reads the assigned value back through the conversion to the plain record.
  EXPECT_EQ(RkUuidIsEqual(&static_cast<const _RK_UUID&>(empty), &kId), 1);
}

TEST(RkUuidTest, TextIsThatOfTheFoundationFunction) {
  EXPECT_EQ(RK_CORE::RkUuid(kId).ToString(), "93CB9993-674E-4736-8F44-46714F4B89FD");
  EXPECT_EQ(RK_CORE::RkUuid().ToString(), "00000000-0000-0000-0000-000000000000");
}
