// DMLiteUsers.cpp: the local users file: logons, users, user attributes and passwords.
#include "DMLite.h"
#include "PasswordHash.h"

#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/XmlParserPlugin.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

const char* const CDMLite::kUsersFile = "Packages/Users.xml";
const char* const CDMLite::kSettingsFile = "Private/Config.xml";

namespace {
using Lock = std::lock_guard<std::mutex>;

void LogText(const QString& text) { CMsgLogger::Instance()->LogText(QStringLiteral("DMLite: ") + text, 1); }

// A missing tag gives a null element, whose own children are null and whose text is empty. Calls
// can therefore be nested and read without a check at each step.
QDomElement Child(const QDomElement& parent, const char* tag) {
  return parent.firstChildElement(QLatin1String(tag));
}

// The default user's password as the installation gives it: the text of DMLite/defaultUserPassword
// in the settings file; a null text when there is none.
QString DefaultPassword() {
  QFile file(QString::fromLatin1(CDMLite::kSettingsFile));
  QDomDocument doc;
  // A settings file that is missing or is not well-formed XML counts the same as one without a
  // password.
  if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file)) return QString();
  const QDomElement e = Child(Child(doc.documentElement(), "DMLite"), "defaultUserPassword");
  return e.isNull() || e.text().isEmpty() ? QString() : e.text();
}

// Writes `bytes` whole or not at all, readable by the owner only.
bool WriteOwnerOnly(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The temporary file is made owner-only before any secret is in it.
  if (fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
    // Cancelling drops the temporary file, so the existing file at `path` stays as it was.
    file.cancelWriting();
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  // Only here does the new content take the place of the old file; until then readers see the
  // previous one.
  return file.commit();
}

bool LoadDocument(const QString& path, QDomDocument* doc) {
  GenericPluginParams params("XMLParser", nullptr);
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1 || plugin == nullptr) return false;
  auto* parser = static_cast<IZtXmlParser*>(plugin);
  // The result is kept so that the parser is released after a failed load as well as after a good
  // one.
  const bool ok = parser->LoadFile(path, *doc);
  parser->Release(-1);
  return ok;
}
}  // namespace

// Keeps the rule the other methods rest on: whenever `m_bUsersLoaded` is true, `m_pUsersDom` holds
// a document. The new document is built in a local and moved in only after it has loaded, both
// under the users lock.
void CDMLite::LoadUsers() {
  Lock lock(m_usersMutex);
  if (m_bUsersLoaded) return;
  auto doc = std::make_unique<QDomDocument>();
  const QString path = QLatin1String(kUsersFile);
  if (LoadDocument(path, doc.get())) {
    m_pUsersDom = std::move(doc);
    m_bUsersLoaded = true;
    return;
  }
  // An unreadable file keeps its users in a copy before the default content replaces it.
  if (QFile::exists(path)) {
    // The UTC time down to the millisecond gives each copy its own name. QFile::copy does not
    // overwrite, so a fixed name would fail from the second damaged file on.
    const QString copy = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    if (!QFile::copy(path, copy)) LogText(QStringLiteral("the unreadable users file could not be copied"));
  }
  QString user;
  const QString password = DefaultPassword();
  if (password.isEmpty()) {
    LogText(QStringLiteral("the installation gives no default user password: no default user written"));
  } else {
    const QString hash = PasswordHash::Make(password);
    if (hash.isEmpty()) {
      LogText(QStringLiteral("the default user's password could not be hashed: no default user written"));
    } else {
      user = QStringLiteral("<User><name>Varno</name><UID>1</UID><password>") + hash +
             QStringLiteral("</password><language>en</language></User>");
    }
  }
  // Without a password or a hash `user` is empty and the file is written with an empty Users
  // element. It then loads normally, and users can be added with CreateUser.
  const QString text = QStringLiteral("<DMLite><Users>") + user + QStringLiteral("</Users></DMLite>");
  if (!WriteOwnerOnly(path, text.toLatin1())) {
    LogText(QStringLiteral("the users file could not be written"));
    return;
  }
  doc = std::make_unique<QDomDocument>();
  // The file just written is read back through the same parser as any other, so a store that
  // reports itself loaded has a file that can be read. If this fails, the store stays unloaded and
  // a later call tries again.
  m_bUsersLoaded = LoadDocument(path, doc.get());
  if (m_bUsersLoaded) m_pUsersDom = std::move(doc);
}

// Nothing is written here, since the methods that change the document save it themselves. Until
// the next LoadUsers the lookups and changes refuse.
void CDMLite::UnLoadUsers() {
  Lock lock(m_usersMutex);
  m_pUsersDom.reset();
  m_bUsersLoaded = false;
}

// Takes the lock, which is not recursive, so methods already holding it read the flag directly
// instead of calling this.
bool CDMLite::UsersLoaded() {
  Lock lock(m_usersMutex);
  return m_bUsersLoaded;
}

