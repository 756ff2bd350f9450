// RsaRoot.cpp: the private-key root of the message keys, by Nettle's side-channel silent RSA.
#include "Source/RsaRoot.h"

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

}  // namespace

RsaRoot::RsaRoot() {
  mpz_init(m_n);
  rsa_private_key_init(&m_key);
}

RsaRoot::~RsaRoot() {
  Wipe();
  rsa_private_key_clear(&m_key);
  mpz_clear(m_n);
}

void RsaRoot::Wipe() {
  m_usable = false;
  for (mpz_ptr value : {m_key.d, m_key.p, m_key.q, m_key.a, m_key.b, m_key.c}) WipeMpz(value);
  m_key.size = 0;
}

bool RsaRoot::Set(gcry_mpi_t n, gcry_mpi_t p, gcry_mpi_t q, gcry_mpi_t u, gcry_mpi_t dp, gcry_mpi_t dq) {
  Wipe();
  // Nettle's factors are libgcrypt's the other way round: its c, the
  // inverse of its q mod its p, is libgcrypt's u.
  if (!ToMpz(m_n, n) || !ToMpz(m_key.p, q) || !ToMpz(m_key.q, p) || !ToMpz(m_key.c, u) ||
      !ToMpz(m_key.a, dq) || !ToMpz(m_key.b, dp)) {
    Wipe();
    return false;
  }
  // Nettle computes modulo p * q and takes c as reduced (so its p is at
  // least 2): a key whose numbers disagree would make it read beyond the
  // sizes it prepared for.
  bool agree = mpz_cmp_ui(m_key.q, 1) > 0 && mpz_sgn(m_key.c) > 0 && mpz_cmp(m_key.c, m_key.p) < 0;
  if (agree) {
    mpz_t product;
    mpz_init(product);
    mpz_mul(product, m_key.p, m_key.q);
    agree = mpz_cmp(product, m_n) == 0;
    mpz_clear(product);
  }
  if (!agree || rsa_private_key_prepare(&m_key) == 0) {
    Wipe();
    return false;
  }
  m_usable = true;
  return true;
}

bool RsaRoot::Root(gcry_mpi_t result, const unsigned char* m, size_t length) const {
  if (!m_usable || result == nullptr || (m == nullptr && length != 0)) return false;
  mpz_t value;
  mpz_init(value);
  mpz_import(value, length, 1, 1, 0, 0, m);
  bool ok = mpz_cmp(value, m_n) < 0;
  if (ok) {
    rsa_compute_root(&m_key, value, value);
    std::vector<unsigned char> bytes(mpz_sizeinbase(value, 256));
    size_t count = 0;
    mpz_export(bytes.data(), &count, 1, 1, 0, 0, value);
    if (count == 0) {
      gcry_mpi_set_ui(result, 0);
    } else {
      gcry_mpi_t made = nullptr;
      ok = gcry_mpi_scan(&made, GCRYMPI_FMT_USG, bytes.data(), count, nullptr) == 0 && made != nullptr;
      if (ok) gcry_mpi_set(result, made);
      gcry_mpi_release(made);
    }
  }
  mpz_clear(value);
  return ok;
}

}  // namespace ZtClientDetail
