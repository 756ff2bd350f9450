// CompositeKey.h: a private key whose factor p is no prime, for the tests of roots that do not verify.
#ifndef ZT_ZTCLIENT_TESTS_COMPOSITEKEY_H
#define ZT_ZTCLIENT_TESTS_COMPOSITEKEY_H

#include <gcrypt.h>

#include <initializer_list>

namespace cptest {

/// A private-key S-expression with p the product of two 64-bit primes and q
/// a 128-bit prime, e = 65537, d = e^-1 modulo lcm(p - 1, q - 1) and
/// u = p^-1 mod q: every relation of n, e, d, p, q and u holds, yet the root
/// modulo p is wrong for almost every message. Null when none was made.
inline gcry_sexp_t CompositeFactorKey() {
  const auto prime = [](unsigned bits) {
    gcry_mpi_t made = nullptr;
    gcry_prime_generate(&made, bits, 0, nullptr, nullptr, nullptr, GCRY_WEAK_RANDOM, 0);
    return made;
  };
  gcry_sexp_t key = nullptr;
  for (int attempt = 0; attempt < 20 && key == nullptr; ++attempt) {
    gcry_mpi_t a = prime(64), b = prime(64), q = prime(128);
    gcry_mpi_t p = gcry_mpi_new(0), n = gcry_mpi_new(0), e = gcry_mpi_set_ui(nullptr, 65537);
    gcry_mpi_t pLess = gcry_mpi_new(0), qLess = gcry_mpi_new(0), gcd = gcry_mpi_new(0);
    gcry_mpi_t lambda = gcry_mpi_new(0), d = gcry_mpi_new(0), u = gcry_mpi_new(0);
    gcry_mpi_mul(p, a, b);
    gcry_mpi_mul(n, p, q);
    gcry_mpi_sub_ui(pLess, p, 1);
    gcry_mpi_sub_ui(qLess, q, 1);
    gcry_mpi_gcd(gcd, pLess, qLess);
    gcry_mpi_mul(lambda, pLess, qLess);
    gcry_mpi_div(lambda, nullptr, lambda, gcd, 0);
    if (gcry_mpi_invm(d, e, lambda) != 0 && gcry_mpi_invm(u, p, q) != 0)
      gcry_sexp_build(&key, nullptr, "(private-key(rsa(n%m)(e%m)(d%m)(p%m)(q%m)(u%m)))", n, e, d, p, q, u);
    for (gcry_mpi_t mpi : {a, b, q, p, n, e, pLess, qLess, gcd, lambda, d, u}) gcry_mpi_release(mpi);
  }
  return key;
}

}  // namespace cptest

#endif
