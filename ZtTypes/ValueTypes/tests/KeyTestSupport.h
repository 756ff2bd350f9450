// KeyTestSupport.h: helpers of the key and security tests: quick libgcrypt keys, Base64 texts and errors.
#ifndef ZT_VALUETYPES_TESTS_KEYTESTSUPPORT_H
#define ZT_VALUETYPES_TESTS_KEYTESTSUPPORT_H

#include "System/Base64.h"
#include "System/GCryAutoExp.h"
#include "System/RkException.h"
#include "System/XML.h"
#include "ZtTesting/Exception.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keytest {

/// Initialises libgcrypt once, with its quick random source: tests must
/// never wait for entropy.
inline void InitGcrypt() {
  static const bool done = [] {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_ENABLE_QUICK_RANDOM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  (void)done;
}

/// A freshly generated RSA key pair of `bits` bits.
struct KeyPair {
  GCryAutoSExp publicKey;
  GCryAutoSExp privateKey;
};

inline void Generate(int bits, KeyPair& pair) {
  InitGcrypt();
  const std::string spec =
      "(genkey(rsa(nbits " + std::to_string(std::to_string(bits).size()) + ":" + std::to_string(bits) + ")))";
  GCryAutoSExp parameters;
  gcry_sexp_t handle = nullptr;
  ASSERT_EQ(gcry_sexp_new(&handle, spec.c_str(), 0, 1), 0u);
  parameters.Reset(handle);
  gcry_sexp_t key = nullptr;
  ASSERT_EQ(gcry_pk_genkey(&key, parameters.Get()), 0u);
  GCryAutoSExp whole(key);
  pair.publicKey.Reset(gcry_sexp_find_token(key, "public-key", 0));
  pair.privateKey.Reset(gcry_sexp_find_token(key, "private-key", 0));
  ASSERT_FALSE(pair.publicKey.IsEmpty());
  ASSERT_FALSE(pair.privateKey.IsEmpty());
}

/// The bytes of the data of the first sub-list `token` of `sexp`.
inline std::string TokenBytes(gcry_sexp_t sexp, const char* token) {
  GCryAutoSExp list(gcry_sexp_find_token(sexp, token, 0));
  if (list.IsEmpty()) return std::string();
  std::size_t count = 0;
  const char* data = gcry_sexp_nth_data(list.Get(), 1, &count);
  return data != nullptr ? std::string(data, count) : std::string();
}

/// The canonical text of an S-expression.
inline std::string Canonical(gcry_sexp_t sexp) {
  std::string text(gcry_sexp_sprint(sexp, GCRYSEXP_FMT_CANON, nullptr, 0), '\0');
  const std::size_t n = gcry_sexp_sprint(sexp, GCRYSEXP_FMT_CANON, &text[0], text.size());
  text.resize(n);
  return text;
}

/// The Base64 text of `bytes`, as the coder writes it.
inline std::string B64(const std::string& bytes) {
  char* text = nullptr;
  int length = 0;
  Base64::Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                 &text, &length);
  std::string out(text, static_cast<std::size_t>(length));
  delete[] text;
  return out;
}

/// Reads the `children` of a root element into `key` with `>>`, which must
/// fail with the Base64 decoder's error: -6, "Base64::Decode" and its result
/// -1, thrown at `line` of `srcFile`.
template <class Key>
void ExpectBase64DecodeError(Key& key, const std::string& children, unsigned line, const char* srcFile) {
  XMLDocument doc;
  doc.CreateFromString(("<r>" + children + "</r>").c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  try {
    root >> key;
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -6);
    const zttest::Message m = zttest::CatalogueMessageOf(e);
    EXPECT_EQ(m.mfi, "System/MsgSystemGen");
    EXPECT_EQ(m.msg, 0x2300753Du);
    EXPECT_EQ(m.params, (std::vector<std::string>{"Base64::Decode", "-1"}));
    EXPECT_EQ(e.GetThrowLine(), line);
    EXPECT_STREQ(e.GetThrowSrcFile(), srcFile);
  }
}

}  // namespace keytest

#endif
