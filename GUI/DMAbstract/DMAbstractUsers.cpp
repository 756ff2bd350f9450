// DMAbstractUsers.cpp: the facade's users, roles, login, permissions and access checks, and the
// engine's session operations over them.
#include "DMAbstract.h"

#include "DMLite.h"
#include "DMUserAndRole.h"

#include <QDebug>

#include <mutex>

namespace {
// The password type of a typed-in password, as the engine's logon sends it.
constexpr int kTextPasswordType = 1;
// Members of this role are administrators.
constexpr int kAdministratorsRole = 1;
}  // namespace

// Creates the client on first use and hands out the same object from then on. The mutex covers the
// test and the creation together, so two threads that ask at once cannot each make one. The lock
// ends with the return and does not cover the calls made through the pointer.
CDMUserAndRole* CDMAbstract::UserAndRole() {
  std::lock_guard<std::mutex> lock(m_clientMutex);
  if (m_UserAndRole == nullptr) m_UserAndRole = new CDMUserAndRole();
  return m_UserAndRole;
}

// Gives back the client without creating it, so null means that nothing has asked for one so far.
// Callers have to test for null, as GetUserDbID does.
CDMUserAndRole* CDMAbstract::ExistingUserAndRole() {
  std::lock_guard<std::mutex> lock(m_clientMutex);
  return m_UserAndRole;
}

// Goes through ExistingUserAndRole, so asking who is logged in does not create a client. With no
// client the answer is 0, which UserIsAdmin rejects as an id.
int CDMAbstract::GetUserDbID() {
  CDMUserAndRole* client = ExistingUserAndRole();
  return client != nullptr ? client->GetUserDbID() : 0;
}

// ---- Login ----

QString CDMAbstract::LoginUser(const QString& name, int pswdType, const QString& password) {
  // The answer here is the text "0" and not an empty string, so a test for emptiness does not find
  // this case.
  if (!DMIsAvailable()) return QStringLiteral("0");
  return UserAndRole()->LoginUser(name, QString::number(pswdType), password);
}

// With a system manager the login id comes from LoginUser; without one the local store checks the
// name and password and fills the id itself. The password type counts on the first path only. When
// LoginUser gives an empty id, *loginId is left as it was.
bool CDMAbstract::LogonUser(const QString& name, int pswdType, QString password, QString* loginId) {
  if (DMIsAvailable()) {
    const QString id = LoginUser(name, pswdType, password);
    if (id.isEmpty()) return false;
    *loginId = id;
    return true;
  }
  // The users are loaded before the store is asked to check one of them.
  LoadUsers();
  if (!m_pDMLite->LogonUser(name, password, loginId)) return false;
  // This flag opens the local branches of the other methods: GetUsers, CreateUser, DeleteUser and
  // their like return false without a system manager until it is set, and HasAccess grants by it.
  m_Logged_Into_DMLite.store(true);
  return true;
}

bool CDMAbstract::ReLoginUser() {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->ReLoginUser();
}

// The client takes the string by reference, so loginId must point to a string.
bool CDMAbstract::LoginUserByDbId(int userId, QString* loginId) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->LoginUserByDbId(userId, *loginId);
}

bool CDMAbstract::LogoutUser(const QString& name) {
  // With no system manager there is no session on it to end, which counts as success.
  if (!DMIsAvailable()) return true;
  return UserAndRole()->LogoutUser(name);
}

// Without a system manager the login id is itself the user id written as text: "12" gives 12. Text
// that is not a number gives 0, and that branch still returns true, so the result alone does not
// prove that the id is usable.
bool CDMAbstract::GetUserIdFromLoginId(const QString& loginId, int* userId) {
  if (DMIsAvailable()) return UserAndRole()->GetUserIdFromLoginId(loginId.toInt(), userId);
  *userId = loginId.toInt();
  return true;
}

// ---- Users ----

bool CDMAbstract::GetUsers(QMap<int, QString>* users) {
  if (DMIsAvailable()) return UserAndRole()->GetUsers(users);
  // The local list needs a local logon first; until then the caller's map is left as it was.
  if (!m_Logged_Into_DMLite.load()) return false;
  m_pDMLite->GetUsers(users);
  return true;
}

