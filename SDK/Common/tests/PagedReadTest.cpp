// PagedReadTest.cpp: the bounds of a paged listing (pages, items in all and of one page) and the
// cursors refused, each at its bound.
#include "ApiCommon/PagedRead.h"

#include <gtest/gtest.h>

#include <string>

using VarnoAPI::PagedRead;
using VarnoAPI::PageLimits;

namespace {

PageLimits Small() {
  PageLimits limits;
  limits.pages = 3;
  limits.items = 10;
  limits.itemsPerPage = 4;
  return limits;
}

}  // namespace

TEST(PagedReadTest, TheDefaultsAndACursorThatEnds) {
  const PageLimits limits;
  EXPECT_EQ(limits.pages, 1000u);
  EXPECT_EQ(limits.items, 100000u);
  EXPECT_EQ(limits.itemsPerPage, 10000u);
  for (const char* last : {"", "0"}) {
    PagedRead read;
    read.NewQuery();
    ASSERT_TRUE(read.Page(2, "7"));
    EXPECT_TRUE(read.More());
    EXPECT_EQ(read.Next(), "7");
    ASSERT_TRUE(read.Page(2, last)) << last;
    EXPECT_FALSE(read.More());
    EXPECT_FALSE(read.Refused());
  }
}

// Each bound holds at its value and refuses one past it.
TEST(PagedReadTest, EachBoundAtItsValueAndOnePast) {
  {
    PagedRead read(Small());
    EXPECT_TRUE(read.Page(4, ""));
    EXPECT_FALSE(read.Page(5, ""));
    EXPECT_EQ(read.Why(), "a page of 5 items, over 4");
    EXPECT_FALSE(read.Cut());
  }
  {
    // Ten items in all over several queries; the eleventh is refused.
    PagedRead read(Small());
    EXPECT_TRUE(read.Page(4, ""));
    read.NewQuery();
    EXPECT_TRUE(read.Page(4, ""));
    read.NewQuery();
    EXPECT_TRUE(read.Page(2, ""));
    read.NewQuery();
    EXPECT_FALSE(read.Page(1, ""));
    EXPECT_EQ(read.Why(), "more than 10 items");
  }
  {
    // Three pages may be read; a third that says more is cut there.
    PagedRead read(Small());
    EXPECT_TRUE(read.Page(0, "1"));
    EXPECT_TRUE(read.Page(0, "2"));
    EXPECT_TRUE(read.Page(0, ""));
    EXPECT_FALSE(read.Refused());
    PagedRead more(Small());
    EXPECT_TRUE(more.Page(0, "1"));
    EXPECT_TRUE(more.Page(0, "2"));
    EXPECT_FALSE(more.Page(1, "3"));
    EXPECT_EQ(more.Why(), "more than 3 pages");
    EXPECT_TRUE(more.Cut());
    EXPECT_FALSE(more.More());
    // Refused for good.
    more.NewQuery();
    EXPECT_FALSE(more.Page(0, ""));
  }
}

TEST(PagedReadTest, CursorsThatAreNoNumberOrDoNotAdvanceAreRefused) {
  const struct {
    const char* first;
    const char* second;
    bool taken;
  } cases[] = {
      {"4294967295", "", true},
      {"4294967296", nullptr, false},
      {"99999999999999999999", nullptr, false},
      {"-1", nullptr, false},
      {"+2", nullptr, false},
      {" 2", nullptr, false},
      {"2x", nullptr, false},
      {"5", "6", true},
      {"5", "5", false},
      {"5", "4", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + (c.second != nullptr ? c.second : "-"));
    PagedRead read;
    const bool first = read.Page(1, c.first);
    const bool both = first && c.second != nullptr && read.Page(1, c.second);
    EXPECT_EQ(c.second == nullptr ? first : both, c.taken);
    if (!c.taken) {
      EXPECT_TRUE(read.Refused());
      EXPECT_TRUE(read.Cut());
      EXPECT_FALSE(read.More());
    }
  }
  // A new query's cursor starts again from nothing.
  PagedRead read;
  EXPECT_TRUE(read.Page(1, "9"));
  read.NewQuery();
  EXPECT_TRUE(read.Page(1, "2"));
  EXPECT_EQ(read.Next(), "2");
}
