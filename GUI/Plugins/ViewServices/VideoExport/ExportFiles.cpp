// ExportFiles.cpp: export file names and the removal of left-over files.
#include "ExportFiles.h"

#include "System/FileDialogHelper.h"
#include "System/MsgLogger.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VideoExportFiles {

namespace {

RK_UINT32 Length(const QString& text) { return static_cast<RK_UINT32>(text.size()); }

void Log(const QString& text) {
  CMsgLogger::Instance()->LogText(QStringLiteral("SrvVideoExport: ") + text, 1);
}

// The path with its directory made canonical and its last component left as it is, so that a
// symbolic link is judged (and removed) as the link; "" when the directory does not exist or the
// name is not a plain file name.
QString CanonicalKeepingLast(const QString& path) {
  const QFileInfo info(QDir::current().absoluteFilePath(path));
  const QString name = info.fileName();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return QString();
  const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
  if (dir.isEmpty()) return QString();
  return dir == QLatin1String("/") ? dir + name : dir + QLatin1Char('/') + name;
}

bool Inside(const QString& path, const QStringList& roots) {
  for (const QString& root : roots) {
    if (root.isEmpty()) continue;
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (path.startsWith(prefix) && path.size() > prefix.size()) return true;
  }
  return false;
}

// Reads one removal list from `fd` (owned here) and removes what it names inside `roots`.
int RemoveListed(int fd, const QString& listPath, const QStringList& roots) {
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return 0;
  }
  QDataStream in(&file);
  in.setVersion(QDataStream::Qt_4_6);
  in.setByteOrder(QDataStream::BigEndian);
  QString countText;
  in >> countText;
  bool ok = false;
  const int count = countText.toInt(&ok);
  int removed = 0;
  // The count is only a bound: a list that ends early ends the loop.
  for (int i = 0; ok && i < count && in.status() == QDataStream::Ok; ++i) {
    QString named;
    in >> named;
    if (in.status() != QDataStream::Ok) break;
    const QString path = CanonicalKeepingLast(named);
    if (path.isEmpty() || !Inside(path, roots)) {
      Log(QStringLiteral("%1 names %2 outside the export and temporary directories; left")
              .arg(listPath, named));
      continue;
    }
    if (QFile::remove(path)) ++removed;
  }
  return removed;
}

}  // namespace

QString CreateDateString(const QDateTime& localTime) {
  return QLatin1Char('_') + localTime.date().toString(Qt::ISODate) + QLatin1Char('_') +
         localTime.time().toString(QStringLiteral("hhmm"));
}

void AdjustBaseFileName(const QString& dirPath, QString& baseNameNoPath, const QString& dateInfoToUse,
                        const QString& numStr, const QString& extensionToUse, RK_UINT32 maxBaseFileNameSize,
                        RK_UINT32 maxTotalPathSize) {
  const RK_UINT32 D = Length(dirPath);
  const RK_UINT32 T = Length(dateInfoToUse);
  const RK_UINT32 N = Length(numStr);
  const RK_UINT32 E = Length(extensionToUse);
  if (Length(baseNameNoPath) + T + N + E > maxBaseFileNameSize && T + N + E < maxBaseFileNameSize)
    baseNameNoPath.truncate(static_cast<qsizetype>(maxBaseFileNameSize - T - N - E));
  if (D + Length(baseNameNoPath) + T + N + E > maxTotalPathSize && D + T + N + E < maxTotalPathSize)
    baseNameNoPath.truncate(static_cast<qsizetype>(maxTotalPathSize - D - T - N - E));
}

E_RESULT ValidateAndFixFileName(QString& fileName, const QString& dateInfoToUse,
                                const QString& extensionToUse, RK_UINT32 maxBaseFileNameSize,
                                RK_UINT32 maxTotalPathSize, RK_BOOL bOverwrite) {
  QString base = CFileDialogHelper::GetBaseFileName(fileName);
  const QString dir = CFileDialogHelper::GetBaseDirectory(fileName);
  QString numStr;
  AdjustBaseFileName(dir, base, dateInfoToUse, numStr, extensionToUse, maxBaseFileNameSize, maxTotalPathSize);
  QString candidate = dir + base + dateInfoToUse + extensionToUse;
  for (int counter = 1; QFile::exists(candidate) && bOverwrite == 0 && counter <= kLastNumber; ++counter) {
    numStr = QLatin1Char('_') + QString::number(counter);
    AdjustBaseFileName(dir, base, dateInfoToUse, numStr, extensionToUse, maxBaseFileNameSize,
                       maxTotalPathSize);
    candidate = dir + base + dateInfoToUse + numStr + extensionToUse;
  }
  // Every number taken: an existing file is never handed out to be written over.
  if (bOverwrite == 0 && QFile::exists(candidate)) return -1;
  fileName = candidate;
  return 1;
}

int CleanupLeftoverFiles(const QString& tempDir, const QStringList& exportDirs) {
  if (tempDir.isEmpty()) return 0;
  struct stat dirStat {};
  const QByteArray dirPath = QFile::encodeName(tempDir);
  if (::stat(dirPath.constData(), &dirStat) != 0 || !S_ISDIR(dirStat.st_mode)) return 0;
  if ((dirStat.st_mode & S_IWOTH) != 0) {
    Log(QStringLiteral("the temporary directory %1 is writable by others; its removal lists are not read")
            .arg(tempDir));
    return 0;
  }
  QStringList roots;
  for (const QString& dir : QStringList(tempDir) + exportDirs) {
    const QString canonical = dir.isEmpty() ? QString() : QFileInfo(dir).canonicalFilePath();
    if (!canonical.isEmpty()) roots << canonical;
  }

  QDir dir(tempDir);
  dir.setNameFilters({QStringLiteral("*_remove")});
  int removed = 0;
  for (const QString& entry : dir.entryList()) {
    const QString listPath = dir.path() + QLatin1Char('/') + entry;
    const QByteArray encoded = QFile::encodeName(listPath);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      struct stat linkStat {};
      if (::lstat(encoded.constData(), &linkStat) == 0 && S_ISREG(linkStat.st_mode) &&
          linkStat.st_uid == ::geteuid()) {
        dir.remove(entry);
      } else {
        Log(QStringLiteral("the removal list %1 is not a file of this user; left").arg(listPath));
      }
      continue;
    }
    struct stat listStat {};
    if (::fstat(fd, &listStat) != 0 || !S_ISREG(listStat.st_mode) || listStat.st_uid != ::geteuid()) {
      ::close(fd);
      Log(QStringLiteral("the removal list %1 is not a file of this user; left").arg(listPath));
      continue;
    }
    removed += RemoveListed(fd, listPath, roots);
    QFile::remove(listPath);
  }
  return removed;
}

}  // namespace VideoExportFiles
