// UserWarningPrefs.cpp: a user's warning-display flag from the console's preferences file, which
// keeps, per user name, the six confirmation warnings the user may have switched off.
#include "AdminUserNeighbours.h"
#include "AdminUserTab.h"

#include "System/XmlParserPlugin.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr const char* kFolder = "Packages";
constexpr const char* kFile = "Packages/Preferences.xml";
constexpr const char* kFlags[] = {"WarnExitApp",       "WarnCameraNum",         "WarnProfileDelAlg",
                                  "WarnProfileModAlg", "WarnProfileDeactivate", "UpdateSoftConfirm"};

// The file where it really lies, only while that is inside the console's own folder: a link that
// leads elsewhere is not read.
QString ContainedFile() {
  const QString folder = QFileInfo(QString::fromLatin1(kFolder)).canonicalFilePath();
  QString file = QFileInfo(QString::fromLatin1(kFile)).canonicalFilePath();
  if (folder.isEmpty() || file.isEmpty() || !file.startsWith(folder + QLatin1Char('/'))) return QString();
  return file;
}

}  // namespace

void CAdminUserTab::HoldListPreferences(bool hold) {
  m_listPrefs.clear();
  m_listPrefsHeld = false;
  if (!hold) return;
  m_listPrefsHeld = true;
  CHeldPlugin<IZtXmlParser> parser("XMLParser");
  const QString path = ContainedFile();
  try {
    // A file that cannot be read is no file, for every user of the list as for one.
    if (!parser || path.isEmpty() || !parser->LoadFile(path, m_listPrefs)) m_listPrefs.clear();
  } catch (const CRkException& e) {
    m_listPrefs.clear();
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CAdminUserTab::LoadUserPreferences(CUserTreeItem* user) {
  if (user == nullptr) return;
  CHeldPlugin<IZtXmlParser> parser("XMLParser");
  if (!parser) return;
  try {
    // A list load reads the file once for all its users; a single user reads it now.
    QDomDocument read;
    if (!m_listPrefsHeld) {
      const QString path = ContainedFile();
      if (path.isEmpty() || !parser->LoadFile(path, read)) return;
    }
    QDomElement entry = (m_listPrefsHeld ? m_listPrefs : read).documentElement();
    if (entry.isNull()) return;
    if (!FindUserNameTag(&entry, user->GetUserName())) return;
    for (const char* tag : kFlags) {
      QDomElement flag;
      if (parser->FindChild(QString::fromLatin1(tag), entry, flag, 0) == 0 || flag.isNull()) continue;
      if (!flag.hasAttribute(QStringLiteral("on"))) continue;
      // Text that is no number counts as 0, as the console reads it.
      if (parser->GetAttribute(flag, QStringLiteral("on")).toInt(nullptr, 10) == 0) {
        user->SetDsplyWarning(false);
        return;
      }
    }
    user->SetDsplyWarning(true);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
