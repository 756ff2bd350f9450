// ZtTimeZone.cpp: zone listing, current zone and the zone switch.
#include "ZtTimeZone.h"

#include "OptionsSystem.h"
#include "System/MsgLogger.h"
#include "System/RkTimeZone.h"
#include "System/ZtOS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Reads and switches the system's time zone, using names relative to the zone directory such as
// "Europe/Berlin". The constructor caches the listing and the current zone; Get and List read
// again only when their cache is empty. Set checks the name, replaces the localtime link, then
// rewrites the clock file if there is one, and updates the cached zone last. The free functions at
// the end serve a region and city choice: table names are read, split at the first slash and
// grouped by region.
const QString kZoneKey = QStringLiteral("ZONE=");

QStringList SortedEntries(const QString& directory, QDir::Filters filters) {
  QDir dir(directory);
  return dir.entryList(filters | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

}  // namespace

ZtTimeZone::ZtTimeZone(const QString& directory) : m_directory(directory) {
  m_zoneList = ListZones(m_directory);
  m_currentZone = getCurrentZone(OptionsSystem::Paths().clockFile);
}

QString ZtTimeZone::Get() {
  if (m_currentZone.isEmpty()) m_currentZone = getCurrentZone(OptionsSystem::Paths().clockFile);
  // A zone three levels deep is not in the listing but still a zone of the table.
  if (m_zoneList.contains(m_currentZone) || IsZoneFile(m_directory, m_currentZone)) return m_currentZone;
  return QString();
}

QStringList ZtTimeZone::List() {
  if (m_zoneList.isEmpty()) m_zoneList = ListZones(m_directory);
  return m_zoneList;
}

bool ZtTimeZone::Set(QString& zone) {
  // Done before the check, since the files carry underscores: "America/New York" is looked up as
  // "America/New_York".
  zone.replace(QLatin1Char(' '), QLatin1Char('_'));
  if (!IsZoneFile(m_directory, zone)) return false;
  if (!setCurrentZone(zone, OptionsSystem::Paths().clockFile)) return false;
  // Reached only after the system was changed, so a failed switch leaves the cached zone as it
  // was.
  m_currentZone = zone;
  return true;
}

bool ZtTimeZone::IsZoneFile(const QString& directory, const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('/'))) return false;
  // The text is checked before the disk is touched. "Europe//Berlin" and "Europe/" both split into
  // a list with an empty part and are refused.
  for (const QString& part : name.split(QLatin1Char('/'))) {
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
  }
  const QFileInfo file(QDir(directory).filePath(name));
  if (!file.isFile()) return false;
  const QString root = QFileInfo(directory).canonicalFilePath();
  const QString target = file.canonicalFilePath();
  // The slash keeps a sibling out: with the root "/a/zones", the path "/a/zones-old/X" does not
  // match. The test for an empty root matters because a missing directory has no canonical path,
  // and the bare "/" left over would match every absolute path.
  return !root.isEmpty() && target.startsWith(root + QLatin1Char('/'));
}

QStringList ZtTimeZone::ListZones(const QString& directory) {
  QStringList files = SortedEntries(directory, QDir::Files);
  removeFromList(QStringLiteral("."), files);
  removeFromList(QStringLiteral("posix"), files);
  QStringList dirs = SortedEntries(directory, QDir::Dirs);
  removeFromList(QStringLiteral("."), dirs);
  removeFromList(QStringLiteral("posix"), dirs);
  QStringList zones = files;
  // Top-level files come first, then each directory's files as "Europe/Berlin". Names inside the
  // directories are not filtered, and deeper levels are not entered.
  for (const QString& sub : dirs) {
    for (const QString& file : SortedEntries(QDir(directory).filePath(sub), QDir::Files)) {
      zones.append(sub + QLatin1Char('/') + file);
    }
  }
  return zones;
}

void ZtTimeZone::removeFromList(const QString& pattern, QStringList& list) {
  // Matches anywhere in the name, not just the whole of it: "." drops "zone.tab", and "posix"
  // drops "posixrules" too.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&pattern](const QString& entry) { return entry.contains(pattern); }),
             list.end());
}

QString ZtTimeZone::getCurrentZone(const QString& fileName) const {
  QFile file(fileName);
  if (!file.exists()) {
    // No clock file (Debian has none): the zone the localtime link points at.
    const QString target = QFileInfo(OptionsSystem::Paths().localtimeLink).symLinkTarget();
    // The link's direct target is tried first, so a zone file that is itself a link keeps the name
    // that was chosen. With the directory "/a/zones", the target "/a/zones/Europe/Berlin" gives
    // "Europe/Berlin".
    const QString root = QFileInfo(m_directory).absoluteFilePath() + QLatin1Char('/');
    if (target.startsWith(root)) return target.mid(root.size());
    // Second try with links resolved on both sides, for a zone directory that is itself reached
    // through a link.
    const QString canonicalRoot = QFileInfo(m_directory).canonicalFilePath() + QLatin1Char('/');
    const QString canonical = QFileInfo(OptionsSystem::Paths().localtimeLink).canonicalFilePath();
    return canonical.startsWith(canonicalRoot) ? canonical.mid(canonicalRoot.size()) : QString();
  }
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
  QTextStream in(&file);
  while (!in.atEnd()) {
    QString line = in.readLine();
    // The first matching line decides. ZONE="Europe/Berlin" loses its key and its quotes and gives
    // Europe/Berlin.
    if (!line.startsWith(kZoneKey)) continue;
    line.remove(kZoneKey);
    line.remove(QLatin1Char('"'));
    return line;
  }
  // No "ZONE=" line: no zone.
  return QString();
}

