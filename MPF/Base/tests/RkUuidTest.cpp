// RkUuidTest.cpp: text form, validation, parsing and ordering of the 16-byte identifier.
#include "RkFoundation/RkUuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the identifier functions against one sample held both as bytes and as text, so that
// writing and parsing are each compared with a fixed expectation and not merely with each other.
// The sample has bytes above 0x7F, which the signed ordering test relies on.
const _RK_UUID kSample = {
    {0x93, 0xCB, 0x99, 0x93, 0x67, 0x4E, 0x47, 0x36, 0x8F, 0x44, 0x46, 0x71, 0x4F, 0x4B, 0x89, 0xFD}};
const char kSampleText[] = "93CB9993-674E-4736-8F44-46714F4B89FD";

}  // namespace

TEST(RkUuidTest, TextIsTheBytesInIndexOrder) {
  char text[40];
  std::memset(text, '#', sizeof text);
  // Passes 37, the smallest size accepted, although the array is larger.
  ASSERT_EQ(RkUuidToString(&kSample, text, 37), 1);
  EXPECT_STREQ(text, kSampleText);

  char small[36];
  std::memset(small, '#', sizeof small);
  EXPECT_EQ(RkUuidToString(&kSample, small, sizeof small), 0);
  // Built with an explicit length because the refused buffer holds no terminator; all 36 fill
  // characters must survive.
  EXPECT_EQ(std::string(small, sizeof small), std::string(36, '#'));
}

TEST(RkUuidTest, ValidationIsExact) {
  const struct {
    const char* text;
    int valid;
  } kCases[] = {
      {kSampleText, 1},
      {"93cb9993-674e-4736-8f44-46714f4b89fd", 1},
      {"93CB9993-674E-4736-8F44-46714F4B89F", 0},    // 35 characters
      {"93CB9993-674E-4736-8F44-46714F4B89FD0", 0},  // 37 characters
      {"93CB999-3674E-4736-8F44-46714F4B89FD", 0},   // dash one position early
      {"93CB9993-674E4-736-8F44-46714F4B89FD", 0},   // dash one position late
      {"93CB9993-674E-4736-8F44-46714F4B89FG", 0},
      {"g3CB9993-674E-4736-8F44-46714F4B89FD", 0},
      {"93CB9993-674E-4736-8F44046714F4B89FD", 0},  // digit where the last dash goes
      {"{3CB9993-674E-4736-8F44-46714F4B89FD", 0},
      {"", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RkUuidIsStringValid(c.text), c.valid);
    // Starts from a non-empty value so that a rejected text can be seen to clear it.
    _RK_UUID id = kSample;
    EXPECT_EQ(RkUuidFromString(c.text, &id), c.valid);
    if (c.valid) {
      EXPECT_EQ(RkUuidIsEqual(&id, &kSample), 1);
      char text[37];
      ASSERT_EQ(RkUuidToString(&id, text, sizeof text), 1);
      // The lower-case input also comes back in upper case, as the writer knows only that form.
      EXPECT_STREQ(text, kSampleText);
    } else {
      EXPECT_EQ(RkUuidIsEmpty(&id), 1);  // cleared even though it held a value
    }
  }
}

TEST(RkUuidTest, OrderingComparesSignedBytes) {
  _RK_UUID high = RK_EMPTY_UUID;
  _RK_UUID low = RK_EMPTY_UUID;
  // As unsigned bytes 0x80 would be the larger one; as signed bytes it is -128 and sorts before 1.
  high.uc[0] = 0x80;
  low.uc[0] = 0x01;
  EXPECT_EQ(RkUuidIsLessThan(&high, &low), 1);
  EXPECT_EQ(RkUuidIsLessThan(&low, &high), 0);
  EXPECT_EQ(RkUuidIsLessThan(&kSample, &kSample), 0);
  // A later byte decides when the earlier ones agree.
  _RK_UUID a = kSample;
  _RK_UUID b = kSample;
  // The last byte of the sample is 0xFD, so unsigned comparison would give the opposite answer to
  // 0x7F.
  b.uc[15] = 0x7F;
  EXPECT_EQ(RkUuidIsLessThan(&a, &b), 1);  // 0xFD is -3
}

TEST(RkUuidTest, CopyClearEqualityAndEmptiness) {
  EXPECT_EQ(RkUuidIsEmpty(&RK_EMPTY_UUID), 1);
  _RK_UUID id;
  RkUuidCopy(&kSample, &id);
  EXPECT_EQ(RkUuidIsEqual(&id, &kSample), 1);
  EXPECT_EQ(RkUuidIsEmpty(&id), 0);
  for (int i = 0; i < 16; ++i) {
    _RK_UUID other = kSample;
    // Flips one bit in one byte at a time, so a comparison that skipped any of the 16 bytes would
    // fail here.
    other.uc[i] ^= 1;
    EXPECT_EQ(RkUuidIsEqual(&other, &kSample), 0) << "byte " << i;
  }
  RkUuidClear(&id);
  EXPECT_EQ(RkUuidIsEmpty(&id), 1);
}
