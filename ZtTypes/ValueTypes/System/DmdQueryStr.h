// DmdQueryStr.h: a text of a registry query with its regular-expression and inverted-match marks.
#ifndef ZT_VALUETYPES_DMDQUERYSTR_H
#define ZT_VALUETYPES_DMDQUERYSTR_H

#include "System/DmdStr.h"
#include "ZtValueTypesExport.h"

/// A CDmdStr whose text may be a regular expression ("isRegExpr") and whose
/// match may be inverted ("notMatch"). Both marks are written as elements
/// without text when set, and any such child, whatever its text, reads as
/// set. How the text is matched is up to the service that receives it.
class ZTVALUETYPES_EXPORT CDmdQueryStr : public CDmdStr {
 public:
  using CDmdStr::operator=;
  using CDmdStr::Clone;

  CDmdQueryStr();
  CDmdQueryStr(const CDmdQueryStr& other);
  ~CDmdQueryStr() override;

  /// 2EA74953-DFBB-4059-9966-A3160DA4E06A
  static CRkGuid Guid() { return CRkGuid(0x2EA74953u, 0xDFBB, 0x4059, 0x9966A3160DA4E06Aull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdQueryStr& operator=(const CDmdQueryStr& other);
  virtual CDmdQueryStr& Clone(const CDmdQueryStr& other);
  virtual void SetIsRegExpr(int value);
  virtual int IsRegExpr() const;
  virtual void SetNotMatch(int value);
  virtual int GetNotMatch() const;

  void ClearThis();

 private:
  int m_isRegExpr;
  int m_notMatch;
};

#endif
