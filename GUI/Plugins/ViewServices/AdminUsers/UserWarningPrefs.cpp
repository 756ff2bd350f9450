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

void CAdminUserTab::LoadUserPreferences(CUserTreeItem* user) {
  if (user == nullptr) return;
  CHeldPlugin<IZtXmlParser> parser("XMLParser");
  if (!parser) return;
  const QString path = ContainedFile();
  if (path.isEmpty()) return;
  try {
    ZtDomRoot root;
    if (!parser->LoadFileRoot(path, root) || root.isNull()) return;
    QDomElement entry = root;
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
