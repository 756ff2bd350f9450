// ExportedPublicKeyTest.cpp: the exported public key: all forms, comparison and limits.
#include "System/ExportedPublicKey.h"

#include "KeyTestSupport.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using keytest::B64;
using vttest::New;

namespace {

std::string Pair(ExportedPublicKey& key) {
  std::string n;
  std::string e;
  EXPECT_EQ(key.ToBase64(n, e), 1);
  return n + "|" + e;
}

std::string Xml(const std::string& n, const std::string& e) {
  return "<nbuff>" + n + "</nbuff><ebuff>" + e + "</ebuff>";
}

}  // namespace

TEST(ExportedPublicKeyTest, EmptyKeyWritesEmptyTextsThatDoNotReadBack) {
  New<ExportedPublicKey> key;
  EXPECT_EQ(vttest::Written(*key), (std::vector<std::string>{"nbuff=", "ebuff="}));
  EXPECT_EQ(Pair(*key), "|");
  EXPECT_EQ(key->FromBase64("", ""), 0);

  New<ExportedPublicKey> held;
  ASSERT_EQ(held->FromBase64(B64("\x01\x02").c_str(), B64("\x03").c_str()), 1);
  EXPECT_EQ(vttest::Read(*held, Xml("", "")), 0);
  EXPECT_EQ(Pair(*held), B64("\x01\x02") + "|" + B64("\x03"));
}

TEST(ExportedPublicKeyTest, GeneratedKeyTravelsThroughEveryForm) {
  keytest::KeyPair pair;
  keytest::Generate(256, pair);
  New<ExportedPublicKey> key;
  ASSERT_EQ(key->FromAutoSExp(pair.publicKey), 1);
  const std::string n = keytest::TokenBytes(pair.publicKey.Get(), "n");
  const std::string e = keytest::TokenBytes(pair.publicKey.Get(), "e");
  ASSERT_EQ(n.size(), 33u);  // 256 bits with the leading zero byte
  EXPECT_EQ(Pair(*key), B64(n) + "|" + B64(e));

  // XML and text forms read back to an equal key.
  New<ExportedPublicKey> fromXml;
  EXPECT_EQ(vttest::Read(*fromXml, Xml(B64(n), B64(e))), 1);
  EXPECT_EQ(*fromXml == *key, 1);
  std::string text = "left over";
  ASSERT_EQ(key->ToStr("publicKey", text), 1);
  EXPECT_EQ(text.find("left over"), std::string::npos);
  New<ExportedPublicKey> fromStr;
  EXPECT_EQ(fromStr->FromStr("publicKey", text.c_str()), 1);
  EXPECT_EQ(*fromStr == *key, 1);
  EXPECT_EQ(fromStr->FromStr("other", text.c_str()), 0);

  // The S-expression it builds carries the same numbers and is usable by
  // libgcrypt as a public key.
  gcry_sexp_t built = nullptr;
  ASSERT_EQ(key->ToSExp(built), 1);
  GCryAutoSExp holder(built);
  EXPECT_EQ(keytest::TokenBytes(built, "n"), n);
  EXPECT_EQ(keytest::TokenBytes(built, "e"), e);
  EXPECT_EQ(gcry_pk_get_nbits(built), 256u);
}

TEST(ExportedPublicKeyTest, ToSExpLeavesTheCallersPreviousHandleAlone) {
  New<ExportedPublicKey> key;
  ASSERT_EQ(key->FromBase64(B64("\x05").c_str(), B64("\x03").c_str()), 1);
  gcry_sexp_t previous = nullptr;
  ASSERT_EQ(gcry_sexp_new(&previous, "(a b)", 0, 1), 0u);
  gcry_sexp_t handle = previous;
  ASSERT_EQ(key->ToSExp(handle), 1);
  EXPECT_NE(handle, previous);
  // Both are still ours to release: a release inside ToSExp would show here.
  gcry_sexp_release(previous);
  gcry_sexp_release(handle);

  // The holder form frees what the holder held (the leak checker watches).
  GCryAutoSExp holder;
  ASSERT_EQ(gcry_sexp_new(&previous, "(a b)", 0, 1), 0u);
  holder.Reset(previous);
  EXPECT_EQ(key->ToAutoSExp(holder), 1);
  EXPECT_EQ(keytest::TokenBytes(holder.Get(), "n"), "\x05");
}