// Callers hold the users lock and have checked that the users are loaded, as the document is used
// without a test. A failed write is logged and leaves the change in memory, where the next save
// picks it up.
bool CDMLite::SaveUsers() {
  if (!WriteOwnerOnly(QLatin1String(kUsersFile), m_pUsersDom->toString(4).toUtf8())) {
    LogText(QStringLiteral("the users file could not be written"));
    return false;
  }
  return true;
}

bool CDMLite::GetUserElement(const QDomElement& rootElem, const QString& name, QDomElement* UserElement) {
  for (QDomNode n = Child(rootElem, "Users").firstChild(); !n.isNull(); n = n.nextSibling()) {
    const QDomElement user = n.toElement();
    // Comments and other non-element nodes convert to a null element and are skipped. The element
    // handed out refers to the node in the document, so a change made through it changes the
    // document.
    if (!user.isNull() && Child(user, "name").text() == name) {
      *UserElement = user;
      return true;
    }
  }
  return false;
}

bool CDMLite::GetUserElement(const QDomElement& rootElem, int UserID, QDomElement* UserElement) {
  for (QDomNode n = Child(rootElem, "Users").firstChild(); !n.isNull(); n = n.nextSibling()) {
    const QDomElement user = n.toElement();
    bool ok = false;
    const int uid = Child(user, "UID").text().toInt(&ok, 10);
    // A UID that is missing or not a decimal number counts as 0, so such a user is found under
    // `UserID` 0.
    if (!user.isNull() && (ok ? uid : 0) == UserID) {
      *UserElement = user;
      return true;
    }
  }
  return false;
}

void CDMLite::GetUsers(QMap<int, QString>* UserInfo) {
  Lock lock(m_usersMutex);
  if (!m_bUsersLoaded || UserInfo == nullptr) return;
  for (QDomNode n = Child(m_pUsersDom->documentElement(), "Users").firstChild(); !n.isNull();
       n = n.nextSibling()) {
    const QDomElement user = n.toElement();
    if (user.isNull()) continue;
    // The map is not cleared first, so entries the caller already had stay unless a user with the
    // same UID replaces them.
    UserInfo->insert(Child(user, "UID").text().toInt(), Child(user, "name").text());
  }
}

bool CDMLite::LogonUser(const QString& name, const QString& password, QString* UID) {
  Lock lock(m_usersMutex);
  if (!m_bUsersLoaded || UID == nullptr) return false;
  QDomElement user;
  // Only the first user of the name is tried.
  if (!GetUserElement(m_pUsersDom->documentElement(), name, &user)) return false;
  QDomElement stored = Child(user, "password");
  bool legacy = false;
  // `legacy` reports that the stored text is still in the old form. Only a password that passed
  // the check reaches the conversion below, which needs its plain text.
  if (!PasswordHash::Check(stored.text(), password, &legacy)) return false;
  if (legacy) {
    const QString hash = PasswordHash::Make(password);
    // If no hash can be made, the old form stays stored and the logon still succeeds; the
    // conversion is tried again at the next one.
    if (!hash.isEmpty()) {
      SetUserAttribute(user, QStringLiteral("password"), hash);
      SaveUsers();
    }
  }
  *UID = Child(user, "UID").text();
  return true;
}

// `*UID` is written only when a user has been added. An existing name or a failed hash returns
// with it untouched, so a caller can set it beforehand to tell the cases apart.
void CDMLite::CreateUser(const QString& name, const QString& pswdData, QString* UID) {
  Lock lock(m_usersMutex);
  if (!m_bUsersLoaded || UID == nullptr) return;
  QDomElement root = m_pUsersDom->documentElement();
  QDomElement users = Child(root, "Users");
  if (users.isNull())
    users = root.appendChild(m_pUsersDom->createElement(QStringLiteral("Users"))).toElement();
  // Starting at -1 gives the first user UID 0. With UIDs 1 and 4 present the new one is 5; gaps
  // are not filled.
  int highest = -1;
  for (QDomNode n = users.firstChild(); !n.isNull(); n = n.nextSibling()) {
    const QDomElement user = n.toElement();
    if (user.isNull()) continue;
    if (Child(user, "name").text() == name) return;
    highest = std::max(highest, Child(user, "UID").text().toInt());
  }
  // Hashing comes after the name check and before any node is made, so a refusal leaves the list
  // of users unchanged.
  const QString hash = PasswordHash::Make(PasswordHash::LegacyDecode(pswdData));
  if (hash.isEmpty()) {
    LogText(QStringLiteral("a new user's password could not be hashed: user not created"));
    return;
  }
  const QString uid = QString::number(highest + 1);
  QDomElement user = m_pUsersDom->createElement(QStringLiteral("User"));
  const QStringList fields = {QStringLiteral("name"), QStringLiteral("UID"), QStringLiteral("password")};
  const QStringList values = {name, uid, hash};
  for (int i = 0; i < fields.size(); ++i) {
    QDomElement e = m_pUsersDom->createElement(fields[i]);
    // Text nodes are escaped when the document is written, so a name containing "<" or "&" does
    // not break the file.
    e.appendChild(m_pUsersDom->createTextNode(values[i]));
    user.appendChild(e);
  }
  users.appendChild(user);
  *UID = uid;
  SaveUsers();
}

