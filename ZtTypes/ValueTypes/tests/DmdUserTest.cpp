// DmdUserTest.cpp: users, roles and passwords.
#include "System/DmdPswd.h"
#include "System/DmdRole.h"
#include "System/DmdUser.h"

#include "System/Base64.h"

#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;

TEST(CDmdUserTest, WritesOnlyWhatIsSet) {
  New<CDmdUser> u;
  EXPECT_EQ(CDmdUser::NO_MAX_LOGINS, 2147483647);
  EXPECT_EQ(u->GetMaxLogins(), CDmdUser::NO_MAX_LOGINS);
  // The login limit is left out while it equals NO_MAX_LOGINS, so a new user writes nothing at
  // all.
  EXPECT_TRUE(vttest::Written(*u).empty());
  u->SetDbId(12);
  u->SetName("op1");
  u->SetMaxLogins(3);
  EXPECT_EQ(vttest::Written(*u), (std::vector<std::string>{"dbId=12", "name=op1", "maxLogins=3"}));
  // A negative limit is ignored without an error and the 3 stays. Zero is a real value and is
  // written, so it must not be taken for "unset".
  u->SetMaxLogins(-1);
  EXPECT_EQ(u->GetMaxLogins(), 3);
  u->SetMaxLogins(0);
  EXPECT_EQ(vttest::Written(*u).back(), "maxLogins=0");
}

// The reader does not apply the setter's rule: -2 is stored as it stands. Of repeated elements the
// last wins. The trailing space in "1 " fails the number and the result is 0, but the name read
// before it is kept.
TEST(CDmdUserTest, ReaderStoresWhatItReads) {
  const struct {
    const char* xml;
    int result;
    int maxLogins;
    const char* name;
  } kCases[] = {
      {"", 1, 2147483647, ""},
      {"<maxLogins>-2</maxLogins>", 1, -2, ""},
      {"<name>a</name><name>b</name>", 1, 2147483647, "b"},
      {"<name>a</name><dbId>1 </dbId>", 0, 2147483647, "a"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdUser> r;
    // The old name disappears in each case, the empty document included, so the reader clears
    // before it reads.
    r->SetName("old");
    EXPECT_EQ(vttest::Read(*r, c.xml), c.result);
    EXPECT_EQ(r->GetMaxLogins(), c.maxLogins);
    EXPECT_EQ(r->GetName(), c.name);
  }
}

TEST(CDmdRoleTest, PriorityRules) {
  New<CDmdRole> r;
  // A negative priority is ignored and the default 2147483647 stays, which the writer leaves out.
  r->SetPriority(-5);
  EXPECT_EQ(r->GetPriority(), 2147483647);
  EXPECT_TRUE(vttest::Written(*r).empty());
  r->SetPriority(0);
  r->SetName("Operators");
  r->SetDbId(4);
  EXPECT_EQ(vttest::Written(*r), (std::vector<std::string>{"dbId=4", "name=Operators", "priority=0"}));

  New<CDmdRole> neg;
  // The read reports failure for a negative priority, yet the value is stored, so a caller has to
  // look at the result and not at the field.
  EXPECT_EQ(vttest::Read(*neg, "<priority>-2</priority>"), 0);
  EXPECT_EQ(neg->GetPriority(), -2);
  New<CDmdRole> none;
  // The default may be given explicitly; it is accepted, and then left out again on writing.
  EXPECT_EQ(vttest::Read(*none, "<priority>2147483647</priority><name>x</name>"), 1);
  EXPECT_EQ(vttest::Written(*none), std::vector<std::string>{"name=x"});
  New<CDmdRole> empty;
  empty->SetDbId(3);
  EXPECT_EQ(vttest::Read(*empty, ""), 1);
  EXPECT_EQ(empty->GetDbId(), 0);
}

TEST(CDmdRoleTest, CopiesWholeRecord) {
  New<CDmdRole> a;
  a->SetDbId(1);
  a->SetName("n");
  a->SetPriority(7);
  a->SetFlags(1, 0);
  // The copy starts with a reference of its own, which is given up by the Release below.
  CDmdRole* b = new CDmdRole(*a.p);
  EXPECT_EQ(b->GetPriority(), 7);
  EXPECT_EQ(b->GetName(), "n");
  EXPECT_EQ(b->GetFlags(), 1u);
  b->Release(-1);
}

// A password without a type element does not read successfully, even though its data is stored.
// Data is not decoded or checked on reading, so "not*base64" is accepted as it is.
TEST(CDmdPswdTest, TypeIsAlwaysWrittenAndRequiredToRead) {
  New<CDmdPswd> p;
  EXPECT_EQ(vttest::Written(*p), std::vector<std::string>{"type=0"});
  New<CDmdPswd> back;
  EXPECT_EQ(vttest::Read(*back, "<type>0</type>"), 1);
  EXPECT_EQ(back->GetData(), "");

  const struct {
    const char* xml;
    int result;
    int type;
    const char* data;
  } kCases[] = {
      {"", 0, 0, ""},
      {"<data>abc</data>", 0, 0, "abc"},
      {"<type>3</type><data>not*base64</data>", 1, 3, "not*base64"},
      {"<type>x</type>", 0, 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdPswd> r;
    EXPECT_EQ(vttest::Read(*r, c.xml), c.result);
    EXPECT_EQ(r->GetType(), c.type);
    EXPECT_EQ(r->GetData(), c.data);
  }
}

TEST(CDmdPswdTest, SetTypeFromTextIsLenient) {
  const struct {
    const char* text;
    int type;
  } kCases[] = {{"7x", 7}, {"x", 0}, {"", 5}, {nullptr, 5}, {"  -3", -3}, {"99999999999", 2147483647}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "null");
    New<CDmdPswd> p;
    // Starting from 5 separates "left alone" from "set to 0": null and empty text keep the 5,
    // while "x" gives 0. Leading digits count, so "7x" gives 7, and a number too large stops at
    // 2147483647.
    p->SetType(5);
    p->SetType(c.text);
    EXPECT_EQ(p->GetType(), c.type);
  }
}

TEST(CDmdPswdTest, DataIsHeldAsBase64Text) {
  New<CDmdPswd> p;
  p->SetData("abc", 3);
  // Three bytes are held as four characters and one '='. Decode turns this text back into exactly
  // the three bytes.
  EXPECT_EQ(p->GetData(), "YWJj=");
  unsigned char* bytes = nullptr;
  int length = 0;
  ASSERT_EQ(Base64::Decode(p->GetData().c_str(), static_cast<unsigned>(p->GetData().size()), &bytes, &length),
            1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), length), "abc");
  // Decode hands over an array that the caller must free with delete[].
  delete[] bytes;
  EXPECT_EQ(vttest::Written(*p).back(), "data=YWJj=");
  p->SetData("ab", 2);
  EXPECT_EQ(p->GetData(), "YWI=");
  // A length of 0 empties the data whatever the pointer is, and a null pointer empties it whatever
  // the length is.
  p->SetData("abc", 0);
  EXPECT_EQ(p->GetData(), "");
  p->SetData("x", 1);
  p->SetData(nullptr, 4);
  EXPECT_EQ(p->GetData(), "");
}
