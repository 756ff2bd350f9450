// MembufferTest.cpp: the SDK's byte buffer as the security hook edits messages with it.
#include "UpnpSdk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A buffer without storage has a null buf, which std::string must not be given; "" stands in and
// relies on length being 0 then.
std::string Text(const membuffer& m) { return std::string(m.buf ? m.buf : "", m.length); }

}  // namespace

TEST(MembufferTest, InsertDeleteAndDetachKeepBytesInPlace) {
  membuffer m;
  membuffer_init(&m);
  ASSERT_EQ(membuffer_assign_str(&m, "POST / HTTP/1.1\r\nHOST: a\r\n\r\nbody"), 0);
  // "HTTP/" is found at 7 and the line end after it at 15, so at + 2 = 17 is where the first
  // header starts.
  int at = membuffer_strindex(&m, "\r\n", static_cast<size_t>(membuffer_strindex(&m, "HTTP/", 0)));
  ASSERT_GT(at, 0);
  ASSERT_EQ(membuffer_insert(&m, "PRAGMA: x\r\n", 11, static_cast<size_t>(at) + 2), 0);
  EXPECT_EQ(Text(m), "POST / HTTP/1.1\r\nPRAGMA: x\r\nHOST: a\r\n\r\nbody");
  // The terminating zero sits past the counted bytes and must survive an insert.
  EXPECT_EQ(m.buf[m.length], 0);
  membuffer_delete(&m, static_cast<size_t>(at) + 2, 11);
  EXPECT_EQ(Text(m), "POST / HTTP/1.1\r\nHOST: a\r\n\r\nbody");
  // Out-of-range deletes are clipped, inserts past the end refused.
  membuffer_delete(&m, m.length - 2, 100);
  EXPECT_EQ(Text(m), "POST / HTTP/1.1\r\nHOST: a\r\n\r\nbo");
  EXPECT_NE(membuffer_insert(&m, "x", 1, m.length + 1), 0);
  // Inserting a part of the buffer into itself survives the reallocation.
  ASSERT_EQ(membuffer_insert(&m, m.buf, m.length, 0), 0);
  EXPECT_EQ(Text(m), "POST / HTTP/1.1\r\nHOST: a\r\n\r\nboPOST / HTTP/1.1\r\nHOST: a\r\n\r\nbo");
  // Detaching hands the 30 + 30 bytes to the caller, who frees them, and leaves the buffer empty
  // for the destroy below.
  char* detached = membuffer_detach(&m);
  EXPECT_EQ(m.length, 0u);
  EXPECT_EQ(m.buf, nullptr);
  EXPECT_EQ(std::string(detached).size(), 60u);
  std::free(detached);
  membuffer_destroy(&m);
}

TEST(MembufferTest, StrindexFindsFromStartOrAnswersMinusOne) {
  membuffer m;
  membuffer_init(&m);
  EXPECT_EQ(membuffer_strindex(&m, "a", 0), -1);
  membuffer_assign_str(&m, "abcabc");
  const struct {
    const char* text;
    size_t start;
    int want;
  } kCases[] = {{"abc", 0, 0}, {"abc", 1, 3}, {"abc", 4, -1}, {"c", 6, -1}, {"x", 0, -1}, {"abc", 7, -1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + "@" + std::to_string(c.start));
    // From 1, "abc" skips the match at 0 and gives 3, an index from the buffer's beginning; starts
    // at the length, 6, and beyond it give -1.
    EXPECT_EQ(membuffer_strindex(&m, c.text, c.start), c.want);
  }
  membuffer_destroy(&m);
}
