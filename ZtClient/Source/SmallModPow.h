// SmallModPow.h: modular exponentiation for the short moduli of the message keys, in Montgomery form on
// 64-bit limbs.
#ifndef ZT_ZTCLIENT_SOURCE_SMALLMODPOW_H
#define ZT_ZTCLIENT_SOURCE_SMALLMODPOW_H

#include <gcrypt.h>

#include <cstddef>
#include <cstdint>

namespace ZtClientDetail {

/// An odd modulus of at most kMaxLimbs limbs with its Montgomery constants.
/// libgcrypt's powm spends most of its time on bookkeeping at the sizes the
/// message keys use (a 256-bit key, 128-bit CRT primes): this does the same
/// arithmetic in fixed buffers. A modulus it does not take is left to
/// libgcrypt by the caller. Immutable once set: shared between threads.
class SmallModulus {
 public:
  static constexpr size_t kMaxLimbs = 8;

  SmallModulus() = default;
  ~SmallModulus();
  SmallModulus(const SmallModulus&) = delete;
  SmallModulus& operator=(const SmallModulus&) = delete;

  /// False, and unusable, for an even modulus, one below 3, or one longer
  /// than kMaxLimbs limbs.
  bool Set(gcry_mpi_t modulus);
  bool Usable() const { return m_limbs != 0; }

  /// `result` = `base` ^ `exponent` mod the modulus, for 0 <= base < modulus
  /// and an exponent of at most kMaxLimbs limbs; false (result untouched)
  /// otherwise. With `secret` set, the steps and memory accesses depend on
  /// the exponent's limb count only, not on its bits.
  bool Pow(gcry_mpi_t result, gcry_mpi_t base, gcry_mpi_t exponent, bool secret) const;

 private:
  void Mul(uint64_t* out, const uint64_t* a, const uint64_t* b) const;

  size_t m_limbs = 0;
  uint64_t m_mod[kMaxLimbs] = {};
  /// -modulus^-1 mod 2^64.
  uint64_t m_inverse = 0;
  /// R^2 mod modulus, R = 2^(64 * limbs).
  uint64_t m_r2[kMaxLimbs] = {};
};

}  // namespace ZtClientDetail

#endif
