// DmdPermTokenTest.cpp: permission tokens (name grammar, XML), token priorities and token sets.
#include "System/DmdPermTokenPriority.h"
#include "System/DmdPermTokenSet.h"
#include "System/Types/DmdPermToken.h"

#include "ZtTesting/Exception.h"
#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;

namespace {

// Exercises how a permission token builds a name from separate parts, splits it back into caller
// strings and carries it through XML, then what a token with a priority and a token set do with
// the same fields. The calls that build and split names take a run of pointers closed by a null,
// which the two constants here supply. Calls expected to throw go through Caught, which turns the
// exception into a fault that can be compared field by field. Several tests preset old text or
// numbers, so that a field left alone can be told from one that was cleared.
const char* const kEnd = nullptr;
std::string* const kPlacesEnd = nullptr;

// Only CRkException is turned into a fault; an exception of another type passes through and fails
// the test in the usual way.
zttest::Fault Caught(const std::function<void()>& call) {
  try {
    call();
  } catch (const CRkException& e) {
    return zttest::FaultOf(e);
  }
  // ADD_FAILURE does not stop the test, so the caller goes on to compare a default fault and the
  // report shows those mismatches as well.
  ADD_FAILURE() << "no exception";
  return zttest::Fault();
}

}  // namespace

TEST(CDmdPermTokenTest, ComposesNamesFromParts) {
  New<CDmdPermToken> t;
  // The parts are joined with "#" behind a fixed "urn:" prefix, and the two constants supply
  // "schemas-varno-com" and "gui".
  t->SetName(PT_NS_VARNO, PT_TYPE_GUI, "RemoteUI", "MonitorWallConfiguration", kEnd);
  EXPECT_EQ(t->GetName(), "urn:schemas-varno-com#gui#RemoteUI#MonitorWallConfiguration");
  t->SetName("a", "b", kEnd);
  EXPECT_EQ(t->GetName(), "urn:a#b");
  // Eleven parts is the most this call accepts; the next test shows a twelfth being refused.
  t->SetName("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", kEnd);
  EXPECT_EQ(t->GetName(), "urn:1#2#3#4#5#6#7#8#9#10#11");
  // ":" is an ordinary character inside a part.
  t->SetName("x:y", "b", kEnd);
  EXPECT_EQ(t->GetName(), "urn:x:y#b");
}

TEST(CDmdPermTokenTest, RefusesBadPartsAndKeepsTheName) {
  // Each row pins down which check refused the call, not just that it failed. The first parameter
  // of the first three rows is the position of the bad part counted from 1, so an empty string
  // after "a" and "b" reports "3".
  const struct {
    const char* what;
    std::function<void(CDmdPermToken&)> call;
    int code;
    unsigned int msg;
    std::vector<std::string> params;
    // Compared with the throw line held in the exception. It separates refusals that share a code:
    // the null, empty and delimiter rows all give -7 but come from 187, 196 and 205.
    unsigned int line;
  } kCases[] = {
      {"null first part",
       [](CDmdPermToken& t) { t.SetName(nullptr, "b", kEnd); },
       -7,
       0x13007534,
       {"1"},
       187},
      {"empty third part",
       [](CDmdPermToken& t) { t.SetName("a", "b", "", kEnd); },
       -7,
       0x13007530,
       {"3"},
       196},
      {"delimiter in fourth part",
       [](CDmdPermToken& t) { t.SetName("a", "b", "c", "d#e", kEnd); },
       -7,
       0x23007531,
       {"4", "#"},
       205},
      {"twelfth part",
       [](CDmdPermToken& t) {
         // The parameter reported for this row is "10", although eleven parts are accepted, so it
         // must not be read as the number of parts allowed.
         t.SetName("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", kEnd);
       },
       -1,
       0x13007532,
       {"10"},
       274},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    New<CDmdPermToken> t;
    // Starting from a known name lets the last check prove that a refused call changes nothing,
    // even when earlier parts were acceptable, as "a" and "b" are before the empty third one.
    t->SetName(std::string("urn:old#name"));
    const zttest::Fault f = Caught([&] { c.call(*t); });
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.catalogue, "System/MsgDmdTypes");
    EXPECT_EQ(f.msg, c.msg);
    EXPECT_EQ(f.params, c.params);
    EXPECT_EQ(f.throwFile, "DmdPermToken");
    EXPECT_EQ(f.throwLine, c.line);
    EXPECT_EQ(t->GetName(), "urn:old#name");
  }
}

