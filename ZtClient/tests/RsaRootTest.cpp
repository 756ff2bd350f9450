// RsaRootTest.cpp: the signing key's root against the plain exponentiation, the keys it takes, and the
// roots it keeps back.
#include "Source/RsaRoot.h"

#include "CompositeKey.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <memory>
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

// lcm(a - 1, b - 1).
void LambdaOf(gcry_mpi_t out, gcry_mpi_t a, gcry_mpi_t b) {
  Mpi aLess(a);
  Mpi bLess(b);
  gcry_mpi_sub_ui(aLess.v, aLess.v, 1);
  gcry_mpi_sub_ui(bLess.v, bLess.v, 1);
  Mpi gcd;
  gcry_mpi_gcd(gcd.v, aLess.v, bLess.v);
  Mpi product;
  gcry_mpi_mul(product.v, aLess.v, bLess.v);
  gcry_mpi_div(out, nullptr, product.v, gcd.v, 0);
}

Mpi* Prime(unsigned bits) {
  gcry_mpi_t prime = nullptr;
  gcry_prime_generate(&prime, bits, 0, nullptr, nullptr, nullptr, GCRY_WEAK_RANDOM, 0);
  Mpi* held = new Mpi(prime);
  gcry_mpi_release(prime);
  return held;
}

// A key of libgcrypt's numbers.
struct Key {
  // A key libgcrypt makes.
  explicit Key(int bits) {
    gcry_sexp_t parameters = nullptr;
    gcry_sexp_build(&parameters, nullptr, "(genkey(rsa(nbits %d)))", bits);
    gcry_sexp_t pair = nullptr;
    gcry_pk_genkey(&pair, parameters);
    gcry_sexp_release(parameters);
    gcry_sexp_t priv = gcry_sexp_find_token(pair, "private-key", 0);
    gcry_sexp_t rsa = gcry_sexp_find_token(priv, "rsa", 0);
    gcry_sexp_extract_param(rsa, nullptr, "nedpqu", &n, &e, &d, &p, &q, &u, nullptr);
    gcry_sexp_release(rsa);
    gcry_sexp_release(priv);
    gcry_sexp_release(pair);
  }
  // A key made by hand from the factors `p` and `q`, whatever they are,
  // with e = 65537 and every relation a load checks holding: d = e^-1
  // modulo lcm(p - 1, q - 1), u = p^-1 mod q. False when e has no inverse.
  bool Make(gcry_mpi_t factorP, gcry_mpi_t factorQ) {
    for (gcry_mpi_t* mpi : {&n, &e, &d, &p, &q, &u}) *mpi = gcry_mpi_new(0);
    gcry_mpi_set(p, factorP);
    gcry_mpi_set(q, factorQ);
    gcry_mpi_mul(n, p, q);
    gcry_mpi_set_ui(e, 65537);
    Mpi lambda;
    LambdaOf(lambda.v, p, q);
    return gcry_mpi_invm(d, e, lambda.v) != 0 && gcry_mpi_invm(u, p, q) != 0;
  }
  Key() = default;
  ~Key() {
    for (gcry_mpi_t mpi : {n, e, d, p, q, u}) gcry_mpi_release(mpi);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  gcry_mpi_t n = nullptr, e = nullptr, d = nullptr, p = nullptr, q = nullptr, u = nullptr;
};

}  // namespace

TEST(RsaRootTest, AgreesWithThePlainExponentiationAcrossSizesAndEdgeValues) {
  // The message keys are 256 bits; longer ones are signed the same way.
  for (const int bits : {256, 512, 1040}) {
    Key key(bits);
    RsaRoot root;
    ASSERT_TRUE(root.Set(key.n, key.e, key.d, key.p, key.q, key.u)) << bits;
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
        ASSERT_EQ(root.Root(got.v, bytes.data(), bytes.size()), RsaRoot::Outcome::kSigned)
            << bits << " " << Hex(m);
        EXPECT_EQ(Hex(got.v), Hex(expected.v)) << bits << " m " << Hex(m) << " pad " << pad;
      }
    }
    // n itself is not below n: refused, the result untouched.
    const std::vector<unsigned char> n = Bytes(key.n);
    Mpi got(42);
    EXPECT_EQ(root.Root(got.v, n.data(), n.size()), RsaRoot::Outcome::kRefused);
    EXPECT_EQ(Hex(got.v), "2A");
  }
}

