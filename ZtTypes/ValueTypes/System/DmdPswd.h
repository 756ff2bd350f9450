// DmdPswd.h: a password as the user-and-role service receives it.
#ifndef ZT_VALUETYPES_DMDPSWD_H
#define ZT_VALUETYPES_DMDPSWD_H

#include "System/DmdBase.h"
#include "ZtValueTypesExport.h"

#include <string>

/// A password: a type and the caller's bytes, held as their Base64 text
/// (never decoded here; `GetData` gives that text). "type" is always
/// written, "data" when not empty; a "pswd" element without "type" does not
/// read. `SetData` throws CRkException when the encoder fails.
class ZTVALUETYPES_EXPORT CDmdPswd : public CDmdBase {
 public:
  using CDmdBase::operator=;
  using CDmdBase::Clone;

  CDmdPswd();
  CDmdPswd(const CDmdPswd& other);
  ~CDmdPswd() override;

  /// 4FB5F49C-2D46-484b-9588-86C306ABD501
  static CRkGuid Guid() { return CRkGuid(0x4FB5F49Cu, 0x2D46, 0x484B, 0x958886C306ABD501ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdPswd& operator=(const CDmdPswd& other);
  virtual CDmdPswd& Clone(const CDmdPswd& other);
  virtual void SetType(int type);
  /// The leading decimal number of `text` (0 without digits); a null or
  /// empty text keeps the type.
  virtual void SetType(const char* text);
  virtual int GetType() const;
  virtual void SetData(const void* bytes, unsigned int length);
  virtual const std::string& GetData() const;

  void ClearThis();

 private:
  int m_type;
  std::string m_data;
};

#endif
