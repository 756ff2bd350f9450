// AdminUserRights.h: the rights the users page asks the operator's access checks about, and the
// two forms of the question: over the installation, or over one user.
#ifndef ZT_ADMINUSERS_ADMINUSERRIGHTS_H
#define ZT_ADMINUSERS_ADMINUSERRIGHTS_H

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace UserRights {

constexpr const char* kExport = "urn:schemas-varno-com#gui#RemoteUI#Export";
constexpr const char* kCreate = "urn:schemas-varno-com#action#SystemManagerDevice#UserAndRole#UserCreate";
constexpr const char* kDelete = "urn:schemas-varno-com#action#SystemManagerDevice#UserAndRole#UserDelete";
constexpr const char* kModify = "urn:schemas-varno-com#action#SystemManagerDevice#UserAndRole#UserModify";
constexpr const char* kGetAll = "urn:schemas-varno-com#action#SystemManagerDevice#UserAndRole#UserGetAll";

inline bool Granted(const char* token) {
  return CDataStore::Instance()->CheckAccess(QString::fromLatin1(token));
}

/// The right over the user with database id `uid`.
inline bool GrantedOver(const char* token, int uid) {
  return CDataStore::Instance()->CheckAccess(QString::fromLatin1(token), QStringLiteral("SYS_PERM_UserId"),
                                             QString::number(uid, 10));
}

/// Any of `tokens` over the user with database id `uid`, asked of `dm` in one question; each is
/// granted as GrantedOver grants it, above priority 0, and a failed question grants none.
inline bool GrantedAnyOver(IDMAbstract* dm, const QStringList& tokens, int uid) {
  if (dm == nullptr || tokens.isEmpty() || !CDataStore::Instance()->IsLoggedIn()) return false;
  QMap<QString, int> priorities;
  try {
    dm->HasMultiAccess(QStringLiteral("SYS_PERM_UserId"), QString::number(uid, 10), tokens, &priorities);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
  for (const QString& token : tokens) {
    if (priorities.value(token, 0) > 0) return true;
  }
  return false;
}

}  // namespace UserRights

#endif
