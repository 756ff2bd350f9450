// SecurityTokenTest.cpp: the security token's block, its parsing and the field reader.
#include "System/SecurityToken.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Token {
  SecurityToken* p = new SecurityToken();
  ~Token() { p->Release(-1); }
};

std::string Block(SecurityToken& t) {
  unsigned char* out = nullptr;
  unsigned length = 0;
  if (t.Serialize(&out, &length) != 1) return "<failed>";
  return std::string(reinterpret_cast<const char*>(out), length);
}

int Parse(SecurityToken& t, const std::string& block) {
  return t.Deserialize(reinterpret_cast<const unsigned char*>(block.data()),
                       static_cast<unsigned>(block.size()));
}

}  // namespace

TEST(SecurityTokenTest, EmptyTokenSerialisesButDoesNotParse) {
  Token t;
  const std::string block = Block(*t.p);
  EXPECT_EQ(block, std::string("{UUID=;HASH=;ENC=;SIG=;}") + '\0');
  EXPECT_EQ(block.size(), 25u);
  Token u;
  EXPECT_EQ(Parse(*u.p, block), 0);
  EXPECT_EQ(u.p->FromStr("{UUID=;HASH=;ENC=;SIG=;}"), 0);
  EXPECT_EQ(t.p->ObjGuid().ToStr(), "6c95e5ee-5df5-4e4d-ba93-0ca968269b5a");
}

TEST(SecurityTokenTest, RoundTrip) {
  Token t;
  t.p->SetUUID("a");
  t.p->SetHASH("b");
  t.p->SetENC("c");
  t.p->SetSIG("d");
  const std::string block = Block(*t.p);
  EXPECT_EQ(block, std::string("{UUID=a;HASH=b;ENC=c;SIG=d;}") + '\0');
  EXPECT_EQ(block.size(), 29u);
  std::string text;
  EXPECT_EQ(t.p->ToStr(text), 1);
  EXPECT_EQ(text, "{UUID=a;HASH=b;ENC=c;SIG=d;}");

  Token u;
  EXPECT_EQ(Parse(*u.p, block), 1);
  EXPECT_EQ(u.p->GetUUID(), "a");
  EXPECT_EQ(u.p->GetHASH(), "b");
  EXPECT_EQ(u.p->GetENC(), "c");
  EXPECT_EQ(u.p->GetSIG(), "d");
  Token v;
  EXPECT_EQ(v.p->FromStr(text.c_str()), 1);
  EXPECT_EQ(v.p->GetSIG(), "d");
}

TEST(SecurityTokenTest, RefusesMalformedBlocks) {
  const std::string good = std::string("{UUID=a;HASH=b;ENC=c;SIG=d;}") + '\0';
  const struct {
    const char* why;
    std::string block;
  } kCases[] = {
      {"28 bytes cannot hold four fields", std::string("{UUID=;HASH=;ENC=;SIG=abcd}") + '\0'},
      {"length one short", good.substr(0, good.size() - 1)},
      {"length one long", good + '\0'},
      {"NUL inside", std::string("{UUID=a;HASH=b\0;ENC=c;SIG=d;}", 29) + '\0'},
      {"blank before the brace", " " + good},
      {"no closing brace", std::string("{UUID=a;HASH=b;ENC=c;SIG=d;;") + '\0'},
      {"empty field", std::string("{UUID=a;HASH=;ENC=c;SIG=dd;}") + '\0'},
      {"missing field", std::string("{UUID=a;HASH=b;ENC=c;SIGX;;;;}") + '\0'},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    Token t;
    t.p->SetUUID("old");
    EXPECT_EQ(Parse(*t.p, c.block), 0);
  }
}

TEST(SecurityTokenTest, FieldsAreFoundByNameInAnyOrder) {
  Token t;
  EXPECT_EQ(t.p->FromStr("{SIG=d;ENC=c;HASH=b;UUID=a;}"), 1);
  EXPECT_EQ(t.p->GetUUID(), "a");
  EXPECT_EQ(t.p->GetHASH(), "b");
  EXPECT_EQ(t.p->GetENC(), "c");
  EXPECT_EQ(t.p->GetSIG(), "d");
}

// A name inside another field's value must not decide where that field is
// read: the signature is the one in the SIG field.
TEST(SecurityTokenTest, NameInsideAValueIsNotAField) {
  Token t;
  EXPECT_EQ(t.p->FromStr("{UUID=u;HASH=xSIGy;ENC=e;SIG=s;}"), 1);
  EXPECT_EQ(t.p->GetSIG(), "s");
  EXPECT_EQ(t.p->GetHASH(), "xSIGy");
  Token v;
  EXPECT_EQ(v.p->FromStr("{UUID=u;HASH=SIG=forged;ENC=e;SIG=s;}"), 1);
  EXPECT_EQ(v.p->GetSIG(), "s");
}

TEST(SecurityTokenTest, ValueLengthLimit) {
  const std::string v511(511, 'v');
  Token t;
  t.p->SetUUID(v511.c_str());
  t.p->SetHASH("b");
  t.p->SetENC("c");
  t.p->SetSIG("d");
  Token u;
  EXPECT_EQ(Parse(*u.p, Block(*t.p)), 1);
  EXPECT_EQ(u.p->GetUUID(), v511);
  t.p->SetUUID((v511 + "v").c_str());
  EXPECT_EQ(Parse(*u.p, Block(*t.p)), 0);
}

TEST(SecurityTokenTest, BufferIsReusedAndGrowsExactly) {
  Token t;
  t.p->SetUUID("aaaa");
  t.p->SetHASH("b");
  t.p->SetENC("c");
  t.p->SetSIG("d");
  unsigned char* first = nullptr;
  unsigned length = 0;
  ASSERT_EQ(t.p->Serialize(&first, &length), 1);
  EXPECT_EQ(length, 32u);
  t.p->Clear();
  unsigned char* second = nullptr;
  ASSERT_EQ(t.p->Serialize(&second, &length), 1);
  EXPECT_EQ(second, first);
  EXPECT_EQ(length, 25u);
  t.p->SetUUID(std::string(100, 'x').c_str());
  unsigned char* third = nullptr;
  ASSERT_EQ(t.p->Serialize(&third, &length), 1);
  EXPECT_EQ(length, 125u);
  // The buffer is exactly as long as the block; ASan sees any overrun.
  EXPECT_EQ(third[124], '\0');
  EXPECT_EQ(third[123], '}');
}

TEST(SecurityTokenTest, ExtractTokenFieldLeavesOutputOnFailure) {
  Token t;
  const struct {
    const char* text;
    const char* name;
    int result;
    const char* value;
  } kCases[] = {
      {"{UUID=a;}", "UUID", 1, "a"},    {"{UUID=;}", "UUID", 1, ""},     {"UUID=a;", "UUID", 1, "a"},
      {"{UUID}", "UUID", 0, "keep"},    {"{UUID=a}", "UUID", 0, "keep"}, {"{XUUID=a;}", "UUID", 0, "keep"},
      {"{HASH=b;}", "UUID", 0, "keep"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string out = "keep";
    EXPECT_EQ(t.p->ExtractTokenField(reinterpret_cast<const unsigned char*>(c.text), c.name, out), c.result);
    EXPECT_EQ(out, c.value);
  }
}
