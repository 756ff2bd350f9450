// RsaRoot.h: the private-key root of the message keys, by Nettle's side-channel silent RSA.
#ifndef ZT_ZTCLIENT_SOURCE_RSAROOT_H
#define ZT_ZTCLIENT_SOURCE_RSAROOT_H

#include <gcrypt.h>
#include <nettle/rsa.h>

#include <cstddef>

namespace ZtClientDetail {

/// A private key in Nettle's form, prepared once: its root (the raw
/// signature) takes the same steps and memory accesses whatever the key's
/// bits are. Only a key whose numbers agree is taken; any other is refused
/// by the caller. Immutable once set: shared between threads.
class RsaRoot {
 public:
  RsaRoot();
  ~RsaRoot();
  RsaRoot(const RsaRoot&) = delete;
  RsaRoot& operator=(const RsaRoot&) = delete;

  /// From libgcrypt's numbers (u = p^-1 mod q, dp and dq the exponent mod
  /// p - 1 and q - 1). False, and unusable, unless p is above 1, n = p * q
  /// and 0 < u < q, or when Nettle refuses the key.
  bool Set(gcry_mpi_t n, gcry_mpi_t p, gcry_mpi_t q, gcry_mpi_t u, gcry_mpi_t dp, gcry_mpi_t dq);
  bool Usable() const { return m_usable; }

  /// `result` = m^d mod n for the big-endian `m` below n; false (result
  /// untouched) when unusable or m is not below n.
  bool Root(gcry_mpi_t result, const unsigned char* m, size_t length) const;

 private:
  void Wipe();

  bool m_usable = false;
  mpz_t m_n;
  struct rsa_private_key m_key;
};

}  // namespace ZtClientDetail

#endif
