// VarnoSecurity.cpp: digests and raw RSA checks of frame signatures, over libgcrypt.
#include "StreamMetadata/VarnoSecurity.h"

#include "ApiCommon/Base64.h"
#include "BlockFormat.h"

#include <gcrypt.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace VARNO_SECURITY {

namespace {

// Computes digests with libgcrypt and checks RSA signatures against them, with the public key
// given as Base64 modulus and exponent. The library is set up once, on first use by a Digest or by
// VerifySig. A Digest collects input through HashBytes and has result bytes only after Finalize;
// CreateDigest runs these steps in one call, and its result can go to VerifySig. The result bytes
// live inside the libgcrypt handle and vanish when it is closed.
std::once_flag g_initOnce;

// Frees what libgcrypt hands out, on every path.
struct SexpFree {
  void operator()(gcry_sexp_t s) const { gcry_sexp_release(s); }
};
struct MpiFree {
  void operator()(gcry_mpi_t m) const { gcry_mpi_release(m); }
};
typedef std::unique_ptr<std::remove_pointer<gcry_sexp_t>::type, SexpFree> Sexp;
typedef std::unique_ptr<std::remove_pointer<gcry_mpi_t>::type, MpiFree> Mpi;

// Reads the bytes as a big-endian unsigned number, so 01 00 gives 256. Empty input or a failed
// scan gives an empty pointer, which callers must test.
Mpi ScanUnsigned(const unsigned char* bytes, size_t length) {
  gcry_mpi_t m = nullptr;
  if (length == 0 || gcry_mpi_scan(&m, GCRYMPI_FMT_USG, bytes, length, nullptr) != 0) {
    gcry_mpi_release(m);
    return Mpi();
  }
  return Mpi(m);
}

// The unsigned integer of a Base64 text. The text is checked first so that a
// bad key is a plain false, without the decoder's error trace.
Mpi DecodeInteger(const std::string& text) {
  if (!VarnoAPI::block::IsBase64Text(text)) return Mpi();
  unsigned char* bytes = nullptr;
  unsigned int length = 0;
  if (!VarnoAPI::Base64::Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<unsigned int>(text.size()), &bytes, length)) {
    return Mpi();
  }
  // Takes over the decoded buffer so that it is freed whether or not the scan succeeds.
  std::unique_ptr<unsigned char[]> owned(bytes);
  return ScanUnsigned(owned.get(), length);
}

}  // namespace

// The match is exact and case-sensitive: "SHA256" is known, "sha256" gives HASH_NONE.
HashType HashTypeFromName(const std::string& name) {
  if (name == "MD5") return HASH_MD5;
  if (name == "SHA1") return HASH_SHA1;
  if (name == "RMD160") return HASH_RMD160;
  if (name == "SHA256") return HASH_SHA256;
  if (name == "CRC32") return HASH_CRC32;
  return HASH_NONE;
}

Digest::Digest(HashType type) : m_handle(nullptr), m_type(type), m_length(0), m_digest(nullptr) {
  if (VarnoSecurity::GCryptNeedsInit.load()) VarnoSecurity::GCryptInit();
  gcry_md_hd_t handle = nullptr;
  // When opening fails the object stays without a handle: HashBytes then ignores its input and
  // Finalize returns -1.
  if (gcry_md_open(&handle, static_cast<int>(type), 0) != 0) handle = nullptr;
  m_handle = handle;
  // The enum value is passed straight to libgcrypt, so HashType must keep the library's algorithm
  // numbers. The length is in bytes, 32 for SHA256.
  m_length = type == HASH_NONE ? 0 : gcry_md_get_algo_dlen(static_cast<int>(type));
}

Digest::Digest(const Digest& other) : m_handle(nullptr), m_type(HASH_NONE), m_length(0), m_digest(nullptr) {
  Copy(other);
}

Digest& Digest::operator=(const Digest& other) {
  if (this != &other) Copy(other);
  return *this;
}

Digest::~Digest() { Close(); }

void Digest::Close() {
  if (m_handle != nullptr) gcry_md_close(m_handle);
  m_handle = nullptr;
  // The pointer led into the handle just closed and would dangle.
  m_digest = nullptr;
}