// Each wrong key breaks one relation while the others hold, so each case
// fails when the check of its own relation goes.
TEST(RsaRootTest, TakesOnlyKeysWhoseNumbersAgree) {
  Key key(256);
  const auto plus = [](gcry_mpi_t value, gcry_mpi_t add) {
    Mpi* sum = new Mpi(value);
    gcry_mpi_add(sum->v, sum->v, add);
    return sum;
  };
  Mpi two(2ul);
  Mpi zero(0ul);
  Mpi one(1ul);
  Mpi pLess(key.p);
  gcry_mpi_sub_ui(pLess.v, pLess.v, 1);
  Mpi qLess(key.q);
  gcry_mpi_sub_ui(qLess.v, qLess.v, 1);
  Mpi nLess(key.n);
  gcry_mpi_sub_ui(nLess.v, nLess.v, 1);
  const std::unique_ptr<Mpi> nPlusTwo(plus(key.n, two.v));
  const std::unique_ptr<Mpi> dPlusTwo(plus(key.d, two.v));
  // Right modulo q, but not reduced.
  const std::unique_ptr<Mpi> uPlusQ(plus(key.u, key.q));
  // Right modulo q - 1 only, or p - 1 only: the root is right modulo that
  // factor alone.
  const std::unique_ptr<Mpi> dRightModQ(plus(key.d, qLess.v));
  const std::unique_ptr<Mpi> dRightModP(plus(key.d, pLess.v));
  Mpi negative(key.u);
  gcry_mpi_neg(negative.v, negative.v);
  // The swapped factors with their own inverse are the same key.
  Mpi swappedU;
  gcry_mpi_invm(swappedU.v, key.q, key.p);
  Key other(256);
  // p = 2: a key whose numbers agree, but the secure exponentiation takes
  // odd moduli only.
  std::unique_ptr<Mpi> bigPrime(Prime(128));
  Key evenFactor;
  while (!evenFactor.Make(two.v, bigPrime->v)) bigPrime.reset(Prime(128));
  // The same with the even factor second.
  Key evenSecond;
  while (!evenSecond.Make(bigPrime->v, two.v)) bigPrime.reset(Prime(128));
  const struct {
    const char* what;
    gcry_mpi_t n, e, d, p, q, u;
    const char* why;
  } cases[] = {
      {"the key", key.n, key.e, key.d, key.p, key.q, key.u, nullptr},
      {"p and q swapped with their own u", key.n, key.e, key.d, key.q, key.p, swappedU.v, nullptr},
      {"n is not p * q", nPlusTwo->v, key.e, key.d, key.p, key.q, key.u, "n is not p * q"},
      {"p and q swapped with u kept", key.n, key.e, key.d, key.q, key.p, key.u, "u is not the inverse"},
      {"u = 0", key.n, key.e, key.d, key.p, key.q, zero.v, "u is not the inverse"},
      {"u = q", key.n, key.e, key.d, key.p, key.q, key.q, "u is not the inverse"},
      {"u = q - 1", key.n, key.e, key.d, key.p, key.q, qLess.v, "u is not the inverse"},
      {"u = 1", key.n, key.e, key.d, key.p, key.q, one.v, "u is not the inverse"},
      {"u + q", key.n, key.e, key.d, key.p, key.q, uPlusQ->v, "u is not the inverse"},
      {"d + 2", key.n, key.e, dPlusTwo->v, key.p, key.q, key.u, "d * e is not 1"},
      {"d = 1", key.n, key.e, one.v, key.p, key.q, key.u, "d * e is not 1"},
      {"d right modulo q - 1 only", key.n, key.e, dRightModQ->v, key.p, key.q, key.u, "d * e is not 1"},
      {"d right modulo p - 1 only", key.n, key.e, dRightModP->v, key.p, key.q, key.u, "d * e is not 1"},
      {"the exponent of another key", key.n, other.e, other.d, key.p, key.q, key.u, "d * e is not 1"},
      {"e = d = 1", key.n, one.v, one.v, key.p, key.q, key.u, "e is not above 1"},
      {"p = 1", key.n, key.e, key.d, one.v, key.n, nLess.v, "a factor is not above 1"},
      {"q = 1", key.n, key.e, key.d, key.n, one.v, zero.v, "a factor is not above 1"},
      {"p = 2", evenFactor.n, evenFactor.e, evenFactor.d, evenFactor.p, evenFactor.q, evenFactor.u,
       "a factor is even"},
      {"q = 2", evenSecond.n, evenSecond.e, evenSecond.d, evenSecond.p, evenSecond.q, evenSecond.u,
       "a factor is even"},
      {"a negative u", key.n, key.e, key.d, key.p, key.q, negative.v, "a number is missing"},
      {"no u", key.n, key.e, key.d, key.p, key.q, nullptr, "a number is missing"},
      {"no e", key.n, nullptr, key.d, key.p, key.q, key.u, "a number is missing"},
  };
  const unsigned char m[] = {0x12, 0x34, 0x56};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RsaRoot root;
    const char* why = nullptr;
    EXPECT_EQ(root.Set(c.n, c.e, c.d, c.p, c.q, c.u, &why), c.why == nullptr);
    EXPECT_EQ(root.Usable(), c.why == nullptr);
    if (c.why != nullptr) {
      ASSERT_NE(why, nullptr);
      EXPECT_EQ(std::string(why).rfind(c.why, 0), 0u) << why;
    }
    Mpi got(42);
    EXPECT_EQ(root.Root(got.v, m, sizeof m),
              c.why == nullptr ? RsaRoot::Outcome::kSigned : RsaRoot::Outcome::kRefused);
    if (c.why != nullptr) {
      EXPECT_EQ(Hex(got.v), "2A");
    }
  }
  // A refused key leaves the object unusable even after a good one.
  RsaRoot reused;
  ASSERT_TRUE(reused.Set(key.n, key.e, key.d, key.p, key.q, key.u));
  EXPECT_FALSE(reused.Set(key.n, key.e, key.d, key.p, key.q, zero.v));
  Mpi got(42);
  EXPECT_EQ(reused.Root(got.v, m, sizeof m), RsaRoot::Outcome::kRefused);
  EXPECT_EQ(Hex(got.v), "2A");
  RsaRoot unset;
  EXPECT_EQ(unset.Root(got.v, m, sizeof m), RsaRoot::Outcome::kRefused);
}

