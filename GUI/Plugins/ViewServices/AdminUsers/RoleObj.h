// RoleObj.h: one role of one user on the users page, as the device manager names it.
#ifndef ZT_ADMINUSERS_ROLEOBJ_H
#define ZT_ADMINUSERS_ROLEOBJ_H

#include <QString>

/// A role's database id and name, with the mark a working list sets on a role it dropped. Owned by
/// the list that holds it.
class CRoleObj {
 public:
  CRoleObj(int uid, QString name, bool deleted)
      : m_nUID(uid), m_strName(std::move(name)), m_bDeleteStatus(deleted) {}
  CRoleObj(const CRoleObj&) = default;
  CRoleObj& operator=(const CRoleObj&) = default;
  virtual ~CRoleObj() = default;

  int GetUID() const { return m_nUID; }
  QString GetName() const { return m_strName; }
  void SetName(const QString& name) { m_strName = name; }
  bool GetDeleteStatus() const { return m_bDeleteStatus; }
  void SetDeleteStatus(bool deleted) { m_bDeleteStatus = deleted; }

  int m_nUID;
  QString m_strName;
  bool m_bDeleteStatus;
};

#endif
