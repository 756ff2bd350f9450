// ExportedPublicKey.h: an RSA public key as modulus and exponent bytes, and its other forms.
#ifndef ZT_VALUETYPES_EXPORTEDPUBLICKEY_H
#define ZT_VALUETYPES_EXPORTEDPUBLICKEY_H

#include "System/ExportedKey.h"
#include "System/GCryAutoExp.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <gcrypt.h>

#include <string>

class XMLElement;

/// An RSA public key as it leaves libgcrypt: the big-endian bytes of the
/// modulus ("n") and of the public exponent ("e"), at most 33 bytes each (a
/// 256-bit modulus with its leading zero byte). Only the counted bytes of a
/// buffer take part in comparison, conversion and the XML form.
///
/// XML form: "nbuff" and "ebuff" with the Base64 texts, always both. The
/// operations are those of every exported key (see ExportedKey) and the
/// Base64 pair; `ToBase64` logs a Base64 failure at level 3 as `ToXML`
/// does. A value longer than 33 bytes is never stored: the reader and
/// `FromBase64` then answer 0 and keep the old value.
class ZTVALUETYPES_EXPORT ExportedPublicKey : public ExportedKeyOf<ExportedPublicKey> {
 public:
  /// Size of each byte buffer.
  static constexpr int kBufferSize = 33;

  ExportedPublicKey();
  /// A new object (count 1, own mutex) with the other key's buffers.
  ExportedPublicKey(const ExportedPublicKey& other);
  ~ExportedPublicKey() override;

  /// dd313db6-a762-4c8a-a14c-3dcaea0bf081
  static CRkGuid Guid() { return CRkGuid(0xDD313DB6u, 0xA762, 0x4C8A, 0xA14C3DCAEA0BF081ull); }
  CRkGuid ObjGuid() const override { return Guid(); }

  virtual int ToBase64(std::string& modulus, std::string& exponent);
  /// Stores both values only when both decode and fit.
  virtual int FromBase64(const char* modulus, const char* exponent);
  /// Copies both whole buffers and both lengths.
  virtual ExportedPublicKey& operator=(const ExportedPublicKey& other);
  /// 1 when lengths and counted bytes are equal.
  virtual int operator==(const ExportedPublicKey& other) const;

 private:
  friend gcry_sexp_t& operator<<(gcry_sexp_t& out, ExportedPublicKey& key);
  friend gcry_sexp_t& operator>>(gcry_sexp_t& in, ExportedPublicKey& key);
  friend XMLElement& operator<<(XMLElement& element, ExportedPublicKey& key);
  friend XMLElement& operator>>(XMLElement& element, ExportedPublicKey& key);

  unsigned char m_modulus[kBufferSize];
  int m_modulusLength;
  unsigned char m_exponent[kBufferSize];
  int m_exponentLength;
};

/// Builds a public-key S-expression from the key into `out` (left as it was
/// when nothing could be built). Reports nothing.
ZTVALUETYPES_EXPORT gcry_sexp_t& operator<<(gcry_sexp_t& out, ExportedPublicKey& key);
/// Reads "n" and "e" of the S-expression into the key. Reports nothing.
ZTVALUETYPES_EXPORT gcry_sexp_t& operator>>(gcry_sexp_t& in, ExportedPublicKey& key);
/// As the handle forms; `<<` frees the holder's previous S-expression.
ZTVALUETYPES_EXPORT GCryAutoSExp& operator<<(GCryAutoSExp& out, ExportedPublicKey& key);
ZTVALUETYPES_EXPORT GCryAutoSExp& operator>>(GCryAutoSExp& in, ExportedPublicKey& key);
/// Appends "nbuff" and "ebuff". Throws CRkException -6 (Base64 failure).
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ExportedPublicKey& key);
/// Reads "nbuff" and "ebuff" (first of each name at any depth; an absent one
/// leaves its part). Throws CRkException -6 for bad Base64, -7 for a value
/// longer than 33 bytes.
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ExportedPublicKey& key);

#endif