// A factor that is no prime passes every relation a load checks, yet its
// root is right modulo q only: s^e - m is then a multiple of q, and one such
// signature factors n. Only the check with the public half keeps it back.
TEST(RsaRootTest, ARootThatDoesNotVerifyIsKeptBack) {
  gcry_sexp_t composite = cptest::CompositeFactorKey();
  ASSERT_NE(composite, nullptr);
  Key key;
  gcry_sexp_t rsa = gcry_sexp_find_token(composite, "rsa", 0);
  ASSERT_EQ(gcry_sexp_extract_param(rsa, nullptr, "nedpqu", &key.n, &key.e, &key.d, &key.p, &key.q, &key.u,
                                    nullptr),
            0u);
  gcry_sexp_release(rsa);
  gcry_sexp_release(composite);
  RsaRoot root;
  ASSERT_TRUE(root.Set(key.n, key.e, key.d, key.p, key.q, key.u));
  Mpi m;
  gcry_mpi_randomize(m.v, 160, GCRY_WEAK_RANDOM);
  const std::vector<unsigned char> bytes = Bytes(m.v);
  Mpi got(42);
  EXPECT_EQ(root.Root(got.v, bytes.data(), bytes.size()), RsaRoot::Outcome::kUnverified);
  EXPECT_EQ(Hex(got.v), "2A");
}
