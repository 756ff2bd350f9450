// StringHelpersTest.cpp: trimming, formatting, prefix/suffix tests and splitting of strings.
#include "System/RkSs.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

namespace {

// Formats the same argument list twice: both results must be whole, which
// only holds when RkSsFormatArgs leaves the caller's list unconsumed.
std::vector<std::string> FormatTwice(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vector<std::string> out;
  out.push_back(RkSsFormatArgs(format, args));
  std::string second;
  out.push_back(RkSsFormatArgs(second, format, args));
  va_end(args);
  return out;
}

}  // namespace

TEST(RkSsTest, TrimSpaceFlagsCombine) {
  const std::string mixed = "  a   b\t";
  const struct {
    std::string text;
    unsigned flags;
    std::string expected;
  } kCases[] = {
      {mixed, 0, mixed},
      {mixed, 1, "  a   b"},
      {mixed, 2, "a   b\t"},
      {mixed, 3, "a   b"},
      {mixed, 4, "  a b\t"},
      {mixed, 7, "a b"},
      // An inner run keeps its last character, not its first.
      {"x \t\ny", 4, "x\ny"},
      {"\t ", 1, ""},
      {"\t ", 2, ""},
      {"\t ", 4, "\t "},
      {"", 7, ""},
      {"ab", 7, "ab"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("\"" + c.text + "\" with " + std::to_string(c.flags));
    std::string s = c.text;
    EXPECT_EQ(&RkSsTrimSpace(s, c.flags), &s);
    EXPECT_EQ(s, c.expected);
  }
}

TEST(RkSsTest, SplitCountsEmptyPieces) {
  const struct {
    std::string text;
    std::vector<std::string> pieces;
  } kCases[] = {
      {"a,b,", {"a", "b", ""}}, {"", {}},          {",", {"", ""}}, {"a", {"a"}},
      {"a,,b", {"a", "", "b"}}, {",a", {"", "a"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> pieces = {"left over"};
    EXPECT_EQ(RkSsSplit(',', c.text, pieces), static_cast<int>(c.pieces.size()));
    EXPECT_EQ(pieces, c.pieces);
  }
}

TEST(RkSsTest, StartsAndEndsWith) {
  const struct {
    std::string str;
    const char* text;
    int starts;
    int ends;
  } kCases[] = {
      {"file.xml", ".xml", 0, 1}, {"file.xml", "file", 1, 0}, {"xml", ".xml", 0, 0}, {"xml", "xml", 1, 1},
      {"xml", "", 0, 0},          {"xml", nullptr, 0, 0},     {"", "", 0, 0},        {"File", "file", 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.str + " / " + (c.text ? c.text : "<null>"));
    EXPECT_EQ(RkSsStartsWith(c.str, c.text), c.starts);
    EXPECT_EQ(RkSsEndsWith(c.str, c.text), c.ends);
  }
}

TEST(RkSsTest, FormatHasNoLengthLimit) {
  const std::string big(100000, 'x');
  const std::string s = RkSsFormat("%s", big.c_str());
  EXPECT_EQ(s.size(), 100000u);
  EXPECT_EQ(s, big);
  EXPECT_EQ(RkSsFormat("%d-%s-%.2f", -5, "ab", 1.5), "-5-ab-1.50");
  EXPECT_EQ(RkSsFormat("%s", ""), "");
}

TEST(RkSsTest, FormatArgsLeavesTheCallersListUnconsumed) {
  const std::string big(5000, 'y');
  const std::vector<std::string> out =
      FormatTwice("%s|%d|%s|%lld|%.1f|%s|%d", "first", 42, big.c_str(), -7LL, 2.5, "last", 9);
  const std::string expected = "first|42|" + big + "|-7|2.5|last|9";
  EXPECT_EQ(out[0], expected);
  EXPECT_EQ(out[1], expected);
}

TEST(RkSsTest, FormatOfNullFormatIsEmpty) {
  const std::vector<std::string> out = FormatTwice(nullptr);
  EXPECT_EQ(out[0], "");
  EXPECT_EQ(out[1], "");
}

TEST(RkSsTest, CaseConversionInPlace) {
  std::string s = "Ab1-z\xc3";
  EXPECT_EQ(&RkSsUpper(s), &s);
  EXPECT_EQ(s, "AB1-Z\xc3");
  EXPECT_EQ(RkSsLower(s), "ab1-z\xc3");
}
