// ExportedPrivateKey.h: an RSA private key as canonical S-expression text, with its XML form.
#ifndef ZT_VALUETYPES_EXPORTEDPRIVATEKEY_H
#define ZT_VALUETYPES_EXPORTEDPRIVATEKEY_H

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

/// An RSA private key as it leaves libgcrypt: its S-expression printed in
/// the canonical format, at most 256 bytes; a key that does not fit is held
/// with length 0. XML form: "dbuff" with the Base64 text.
///
/// The operations are those of every exported key (see ExportedKey). The
/// reader refuses a text that decodes to more than 256 bytes and keeps the
/// old key. An empty or malformed key builds no S-expression. The key bytes
/// are wiped when the object goes.
class ZTVALUETYPES_EXPORT ExportedPrivateKey : public ExportedKeyOf<ExportedPrivateKey> {
 public:
  /// Largest canonical text held, without its closing zero byte.
  static constexpr int kMaxText = 256;

  ExportedPrivateKey();
  ExportedPrivateKey(const ExportedPrivateKey& other);
  ~ExportedPrivateKey() override;

  /// 473B8A07-30EC-4591-821F-5A7421456005
  static CRkGuid Guid() { return CRkGuid(0x473B8A07u, 0x30EC, 0x4591, 0x821F5A7421456005ull); }
  CRkGuid ObjGuid() const override { return Guid(); }

  /// Copies the whole buffer and the length.
  ExportedPrivateKey& operator=(const ExportedPrivateKey& other);
  int operator==(const ExportedPrivateKey& other) const;

 private:
  friend gcry_sexp_t& operator<<(gcry_sexp_t& out, ExportedPrivateKey& key);
  friend gcry_sexp_t& operator>>(gcry_sexp_t& in, ExportedPrivateKey& key);
  friend XMLElement& operator<<(XMLElement& element, ExportedPrivateKey& key);
  friend XMLElement& operator>>(XMLElement& element, ExportedPrivateKey& key);

  unsigned char m_text[kMaxText + 1];
  int m_length;
};

/// Parses the key's text into a new S-expression in `out` (left as it was
/// when nothing could be built). Reports nothing.
ZTVALUETYPES_EXPORT gcry_sexp_t& operator<<(gcry_sexp_t& out, ExportedPrivateKey& key);
/// Prints the S-expression canonically into the key (length 0 when it does
/// not fit). Reports nothing.
ZTVALUETYPES_EXPORT gcry_sexp_t& operator>>(gcry_sexp_t& in, ExportedPrivateKey& key);
ZTVALUETYPES_EXPORT GCryAutoSExp& operator<<(GCryAutoSExp& out, ExportedPrivateKey& key);
ZTVALUETYPES_EXPORT GCryAutoSExp& operator>>(GCryAutoSExp& in, ExportedPrivateKey& key);
/// Appends "dbuff". Throws CRkException -6 (Base64 failure).
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ExportedPrivateKey& key);
/// Reads the first "dbuff" at any depth (absent: key unchanged). Throws
/// CRkException -6 for bad Base64, -7 for more than 256 bytes.
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ExportedPrivateKey& key);
/// `out` becomes the XML text of an element "privateKey" holding the key;
/// answers a copy of it. Throws as the XML writer does.
ZTVALUETYPES_EXPORT std::string operator<<(std::string& out, ExportedPrivateKey& key);

#endif
