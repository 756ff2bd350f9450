// UserSettings.cpp: the working copy of the stored preferences and its write-back.
#include "System/UserSettings.h"

#include "System/DataStore.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

// Keeps the application's and one user's preferences, window places and dock areas in memory and
// writes them back to one XML file. The two GetTemp methods fill g_app and g_user; getters and
// setters then touch memory alone. SaveUserPreferences replaces the App element and the current
// user's element with these copies, so both must be loaded before it runs, and without a user name
// it writes nothing. The path is relative to the working directory.
const char* const CUserSettings::kFile = "Packages/Preferences.xml";

namespace {

// 4 MiB. ReadFile asks for one byte more, so a result above the limit shows that the file is too
// long without reading it whole.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

struct Values {
  QMap<QString, QString> prefs;
  QMap<QString, QRect> windows;
  QMap<QString, int> docks;
};

// Guards g_app, g_user and g_userName. It is not recursive, so code that holds it must not call
// the locking methods of CUserSettings.
QMutex g_mutex;
Values g_app;
Values g_user;
QString g_userName;

// Missing and Damaged are kept apart for SaveUserPreferences: it starts a new document for the
// first and refuses to overwrite the second.
enum class Read { Missing, Damaged, Ok };

Read ReadFile(QDomDocument* doc) {
  QFile file(QString::fromLatin1(CUserSettings::kFile));
  if (!file.exists()) return Read::Missing;
  if (!file.open(QIODevice::ReadOnly)) return Read::Damaged;
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  if (bytes.size() > kMaxFileBytes || !doc->setContent(bytes) ||
      doc->documentElement().tagName() != QLatin1String("Preferences")) {
    return Read::Damaged;
  }
  return Read::Ok;
}

// A null element has no children and gives empty values. For a repeated name the last one wins, a
// number that does not parse becomes 0, and unknown tags are skipped, so the next save drops them.
Values ValuesOf(const QDomElement& e) {
  Values v;
  for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    const QString name = c.attribute(QStringLiteral("name"));
    if (c.tagName() == QLatin1String("Pref")) {
      v.prefs.insert(name, c.attribute(QStringLiteral("value")));
    } else if (c.tagName() == QLatin1String("Window")) {
      v.windows.insert(
          name,
          QRect(c.attribute(QStringLiteral("x")).toInt(), c.attribute(QStringLiteral("y")).toInt(),
                c.attribute(QStringLiteral("width")).toInt(), c.attribute(QStringLiteral("height")).toInt()));
    } else if (c.tagName() == QLatin1String("Dock")) {
      v.docks.insert(name, c.attribute(QStringLiteral("area")).toInt());
    }
  }
  return v;
}

// Must write what ValuesOf reads; a new kind of value needs both. The maps iterate by key, so
// children of a kind come out sorted by name. The caller still has to put the element into the
// tree.
QDomElement ElementOf(QDomDocument& doc, const QString& tag, const Values& v) {
  QDomElement e = doc.createElement(tag);
  for (auto it = v.prefs.begin(); it != v.prefs.end(); ++it) {
    QDomElement c = doc.createElement(QStringLiteral("Pref"));
    c.setAttribute(QStringLiteral("name"), it.key());
    c.setAttribute(QStringLiteral("value"), it.value());
    e.appendChild(c);
  }
  for (auto it = v.windows.begin(); it != v.windows.end(); ++it) {
    QDomElement c = doc.createElement(QStringLiteral("Window"));
    c.setAttribute(QStringLiteral("name"), it.key());
    c.setAttribute(QStringLiteral("x"), it->x());
    c.setAttribute(QStringLiteral("y"), it->y());
    c.setAttribute(QStringLiteral("width"), it->width());
    c.setAttribute(QStringLiteral("height"), it->height());
    e.appendChild(c);
  }
  for (auto it = v.docks.begin(); it != v.docks.end(); ++it) {
    QDomElement c = doc.createElement(QStringLiteral("Dock"));
    c.setAttribute(QStringLiteral("name"), it.key());
    c.setAttribute(QStringLiteral("area"), it.value());
    e.appendChild(c);
  }
  return e;
}

}  // namespace

QDomElement CUserSettings::FindUserNameTag(const QDomElement& root, const QString& name) {
  for (QDomElement u = root.firstChildElement(QStringLiteral("User")); !u.isNull();
       u = u.nextSiblingElement(QStringLiteral("User"))) {
    if (u.attribute(QStringLiteral("name")) == name) return u;
  }
  return QDomElement();
}

void CUserSettings::GetTempAppPreferences() {
  QDomDocument doc;
  // Reads the file before locking, so other threads are not held up by the disk. Changes not yet
  // saved are replaced.
  const bool ok = ReadFile(&doc) == Read::Ok;
  QMutexLocker lock(&g_mutex);
  g_app = ok ? ValuesOf(doc.documentElement().firstChildElement(QStringLiteral("App"))) : Values();
}

