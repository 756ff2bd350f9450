// WorkspaceList.cpp: the user's folder, the workspace list "Workspaces.xml" and the default
// monitor files, all under "Packages/UserConfigs/".
#include "MediaWorkspacePlugin.h"

#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/XmlParserPlugin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr const char* kListFile = "Workspaces.xml";

/// The parser plug-in for one operation, given back on every way out.
class Parser {
 public:
  // The pointer may stay null when no parser is available, so users test the object before they
  // call through it.
  Parser() { CFactory::Instance()->GetPlugin("XMLParser", &m_parser); }
  ~Parser() {
    if (m_parser != nullptr) m_parser->Release(-1);
  }
  // Not copyable: two objects holding the same pointer would release it twice.
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  IZtXmlParser* operator->() const { return m_parser; }
  explicit operator bool() const { return m_parser != nullptr; }

 private:
  IZtXmlParser* m_parser = nullptr;
};

/// The text of the first child element of `node`, whatever its name.
QString EntryText(const QDomNode& node) { return node.firstChildElement().text(); }

void Log(const CRkException& e) { CMsgLogger::Instance()->LogException(e, 1); }

}  // namespace

// Gives the current user's folder, relative to the working directory and ending in a slash. The
// user name becomes part of a path, so it is checked first; an empty result tells callers to leave
// the files alone.
QString CMediaWorkspacePlugin::UserFolder() {
  const QString user = CDataStore::Instance()->GetPreferences()->GetUserName();
  if (!CDataStore::IsBareUserName(user)) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("MediaWorkspace: no workspace files for a user name that is "
                       "not a bare name"),
        1);
    return QString();
  }
  return QLatin1String(kUserConfigs) + user + QLatin1Char('/');
}

// Turns a file name from a list into a path, or into an empty string when it is refused. For the
// folder "Packages/UserConfigs/user1/", the name "../user2/a.xml" becomes
// "Packages/UserConfigs/user2/a.xml" and is accepted, while "../../a.xml" leads to
// "Packages/a.xml" and is refused.
QString CMediaWorkspacePlugin::UserPath(const QString& fileName) {
  const QString folder = UserFolder();
  if (folder.isEmpty() || fileName.isEmpty() || fileName.contains(QChar(0))) return QString();
  if (!InsideUserConfigs(folder + fileName)) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("MediaWorkspace: a file outside the users' folders is refused: ") + fileName, 1);
    return QString();
  }
  // Cleaned, so that a file of another folder below the users' folders opens without this
  // user's folder.
  return QDir::cleanPath(folder + fileName);
}

// Compares cleaned absolute paths, so ".." parts are resolved before the test. The added slash
// matters: "Packages/UserConfigsOld/a.xml" starts with the same letters as the root but does not
// lie below it.
bool CMediaWorkspacePlugin::InsideUserConfigs(const QString& path) {
  const QString root = QDir::cleanPath(QDir::current().absoluteFilePath(QLatin1String(kUserConfigs)));
  return !path.isEmpty() &&
         QDir::cleanPath(QDir::current().absoluteFilePath(path)).startsWith(root + QLatin1Char('/'));
}

// False can simply mean that the target exists already: a file in place is not overwritten, and
// fileRename keeps the same rule.
bool CMediaWorkspacePlugin::fileCopy(const QString& source, const QString& target) {
  if (QFileInfo::exists(target)) return false;
  return QFile::copy(source, target);
}

bool CMediaWorkspacePlugin::fileRename(const QString& source, const QString& target) {
  if (QFileInfo::exists(target)) return false;
  return QFile::rename(source, target);
}

// Fills `doc` only after the file has been read and parsed and its first node found to be an
// element; on failure the caller's document is unchanged. LoadWorkspaces relies on that first node
// when it goes through doc.firstChild().
bool CMediaWorkspacePlugin::ReadList(const QString& path, QDomDocument& doc) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QDomDocument read;
  if (!read.setContent(&file)) return false;
  if (!read.firstChild().isElement()) return false;
  doc = read;
  return true;
}

// QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write leaves
// the old content. The length compared is that of the UTF-8 bytes, which can exceed the number of
// characters.
bool CMediaWorkspacePlugin::WriteText(const QString& path, const QString& text) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = text.toUtf8();
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool CMediaWorkspacePlugin::WriteThroughParser(IZtXmlParser* parser, const QDomDocument& doc,
                                               const QString& path) {
  return parser != nullptr && parser->WriteFile(path, doc.toString(1));
}

