// DmdUser.h: a user of the installation.
#ifndef ZT_VALUETYPES_DMDUSER_H
#define ZT_VALUETYPES_DMDUSER_H

#include "System/DmdBase.h"
#include "ZtValueTypesExport.h"

#include <string>

/// A user: database id, name and login limit (NO_MAX_LOGINS: none), written
/// as "dbId", "name" and "maxLogins" when set. `SetMaxLogins` ignores a
/// negative value; the reader stores what it reads.
class ZTVALUETYPES_EXPORT CDmdUser : public CDmdBase {
 public:
  using CDmdBase::operator=;
  using CDmdBase::Clone;

  /// 2147483647: the user may log in any number of times.
  static const int NO_MAX_LOGINS;

  CDmdUser();
  CDmdUser(const CDmdUser& other);
  ~CDmdUser() override;

  /// 6BD08963-E065-4674-9ECB-5EA5A73541EF
  static CRkGuid Guid() { return CRkGuid(0x6BD08963u, 0xE065, 0x4674, 0x9ECB5EA5A73541EFull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdUser& operator=(const CDmdUser& other);
  virtual CDmdUser& Clone(const CDmdUser& other);
  virtual void SetDbId(int id);
  virtual int GetDbId() const;
  virtual void SetName(const std::string& name);
  virtual const std::string& GetName() const;
  virtual void SetMaxLogins(int maxLogins);
  virtual int GetMaxLogins() const;

  void ClearThis();

 private:
  int m_dbId;
  std::string m_name;
  int m_maxLogins;
};

#endif