// The password type and the role reach the system manager only. The local branch makes a user from
// the name and password alone.
bool CDMAbstract::CreateUser(const QString& name, int pswdType, const QString& password, int roleId,
                             int* userId) {
  if (DMIsAvailable()) return UserAndRole()->CreateUser(name, pswdType, password, roleId, userId);
  if (!m_Logged_Into_DMLite.load()) return false;
  QString encrypted;
  // The local store is given the encrypted form, never the typed password, so this has to come
  // before the store's CreateUser.
  Encrypt(password, &encrypted);
  QString id;
  m_pDMLite->CreateUser(name, encrypted, &id);
  *userId = id.toInt();
  // An empty id means that no user was made. The conversion above has then already put 0 into
  // *userId, since toInt gives 0 for empty text.
  return !id.isEmpty();
}

bool CDMAbstract::ModifyUser(int userId, const QString& name) {
  if (DMIsAvailable()) return UserAndRole()->ModifyUser(userId, name);
  if (!m_Logged_Into_DMLite.load()) return false;
  // In the local store the name is just another attribute of the user, so the change goes through
  // the overload that takes a user id.
  return SetUserAttributeValue(userId, QStringLiteral("name"), name);
}

bool CDMAbstract::DeleteUser(int userId) {
  if (DMIsAvailable()) return UserAndRole()->DeleteUser(userId);
  if (!m_Logged_Into_DMLite.load()) return false;
  return m_pDMLite->DeleteUser(userId);
}

// Without a system manager both password types are dropped, and the store gets only the name with
// the old and the new password data.
bool CDMAbstract::ModifyUserPswd(const QString& name, int pswdType, const QString& pswdData, int newPswdType,
                                 const QString& newPswdData) {
  if (DMIsAvailable()) {
    // The client takes password types as text in this call, while CreateUser passes the same kind
    // of value as a number.
    return UserAndRole()->SetUserPswd(name, QString::number(pswdType), pswdData, QString::number(newPswdType),
                                      newPswdData);
  }
  if (!m_Logged_Into_DMLite.load()) return false;
  // The store keeps hashes: the old password is checked as a logon checks it.
  return m_pDMLite->ModifyUserPswd(name, pswdData, newPswdData);
}

bool CDMAbstract::DeleteUserPswd(int userId, int pswdType, const QString& pswdData, int deleteType,
                                 const QString& deleteData) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->DeleteUserPswd(userId, QString::number(pswdType), pswdData,
                                       QString::number(deleteType), deleteData);
}

bool CDMAbstract::GetUserAttributeValue(const QString& name, const QString& attrName, QString* value) {
  if (DMIsAvailable()) {
    // The value is read into a local string first, so *value keeps its old content when the read
    // fails.
    std::string read;
    if (!UserAndRole()->GetUserAttributeValue(name, attrName, &read)) return false;
    *value = QString::fromLatin1(read.data(), static_cast<qsizetype>(read.size()));
    return true;
  }
  if (!m_Logged_Into_DMLite.load()) return false;
  return m_pDMLite->GetUserAttributeValue(name, attrName, value);
}

bool CDMAbstract::GetUserAttributes(const QString& name, ZtStringMap* attributes) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->GetUserAttributes(name, attributes);
}

bool CDMAbstract::SetUserAttributeValue(const QString& name, const QString& attrName, const QString& value) {
  if (DMIsAvailable()) return UserAndRole()->SetUserAttributeValue(name, attrName, value.toStdString());
  if (!m_Logged_Into_DMLite.load()) return false;
  return m_pDMLite->SetUserAttributeValue(name, attrName, value);
}

// Does the same as the overload above for a user known by id. ModifyUser comes through here to
// rename a user in the local store.
bool CDMAbstract::SetUserAttributeValue(int userId, const QString& attrName, const QString& value) {
  if (DMIsAvailable()) return UserAndRole()->SetUserAttributeValue(userId, attrName, value.toStdString());
  if (!m_Logged_Into_DMLite.load()) return false;
  return m_pDMLite->SetUserAttributeValue(userId, attrName, value);
}

// ---- Roles ----

bool CDMAbstract::CreateRole(const QString& name, int defaultPriority, int* roleId) {
  if (!DMIsAvailable()) return false;
  // The client hands back the new role's id as text. It is converted only after success, so a
  // failed call leaves *roleId untouched.
  QString id;
  if (!UserAndRole()->CreateRole(name, defaultPriority, &id)) return false;
  *roleId = id.toInt();
  return true;
}

bool CDMAbstract::ModifyRole(int roleId, const QString& name, int defaultPriority) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->ModifyRole(roleId, name, defaultPriority);
}

bool CDMAbstract::DeleteRole(int roleId) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->DeleteRole(roleId);
}

bool CDMAbstract::GetRoles(QList<int>* roleIds, QStringList* names, QList<int>* priorities) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->GetRoles(roleIds, names, priorities);
}

