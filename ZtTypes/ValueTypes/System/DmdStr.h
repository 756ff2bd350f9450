// DmdStr.h: a record carrying one text.
#ifndef ZT_VALUETYPES_DMDSTR_H
#define ZT_VALUETYPES_DMDSTR_H

#include "System/DmdBase.h"
#include "ZtValueTypesExport.h"

#include <string>

/// One text, the item of string lists. Written as "str" when not empty.
/// `operator=` copies the whole text, `Clone` only up to its first NUL.
class ZTVALUETYPES_EXPORT CDmdStr : public CDmdBase {
 public:
  using CDmdBase::operator=;
  using CDmdBase::Clone;

  CDmdStr();
  CDmdStr(const CDmdStr& other);
  ~CDmdStr() override;

  /// 8723F3C3-BA47-491b-92F5-24B85C2A059C
  static CRkGuid Guid() { return CRkGuid(0x8723F3C3u, 0xBA47, 0x491B, 0x92F524B85C2A059Cull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdStr& operator=(const CDmdStr& other);
  virtual CDmdStr& Clone(const CDmdStr& other);
  virtual void SetValue(const std::string& text);
  virtual std::string GetValue() const;
  /// The order of terms in a logic expression over texts (a token-set
  /// filter): byte order of the texts, as unsigned bytes.
  RK_BOOL LeIsLessThan(const CDmdStr& other) const { return m_str < other.m_str ? 1 : 0; }

  void ClearThis();

 private:
  std::string m_str;
};

#endif
