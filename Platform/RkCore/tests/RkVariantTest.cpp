// RkVariantTest.cpp: typed construction, reading and byte equality of the variant value class.
#include "RkCore/RkVariant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

using RK_CORE::RkVariant;

namespace {

// Builds the variant over memory full of 0xFF, so that bytes a constructor
// forgets to clear show up in the comparison.
template <typename T>
RK_BASE::_RK_VARIANT BuiltOverDirt(T value) {
  alignas(RkVariant) unsigned char storage[sizeof(RkVariant)];
  std::memset(storage, 0xFF, sizeof storage);
  RkVariant* v = new (storage) RkVariant(value);
  RK_BASE::_RK_VARIANT record = *v;
  v->~RkVariant();
  return record;
}

template <typename T>
void ExpectByteEqual(T value) {
  const RK_BASE::_RK_VARIANT a = BuiltOverDirt(value);
  const RK_BASE::_RK_VARIANT b = RkVariant(value);
  // Byte for byte on purpose: the constructors clear the padding too.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);  // NOLINT(bugprone-suspicious-memory-comparison)
}

}  // namespace

TEST(RkVariantTest, StoredNumbersComeBackThroughEveryGetterTheyFit) {
  const RkVariant width(1920u);
  EXPECT_EQ(width.GetAsUint32(), 1920u);
  EXPECT_EQ(width.GetAsInt32(), 1920);
  EXPECT_EQ(width.GetAsInt16(), 1920);
  EXPECT_DOUBLE_EQ(width.GetAsDouble(), 1920.0);

  EXPECT_TRUE(RkVariant(1).GetAsBool());
  EXPECT_FALSE(RkVariant(0).GetAsBool());
  EXPECT_TRUE(RkVariant(0.5).GetAsBool());
  EXPECT_EQ(RkVariant(-7).GetAsInt32(), -7);
  EXPECT_EQ(RkVariant(static_cast<unsigned short>(65535)).GetAsUint32(), 65535u);
  EXPECT_DOUBLE_EQ(RkVariant(25.0f).GetAsDouble(), 25.0);
  EXPECT_DOUBLE_EQ(RkVariant(29.97).GetAsDouble(), 29.97);
  EXPECT_EQ(RkVariant(29.97).GetAsInt32(), 29);

  // Floating values beyond an integer type saturate instead of being undefined.
  EXPECT_EQ(RkVariant(1e30).GetAsInt32(), 2147483647);
  EXPECT_EQ(RkVariant(-1e30).GetAsUint32(), 0u);

  EXPECT_EQ(RkVariant().GetAsInt32(), 0);
  EXPECT_FALSE(RkVariant().GetAsBool());
}

TEST(RkVariantTest, EqualValuesAreEqualInAllTwentyBytes) {
  static_assert(sizeof(RK_BASE::_RK_VARIANT) == 20, "record size");
  ExpectByteEqual(7);
  ExpectByteEqual(7u);
  ExpectByteEqual(static_cast<unsigned short>(7));
  ExpectByteEqual(7.0f);
  ExpectByteEqual(7.0);
  const RK_BASE::_RK_VARIANT empty = RkVariant();
  const unsigned char zero[20] = {};
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): an empty variant is all zero bytes
  EXPECT_EQ(std::memcmp(&empty, zero, sizeof zero), 0);
}

TEST(RkVariantTest, RecordsCopyWhole) {
  RK_BASE::_RK_VARIANT record;
  std::memset(&record, 0, sizeof record);
  record.type = RK_BASE::RKVARTYPE_INT64;
  record.value.i64 = 1234567890123LL;
  RkVariant v(record);
  EXPECT_DOUBLE_EQ(v.GetAsDouble(), 1234567890123.0);
  const RK_BASE::_RK_VARIANT& back = v;
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): whole records, padding included
  EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
  RkVariant assigned;
  assigned = record;
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): whole records, padding included
  EXPECT_EQ(std::memcmp(&static_cast<const RK_BASE::_RK_VARIANT&>(assigned), &record, sizeof record), 0);
}