TEST(CDmdPermTokenTest, SetsWholeNamesUnchecked) {
  New<CDmdPermToken> t;
  for (const char* name : {"urn:a##b", "no colon", ""}) {
    // The overload taking one string stores it as given, without the checks made on separate
    // parts. Other tests rely on this to set up names that the part-by-part call would refuse.
    t->SetName(std::string(name));
    EXPECT_EQ(t->GetName(), name);
  }
}

TEST(CDmdPermTokenTest, SplitsNamesIntoPlaces) {
  New<CDmdPermToken> t;
  t->SetName(std::string("urn:schemas-varno-com#action#Camera#CameraConfiguration#GetConfiguration"));
  std::string p[7];
  for (auto& s : p) s = "old";
  // Each place receives one part, starting after the colon, and the result 1 reports that the name
  // could be split.
  EXPECT_EQ(t->GetName(&p[0], &p[1], &p[2], &p[3], &p[4], kPlacesEnd), 1);
  EXPECT_EQ(std::vector<std::string>(p, p + 5),
            (std::vector<std::string>{"schemas-varno-com", "action", "Camera", "CameraConfiguration",
                                      "GetConfiguration"}));

  // A short list: the last place takes its own part only.
  std::string a, b, c;
  EXPECT_EQ(t->GetName(&a, &b, &c, kPlacesEnd), 1);
  EXPECT_EQ(c, "Camera");

  for (auto& s : p) s = "old";
  // Seven places meet five parts: the two left over are emptied instead of keeping "old", and the
  // call still returns 1.
  EXPECT_EQ(t->GetName(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], kPlacesEnd), 1);
  EXPECT_EQ(p[4], "GetConfiguration");
  EXPECT_EQ(p[5], "");
  EXPECT_EQ(p[6], "");

  // Skipped places are never touched.
  std::string s1 = "keep1", s2 = "keep2", s3;
  // A skip marker uses up a position without storing anything, so the third argument still
  // receives the third part.
  EXPECT_EQ(t->GetName(CDmdPermToken::SkipMarker(), CDmdPermToken::SkipMarker(), &s3, kPlacesEnd), 1);
  EXPECT_EQ(s3, "Camera");
  EXPECT_EQ(s1, "keep1");
  EXPECT_EQ(s2, "keep2");
}