bool ZtTimeZone::setCurrentZone(QString zone, const QString& fileName) {
  zone.replace(QLatin1Char(' '), QLatin1Char('_'));
  const bool hasClockFile = QFileInfo::exists(fileName);
  if (hasClockFile) {
    // The clock file is checked first, so that a refused change leaves the link alone too.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    bool hasZoneLine = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
      if (in.readLine().startsWith(kZoneKey)) hasZoneLine = true;
    }
    if (!hasZoneLine) return false;
  }
  // The link goes first; the clock file is rewritten only once the link has been replaced.
  if (!writeSysZoneFile(zone)) return false;
  if (!hasClockFile) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("Time zone %1: no clock file %2, only the localtime link changed").arg(zone, fileName),
        0);
    return true;
  }
  return writeZone(zone, fileName);
}

bool ZtTimeZone::writeSysZoneFile(const QString& zone) {
  const QString source = QDir(m_directory).filePath(zone);
  if (!QFileInfo(source).isFile()) return false;
  // A new link under a temporary name, then renamed over the old one: the link is never missing.
  const QString link = OptionsSystem::Paths().localtimeLink;
  // The temporary name lies beside the link because rename cannot cross file systems. The process
  // id keeps two processes from using the same name.
  const QString temporary = link + QStringLiteral(".new-%1").arg(getpid());
  const QByteArray temporaryName = QFile::encodeName(temporary);
  ::unlink(temporaryName.constData());
  // symlink fails on an existing name, which is why a leftover with this name is unlinked just
  // before.
  if (::symlink(QFile::encodeName(source).constData(), temporaryName.constData()) != 0) return false;
  // rename replaces the link itself, not the zone file it points at.
  if (std::rename(temporaryName.constData(), QFile::encodeName(link).constData()) != 0) {
    ::unlink(temporaryName.constData());
    return false;
  }
  return true;
}

bool ZtTimeZone::writeZone(const QString& zone, const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QStringList lines;
  bool found = false;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    // Empty lines are not carried over to the new file; other lines keep their text and order.
    if (line.isEmpty()) continue;
    if (line.startsWith(kZoneKey)) {
      lines.append(kZoneKey + zone);
      found = true;
    } else {
      lines.append(line);
    }
  }
  file.close();
  if (!found) return false;
  // QSaveFile writes to a temporary file and replaces the old one at commit. A failed write makes
  // commit return false and the old clock file stays.
  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  for (const QString& line : lines) out.write((line + QLatin1Char('\n')).toUtf8());
  return out.commit();
}

void ZtAddToRegionMap(const QStringList& tableNames, ZtRegionMap* map) {
  for (const QString& name : tableNames) {
    const QByteArray bytes = name.toUtf8();
    // Only the first slash splits: "America/Argentina/Buenos_Aires" gives the region "America" and
    // the zone "Argentina/Buenos Aires". A name without a slash, such as "UTC", becomes a region
    // holding itself.
    const int slash = static_cast<int>(bytes.indexOf('/'));
    const QByteArray region = slash < 0 ? bytes : bytes.left(slash);
    QByteArray zone = slash < 0 ? bytes : bytes.mid(slash + 1);
    if (region.isEmpty() || zone.isEmpty()) continue;
    zone.replace('_', ' ');
    (*map)[region].append(zone);
  }
}

QStringList ZtZoneTableNames(const QString& directory) {
  QStringList names;
  if (QDir(directory).absolutePath() == QLatin1String(ZtOS::TIME_ZONE_ROOT_PATH)) {
    ZtOS::TimeZones zones;
    ZtOS::GetTimeZones(zones, 0);
    for (const auto& zone : zones) names.append(QString::fromStdString(zone->GetName()));
    return names;
  }
  // Another directory (a test's tree): the same line reader on its own table.
  const QByteArray path =
      QFile::encodeName(QDir(directory).filePath(QLatin1String(ZtOS::TIME_ZONE_TAB_FILE)));
  // The file is closed on each way out. The deleter is not run for a null pointer, so a failed
  // open needs no care. The "e" in the mode keeps the descriptor from programs started with exec.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> table(std::fopen(path.constData(), "re"), &std::fclose);
  if (!table) return names;
  // The reader hands out one zone per call and null at the end. The holder gives each zone's
  // reference back at the end of its turn.
  while (CRkTimeZone* zone = ZtOS::GetTimeZonesNext(table.get(), 0)) {
    CZtAutoRef<CRkTimeZone> held(zone, 0);
    names.append(QString::fromStdString(held->GetName()));
  }
  return names;
}

void ZtSplitZone(const QString& zone, QByteArray* region, QByteArray* city) {
  const QByteArray bytes = zone.toUtf8();
  const int slash = static_cast<int>(bytes.indexOf('/'));
  *region = slash < 0 ? bytes : bytes.left(slash);
  *city = slash < 0 ? bytes : bytes.mid(slash + 1);
  // Unlike the region map, which keeps underscores in its keys, the region is changed here as
  // well.
  region->replace('_', ' ');
  city->replace('_', ' ');
}
