// SmallModPowTest.cpp: the short-modulus exponentiation against libgcrypt's, and the sizes it takes.
#include "Source/SmallModPow.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <string>

using ZtClientDetail::SmallModulus;

namespace {

constexpr unsigned kMaxBits = SmallModulus::kMaxLimbs * 64;

struct Mpi {
  Mpi() : v(gcry_mpi_new(0)) {}
  explicit Mpi(unsigned long value) : v(gcry_mpi_set_ui(nullptr, value)) {}
  ~Mpi() { gcry_mpi_release(v); }
  Mpi(const Mpi&) = delete;
  Mpi& operator=(const Mpi&) = delete;
  gcry_mpi_t v;
};

// A random number of exactly `bits` bits, odd when asked.
void Random(Mpi& out, unsigned bits, bool odd) {
  gcry_mpi_randomize(out.v, bits, GCRY_WEAK_RANDOM);
  gcry_mpi_set_bit(out.v, bits - 1);
  if (odd) gcry_mpi_set_bit(out.v, 0);
}

std::string Hex(gcry_mpi_t value) {
  unsigned char* text = nullptr;
  gcry_mpi_aprint(GCRYMPI_FMT_HEX, &text, nullptr, value);
  std::string out(reinterpret_cast<char*>(text));
  gcry_free(text);
  return out;
}

}  // namespace

TEST(SmallModPowTest, AgreesWithLibgcryptAcrossSizesAndEdgeValues) {
  // Moduli from 3 up to the largest taken, across limb boundaries; the
  // CRT primes of the message keys are 128 bits.
  const unsigned modulusBits[] = {2, 63, 64, 65, 127, 128, 129, 256, 448, kMaxBits};
  // Exponents from none up to the longest taken.
  const unsigned exponentBits[] = {0, 1, 17, 64, 65, 128, 300, kMaxBits};
  for (const unsigned bits : modulusBits) {
    Mpi m;
    Random(m, bits, true);
    SmallModulus small;
    ASSERT_TRUE(small.Set(m.v)) << bits;
    for (const unsigned eBits : exponentBits) {
      Mpi e;
      if (eBits == 0) {
        gcry_mpi_set_ui(e.v, 0);
      } else {
        Random(e, eBits, false);
      }
      Mpi minusOne;
      gcry_mpi_sub_ui(minusOne.v, m.v, 1);
      Mpi random;
      gcry_mpi_randomize(random.v, bits + 7, GCRY_WEAK_RANDOM);
      gcry_mpi_mod(random.v, random.v, m.v);
      Mpi zero(0);
      Mpi one(1);
      for (gcry_mpi_t base : {zero.v, one.v, minusOne.v, random.v}) {
        Mpi expected;
        gcry_mpi_powm(expected.v, base, e.v, m.v);
        for (const bool secret : {true, false}) {
          Mpi got;
          ASSERT_TRUE(small.Pow(got.v, base, e.v, secret));
          EXPECT_EQ(Hex(got.v), Hex(expected.v)) << "modulus " << Hex(m.v) << " base " << Hex(base)
                                                 << " exponent " << Hex(e.v) << " secret " << secret;
        }
      }
    }
  }
}

TEST(SmallModPowTest, TakesOnlyOddModuliAndOperandsInRange) {
  // Moduli: even, below 3, negative, one bit too long are refused; the
  // longest is taken.
  Mpi longest;
  Random(longest, kMaxBits, true);
  Mpi tooLong;
  Random(tooLong, kMaxBits + 1, true);
  Mpi even(1000);
  Mpi neg(7);
  gcry_mpi_neg(neg.v, neg.v);
  const struct {
    gcry_mpi_t modulus;
    bool taken;
  } kNamed[] = {{longest.v, true}, {tooLong.v, false}, {even.v, false}, {neg.v, false}};
  for (const auto& c : kNamed) {
    SmallModulus small;
    EXPECT_EQ(small.Set(c.modulus), c.taken) << Hex(c.modulus);
    EXPECT_EQ(small.Usable(), c.taken);
  }
  for (const unsigned long value : {0ul, 1ul, 2ul, 3ul, 5ul}) {
    Mpi m(value);
    SmallModulus small;
    EXPECT_EQ(small.Set(m.v), value == 3 || value == 5) << value;
  }
  // A refused modulus leaves the object unusable even after a good one.
  SmallModulus reused;
  ASSERT_TRUE(reused.Set(longest.v));
  EXPECT_FALSE(reused.Set(even.v));
  Mpi result(42);
  EXPECT_FALSE(reused.Pow(result.v, Mpi(2).v, Mpi(3).v, true));
  EXPECT_EQ(Hex(result.v), "2A");

  // Bases: m - 1 is taken, m and negatives are not; exponents: kMaxLimbs
  // limbs are taken, one bit more is not. A refusal leaves the result.
  Mpi m;
  Random(m, 128, true);
  SmallModulus small;
  ASSERT_TRUE(small.Set(m.v));
  Mpi below;
  gcry_mpi_sub_ui(below.v, m.v, 1);
  Mpi minusTwo(2);
  gcry_mpi_neg(minusTwo.v, minusTwo.v);
  Mpi e(65537);
  Mpi out(42);
  EXPECT_TRUE(small.Pow(out.v, below.v, e.v, false));
  gcry_mpi_set_ui(out.v, 42);
  EXPECT_FALSE(small.Pow(out.v, m.v, e.v, false));
  EXPECT_FALSE(small.Pow(out.v, minusTwo.v, e.v, false));
  Mpi longestExponent;
  Random(longestExponent, kMaxBits, false);
  Mpi tooLongExponent;
  Random(tooLongExponent, kMaxBits + 1, false);
  EXPECT_FALSE(small.Pow(out.v, below.v, tooLongExponent.v, true));
  EXPECT_EQ(Hex(out.v), "2A");
  Mpi expected;
  gcry_mpi_powm(expected.v, below.v, longestExponent.v, m.v);
  ASSERT_TRUE(small.Pow(out.v, below.v, longestExponent.v, true));
  EXPECT_EQ(Hex(out.v), Hex(expected.v));
  SmallModulus unset;
  EXPECT_FALSE(unset.Pow(out.v, below.v, e.v, false));
}
