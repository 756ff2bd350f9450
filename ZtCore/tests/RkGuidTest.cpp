// RkGuidTest.cpp: text form, validity, ordering, throws and generation of CRkGuid.
#include "System/RkGuid.h"

#include "System/RkException.h"
#include "System/RkText.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The two constants are the same GUID in different case, the first one mixed. Reading accepts
// both; writing gives the second.
const char kZentorrUpper[] = "88E61EE3-E113-40dc-BA2E-6D259EB5744D";
const char kZentorrLower[] = "88e61ee3-e113-40dc-ba2e-6d259eb5744d";

// Runs `f` and checks everything its exception reports. The throw line is a fixed number given by
// the thrower, so a change there has to be made here too. The ASSERT macros need a void function
// and leave just this helper, not the calling test.
template <class F>
void ExpectThrows(F f, E_RESULT code, unsigned msg, const char* catalogue, unsigned line) {
  try {
    f();
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), code);
    EXPECT_EQ(e.GetThrowLine(), line);
    ASSERT_NE(e.GetThrowSrcFile(), nullptr);
    EXPECT_STREQ(e.GetThrowSrcFile(), "RkGuid");  // the thrower keeps only the file name
    const CRkTextMf* mf = zttest::MessageOf(e);
    ASSERT_NE(mf, nullptr);
    EXPECT_EQ(mf->GetMsgId(), msg);
    ASSERT_NE(mf->GetMfi(), nullptr);
    EXPECT_STREQ(mf->GetMfi(), catalogue);
  }
}

}  // namespace

TEST(CRkGuidTest, ReadsAnyCaseAndWritesLowerCase) {
  CRkGuid upper(kZentorrUpper);
  CRkGuid lower(kZentorrLower);
  EXPECT_EQ(upper.IsEqual(lower), 1);
  EXPECT_EQ(upper.ToStr(), kZentorrLower);
  EXPECT_EQ(lower.ToStr(), kZentorrLower);
  EXPECT_EQ(upper.Raw()->data1, 0x88E61EE3u);
  EXPECT_EQ(upper.Raw()->data2, 0xE113u);
  EXPECT_EQ(upper.Raw()->data3, 0x40DCu);
  // The last two groups of the text form one 64-bit number: BA2E supplies the top 16 bits and
  // 6D259EB5744D the lower 48. For the same reason the 4 in CRkGuid(1, 2, 3, 4) appears as the
  // very last digit.
  EXPECT_EQ(upper.Raw()->data4.ull, 0xBA2E6D259EB5744Dull);
  EXPECT_EQ(upper.IsEqual(std::string(kZentorrLower)), 1);

  EXPECT_EQ(CRkGuid(1, 2, 3, 4).ToStr(), "00000001-0002-0003-0000-000000000004");

  std::string text = "left over";
  CRkGuid g(1, 2, 3, 4);
  // Writing into a string replaces what it held; it does not append.
  text << g;
  EXPECT_EQ(text, "00000001-0002-0003-0000-000000000004");
}

TEST(CRkGuidTest, EmptyGuid) {
  CRkGuid zero("00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(zero.IsEmpty(), 1);
  EXPECT_EQ(CRkGuid().IsEmpty(), 1);
  CRkGuid g(kZentorrUpper);
  EXPECT_EQ(g.IsEmpty(), 0);
  g.Clear();
  EXPECT_EQ(g.IsEmpty(), 1);
}

TEST(CRkGuidTest, RejectsInvalidText) {
  const char* const kBad[] = {
      "88E61EE3-E113-40dc-BA2E-6D259EB5744",     // 35 characters
      "88E61EE3-E113-40dc-BA2E-6D259EB5744D0",   // 37 characters
      "{88E61EE3-E113-40dc-BA2E-6D259EB5744D}",  // braces
      "88E61EE3-E113-40dc-BA2E06D259EB5744D",    // no "-" at 23, 35 long
      "88E61EE3-E113-40dc-BA2E06D259EB5744DD",   // no "-" at 23, 36 long
      "88E61EE3-E113-40dc-BA2E-6D259EB5744g",    // "g" at the end
      "g8E61EE3-E113-40dc-BA2E-6D259EB5744D",    // "g" at the start
      "88E61EE3-E113-40dc-BA2E-6D2-9EB5744D0",   // "-" in place of a digit
      " 88E61EE3-E113-40dc-BA2E-6D259EB5744",    // leading space
      "0x8E61EE3-E113-40dc-BA2E-6D259EB5744D",   // prefix
      "",
  };
  for (const char* text : kBad) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CRkGuid::IsValid(text), 0);
    // Filled with sevens so that a partly parsed text would show. Both FromStr and the stream
    // operator must leave the old value whole when they fail.
    CRkGuid g(7, 7, 7, 7);
    EXPECT_EQ(g.FromStr(text), -7);
    EXPECT_EQ(g.IsEqual(CRkGuid(7, 7, 7, 7)), 1);
    // Comparing with malformed text is simply unequal and does not throw.
    EXPECT_EQ(g.IsEqual(std::string(text)), 0);
    // The same bad text is reported in two ways: the constructor throws -1 with a message without
    // parameters, while the operator throws -7 with the two-parameter message for an invalid
    // argument.
    ExpectThrows([text] { CRkGuid bad(text); }, -1, 0x03000BBC, "System/MsgZtCommon", 54);
    ExpectThrows([text, &g] { std::string(text) >> g; }, -7, 0x23007530, "System/MsgSystemGen", 321);
    EXPECT_EQ(g.IsEqual(CRkGuid(7, 7, 7, 7)), 1);
  }
  // A NUL inside the 36 characters is not a digit.
  EXPECT_EQ(CRkGuid::IsValid(std::string("88E61EE3-E113-40dc-BA2E-6D259EB5744\0", 36)), 0);
}

