// SmallModPow.cpp: modular exponentiation for the short moduli of the message keys, in Montgomery form on
// 64-bit limbs.
#include "Source/SmallModPow.h"

#include <cstring>

namespace ZtClientDetail {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr size_t kWindowBits = 4;
constexpr size_t kTableSize = size_t{1} << kWindowBits;
constexpr size_t kWindowsPerLimb = 64 / kWindowBits;

size_t LimbsOf(gcry_mpi_t value) { return (gcry_mpi_get_nbits(value) + 63) / 64; }

// A non-negative value into `count` little-endian limbs; false when it is
// negative or longer.
bool ToLimbs(gcry_mpi_t value, uint64_t* limbs, size_t count) {
  if (value == nullptr || gcry_mpi_is_neg(value) != 0 || LimbsOf(value) > count) return false;
  unsigned char bytes[SmallModulus::kMaxLimbs * 8];
  size_t written = 0;
  const bool printed = gcry_mpi_print(GCRYMPI_FMT_USG, bytes, sizeof bytes, &written, value) == 0;
  if (printed) {
    std::memset(limbs, 0, count * sizeof(uint64_t));
    for (size_t i = 0; i < written; ++i) {
      const size_t bit = (written - 1 - i) * 8;
      limbs[bit / 64] |= static_cast<uint64_t>(bytes[i]) << (bit % 64);
    }
  }
  explicit_bzero(bytes, sizeof bytes);
  return printed;
}

bool FromLimbs(const uint64_t* limbs, size_t count, gcry_mpi_t result) {
  unsigned char bytes[SmallModulus::kMaxLimbs * 8];
  const size_t size = count * 8;
  for (size_t i = 0; i < size; ++i) {
    const size_t bit = (size - 1 - i) * 8;
    bytes[i] = static_cast<unsigned char>(limbs[bit / 64] >> (bit % 64));
  }
  gcry_mpi_t made = nullptr;
  const bool scanned = gcry_mpi_scan(&made, GCRYMPI_FMT_USG, bytes, size, nullptr) == 0 && made != nullptr;
  explicit_bzero(bytes, sizeof bytes);
  if (!scanned) return false;
  gcry_mpi_set(result, made);
  gcry_mpi_release(made);
  return true;
}

// a < b over `count` limbs.
bool Below(const uint64_t* a, const uint64_t* b, size_t count) {
  for (size_t i = count; i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

// All ones when a == b, else 0, without a branch on either.
uint64_t EqualMask(uint64_t a, uint64_t b) {
  const uint64_t diff = a ^ b;
  return ((diff | (0 - diff)) >> 63) - 1;
}

// out = a * b / R mod m for a, b < m over n limbs (coarsely integrated
// operand scanning); `out` may be `a` or `b`. A fixed n lets the compiler
// unroll the loops, which halves the time at these sizes.
template <size_t n>
void MulN(uint64_t* out, const uint64_t* a, const uint64_t* b, const uint64_t* mod, uint64_t inverse) {
  uint64_t t[n + 2] = {};
  for (size_t i = 0; i < n; ++i) {
    uint64_t carry = 0;
    for (size_t j = 0; j < n; ++j) {
      const Wide s = static_cast<Wide>(a[j]) * b[i] + t[j] + carry;
      t[j] = static_cast<uint64_t>(s);
      carry = static_cast<uint64_t>(s >> 64);
    }
    Wide s = static_cast<Wide>(t[n]) + carry;
    t[n] = static_cast<uint64_t>(s);
    t[n + 1] = static_cast<uint64_t>(s >> 64);
    const uint64_t q = t[0] * inverse;
    s = static_cast<Wide>(q) * mod[0] + t[0];
    carry = static_cast<uint64_t>(s >> 64);
    for (size_t j = 1; j < n; ++j) {
      s = static_cast<Wide>(q) * mod[j] + t[j] + carry;
      t[j - 1] = static_cast<uint64_t>(s);
      carry = static_cast<uint64_t>(s >> 64);
    }
    s = static_cast<Wide>(t[n]) + carry;
    t[n - 1] = static_cast<uint64_t>(s);
    t[n] = t[n + 1] + static_cast<uint64_t>(s >> 64);
  }
  // t < 2m: m off once when t >= m, chosen by mask.
  uint64_t d[n];
  uint64_t borrow = 0;
  for (size_t j = 0; j < n; ++j) {
    const Wide diff = static_cast<Wide>(t[j]) - mod[j] - borrow;
    d[j] = static_cast<uint64_t>(diff);
    borrow = static_cast<uint64_t>(diff >> 64) & 1;
  }
  const uint64_t keep = 0 - (borrow & (t[n] ^ 1));
  for (size_t j = 0; j < n; ++j) out[j] = (t[j] & keep) | (d[j] & ~keep);
}

}  // namespace

void SmallModulus::Mul(uint64_t* out, const uint64_t* a, const uint64_t* b) const {
  switch (m_limbs) {
    case 1:
      return MulN<1>(out, a, b, m_mod, m_inverse);
    case 2:
      return MulN<2>(out, a, b, m_mod, m_inverse);
    case 3:
      return MulN<3>(out, a, b, m_mod, m_inverse);
    case 4:
      return MulN<4>(out, a, b, m_mod, m_inverse);
    case 5:
      return MulN<5>(out, a, b, m_mod, m_inverse);
    case 6:
      return MulN<6>(out, a, b, m_mod, m_inverse);
    case 7:
      return MulN<7>(out, a, b, m_mod, m_inverse);
    default:
      return MulN<kMaxLimbs>(out, a, b, m_mod, m_inverse);
  }
}

SmallModulus::~SmallModulus() {
  // A CRT prime is as secret as the key.
  explicit_bzero(m_mod, sizeof m_mod);
  explicit_bzero(m_r2, sizeof m_r2);
}

bool SmallModulus::Set(gcry_mpi_t modulus) {
  m_limbs = 0;
  uint64_t mod[kMaxLimbs] = {};
  if (!ToLimbs(modulus, mod, kMaxLimbs)) return false;
  const size_t limbs = LimbsOf(modulus);
  // Odd and at least 3: an odd number of two bits or more.
  if (limbs == 0 || (mod[0] & 1) == 0 || gcry_mpi_get_nbits(modulus) < 2) return false;
  // Newton's iteration doubles the correct low bits: 3 (an odd number is
  // its own inverse mod 8), 6, 12, 24, 48, 96.
  uint64_t inverse = mod[0];
  for (int i = 0; i < 5; ++i) inverse *= 2 - mod[0] * inverse;
  gcry_mpi_t big = gcry_mpi_new(0);
  gcry_mpi_t r2 = gcry_mpi_new(0);
  gcry_mpi_set_bit(big, static_cast<unsigned int>(128 * limbs));
  gcry_mpi_mod(r2, big, modulus);
  const bool ok = ToLimbs(r2, m_r2, limbs);
  gcry_mpi_release(big);
  gcry_mpi_release(r2);
  if (!ok) return false;
  std::memcpy(m_mod, mod, sizeof mod);
  m_inverse = 0 - inverse;
  m_limbs = limbs;
  return true;
}

bool SmallModulus::Pow(gcry_mpi_t result, gcry_mpi_t base, gcry_mpi_t exponent, bool secret) const {
  const size_t n = m_limbs;
  if (n == 0 || result == nullptr || base == nullptr || exponent == nullptr) return false;
  uint64_t b[kMaxLimbs] = {};
  uint64_t e[kMaxLimbs] = {};
  if (!ToLimbs(base, b, n) || !Below(b, m_mod, n)) return false;
  const size_t eLimbs = LimbsOf(exponent);
  if (!ToLimbs(exponent, e, kMaxLimbs)) return false;
  uint64_t one[kMaxLimbs] = {1};
  // table[k] = base^k in Montgomery form.
  uint64_t table[kTableSize][kMaxLimbs] = {};
  Mul(table[0], one, m_r2);
  Mul(table[1], b, m_r2);
  for (size_t k = 2; k < kTableSize; ++k) Mul(table[k], table[k - 1], table[1]);
  uint64_t acc[kMaxLimbs];
  std::memcpy(acc, table[0], sizeof acc);
  uint64_t chosen[kMaxLimbs];
  bool started = secret;
  for (size_t w = eLimbs * kWindowsPerLimb; w-- > 0;) {
    const uint64_t digit =
        (e[w / kWindowsPerLimb] >> ((w % kWindowsPerLimb) * kWindowBits)) & (kTableSize - 1);
    if (!started) {
      // A public exponent's leading zero windows are skipped.
      if (digit == 0) continue;
      std::memcpy(acc, table[digit], sizeof acc);
      started = true;
      continue;
    }
    for (size_t s = 0; s < kWindowBits; ++s) Mul(acc, acc, acc);
    if (secret) {
      // Every entry is read, whichever the digit is.
      std::memset(chosen, 0, sizeof chosen);
      for (size_t k = 0; k < kTableSize; ++k) {
        const uint64_t mask = EqualMask(k, digit);
        for (size_t j = 0; j < n; ++j) chosen[j] |= table[k][j] & mask;
      }
      Mul(acc, acc, chosen);
    } else if (digit != 0) {
      Mul(acc, acc, table[digit]);
    }
  }
  Mul(acc, acc, one);
  const bool ok = FromLimbs(acc, n, result);
  explicit_bzero(b, sizeof b);
  explicit_bzero(e, sizeof e);
  explicit_bzero(table, sizeof table);
  explicit_bzero(acc, sizeof acc);
  explicit_bzero(chosen, sizeof chosen);
  return ok;
}

}  // namespace ZtClientDetail