bool CDMLite::DeleteUser(int userDbId) {
  Lock lock(m_usersMutex);
  if (!m_bUsersLoaded) return false;
  QDomElement users = Child(m_pUsersDom->documentElement(), "Users");
  for (QDomNode n = users.firstChild(); !n.isNull(); n = n.nextSibling()) {
    const QDomElement user = n.toElement();
    // The UID is compared as text, so a stored "01" does not match 1 here.
    if (!user.isNull() && Child(user, "UID").text() == QString::number(userDbId)) {
      users.removeChild(user);
      SaveUsers();
      // The loop must end here: the removed node no longer has siblings to step to.
      return true;
    }
  }
  return false;
}

// Replaces the first child element of this name, or adds one; either way the element ends up last
// in the user. `user` is passed by value but shares its node with the document. Neither locks nor
// saves: callers hold the users lock and call SaveUsers afterwards.
bool CDMLite::SetUserAttribute(QDomElement user, const QString& attributeName,
                               const QString& attributeValue) {
  const QDomElement old = user.firstChildElement(attributeName);
  if (!old.isNull()) user.removeChild(old);
  QDomElement e = m_pUsersDom->createElement(attributeName);
  e.appendChild(m_pUsersDom->createTextNode(attributeValue));
  user.appendChild(e);
  return true;
}

namespace {
// Names a caller may set: only ModifyUserPswd sets a password, and a UID never changes.
bool IsSettableAttribute(const QString& name) {
  // An XML name is never empty, which SetUserAttribute relies on: firstChildElement with an empty
  // name would return the first child whatever it is called, and that child would be removed.
  return IsXmlName(name) && name != QLatin1String("password") && name != QLatin1String("UID");
}
}  // namespace

bool CDMLite::SetUserAttributeValue(const QString& name, const QString& attributeName,
                                    const QString& attributeValue) {
  // The name is tested before locking, as this needs nothing from the document.
  if (!IsSettableAttribute(attributeName)) return false;
  Lock lock(m_usersMutex);
  QDomElement user;
  if (!m_bUsersLoaded || !GetUserElement(m_pUsersDom->documentElement(), name, &user)) return false;
  SetUserAttribute(user, attributeName, attributeValue);
  SaveUsers();
  return true;
}

bool CDMLite::SetUserAttributeValue(int userId, const QString& attributeName, const QString& attributeValue) {
  if (!IsSettableAttribute(attributeName)) return false;
  Lock lock(m_usersMutex);
  QDomElement user;
  // The lookup by number takes the first user with that UID; the rest works as in the overload by
  // name.
  if (!m_bUsersLoaded || !GetUserElement(m_pUsersDom->documentElement(), userId, &user)) return false;
  SetUserAttribute(user, attributeName, attributeValue);
  SaveUsers();
  return true;
}

bool CDMLite::GetUserAttributeValue(const QString& name, const QString& attributeName,
                                    QString* attributeValue) {
  Lock lock(m_usersMutex);
  QDomElement user;
  if (!m_bUsersLoaded || attributeValue == nullptr ||
      !GetUserElement(m_pUsersDom->documentElement(), name, &user)) {
    return false;
  }
  const QDomElement e = user.firstChildElement(attributeName);
  // An unknown user leaves `*attributeValue` as it was, a missing attribute empties it, and both
  // return false. An attribute that exists but is empty returns true with an empty text.
  if (e.isNull()) {
    *attributeValue = QString();
    return false;
  }
  *attributeValue = e.text();
  return true;
}

bool CDMLite::ModifyUserPswd(const QString& name, const QString& oldPassword, const QString& newPassword) {
  Lock lock(m_usersMutex);
  QDomElement user;
  if (!m_bUsersLoaded || !GetUserElement(m_pUsersDom->documentElement(), name, &user)) return false;
  // No legacy flag is asked for: the stored text is replaced by a hash below whatever form it had.
  if (!PasswordHash::Check(Child(user, "password").text(), oldPassword, nullptr)) return false;
  const QString hash = PasswordHash::Make(newPassword);
  if (hash.isEmpty()) return false;
  SetUserAttribute(user, QStringLiteral("password"), hash);
  // Returns the outcome of the write, so true means that the new hash is in the file.
  return SaveUsers();
}

void CDMLite::Encrypt(const QString& str, QString* strEncrypted) {
  // This is the legacy Base64 form, not the hash that the users file stores for a new password.
  if (strEncrypted != nullptr) *strEncrypted = PasswordHash::LegacyEncode(str);
}

void CDMLite::Decrypt(const QString& str, QString* strDecrypted) {
  if (strDecrypted == nullptr) return;
  if (str.isEmpty()) {
    *strDecrypted = QString();
    return;
  }
  *strDecrypted += PasswordHash::LegacyDecode(str);
}