TEST(ExportedPublicKeyTest, FromSExpTakesWhatFitsAndMissingPartsAsEmpty) {
  const struct {
    const char* sexp;
    const char* pair;  // after reading into a key holding 01|02
  } kCases[] = {
      {"(public-key(rsa(e #010001#)))", "|AQAB="},
      {"(public-key(rsa(n #0A0B#)))", "Cgs=|"},
      // A modulus over 33 bytes changes neither part.
      {"(public-key(rsa(n #0102030405060708091011121314151617181920212223242526272829303132333"
       "4#)(e #09#)))",
       "AQ==|Ag=="},
      // An exponent over 33 bytes leaves the exponent only.
      {"(public-key(rsa(n #0A#)(e #0102030405060708091011121314151617181920212223242526272829303"
       "1323334#)))",
       "Cg==|Ag=="},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sexp);
    New<ExportedPublicKey> key;
    ASSERT_EQ(key->FromBase64("AQ==", "Ag=="), 1);
    gcry_sexp_t sexp = nullptr;
    ASSERT_EQ(gcry_sexp_new(&sexp, c.sexp, 0, 1), 0u);
    GCryAutoSExp holder(sexp);
    EXPECT_EQ(key->FromSExp(sexp), 1);
    EXPECT_EQ(Pair(*key), c.pair);
  }
}

TEST(ExportedPublicKeyTest, ValuesOverThirtyThreeBytesAreRefused) {
  const std::string big(34, '\x7F');
  const std::string fits(33, '\x7F');
  New<ExportedPublicKey> key;
  ASSERT_EQ(key->FromBase64(B64("\x01").c_str(), B64("\x02").c_str()), 1);
  const std::string before = Pair(*key);

  EXPECT_EQ(key->FromBase64(B64(big).c_str(), B64("\x03").c_str()), 0);
  EXPECT_EQ(key->FromBase64(B64("\x03").c_str(), B64(big).c_str()), 0);
  EXPECT_EQ(vttest::Read(*key, Xml(B64(big), B64("\x03"))), 0);
  EXPECT_EQ(Pair(*key), before);

  EXPECT_EQ(key->FromBase64(B64(fits).c_str(), B64(fits).c_str()), 1);
  EXPECT_EQ(Pair(*key), B64(fits) + "|" + B64(fits));
}

TEST(ExportedPublicKeyTest, ReaderStopsAtBadBase64WithTheCodersError) {
  New<ExportedPublicKey> key;
  ASSERT_EQ(key->FromBase64(B64("\x01").c_str(), B64("\x02").c_str()), 1);
  // A bad "ebuff" after a good "nbuff": the new modulus stays.
  EXPECT_EQ(vttest::Read(*key, Xml(B64("\x09"), "*bad*")), 0);
  EXPECT_EQ(Pair(*key), B64("\x09") + "|" + B64("\x02"));

  const struct {
    const char* xml;
    unsigned line;
  } kCases[] = {{"<nbuff>*</nbuff>", 481}, {"<ebuff>x</ebuff>", 498}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    keytest::ExpectBase64DecodeError(*key, c.xml, c.line, "ExportedPublicKey");
  }
}

TEST(ExportedPublicKeyTest, EqualityComparesLengthsThenCountedBytes) {
  New<ExportedPublicKey> a;
  New<ExportedPublicKey> b;
  EXPECT_EQ(*a == *b, 1);
  ASSERT_EQ(a->FromBase64(B64("\x01\x02").c_str(), B64("\x03").c_str()), 1);
  ASSERT_EQ(b->FromBase64(B64("\x01").c_str(), B64("\x03").c_str()), 1);
  EXPECT_EQ(*a == *b, 0);
  *b = *a;
  EXPECT_EQ(*a == *b, 1);
  ASSERT_EQ(b->FromBase64(B64("\x01\x02").c_str(), B64("\x04").c_str()), 1);
  EXPECT_EQ(*a == *b, 0);
  // The other half of each: the modulus' bytes, the exponent's length.
  ASSERT_EQ(b->FromBase64(B64("\x01\x05").c_str(), B64("\x03").c_str()), 1);
  EXPECT_EQ(*a == *b, 0);
  ASSERT_EQ(b->FromBase64(B64("\x01\x02").c_str(), B64(std::string("\x03\x00", 2)).c_str()), 1);
  EXPECT_EQ(*a == *b, 0);
}

TEST(ExportedPublicKeyTest, AnswersItsInterfaces) {
  New<ExportedPublicKey> key;
  INTERFACE_ZT out = nullptr;
  EXPECT_EQ(key->QueryInterface(IXMLSerializable::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(key.p));
  EXPECT_EQ(key->QueryInterface(ExportedPublicKey::Guid(), &out), -2);
  EXPECT_EQ(key->QueryInterface(220, &out), 1);
  EXPECT_EQ(key->ObjGuid().ToStr(), "dd313db6-a762-4c8a-a14c-3dcaea0bf081");
}
