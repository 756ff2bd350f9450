// ExportedKey.h: what both exported RSA key types share: their object and XML faces and their conversions.
#ifndef ZT_VALUETYPES_EXPORTEDKEY_H
#define ZT_VALUETYPES_EXPORTEDKEY_H

#include "System/GCryAutoExp.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <gcrypt.h>

#include <string>

class XMLElement;

/// An RSA key as it leaves libgcrypt, held in the form its key type
/// defines. The conversions below run through that type's own S-expression
/// and XML forms.
///
/// Every operation answers 1 or 0 and lets no exception out; `ToXML` logs a
/// Base64 failure at level 3 (the exception names the coder and its result,
/// never the key). Conversions to an S-expression answer 0 when no handle
/// was built and never release what the caller's handle held. Takes no lock.
class ZTVALUETYPES_EXPORT ExportedKey : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// `out` becomes the XML text of an element `root` holding the key; the
  /// text it held before is wiped.
  virtual int ToStr(const char* root, std::string& out);
  /// Reads the key from the first element `root` of the XML `text`.
  virtual int FromStr(const char* root, const char* text);
  /// A new S-expression into `out`, which the caller owns.
  virtual int ToSExp(gcry_sexp_t& out);
  virtual int FromSExp(gcry_sexp_t sexp);
  /// As ToSExp; the holder's previous S-expression is freed.
  virtual int ToAutoSExp(GCryAutoSExp& out);
  virtual int FromAutoSExp(GCryAutoSExp& in);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 protected:
  ExportedKey();
  /// A new object (count 1, own mutex); the key type copies its bytes.
  ExportedKey(const ExportedKey& other);
  ~ExportedKey() override;

  // The key type's own forms (see ExportedKeyOf): they may throw, the
  // operations above answer for them.
  virtual void WriteSExp(gcry_sexp_t& out) = 0;
  virtual void ReadSExp(gcry_sexp_t in) = 0;
  virtual void WriteXml(XMLElement& element) = 0;
  virtual void ReadXml(XMLElement& element) = 0;
};

/// The base of key type `Key`: runs the operations of ExportedKey through
/// the stream operators that `Key` declares for S-expressions (`<<` into a
/// handle, `>>` from one) and for its XML form.
template <class Key>
class ExportedKeyOf : public ExportedKey {
 protected:
  ExportedKeyOf() {}
  ExportedKeyOf(const ExportedKeyOf& other) : ExportedKey(other) {}

  void WriteSExp(gcry_sexp_t& out) override { out << Self(); }
  void ReadSExp(gcry_sexp_t in) override { in >> Self(); }
  void WriteXml(XMLElement& element) override { element << Self(); }
  void ReadXml(XMLElement& element) override { element >> Self(); }

 private:
  Key& Self() { return static_cast<Key&>(*this); }
};

#endif
