// XStringTest.cpp: allocation, filling and release of the C-style text and attribute records.
#include "ApiCommon/XString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

using namespace VarnoAPI;

// Checks the C-style records whose memory the caller manages. xmalloc allocates by the length or
// count already set in the record, BufferToXString copies text in, and xfree releases the memory
// and sets the record back to null and zero. The tests go from single texts to name and value
// pairs, then to an info with its array of pairs and a list of infos.
TEST(XStringTest, TextsAreCopiedAndTerminated) {
  xstring text = {nullptr, 0};
  const std::string source("camera\0one", 10);
  ASSERT_TRUE(BufferToXString(&source, &text));
  EXPECT_EQ(text.length, 10);
  EXPECT_EQ(std::string(text.data, 10), source);
  EXPECT_EQ(text.data[10], '\0');
  xfree(&text);
  EXPECT_EQ(text.data, nullptr);
  EXPECT_EQ(text.length, 0);

  // A null source is accepted with length 0 and still gives an allocated, terminated empty text;
  // with any length above 0 it is refused.
  ASSERT_TRUE(BufferToXString(nullptr, 0, &text));
  EXPECT_STREQ(text.data, "");
  xfree(&text);
  EXPECT_FALSE(BufferToXString(nullptr, 3, &text));
  // The record's length is signed.
  EXPECT_FALSE(BufferToXString("x", static_cast<unsigned>(INT_MAX) + 1, &text));
  text.length = -1;
  EXPECT_FALSE(xmalloc(&text));
  text.length = 4;
  ASSERT_TRUE(xmalloc(&text));
  // Four characters and the terminator, all five set to zero.
  EXPECT_EQ(std::string(text.data, 5), std::string(5, '\0'));
  xfree(&text);
}

TEST(XStringTest, IndexedPairsStayInsideTheInfo) {
  AttributeValueInfo info = {nullptr, 3};
  ASSERT_TRUE(xmalloc(&info));
  for (unsigned i = 0; i < info.count; ++i) {
    EXPECT_STREQ(info.pairs[i].name.data, "");
    EXPECT_EQ(info.pairs[i].value.length, 0);
  }
  const std::string name = "id";
  const std::string value = "uuid:1";
  EXPECT_TRUE(BufferToXString(&name, &value, 2, &info));
  EXPECT_STREQ(info.pairs[2].name.data, "id");
  EXPECT_STREQ(info.pairs[2].value.data, "uuid:1");
  // Filling the same pair again frees its previous texts first (ASan counts leaks).
  EXPECT_TRUE(BufferToXString("type", 4, "cam", 3, 2, &info));
  EXPECT_STREQ(info.pairs[2].name.data, "type");
  // The count is 3, so index 2 is the last pair and 3 must be refused in both forms of the call.
  EXPECT_FALSE(BufferToXString(&name, &value, 3, &info));
  EXPECT_FALSE(BufferToXString("a", 1, "b", 1, 3, &info));
  // The pairs' texts are the caller's to free; xfree of the info frees the array.
  for (unsigned i = 0; i < info.count; ++i) xfree(&info.pairs[i]);
  xfree(&info);
  EXPECT_EQ(info.pairs, nullptr);
  EXPECT_EQ(info.count, 0u);
}

TEST(XStringTest, ListsFreeOnlyTheInfosThatHaveACount) {
  AttributeValueInfoList list = {nullptr, 2};
  ASSERT_TRUE(xmalloc(&list));
  EXPECT_EQ(list.infos[0].count, 0u);
  list.infos[1].count = 1;
  ASSERT_TRUE(xmalloc(&list.infos[1]));
  ASSERT_TRUE(BufferToXString("n", 1, "v", 1, 0, &list.infos[1]));
  // The pair's texts go first, because nothing points to them any more once the list has freed the
  // array that holds the pair.
  xfree(&list.infos[1].pairs[0]);
  xfree(&list);
  EXPECT_EQ(list.infos, nullptr);
  EXPECT_EQ(list.count, 0u);

  // The lengths 2 and 0 are set before xmalloc, which allocates for both texts; the name then
  // holds two zero bytes and its terminator.
  AttributeValuePair pair = {{nullptr, 2}, {nullptr, 0}};
  ASSERT_TRUE(xmalloc(&pair));
  EXPECT_EQ(std::string(pair.name.data, 3), std::string(3, '\0'));
  xfree(&pair);
  EXPECT_EQ(pair.name.data, nullptr);
}
