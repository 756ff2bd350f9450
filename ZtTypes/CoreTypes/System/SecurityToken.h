// SecurityToken.h: the four text fields of a signature token and their compact text form.
#ifndef ZT_CORETYPES_SECURITYTOKEN_H
#define ZT_CORETYPES_SECURITYTOKEN_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/Zentorr.h"
#include "ZtCoreTypesExport.h"

#include <string>

/// Holds UUID, HASH, ENC and SIG and converts them to and from the block
/// "{UUID=%s;HASH=%s;ENC=%s;SIG=%s;}" followed by a NUL byte. Stores and
/// formats text only. Nothing throws: malformed input and failures answer 0.
///
/// The block that `Serialize` hands out lives in a buffer owned by the token,
/// valid until its next `Serialize` or its destruction; the buffer grows to
/// the largest block built and never shrinks. Not locked: a token and its
/// buffer are used by one thread at a time.
class ZTCORETYPES_EXPORT SecurityToken : public Zentorr<DynamicRef<MultiLock>> {
 public:
  SecurityToken();
  ~SecurityToken() override;

  /// 6C95E5EE-5DF5-4e4d-BA93-0CA968269B5A
  static CRkGuid Guid() { return CRkGuid(0x6C95E5EEu, 0x5DF5, 0x4E4D, 0xBA930CA968269B5Aull); }
  CRkGuid ObjGuid() const override { return Guid(); }

  virtual void SetUUID(const char* text);
  virtual std::string GetUUID();
  virtual void SetHASH(const char* text);
  virtual std::string GetHASH();
  virtual void SetENC(const char* text);
  virtual std::string GetENC();
  virtual void SetSIG(const char* text);
  virtual std::string GetSIG();
  /// Empties the four fields; the buffer stays.
  virtual void Clear();
  /// The block's text without its NUL: 1, or 0 with `out` unchanged.
  virtual int ToStr(std::string& out);
  /// `Deserialize` of the text including its NUL.
  virtual int FromStr(const char* text);
  /// The value of field `name` in a NUL-terminated token text: 1 and `out`,
  /// or 0 with `out` unchanged. The name counts only at the start of a field
  /// (at the start of the text or right after "{" or ";"), so a value that
  /// holds another field's name cannot move where that field is read.
  /// Values longer than 511 characters are refused.
  virtual int ExtractTokenField(const unsigned char* text, const char* name, std::string& out);
  /// Builds the block: 1 with `*out` in the token's buffer and `*length` its
  /// size including the NUL (25 plus the field lengths); 0 when no buffer.
  virtual int Serialize(unsigned char** out, unsigned* length);
  /// Reads a block of `length` bytes whose only NUL is its last byte: 1 when
  /// the four fields were read and none is empty, else 0.
  virtual int Deserialize(const unsigned char* data, unsigned length);

 private:
  SecurityToken(const SecurityToken&) = delete;
  SecurityToken& operator=(const SecurityToken&) = delete;

  std::string m_uuid;
  std::string m_hash;
  std::string m_enc;
  std::string m_sig;
  unsigned char* m_buffer;
  RK_UINT32 m_capacity;
};

#endif
