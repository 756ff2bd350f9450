// VarnoSecurity.h: digests and raw RSA checks of frame signatures, over libgcrypt.
#ifndef STREAMMETADATA_VARNOSECURITY_H
#define STREAMMETADATA_VARNOSECURITY_H

#include "StreamMetadataExport.h"

#include <atomic>
#include <string>

struct gcry_md_handle;

namespace VARNO_SECURITY {

/// libgcrypt's digest numbers; HASH_NONE opens a digest that never finalises.
enum HashType {
  HASH_NONE = 0,
  HASH_MD5 = 1,
  HASH_SHA1 = 2,
  HASH_RMD160 = 3,
  HASH_SHA256 = 8,
  HASH_CRC32 = 302
};

/// The algorithm named by a token's HASH text; HASH_NONE for any other text.
STREAMMETADATA_EXPORT HashType HashTypeFromName(const std::string& name);

/// One digest computation. Copies duplicate the running state.
class STREAMMETADATA_EXPORT Digest {
 public:
  explicit Digest(HashType type);
  Digest(const Digest& other);
  Digest& operator=(const Digest& other);
  virtual ~Digest();

  void Copy(const Digest& other);
  int HashBytes(const unsigned char* data, unsigned int length);
  /// 0 with the digest ready, -1 when there is none (no algorithm).
  int Finalize();
  /// Null before a successful Finalize.
  const unsigned char* GetDigestBytes() const { return m_digest; }
  unsigned int GetDigestLength() const { return m_length; }
  HashType GetHashType() const { return m_type; }

 private:
  void Close();

  gcry_md_handle* m_handle;
  HashType m_type;
  unsigned int m_length;
  const unsigned char* m_digest;
};

/// Library set-up and the signature check.
class STREAMMETADATA_EXPORT VarnoSecurity {
 public:
  /// Set while libgcrypt has not been set up by this library.
  static std::atomic<int> GCryptNeedsInit;
  /// Sets libgcrypt up once per process, whichever thread comes first.
  static void GCryptInit();
  static void GCryptDestroy();
  /// A finalised digest of the bytes.
  static Digest CreateDigest(HashType type, const void* data, unsigned int length);
  /// Raw RSA without padding: true when signature^e mod n equals the digest
  /// read as an unsigned big-endian integer. modulus and exponent are Base64
  /// of unsigned big-endian bytes. Signatures 0, 1 and n or above are refused.
  static bool VerifySig(const std::string& modulus, const std::string& exponent, const Digest& digest,
                        const unsigned char* signature, unsigned int length);
};

}  // namespace VARNO_SECURITY

#endif
