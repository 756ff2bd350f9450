// Base64Test.cpp: the framework's Base64 dialect, which stored data and peers depend on.
#include "System/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Encodes into a buffer Encode allocates; "<rc>" on failure.
std::string Encoded(const std::string& bytes, int* length = nullptr) {
  char* out = nullptr;
  int len = -1;
  const int rc = Base64::Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<unsigned>(bytes.size()), &out, &len);
  if (rc != 1) return "<" + std::to_string(rc) + ">";
  std::string text(out);
  EXPECT_EQ(len, static_cast<int>(text.size()));
  if (length != nullptr) *length = len;
  delete[] out;
  return text;
}

struct Decoded {
  int rc = 0;
  std::string bytes;
  bool terminated = false;  // the uncounted 0 byte after the data
};

Decoded Decode(const std::string& text) {
  Decoded d;
  unsigned char* out = nullptr;
  int len = -1;
  d.rc = Base64::Decode(text.data(), static_cast<unsigned>(text.size()), &out, &len);
  if (d.rc == 1) {
    d.bytes.assign(reinterpret_cast<const char*>(out), static_cast<size_t>(len));
    d.terminated = out[len] == 0;
  } else {
    EXPECT_EQ(out, nullptr) << "a refused decode must free its own buffer";
  }
  delete[] out;
  return d;
}

}  // namespace

TEST(Base64Test, EncodesWithAnExtraPadAfterAFullGroup) {
  const struct {
    std::string bytes;
    const char* text;
  } kCases[] = {
      {"abc", "YWJj="},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"", ""},
      {"abcd", "YWJjZA=="},
      {"abcdef", "YWJjZGVm="},
      {std::string("\0\xff\x10", 3), "AP8Q="},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Encoded(c.bytes), c.text);
  }
}

TEST(Base64Test, EncodesNullDataAsTheEmptyText) {
  char* out = nullptr;
  int len = -1;
  ASSERT_EQ(Base64::Encode(nullptr, 5, &out, &len), 1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(len, 0);
  delete[] out;
}

TEST(Base64Test, DecodesUpToTheFirstPadAndSkipsLineBreaks) {
  const struct {
    std::string text;
    int rc;
    std::string bytes;
  } kCases[] = {
      {"YWJj=", 1, "abc"},
      {"YWJj", 1, "abc"},
      {"YQ==", 1, "a"},
      {"YWI=", 1, "ab"},
      {"YQ==Zm9v", 1, "a"},
      {"YQ==!!", 1, "a"},  // nothing after the first "=" is looked at
      {"YW\r\nJj", 1, "abc"},
      {"YWJjZ", 1, "abc"},  // an incomplete last group is dropped
      {"AP8Q=", 1, std::string("\0\xff\x10", 3)},
      {"YW Jj", -1, ""},
      {"YWJj\t", -1, ""},
      {"Y", -1, ""},
      {"", -1, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const Decoded d = Decode(c.text);
    EXPECT_EQ(d.rc, c.rc);
    if (c.rc == 1) {
      EXPECT_EQ(d.bytes, c.bytes);
      EXPECT_TRUE(d.terminated);
    }
  }
}

TEST(Base64Test, RoundTripsEveryByteAtEveryRemainder) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (size_t n : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(4), size_t(255), size_t(256)}) {
    SCOPED_TRACE(n);
    const std::string bytes = all.substr(0, n);
    int length = 0;
    const std::string text = Encoded(bytes, &length);
    ASSERT_LT(length, Base64::EncodeSize(static_cast<unsigned>(n)));
    if (n == 0) continue;  // the empty text is too short for Decode
    const Decoded d = Decode(text);
    EXPECT_EQ(d.rc, 1);
    EXPECT_EQ(d.bytes, bytes);
  }
}

TEST(Base64Test, SizesFollowTheirFormulas) {
  EXPECT_EQ(Base64::EncodeSize(0), 2);
  EXPECT_EQ(Base64::EncodeSize(1), 6);
  EXPECT_EQ(Base64::EncodeSize(3), 6);
  EXPECT_EQ(Base64::EncodeSize(4), 10);
  EXPECT_EQ(Base64::EncodeSize(49149), 65534);
  EXPECT_EQ(Base64::DecodeSize(0), 1);
  EXPECT_EQ(Base64::DecodeSize(4), 4);
  EXPECT_EQ(Base64::DecodeSize(5), 4);
  EXPECT_EQ(Base64::DecodeSize(87379), 65535);
}

TEST(Base64Test, ChecksTheCapacityOfACallersBuffer) {
  const unsigned char data[] = {'a', 'b', 'c'};
  const int need = Base64::EncodeSize(3);
  std::vector<char> text(static_cast<size_t>(need), 'x');
  char* out = text.data();
  int len = need - 1;
  EXPECT_EQ(Base64::Encode(data, 3, &out, &len), -1);
  EXPECT_EQ(text[0], 'x') << "nothing is written before the size check";
  len = need;
  ASSERT_EQ(Base64::Encode(data, 3, &out, &len), 1);
  EXPECT_EQ(out, text.data());
  EXPECT_STREQ(text.data(), "YWJj=");
  EXPECT_EQ(len, 5);

  const char* encoded = "YWJj";
  const int room = Base64::DecodeSize(4);
  std::vector<unsigned char> bytes(static_cast<size_t>(room), 0xEE);
  unsigned char* dst = bytes.data();
  len = room - 1;
  EXPECT_EQ(Base64::Decode(encoded, 4, &dst, &len), -1);
  len = room;
  ASSERT_EQ(Base64::Decode(encoded, 4, &dst, &len), 1);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(std::memcmp(bytes.data(), "abc", 4), 0);
}

TEST(Base64Test, BadTextKeepsACallersBufferAndItsDecodedPart) {
  std::vector<unsigned char> bytes(16, 0xEE);
  unsigned char* dst = bytes.data();
  int len = 16;
  EXPECT_EQ(Base64::Decode("YWJj*", 5, &dst, &len), -1);
  EXPECT_EQ(dst, bytes.data());
  EXPECT_EQ(std::memcmp(bytes.data(), "abc", 3), 0);
}

TEST(Base64Test, ClassesCharactersForDecoding) {
  const struct {
    char c;
    int cls;
  } kCases[] = {{'a', 0}, {'z', 0}, {'A', 1},  {'Z', 1},  {'0', 2}, {'9', 2}, {'+', 3},
                {'=', 4}, {'/', 5}, {'\n', 6}, {'\r', 7}, {' ', 8}, {'-', 8}, {'\xc3', 8}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.c));
    EXPECT_EQ(Base64::GetCharClass(c.c), c.cls);
  }
}
