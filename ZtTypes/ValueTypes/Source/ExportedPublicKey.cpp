// ExportedPublicKey.cpp: the exported RSA public key: S-expression, Base64 and XML conversions.
#include "System/ExportedPublicKey.h"

#include "ExportedKeyCoding.h"
#include "System/XML.h"
#include "TypesXml.h"

#include <cstring>

namespace {

const char* const kSrc = "Source/ExportedPublicKey";

// Throw points of the Base64 failures; peers and support tools know them.
const unsigned kLineToBase64Modulus = 117;
const unsigned kLineToBase64Exponent = 119;
const unsigned kLineFromBase64Modulus = 157;
const unsigned kLineFromBase64Exponent = 160;
const unsigned kLineWriteModulus = 439;
const unsigned kLineWriteExponent = 442;
const unsigned kLineReadModulus = 481;
const unsigned kLineReadExponent = 498;

// The data of the first sub-list "token" of `sexp` into `holder`; the count
// is 0 when there is none.
const char* TokenData(gcry_sexp_t sexp, const char* token, GCryAutoSExp& holder, std::size_t& count) {
  count = 0;
  if (sexp == nullptr) return nullptr;
  holder.Reset(gcry_sexp_find_token(sexp, token, 1));
  if (holder.IsEmpty()) return nullptr;
  const char* data = gcry_sexp_nth_data(holder.Get(), 1, &count);
  if (data == nullptr) count = 0;
  return data;
}

}  // namespace

ExportedPublicKey::ExportedPublicKey() : m_modulusLength(0), m_exponentLength(0) {}

ExportedPublicKey::ExportedPublicKey(const ExportedPublicKey& other)
    : ExportedKeyOf(other), m_modulusLength(0), m_exponentLength(0) {
  operator=(other);
}

ExportedPublicKey::~ExportedPublicKey() {}

int ExportedPublicKey::ToBase64(std::string& modulus, std::string& exponent) {
  return EXPORTED_KEY::Logged([&] {
    std::string n;
    std::string e;
    EXPORTED_KEY::Encode(m_modulus, m_modulusLength, n, kLineToBase64Modulus, kSrc);
    EXPORTED_KEY::Encode(m_exponent, m_exponentLength, e, kLineToBase64Exponent, kSrc);
    modulus = n;
    exponent = e;
  });
}

int ExportedPublicKey::FromBase64(const char* modulus, const char* exponent) {
  try {
    if (modulus == nullptr || exponent == nullptr) return 0;
    EXPORTED_KEY::WipedBuffer<unsigned char> n;
    EXPORTED_KEY::WipedBuffer<unsigned char> e;
    const int nCount = EXPORTED_KEY::Decode(modulus, n, kLineFromBase64Modulus, kSrc);
    const int eCount = EXPORTED_KEY::Decode(exponent, e, kLineFromBase64Exponent, kSrc);
    // A value that does not fit the key's buffers is refused whole.
    if (nCount > kBufferSize || eCount > kBufferSize) return 0;
    if (nCount > 0) std::memcpy(m_modulus, n.data, static_cast<std::size_t>(nCount));
    if (eCount > 0) std::memcpy(m_exponent, e.data, static_cast<std::size_t>(eCount));
    m_modulusLength = nCount;
    m_exponentLength = eCount;
    return 1;
  } catch (...) {
    return 0;
  }
}

ExportedPublicKey& ExportedPublicKey::operator=(const ExportedPublicKey& other) {
  if (this != &other) {
    std::memcpy(m_modulus, other.m_modulus, sizeof(m_modulus));
    m_modulusLength = other.m_modulusLength;
    std::memcpy(m_exponent, other.m_exponent, sizeof(m_exponent));
    m_exponentLength = other.m_exponentLength;
  }
  return *this;
}

int ExportedPublicKey::operator==(const ExportedPublicKey& other) const {
  if (m_exponentLength != other.m_exponentLength) return 0;
  if (m_modulusLength != other.m_modulusLength) return 0;
  if (std::memcmp(m_exponent, other.m_exponent, static_cast<std::size_t>(m_exponentLength)) != 0) return 0;
  if (std::memcmp(m_modulus, other.m_modulus, static_cast<std::size_t>(m_modulusLength)) != 0) return 0;
  return 1;
}

gcry_sexp_t& operator<<(gcry_sexp_t& out, ExportedPublicKey& key) {
  GCryAutoMpi n;
  GCryAutoMpi e;
  gcry_mpi_t scanned = nullptr;
  if (gcry_mpi_scan(&scanned, GCRYMPI_FMT_USG, key.m_modulus, static_cast<std::size_t>(key.m_modulusLength),
                    nullptr) != 0)
    return out;
  n.Reset(scanned);
  scanned = nullptr;
  if (gcry_mpi_scan(&scanned, GCRYMPI_FMT_USG, key.m_exponent, static_cast<std::size_t>(key.m_exponentLength),
                    nullptr) != 0)
    return out;
  e.Reset(scanned);
  // A fresh handle, so that the caller's handle is replaced only by a built
  // S-expression and what it held before is never touched.
  gcry_sexp_t fresh = nullptr;
  gcry_sexp_build(&fresh, nullptr, "(public-key(rsa(n %m)(e %m)))", n.Get(), e.Get());
  if (fresh != nullptr) out = fresh;
  return out;
}

gcry_sexp_t& operator>>(gcry_sexp_t& in, ExportedPublicKey& key) {
  GCryAutoSExp nList;
  std::size_t count = 0;
  const char* data = TokenData(in, "n", nList, count);
  // A modulus that does not fit changes nothing, not even the exponent.
  if (count > static_cast<std::size_t>(ExportedPublicKey::kBufferSize)) return in;
  if (count > 0) std::memcpy(key.m_modulus, data, count);
  key.m_modulusLength = static_cast<int>(count);

  GCryAutoSExp eList;
  data = TokenData(in, "e", eList, count);
  if (count > static_cast<std::size_t>(ExportedPublicKey::kBufferSize)) return in;
  if (count > 0) std::memcpy(key.m_exponent, data, count);
  key.m_exponentLength = static_cast<int>(count);
  return in;
}

GCryAutoSExp& operator<<(GCryAutoSExp& out, ExportedPublicKey& key) {
  return EXPORTED_KEY::ToHolder(out, key);
}

GCryAutoSExp& operator>>(GCryAutoSExp& in, ExportedPublicKey& key) {
  return EXPORTED_KEY::FromHolder(in, key);
}

XMLElement& operator<<(XMLElement& element, ExportedPublicKey& key) {
  std::string n;
  std::string e;
  EXPORTED_KEY::Encode(key.m_modulus, key.m_modulusLength, n, kLineWriteModulus, kSrc);
  EXPORTED_KEY::Encode(key.m_exponent, key.m_exponentLength, e, kLineWriteExponent, kSrc);
  TYPES_XML::Append(element, "nbuff", n);
  TYPES_XML::Append(element, "ebuff", e);
  return element;
}

XMLElement& operator>>(XMLElement& element, ExportedPublicKey& key) {
  const char* const op = "operator>>(XMLElement&, ExportedPublicKey&)";
  EXPORTED_KEY::ReadPart(element, "nbuff", kLineReadModulus, kSrc, op, __LINE__, key.m_modulus,
                         ExportedPublicKey::kBufferSize, key.m_modulusLength);
  EXPORTED_KEY::ReadPart(element, "ebuff", kLineReadExponent, kSrc, op, __LINE__, key.m_exponent,
                         ExportedPublicKey::kBufferSize, key.m_exponentLength);
  return element;
}
