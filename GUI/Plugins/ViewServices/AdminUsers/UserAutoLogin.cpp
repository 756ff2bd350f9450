// UserAutoLogin.cpp: the automatic login record of the users page.
#include "UserAutoLogin.h"

#include "AdminUserNeighbours.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"

#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QSaveFile>

namespace {

// Reads and rewrites the automatic login record, a small XML file. SaveAutoLoginInfo loads the
// present document or starts a new one, sets its elements through SetChild, and takes the user's
// id from UserIdOf, where an empty result means that no id was found or the lookup failed.
// CurrentAutologinInfor leaves the parsing to CDataStore.
QString UserIdOf(const QString& userName) {
  if (userName == QLatin1String("NULL")) return userName;
  QMap<int, QString> users;
  try {
    CHeldPlugin<IDMAbstract> dm("DMAbstract");
    if (dm) dm->GetUsers(&users);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Ascending ids: the smallest id of a shared name wins.
  for (auto it = users.cbegin(); it != users.cend(); ++it) {
    if (it.value() == userName) return QString::number(it.key());
  }
  return QString();
}

// Replaces the element's whole content with one text node, creating the element when it is
// missing; other elements stay untouched. The document must already have a root.
void SetChild(QDomDocument& doc, const QString& tag, const QString& text) {
  QDomElement root = doc.documentElement();
  QDomElement child = root.firstChildElement(tag);
  if (child.isNull()) child = root.appendChild(doc.createElement(tag)).toElement();
  while (child.hasChildNodes()) child.removeChild(child.firstChild());
  child.appendChild(doc.createTextNode(text));
}

}  // namespace

bool CUserAutoLogin::CurrentAutologinInfor(int& enabled, QString& userName, int& timeout) {
  // Filled from the arguments first, so a field the read does not touch comes back with the
  // caller's value.
  CDataStore::AutoLogin record;
  record.enabled = enabled != 0;
  record.userName = userName;
  record.timeout = timeout;
  if (!CDataStore::ReadAutoLogin(QString::fromLatin1(CDataStore::kAutoLoginFile), &record)) return false;
  enabled = record.enabled ? 1 : 0;
  userName = record.userName;
  timeout = record.timeout;
  return true;
}

void CUserAutoLogin::SaveAutoLoginInfo(const QString& userName, bool enabled, int timeout) {
  const QString path = QString::fromLatin1(CDataStore::kAutoLoginFile);
  QDomDocument doc(QStringLiteral("autologin"));
  {
    // The inner block closes the file before the same path is written below.
    QFile file(path);
    // A file that is missing, malformed or without a root is replaced by an empty document, which
    // gives SetChild the root it needs.
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file) || doc.documentElement().isNull()) {
      doc = QDomDocument(QStringLiteral("autologin"));
      doc.appendChild(doc.createElement(QStringLiteral("autologin")));
    }
  }
  SetChild(doc, QStringLiteral("enableFlag"), enabled ? QStringLiteral("1") : QStringLiteral("0"));
  SetChild(doc, QStringLiteral("userName"), userName);
  const QString id = UserIdOf(userName);
  if (!id.isEmpty()) SetChild(doc, QStringLiteral("userId"), id);
  SetChild(doc, QStringLiteral("timeout"), QString::number(timeout));
  const QByteArray text = doc.toByteArray(1);
  // QSaveFile writes to a temporary file and replaces the old one only at commit.
  QSaveFile file(path);
  bool written = file.open(QIODevice::WriteOnly);
  if (written) {
    // Restricted before the content is written, so the names in it are not readable by others in
    // between.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write cancels the replacement and counts as a failure.
    written = file.write(text) == text.size() ? file.commit() : (file.cancelWriting(), false);
  }
  if (!written)
    CMsgLogger::Instance()->LogText(QStringLiteral("The automatic login settings could not be written"), 1);
}
