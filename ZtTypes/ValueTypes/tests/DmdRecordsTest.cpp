// DmdRecordsTest.cpp: the id, string and query-string records.
#include "System/DmdDbId.h"
#include "System/DmdQueryStr.h"
#include "System/DmdStr.h"

#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

using vttest::New;

// Checks three small records, holding an id, a text, and a text with two query marks, by writing
// them to XML, reading them back and copying them. The table tests preset old values, so zero or
// empty results show that reading clears a record before filling it. Where an id or text element
// is repeated, the first one counts. Clone cuts text at an embedded NUL, while assignment and copy
// construction keep the whole string.
TEST(CDmdDbIdTest, WritesAndReadsTheId) {
  New<CDmdDbId> d;
  EXPECT_TRUE(vttest::Written(*d).empty());
  d->SetValue(-5);
  EXPECT_EQ(vttest::Written(*d), std::vector<std::string>{"dbId=-5"});
  New<CDmdDbId> back;
  EXPECT_EQ(vttest::Read(*back, "<dbId>-5</dbId>"), 1);
  EXPECT_EQ(back->GetValue(), -5);

  // A second id is not even parsed, so its "x" does no harm. Bad flags end the read before the id
  // is reached, leaving 0, and 4294967295 is clamped to the largest int.
  const struct {
    const char* xml;
    int result;
    int id;
  } kCases[] = {
      {"<dbId>12</dbId><dbId>x</dbId>", 1, 12},   {"<dbId>1a</dbId>", 0, 0},
      {"<flags>z</flags><dbId>3</dbId>", 0, 0},   {"<other/>", 1, 0},
      {"<dbId>4294967295</dbId>", 1, 2147483647},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdDbId> r;
    r->SetValue(99);
    EXPECT_EQ(vttest::Read(*r, c.xml), c.result);
    EXPECT_EQ(r->GetValue(), c.id);
  }
}

TEST(CDmdDbIdTest, CopyAndClear) {
  New<CDmdDbId> a;
  a->SetValue(4);
  a->SetFlags(2, 0);
  New<CDmdDbId> b;
  b->Clone(*a.p);
  EXPECT_EQ(b->GetValue(), 4);
  EXPECT_EQ(b->GetFlags(), 2u);
  b->Clear();
  EXPECT_EQ(b->GetValue(), 0);
  EXPECT_EQ(b->GetFlags(), 0u);
  EXPECT_EQ(a->ObjGuid().ToStr(), "4f7db434-6b20-4210-80f2-517e4a8d3cf4");
}

TEST(CDmdStrTest, WritesAndReadsTheText) {
  New<CDmdStr> s;
  EXPECT_TRUE(vttest::Written(*s).empty());
  s->SetValue("a<b&c");
  EXPECT_EQ(vttest::Written(*s), std::vector<std::string>{"str=a<b&c"});
  const struct {
    const char* xml;
    const char* text;
  } kCases[] = {
      {"<str>one</str><str>two</str>", "one"},
      {"<str/>", ""},
      {"<x>y</x>", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdStr> r;
    r->SetValue("old");
    EXPECT_EQ(vttest::Read(*r, c.xml), 1);
    EXPECT_EQ(r->GetValue(), c.text);
  }
}

TEST(CDmdStrTest, CloneStopsAtNulButAssignmentDoesNot) {
  New<CDmdStr> a;
  // The explicit length is needed: built from the literal alone, the string would end at the NUL
  // and both kinds of copy would give "ab".
  const std::string withNul("ab\0cd", 5);
  a->SetValue(withNul);
  a->SetFlags(1, 0);
  New<CDmdStr> cloned;
  cloned->Clone(*a.p);
  EXPECT_EQ(cloned->GetValue(), "ab");
  EXPECT_EQ(cloned->GetFlags(), 1u);
  New<CDmdStr> assigned;
  *assigned.p = *a.p;
  EXPECT_EQ(assigned->GetValue(), withNul);
  EXPECT_EQ(assigned->GetFlags(), 1u);
}

TEST(CDmdQueryStrTest, MarksArePresenceElements) {
  New<CDmdQueryStr> q;
  q->SetValue("dev.*");
  // A mark is written as an empty element whenever it is nonzero, so 2 looks the same as 1 in the
  // XML.
  q->SetIsRegExpr(2);
  EXPECT_EQ(vttest::Written(*q), (std::vector<std::string>{"str=dev.*", "isRegExpr="}));
  q->SetNotMatch(1);
  EXPECT_EQ(vttest::Written(*q), (std::vector<std::string>{"str=dev.*", "isRegExpr=", "notMatch="}));

  // Only the presence of a mark element matters: "0" or "no" inside it still reads as 1, and a
  // missing one resets the preset 1 to 0.
  const struct {
    const char* xml;
    int result;
    const char* text;
    int regExpr;
    int notMatch;
  } kCases[] = {
      {"<str>a</str><isRegExpr/>", 1, "a", 1, 0},
      {"<notMatch>0</notMatch>", 1, "", 0, 1},
      {"<isRegExpr>0</isRegExpr><notMatch>no</notMatch><str>b</str>", 1, "b", 1, 1},
      {"<str>c</str>", 1, "c", 0, 0},
      {"<flags>bad</flags><str>d</str><isRegExpr/>", 0, "", 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdQueryStr> r;
    r->SetValue("old");
    r->SetIsRegExpr(1);
    r->SetNotMatch(1);
    EXPECT_EQ(vttest::Read(*r, c.xml), c.result);
    EXPECT_EQ(r->GetValue(), c.text);
    EXPECT_EQ(r->IsRegExpr(), c.regExpr);
    EXPECT_EQ(r->GetNotMatch(), c.notMatch);
  }
}

TEST(CDmdQueryStrTest, CopiesAllFields) {
  New<CDmdQueryStr> a;
  a->SetValue(std::string("x\0y", 3));
  a->SetIsRegExpr(3);
  a->SetNotMatch(4);
  CDmdQueryStr* copy = new CDmdQueryStr(*a.p);
  EXPECT_EQ(copy->GetValue(), std::string("x\0y", 3));
  // Copies carry the stored number itself, so 3 and 4 survive here although XML would turn both
  // into 1.
  EXPECT_EQ(copy->IsRegExpr(), 3);
  EXPECT_EQ(copy->GetNotMatch(), 4);
  copy->Release(-1);
  New<CDmdQueryStr> cloned;
  cloned->Clone(*a.p);
  EXPECT_EQ(cloned->GetValue(), "x");
  EXPECT_EQ(cloned->IsRegExpr(), 3);
  cloned->Clear();
  EXPECT_EQ(cloned->GetValue(), "");
  EXPECT_EQ(cloned->IsRegExpr(), 0);
  EXPECT_EQ(cloned->GetNotMatch(), 0);
}
