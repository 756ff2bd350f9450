// RsaRoot.h: the private-key root of the message keys, by Nettle's side-channel silent RSA.
#ifndef ZT_ZTCLIENT_SOURCE_RSAROOT_H
#define ZT_ZTCLIENT_SOURCE_RSAROOT_H

#include <gcrypt.h>
#include <nettle/rsa.h>

#include <cstddef>

namespace ZtClientDetail {

/// A private key in Nettle's form with its public half, prepared once: its
/// root (the raw signature) is blinded, takes the same steps and memory
/// accesses whatever the key's bits are, and is checked against the public
/// half before it is given out. Only a key whose numbers agree is taken;
/// any other is refused by the caller. Immutable once set: shared between
/// threads.
class RsaRoot {
 public:
  enum class Outcome {
    kSigned,
    /// Unusable, or m not below n.
    kRefused,
    /// The root did not give m back under the public exponent: a computing
    /// fault, or factors that are no primes. Such a value, given out, lets
    /// its receiver factor n.
    kUnverified,
  };

  RsaRoot();
  ~RsaRoot();
  RsaRoot(const RsaRoot&) = delete;
  RsaRoot& operator=(const RsaRoot&) = delete;

  /// From libgcrypt's numbers (u = p^-1 mod q). False, and unusable, with
  /// `why` (when given) naming the first relation that fails, unless p and
  /// q are above 1, n = p * q, 0 < u < q and u * p = 1 mod q, e is above 1,
  /// and d * e = 1 modulo lcm(p - 1, q - 1); false too when Nettle refuses
  /// the key.
  bool Set(gcry_mpi_t n, gcry_mpi_t e, gcry_mpi_t d, gcry_mpi_t p, gcry_mpi_t q, gcry_mpi_t u,
           const char** why = nullptr);
  bool Usable() const { return m_usable; }

  /// `result` = m^d mod n for the big-endian `m`, once it has verified;
  /// `result` is untouched unless kSigned.
  Outcome Root(gcry_mpi_t result, const unsigned char* m, size_t length) const;

 private:
  void Wipe();

  bool m_usable = false;
  struct rsa_public_key m_public;
  struct rsa_private_key m_key;
};

}  // namespace ZtClientDetail

#endif
