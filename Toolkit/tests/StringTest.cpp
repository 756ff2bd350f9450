// StringTest.cpp: the text type's states, searches, edits, splits, numbers and Base64.
#include "Toolkit/k2_string.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CommaLocale.h"
#include "Toolkit/k2_list.h"

namespace {

std::vector<std::string> Items(k2_list<k2_string>& list) {
  std::vector<std::string> items;
  list.for_each(
      [&](const k2_string& s) { items.emplace_back(s.c_str() != nullptr ? s.c_str() : "<unset>"); });
  return items;
}

std::string Text(const k2_string& s) { return s.c_str() != nullptr ? s.c_str() : "<unset>"; }

TEST(k2_stringTest, UnsetAndEmptyDiffer) {
  k2_string unset;
  k2_string empty("");
  k2_string from_null(static_cast<const char*>(nullptr));
  EXPECT_TRUE(unset == from_null);
  EXPECT_TRUE(unset == static_cast<const char*>(nullptr));
  EXPECT_FALSE(unset == empty);
  EXPECT_TRUE(unset != empty);
  EXPECT_TRUE(empty == "");
  EXPECT_FALSE(empty == static_cast<const char*>(nullptr));
  EXPECT_EQ(unset.length(), 0);
  EXPECT_EQ(empty.length(), 0);
  EXPECT_EQ(unset.c_str(), nullptr);
  k2_string self("abc");
  const k2_string& same = self;
  self = same;
  self = self.c_str();
  EXPECT_TRUE(self == "abc");
}

TEST(k2_stringTest, SearchesAndStrictPrefixes) {
  k2_string s("abcb");
  EXPECT_EQ(s.find_first("b"), 1);
  EXPECT_EQ(s.find_last("b"), 3);
  EXPECT_EQ(s.find_first("x"), -1);
  EXPECT_EQ(s.find_last("x"), -1);
  EXPECT_EQ(s.find_first(""), 0);
  EXPECT_EQ(s.find_last(""), 4);
  EXPECT_EQ(s.find_last("abcbx"), -1);
  EXPECT_EQ(s.find_first("cb"), 2);

  k2_string abc("abc");
  EXPECT_FALSE(abc.begins_with("abc"));
  EXPECT_FALSE(abc.ends_with("abc"));
  EXPECT_TRUE(abc.begins_with("ab"));
  EXPECT_TRUE(abc.ends_with("bc"));
  EXPECT_FALSE(abc.ends_with("ab"));
  EXPECT_FALSE(k2_string("").begins_with(""));
  EXPECT_TRUE(k2_string("a").begins_with(""));
  EXPECT_TRUE(k2_string("").contains(""));
  EXPECT_FALSE(k2_string().contains(""));
  EXPECT_FALSE(abc.contains("abcd"));
  EXPECT_TRUE(abc.contains("bc"));
  EXPECT_FALSE(abc.contains(nullptr));
}

TEST(k2_stringTest, ChompTrimClipAndRemove) {
  k2_string line("x\n");
  EXPECT_EQ(line.cond_chomp('\n'), 0);
  EXPECT_TRUE(line == "x");
  EXPECT_EQ(line.length(), 1);
  EXPECT_EQ(line.cond_chomp('\n'), -1);
  EXPECT_EQ(k2_string().cond_chomp('x'), -1);

  k2_string tail("file.txt");
  EXPECT_EQ(tail.cond_chomp(k2_string(".txt")), 0);
  EXPECT_TRUE(tail == "file");
  EXPECT_EQ(tail.length(), 4);
  EXPECT_EQ(tail.cond_chomp(k2_string("xfile")), -1);
  EXPECT_EQ(tail.cond_chomp(k2_string("")), 0);
  EXPECT_EQ(k2_string().cond_chomp(k2_string("")), -1);

  const struct {
    const char* in;
    const char* out;
  } kTrim[] = {{"  a b  ", "a b"}, {"   ", ""}, {"\ta ", "\ta"}, {"", ""}};
  for (const auto& c : kTrim) {
    SCOPED_TRACE(c.in);
    k2_string s(c.in);
    EXPECT_EQ(s.trim_and_clip(), 0);
    EXPECT_EQ(Text(s), c.out);
    EXPECT_EQ(s.length(), static_cast<int>(std::strlen(c.out)));
  }
  k2_string unset;
  unset.trim_and_clip();
  EXPECT_EQ(unset.c_str(), nullptr);

  k2_string banana("banana");
  banana.remove('a');
  EXPECT_TRUE(banana == "bnn");
  EXPECT_EQ(banana.length(), 3);
  for (const char* gone : {"aaa", ""}) {
    k2_string s(gone);
    s.remove('a');
    EXPECT_EQ(s.c_str(), nullptr) << gone;
  }

  k2_string upper("aZ09-\xe4");
  upper.to_upper();
  EXPECT_TRUE(upper == "AZ09-\xe4");
  upper.to_lower();
  EXPECT_TRUE(upper == "az09-\xe4");
}

TEST(k2_stringTest, MunchAndSubStringStayInsideTheText) {
  k2_string s("abcdef");
  EXPECT_EQ(s.munch(7), -1);
  EXPECT_EQ(s.munch(-1), -1);
  EXPECT_TRUE(s == "abcdef");
  EXPECT_EQ(s.munch(2), 0);
  EXPECT_TRUE(s == "cdef");
  EXPECT_EQ(s.munch(4), 0);
  EXPECT_TRUE(s == "");

  k2_string t("abc");
  EXPECT_TRUE(t.sub_string(1, 2) == "bc");
  EXPECT_TRUE(t.sub_string(3, 0) == "");
  EXPECT_TRUE(t.sub_string(0, 3) == "abc");
  for (const auto& range :
       {std::make_pair(1, 3), std::make_pair(4, 0), std::make_pair(-1, 1), std::make_pair(0, -1)}) {
    EXPECT_EQ(t.sub_string(range.first, range.second).c_str(), nullptr) << range.first << "," << range.second;
  }
}

TEST(k2_stringTest, ConcatenationOfUnsetAndNull) {
  k2_string unset;
  EXPECT_TRUE(unset + "x" == "x");
  EXPECT_TRUE(k2_string("x") + static_cast<const char*>(nullptr) == "x");
  unset += static_cast<const char*>(nullptr);
  EXPECT_EQ(unset.c_str(), nullptr);
  k2_string s("ab");
  s += "cd";
  s += s;
  EXPECT_TRUE(s == "abcdabcd");
  s += s.c_str() + 6;
  EXPECT_TRUE(s == "abcdabcdcd");
  EXPECT_EQ(s.length(), 10);
}

TEST(k2_stringTest, SplitSkipsEmptyPieces) {
  k2_list<k2_string> out;
  k2_string("earlier").split(' ', out);
  k2_string(",a,,b,").split(',', out);
  k2_string("a::::b::").split(k2_string("::"), out);
  k2_string("").split(',', out);
  k2_string().split(k2_string("::"), out);
  k2_string("x:y").split(k2_string("::"), out);
  EXPECT_EQ(Items(out), (std::vector<std::string>{"earlier", "a", "b", "a", "b", "x:y"}));
  // An empty separator would never advance; it is refused.
  EXPECT_EQ(k2_string("abc").split(k2_string(""), out), -1);
  EXPECT_EQ(k2_string("abc").split(k2_string(), out), -1);
  EXPECT_EQ(out.get_count(), 6);
}

TEST(k2_stringTest, NumbersAreThirtyTwoBitsWide) {
  k2_string s("old");
  EXPECT_EQ(s.from_long(-1, 16), 0);
  EXPECT_TRUE(s == "ffffffff");
  EXPECT_EQ(s.from_long(5, 8), -1);
  EXPECT_TRUE(s == "ffffffff");
  EXPECT_EQ(k2_string(static_cast<uint32_t>(4294967295U), 10) == "4294967295", true);
  EXPECT_EQ(k2_string(static_cast<int32_t>(5), 8).c_str(), nullptr);

  const struct {
    const char* text;
    int base;
    int32_t value;
  } kLong[] = {{"0x1F", 16, 31},     {"12abc", 10, 12}, {"abc", 10, 0},       {" -7", 10, -7},
               {"ffffffff", 16, -1}, {"12", 8, 0},      {"4294967297", 10, 1}};
  for (const auto& c : kLong) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(k2_string(c.text).to_long(c.base), c.value);
  }
  EXPECT_EQ(k2_string().to_long(10), 0);
  EXPECT_EQ(k2_string("ffffffff").to_ulong(16), 0xffffffffU);
  EXPECT_EQ(k2_string("-1").to_ulong(10), 0xffffffffU);