void CUserSettings::GetTempUserPreferences() {
  const QString user = CDataStore::Instance()->GetPreferences()->GetUserName();
  QDomDocument doc;
  const bool ok = ReadFile(&doc) == Read::Ok;
  QMutexLocker lock(&g_mutex);
  g_userName = user;
  g_user = ok && !user.isEmpty() ? ValuesOf(FindUserNameTag(doc.documentElement(), user)) : Values();
  // Released before the outside call, which would block forever if it came back for a preference
  // on this thread.
  lock.unlock();
  CDataStore::Instance()->GetPreferences()->ReadMailPreferences();
}

QString CUserSettings::GetAppPreference(const QString& name) {
  QMutexLocker lock(&g_mutex);
  return g_app.prefs.value(name);
}
void CUserSettings::SetAppPreference(const QString& name, const QString& value) {
  QMutexLocker lock(&g_mutex);
  g_app.prefs.insert(name, value);
}
QString CUserSettings::GetUserPreference(const QString& name) {
  QMutexLocker lock(&g_mutex);
  return g_user.prefs.value(name);
}
void CUserSettings::SetUserPreference(const QString& name, const QString& value) {
  QMutexLocker lock(&g_mutex);
  g_user.prefs.insert(name, value);
}
QRect CUserSettings::GetWindowPosition(const QString& window) {
  QMutexLocker lock(&g_mutex);
  return g_user.windows.value(window);
}
void CUserSettings::SetWindowPosition(const QString& window, const QRect& geometry) {
  QMutexLocker lock(&g_mutex);
  g_user.windows.insert(window, geometry);
}
int CUserSettings::GetDockPosition(const QString& dock) {
  QMutexLocker lock(&g_mutex);
  // -1 marks a dock with no entry, since 0 can be a stored area.
  return g_user.docks.value(dock, -1);
}
void CUserSettings::SetDockPosition(const QString& dock, int area) {
  QMutexLocker lock(&g_mutex);
  g_user.docks.insert(dock, area);
}

void CUserSettings::SaveDockWidgetPositions(QMainWindow* mainWindow) {
  if (mainWindow == nullptr) return;
  // Base64 turns Qt's binary state into text fit for an XML attribute. It stays in memory until
  // SaveUserPreferences.
  SetUserPreference(QLatin1String(kDockStatePref), QString::fromLatin1(mainWindow->saveState().toBase64()));
}

void CUserSettings::SetDockWidgetPositions(QMainWindow* mainWindow) {
  if (mainWindow == nullptr) return;
  const QString kept = GetUserPreference(QLatin1String(kDockStatePref));
  if (kept.isEmpty()) return;
  // Qt matches docks and toolbars by object name, so they must exist before this call.
  mainWindow->restoreState(QByteArray::fromBase64(kept.toLatin1()));
}

void CUserSettings::ResetDockWidgetMinSize(QMainWindow* mainWindow) {
  if (mainWindow == nullptr) return;
  const QList<QDockWidget*> docks = mainWindow->findChildren<QDockWidget*>();
  for (QDockWidget* dock : docks) dock->setMinimumSize(0, 0);
}

bool CUserSettings::SaveUserPreferences() {
  QMutexLocker lock(&g_mutex);
  if (g_userName.isEmpty()) return false;
  QDomDocument doc;
  // The file is read again so that the elements of other users survive the write.
  switch (ReadFile(&doc)) {
    case Read::Damaged:
      return false;
    case Read::Missing:
      doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                      QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
      doc.appendChild(doc.createElement(QStringLiteral("Preferences")));
      break;
    case Read::Ok:
      break;
  }
  QDomElement root = doc.documentElement();
  const QDomElement oldApp = root.firstChildElement(QStringLiteral("App"));
  QDomElement app = ElementOf(doc, QStringLiteral("App"), g_app);
  if (oldApp.isNull()) {
    root.insertBefore(app, root.firstChild());
  } else {
    root.replaceChild(app, oldApp);
  }
  QDomElement user = ElementOf(doc, QStringLiteral("User"), g_user);
  user.setAttribute(QStringLiteral("name"), g_userName);
  const QDomElement oldUser = FindUserNameTag(root, g_userName);
  if (oldUser.isNull()) {
    root.appendChild(user);
  } else {
    root.replaceChild(user, oldUser);
  }
  const QString path = QString::fromLatin1(kFile);
  QDir().mkpath(QFileInfo(path).path());
  // QSaveFile writes to a temporary file and replaces the old one in commit, so a failure leaves
  // the old file whole. commit also reports an earlier failed write.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(doc.toByteArray(2));
  return file.commit();
}
