// KeyTestSupport.h: helpers of the key and security tests: quick libgcrypt keys and a library map.
#ifndef ZT_VALUETYPES_TESTS_KEYTESTSUPPORT_H
#define ZT_VALUETYPES_TESTS_KEYTESTSUPPORT_H

#include "System/GCryAutoExp.h"
#include "ValueTypeTable.h"

#include <gcrypt.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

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
  const std::string spec = "(genkey(rsa(nbits " + std::to_string(std::to_string(bits).size()) +
                           ":" + std::to_string(bits) + ")))";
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

/// Runs a test in a directory of its own whose "Private/Libmap.xml" names
/// every class of the value types library, so that creation by object id or
/// by class GUID through the loader finds the library. The loader reads the
/// map once per process.
class LibMapFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    m_previous = previous;
    char pattern[] = "/tmp/ztkeysXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    ASSERT_EQ(chdir(m_dir.c_str()), 0);
    ASSERT_EQ(mkdir("Private", 0700), 0);
    std::ofstream map("Private/Libmap.xml");
    map << "<?xml version=\"1.0\"?>\n<libmap>";
    const ZT_TYPES::TypeTable table = ZT_VALUE_TYPES::ValueTypeTable();
    for (std::size_t i = 0; i < table.count; ++i) {
      const ZT_TYPES::TypeRow& row = table.rows[i];
      map << "<class linlib=\"libZtValueTypes.so\" guid=\"" << row.guid().ToStr() << "\"";
      if (row.objectId != 0) map << " id=\"" << row.objectId << "\"";
      map << ">" << row.name << "</class>";
    }
    map << "</libmap>\n";
  }
  void TearDown() override {
    std::remove("Private/Libmap.xml");
    rmdir("Private");
    if (!m_previous.empty()) {
      EXPECT_EQ(chdir(m_previous.c_str()), 0);
    }
    rmdir(m_dir.c_str());
  }

  /// The test's own directory (the working directory while it runs).
  const std::string& Dir() const { return m_dir; }

 private:
  std::string m_previous;
  std::string m_dir;
};

}  // namespace keytest

#endif