bool CDMAbstract::GetRoleUsers(int roleId, QMap<int, QString>* users) {
  if (DMIsAvailable()) return UserAndRole()->GetRoleUsers(roleId, users);
  if (!m_Logged_Into_DMLite.load()) return false;
  // The role plays no part in the local branch: whichever role is asked for, the caller gets the
  // same list as from GetUsers.
  m_pDMLite->GetUsers(users);
  return true;
}

bool CDMAbstract::GetUserRoles(int userId, QMap<int, QString>* roles) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->GetUserRoles(userId, roles);
}

// A user is an administrator by membership of one role. The roles of the logged-in user are kept
// in m_Roles between calls, while those of other users are read afresh each time.
bool CDMAbstract::UserIsAdmin(int userId) {
  // GetUserDbID gives 0 when there is no client. Without this test an id of 0 would match it below
  // and be treated as the logged-in user.
  if (userId < 1) return false;
  if (userId == GetUserDbID()) {
    // If user 5 has roles 1 and 3, the first call reads them and the next answers from m_Roles.
    // When user 8 is logged in and asked about, 5 no longer matches and the roles are read again.
    // An empty map is also read again, so a read that brought nothing is not kept as an answer.
    if (m_Roles.isEmpty() || m_rolesUserDbId != userId) {
      m_Roles.clear();
      m_rolesUserDbId = userId;
      GetUserRoles(userId, &m_Roles);
    }
    return m_Roles.contains(kAdministratorsRole);
  }
  // Another user's roles go into a local map, so they cannot replace the ones kept for the
  // logged-in user. If the read brings nothing, the map stays empty and the answer is false.
  QMap<int, QString> roles;
  GetUserRoles(userId, &roles);
  return roles.contains(kAdministratorsRole);
}

bool CDMAbstract::RoleUserAdd(int roleId, int userId) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->RoleUserAdd(roleId, userId);
}

bool CDMAbstract::RoleUserDelete(int roleId, int userId) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->RoleUserDelete(roleId, userId);
}

bool CDMAbstract::GetRoleAttributes(int roleId, ZtStringMap* attributes) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->GetRoleAttributes(roleId, attributes);
}

bool CDMAbstract::GetRoleAttributeValue(int roleId, const QString& name, std::string* value) {
  if (!DMIsAvailable()) return false;
  // The local copy keeps *value unchanged when the read fails.
  std::string read;
  if (!UserAndRole()->GetRoleAttributeValue(roleId, name, &read)) return false;
  *value = read;
  return true;
}

bool CDMAbstract::SetRoleAttributeValue(int roleId, const QString& name, const QString& value) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->SetRoleAttributeValue(roleId, name, value.toStdString());
}

bool CDMAbstract::DeleteRoleAttribute(int roleId, const QString& name) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->DeleteRoleAttribute(roleId, name);
}

// ---- Tokens, token sets and permissions ----

bool CDMAbstract::GetPermTokens(QList<int>* tokenIds, QStringList* names) {
  // The token, token set and permission calls down to GetUserPermissions have no local
  // counterpart. Without a system manager they return false before touching their outputs, so a
  // caller must test the result before it reads the lists or ids.
  if (!DMIsAvailable()) return false;
  return UserAndRole()->GetPermTokens(tokenIds, names);
}

bool CDMAbstract::PermTokenIsDefined(const QString& name, RK_BOOL* defined) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->PermTokenIsDefined(name, defined);
}

bool CDMAbstract::CreatePermToken(const QString& name, int* tokenId) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->CreatePermToken(name, tokenId);
}

bool CDMAbstract::DeletePermToken(int tokenId) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->DeletePermToken(tokenId);
}

bool CDMAbstract::GetPermTokenSets(QList<int>* tokenSetIds, QStringList* names) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->GetPermTokenSets(tokenSetIds, names);
}

bool CDMAbstract::GetPermTokenSetsByFilter(DMD_STR_EXPR* filter, QList<int>* tokenSetIds,
                                           QStringList* names) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->GetPermTokenSetsByFilter(filter, tokenSetIds, names);
}

bool CDMAbstract::PermTokenSetIsDefined(const QString& name, RK_BOOL* defined) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->PermTokenSetIsDefined(name, defined);
}

bool CDMAbstract::CreatePermTokenSet(const QString& name, int* tokenSetId) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->CreatePermTokenSet(name, tokenSetId);
}

bool CDMAbstract::ModifyPermTokenSet(int tokenSetId, const QString& name) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->ModifyPermTokenSet(tokenSetId, name);
}