  const struct {
    const char* in;
    const char* out;
  } kDec[] = {{"10", "9"},  {"1", "0"},    {"0", "-1"},
              {"-5", "-6"}, {"abc", "-1"}, {"-2147483648", "2147483647"}};
  for (const auto& c : kDec) {
    SCOPED_TRACE(c.in);
    k2_string v(c.in);
    --v;
    EXPECT_EQ(Text(v), c.out);
  }
  k2_string unset;
  --unset;
  EXPECT_TRUE(unset == "-1");

  EXPECT_TRUE(k2_string(2.5) == "2.500000");
  EXPECT_DOUBLE_EQ(k2_string("0.25").to_double(), 0.25);
  EXPECT_DOUBLE_EQ(k2_string("x").to_double(), 0.0);
}

TEST(k2_stringTest, NumbersIgnoreACommaLocale) {
  k2_string half;
  k2_string formatted;
  double back = 0;
  {
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "locale de_DE.UTF-8 is not generated";
    half = k2_string(0.5);
    formatted.format("%.1f", 0.5);
    back = k2_string("1.75").to_double();
  }
  EXPECT_TRUE(half == "0.500000") << half.c_str();
  EXPECT_TRUE(formatted == "0.5") << formatted.c_str();
  EXPECT_DOUBLE_EQ(back, 1.75);
}

