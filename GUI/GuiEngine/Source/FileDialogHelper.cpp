// FileDialogHelper.cpp: path and filter texts.
#include "System/FileDialogHelper.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// The extensions of a filter's "*.ext" patterns, in order; patterns are split by spaces,
// semicolons or commas, since the translated filters of the image formats use all three.
QStringList FilterExtensions(const QString& filter) {
  static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;,()*]+)"));
  QStringList out;
  for (auto it = pattern.globalMatch(filter); it.hasNext();) out.append(it.next().captured(1));
  return out;
}
}  // namespace

QString CFileDialogHelper::FormatAsDirectoryName(const QString& dir) {
  if (dir.isEmpty()) return dir;
  QString out = dir;
  while (out.size() > 1 && out.endsWith(QLatin1Char('/'))) out.chop(1);
  if (!out.endsWith(QLatin1Char('/'))) out += QLatin1Char('/');
  return out;
}

QString CFileDialogHelper::GetBaseFileName(const QString& path) {
  return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString CFileDialogHelper::GetBaseFileNameNoExt(const QString& path) {
  const QString base = GetBaseFileName(path);
  const QString ext = GetFileExtension(path);
  return ext.isEmpty() ? base : base.left(base.size() - ext.size() - 1);
}

QString CFileDialogHelper::GetBaseDirectory(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : path.left(slash + 1);
}

QString CFileDialogHelper::GetFileExtension(const QString& path) {
  const QString base = GetBaseFileName(path);
  const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
  return dot <= 0 ? QString() : base.mid(dot + 1);
}

QString CFileDialogHelper::GetFirstFilterExtension(const QString& filter) {
  return FilterExtensions(filter).value(0);
}

QString CFileDialogHelper::ApplyFilterExtension(const QString& fileName, const QString& filter) {
  const QString ext = GetFirstFilterExtension(filter);
  if (ext.isEmpty() || FileExtensionInFilter(GetFileExtension(fileName), filter)) return fileName;
  return fileName + QLatin1Char('.') + ext;
}

bool CFileDialogHelper::FileExtensionInFilter(const QString& extension, const QString& filter) {
  if (extension.isEmpty()) return false;
  return FilterExtensions(filter).contains(extension, Qt::CaseInsensitive);
}
