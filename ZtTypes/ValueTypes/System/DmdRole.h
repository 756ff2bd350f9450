// DmdRole.h: a role that users hold and permissions belong to.
#ifndef ZT_VALUETYPES_DMDROLE_H
#define ZT_VALUETYPES_DMDROLE_H

#include "System/DmdBase.h"
#include "ZtValueTypesExport.h"

#include <string>

/// A role: database id, name and priority (2147483647: none), written as
/// "dbId", "name" and "priority" when set. `SetPriority` ignores a negative
/// value; the reader stores a negative "priority" and then fails.
class ZTVALUETYPES_EXPORT CDmdRole : public CDmdBase {
 public:
  using CDmdBase::operator=;
  using CDmdBase::Clone;

  CDmdRole();
  CDmdRole(const CDmdRole& other);
  ~CDmdRole() override;

  /// 25ABF851-9848-4f04-831C-4E7D08419642
  static CRkGuid Guid() { return CRkGuid(0x25ABF851u, 0x9848, 0x4F04, 0x831C4E7D08419642ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdRole& operator=(const CDmdRole& other);
  virtual CDmdRole& Clone(const CDmdRole& other);
  virtual void SetDbId(int id);
  virtual int GetDbId() const;
  virtual void SetName(const std::string& name);
  virtual const std::string& GetName() const;
  virtual void SetPriority(int priority);
  virtual int GetPriority() const;

  void ClearThis();

 private:
  int m_dbId;
  std::string m_name;
  int m_priority;
};

#endif
