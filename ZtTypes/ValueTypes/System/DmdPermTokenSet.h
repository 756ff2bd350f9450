// DmdPermTokenSet.h: a named set of permission tokens.
#ifndef ZT_VALUETYPES_DMDPERMTOKENSET_H
#define ZT_VALUETYPES_DMDPERMTOKENSET_H

#include "System/DmdBase.h"
#include "ZtValueTypesExport.h"

#include <string>

/// A token set: database id and a free-text name, written as "dbId" (not 0)
/// and "name" (not empty); of repeated elements the last counts.
class ZTVALUETYPES_EXPORT CDmdPermTokenSet : public CDmdBase {
 public:
  using CDmdBase::operator=;
  using CDmdBase::Clone;

  CDmdPermTokenSet();
  CDmdPermTokenSet(const CDmdPermTokenSet& other);
  ~CDmdPermTokenSet() override;

  /// C7A8A7BA-B71A-442f-A3D3-6EB4A1E08F98
  static CRkGuid Guid() { return CRkGuid(0xC7A8A7BAu, 0xB71A, 0x442F, 0xA3D36EB4A1E08F98ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdPermTokenSet& operator=(const CDmdPermTokenSet& other);
  /// As operator=, but the name only up to its first NUL.
  virtual CDmdPermTokenSet& Clone(const CDmdPermTokenSet& other);
  virtual void SetDbId(int id);
  virtual int GetDbId() const;
  virtual void SetName(const std::string& name);
  virtual const std::string& GetName() const;

  void ClearThis();

 private:
  int m_dbId;
  std::string m_name;
};

#endif
