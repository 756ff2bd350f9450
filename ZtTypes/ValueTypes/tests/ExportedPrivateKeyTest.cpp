// ExportedPrivateKeyTest.cpp: the exported private key: text, limit, S-expressions, XML.
#include "System/ExportedPrivateKey.h"

#include "KeyTestSupport.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using keytest::B64;
using vttest::New;

namespace {

// The "dbuff" text the key writes.
std::string Dbuff(ExportedPrivateKey& key) {
  const std::vector<std::string> written = vttest::Written(key);
  EXPECT_EQ(written.size(), 1u);
  return written.empty() ? std::string() : written[0];
}

}  // namespace

TEST(ExportedPrivateKeyTest, GeneratedKeyReadsBackExactly) {
  keytest::KeyPair pair;
  keytest::Generate(256, pair);
  const std::string canonical = keytest::Canonical(pair.privateKey.Get());
  ASSERT_LE(canonical.size(), 256u);

  New<ExportedPrivateKey> key;
  ASSERT_EQ(key->FromAutoSExp(pair.privateKey), 1);
  EXPECT_EQ(Dbuff(*key), "dbuff=" + B64(canonical));

  New<ExportedPrivateKey> back;
  EXPECT_EQ(vttest::Read(*back, "<dbuff>" + B64(canonical) + "</dbuff>"), 1);
  EXPECT_EQ(*back == *key, 1);
  GCryAutoSExp rebuilt;
  ASSERT_EQ(back->ToAutoSExp(rebuilt), 1);
  EXPECT_EQ(keytest::Canonical(rebuilt.Get()), canonical);

  // The text forms: ToStr replaces, FromStr needs its root.
  std::string text = "old";
  ASSERT_EQ(key->ToStr("privateKey", text), 1);
  EXPECT_EQ(text.find("old"), std::string::npos);
  New<ExportedPrivateKey> fromStr;
  EXPECT_EQ(fromStr->FromStr("publicKey", text.c_str()), 0);
  EXPECT_EQ(fromStr->FromStr("privateKey", text.c_str()), 1);
  EXPECT_EQ(*fromStr == *key, 1);
  std::string viaOperator;
  EXPECT_EQ(viaOperator << *key, text);
  EXPECT_EQ(viaOperator, text);
  EXPECT_EQ(text.compare(0, 12, "<privateKey>"), 0);
  EXPECT_NE(text.find("<dbuff>"), std::string::npos);
}

TEST(ExportedPrivateKeyTest, KeyOverTheLimitIsHeldEmpty) {
  keytest::KeyPair pair;
  keytest::Generate(512, pair);
  ASSERT_GT(keytest::Canonical(pair.privateKey.Get()).size(), 256u);
  New<ExportedPrivateKey> key;
  EXPECT_EQ(key->FromAutoSExp(pair.privateKey), 1);
  EXPECT_EQ(Dbuff(*key), "dbuff=");
  New<ExportedPrivateKey> back;
  EXPECT_EQ(vttest::Read(*back, "<dbuff></dbuff>"), 0);

  // An empty key builds no handle and leaves the caller's alone.
  gcry_sexp_t handle = pair.publicKey.Get();
  EXPECT_EQ(key->ToSExp(handle), 0);
  EXPECT_EQ(handle, pair.publicKey.Get());
  GCryAutoSExp holder;
  EXPECT_EQ(key->ToAutoSExp(holder), 0);
  EXPECT_TRUE(holder.IsEmpty());
}

// Every text the encoder writes reads back, however long; a text that
// decodes to more than the buffer holds is refused and the key kept.
TEST(ExportedPrivateKeyTest, ReaderDecodesTheWholeTextWithinTheLimit) {
  const struct {
    std::size_t bytes;
    int result;
  } kCases[] = {{3, 1}, {192, 1}, {193, 1}, {255, 1}, {256, 1}, {257, 0}, {400, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bytes);
    std::string bytes(c.bytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 1);
    New<ExportedPrivateKey> key;
    ASSERT_EQ(vttest::Read(*key, "<dbuff>" + B64("abc") + "</dbuff>"), 1);
    EXPECT_EQ(vttest::Read(*key, "<dbuff>" + B64(bytes) + "</dbuff>"), c.result);
    EXPECT_EQ(Dbuff(*key), "dbuff=" + B64(c.result == 1 ? bytes : std::string("abc")));
  }
}

TEST(ExportedPrivateKeyTest, MalformedTextBuildsNoHandle) {
  New<ExportedPrivateKey> key;
  // Canonical lengths that point past the stored text.
  ASSERT_EQ(vttest::Read(*key, "<dbuff>" + B64("(9999:abc)") + "</dbuff>"), 1);
  gcry_sexp_t handle = nullptr;
  EXPECT_EQ(key->ToSExp(handle), 0);
  EXPECT_EQ(handle, nullptr);
}

TEST(ExportedPrivateKeyTest, BadBase64IsTheCodersError) {
  New<ExportedPrivateKey> key;
  ASSERT_EQ(vttest::Read(*key, "<dbuff>" + B64("abc") + "</dbuff>"), 1);
  EXPECT_EQ(vttest::Read(*key, "<x><dbuff>#</dbuff></x>"), 0);
  EXPECT_EQ(vttest::Read(*key, "<other/>"), 1);
  EXPECT_EQ(Dbuff(*key), "dbuff=" + B64("abc"));

  keytest::ExpectBase64DecodeError(*key, "<dbuff>ab#d</dbuff>", 344, "ExportedPrivateKey");
}
