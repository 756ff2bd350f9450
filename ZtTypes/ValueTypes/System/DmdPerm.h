// DmdPerm.h: a permission: a role's grant of a token set, restricted by an attribute expression.
#ifndef ZT_VALUETYPES_DMDPERM_H
#define ZT_VALUETYPES_DMDPERM_H

#include "System/DmdAttr.h"
#include "System/DmdBase.h"
#include "System/ZtLogicExpr.h"
#include "ZtValueTypesExport.h"

#include <functional>

/// The attribute expression: terms are attributes in attribute order.
typedef CZtLogicExpr<CDmdAttr, ZT_LOGIC_EXPR::CLeTypesLibAlloc<530, CDmdAttr>, std::less<CDmdAttr>>
    CDmdAttrExpr;

/// A permission: its id, the role it belongs to, the token set it grants,
/// the expression over device attributes that limits it, and a priority
/// (2147483647: none). "attrExpr" is always written; when the expression
/// fails to write, neither it nor "priority" is appended. Copies of the
/// expression start with undetermined term results. Copying may throw the
/// expression's CRkException -5.
class ZTVALUETYPES_EXPORT CDmdPerm : public CDmdBase {
 public:
  using CDmdBase::operator=;
  using CDmdBase::Clone;

  CDmdPerm();
  CDmdPerm(const CDmdPerm& other);
  ~CDmdPerm() override;

  /// 604AD304-8AD6-425e-80DF-69A7E6B9EE8D
  static CRkGuid Guid() { return CRkGuid(0x604AD304u, 0x8AD6, 0x425E, 0x80DF69A7E6B9EE8Dull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdPerm& operator=(const CDmdPerm& other);
  virtual CDmdPerm& Clone(const CDmdPerm& other);
  virtual void SetDbId(int id);
  virtual int GetDbId() const;
  virtual void SetRoleDbId(int id);
  virtual int GetRoleDbId() const;
  virtual void SetTokenSetDbId(int id);
  virtual int GetTokenSetDbId() const;
  /// The permission's own expression; never released by callers.
  virtual CDmdAttrExpr& GetAttrExpr();
  virtual const CDmdAttrExpr& GetAttrExpr() const;
  virtual void SetPriority(int priority);
  virtual int GetPriority() const;

  void ClearThis();

 private:
  int m_dbId;
  int m_roleDbId;
  int m_tokenSetDbId;
  CDmdAttrExpr m_attrExpr;
  int m_priority;
};

#endif