TEST(CRkGuidTest, NullTextThrowsInvalidArgument) {
  // A null pointer is an invalid argument, -7, unlike malformed text, for which the constructor
  // throws -1. The cast selects the string overload.
  ExpectThrows([] { CRkGuid bad(static_cast<const char*>(nullptr)); }, -7, 0x23007530, "System/MsgSystemGen",
               52);
}

TEST(CRkGuidTest, ReadsValidTextIntoExistingGuid) {
  CRkGuid g(1, 2, 3, 4);
  EXPECT_EQ(g.FromStr("ffffffff-ffff-ffff-ffff-fffffffffffe"), 1);
  EXPECT_EQ(g.Raw()->data1, 0xFFFFFFFFu);
  EXPECT_EQ(g.Raw()->data4.ull, 0xFFFFFFFFFFFFFFFEull);
  CRkGuid& back = (std::string(kZentorrLower) >> g);
  // The operator returns the very object it filled, so calls can be chained.
  EXPECT_EQ(&back, &g);
  EXPECT_EQ(g.IsEqual(CRkGuid(kZentorrUpper)), 1);
}

TEST(CRkGuidTest, OrdersFieldsAsUnsignedNumbers) {
  // In the rows the deciding field is larger on the right while the fields after it are smaller,
  // so a wrong order of comparison shows. Read as signed, 80000000 would come before 7fffffff;
  // read as bytes on a little-endian machine, the data4 row would turn round.
  const struct {
    const char* smaller;
    const char* larger;
  } kCases[] = {
      // data4 is one 64-bit number, not bytes compared one by one
      {"00000000-0000-0000-0000-ffffffffffff", "00000000-0000-0000-0001-000000000000"},
      // data1 compared unsigned
      {"7fffffff-ffff-ffff-ffff-ffffffffffff", "80000000-0000-0000-0000-000000000000"},
      {"00000001-fffe-ffff-ffff-ffffffffffff", "00000001-ffff-0000-0000-000000000000"},
      {"00000001-0001-ffff-ffff-ffffffffffff", "00000001-0002-0000-0000-000000000000"},
      {"00000001-0001-0001-ffff-ffffffffffff", "00000001-0001-0002-0000-000000000000"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.smaller) + " < " + c.larger);
    CRkGuid a, b;
    ASSERT_EQ(a.FromStr(c.smaller), 1);
    ASSERT_EQ(b.FromStr(c.larger), 1);
    // Compare gives exactly -1, 0 or 1, and the less-than operator has to agree with it. That
    // operator must also be false for equal values, or ordered containers would break.
    EXPECT_EQ(a.Compare(b), -1);
    EXPECT_EQ(b.Compare(a), 1);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
  }
  CRkGuid g(kZentorrUpper);
  EXPECT_EQ(g.Compare(g), 0);
  EXPECT_FALSE(g < g);
}

TEST(CRkGuidTest, CopiesAndAssigns) {
  CRkGuid a(kZentorrUpper);
  CRkGuid b(a);  // NOLINT(performance-unnecessary-copy-initialization): the copy is under test
  EXPECT_EQ(b.IsEqual(a), 1);
  CRkGuid c;
  EXPECT_EQ(&(c = a), &c);
  EXPECT_EQ(c.IsEqual(a), 1);
  auto& same = c;  // through a reference: clang warns on "x = x"
  // Assigning to itself must leave the value as it was.
  c = same;
  EXPECT_EQ(c.IsEqual(a), 1);
  CRkGuid d;
  d.Assign(a);
  EXPECT_EQ(d.IsEqual(a), 1);
}

TEST(CRkGuidTest, GeneratesFreshValidGuids) {
  std::set<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    CRkGuid g;
    ASSERT_EQ(g.Generate(), 1);
    EXPECT_EQ(g.IsEmpty(), 0);
    const std::string text = g.ToStr();
    EXPECT_EQ(CRkGuid::IsValid(text), 1);
    EXPECT_EQ(g.IsEqual(text), 1);
    // The set drops repeats, so a final size of 8 shows that all generated texts differ.
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 8u);
}
