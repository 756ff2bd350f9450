// ZtTimeZone.h: the console's time zone on the system's zone files: the zone names under the zone
// directory, the current zone (from the clock file's "ZONE=" line, or from the localtime link where
// there is no clock file) and the switch to another zone (the link replaced, the clock file
// rewritten). Also the region map of the date and time dialog, built from the zone table.
#ifndef ZT_CONSOLEOPTIONS_ZTTIMEZONE_H
#define ZT_CONSOLEOPTIONS_ZTTIMEZONE_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class ZtTimeZone {
 public:
  /// Lists the zones of `directory` and reads the current zone. The link and the clock file are the
  /// system paths' (OptionsSystem).
  explicit ZtTimeZone(const QString& directory);

  /// The current zone when it names a zone file; empty otherwise.
  QString Get();
  /// The zone names, listed again when empty.
  QStringList List();
  /// Spaces become "_" in `zone` itself. False, nothing touched, for a name that is no zone file or
  /// a clock file without a "ZONE=" line; else the link and the clock file point at the zone.
  bool Set(QString& zone);

  /// Whether `name` names a regular file under `directory`: relative, no "." or ".." part, and
  /// inside the directory once links are followed.
  static bool IsZoneFile(const QString& directory, const QString& name);
  /// Names of the files of `directory` and of its subdirectories, two levels, first-level names
  /// with "." or "posix" left out, each level in name order ignoring case.
  static QStringList ListZones(const QString& directory);

 private:
  static void removeFromList(const QString& pattern, QStringList& list);
  QString getCurrentZone(const QString& fileName) const;
  bool setCurrentZone(QString zone, const QString& fileName);
  bool writeSysZoneFile(const QString& zone);
  static bool writeZone(const QString& zone, const QString& fileName);

  QString m_directory;
  QString m_currentZone;
  QStringList m_zoneList;
};

/// Region name (ordered by byte value) to its zones, "_" shown as a space in the zones.
using ZtRegionMap = QMap<QByteArray, QList<QByteArray>>;

/// Adds the zone table's names to `map`: split at the first "/", both parts needed.
void ZtAddToRegionMap(const QStringList& tableNames, ZtRegionMap* map);
/// The names of the zone table "zone.tab" in `directory`, in its order: the framework's reader on the
/// system's own directory (which throws CRkException when the table cannot be read), its line reader
/// on another one (none when that table cannot be opened).
QStringList ZtZoneTableNames(const QString& directory);
/// Splits `zone` at its first "/" into region and city, "_" shown as a space in both; a name
/// without "/" gives itself to both, an empty one two empty parts.
void ZtSplitZone(const QString& zone, QByteArray* region, QByteArray* city);

#endif
