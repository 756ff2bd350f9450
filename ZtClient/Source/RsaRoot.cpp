// RsaRoot.cpp: the private-key root of the message keys, by Nettle's side-channel silent RSA.
#include "Source/RsaRoot.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace ZtClientDetail {

namespace {

// Zeroes the limbs of `value` before its storage is reused or freed.
void WipeMpz(mpz_t value) {
  const size_t limbs = mpz_size(value);
  if (limbs != 0) {
    mp_limb_t* data = mpz_limbs_modify(value, static_cast<mp_size_t>(limbs));
    explicit_bzero(data, limbs * sizeof(mp_limb_t));
  }
  mpz_set_ui(value, 0);
}

// Numbers of a key while it is checked, wiped and freed on every path.
class Scratch {
 public:
  explicit Scratch(std::initializer_list<mpz_ptr> values) : m_values(values) {
    for (mpz_ptr value : m_values) mpz_init(value);
  }
  ~Scratch() {
    for (mpz_ptr value : m_values) {
      WipeMpz(value);
      mpz_clear(value);
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

 private:
  std::vector<mpz_ptr> m_values;
};

// A non-negative libgcrypt number into `out`; false when absent or negative.
bool ToMpz(mpz_t out, gcry_mpi_t value) {
  if (value == nullptr || gcry_mpi_is_neg(value) != 0) return false;
  size_t size = 0;
  if (gcry_mpi_print(GCRYMPI_FMT_USG, nullptr, 0, &size, value) != 0) return false;
  std::vector<unsigned char> bytes(size + 1);
  size_t written = 0;
  const bool printed = gcry_mpi_print(GCRYMPI_FMT_USG, bytes.data(), bytes.size(), &written, value) == 0;
  if (printed) mpz_import(out, written, 1, 1, 0, 0, bytes.data());
  explicit_bzero(bytes.data(), bytes.size());
  return printed;
}

// The blinding factor of each root must be unknown to whoever sees its
// timing or its result, not secret for ever: libgcrypt's nonces, which
// spare the pool its keys are made from.
void BlindingBytes(void*, size_t length, uint8_t* out) { gcry_create_nonce(out, length); }

}  // namespace

RsaRoot::RsaRoot() {
  rsa_public_key_init(&m_public);
  rsa_private_key_init(&m_key);
}

RsaRoot::~RsaRoot() {
  Wipe();
  rsa_private_key_clear(&m_key);
  rsa_public_key_clear(&m_public);
}

void RsaRoot::Wipe() {
  m_usable = false;
  for (mpz_ptr value : {m_key.d, m_key.p, m_key.q, m_key.a, m_key.b, m_key.c}) WipeMpz(value);
  m_key.size = 0;
  mpz_set_ui(m_public.n, 0);
  mpz_set_ui(m_public.e, 0);
  m_public.size = 0;
}

bool RsaRoot::Set(gcry_mpi_t n, gcry_mpi_t e, gcry_mpi_t d, gcry_mpi_t p, gcry_mpi_t q, gcry_mpi_t u,
                  const char** why) {
  Wipe();
  const auto refuse = [&](const char* reason) {
    if (why != nullptr) *why = reason;
    Wipe();
    return false;
  };
  mpz_t factorP, factorQ, inverse, pLess, qLess, lambda, product;
  const Scratch scratch{factorP, factorQ, inverse, pLess, qLess, lambda, product};
  if (!ToMpz(m_public.n, n) || !ToMpz(m_public.e, e) || !ToMpz(m_key.d, d) || !ToMpz(factorP, p) ||
      !ToMpz(factorQ, q) || !ToMpz(inverse, u))
    return refuse("a number is missing or negative");
  // A root from a key whose numbers disagree is in general right modulo one
  // factor only, and one such signature gives away n's factors.
  if (mpz_cmp_ui(factorP, 1) <= 0 || mpz_cmp_ui(factorQ, 1) <= 0) return refuse("a factor is not above 1");
  // The secure exponentiation works modulo odd numbers only.
  if (mpz_even_p(factorP) || mpz_even_p(factorQ)) return refuse("a factor is even");
  mpz_mul(product, factorP, factorQ);
  if (mpz_cmp(product, m_public.n) != 0) return refuse("n is not p * q");
  mpz_mul(product, inverse, factorP);
  mpz_mod(product, product, factorQ);
  if (mpz_sgn(inverse) <= 0 || mpz_cmp(inverse, factorQ) >= 0 || mpz_cmp_ui(product, 1) != 0)
    return refuse("u is not the inverse of p modulo q");
  if (mpz_cmp_ui(m_public.e, 1) <= 0) return refuse("e is not above 1");
  mpz_sub_ui(pLess, factorP, 1);
  mpz_sub_ui(qLess, factorQ, 1);
  mpz_lcm(lambda, pLess, qLess);
  mpz_mul(product, m_key.d, m_public.e);
  mpz_mod(product, product, lambda);
  if (mpz_cmp_ui(product, 1) != 0) return refuse("d * e is not 1 modulo lcm(p - 1, q - 1)");
  // Nettle's factors are libgcrypt's the other way round: its c, the
  // inverse of its q mod its p, is libgcrypt's u.
  mpz_set(m_key.p, factorQ);
  mpz_set(m_key.q, factorP);
  mpz_set(m_key.c, inverse);
  mpz_mod(m_key.a, m_key.d, qLess);
  mpz_mod(m_key.b, m_key.d, pLess);
  if (rsa_private_key_prepare(&m_key) == 0 || rsa_public_key_prepare(&m_public) == 0 ||
      m_public.size != m_key.size)
    return refuse("Nettle does not take it");
  m_usable = true;
  return true;
}

RsaRoot::Outcome RsaRoot::Root(gcry_mpi_t result, const unsigned char* m, size_t length) const {
  if (!m_usable || result == nullptr || (m == nullptr && length != 0)) return Outcome::kRefused;
  mpz_t value, root;
  const Scratch scratch{value, root};
  mpz_import(value, length, 1, 1, 0, 0, m);
  if (mpz_cmp(value, m_public.n) >= 0) return Outcome::kRefused;
  // Nettle checks the root with the public exponent before it hands it out,
  // and answers a failed check with 0 and no root.
  if (rsa_compute_root_tr(&m_public, &m_key, nullptr, BlindingBytes, root, value) == 0)
    return Outcome::kUnverified;
  std::vector<unsigned char> bytes(mpz_sizeinbase(root, 256));
  size_t count = 0;
  mpz_export(bytes.data(), &count, 1, 1, 0, 0, root);
  if (count == 0) {
    gcry_mpi_set_ui(result, 0);
    return Outcome::kSigned;
  }
  gcry_mpi_t made = nullptr;
  if (gcry_mpi_scan(&made, GCRYMPI_FMT_USG, bytes.data(), count, nullptr) != 0 || made == nullptr) {
    gcry_mpi_release(made);
    return Outcome::kRefused;
  }
  gcry_mpi_set(result, made);
  gcry_mpi_release(made);
  return Outcome::kSigned;
}

}  // namespace ZtClientDetail