bool CDMAbstract::DeletePermTokenSet(int tokenSetId) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->DeletePermTokenSet(tokenSetId);
}

bool CDMAbstract::ModifyTokenSetPermission(int permDbId, int roleDbId, int tokenSetDbId, int priority,
                                           DMD_ATTR_EXPR expression) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->ModifyTokenSetPermission(permDbId, roleDbId, tokenSetDbId, priority, expression);
}

bool CDMAbstract::DefineTokenSetPermission(int roleDbId, int tokenSetDbId, int priority,
                                           DMD_ATTR_EXPR* expression, int* permDbId) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->DefineTokenSetPermission(roleDbId, tokenSetDbId, priority, expression, permDbId);
}

bool CDMAbstract::DeletePermission(int roleDbId, int tokenSetDbId) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->DeletePermission(roleDbId, tokenSetDbId);
}

bool CDMAbstract::RolePermIsDefined(int roleDbId, int tokenSetDbId, RK_BOOL* defined, int* permDbId) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->RolePermIsDefined(roleDbId, tokenSetDbId, defined, permDbId);
}

bool CDMAbstract::GetRolePermissions(int roleDbId, QList<int>* permIds, QList<int>* tokenSetIds,
                                     QList<int>* priorities, QList<DMD_ATTR_EXPR>* expressions) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->GetRolePermissions(roleDbId, permIds, tokenSetIds, priorities, expressions);
}

// The output lists run in parallel, one position for each permission. IsTokenSetExpressionEmpty
// depends on this: it uses a position found in the token set ids as an index into the expressions.
bool CDMAbstract::GetUserPermissions(int userDbId, QList<int>* permIds, QList<int>* tokenSetIds,
                                     QList<int>* priorities, QList<DMD_ATTR_EXPR>* expressions) {
  if (!DMIsAvailable()) return false;
  return UserAndRole()->GetUserPermissions(userDbId, permIds, tokenSetIds, priorities, expressions);
}

// The lists are local and are dropped on return, so the count is all the caller gets. A count of 0
// can mean no system manager, a read that brought nothing or a user without permissions.
int CDMAbstract::LoadUserPermissions() {
  if (!DMIsAvailable()) return 0;
  QList<int> permIds;
  QList<int> tokenSetIds;
  QList<int> priorities;
  QList<DMD_ATTR_EXPR> expressions;
  GetUserPermissions(GetUserDbID(), &permIds, &tokenSetIds, &priorities, &expressions);
  if (!permIds.isEmpty()) qDebug("Permission Count=%d", static_cast<int>(permIds.size()));
  return static_cast<int>(permIds.size());
}

// Empties both cached pairs together: the user's token set ids with their expressions, and the set
// names with their ids. IsTokenSetExpressionEmpty refills a pair when its id list is empty, so
// clearing is what makes it read again.
void CDMAbstract::DeleteTempTokenLists() {
  m_expressions.clear();
  m_tokenSetDbIds.clear();
  m_strTokenSetNames.clear();
  m_nTokenSetIDs.clear();
}

// Looks up in two steps: the name gives a token set id, and the id gives a position among the
// user's permissions. With names A and B, ids 4 and 9, and permissions for sets 9 and 4, the name
// A gives id 4, position 1, and so the second expression.
bool CDMAbstract::IsTokenSetExpressionEmpty(const QString& tokenSetName) {
  const int userDbId = GetUserDbID();
  // The cached permissions belong to one user. If they were not dropped here, a newly logged-in
  // user would be answered from the previous user's expressions.
  if (userDbId != m_tokenListsUserDbId) {
    DeleteTempTokenLists();
    m_tokenListsUserDbId = userDbId;
  }
  // An empty list counts as not yet read, so for a user without permissions the question is sent
  // again on each call.
  if (m_tokenSetDbIds.isEmpty()) {
    QList<int> permIds;
    QList<int> priorities;
    GetUserPermissions(userDbId, &permIds, &m_tokenSetDbIds, &priorities, &m_expressions);
  }
  if (m_nTokenSetIDs.isEmpty()) GetPermTokenSets(&m_nTokenSetIDs, &m_strTokenSetNames);
  int tokenSetId = -1;
  // Both sizes bound the loop, because the names and ids are separate lists and a position must
  // exist in each.
  for (int i = 0; i < m_nTokenSetIDs.size() && i < m_strTokenSetNames.size(); ++i) {
    if (m_strTokenSetNames.at(i) == tokenSetName) {
      tokenSetId = m_nTokenSetIDs.at(i);
      break;
    }
  }
  const int j = static_cast<int>(m_tokenSetDbIds.indexOf(tokenSetId));
  // A position of -1 means that the user has no permission for the set. False therefore covers
  // that case as well as an expression that has terms; true needs a permission whose expression
  // has none.
  if (j < 0 || j >= m_expressions.size()) return false;
  return m_expressions[j].GetTermCount() == 0;
}

