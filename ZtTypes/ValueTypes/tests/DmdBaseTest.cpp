// DmdBaseTest.cpp: the record base: counting, interface queries, flags, number reading and text form.
#include "System/DmdBase.h"

#include "ValueTypesTestSupport.h"
#include "System/DmdStr.h"

#include <gtest/gtest.h>

using vttest::New;

TEST(CDmdBaseTest, ReferenceCounting) {
  CDmdStr* s = new CDmdStr();
  EXPECT_EQ(s->AddRef(1), 2);
  EXPECT_EQ(s->Release(-1), 1);
  EXPECT_EQ(s->Release(-1), 0);
}

TEST(CDmdBaseTest, QueryInterfaceHandsOutTheSerialisationFace) {
  New<CDmdStr> s;
  s->SetValue("abc");
  void* out = nullptr;
  ASSERT_EQ(s->QueryInterface(IXMLSerializable::Guid(), &out), 1);
  // The face, not the object pointer: writing through it must work.
  IXMLSerializable* face = static_cast<IXMLSerializable*>(out);
  EXPECT_EQ(face, static_cast<IXMLSerializable*>(s.p));
  EXPECT_EQ(vttest::Written(*face), std::vector<std::string>{"str=abc"});
  out = nullptr;
  EXPECT_EQ(s->QueryInterface(220, &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(s.p));
  EXPECT_EQ(s->QueryInterface(10, &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(s.p));
  EXPECT_EQ(s->QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(s.p));
  EXPECT_EQ(s->QueryInterface(CDmdStr::Guid(), &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(s->QueryInterface(IZentorr::Guid(), nullptr), -9);
  EXPECT_EQ(s->QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(s->AddRef(0), 1);
  EXPECT_EQ(s->GetObjId(), 0);
}

TEST(CDmdBaseTest, Flags) {
  const struct {
    unsigned before, bits, keep, after;
  } kCases[] = {
      {0x03, 0x0C, 0, 0x0C},
      {0x03, 0x0C, 0xFFFFFFFF, 0x0F},
      {0x0F, 0, 0xFFFFFFFE, 0x0E},
  };
  for (const auto& c : kCases) {
    New<CDmdBase> b;
    b->SetFlags(c.before, 0);
    b->SetFlags(c.bits, c.keep);
    EXPECT_EQ(b->GetFlags(), c.after);
  }
  New<CDmdStr> s;
  EXPECT_TRUE(vttest::Written(*s).empty());
  s->SetFlags(5, 0);
  s->SetValue("x");
  EXPECT_EQ(vttest::Written(*s), (std::vector<std::string>{"flags=5", "str=x"}));
}

TEST(CDmdBaseTest, StrToNumIsSigned32BitAndWhole) {
  const struct {
    const char* text;
    int ok;
    unsigned value;
  } kCases[] = {
      {"5", 1, 5},
      {"+5", 1, 5},
      {" 5", 1, 5},
      {"-1", 1, 0xFFFFFFFFu},
      {"2147483647", 1, 2147483647u},
      {"4294967295", 1, 2147483647u},
      {"99999999999999999999", 1, 2147483647u},
      {"-2147483649", 1, 0x80000000u},
      {"5 ", 0, 77},
      {"", 0, 77},
      {"12ab", 0, 77},
      {"-", 0, 77},
      {"0x10", 0, 77},
  };
  New<CDmdBase> b;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    unsigned value = 77;
    EXPECT_EQ(b->StrToNum(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
  }
  unsigned value = 77;
  EXPECT_EQ(b->StrToNum(std::string("5\0"
                                    "1",
                                    3),
                        value),
            0);
}

TEST(CDmdBaseTest, ReadsTheFirstFlags) {
  const struct {
    const char* xml;
    int result;
    unsigned flags;
  } kCases[] = {
      {"<flags>7</flags><flags>9</flags>", 1, 7},
      {"<other>x</other><flags> 3</flags>", 1, 3},
      {"<flags>+4</flags>", 1, 4},
      {"<flags>-1</flags>", 1, 4294967295u},
      {"<flags>4294967295</flags>", 1, 2147483647u},
      {"<flags>3x</flags>", 0, 0},
      {"<flags></flags>", 0, 0},
      {"<flags>3 </flags>", 0, 0},
      {"", 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdBase> b;
    b->SetFlags(0x40, 0);
    EXPECT_EQ(vttest::Read(*b, c.xml), c.result);
    EXPECT_EQ(b->GetFlags(), c.flags);
  }
}

TEST(CDmdBaseTest, CopiesThroughTheBaseSignatureCopyFlagsOnly) {
  New<CDmdStr> a;
  a->SetFlags(7, 0);
  a->SetValue("text");
  New<CDmdStr> b;
  b->SetValue("mine");
  CDmdBase& base = *b.p;
  base = static_cast<const CDmdBase&>(*a.p);
  EXPECT_EQ(b->GetFlags(), 7u);
  EXPECT_EQ(b->GetValue(), "mine");
  b->SetFlags(0, 0);
  base.Clone(static_cast<const CDmdBase&>(*a.p));
  EXPECT_EQ(b->GetFlags(), 7u);
  EXPECT_EQ(b->GetValue(), "mine");

  CDmdStr* copy = new CDmdStr(*a.p);
  EXPECT_EQ(copy->GetFlags(), 7u);
  EXPECT_EQ(copy->GetValue(), "text");
  EXPECT_EQ(copy->AddRef(0), 1);
  copy->Release(-1);
  *a.p = *a.p;
  EXPECT_EQ(a->GetValue(), "text");
}

TEST(CDmdBaseTest, ToStrDropsTheLastCharacter) {
  New<CDmdStr> s;
  s->SetValue("abc");
  EXPECT_EQ(s->ToStr(nullptr), "");
  EXPECT_EQ(s->ToStr(""), "");
  const std::string text = s->ToStr("item");
  ASSERT_FALSE(text.empty());
  // The printer ends the document with "\r\n"; only the "\n" goes.
  EXPECT_EQ(text.back(), '\r');
  EXPECT_EQ(text, "<item>\r\n<str>abc</str>\r\n</item>\r");
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement root;
  ASSERT_EQ(doc.GetFirstElement(root), 1);
  New<CDmdStr> back;
  EXPECT_EQ(back->FromXML(root), 1);
  EXPECT_EQ(back->GetValue(), "abc");
}