TEST(CDmdPermTokenTest, SplitKeepsEmptyPartsAndUsesTheFirstColon) {
  // An empty part between two delimiters keeps its own place, so "b" lands third in the first row.
  // In the last row the cut is made at the first colon: "x" is dropped and "a:b" stays whole,
  // which also shows that the prefix need not be "urn".
  const struct {
    const char* name;
    std::vector<std::string> parts;
  } kCases[] = {
      {"urn:a##b", {"a", "", "b"}},
      {"urn:a#b#", {"a", "b", ""}},
      {"x:a:b#c", {"a:b", "c", ""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    New<CDmdPermToken> t;
    t->SetName(std::string(c.name));
    std::string p[3] = {"old", "old", "old"};
    EXPECT_EQ(t->GetName(&p[0], &p[1], &p[2], kPlacesEnd), 1);
    EXPECT_EQ(std::vector<std::string>(p, p + 3), c.parts);
  }
}

TEST(CDmdPermTokenTest, NameWithoutColonEmptiesEveryPlace) {
  for (const char* name : {"", "urn-without-colon"}) {
    SCOPED_TRACE(name);
    New<CDmdPermToken> t;
    t->SetName(std::string(name));
    std::string a = "x", b = "y";
    // The result 0 tells a name without a colon from one that was split; the old texts "x" and "y"
    // are still cleared.
    EXPECT_EQ(t->GetName(&a, &b, kPlacesEnd), 0);
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, "");
  }
}

TEST(CDmdPermTokenTest, TooManyPlacesToEmptyThrowsAtTheBound) {
  std::string p[12];
  auto reset = [&] {
    for (auto& s : p) s = "old";
  };
  auto split = [&](CDmdPermToken& t) {
    t.GetName(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9], &p[10], &p[11],
              kPlacesEnd);
  };
  New<CDmdPermToken> t;

  // No ":": place 1 is not counted, so the twelfth place is the first too many.
  t->SetName(std::string("nocolon"));
  reset();
  zttest::Fault f = Caught([&] { split(*t); });
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.msg, 0x13007533u);
  EXPECT_EQ(f.params, std::vector<std::string>{"10"});
  EXPECT_EQ(f.throwLine, 322u);
  // The places before the failing one were emptied before the throw, so a caller that catches the
  // exception finds its strings partly changed.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(p[i], "") << i;
  EXPECT_EQ(p[11], "old");

  // Two parts: the eleventh place fails and keeps its text; the twelfth is
  // never reached.
  t->SetName(std::string("urn:a#b"));
  reset();
  f = Caught([&] {
    // Places 1 and 2 take "a" and "b" and places 3 to 10 are emptied, which uses up the bound of
    // ten, so place 11 throws.
    t->GetName(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9], &p[10], kPlacesEnd);
  });
  EXPECT_EQ(f.msg, 0x13007533u);
  EXPECT_EQ(p[0], "a");
  EXPECT_EQ(p[1], "b");
  for (int i = 2; i < 10; ++i) EXPECT_EQ(p[i], "") << i;
  EXPECT_EQ(p[10], "old");

  // Any number of places is served while the name has a part for each.
  t->SetName(std::string("urn:1#2#3#4#5#6#7#8#9#10#11#12"));
  reset();
  // Twelve parts fill twelve places, so nothing has to be emptied and the bound does not apply.
  // The name is set whole because building it from parts stops at eleven.
  split(*t);
  EXPECT_EQ(p[11], "12");
}