// Prepares the user's files and then loads the configuration that belongs to this board. The order
// counts: the folder must exist before anything is copied into it, and the monitor files must be
// there before an entry that names one is loaded.
void CMediaWorkspacePlugin::LoadWorkspaces() {
  const QString folder = UserFolder();
  if (folder.isEmpty()) return;
  const QString list = folder + QLatin1String(kListFile);
  if (!QFileInfo::exists(list)) {
    // The folder is created before the copy because QFile::copy creates no directories. chopped(1)
    // takes off the slash that UserFolder appends.
    QDir().mkdir(QDir::currentPath() + QLatin1Char('/') + folder.chopped(1));
    fileCopy(QLatin1String(kUserConfigs) + QStringLiteral("Workspaces_TEMPLATE.xml"), list);
  }
  AddDefaultMonitorConfigurations();
  QDomDocument doc;
  if (!ReadList(list, doc)) return;
  CDataStore* store = CDataStore::Instance();
  // Boards count from 0 and files from 1, so board 0 looks for the file numbered 1.
  const QString own = QLatin1String(m_strMonitorConfigPrefix) +
                      QString::number(store->GetCurrentBoard() + 1) + QStringLiteral(".xml");
  // Entries that name another file are passed over. The limit of six covers the workspaces already
  // in m_pWorkspaces, not just those loaded here.
  for (QDomNode entry = doc.firstChild().firstChild(); !entry.isNull() && m_pWorkspaces.count() < 6;
       entry = entry.nextSibling()) {
    const QString text = EntryText(entry);
    if (text.isEmpty() || text != own) continue;
    store->SetDefaultLayoutFlag(false);
    LoadWorkspaceConfiguration(text);
  }
}

void CMediaWorkspacePlugin::AddDefaultMonitorConfigurations() {
  const QString folder = UserFolder();
  if (folder.isEmpty()) return;
  // A file that exists is kept, so the user's changes survive; one that has been deleted comes
  // back from its template at the next call.
  for (int k = 1; k <= 4; ++k) {
    const QString target = folder + QStringLiteral("MonitorConfig%1.xml").arg(k);
    if (!QFileInfo::exists(target))
      fileCopy(QLatin1String(kUserConfigs) + QStringLiteral("MonitorConfig%1_TEMPLATE.xml").arg(k), target);
  }
}

// Appends a "workspace" element holding one "configFile" element, the nesting that EntryText reads
// back. If the list cannot be loaded, nothing is written, so that it is not replaced by a list
// with just the new entry.
void CMediaWorkspacePlugin::AddToWorkspaceFile(const QString& configFile) {
  const QString folder = UserFolder();
  if (folder.isEmpty()) return;
  const QString list = folder + QLatin1String(kListFile);
  try {
    Parser parser;
    if (!parser) return;
    QDomDocument doc;
    if (!parser->LoadFile(list, doc) || !doc.firstChild().isElement()) return;
    QDomElement entry = doc.createElement(QStringLiteral("workspace"));
    QDomElement file = doc.createElement(QStringLiteral("configFile"));
    file.appendChild(doc.createTextNode(configFile));
    entry.appendChild(file);
    doc.firstChild().appendChild(entry);
    WriteThroughParser(parser.operator->(), doc, list);
  } catch (const CRkException& e) {
    Log(e);
  }
}

// Removes the first entry that names the file and writes the list back through WriteText, without
// the parser plug-in.
void CMediaWorkspacePlugin::RemoveWorkspaceFromFile(const QString& configFile) {
  const QString folder = UserFolder();
  if (folder.isEmpty()) return;
  const QString list = folder + QLatin1String(kListFile);
  QDomDocument doc;
  if (!ReadList(list, doc)) return;
  QDomElement root = doc.documentElement();
  // The list holds bare names while the argument may be a path: "Packages/UserConfigs/user1/a.xml"
  // is cut to "a.xml". Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name.
  const QString name = configFile.mid(configFile.lastIndexOf(QLatin1Char('/')) + 1);
  for (QDomElement entry = root.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
    if (EntryText(entry) == name) {
      root.removeChild(entry);
      // The loop has to end here, since a removed node no longer has a next sibling to go on from.
      break;
    }
  }
  WriteText(list, doc.toString(1));
}

// Changes the first entry whose text equals `oldName`. Unlike RemoveWorkspaceFromFile it cuts off
// no folder, so both names must be given in the form the list uses.
void CMediaWorkspacePlugin::RenameWorkspaceInFile(QString oldName, QString newName) {
  const QString folder = UserFolder();
  if (folder.isEmpty()) return;
  const QString list = folder + QLatin1String(kListFile);
  try {
    Parser parser;
    if (!parser) return;
    QDomDocument doc;
    if (!parser->LoadFile(list, doc) || !doc.firstChild().isElement()) return;
    QDomElement root = doc.documentElement();
    for (QDomElement entry = root.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
      if (EntryText(entry) != oldName) continue;
      QDomElement file = doc.createElement(QStringLiteral("configFile"));
      file.appendChild(doc.createTextNode(newName));
      // Replaces the element that EntryText reads, the first child element, and leaves the entry
      // at its place in the list.
      entry.replaceChild(file, entry.firstChildElement());
      break;
    }
    WriteThroughParser(parser.operator->(), doc, list);
  } catch (const CRkException& e) {
    Log(e);
  }
}