// ---- Access checks ----

bool CDMAbstract::HasAccess(const QString& context, const QString& contextValue, const QString& token,
                            int* priority) {
  // The grant is in *priority, not in the return value: the local branch returns true even when it
  // sets the priority to 0.
  if (DMIsAvailable()) {
    return UserAndRole()->UserHasAccess(context, contextValue, token, priority);
  }
  // Without a system manager only a local logon grants anything.
  *priority = m_Logged_Into_DMLite.load() ? 1 : 0;
  return true;
}

bool CDMAbstract::HasMultiAccess(const QString& context, const QString& contextValue, QStringList tokens,
                                 QMap<QString, int>* priorities) {
  if (DMIsAvailable()) {
    return UserAndRole()->UserHasMultiAccess(context, contextValue, tokens, priorities);
  }
  const int granted = m_Logged_Into_DMLite.load() ? 1 : 0;
  // Every token gets an entry, also when nothing is granted, so a caller finds 0 for it instead of
  // a missing key.
  for (const QString& token : tokens) priorities->insert(token, granted);
  return true;
}

// Turns a password into what a phone keypad would give, one character at a time. Upper and lower
// case give the same digit, and digits and punctuation pass through unchanged: "Zt 9!" becomes
// "9809!".
QString CDMAbstract::PasswordLettersToDigits(QString password) {
  // A phone keypad's letters; 1 has none, and a space is 0.
  static const char* const kKeys[] = {"ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
  QString digits;
  for (const QChar c : password) {
    // Upper-casing can yield more than one character, as "ß" becomes "SS". The size test below
    // keeps such a result out of the key search, and it is appended as it stands.
    const QString upper = QString(c).toUpper();
    QString appended = upper;
    if (upper == QLatin1String(" ")) {
      appended = QStringLiteral("0");
    } else if (upper.size() == 1 && upper.at(0) >= QLatin1Char('A') && upper.at(0) <= QLatin1Char('Z')) {
      for (int key = 0; key < 8; ++key) {
        // The table starts at key 2, hence the offset: "s" is found in "PQRS" at index 5 and gives
        // 7.
        if (QLatin1String(kKeys[key]).contains(upper.at(0))) appended = QString::number(key + 2);
      }
    }
    digits += appended;
  }
  return digits;
}

// ---- The engine's session ----

QString CDMAbstract::SessionLogon(const QString& user, const QString& password) {
  QString loginId;
  // A refused logon is reported as an empty id, the form that CheckAccess and CheckListAccess turn
  // away.
  if (!LogonUser(user, kTextPasswordType, password, &loginId)) return QString();
  return loginId;
}

QString CDMAbstract::UserLanguage(const QString& user) {
  QString language;
  // An empty string stands both for a failed read and for a user whose language is empty.
  if (!GetUserAttributeValue(user, QStringLiteral("language"), &language)) return QString();
  return language;
}

bool CDMAbstract::CheckAccess(const QString& loginId, const QString& token, const QString& attrName,
                              const QString& attrValue) {
  if (loginId.isEmpty() || token.isEmpty()) return false;
  // Starting at 0 makes denial the default: the result of HasAccess is not looked at, and a check
  // that leaves the priority alone grants nothing.
  int priority = 0;
  HasAccess(attrName, attrValue, token, &priority);
  return priority > 0;
}

// One granted token is enough. The question carries no context, and with priorities 0 and 2 for
// two tokens the answer is true.
bool CDMAbstract::CheckListAccess(const QString& loginId, const QStringList& tokens) {
  if (loginId.isEmpty() || tokens.isEmpty()) return false;
  QMap<QString, int> priorities;
  HasMultiAccess(QString(), QString(), tokens, &priorities);
  for (const QString& token : tokens) {
    // A token missing from the answer counts as priority 0, so it is not granted.
    if (priorities.value(token, 0) > 0) return true;
  }
  return false;
}

bool CDMAbstract::SessionLogout(const QString& loginId) { return LogoutUser(loginId); }

QString CDMAbstract::SessionLoginByDbId(int userDbId) {
  QString loginId;
  // A failed login gives an empty id, as in SessionLogon.
  if (!LoginUserByDbId(userDbId, &loginId)) return QString();
  return loginId;
}