TEST(k2_stringTest, Format) {
  k2_string s("keep");
  EXPECT_EQ(s.format(nullptr), -1);
  EXPECT_TRUE(s == "keep");
  EXPECT_EQ(s.format("%s-%d", "a", 7), 0);
  EXPECT_TRUE(s == "a-7");
  EXPECT_EQ(s.length(), 3);
  EXPECT_EQ(s.format("x", static_cast<va_list*>(nullptr)), -1);
}

TEST(k2_stringTest, Base64) {
  const struct {
    const char* bytes;
    const char* code;
  } kCases[] = {{"abc", "YWJj"}, {"a", "YQ=="}, {"ab", "YWI="}, {"\xff\xfe\xfd\xfc", "//79/A=="}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes);
    const int n = static_cast<int>(std::strlen(c.bytes));
    EXPECT_EQ(Text(k2_string::to_base64(bytes, n)), c.code);
    unsigned char* back = nullptr;
    EXPECT_EQ(k2_string(c.code).from_base64(&back), n);
    EXPECT_EQ(std::memcmp(back, bytes, static_cast<size_t>(n)), 0);
    std::free(back);
  }
  EXPECT_EQ(k2_string::to_base64(nullptr, 3).c_str(), nullptr);
  EXPECT_EQ(k2_string::to_base64(reinterpret_cast<const unsigned char*>("a"), 0).c_str(), nullptr);

  unsigned char* out = nullptr;
  EXPECT_EQ(k2_string("YW Jj\n").from_base64(&out), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), "abc");
  std::free(out);
  EXPECT_EQ(k2_string().from_base64(&out), 0);
  std::free(out);
  EXPECT_EQ(k2_string("abc").from_base64(nullptr), -1);
  // One character decodes to a whole group of three bytes; the buffer still
  // ends in a NUL (a buffer sized by the text alone had none).
  EXPECT_EQ(k2_string("Q").from_base64(&out), 3);
  EXPECT_EQ(out[3], 0);
  std::free(out);

  EXPECT_EQ(k2_string::encode_byte(63), '/');
  EXPECT_EQ(k2_string::encode_byte(200), '/');
  EXPECT_EQ(k2_string::decode_char('/'), 63);
  EXPECT_EQ(k2_string::decode_char('='), 63);
  EXPECT_EQ(k2_string::decode_char('+'), 62);
}

}  // namespace