TEST(CDmdPermTokenTest, WritesAndReadsItsFields) {
  New<CDmdPermToken> t;
  EXPECT_TRUE(vttest::Written(*t).empty());
  t->SetDbId(-5);
  t->SetName(std::string("urn:a#b"));
  EXPECT_EQ(vttest::Written(*t), (std::vector<std::string>{"dbId=-5", "name=urn:a#b"}));

  // When an element is repeated, the last one wins, for the id as well as the name. A malformed id
  // such as "12x" fails the read and leaves 0, while the name read before it is kept.
  const struct {
    const char* xml;
    int result;
    int dbId;
    const char* name;
  } kCases[] = {
      {"<dbId>12</dbId><name>one</name><name>two</name>", 1, 12, "two"},
      {"<name>n</name><dbId>12x</dbId>", 0, 0, "n"},
      {"<dbId>1</dbId><dbId>2</dbId><name/>", 1, 2, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdPermToken> r;
    EXPECT_EQ(vttest::Read(*r, c.xml), c.result);
    EXPECT_EQ(r->GetDbId(), c.dbId);
    EXPECT_EQ(r->GetName(), c.name);
  }
}

TEST(CDmdPermTokenPriorityTest, PriorityIsWrittenOnlyWhenNotNegative) {
  New<CDmdPermTokenPriority> t;
  // The starting value -1 means that no priority is written. Zero is a real priority and does
  // appear in the XML, so a test for "nonzero" in the writer would lose it.
  EXPECT_EQ(t->GetPriority(), -1);
  t->SetDbId(12);
  t->SetName(std::string("urn:schemas-varno-com#gui#RemoteUI#MonitorWallConfiguration"));
  t->SetPriority(3);
  EXPECT_EQ(
      vttest::Written(*t),
      (std::vector<std::string>{"dbId=12", "name=urn:schemas-varno-com#gui#RemoteUI#MonitorWallConfiguration",
                                "priority=3"}));
  t->SetPriority(0);
  EXPECT_EQ(vttest::Written(*t).back(), "priority=0");
  t->SetPriority(-1);
  EXPECT_EQ(vttest::Written(*t).size(), 2u);
}

TEST(CDmdPermTokenPriorityTest, ReadsTheFirstPriority) {
  // The priority keeps its first element while the name keeps its last: the second row ends with
  // 4, not 9, but with "b", not "a".
  const struct {
    const char* xml;
    int result;
    int priority;
    const char* name;
  } kCases[] = {
      {"<name>a</name>", 1, -1, "a"},
      {"<priority>4</priority><name>a</name><priority>9</priority><name>b</name>", 1, 4, "b"},
      {"<priority>x</priority>", 0, -1, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdPermTokenPriority> r;
    // The preset 77 shows that reading resets the priority to -1 when the element is absent or
    // malformed.
    r->SetPriority(77);
    EXPECT_EQ(vttest::Read(*r, c.xml), c.result);
    EXPECT_EQ(r->GetPriority(), c.priority);
    EXPECT_EQ(r->GetName(), c.name);
  }
}

TEST(CDmdPermTokenPriorityTest, CopyThroughTheTokenLeavesThePriority) {
  New<CDmdPermTokenPriority> src;
  src->SetFlags(2, 0);
  src->SetDbId(7);
  src->SetName(std::string("urn:a#b"));
  src->SetPriority(5);
  New<CDmdPermTokenPriority> dst;
  dst->SetPriority(9);
  // Going through base references runs only the token's own assignment, so flags, id and name are
  // copied and the 9 stays. Clone on the full type then brings the 5 across.
  static_cast<CDmdPermToken&>(*dst) = static_cast<const CDmdPermToken&>(*src);
  EXPECT_EQ(dst->GetFlags(), 2u);
  EXPECT_EQ(dst->GetDbId(), 7);
  EXPECT_EQ(dst->GetName(), "urn:a#b");
  EXPECT_EQ(dst->GetPriority(), 9);
  dst->Clone(*src.p);
  EXPECT_EQ(dst->GetPriority(), 5);
  CDmdPermTokenPriority* copy = new CDmdPermTokenPriority(*src.p);
  EXPECT_EQ(copy->GetPriority(), 5);
  // The copy starts with a reference count of its own, and Release(-1) gives up that one
  // reference.
  EXPECT_EQ(copy->AddRef(0), 1);
  copy->Release(-1);
}

TEST(CDmdPermTokenSetTest, WritesReadsAndClones) {
  New<CDmdPermTokenSet> s;
  EXPECT_TRUE(vttest::Written(*s).empty());
  s->SetDbId(3);
  // The length 11 covers nine letters, the NUL and the "x". Clone cuts the name at the NUL, while
  // assignment keeps all eleven characters.
  s->SetName(std::string("Operators\0x", 11));
  EXPECT_EQ(vttest::Written(*s).front(), "dbId=3");
  New<CDmdPermTokenSet> c;
  c->Clone(*s.p);
  EXPECT_EQ(c->GetName(), "Operators");
  *c = *s.p;
  EXPECT_EQ(c->GetName().size(), 11u);

  New<CDmdPermTokenSet> r;
  EXPECT_EQ(vttest::Read(*r, "<dbId>4</dbId><name>a</name><name>b</name>"), 1);
  EXPECT_EQ(r->GetDbId(), 4);
  EXPECT_EQ(r->GetName(), "b");
  EXPECT_EQ(vttest::Read(*r, "<dbId>four</dbId>"), 0);
}
