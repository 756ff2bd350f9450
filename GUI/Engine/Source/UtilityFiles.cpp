// UtilityFiles.cpp: file names typed by the operator, emptying a directory, and a file's private
// copy for publication.
#include "System/Utility.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>

#include <array>

namespace {

constexpr mode_t kOwnerOnly = 0700;

}  // namespace

bool CUtility::CheckForValidFileName(QString strName) {
  if (strName.isEmpty()) return false;
  static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
  for (const QChar c : kRefused) {
    if (strName.contains(c)) return false;
  }
  // "." and ".." name directories; a trailing blank is lost by many tools.
  bool onlyDots = true;
  for (const QChar c : strName) onlyDots = onlyDots && c == QLatin1Char('.');
  return !onlyDots && !strName.endsWith(QLatin1Char(' '));
}

void CUtility::DeleteAllFilesInDir(QString strDir) {
  const QDir dir(strDir);
  if (strDir.isEmpty() || !dir.exists()) return;
  for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted)) {
    QFile::remove(dir.filePath(name));
  }
}

QString CUtility::CopyFileToBase(QString strBasePath, QString strFile) {
  if (strBasePath.isEmpty()) return QString();
  if (!QFileInfo(strBasePath).isDir()) {
    // One level only, like mkdir; the copies are nobody else's business.
    if (::mkdir(QFile::encodeName(strBasePath).constData(), kOwnerOnly) != 0) return QString();
  }
  std::array<quint32, 4> random{};
  QRandomGenerator::system()->fillRange(random.data(), random.size());
  QString name;
  for (quint32 part : random) name += QStringLiteral("%1").arg(part, 8, 16, QLatin1Char('0'));
  const QString suffix = QFileInfo(strFile).suffix();
  if (!suffix.isEmpty()) name += QLatin1Char('.') + suffix;
  QString target = strBasePath;
  if (!target.endsWith(QLatin1Char('/'))) target += QLatin1Char('/');
  target += name;
  // QFile::copy never overwrites: a name taken already fails rather than replacing someone's file.
  return QFile::copy(strFile, target) ? target : QString();
}
