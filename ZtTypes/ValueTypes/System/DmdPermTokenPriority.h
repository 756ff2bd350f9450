// DmdPermTokenPriority.h: a permission token with the priority a user holds it with.
#ifndef ZT_VALUETYPES_DMDPERMTOKENPRIORITY_H
#define ZT_VALUETYPES_DMDPERMTOKENPRIORITY_H

#include "System/Types/DmdPermToken.h"
#include "ZtValueTypesExport.h"

/// A token and its priority (-1: none). "priority" is written only when it
/// is 0 or more; of several "priority" elements the first counts. Copying
/// through the token's signatures leaves the priority alone.
class ZTVALUETYPES_EXPORT CDmdPermTokenPriority : public CDmdPermToken {
 public:
  using CDmdPermToken::operator=;
  using CDmdPermToken::Clone;

  CDmdPermTokenPriority();
  CDmdPermTokenPriority(const CDmdPermTokenPriority& other);
  ~CDmdPermTokenPriority() override;

  /// 1DE6D8A5-85FD-4a99-BF74-6ABDB07A9E4D
  static CRkGuid Guid() { return CRkGuid(0x1DE6D8A5u, 0x85FD, 0x4A99, 0xBF746ABDB07A9E4Dull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdPermTokenPriority& operator=(const CDmdPermTokenPriority& other);
  virtual CDmdPermTokenPriority& Clone(const CDmdPermTokenPriority& other);
  virtual void SetPriority(int priority);
  virtual int GetPriority() const;

  void ClearThis();

 private:
  int m_priority;
};

#endif
