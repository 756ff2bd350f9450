// VariantTest.cpp: kinds, refused getters, byte blocks and deep copies.
#include "Toolkit/k2_variant.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(k2_variantTest, GettersNeverConvert) {
  k2_variant v;
  int32_t l = 9;
  uint32_t ul = 9;
  double d = 9;
  unsigned char* p = nullptr;
  uint32_t n = 9;
  k2_string s("keep");
  EXPECT_EQ(v.get_type(), 0);
  EXPECT_EQ(v.get_signed_integer(l), -1);
  EXPECT_EQ(v.get_unsigned_integer(ul), -1);
  EXPECT_EQ(v.get_floating_point(d), -1);
  EXPECT_EQ(v.get_bytes(&p, n), -1);
  EXPECT_EQ(v.get_string(s), -1);
  EXPECT_TRUE(l == 9 && ul == 9 && n == 9 && s == "keep");

  v.set_signed_integer(-5);
  EXPECT_EQ(v.get_unsigned_integer(ul), -1);
  EXPECT_EQ(v.get_floating_point(d), -1);
  EXPECT_EQ(v.get_signed_integer(l), 0);
  EXPECT_EQ(l, -5);
  v.set_unsigned_integer(0xffffffffU);
  EXPECT_EQ(v.get_signed_integer(l), -1);
  EXPECT_EQ(v.get_unsigned_integer(ul), 0);
  EXPECT_EQ(ul, 0xffffffffU);
  v.set_floating_point(0.5);
  EXPECT_EQ(v.get_floating_point(d), 0);
  EXPECT_EQ(d, 0.5);

  v.set_string(k2_string("x"));
  EXPECT_EQ(v.get_type(), 5);
  EXPECT_EQ(v.get_string(s), 0);
  EXPECT_TRUE(s == "x");
  v.set_signed_integer(1);
  EXPECT_EQ(v.get_string(s), -1);
  v.clear();
  EXPECT_EQ(v.get_type(), 0);
}

TEST(k2_variantTest, ByteBlocksAreCopied) {
  const unsigned char bytes[3] = {1, 2, 3};
  k2_variant v;
  ASSERT_EQ(v.set_bytes(bytes, 3), 0);
  unsigned char* p = nullptr;
  uint32_t n = 0;
  ASSERT_EQ(v.get_bytes(&p, n), 0);
  EXPECT_NE(p, bytes);
  EXPECT_EQ(n, 3U);
  EXPECT_EQ(std::memcmp(p, bytes, 3), 0);

  k2_variant copy(v);
  unsigned char* q = nullptr;
  ASSERT_EQ(copy.get_bytes(&q, n), 0);
  EXPECT_NE(q, p);
  EXPECT_EQ(std::memcmp(q, bytes, 3), 0);
  k2_variant assigned;
  assigned.set_string(k2_string("s"));
  assigned = v;
  EXPECT_EQ(assigned.get_type(), 4);

  EXPECT_EQ(v.set_bytes(bytes, 0), 0);
  EXPECT_EQ(v.get_type(), 4);
  EXPECT_EQ(v.get_bytes(&p, n), 0);
  EXPECT_EQ(n, 0U);
  EXPECT_EQ(v.set_bytes(nullptr, 2), -1);
  EXPECT_EQ(v.get_type(), 0);
  EXPECT_EQ(v.get_bytes(nullptr, n), -1);
}

}  // namespace