void Digest::Copy(const Digest& other) {
  if (this == &other) return;
  Close();
  m_type = other.m_type;
  m_length = other.m_length;
  if (other.m_handle == nullptr) return;
  gcry_md_hd_t copy = nullptr;
  // On failure the type and length are already taken over, but there is no handle and no result.
  if (gcry_md_copy(&copy, other.m_handle) != 0) return;
  m_handle = copy;
  // The other digest's bytes belong to its handle: read ours from the copy.
  if (other.m_digest != nullptr) m_digest = gcry_md_read(m_handle, static_cast<int>(m_type));
}

int Digest::HashBytes(const unsigned char* data, unsigned int length) {
  // Null or empty input is skipped, and the return value is 0 in that case too.
  if (m_handle != nullptr && data != nullptr && length > 0) gcry_md_write(m_handle, data, length);
  return 0;
}

int Digest::Finalize() {
  if (m_handle == nullptr || m_type == HASH_NONE) return -1;
  gcry_md_final(m_handle);
  m_digest = gcry_md_read(m_handle, static_cast<int>(m_type));
  return m_digest != nullptr ? 0 : -1;
}

std::atomic<int> VarnoSecurity::GCryptNeedsInit(1);

void VarnoSecurity::GCryptInit() {
  // Threads arriving together wait here until the first has finished the setup.
  std::call_once(g_initOnce, [] {
    // The version check is what initialises libgcrypt; it must come first.
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    // Lowered last, so a thread that reads 0 and skips GCryptInit finds the library ready.
    GCryptNeedsInit.store(0);
  });
}

void VarnoSecurity::GCryptDestroy() {}

Digest VarnoSecurity::CreateDigest(HashType type, const void* data, unsigned int length) {
  if (GCryptNeedsInit.load()) GCryptInit();
  Digest digest(type);
  digest.HashBytes(static_cast<const unsigned char*>(data), length);
  // The result is not checked here; a failure shows as missing digest bytes, which VerifySig
  // refuses.
  digest.Finalize();
  return digest;
}

bool VarnoSecurity::VerifySig(const std::string& modulus, const std::string& exponent, const Digest& digest,
                              const unsigned char* signature, unsigned int length) {
  if (GCryptNeedsInit.load()) GCryptInit();
  if (signature == nullptr || length == 0) return false;
  if (digest.GetDigestBytes() == nullptr || digest.GetDigestLength() == 0) return false;

  // The digest is used as a plain number, with no padding built around it.
  const Mpi h = ScanUnsigned(digest.GetDigestBytes(), digest.GetDigestLength());
  const Mpi s = ScanUnsigned(signature, length);
  const Mpi n = DecodeInteger(modulus);
  const Mpi e = DecodeInteger(exponent);
  if (!h || !s || !n || !e) return false;
  // Raw RSA has fixed points: 0 and 1 verify their own value for every key,
  // and a signature at or above n is no residue of it.
  if (gcry_mpi_cmp_ui(s.get(), 1) <= 0 || gcry_mpi_cmp(s.get(), n.get()) >= 0) return false;

  gcry_sexp_t raw = nullptr;
  if (gcry_sexp_build(&raw, nullptr, "(%m)", h.get()) != 0) return false;
  // Each expression gets an owner at once, so the early returns below release it.
  const Sexp data(raw);
  raw = nullptr;
  if (gcry_sexp_build(&raw, nullptr, "(sig-val(rsa(s %m)))", s.get()) != 0) return false;
  const Sexp sig(raw);
  raw = nullptr;
  if (gcry_sexp_build(&raw, nullptr, "(public-key(rsa(n %m)(e %m)))", n.get(), e.get()) != 0) return false;
  const Sexp key(raw);
  // Succeeds when s to the power e, modulo n, equals the digest number: with n 33 and e 3, s 2
  // matches 8. Any library error also counts as false.
  return gcry_pk_verify(sig.get(), data.get(), key.get()) == 0;
}

}  // namespace VARNO_SECURITY
