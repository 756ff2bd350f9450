// DmdAttr.h: a named attribute, the term of attribute expressions.
#ifndef ZT_VALUETYPES_DMDATTR_H
#define ZT_VALUETYPES_DMDATTR_H

#include "System/DmdBase.h"
#include "ZtValueTypesExport.h"

#include <functional>
#include <string>

/// A device attribute: a name and a text value. Ordered by name, then value,
/// as unsigned byte strings (`LeIsLessThan`); `Match` is byte equality of
/// both, the flags taking no part in either. Written as "name" and "value"
/// when not empty; an element without a non-empty "name" does not read.
class ZTVALUETYPES_EXPORT CDmdAttr : public CDmdBase {
 public:
  using CDmdBase::operator=;
  using CDmdBase::Clone;

  CDmdAttr();
  CDmdAttr(const CDmdAttr& other);
  ~CDmdAttr() override;

  /// 087B00C7-004F-41f5-969C-5A99EA72B1C5
  static CRkGuid Guid() { return CRkGuid(0x087B00C7u, 0x004F, 0x41F5, 0x969C5A99EA72B1C5ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdAttr& operator=(const CDmdAttr& other);
  virtual RK_BOOL Match(const CDmdAttr& other) const;
  virtual CDmdAttr& Clone(const CDmdAttr& other);
  virtual void SetName(const std::string& name);
  virtual const std::string& GetName() const;
  virtual void SetValue(const std::string& value);
  virtual const std::string& GetValue() const;
  virtual RK_BOOL LeIsLessThan(const CDmdAttr& other) const;

  void ClearThis();

 private:
  std::string m_name;
  std::string m_value;
};

namespace std {
/// The term order of attribute expressions.
template <>
struct less<CDmdAttr> {
  bool operator()(const CDmdAttr& a, const CDmdAttr& b) const { return a.LeIsLessThan(b) != 0; }
};
}  // namespace std

#endif
