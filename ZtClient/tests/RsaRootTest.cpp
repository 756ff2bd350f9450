// RsaRootTest.cpp: the signing key's root against the plain exponentiation, and the keys it takes.
#include "Source/RsaRoot.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ZtClientDetail::RsaRoot;

namespace {

struct Mpi {
  Mpi() : v(gcry_mpi_new(0)) {}
  explicit Mpi(unsigned long value) : v(gcry_mpi_set_ui(nullptr, value)) {}
  explicit Mpi(gcry_mpi_t other) : v(gcry_mpi_copy(other)) {}
  ~Mpi() { gcry_mpi_release(v); }
  Mpi(const Mpi&) = delete;
  Mpi& operator=(const Mpi&) = delete;
  gcry_mpi_t v;
};

std::string Hex(gcry_mpi_t value) {
  unsigned char* text = nullptr;
  gcry_mpi_aprint(GCRYMPI_FMT_HEX, &text, nullptr, value);
  std::string out(reinterpret_cast<char*>(text));
  gcry_free(text);
  return out;
}

// `value` as big-endian bytes, `pad` zero bytes in front.
std::vector<unsigned char> Bytes(gcry_mpi_t value, size_t pad = 0) {
  unsigned char* out = nullptr;
  size_t n = 0;
  gcry_mpi_aprint(GCRYMPI_FMT_USG, &out, &n, value);
  std::vector<unsigned char> bytes(pad, 0);
  bytes.insert(bytes.end(), out, out + n);
  gcry_free(out);
  return bytes;
}

// A key of libgcrypt's, with the exponent reduced by p - 1 and q - 1.
struct Key {
  explicit Key(int bits) {
    gcry_sexp_t parameters = nullptr;
    gcry_sexp_build(&parameters, nullptr, "(genkey(rsa(nbits %d)))", bits);
    gcry_sexp_t pair = nullptr;
    gcry_pk_genkey(&pair, parameters);
    gcry_sexp_release(parameters);
    gcry_sexp_t priv = gcry_sexp_find_token(pair, "private-key", 0);
    gcry_sexp_t rsa = gcry_sexp_find_token(priv, "rsa", 0);
    gcry_sexp_extract_param(rsa, nullptr, "ndpqu", &n, &d, &p, &q, &u, nullptr);
    gcry_sexp_release(rsa);
    gcry_sexp_release(priv);
    gcry_sexp_release(pair);
    Reduce(dp, p);
    Reduce(dq, q);
  }
  ~Key() {
    for (gcry_mpi_t mpi : {n, d, p, q, u, dp, dq}) gcry_mpi_release(mpi);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  void Reduce(gcry_mpi_t& out, gcry_mpi_t prime) const {
    Mpi less(prime);
    gcry_mpi_sub_ui(less.v, less.v, 1);
    out = gcry_mpi_new(0);
    gcry_mpi_mod(out, d, less.v);
  }
  gcry_mpi_t n = nullptr, d = nullptr, p = nullptr, q = nullptr, u = nullptr, dp = nullptr, dq = nullptr;
};

}  // namespace

TEST(RsaRootTest, AgreesWithThePlainExponentiationAcrossSizesAndEdgeValues) {
  // The message keys are 256 bits; longer ones are signed the same way.
  for (const int bits : {256, 512, 1040}) {
    Key key(bits);
    RsaRoot root;
    ASSERT_TRUE(root.Set(key.n, key.p, key.q, key.u, key.dp, key.dq)) << bits;
    Mpi twoP;
    gcry_mpi_add(twoP.v, key.p, key.p);
    Mpi below(key.n);
    gcry_mpi_sub_ui(below.v, below.v, 1);
    Mpi random;
    gcry_mpi_randomize(random.v, 160, GCRY_WEAK_RANDOM);
    Mpi zero(0ul);
    Mpi one(1ul);
    // 0 and multiples of a prime are 0 modulo that prime.
    for (gcry_mpi_t m : {zero.v, one.v, key.p, key.q, twoP.v, below.v, random.v}) {
      Mpi expected;
      gcry_mpi_powm(expected.v, m, key.d, key.n);
      for (const size_t pad : {0, 3}) {
        const std::vector<unsigned char> bytes = Bytes(m, pad);
        Mpi got(42);
        ASSERT_TRUE(root.Root(got.v, bytes.data(), bytes.size())) << bits << " " << Hex(m);
        EXPECT_EQ(Hex(got.v), Hex(expected.v)) << bits << " m " << Hex(m) << " pad " << pad;
      }
    }
    // n itself is not below n: refused, the result untouched.
    const std::vector<unsigned char> n = Bytes(key.n);
    Mpi got(42);
    EXPECT_FALSE(root.Root(got.v, n.data(), n.size()));
    EXPECT_EQ(Hex(got.v), "2A");
  }
}

TEST(RsaRootTest, TakesOnlyKeysWhoseNumbersAgree) {
  Key key(256);
  Mpi nPlusTwo(key.n);
  gcry_mpi_add_ui(nPlusTwo.v, nPlusTwo.v, 2);
  Mpi zero(0ul);
  Mpi one(1ul);
  Mpi qLess(key.q);
  gcry_mpi_sub_ui(qLess.v, qLess.v, 1);
  Mpi nLess(key.n);
  gcry_mpi_sub_ui(nLess.v, nLess.v, 1);
  Mpi negative(key.u);
  gcry_mpi_neg(negative.v, negative.v);
  const struct {
    const char* what;
    gcry_mpi_t n, p, q, u, dp, dq;
    bool taken;
  } cases[] = {
      {"the key", key.n, key.p, key.q, key.u, key.dp, key.dq, true},
      {"n is not p * q", nPlusTwo.v, key.p, key.q, key.u, key.dp, key.dq, false},
      {"u = 0", key.n, key.p, key.q, zero.v, key.dp, key.dq, false},
      {"u = q", key.n, key.p, key.q, key.q, key.dp, key.dq, false},
      // Wrong, but in range: signed as libgcrypt's formula signs it.
      {"u = q - 1", key.n, key.p, key.q, qLess.v, key.dp, key.dq, true},
      {"u = 1", key.n, key.p, key.q, one.v, key.dp, key.dq, true},
      {"a negative u", key.n, key.p, key.q, negative.v, key.dp, key.dq, false},
      // As long as n: Nettle's own check of the lengths passes.
      {"p = 1", key.n, one.v, key.n, nLess.v, zero.v, key.d, false},
      {"no u", key.n, key.p, key.q, nullptr, key.dp, key.dq, false},
  };
  const unsigned char m[] = {0x12, 0x34, 0x56};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RsaRoot root;
    EXPECT_EQ(root.Set(c.n, c.p, c.q, c.u, c.dp, c.dq), c.taken);
    EXPECT_EQ(root.Usable(), c.taken);
    Mpi got(42);
    EXPECT_EQ(root.Root(got.v, m, sizeof m), c.taken);
    if (!c.taken) {
      EXPECT_EQ(Hex(got.v), "2A");
    }
  }
  // A refused key leaves the object unusable even after a good one.
  RsaRoot reused;
  ASSERT_TRUE(reused.Set(key.n, key.p, key.q, key.u, key.dp, key.dq));
  EXPECT_FALSE(reused.Set(key.n, key.p, key.q, zero.v, key.dp, key.dq));
  Mpi got(42);
  EXPECT_FALSE(reused.Root(got.v, m, sizeof m));
  EXPECT_EQ(Hex(got.v), "2A");
  RsaRoot unset;
  EXPECT_FALSE(unset.Root(got.v, m, sizeof m));
}
